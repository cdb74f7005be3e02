#include "host/output/worker_processes.h"

#include <gtest/gtest.h>

#include <string>

namespace ppt95::output {
namespace {

std::string Echo(const std::string &request) { return request; }

// An interrupted program ends its workers from its interruption thread while
// other threads may be writing to them: the write fails, the program lives.
TEST(WorkerProcesses, AWorkerEndedBeforeItIsWrittenToCostsOnlyThatRequest) {
    WorkerProcesses pool(1, Echo, WorkerProcesses::Signals::EndWithTheProgram);
    EXPECT_EQ(pool.Run("first").bytes, "first");
    EndWorkersInUse();
    const WorkerProcesses::Answer lost = pool.Run(std::string(1 << 20, 'x'));  // more than a pipe holds
    EXPECT_FALSE(lost.bytes.has_value());
    EXPECT_FALSE(lost.ended.empty());
    // No worker is left: the program answers itself.
    EXPECT_EQ(pool.Run("after").bytes, "after");
}

TEST(WorkerProcesses, MessagesReadBackAsWrittenAndRefuseWhatIsCut) {
    const std::string bytes = MessageWriter().Number(7).Text("deck.ppt").Texts({"a", "", "c"}).bytes();
    MessageReader reader(bytes);
    uint64_t number = 0;
    std::string text;
    std::vector<std::string> texts;
    ASSERT_TRUE(reader.Number(number) && reader.Text(text) && reader.Texts(texts));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(text, "deck.ppt");
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "", "c"}));

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::string cutBytes = bytes.substr(0, cut);  // the reader keeps a reference
        MessageReader shorter(cutBytes);
        EXPECT_FALSE(shorter.Number(number) && shorter.Text(text) && shorter.Texts(texts)) << cut;
    }
}

}  // namespace
}  // namespace ppt95::output
