// Test fixture of the drawing tests: a fresh instance with a recording host,
// a document reader over a writer-built stream, and trace helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/writer/record_writer.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"

namespace ppt95::testing {

// A copy of a (possibly packed) field, for the comparison macros that bind references.
template <typename T>
T Val(T value) {
    return value;
}

class DrawFixture : public ::testing::Test {
protected:
    DrawFixture() : instance_(VwAllocProc()) {
        host_.Install(instance_);
        instance_->doc.DocumentEnd = 0xFFFFFFFF;
        instance_->doc.BackModeValue = 1;
        instance_->doc.DrawModeValue = 13;
    }
    ~DrawFixture() override {
        DestroyReader(instance_->doc.DocumentReader);
        instance_->doc.DocumentReader = nullptr;
        instance_->doc.PolyPoints = platform::GlobalFree(instance_->doc.PolyPoints);
        VwFreeProc(instance_);
    }

    FilterInstance &instance() { return *instance_; }
    ResumeState &resume() { return instance_->resume; }
    DocumentState &doc() { return instance_->doc; }
    host::RecordingHost &host() { return host_; }
    const host::RecordingHost &host() const { return host_; }
    std::vector<std::string> Lines() const { return host_.Lines(); }

    // The document reader over `bytes`, in the writer's byte order.
    void UseStream(host::Bytes bytes, writer::ByteOrder order = writer::ByteOrder::kLittle) {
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

    // Graphic objects (and attributes) as "object 773" / "attr 257", in order.
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const host::Call &call : host_.calls()) {
            if (call.id == OutGraphicObject) codes.push_back("object " + std::to_string(call.args[0]));
            if (call.id == OutGraphicAttr) codes.push_back("attr " + std::to_string(call.args[0]));
            if (call.id == OutBreak) codes.push_back("break " + std::to_string(call.args[0]));
            if (call.id == OutEndOfData) codes.push_back("end");
        }
        return codes;
    }

    // The 32-bit words of a call's record.
    static std::vector<int32_t> Words(const host::Call &call) {
        std::vector<int32_t> words;
        for (size_t offset = 0; offset + 4 <= call.record.size(); offset += 4) words.push_back(call.Word(offset));
        return words;
    }

    void SetShape(uint32_t kind, int32_t adjust, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t flip = 0) {
        resume().ShapeKind = kind;
        resume().ShapeAdjust = adjust;
        resume().ShapeFlip = flip;
        resume().ShapeLeft = l;
        resume().ShapeTop = t;
        resume().ShapeRight = r;
        resume().ShapeBottom = b;
    }

private:
    FilterInstance *instance_;
    host::RecordingHost host_;
    std::unique_ptr<host::MemoryFile> file_;
};

}  // namespace ppt95::testing
