#include "host/writer/saved_streams.h"

namespace ppt95::writer {

namespace {

// The directory's words as saved files hold them; only the entry's name and
// its length vary with what is stored.
constexpr uint16_t kDirectoryVersion = 7;
constexpr uint16_t kDirectoryMark = 0x0422;
constexpr size_t kDirectoryReserved = 14;
constexpr uint32_t kEntryCount = 1;
constexpr uint32_t kEntryFirstWord = 1;
constexpr uint32_t kEntrySecondWord = 1;
constexpr uint32_t kEntryTrailingWord = 1;
constexpr uint32_t kDirectoryEnd = 0;
constexpr size_t kDirectoryHeaderSize = 4 + kDirectoryReserved + 4 * sizeof(uint32_t);
constexpr size_t kDirectoryTrailerSize = 2 * sizeof(uint32_t);

// Always little-endian, whatever the document stream's order.
void PutLE16(Bytes &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(Bytes &out, uint32_t value) {
    PutLE16(out, value & 0xFFFF);
    PutLE16(out, value >> 16);
}

}  // namespace

Bytes CurrentUserStream(std::string_view user) {
    Bytes stream;
    stream.reserve(sizeof(uint32_t) + user.size());
    PutLE32(stream, static_cast<uint32_t>(user.size()));
    stream.insert(stream.end(), user.begin(), user.end());
    return stream;
}

Bytes StorageDirectoryStream() {
    const std::string_view name = kDocumentStreamName;
    Bytes stream;
    stream.reserve(kDirectoryHeaderSize + name.size() + 1 + kDirectoryTrailerSize);
    PutLE16(stream, kDirectoryVersion);
    PutLE16(stream, kDirectoryMark);
    stream.insert(stream.end(), kDirectoryReserved, 0);
    PutLE32(stream, kEntryCount);
    PutLE32(stream, kEntryFirstWord);
    PutLE32(stream, kEntrySecondWord);
    PutLE32(stream, static_cast<uint32_t>(name.size() + 1));  // with its zero byte
    stream.insert(stream.end(), name.begin(), name.end());
    stream.push_back(0);
    PutLE32(stream, kEntryTrailingWord);
    PutLE32(stream, kDirectoryEnd);
    return stream;
}

StreamSet SavedStreams(std::string_view user) {
    return {{kCurrentUserStreamName, CurrentUserStream(user)}, {kStorageDirectoryStreamName, StorageDirectoryStream()}};
}

}  // namespace ppt95::writer
