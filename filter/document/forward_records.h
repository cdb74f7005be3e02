// Record loops that only move forward: the end of the data, or a record that
// brings the reader back to or before where an earlier one started (a length
// that wraps around), ends the loop. Keeps every loop over untrusted lengths
// finite.
#pragma once

#include <cstdint>

#include "document/record.h"

namespace ppt95 {

class ForwardRecords {
public:
    ForwardRecords(FilterInstance &instance, DecodeMode mode) noexcept : instance_(instance), mode_(mode) {}

    // False at the end of the data (nothing to release then).
    bool Next(RecordInfo &record) noexcept {
        const uint32_t start = DocTell(instance_);
        if (started_ && start <= lastStart_) return false;
        started_ = true;
        lastStart_ = start;
        record = ReadRecord(instance_, mode_);
        if (record.RecordType != record_type::kUnknown) return true;
        ReleasePayload(record);
        return false;
    }

    // Where the record read last began.
    uint32_t lastStart() const noexcept { return lastStart_; }

private:
    FilterInstance &instance_;
    DecodeMode mode_;
    uint32_t lastStart_ = 0;
    bool started_ = false;
};

}  // namespace ppt95
