#include "host/sink/sink.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ppt95::sink {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class Sinks : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("ppt95-sink-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string Read(const fs::path &file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every entry under the folder, relative to it, sorted.
    std::vector<std::string> Tree() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folder_))
            names.push_back(entry.path().lexically_relative(folder_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(Sinks, AFileOnDiskAppearsOnlyWholeAndADroppedOneLeavesNothing) {
    FolderSink sink(folder_);
    const std::string big(200000, 'x');
    {
        const std::unique_ptr<File> file = sink.Create("deck.pdf");
        file->Write("%PDF-");
        file->Write(big);  // past a block: written through, in order with what was gathered
        file->Write("end");
        EXPECT_FALSE(fs::exists(folder_ / "deck.pdf"));
        file->Commit();
    }
    EXPECT_EQ(Read(folder_ / "deck.pdf"), "%PDF-" + big + "end");
    {
        const std::unique_ptr<File> dropped = sink.Create("dropped.png");
        dropped->Write("half");
    }
    EXPECT_THAT(Tree(), ElementsAre("deck.pdf"));
    EXPECT_THAT(sink.written(), ElementsAre(folder_ / "deck.pdf"));
}

TEST_F(Sinks, AFolderOnDiskAppearsWholeReplacingTheOldOneAndAbandonTakesEverythingBack) {
    fs::create_directories(folder_ / "deck" / "old");
    FolderSink sink(folder_);
    {
        const std::unique_ptr<Folder> deck = sink.CreateFolder("deck");
        const std::unique_ptr<Folder> slides = deck->CreateFolder("slides");
        slides->Put("slide-1.svg", "<svg/>");
        deck->Put("index.html", "<html>");
        slides->Commit();
        EXPECT_TRUE(fs::exists(folder_ / "deck" / "old"));  // nothing of the new one yet
        deck->Commit();
    }
    sink.Put("deck.pdf", "%PDF-");
    EXPECT_THAT(Tree(), ElementsAre("deck", "deck.pdf", "deck/index.html", "deck/slides", "deck/slides/slide-1.svg"));
    EXPECT_THAT(sink.written(), ElementsAre(folder_ / "deck" / "index.html", folder_ / "deck" / "slides" / "slide-1.svg",
                                            folder_ / "deck.pdf"));
    sink.Abandon();
    EXPECT_THAT(Tree(), IsEmpty());
    EXPECT_THAT(sink.written(), IsEmpty());
}

TEST_F(Sinks, AFolderOnDiskNeverCommittedLeavesNothing) {
    FolderSink sink(folder_);
    {
        const std::unique_ptr<Folder> deck = sink.CreateFolder("deck");
        deck->Put("index.html", "<html>");
    }
    EXPECT_THAT(Tree(), IsEmpty());
    EXPECT_THAT(sink.written(), IsEmpty());
}

TEST_F(Sinks, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    FolderSink sink(folder_ / "missing");
    try {
        sink.Put("deck.pdf", "x");
        FAIL() << "written into a missing folder";
    } catch (const WriteError &error) {
        EXPECT_THAT(error.what(), HasSubstr((folder_ / "missing").string()));
    }
    EXPECT_THROW(sink.CreateFolder("deck"), WriteError);
    EXPECT_EQ(sink.Where("deck.pdf"), (folder_ / "missing" / "deck.pdf").string());
}

TEST(MemorySinks, HoldWholeFilesUnderTheirFoldersNamesAndGiveThemBackOnAbandon) {
    MemorySink sink;
    {
        const std::unique_ptr<File> dropped = sink.Create("dropped.png");
        dropped->Write("half");
        const std::unique_ptr<Folder> unfinished = sink.CreateFolder("unfinished");
        unfinished->Put("index.html", "<html>");
    }
    EXPECT_THAT(sink.files(), IsEmpty());
    sink.Put("deck.pdf", "%PDF-");
    {
        const std::unique_ptr<Folder> deck = sink.CreateFolder("deck");
        const std::unique_ptr<Folder> slides = deck->CreateFolder("slides");
        slides->Put("slide-1.svg", "<svg/>");
        slides->Commit();
        deck->Commit();
    }
    ASSERT_EQ(sink.files().size(), 2u);
    EXPECT_EQ(sink.files()[0].name, "deck.pdf");
    EXPECT_EQ(sink.files()[0].bytes, "%PDF-");
    EXPECT_EQ(sink.files()[1].name, "deck/slides/slide-1.svg");
    EXPECT_THAT(sink.written(), ElementsAre("deck.pdf", "deck/slides/slide-1.svg"));
    sink.Abandon();
    EXPECT_THAT(sink.files(), IsEmpty());
    EXPECT_THAT(sink.written(), IsEmpty());
}

}  // namespace
}  // namespace ppt95::sink
