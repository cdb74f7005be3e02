// A recording host and a reader over an in-memory stream, for driving the
// property routines directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"

namespace ppt95::properties::testing {

// Members are destroyed after the destructor's body has run, so the in-memory file outlives the
// reader created over it. The recording host is installed last, once the instance and the reader
// exist.
class PropertyHarness {
public:
    explicit PropertyHarness(host::Bytes bytes)
        : file_(host::MemoryFile::Stream(std::move(bytes))), instance_(VwAllocProc()) {
        reader_ = CreateReader(file_->file());
        host_.Install(instance_);
    }
    ~PropertyHarness() {
        DestroyReader(reader_);
        VwFreeProc(instance_);
    }
    // A copy would hold the same raw reader and instance, and both destructors would release them.
    PropertyHarness(const PropertyHarness &) = delete;
    PropertyHarness &operator=(const PropertyHarness &) = delete;

    BufferedReader *reader() { return reader_; }
    FilterInstance *instance() { return instance_; }
    host::RecordingHost &host() { return host_; }
    host::MemoryFile &file() { return *file_; }
    std::vector<std::string> Lines() const { return host_.Lines(); }

private:
    std::unique_ptr<host::MemoryFile> file_;
    FilterInstance *instance_;
    BufferedReader *reader_ = nullptr;
    host::RecordingHost host_;
};

// The characters of the OutChar calls, in order.
inline std::vector<uint32_t> Characters(const host::RecordingHost &host) {
    std::vector<uint32_t> characters;
    for (const host::Call &call : host.calls()) {
        if (call.id == OutChar) characters.push_back(call.args[0]);
    }
    return characters;
}

// The trace lines of `text` sent one OutChar call a character.
inline std::vector<std::string> CharLines(const std::string &text) {
    // Each character goes to std::to_string as an int, so 'a' gives "OutChar 97 'a'", the form the
    // recorded trace takes for a letter.
    std::vector<std::string> lines;
    for (char c : text) lines.push_back("OutChar " + std::to_string(c) + " '" + c + "'");
    return lines;
}

// Keeps the low byte of each character, so it suits single-byte text: 0x4E2D would come back as
// 0x2D, a hyphen. Compare wide or paired characters through Characters instead.
inline std::string Text(const host::RecordingHost &host) {
    std::string text;
    for (uint32_t character : Characters(host)) text.push_back(static_cast<char>(character));
    return text;
}

}  // namespace ppt95::properties::testing
