// The text of the real presentation as the host receives it, slide by slide,
// against the plain-text copy that PowerPoint saved beside the slides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/recording_host.h"
#include "host/writer/byte_order.h"
#include "tests/support/pulled_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

const std::string kRealPresentation = std::string(testing::kRealPresentationPath);

constexpr uint32_t kTextBegin = 1024;
constexpr uint32_t kTextEnd = 1025;
constexpr uint32_t kParagraphBreak = 1;
constexpr uint32_t kTabSpecial = 1;
constexpr uint32_t kLineBreakSpecial = 5;
constexpr char kParagraphEnd = '\r';

// Paragraphs that hold more than blanks, in order.
std::vector<std::string> Paragraphs(const std::string &text) {
    std::vector<std::string> paragraphs;
    std::string current;
    for (char c : text + kParagraphEnd) {
        if (c != kParagraphEnd) {
            current += c;
            continue;
        }
        if (current.find_first_not_of(" \t\v") != std::string::npos) paragraphs.push_back(current);
        current.clear();
    }
    return paragraphs;
}

struct FrameText {
    int section = 0;
    std::string text;
};

// The characters of every text frame as the host saw them: paragraph ends as
// carriage returns, tabs and line breaks as themselves, fields left out.
std::vector<FrameText> FramesOf(const std::vector<host::Call> &calls) {
    std::vector<FrameText> frames;
    int section = -1;
    bool inText = false;
    for (const host::Call &call : calls) {
        if (call.id == OutSectionType) section += 1;
        if (call.id == OutGraphicObject && call.args[0] == kTextBegin) {
            frames.push_back(FrameText{section, ""});
            inText = true;
        }
        if (call.id == OutGraphicObject && call.args[0] == kTextEnd) inText = false;
        if (!inText) continue;
        std::string &text = frames.back().text;
        if (call.id == OutChar) text += static_cast<char>(call.args[0]);
        if (call.id == OutBreak && call.args[0] == kParagraphBreak) text += kParagraphEnd;
        if (call.id == OutSpecialChar && call.args[0] == kTabSpecial) text += '\t';
        if (call.id == OutSpecialChar && call.args[0] == kLineBreakSpecial) text += '\v';
    }
    return frames;
}

std::vector<FrameText> TextOfStream(const host::Bytes &stream) {
    const PulledDocument pulled = PullStream(stream);
    EXPECT_EQ(pulled.result.openStatus, 0);
    EXPECT_FALSE(pulled.result.callLimitReached);
    return FramesOf(pulled.calls);
}

// Every paragraph of the saved copy, in order, and nothing else: each slide's
// frames give exactly their slide's part of the copy.
void ExpectTextOfCopy(const std::vector<FrameText> &frames, const std::vector<std::string> &copy, const char *order) {
    size_t next = 0;
    for (const FrameText &frame : frames) {
        for (const std::string &paragraph : Paragraphs(frame.text)) {
            ASSERT_LT(next, copy.size()) << order << ": slide " << frame.section << " has more text: " << paragraph;
            ASSERT_EQ(paragraph, copy[next]) << order << ": slide " << frame.section << ", paragraph " << next;
            next += 1;
        }
    }
    EXPECT_EQ(next, copy.size()) << order << ": text of the copy that no slide carried";
}

TEST(RealPresentationText, SlidesCarryTheTextOfTheSavedCopyInBothByteOrders) {
    ASSERT_TRUE(std::filesystem::exists(kRealPresentation)) << kRealPresentation;
    const host::Bytes copyBytes = RealPresentationStream("Text_Content");
    const std::vector<std::string> copy = Paragraphs(std::string(copyBytes.begin(), copyBytes.end()));
    ASSERT_GT(copy.size(), 100u);

    const host::Bytes little = RealDocumentStream();
    const host::Bytes big = writer::ConvertByteOrder(little, writer::ByteOrder::kLittle);
    const std::vector<FrameText> littleFrames = TextOfStream(little);
    const std::vector<FrameText> bigFrames = TextOfStream(big);
    ExpectTextOfCopy(littleFrames, copy, "little-endian");
    ExpectTextOfCopy(bigFrames, copy, "big-endian");
    ASSERT_EQ(littleFrames.size(), bigFrames.size());
    for (size_t i = 0; i < littleFrames.size(); ++i) {
        EXPECT_EQ(littleFrames[i].section, bigFrames[i].section) << i;
        EXPECT_EQ(littleFrames[i].text, bigFrames[i].text) << i;
    }
    EXPECT_GT(littleFrames.back().section, 20) << "text comes from slides all through the deck";
}

}  // namespace
}  // namespace ppt95::testing
