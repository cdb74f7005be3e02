// The ground of the filter's unit tests: a fresh instance with a recording
// host installed, and a document reader over bytes the test wrote.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/writer/record_writer.h"
#include "interface/close.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "tests/support/packed_field.h"

namespace ppt95::testing {

class InstanceFixture : public ::testing::Test {
protected:
    InstanceFixture() : instance_(VwAllocProc()) { host_.Install(instance_); }
    // Everything the test or the filter left in the instance is released,
    // so that the leak checker sees the filter's own leaks only.
    ~InstanceFixture() override {
        ReleaseDocument(*instance_);
        VwFreeProc(instance_);
    }

    FilterInstance &instance() { return *instance_; }
    ResumeState &resume() { return instance_->resume; }
    DocumentState &doc() { return instance_->doc; }
    host::RecordingHost &host() { return host_; }
    const host::RecordingHost &host() const { return host_; }
    std::vector<std::string> Lines() const { return host_.Lines(); }

    // The document reader over `bytes`, read in `order`.
    void UseDocument(host::Bytes bytes, writer::ByteOrder order = writer::ByteOrder::kLittle) {
        DestroyReader(doc().DocumentReader);
        file_ = host::MemoryFile::Stream(std::move(bytes));
        doc().DocumentReader = CreateReader(file_->file());
        const bool little = order == writer::ByteOrder::kLittle;
        doc().WordReaderRoutine = little ? &ReadWordLittleEndian : &ReadWordBigEndian;
        doc().DwordReaderRoutine = little ? &ReadDwordLittleEndian : &ReadDwordBigEndian;
    }

    std::vector<host::Call> CallsOf(int id) const {
        std::vector<host::Call> found;
        for (const host::Call &call : host_.calls()) {
            if (call.id == id) found.push_back(call);
        }
        return found;
    }

    // The 32-bit words of a call's record.
    static std::vector<int32_t> Words(const host::Call &call) {
        std::vector<int32_t> words;
        for (size_t offset = 0; offset + 4 <= call.record.size(); offset += 4) words.push_back(call.Word(offset));
        return words;
    }

private:
    FilterInstance *instance_;
    host::RecordingHost host_;
    std::unique_ptr<host::MemoryFile> file_;
};

}  // namespace ppt95::testing
