/*
 * Flattens the nested records of a stream into one list, parents before their children, with the
 * depth kept in the node. ReadRecordTree starts Walk on the whole stream; Walk reads headers in a
 * row and calls itself on the contents of a record that IsEnteredContainer accepts, bounded by
 * that record's end.
 */
#include "host/writer/record_tree.h"

#include <algorithm>

#include "host/writer/record_types.h"

namespace ppt95::writer {

namespace rt = ppt95::writer::record_type;

namespace {

constexpr size_t kHeaderSize = 16;
constexpr uint8_t kLittleEndianMark = 3;

// Types skipped by their length even when they carry the container flags.
constexpr uint32_t kAlwaysSkipped[] = {rt::kPolygonPointsAtom, 3037, 4006, 4007, 4008, 4009, 4010, 4011, 4012,
                                       4017, rt::kStringAtom, rt::kColourTableAtom};

// Does no bounds check; Walk calls it once a whole header is known to fit.
uint32_t Read32(const Bytes &b, size_t at, ByteOrder order) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t shift = order == ByteOrder::kLittle ? 8 * i : 8 * (3 - i);
        v |= uint32_t{b[at + i]} << shift;
    }
    return v;
}

void Walk(const Bytes &stream, ByteOrder order, size_t pos, size_t end, int depth, std::vector<RecordNode> &out) {
    while (pos + kHeaderSize <= end) {
        RecordNode node;
        node.offset = pos;
        node.depth = depth;
        node.type = Read32(stream, pos, order);
        node.flags = Read32(stream, pos + 4, order);
        node.length = Read32(stream, pos + 8, order);
        node.instance = Read32(stream, pos + 12, order);
        node.container = IsEnteredContainer(node.type, node.flags);
        out.push_back(node);
        const size_t start = pos + kHeaderSize;
        // Comparing with the room left avoids a sum that could overflow where size_t has 32 bits.
        // With 40 bytes left, a length of 100 is cut to the 40.
        const size_t recordEnd = node.length > end - start ? end : start + node.length;
        if (node.container) Walk(stream, order, start, recordEnd, depth + 1, out);
        if (recordEnd == end) break;
        pos = recordEnd;
    }
}

}  // namespace

bool IsEnteredContainer(uint32_t type, uint32_t flags) {
    return flags == kContainerFlags && std::find(std::begin(kAlwaysSkipped), std::end(kAlwaysSkipped), type) ==
                                           std::end(kAlwaysSkipped);
}

std::vector<RecordNode> ReadRecordTree(const Bytes &stream, ByteOrder order) {
    std::vector<RecordNode> out;
    Walk(stream, order, 0, stream.size(), 0, out);
    return out;
}

ByteOrder StreamByteOrder(const Bytes &stream) {
    // A stream that opens with the root container, type 3, begins 03 00 00 00 in little-endian and
    // 00 00 00 03 in big-endian. An empty stream counts as big-endian.
    return !stream.empty() && stream[0] == kLittleEndianMark ? ByteOrder::kLittle : ByteOrder::kBig;
}

}  // namespace ppt95::writer
