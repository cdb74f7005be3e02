// The frame a slide is drawn in. A frame that is empty, inside out or larger
// than any page (as a damaged file gives them) cannot give a page: such a
// slide is shown on the standard page, 10 by 7.5 inches, instead.
#pragma once

#include <cstdint>

#include "host/model/document.h"

namespace ppt95::model {

inline constexpr int kStandardUnitsPerInch = 576;
inline constexpr int64_t kStandardPageWidthTenths = 100;   // tenths of an inch
inline constexpr int64_t kStandardPageHeightTenths = 75;
// The largest side a slide's page may have; the largest slide a presentation
// program offers is 56 inches.
inline constexpr int64_t kLargestPageInches = 200;

// A resolution no document uses stands for a damaged header, as none does.
inline constexpr int kLargestUnitsPerInch = 100000;

inline int UnitsPerInchOf(const Slide &slide) {
    return slide.unitsPerInch > 0 && slide.unitsPerInch <= kLargestUnitsPerInch ? slide.unitsPerInch : kStandardUnitsPerInch;
}

inline bool HasUsableFrame(const Slide &slide) {
    const int64_t largest = kLargestPageInches * int64_t{UnitsPerInchOf(slide)};
    const Rect &frame = slide.bounds;
    return frame.width() > 0 && frame.height() > 0 && frame.width() <= largest && frame.height() <= largest;
}

// The standard page in the slide's units, its top left corner at the origin.
inline Rect StandardFrame(const Slide &slide) {
    const int64_t perInch = UnitsPerInchOf(slide);
    return Rect{0, 0, int32_t(kStandardPageWidthTenths * perInch / 10), int32_t(kStandardPageHeightTenths * perInch / 10)};
}

// The slide's own frame when it is usable, otherwise the standard page.
inline Rect PageFrame(const Slide &slide) { return HasUsableFrame(slide) ? slide.bounds : StandardFrame(slide); }

}  // namespace ppt95::model
