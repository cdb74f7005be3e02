// A shape's outline as paths in document units, its points already moved by
// its transforms: what a package writes as a custom geometry where no preset
// of the format matches.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "host/model/document.h"
#include "package/geometry.h"

namespace ppt95::package {

struct Spot {
    double x = 0, y = 0;  // document units
};

struct PathStep {
    enum class Kind { Move, Line, Cubic, Close };
    Kind kind = Kind::Move;
    std::array<Spot, 3> spots{};
    // How many of the spots the step uses.
    int Count() const { return kind == Kind::Cubic ? 3 : kind == Kind::Close ? 0 : 1; }
};

struct Path {
    std::vector<PathStep> steps;
    bool fill = true;
    bool stroke = true;
};

// The outline of a polygon, polyline, curve, arc or pie; empty for the kinds
// a preset draws (boxes, ellipses, rounded boxes, lines) and for a shape with
// no outline at all.
std::vector<Path> PathsOf(const model::Shape &shape);

// The two ends of a line, moved by its transforms.
std::array<Spot, 2> LineEndsOf(const model::Shape &shape);

// The smallest box, in the slide's units, holding every point of the paths.
struct EmuBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
};
EmuBox BoxOf(const std::vector<Path> &paths, const SlideSpace &space);

// A rounded box's corner radius as a share of its shorter side, 0 to 0.5.
double CornerShare(const model::Shape &shape);

// Open kinds take no fill; their ends may have heads.
bool Closed(model::ShapeKind kind);

// The heads a shape shows: those of a line, an arc or a point list left
// open; a closed outline has no end to put one on.
model::LineEnds HeadsOf(const model::Shape &shape);

// No line and no fill a reader would draw: such a shape shows nothing and
// holds nothing, and an editor would only trip over it.
bool DrawsNothing(const model::Shape &shape);
// Whether any of the group's members draws something.
bool DrawsAnything(const model::Group &group);
// Whether any item of the author's group shows something: one that shows
// nothing is no group to write.
bool DrawsAnything(const model::Slide &slide, const model::ItemGroup &group);

// What of a picture's frame shows once its crop is cut away; nullopt when nothing does.
std::optional<model::Rect> ShownPart(const model::PictureRef &picture);

// The frame that holds the slide's title paragraph, or null.
const model::TextFrame *TitleFrameOf(const model::Slide &slide);
// The first of the slide's own frames that the file marks as its body and
// that holds text, or null: the outline below the title.
const model::TextFrame *BodyFrameOf(const model::Slide &slide);

}  // namespace ppt95::package
