// The real presentation end to end: every section in both byte orders, and a
// host that goes back to earlier slides and receives them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/byte_order.h"
#include "host/writer/record_tree.h"
#include "tests/support/pulled_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

// Pulls a real presentation through the filter and compares the recorded host calls as text lines.
// Helpers split a trace into sections, count calls by prefix and collect the text of a property.
// The tests use them to check section structure, equal output for both byte orders, document
// properties and picture references. The last test drives a session by hand, saving a resume point
// before each slide and replaying the slides in reverse.
constexpr uint32_t kPictureRecordType = 2012;
constexpr uint32_t kPictureRecordType2 = 4033;
constexpr uint32_t kHeaderBytes = 16;

struct Section {
    std::vector<std::string> lines;
};

// Splits a trace at each OutSectionType: one entry per section.
std::vector<Section> SplitSections(const std::vector<Call> &calls) {
    std::vector<Section> sections;
    for (const Call &call : calls) {
        // The section-type call opens the new entry and is also its first line. Calls made before
        // the first one belong to no section and are dropped.
        if (call.id == OutSectionType) sections.emplace_back();
        if (!sections.empty()) sections.back().lines.push_back(call.Line());
    }
    return sections;
}

int CountCalls(const Section &section, const std::string &prefix) {
    return static_cast<int>(std::count_if(section.lines.begin(), section.lines.end(),
                                          [&](const std::string &line) { return line.rfind(prefix, 0) == 0; }));
}

// Every stream of the real compound file, with the document stream in the
// byte order asked for.
StreamSet RealStreams(writer::ByteOrder order) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and an empty set is returned below.
    EXPECT_NE(opened.file, nullptr) << opened.message;
    StreamSet streams;
    if (opened.file == nullptr) return streams;
    for (const std::string &name : opened.file->StreamNames()) {
        streams[name] = testing::RealPresentationStream(name);
    }
    Bytes &document = streams[writer::kDocumentStreamName];
    // Only the document stream is converted; the other streams keep their bytes in both sets.
    if (order == writer::ByteOrder::kBig) document = writer::ConvertByteOrder(document, writer::ByteOrder::kLittle);
    return streams;
}

// The characters sent between a property tag's begin and its end.
std::string PropertyText(const std::vector<std::string> &lines, uint32_t number) {
    // The closing space keeps number 4 from matching a tag with number 48.
    const std::string begin = "OutTagBegin 0xA0010004 " + std::to_string(number) + " ";
    std::string text;
    bool inside = false;
    for (const std::string &line : lines) {
        if (line.rfind(begin, 0) == 0) inside = true;
        if (!inside) continue;
        // Stops at the first matching end, so a property sent twice gives only its first text. A
        // property that never begins gives an empty string.
        if (line.rfind("OutTagEnd 0xA0010004", 0) == 0) break;
        // The prefix is 8 characters long, so "OutChar 65" leaves "65" and adds an A.
        if (line.rfind("OutChar ", 0) == 0) text += static_cast<char>(std::stoi(line.substr(8)));
    }
    return text;
}

TEST(RealPresentation, EverySlideIsOneSectionWithPaletteAndHeader) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    ASSERT_NE(opened.file, nullptr) << opened.message;
    const testing::PulledDocument pulled = testing::PullFile(opened.file->file());
    const RunResult &result = pulled.result;
    ASSERT_EQ(result.openStatus, VwStatusOk);
    EXPECT_FALSE(result.callLimitReached);
    EXPECT_TRUE(result.endOfData || result.slidesOver);

    const std::vector<Section> sections = SplitSections(pulled.calls);
    ASSERT_GE(sections.size(), 1u);
    // Compares two separate counts: the sections seen in the trace and those reported by the run.
    EXPECT_EQ(static_cast<int>(sections.size()), result.sections);
    for (const Section &section : sections) {
        EXPECT_EQ(CountCalls(section, "OutPaletteBegin"), 1);
        EXPECT_EQ(CountCalls(section, "OutPaletteEnd"), 1);
        EXPECT_EQ(CountCalls(section, "OutGraphicSectionInfo"), 1);
    }
    EXPECT_EQ(opened.file->openStreams(), 0) << "every stream the filter opened is closed again";
}

TEST(RealPresentation, BigEndianTwinGivesTheSameCalls) {
    const StreamSet little = RealStreams(writer::ByteOrder::kLittle);
    const StreamSet big = RealStreams(writer::ByteOrder::kBig);
    // Guards against a conversion that changed nothing, which would make the comparison below pass
    // on two identical inputs.
    ASSERT_NE(big.at(writer::kDocumentStreamName).front(), 3) << "the twin must be read big-endian";
    const testing::PulledDocument littleRun = testing::PullStreams(little);
    const testing::PulledDocument bigRun = testing::PullStreams(big);
    const std::vector<std::string> littleTrace = littleRun.Lines();
    const std::vector<std::string> bigTrace = bigRun.Lines();
    EXPECT_EQ(littleRun.result.sections, bigRun.result.sections);
    // Two empty traces would be equal too, so a substantial one is required.
    EXPECT_GT(littleTrace.size(), 1000u);
    EXPECT_EQ(littleTrace, bigTrace);
}

