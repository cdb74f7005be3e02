// Reading past a damaged record travels through the opt-in extension: a
// host that does not ask sees the calls it always saw, up to the damage
// and the end of the data there; one that asks hears where reading stopped
// and went on, and gets the rest of the slide and the slides after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/memory_file.h"
#include "host/model/load.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/compound_writer.h"
#include "tests/support/real_presentation.h"

namespace ppt95 {
namespace {

// Calls of the extension are recorded beside the host's own under an id no
// output routine has.
constexpr int kSkipCallId = 1000 + OutRecordSkipped;
// The placeholder atom inside the first placeholder of slide 1's own objects.
constexpr size_t kSlide1PlaceholderAtom = 1023610;
constexpr size_t kHeaderSize = 16;

int32_t RecordSkip(uint32_t position, uint32_t resumedAt, UserWord userWord1, UserWord) {
    reinterpret_cast<host::RecordingHost *>(userWord1)->Record(kSkipCallId, {position, resumedAt});
    return 0;
}

std::vector<host::Call> Pull(const host::Bytes &stream, bool withExtension) {
    auto file = host::MemoryFile::Stream(stream);
    host::RecordingHost recorder;
    {
        host::FilterSession session(recorder);
        if (withExtension) {
            VwSetExtensionRtn(OutRecordSkipped, reinterpret_cast<VwRoutine>(&RecordSkip), session.instance());
        }
        session.Run(file->file());
    }
    return recorder.calls();
}

host::Bytes WithHeaderZeroed(size_t at) {
    host::Bytes stream = testing::RealDocumentStream();
    std::fill_n(stream.begin() + static_cast<std::ptrdiff_t>(at), kHeaderSize, uint8_t{0});
    return stream;
}

TEST(RecordSkips, AnUndamagedDeckGivesTheSameCallsWhetherOrNotTheHostAsks) {
    const host::Bytes stream = testing::RealDocumentStream();
    const std::vector<host::Call> plain = Pull(stream, false);
    const std::vector<host::Call> asked = Pull(stream, true);
    EXPECT_EQ(host::TraceOf(asked), host::TraceOf(plain));
}

TEST(RecordSkips, AHostThatDoesNotAskSeesTheDataEndAtTheDamageAndOneThatAsksReadsOn) {
    const host::Bytes stream = WithHeaderZeroed(kSlide1PlaceholderAtom);
    const std::vector<host::Call> plain = Pull(stream, false);
    const std::vector<host::Call> asked = Pull(stream, true);

    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.back().id, OutEndOfData);
    const auto skip = std::find_if(asked.begin(), asked.end(), [](const host::Call &call) { return call.id == kSkipCallId; });
    ASSERT_NE(skip, asked.end());
    EXPECT_EQ(skip->args[0], kSlide1PlaceholderAtom);
    EXPECT_GT(skip->args[1], kSlide1PlaceholderAtom);
    // Up to the damage the two hosts heard the same.
    const std::vector<host::Call> before(asked.begin(), skip);
    EXPECT_EQ(host::TraceOf(before), host::TraceOf(std::vector<host::Call>(plain.begin(), plain.end() - 1)));
    const long sections = std::count_if(asked.begin(), asked.end(), [](const host::Call &call) { return call.id == OutSectionType; });
    EXPECT_EQ(sections, 42);
}

TEST(RecordSkips, TheModelKeepsTheRestOfTheSlideAndMarksItDamaged) {
    const model::LoadResult full = model::Load(testing::kRealPresentationPath);
    writer::StreamSet streams;
    streams[writer::kDocumentStreamName] = WithHeaderZeroed(kSlide1PlaceholderAtom);
    const model::LoadResult read = model::LoadBytes(writer::CompoundFileBytes(streams));
    ASSERT_EQ(read.failure, model::Failure::None) << read.reason;
    ASSERT_EQ(read.document.slides.size(), full.document.slides.size());
    EXPECT_THAT(read.document.warnings.damagedSlides, ::testing::ElementsAre(1));
    EXPECT_TRUE(read.document.slides[0].damaged);
    EXPECT_EQ(read.document.slides[0].text(), full.document.slides[0].text());
    for (size_t index = 1; index < read.document.slides.size(); ++index) {
        EXPECT_FALSE(read.document.slides[index].damaged) << index + 1;
    }
}

}  // namespace
}  // namespace ppt95
