// The record reader: one record header and, for the atoms the filter uses,
// its decoded payload (into a block or into the instance).
#pragma once

#include <cstdint>

#include "document/record_types.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"

namespace ppt95 {

enum class DecodeMode : uint32_t {
    kOpenScan = 0,
    kSectionStart = 1,
    kSlideDrawing = 2,
    kPictureAndText = 3,
};

constexpr uint32_t kContainerFlags = 0xFFFF;
constexpr uint32_t kRecordHeaderSize = 16;

struct RecordHeader {
    uint32_t type;
    uint32_t flags;
    uint32_t length;
    uint32_t instance;
};

struct RecordInfo {
    uint32_t RecordType;      // the header's type when known, else 0
    uint32_t RecordFlags;
    uint32_t RecordLength;
    uint32_t RecordInstance;
    uint32_t RecordEnd;       // reader position on return; 0 for an unknown type
    Handle RecordPayload;     // decoded atom block owned by the caller, or null
};

bool IsKnownRecordType(uint32_t type) noexcept;

// The header says container; the reader then stays on its first child,
// unless the type is one it skips whole.
inline bool HasContainerFlags(const RecordInfo &record) noexcept { return record.RecordFlags == kContainerFlags; }

RecordInfo ReadRecord(FilterInstance &instance, DecodeMode mode) noexcept;

// For a host that reads past damage: the first position after `from` that
// holds a plausible header inside a container ending at `bound` (a known
// type, flags and a length that fit), or `bound`.
uint32_t NextPlausibleHeader(FilterInstance &instance, uint32_t from, uint32_t bound) noexcept;

// Frees the record's payload block, if it has one.
inline void ReleasePayload(RecordInfo &record) noexcept {
    record.RecordPayload = platform::GlobalFree(record.RecordPayload);
}

// Takes the record's block away from it, so that releasing the record
// leaves the block alone.
inline Handle TakePayload(RecordInfo &record) noexcept {
    Handle block = record.RecordPayload;
    record.RecordPayload = nullptr;
    return block;
}

// Frees the block kept so far and keeps the record's instead.
inline void KeepPayload(Handle &kept, RecordInfo &record) noexcept {
    platform::GlobalFree(kept);
    kept = TakePayload(record);
}

// Where the record's payload starts, for an atom that was skipped to its end.
inline uint32_t PayloadStart(const RecordInfo &record) noexcept { return record.RecordEnd - record.RecordLength; }

// start + length, held at the last position when a lying length would wrap
// around: every skip and jump then moves forward, so no walk can loop.
constexpr uint32_t kLastPosition = 0xFFFFFFFF;
constexpr uint32_t SaturatingEnd(uint32_t start, uint32_t length) noexcept {
    return length > kLastPosition - start ? kLastPosition : start + length;
}

// The end of the record: for an entered container, the position just after it.
inline uint32_t RecordFinish(const RecordInfo &record) noexcept {
    return SaturatingEnd(record.RecordEnd, record.RecordLength);
}

// The document reader through the byte order chosen at open.
inline BufferedReader &DocReader(FilterInstance &instance) noexcept { return *instance.doc.DocumentReader; }
inline uint32_t ReadDocWord(FilterInstance &instance) noexcept {
    return instance.doc.WordReaderRoutine(instance.doc.DocumentReader);
}
inline uint32_t ReadDocDword(FilterInstance &instance) noexcept {
    return instance.doc.DwordReaderRoutine(instance.doc.DocumentReader);
}
inline uint32_t DocTell(FilterInstance &instance) noexcept { return ReaderTell(*instance.doc.DocumentReader); }
inline uint16_t DocSeek(FilterInstance &instance, uint32_t position) noexcept {
    return ReaderSeek(*instance.doc.DocumentReader, position, kSeekAbsolute);
}
inline uint16_t DocSkip(FilterInstance &instance, uint32_t length) noexcept {
    return ReaderSeek(*instance.doc.DocumentReader, length, kSeekRelative);
}

}  // namespace ppt95
