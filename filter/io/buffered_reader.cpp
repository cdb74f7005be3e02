/*
 * Delivers a host file's bytes from a window that moves along it. The current position is not
 * stored but follows from WindowPos + Count - Remaining, so these three fields must change
 * together. ReadByte takes from the window until Remaining runs out, and Refill then steps past
 * the used window and loads the next. ReaderSeek moves inside the window or empties it, leaving
 * the read to the next Refill. The word and dword readers go through ReadByte, so they cross
 * window edges without extra code.
 */
#include "io/buffered_reader.h"

#include <limits>

namespace ppt95 {

namespace {

// Failed reads keep lowering Remaining; stopping well short of the type's
// limit keeps it from ever wrapping back to a positive count.
constexpr int32_t kLowestRemaining = std::numeric_limits<int32_t>::min() / 2;

// With Remaining at 0 the next ReadByte drops it to -1 and calls Refill, and the reported position
// equals WindowPos.
void EmptyWindow(BufferedReader &reader) noexcept {
    reader.Count = 0;
    reader.Remaining = 0;
    reader.Next = reader.Window;
}

uint32_t SignExtendedByte(BufferedReader &reader) noexcept {
    return static_cast<uint32_t>(static_cast<int32_t>(ReadByte(reader)));
}

}  // namespace

BufferedReader *CreateReader(HostFile *file) noexcept {
    platform::Handle handle = platform::GlobalAlloc(platform::kMovable, sizeof(BufferedReader));
    if (handle == nullptr) return nullptr;
    // The block stays locked until DestroyReader, which keeps the reader's address and its Next
    // pointer valid.
    auto *reader = static_cast<BufferedReader *>(platform::GlobalLock(handle));
    reader->OwnHandle = handle;
    reader->WindowPos = 0;
    reader->File = file;
    EmptyWindow(*reader);
    return reader;
}

HostFile *DestroyReader(BufferedReader *reader) noexcept {
    if (reader == nullptr) return nullptr;
    // Both fields are copied out first because the reader lives inside the block that is about to
    // be freed.
    HostFile *file = reader->File;
    platform::Handle handle = reader->OwnHandle;
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
    return file;
}

int Refill(BufferedReader &reader) noexcept {
    reader.WindowPos += reader.Count;
    HostFile *file = reader.File;
    uint32_t hostPosition = 0;
    // Others may have moved the host file since the last read, so its position is checked and a
    // seek is made only when it differs.
    if (file->tell(file, &hostPosition) != 0 || hostPosition != reader.WindowPos) {
        file->seek(file, HostSeekFromStart, reader.WindowPos);
    }
    uint32_t delivered = 0;
    if (file->read(file, reader.Window, kReaderWindowSize, &delivered) != 0) delivered = 0;
    // A host that claims more than the window holds is not believed.
    reader.Count = delivered > kReaderWindowSize ? kReaderWindowSize : delivered;
    if (reader.Count == 0) {
        // Remaining stays negative with Count at 0, so each failed read moves the reported
        // position one further: 11, then 12, after a stream of 10 bytes.
        if (reader.Remaining < kLowestRemaining) reader.Remaining = kLowestRemaining;
        return kReadFailed;
    }
    // The first byte is returned right here, so it already counts as delivered.
    reader.Remaining = static_cast<int32_t>(reader.Count) - 1;
    reader.Next = reader.Window + 1;
    return reader.Window[0];
}

uint16_t ReaderSeek(BufferedReader &reader, uint32_t offset, uint16_t mode) noexcept {
    uint32_t target = offset;
    if (mode == kSeekRelative) {
        // Unsigned wraparound makes backward moves work: position 10 plus 0xFFFFFFFC (-4) is 6.
        target = ReaderTell(reader) + offset;
    } else if (mode == kSeekFromEnd) {
        HostFile *file = reader.File;
        if (file->seek(file, HostSeekFromEnd, offset) != 0) return kSeekFailed;
        if (file->tell(file, &target) != 0) return kSeekFailed;
    }
    // The first test keeps the subtraction from wrapping. With a full window at 0, target 2047
    // stays inside and 2048 does not; an empty window holds no target.
    if (target >= reader.WindowPos && target - reader.WindowPos < reader.Count) {
        uint32_t skip = target - reader.WindowPos;
        reader.Remaining = static_cast<int32_t>(reader.Count - skip);
        reader.Next = reader.Window + skip;
        return kSeekOk;
    }
    EmptyWindow(reader);
    // Set even if the host then refuses the seek, because Refill compares positions and tries
    // again.
    reader.WindowPos = target;
    HostFile *file = reader.File;
    return file->seek(file, HostSeekFromStart, target) == 0 ? kSeekOk : kSeekFailed;
}

uint32_t ReadWordBigEndian(BufferedReader *reader) noexcept {
    // Separate statements fix the order of the two reads. Two missing bytes give -256 - 1 = -257,
    // which is 0xFFFFFEFF and not all ones.
    int high = ReadByte(*reader);
    int low = ReadByte(*reader);
    return static_cast<uint32_t>(high * 256 + low);
}

uint32_t ReadWordLittleEndian(BufferedReader *reader) noexcept {
    int low = ReadByte(*reader);
    int high = ReadByte(*reader);
    return static_cast<uint32_t>(low + high * 256);
}

uint32_t ReadDwordBigEndian(BufferedReader *reader) noexcept {
    // A missing byte sets all bits from its own place upward. If only the last byte is missing
    // here, the whole value becomes 0xFFFFFFFF; in the little-endian reader only the top byte
    // would become 0xFF.
    uint32_t value = SignExtendedByte(*reader) << 24;
    value |= SignExtendedByte(*reader) << 16;
    value |= SignExtendedByte(*reader) << 8;
    value |= SignExtendedByte(*reader);
    return value;
}

uint32_t ReadDwordLittleEndian(BufferedReader *reader) noexcept {
    uint32_t value = SignExtendedByte(*reader);
    value |= SignExtendedByte(*reader) << 8;
    value |= SignExtendedByte(*reader) << 16;
    value |= SignExtendedByte(*reader) << 24;
    return value;
}

}  // namespace ppt95
