// Text frame output: one text container with its frame, ruler, paragraph and
// character attributes and its characters.
#pragma once

#include <cstdint>

#include "interface/instance.h"

namespace ppt95 {

// Where a frame's characters come from.
enum TextMode : uint32_t {
    kOwnText = 0,          // the frame's own text data
    kDateTimeField = 1,    // kind-6 placeholder with automatic date and time
    kFixedDateString = 2,  // kind-6 placeholder with a fixed string
    kSlideNumberField = 3, // kind-7 placeholder
    kFooterString = 4,     // kind-8 placeholder
};

// Called with the document reader on the container's first child; the
// caller seeks to the container's end afterwards. The record walk never
// reads past `containerEnd` (the container's RecordFinish, that is
// RecordEnd + RecordLength of the 4001 record): the content loop passes it.
void EmitTextFrame(FilterInstance &instance, uint32_t mode, uint32_t containerEnd) noexcept;

// The same, bounded only by the end of the document (DocumentEnd) and by the
// end of the data.
void EmitTextFrame(FilterInstance &instance, uint32_t mode) noexcept;

}  // namespace ppt95
