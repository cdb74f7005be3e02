// Where things go on a slide of a presentation package: document units as
// English Metric Units (914400 an inch) from the slide's top left corner, and
// the model's rotations and mirrors as a box's turn and flip.
#pragma once

#include <cstdint>
#include <vector>

#include "host/model/document.h"

namespace ppt95::package {

inline constexpr int64_t kEmuPerInch = 914400;
inline constexpr int64_t kEmuPerPoint = 12700;
// A whole turn in sixty-thousandths of a degree, the unit of Placement::rotation.
inline constexpr int64_t kFullTurn = 21600000;
// What package coordinates may reach (DrawingML's limit, which OpenDocument lengths hold too).
inline constexpr int64_t kLargestCoordinate = 27273042316900;

struct EmuPoint {
    int64_t x = 0;
    int64_t y = 0;
};

// A rotation and mirror as the composed affine map of the page (y downwards).
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    void Apply(double &x, double &y) const;
    bool Mirrors() const { return xx * yy - xy * yx < 0; }
};

// The model's transforms in order, the earlier acting first.
Affine Compose(const std::vector<model::Transform> &transforms);

// A box placed on the slide: its offset and size, turned clockwise by `rotation`
// (sixty-thousandths of a degree) about its centre after the flips.
struct Placement {
    EmuPoint offset;
    EmuPoint size;
    int64_t rotation = 0;
    bool flipH = false;
    bool flipV = false;
};

class SlideSpace {
public:
    explicit SlideSpace(const model::Slide &slide);

    int64_t Length(double units) const;   // a distance
    double UnitsPerPoint() const { return double(kEmuPerPoint) / emu_per_unit_; }
    EmuPoint At(double x, double y) const;  // a point, from the slide's corner
    EmuPoint Size() const { return size_; }  // the slide's size as a presentation may state it

    // A box, as the transforms move it.
    Placement Place(const model::Rect &box, const std::vector<model::Transform> &transforms) const;

private:
    double origin_x_ = 0;
    double origin_y_ = 0;
    double emu_per_unit_ = 0;
    EmuPoint size_;
};

// The smallest box holding every point.
model::Rect BoundsOf(const std::vector<model::Point> &points);

}  // namespace ppt95::package
