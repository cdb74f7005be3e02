// Test fixture of the slide tests: a fresh instance with a recording host,
// and helpers to set the instance up by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"

namespace ppt95::testing {

// A packed field as a value, so that test macros never bind a reference to it.
template <typename T>
constexpr T Copy(T value) {
    return value;
}

class SlideFixture : public ::testing::Test {
protected:
    SlideFixture() : instance_(VwAllocProc()) { host_.Install(instance_); }
    ~SlideFixture() override {
        DestroyReader(instance_->doc.DocumentReader);
        instance_->doc.DocumentReader = nullptr;
        platform::GlobalFree(instance_->doc.PictureTable);
        platform::GlobalFree(instance_->doc.FirstMasterColours);
        platform::GlobalFree(instance_->doc.SecondMasterColours);
        VwFreeProc(instance_);
    }

    FilterInstance &instance() { return *instance_; }
    ResumeState &resume() { return instance_->resume; }
    DocumentState &doc() { return instance_->doc; }
    host::RecordingHost &host() { return host_; }
    std::vector<std::string> Lines() const { return host_.Lines(); }

    // The document reader over `bytes`, read little-endian.
    void UseDocument(host::Bytes bytes) {
        file_ = host::MemoryFile::Stream(std::move(bytes));
        doc().DocumentReader = CreateReader(file_->file());
        doc().WordReaderRoutine = &ReadWordLittleEndian;
        doc().DwordReaderRoutine = &ReadDwordLittleEndian;
    }

    // A picture table with these header positions (all not sent yet).
    void UsePictureTable(const std::vector<uint32_t> &headerPositions) {
        doc().PictureTable = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit,
                                                   headerPositions.size() * sizeof(PictureEntry));
        platform::Locked<PictureEntry> table(doc().PictureTable);
        for (size_t i = 0; i < headerPositions.size(); ++i) table[i] = PictureEntry{headerPositions[i], 0, 0};
    }

    PictureEntry Picture(size_t index) {
        platform::Locked<PictureEntry> table(doc().PictureTable);
        return table[index];
    }

    // A colour table block whose entry i is (i + base, i + base + 1, i + base + 2).
    static Handle ColourBlock(uint16_t count, uint16_t base) {
        Handle block = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, sizeof(ColourTable));
        platform::Locked<ColourTable> table(block);
        table->count = count;
        for (uint16_t i = 0; i < count && i < kColourTableCapacity; ++i) {
            table->entries[i] = ColourEntry{0, static_cast<uint16_t>(base + i), static_cast<uint16_t>(base + i + 1),
                                            static_cast<uint16_t>(base + i + 2)};
        }
        return block;
    }

    void SetSlideColours(uint16_t count, uint16_t base) {
        Handle block = ColourBlock(count, base);
        {
            platform::Locked<ColourTable> table(block);
            resume().SlideColourTable = *table.get();
        }
        platform::GlobalFree(block);
    }

    // Calls of one routine.
    std::vector<host::Call> CallsOf(int id) const {
        std::vector<host::Call> found;
        for (const host::Call &call : host_.calls()) {
            if (call.id == id) found.push_back(call);
        }
        return found;
    }

private:
    FilterInstance *instance_;
    host::RecordingHost host_;
    std::unique_ptr<host::MemoryFile> file_;
};

}  // namespace ppt95::testing
