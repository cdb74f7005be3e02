// A walker over the record tree of a document stream, for checking what the
// writer and the byte-order tools produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/writer/record_writer.h"

namespace ppt95::writer {

struct RecordNode {
    size_t offset = 0;  // of the header
    int depth = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t length = 0;
    uint32_t instance = 0;
    bool container = false;
};

// Whether a record is entered: flags 0xFFFF, unless its type is one that is
// always skipped by its length (the decoded atoms among them).
bool IsEnteredContainer(uint32_t type, uint32_t flags);

// Every record, in stream order. A child that runs past its parent's end is
// cut at that end; a stream that ends inside a header ends the walk.
std::vector<RecordNode> ReadRecordTree(const Bytes &stream, ByteOrder order);

// The byte order a stream is read in: little-endian when its first byte is 3.
ByteOrder StreamByteOrder(const Bytes &stream);

}  // namespace ppt95::writer
