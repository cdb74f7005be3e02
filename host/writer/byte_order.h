// Turns a document stream into its twin of the other byte order: every
// record header and every 16-bit and 32-bit field of the atoms the filter
// decodes are reversed; text data records (always little-endian), picture
// data and the bytes of all other atoms stay as they are.
#pragma once

#include "host/writer/record_writer.h"

namespace ppt95::writer {

// `from` is the order the stream is written in. Converting the result back
// (from the other order) gives the original bytes. Bytes after the last
// whole header, or past a record that claims more than its parent holds, are
// kept as they are.
Bytes ConvertByteOrder(const Bytes &stream, ByteOrder from);

}  // namespace ppt95::writer
