// The byte order a presentation was saved in, known to identification before
// any model exists.
#pragma once

namespace ppt95::host {

enum class ByteOrder { LittleEndian, BigEndian };

}  // namespace ppt95::host
