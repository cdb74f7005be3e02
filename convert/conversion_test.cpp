// The conversion as its front ends use it: the writer chosen by target, the
// files in a sink, the failure of the failure table, nothing left of a
// conversion that failed.
#include "convert/conversion.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "render/sample_slides.h"

namespace ppt95::convert {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Memory that refuses to take a file once it holds `room` of them.
class FullSink final : public sink::Sink {
public:
    explicit FullSink(size_t room) : room_(room) {}
    std::unique_ptr<sink::File> Create(const std::string &name) override {
        if (memory_.files().size() >= room_) throw sink::WriteError("cannot write " + name + ": no space left");
        return memory_.Create(name);
    }
    std::unique_ptr<sink::Folder> CreateFolder(const std::string &name) override { return memory_.CreateFolder(name); }
    void Abandon() override { memory_.Abandon(); }
    const sink::MemorySink &memory() const { return memory_; }

private:
    size_t room_;
    sink::MemorySink memory_;
};

Options To(Target target, bool htmlFolder = false) {
    Options options;
    options.target = target;
    options.dpi = 24;  // small pages: the names and the kinds of file are what is looked at
    options.htmlFolder = htmlFolder;
    return options;
}

TEST(Conversion, EveryTargetWritesTheFilesItsTableSaysIntoMemory) {
    const model::Document document = render::testing::SampleDocument();
    const struct {
        Options options;
        std::vector<std::string> names;
        std::string start;  // of the first file's bytes
    } cases[] = {
        {To(Target::Pdf), {"deck.pdf"}, "%PDF-"},
        {To(Target::Png), {"deck-1.png", "deck-2.png", "deck-3.png", "deck-4.png", "deck-5.png"}, "\x89PNG"},
        {To(Target::Svg), {"deck-1.svg", "deck-2.svg", "deck-3.svg", "deck-4.svg", "deck-5.svg"}, "<?xml"},
        {To(Target::Html), {"deck.html"}, "<!DOCTYPE html>"},
        {To(Target::Pptx), {"deck.pptx"}, "PK\x03\x04"},
        {To(Target::Odp), {"deck.odp"}, "PK\x03\x04"},
    };
    for (const auto &[options, names, start] : cases) {
        sink::MemorySink memory;
        const Result result = Convert(document, memory, "deck", options);
        const char *target = InfoOf(options.target).name;
        ASSERT_FALSE(result.failed()) << target << ": " << result.reason;
        std::vector<std::string> written;
        for (const sink::MemoryFile &file : memory.files()) written.push_back(file.name);
        EXPECT_EQ(written, names) << target;
        EXPECT_EQ(FilesFor(options, document.slides.size()), names.size()) << target;
        EXPECT_EQ(result.files, std::vector<std::filesystem::path>(names.begin(), names.end())) << target;
        EXPECT_THAT(memory.files().front().bytes, StartsWith(start)) << target;
    }
}

TEST(Conversion, TheViewerAsAFolderHoldsItsSlidesAndThumbnails) {
    const model::Document document = render::testing::SampleDocument();
    sink::MemorySink memory;
    const Options options = To(Target::Html, true);
    ASSERT_FALSE(Convert(document, memory, "deck", options).failed());
    ASSERT_EQ(memory.files().size(), FilesFor(options, document.slides.size()));
    EXPECT_EQ(memory.files()[0].name, "deck/index.html");
    EXPECT_EQ(memory.files()[1].name, "deck/slides/slide-1.svg");
    EXPECT_EQ(memory.files()[1 + document.slides.size()].name, "deck/thumbnails/slide-1.png");
}

// A PNG's width and height, from its header chunk.
std::pair<uint32_t, uint32_t> PngExtent(const std::string &png) {
    const auto at = [&](size_t offset) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(png.at(offset + i));
        return value;
    };
    return {at(16), at(20)};
}

TEST(Conversion, TheThumbnailIsTheFirstSlideItsLongestSideAsAsked) {
    const model::Document document = render::testing::SampleDocument();
    sink::MemorySink memory;
    constexpr uint32_t kSide = 64;
    ASSERT_FALSE(Thumbnail(document, memory, "first.thumb", kSide).failed());
    ASSERT_EQ(memory.files().size(), 1u);
    EXPECT_EQ(memory.files()[0].name, "first.thumb");
    ASSERT_THAT(memory.files()[0].bytes, StartsWith("\x89PNG"));
    const auto [width, height] = PngExtent(memory.files()[0].bytes);
    EXPECT_EQ(std::max(width, height), kSide);
    EXPECT_GT(std::min(width, height), 0u);
}

TEST(Conversion, AThumbnailOfNoSlideFailsAndWritesNothing) {
    model::Document document = render::testing::SampleDocument();
    document.slides.clear();
    sink::MemorySink memory;
    const Result result = Thumbnail(document, memory, "first.png", 64);
    EXPECT_TRUE(result.failed());
    EXPECT_THAT(result.reason, HasSubstr("no slide"));
    EXPECT_THAT(memory.files(), IsEmpty());
}

// A sink that fills up part way: the conversion fails as the output's, and
// the files it had finished are taken back.
TEST(Conversion, AFailedConversionLeavesNothingInItsSink) {
    const model::Document document = render::testing::SampleDocument();
    for (const Target target : {Target::Png, Target::Svg}) {
        FullSink sink(2);
        const Result result = Convert(document, sink, "deck", To(target));
        EXPECT_EQ(result.failure, host::Failure::CannotWrite) << InfoOf(target).name;
        EXPECT_THAT(result.reason, HasSubstr("deck-3")) << InfoOf(target).name;
        EXPECT_THAT(result.files, IsEmpty());
        EXPECT_THAT(sink.memory().files(), IsEmpty()) << InfoOf(target).name;
    }
}

// The deadline reaches every writer, the packages' too.
TEST(Conversion, PastTheDeadlineEveryTargetTimesOutAndWritesNothing) {
    const model::Document document = render::testing::SampleDocument();
    for (const TargetInfo &info : kTargets) {
        if (info.writer == Writer::Archival) continue;  // its module is the command's (tests/cli)
        Options options = To(info.target);
        options.deadline = host::Deadline::Remaining(1, 0);
        sink::MemorySink memory;
        const Result result = Convert(document, memory, "deck", options);
        EXPECT_EQ(result.failure, host::Failure::TimedOut) << info.name;
        EXPECT_THAT(result.reason, StartsWith(host::kTimedOutMessage)) << info.name;
        EXPECT_THAT(memory.files(), IsEmpty()) << info.name;
    }
}

TEST(Conversion, AFolderThatCannotBeMadeFailsAsTheOutputsNamingIt) {
    const std::filesystem::path blocker = std::filesystem::temp_directory_path() / ("ppt95-conversion-blocker-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "x"; }
    const Result result = ConvertToFolder(render::testing::SampleDocument(), blocker / "out", "deck", To(Target::Pdf));
    std::filesystem::remove(blocker);
    EXPECT_EQ(result.failure, host::Failure::CannotWrite);
    EXPECT_THAT(result.reason, HasSubstr((blocker / "out").string()));
}

}  // namespace
}  // namespace ppt95::convert
