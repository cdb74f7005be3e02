// Colour references, fills and shading: what the section start, the object
// style step and the text output share.
#pragma once

#include <cstdint>

#include "document/atoms.h"
#include "interface/instance.h"

namespace ppt95 {

enum SchemeSelector : uint32_t { kSlideScheme = 0, kFirstMasterScheme = 1, kSecondMasterScheme = 2 };
enum SectionFlag : uint32_t { kDrawing = 0, kSectionStart = 1 };

// A master's own scheme applies only when the slide follows the master's scheme.
inline SchemeSelector SchemeForMaster(const ResumeState &resume, SchemeSelector master) noexcept {
    return resume.FollowMasterScheme == 1 ? master : kSlideScheme;
}

// The host colour of a colour reference under a scheme selector.
uint32_t ResolveColour(const FilterInstance &instance, uint32_t reference, uint32_t selector) noexcept;

// Fills `brush` from the style's fill fields, sending patterns, gradients or
// pictures first where the fill needs them; returns a colour reference (the
// second colour where one applies, else 0). `position` is used only by fill
// kind 7 at the section start.
uint32_t ResolveFill(FilterInstance &instance, BrushRecord &brush, StyleAtom &style, uint32_t sectionFlag,
                     uint32_t position) noexcept;

// Sends the gradient of a shaded fill; writes both colour references and
// returns the host's gradient identifier.
uint32_t SendGradient(FilterInstance &instance, const StyleAtom &style, uint32_t &secondColour,
                      uint32_t &firstColour) noexcept;

// One colour channel darkened (amount > 0) or lightened (amount < 0).
int TintChannel(int channel, int amount) noexcept;

}  // namespace ppt95
