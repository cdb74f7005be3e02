#include "host/sink/atomic_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ppt95::sink {
namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("ppt95-output-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string Read(const fs::path &file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(OutputFiles, WritesTheWholeFileAndLeavesNoTemporaryBehind) {
    std::string error;
    const std::string bytes(100000, 'x');
    ASSERT_TRUE(WriteFileAtomically(folder_ / "a.txt", bytes, error)) << error;
    EXPECT_EQ(Read(folder_ / "a.txt"), bytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(OutputFiles, ReplacesAnOlderFileWhole) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder_ / "a.txt", "a much longer old content", error));
    ASSERT_TRUE(WriteFileAtomically(folder_ / "a.txt", "new", error));
    EXPECT_EQ(Read(folder_ / "a.txt"), "new");
}

TEST_F(OutputFiles, TheNewFileHasTheModeOfAnyNewFile) {
    const mode_t old = ::umask(022);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder_ / "a.txt", "x", error));
    ::umask(old);
    struct stat status {};
    ASSERT_EQ(::stat((folder_ / "a.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(OutputFiles, AFolderThatCannotHoldFilesFailsWithTheReasonAndLeavesNothing) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder_ / "plain", "a file, not a folder", error));
    EXPECT_FALSE(WriteFileAtomically(folder_ / "plain" / "a.txt", "x", error));
    EXPECT_THAT(error, ::testing::HasSubstr((folder_ / "plain").string()));
    EXPECT_THAT(error, ::testing::HasSubstr("Not a directory"));
    EXPECT_EQ(Names(), std::vector<std::string>{"plain"});
}

TEST_F(OutputFiles, PrepareMakesMissingFoldersAndRefusesWhatIsNoFolder) {
    std::string error;
    EXPECT_TRUE(PrepareOutputFolder(folder_ / "one" / "two", error)) << error;
    EXPECT_TRUE(fs::is_directory(folder_ / "one" / "two"));
    ASSERT_TRUE(WriteFileAtomically(folder_ / "plain", "x", error));
    EXPECT_FALSE(PrepareOutputFolder(folder_ / "plain", error));
    EXPECT_THAT(error, ::testing::HasSubstr("plain"));
    EXPECT_FALSE(PrepareOutputFolder(folder_ / "plain" / "below", error));
    EXPECT_THAT(error, ::testing::HasSubstr("cannot make the output folder"));
}

}  // namespace
}  // namespace ppt95::sink

namespace ppt95::sink {
namespace {

TEST_F(OutputFiles, ANameAsLongAsTheFileSystemAllowsIsStillWritten) {
    const std::string name = std::string(250, 'n') + ".txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder_ / name, "x", error)) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{name});
}

TEST_F(OutputFiles, AFolderMovedIntoPlaceReplacesAFullOneWhole) {
    std::string error;
    ASSERT_TRUE(PrepareOutputFolder(folder_ / "viewer" / "old", error));
    const fs::path temporary = TemporaryBeside(folder_ / "viewer", [](const fs::path &path) { fs::create_directory(path); });
    EXPECT_THAT(temporary.filename().string(), ::testing::StartsWith(".viewer.part-" + std::to_string(::getpid()) + "-"));
    EXPECT_TRUE(fs::is_directory(temporary)) << "made as it is named";
    fs::create_directories(temporary / "new");
    ASSERT_TRUE(MoveIntoPlace(temporary, folder_ / "viewer", error)) << error;
    EXPECT_TRUE(fs::is_directory(folder_ / "viewer" / "new"));
    EXPECT_FALSE(fs::exists(folder_ / "viewer" / "old"));
    EXPECT_EQ(Names(), std::vector<std::string>{"viewer"});
}

TEST_F(OutputFiles, ADiscardedTemporaryLeavesNothing) {
    const fs::path temporary = TemporaryBeside(folder_ / "viewer", [](const fs::path &path) { fs::create_directory(path); });
    fs::create_directories(temporary / "slides");
    std::ofstream(temporary / "slides" / "1.svg") << "<svg/>";
    DiscardTemporary(temporary);
    EXPECT_THAT(Names(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace ppt95::sink
