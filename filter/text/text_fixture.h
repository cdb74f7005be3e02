// Test fixture of the text tests: an instance with a recording host, the
// document reader over bytes made by the writer, document tables set by hand,
// and a builder for whole text containers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "document/record.h"
#include "host/writer/atoms.h"
#include "tests/support/instance_fixture.h"
#include "text/text_frame.h"

namespace ppt95::testing {

using writer::ByteOrder;
using writer::CharacterRunEntry;
using writer::ParagraphRunEntry;

// Everything a text container of the writer carries.
struct FramePlan {
    std::string characters = "ab";
    std::vector<CharacterRunEntry> characterRuns = {CharacterRunEntry{.charCount = 2, .fontSize = 20}};
    std::vector<ParagraphRunEntry> paragraphRuns = {ParagraphRunEntry{.charCount = 2}};
    writer::TextBoxFields box{.boxCode = 0, .value16 = 0, .rect = {100, 200, 1100, 700}};
    writer::TextFlagsFields flags{};
    uint32_t ruler = 0;
    bool withRunRecords = true;
    bool withBox = true;
    bool withFlags = true;
    bool withRuler = true;
};

struct Font {
    std::string name;  // empty and absent: an empty list entry
    uint32_t charSet = VwCharSetDefault;
    bool present = true;
};

class TextFixture : public InstanceFixture {
protected:
    TextFixture() { doc().DocumentEnd = 0xFFFFFFFF; }

    void SetFonts(const std::vector<Font> &fonts) {
        FreeHandleTable(doc().FontTable);
        doc().FontTable = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit,
                                                std::max<size_t>(fonts.size(), 1) * sizeof(Handle));
        platform::Locked<Handle> table(doc().FontTable);
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (!fonts[i].present) continue;
            table[i] = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, sizeof(FontEntry));
            platform::Locked<FontEntry> entry(table[i]);
            std::strncpy(entry->name, fonts[i].name.c_str(), kFontNameBytes);
            entry->charSet = fonts[i].charSet;
        }
        doc().FontCount = static_cast<uint16_t>(fonts.size());
    }

    void SetRulers(const std::vector<RulerEntry> &rulers) {
        platform::GlobalFree(doc().RulerTable);
        doc().RulerTable = platform::GlobalAlloc(platform::kMovable, rulers.size() * sizeof(RulerEntry));
        platform::Locked<RulerEntry> table(doc().RulerTable);
        for (size_t i = 0; i < rulers.size(); ++i) table[i] = rulers[i];
        doc().RulerCount = static_cast<uint32_t>(rulers.size());
    }

    // One tab stop list per ruler; nullopt is an empty entry.
    void SetTabStops(const std::vector<std::optional<std::vector<TabStop>>> &lists) {
        FreeHandleTable(doc().TabStopTable);
        doc().TabStopTable =
            platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, lists.size() * sizeof(Handle));
        platform::Locked<Handle> table(doc().TabStopTable);
        for (size_t i = 0; i < lists.size(); ++i) {
            if (!lists[i] || lists[i]->empty()) continue;
            table[i] = platform::GlobalAlloc(platform::kMovable, lists[i]->size() * sizeof(TabStop));
            platform::Locked<TabStop> stops(table[i]);
            std::copy(lists[i]->begin(), lists[i]->end(), stops.get());
        }
        doc().TabStopListCount = static_cast<uint32_t>(lists.size());
    }

    static void WriteFrame(writer::RecordWriter &w, const FramePlan &plan) {
        w.Begin(record_type::kTextContainer);
        if (plan.withFlags) writer::TextFlags(w, plan.flags);
        if (plan.withBox) writer::TextBox(w, plan.box);
        if (plan.withRuler) writer::RulerReference(w, plan.ruler);
        writer::TextData(w, plan.characters);
        if (plan.withRunRecords) {
            writer::SeparatedTextData(w, writer::EncodeCharacterRuns(plan.characterRuns));
            writer::SeparatedTextData(w, writer::EncodeParagraphRuns(plan.paragraphRuns));
        }
        w.End();
    }

    // Writes the container (followed by `trailer`), places the
    // reader on its first child and emits it; the trace is what the host saw.
    void EmitFrame(const FramePlan &plan, uint32_t mode = kOwnText, ByteOrder order = ByteOrder::kLittle,
                   const host::Bytes &trailer = {}) {
        writer::RecordWriter w(order);
        WriteFrame(w, plan);
        w.Raw(trailer);
        EmitContainer(w.bytes(), mode, order);
    }

    // The container at position 0 of `bytes`.
    void EmitContainer(const host::Bytes &bytes, uint32_t mode, ByteOrder order = ByteOrder::kLittle) {
        UseDocument(bytes, order);
        const RecordInfo container = ReadRecord(instance(), DecodeMode::kPictureAndText);
        ASSERT_EQ(container.RecordType, record_type::kTextContainer);
        EmitTextFrame(instance(), mode, RecordFinish(container));
    }

    // The lines between the frame's tab stops (attribute 23) and its end
    // (the last paragraph end): the text stream alone.
    std::vector<std::string> StreamLines() const {
        const std::vector<std::string> all = Lines();
        auto begin = std::find(all.begin(), all.end(), "OutTextAttr 23 0 0 0");
        if (begin == all.end()) return {};
        auto end = all.end();
        constexpr int kFrameEndCalls = 4;
        if (end - begin > kFrameEndCalls) end -= kFrameEndCalls;
        return std::vector<std::string>(begin + 1, end);
    }

    // Only the lines of these routines.
    std::vector<std::string> LinesOf(std::initializer_list<int> ids) const {
        std::vector<std::string> found;
        for (const host::Call &call : host().calls()) {
            if (std::find(ids.begin(), ids.end(), call.id) != ids.end()) found.push_back(call.Line());
        }
        return found;
    }
};

}  // namespace ppt95::testing
