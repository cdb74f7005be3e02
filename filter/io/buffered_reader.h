// A 2048-byte window over a host file: byte reads that touch the host once
// per window, in-window seeks without host calls, 16- and 32-bit readers in
// both byte orders.
#pragma once

#include <cstdint>

#include "platform/global_memory.h"
#include "ppt95/filter.h"

constexpr uint32_t kReaderWindowSize = 2048;

struct BufferedReader {
    int32_t Remaining;   // window bytes not yet delivered; negative once used up
    uint32_t Count;      // bytes the last host read put in the window
    uint32_t WindowPos;  // stream position of Window[0]
    const uint8_t *Next;
    HostFile *File;
    ppt95::platform::Handle OwnHandle;
    uint8_t Window[kReaderWindowSize];
};

namespace ppt95 {

constexpr int kReadFailed = -1;
constexpr uint16_t kSeekOk = 0;
constexpr uint16_t kSeekFailed = 0xFFFF;

enum SeekMode : uint16_t { kSeekAbsolute = 0, kSeekRelative = 1, kSeekFromEnd = 2 };

// Null when memory is short. Nothing is read until the first byte.
BufferedReader *CreateReader(HostFile *file) noexcept;
// Frees the reader and gives back the file it read.
HostFile *DestroyReader(BufferedReader *reader) noexcept;

int Refill(BufferedReader &reader) noexcept;

// The next byte (0 to 255), or kReadFailed when none can be had.
inline int ReadByte(BufferedReader &reader) noexcept {
    if (--reader.Remaining >= 0) return *reader.Next++;
    return Refill(reader);
}

inline uint32_t ReaderTell(const BufferedReader &reader) noexcept {
    return reader.WindowPos + reader.Count - static_cast<uint32_t>(reader.Remaining);
}

uint16_t ReaderSeek(BufferedReader &reader, uint32_t offset, uint16_t mode) noexcept;

// A missing byte contributes -1 sign-extended, so a 32-bit value read wholly
// past the end is 0xFFFFFFFF; the record reader relies on that.
uint32_t ReadWordBigEndian(BufferedReader *reader) noexcept;
uint32_t ReadDwordBigEndian(BufferedReader *reader) noexcept;
uint32_t ReadWordLittleEndian(BufferedReader *reader) noexcept;
uint32_t ReadDwordLittleEndian(BufferedReader *reader) noexcept;

}  // namespace ppt95