TEST(RealPresentation, SummaryPropertiesArriveInTheFirstSection) {
    for (writer::ByteOrder order : {writer::ByteOrder::kLittle, writer::ByteOrder::kBig}) {
        const std::vector<std::string> lines = testing::PullStreams(RealStreams(order)).Lines();
        const auto firstPalette = std::find(lines.begin(), lines.end(), "OutPaletteBegin");
        // Cutting the trace at the first palette makes the test cover when the properties arrive
        // as well as what they say.
        const std::vector<std::string> beforePalette(lines.begin(), firstPalette);
        EXPECT_EQ(PropertyText(beforePalette, 6), "An XML Introduction");
        EXPECT_EQ(PropertyText(beforePalette, 4), "Ian S. Graham");
        EXPECT_EQ(PropertyText(beforePalette, 3), "David Sitsky");
        EXPECT_EQ(PropertyText(beforePalette, 48), "20");
    }
}

TEST(RealPresentation, PicturesAreReferencesToTheirDataInTheDocumentStream) {
    const Bytes stream = testing::RealDocumentStream();
    std::set<std::pair<uint32_t, uint32_t>> pictures;  // (data position, data length)
    for (const writer::RecordNode &node : writer::ReadRecordTree(stream, writer::ByteOrder::kLittle)) {
        if (node.type == kPictureRecordType || node.type == kPictureRecordType2) {
            // A record's data starts after its header: a record at offset 100 has its data at 116.
            // Keeping position and length as a pair means both must come from the same record.
            pictures.emplace(static_cast<uint32_t>(node.offset) + kHeaderBytes, node.length);
        }
    }
    ASSERT_FALSE(pictures.empty());

    int sent = 0;
    for (const Call &call : testing::PullStream(stream).calls) {
        if (call.id != OutEmbeddedObject) continue;
        ++sent;
        EmbeddedObjectRecord record{};
        // Copied out of the recorded bytes, so the record can be read without depending on their
        // alignment.
        std::memcpy(&record, call.record.data(), sizeof(record));
        EXPECT_STREQ(record.StreamName, writer::kDocumentStreamName);
        EXPECT_EQ(pictures.count({record.DataPosition, record.DataLength}), 1u)
            << "position " << record.DataPosition << " length " << record.DataLength;
    }
    // Without this, a run that sent no pictures would pass, since the checks sit inside the loop.
    // Pictures in the stream that are never sent do not fail the test.
    EXPECT_GT(sent, 0);
}

// A host that saves the resume state and the reader position at every
// section start, then goes back to each slide and reads it again.
TEST(RealPresentation, GoingBackToAnEarlierSlideRepeatsItsCalls) {
    // The declaration order matters: the session is destroyed first, then the host and the file it
    // works with.
    auto file = MemoryFile::Stream(testing::RealDocumentStream());
    RecordingHost host;
    FilterSession session(host);
    ASSERT_EQ(session.Open(file->file()), VwStatusOk);

    struct SavedSlide {
        ResumePoint point;
        std::vector<std::string> lines;
    };
    std::vector<SavedSlide> slides;
    auto readSection = [&]() {
        // The host keeps recording through the whole test, so the starting index separates this
        // section's calls from those before it.
        const size_t first = host.calls().size();
        const SectionResult pulled = session.PullSection();
        std::vector<std::string> lines;
        for (size_t index = first; index < host.calls().size(); ++index) lines.push_back(host.calls()[index].Line());
        return std::make_pair(pulled, lines);
    };
    for (;;) {
        SavedSlide slide;
        // Saved before the section is pulled, as the point must lead back to its start. The last
        // save is discarded if no further section begins.
        slide.point = session.Save();  // the saved position is part of the resume state
        auto [pulled, lines] = readSection();
        if (!pulled.begun) break;
        slide.lines = std::move(lines);
        slides.push_back(slide);
        // A slide that ends in another way is the last one, and it has already been stored.
        if (pulled.end != SectionEnd::NextSlide) break;
    }
    // With a single slide there would be no earlier one to go back to.
    ASSERT_GE(slides.size(), 2u);

    // Back to every slide, last first, then forward again.
    for (size_t index = slides.size(); index-- > 0;) {
        ASSERT_TRUE(session.Restore(slides[index].point));
        const auto [pulled, again] = readSection();
        ASSERT_TRUE(pulled.begun) << "slide " << index;
        // Restoring must bring back the section number as well: slide index 2 is section 3 again,
        // however many sections were pulled in between.
        EXPECT_EQ(session.sectionNumber(), static_cast<int>(index) + 1);
        // The first section also carries the document properties; the picture
        // and bullet numbers count on, so compare with them taken out.
        auto withoutNumbers = [](std::vector<std::string> lines) {
            // Whole lines are removed by prefix, and from both sides, so a difference in these
            // calls goes unnoticed; the remaining lines must match in content and order.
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
