// The real presentation end to end: every section in both byte orders, and a
// host that goes back to earlier slides and receives them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/byte_order.h"

namespace ppt95::host {
namespace {

const std::string kRealPresentation = std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt";
constexpr uint32_t kNextSlideBreak = 3;
constexpr uint32_t kSlidesOverBreak = 2;

Bytes RealDocumentStream() {
    EXPECT_TRUE(std::filesystem::exists(kRealPresentation)) << kRealPresentation;
    return ReadCompoundStream(kRealPresentation, "PowerPoint Document");
}

struct Section {
    std::vector<std::string> lines;
};

// Splits a trace at each OutSectionType: one entry per section.
std::vector<Section> SplitSections(const RecordingHost &host) {
    std::vector<Section> sections;
    for (const Call &call : host.calls()) {
        if (call.id == OutSectionType) sections.emplace_back();
        if (!sections.empty()) sections.back().lines.push_back(call.Line());
    }
    return sections;
}

int CountCalls(const Section &section, const std::string &prefix) {
    return static_cast<int>(std::count_if(section.lines.begin(), section.lines.end(),
                                          [&](const std::string &line) { return line.rfind(prefix, 0) == 0; }));
}

std::vector<std::string> TraceOfStream(const Bytes &stream, RunResult *result = nullptr) {
    auto file = MemoryFile::Stream(stream);
    RecordingHost host;
    FilterSession session(host);
    RunResult run = session.Run(file->file());
    if (result != nullptr) *result = run;
    return host.Lines();
}

TEST(RealPresentation, EverySlideIsOneSectionWithPaletteAndHeader) {
    auto opened = CompoundFile::OpenPath(kRealPresentation);
    ASSERT_NE(opened.file, nullptr) << opened.message;
    RecordingHost host;
    FilterSession session(host);
    const RunResult result = session.Run(opened.file->file());
    ASSERT_EQ(result.openStatus, VwStatusOk);
    EXPECT_FALSE(result.callLimitReached);
    EXPECT_TRUE(result.endOfData || result.slidesOver);

    const std::vector<Section> sections = SplitSections(host);
    ASSERT_GE(sections.size(), 1u);
    EXPECT_EQ(static_cast<int>(sections.size()), result.sections);
    for (const Section &section : sections) {
        EXPECT_EQ(CountCalls(section, "OutPaletteBegin"), 1);
        EXPECT_EQ(CountCalls(section, "OutPaletteEnd"), 1);
        EXPECT_EQ(CountCalls(section, "OutGraphicSectionInfo"), 1);
    }
    session.Close();
    EXPECT_EQ(opened.file->openStreams(), 0) << "every stream the filter opened is closed again";
}

TEST(RealPresentation, BigEndianTwinGivesTheSameCalls) {
    const Bytes little = RealDocumentStream();
    const Bytes big = writer::ConvertByteOrder(little, writer::ByteOrder::kLittle);
    ASSERT_NE(big.front(), 3) << "the twin must be read big-endian";
    RunResult littleRun;
    RunResult bigRun;
    const std::vector<std::string> littleTrace = TraceOfStream(little, &littleRun);
    const std::vector<std::string> bigTrace = TraceOfStream(big, &bigRun);
    EXPECT_EQ(littleRun.sections, bigRun.sections);
    EXPECT_GT(littleTrace.size(), 100u);
    EXPECT_EQ(littleTrace, bigTrace);
}

// A host that saves the resume state and the reader position at every
// section start, then goes back to each slide and reads it again.
TEST(RealPresentation, GoingBackToAnEarlierSlideRepeatsItsCalls) {
    auto file = MemoryFile::Stream(RealDocumentStream());
    RecordingHost host;
    FilterSession session(host);
    ASSERT_EQ(session.Open(file->file()), VwStatusOk);
    FilterInstance *instance = session.instance();

    struct SavedSlide {
        std::vector<uint8_t> state = std::vector<uint8_t>(VwResumeStateSize);
        std::vector<std::string> lines;
    };
    std::vector<SavedSlide> slides;
    auto readSection = [&]() {
        const size_t first = host.calls().size();
        if (session.Section() != VwStatusOk) return std::vector<std::string>{};
        while (session.Read() == VwStatusOk && host.lastBreakCode() != kNextSlideBreak &&
               host.lastBreakCode() != kSlidesOverBreak) {
        }
        std::vector<std::string> lines;
        for (size_t index = first; index < host.calls().size(); ++index) lines.push_back(host.calls()[index].Line());
        return lines;
    };
    for (;;) {
        SavedSlide slide;
        ASSERT_EQ(VwStreamTell(nullptr, instance), VwStatusOk);
        VwGetData(slide.state.data(), instance);  // the saved position is part of the resume state
        slide.lines = readSection();
        if (slide.lines.empty()) break;
        slides.push_back(slide);
        if (host.lastBreakCode() != kNextSlideBreak) break;
    }
    ASSERT_GE(slides.size(), 2u);

    // Back to every slide, last first, then forward again.
    for (size_t index = slides.size(); index-- > 0;) {
        VwSetData(slides[index].state.data(), instance);
        ASSERT_EQ(VwStreamSeek(nullptr, instance), VwStatusOk);
        const std::vector<std::string> again = readSection();
        ASSERT_FALSE(again.empty()) << "slide " << index;
        // The first section also carries the document properties; the picture
        // and bullet numbers count on, so compare with them taken out.
        auto withoutNumbers = [](std::vector<std::string> lines) {
            std::erase_if(lines, [](const std::string &line) {
                return line.rfind("OutTagBegin 0xA009", 0) == 0 || line.rfind("OutTagEnd 0xA009", 0) == 0 ||
                       line.rfind("OutObjectInfo", 0) == 0 || line.rfind("OutTagBegin 0xA012", 0) == 0 ||
                       line.rfind("OutBulletInfo", 0) == 0;
            });
            return lines;
        };
        EXPECT_EQ(withoutNumbers(again), withoutNumbers(slides[index].lines)) << "slide " << index;
    }
}

}  // namespace
}  // namespace ppt95::host
