// The project's own small demo presentation: a master with date, slide
// number and footer placeholders, a title master, and three slides with a
// title, bullets, shapes, a line, an arc, a polygon and a picture.
#pragma once

#include "host/writer/presentation.h"

namespace ppt95::writer {

constexpr uint32_t kSampleMasterId = 0x80000001;
constexpr uint32_t kSampleTitleMasterId = 0x80000002;
constexpr int kSampleSlideCount = 3;

// Colour references: a scheme index in the top byte, or an explicit colour
// whose top byte lies beyond the scheme.
constexpr uint32_t SchemeColour(uint32_t index) { return index << 24; }
constexpr uint32_t kExplicitColourMark = 0xFE000000;
constexpr uint32_t ExplicitColour(uint8_t red, uint8_t green, uint8_t blue) {
    return kExplicitColourMark | uint32_t{blue} << 16 | uint32_t{green} << 8 | red;
}

DocumentPlan SampleDocument();

// The eight-colour scheme of the sample's slides and masters, shared by the demo deck.
std::vector<Rgb> SampleScheme();
// A style that draws neither line nor fill: the frame of a text or a picture.
StyleFields NoLineNoFill();

}  // namespace ppt95::writer
