// The library read from several threads at once, as Python threads and the
// server read it: each thread's documents come out as one thread reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/model/load.h"
#include "host/output/info_report.h"
#include "host/output/text_formats.h"
#include "host/writer/compound_writer.h"
#include "host/writer/script_decks.h"
#include "tests/support/real_presentation.h"

namespace ppt95::output {
namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 3;

std::vector<std::vector<uint8_t>> Decks() {
    std::vector<std::vector<uint8_t>> decks;
    for (const writer::ScriptMix &mix : writer::kScriptMixes)
        decks.push_back(writer::CompoundFileBytes(writer::BuildStreamSet(writer::ScriptMixDeck(mix), writer::ByteOrder::kLittle)));
    std::ifstream real(testing::kRealPresentationPath, std::ios::binary);
    decks.emplace_back(std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>());
    return decks;
}

std::string Everything(const std::vector<uint8_t> &deck) {
    const model::LoadResult loaded = model::LoadBytes(deck);
    return TextJson(loaded.document, "deck") + Markdown(loaded.document) + InfoJson(loaded.document, "deck");
}

TEST(ParallelReading, ThreadsReadingAtOnceGetWhatOneThreadGets) {
    const std::vector<std::vector<uint8_t>> decks = Decks();
    std::vector<std::string> expected;
    for (const auto &deck : decks) expected.push_back(Everything(deck));
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t deck = 0; deck < decks.size(); ++deck) {
                    const size_t pick = (deck + size_t(thread)) % decks.size();
                    if (Everything(decks[pick]) != expected[pick]) ++mismatches[size_t(thread)];
                }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int thread = 0; thread < kThreads; ++thread) EXPECT_EQ(mismatches[size_t(thread)], 0) << "thread " << thread;
}

}  // namespace
}  // namespace ppt95::output
