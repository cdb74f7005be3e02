// Where the tests find the real presentation (beside the repository, never
// copied into it), and its streams read whole. A missing file throws, so the
// test that asked for it fails rather than skips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"

namespace ppt95::testing {

inline constexpr const char *kRealPresentationPath = PPT95_SHARED_DATA_DIR "/PPT95.ppt";

inline std::vector<uint8_t> RealPresentationStream(const std::string &name) {
    return host::ReadCompoundStream(kRealPresentationPath, name);
}

inline std::vector<uint8_t> RealDocumentStream() { return RealPresentationStream(writer::kDocumentStreamName); }

// Saves the presentation at `path` with its document stream turned into the
// other byte order; false when the real presentation cannot be opened.
inline bool SaveBigEndianTwin(const std::string &path) {
    auto opened = host::CompoundFile::OpenPath(kRealPresentationPath);
    if (!opened.file) return false;
    writer::StreamSet streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = RealPresentationStream(name);
    streams[writer::kDocumentStreamName] =
        writer::ConvertByteOrder(streams[writer::kDocumentStreamName], writer::ByteOrder::kLittle);
    writer::SaveCompoundFile(path, streams);
    return true;
}

}  // namespace ppt95::testing
