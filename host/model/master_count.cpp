#include "host/model/master_count.h"

#include <algorithm>

namespace ppt95::model {

namespace {

constexpr uint64_t kHeaderSize = 16;  // type, flags, length, instance: 32 bits each
constexpr uint32_t kContainerFlags = 0xFFFF;
constexpr uint32_t kEnvironmentContainer = 1010;
constexpr uint32_t kListContainer = 2000;
constexpr uint32_t kMasterListInstance = 11;
constexpr uint32_t kSlideContainer = 1006;   // in the master list: the title master
constexpr uint32_t kMasterContainer = 1016;  // the slide master
// Records walked before the master list is given up for: far more than the
// top of any real document holds, and a bound on what a hostile one costs.
constexpr int kWalkLimit = 100000;

struct Header {
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t length = 0;
    uint32_t instance = 0;
    bool container() const { return flags == kContainerFlags; }
};

uint32_t Field(const std::vector<uint8_t> &bytes, uint64_t at, ByteOrder order) {
    const uint8_t *p = bytes.data() + at;
    if (order == ByteOrder::LittleEndian) {
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
}

bool ReadHeader(const std::vector<uint8_t> &bytes, uint64_t at, ByteOrder order, Header &header) {
    if (at + kHeaderSize > bytes.size()) return false;
    header = {Field(bytes, at, order), Field(bytes, at + 4, order), Field(bytes, at + 8, order),
              Field(bytes, at + 12, order)};
    return true;
}

int MastersIn(const std::vector<uint8_t> &bytes, uint64_t start, uint64_t end, ByteOrder order) {
    int masters = 0;
    Header child;
    for (uint64_t at = start; at + kHeaderSize <= end && ReadHeader(bytes, at, order, child);
         at += kHeaderSize + child.length) {
        if (child.container() && (child.type == kMasterContainer || child.type == kSlideContainer)) ++masters;
    }
    return masters;
}

}  // namespace

int CountMasters(const std::vector<uint8_t> &documentStream, ByteOrder order) {
    uint64_t at = 0;
    Header header;
    for (int step = 0; step < kWalkLimit && ReadHeader(documentStream, at, order, header); ++step) {
        const uint64_t payload = at + kHeaderSize;
        const uint64_t end = std::min<uint64_t>(payload + header.length, documentStream.size());
        if (header.type == kListContainer && header.instance == kMasterListInstance && header.container()) {
            return MastersIn(documentStream, payload, end, order);
        }
        // Into the root and document containers; over everything else whole.
        const bool passedOver = header.type == kEnvironmentContainer || header.type == kListContainer ||
                                header.type == kSlideContainer || header.type == kMasterContainer;
        at = header.container() && !passedOver ? payload : payload + header.length;
    }
    return 0;
}

}  // namespace ppt95::model
