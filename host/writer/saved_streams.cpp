#include "host/writer/saved_streams.h"
#include "host/writer/little_endian.h"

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

}  // namespace

Bytes CurrentUserStream(std::string_view user) {
    Bytes stream;
    stream.reserve(sizeof(uint32_t) + user.size());
    PutLittle32(stream, static_cast<uint32_t>(user.size()));
    stream.insert(stream.end(), user.begin(), user.end());
    return stream;
}

Bytes StorageDirectoryStream() {
    const std::string_view name = kDocumentStreamName;
    Bytes stream;
    stream.reserve(kDirectoryHeaderSize + name.size() + 1 + kDirectoryTrailerSize);
    PutLittle16(stream, kDirectoryVersion);
    PutLittle16(stream, kDirectoryMark);
    stream.insert(stream.end(), kDirectoryReserved, 0);
    PutLittle32(stream, kEntryCount);
    PutLittle32(stream, kEntryFirstWord);
    PutLittle32(stream, kEntrySecondWord);
    PutLittle32(stream, static_cast<uint32_t>(name.size() + 1));  // with its zero byte
    stream.insert(stream.end(), name.begin(), name.end());
    stream.push_back(0);
    PutLittle32(stream, kEntryTrailingWord);
    PutLittle32(stream, kDirectoryEnd);
    return stream;
}

StreamSet SavedStreams(std::string_view user) {
    return {{kCurrentUserStreamName, CurrentUserStream(user)}, {kStorageDirectoryStreamName, StorageDirectoryStream()}};
}

}  // namespace ppt95::writer
