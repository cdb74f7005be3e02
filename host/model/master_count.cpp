#include "host/model/master_count.h"

#include <algorithm>

#include "host/model/stream_records.h"

namespace ppt95::model {

namespace {

using namespace records;

// Records walked before the master list is given up for: far more than the
// top of any real document holds, and a bound on what a hostile one costs.
constexpr int kWalkLimit = 100000;

int MastersIn(const Bytes &bytes, uint64_t start, uint64_t end, ByteOrder order) {
    int masters = 0;
    for (uint64_t at = start; at + kHeaderSize <= end;) {
        const std::optional<Header> child = HeaderAt(bytes, at, order);
        if (!child) break;
        // In the master list, a slide container is the title master.
        if (child->container() && (child->type == kMaster || child->type == kSlide)) ++masters;
        at = EndOf(at, *child);
    }
    return masters;
}

}  // namespace

int CountMasters(const std::vector<uint8_t> &documentStream, ByteOrder order) {
    uint64_t at = 0;
    for (int step = 0; step < kWalkLimit; ++step) {
        const std::optional<Header> header = HeaderAt(documentStream, at, order);
        if (!header) break;
        const uint64_t payload = at + kHeaderSize;
        const uint64_t end = std::min<uint64_t>(EndOf(at, *header), documentStream.size());
        if (header->type == kList && header->instance == kMasterListInstance && header->container()) {
            return MastersIn(documentStream, payload, end, order);
        }
        // Into the root and document containers; over everything else whole.
        const bool passedOver =
            header->type == kEnvironment || header->type == kList || header->type == kSlide || header->type == kMaster;
        at = header->container() && !passedOver ? payload : EndOf(at, *header);
    }
    return 0;
}

}  // namespace ppt95::model
