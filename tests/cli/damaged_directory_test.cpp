// A compound file whose header or directory is damaged in one field still
// gives its slides: the commands read them, say on standard error what is
// damaged, end done with warnings, and never call a file that lists streams
// empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "tests/cli/program_runner.h"
#include "tests/support/damaged_directories.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

Bytes RealBytes() {
    std::ifstream in(kRealPresentationPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string StringOf(const Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

struct DamagedDirectory {
    const char *name;
    Bytes (*make)();
    const char *warning;  // part of the warning on standard error
};

const DamagedDirectory kDamagedDirectories[] = {
    {"summary_size",
     [] { return WithEntryField(RealBytes(), "\005SummaryInformation", kEntryStreamSize, 0xFFFFFFFF); },
     "the \"\\005SummaryInformation\" stream cannot be read"},
    {"document_summary_size",
     [] { return WithEntryField(RealBytes(), "\005DocumentSummaryInformation", kEntryStreamSize, 0x7FFFFFFF); },
     "the \"\\005DocumentSummaryInformation\" stream cannot be read"},
    {"self_looping_first_entry", [] { return WithSelfLoopingFirstEntry(RealBytes()); },
     "which it has reached before"},
    {"cutoff", [] { return WithMiniStreamCutoff(RealBytes(), 0xFFFFFFFF); }, "it is read as 4096"},
};

class DamagedDirectories : public ProgramTest, public ::testing::WithParamInterface<DamagedDirectory> {};

TEST_P(DamagedDirectories, GiveEverySlideAndWarn) {
    const DamagedDirectory &c = GetParam();
    const std::string path = WriteFile("damaged.ppt", StringOf(c.make()));
    const ProgramRun whole = RunPpt95({"text", kRealPresentationPath});
    ASSERT_EQ(whole.exitCode, kExitDone) << whole.err;

    const ProgramRun run = RunPpt95({"text", path});
    EXPECT_EQ(run.exitCode, kExitWarnings) << run.err;
    EXPECT_EQ(run.out, whole.out);
    EXPECT_THAT(run.err, HasSubstr(path + ": warning: the file is damaged: "));
    EXPECT_THAT(run.err, HasSubstr(c.warning));
    EXPECT_THAT(run.err, Not(HasSubstr("empty")));

    const ProgramRun report = RunPpt95({"text", "--report", "jsonl", "-o", PathOf("out"), path});
    EXPECT_EQ(report.exitCode, kExitWarnings) << report.err;
    const nlohmann::json record = nlohmann::json::parse(report.out);
    EXPECT_EQ(record["status"], "done-with-warnings");
    EXPECT_EQ(record["slideCount"], 42);
    ASSERT_TRUE(record["warnings"].contains("damagedFile")) << report.out;
    EXPECT_THAT(record["warnings"]["damagedFile"].get<std::vector<std::string>>(),
                ::testing::Contains(HasSubstr(c.warning)));
}

INSTANTIATE_TEST_SUITE_P(Cli, DamagedDirectories, ::testing::ValuesIn(kDamagedDirectories),
                         [](const ::testing::TestParamInfo<DamagedDirectory> &entry) { return entry.param.name; });

// A listed "PowerPoint Document" that cannot be read as a stream is said to
// be so, never that there is none.
using DocumentEntry = ProgramTest;

TEST_F(DocumentEntry, ListedButNoStreamIsNotCalledMissing) {
    constexpr uint8_t kStorageType = 1;
    Bytes file = RealBytes();
    const std::optional<uint32_t> index = DirectoryIndexOf(file, "PowerPoint Document");
    ASSERT_TRUE(index.has_value());
    file[*DirectoryEntryAt(file, *index) + 66] = kStorageType;
    file = WithEntryField(std::move(file), "PowerPoint Document", kEntryChild, 0xFFFFFFFF);
    const std::string path = WriteFile("storage.ppt", StringOf(file));
    const ProgramRun run = RunPpt95({"text", path});
    EXPECT_EQ(run.exitCode, kExitFailed) << run.err;
    EXPECT_THAT(run.err, HasSubstr("\"PowerPoint Document\" entry cannot be read as a stream"));
    EXPECT_THAT(run.err, Not(HasSubstr("without a \"PowerPoint Document\"")));
}

}  // namespace
}  // namespace ppt95::testing
