// Test fixture of the slide tests: a fresh instance with a recording host,
// and helpers to set the instance up by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/instance_fixture.h"

namespace ppt95::testing {

class SlideFixture : public InstanceFixture {
protected:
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

};

}  // namespace ppt95::testing
