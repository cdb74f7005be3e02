// Drawing on many threads of one process, as Python threads and the server
// do: text of many scripts, its faces and fallbacks shared by every thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/model/load.h"
#include "host/sink/sink.h"
#include "host/writer/compound_writer.h"
#include "host/writer/script_decks.h"
#include "convert/conversion.h"
#include "render/slide_text.h"
#include "tests/support/loaded_documents.h"

namespace ppt95::render {
namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 2;
constexpr convert::Target kTargets[] = {convert::Target::Pdf, convert::Target::Png, convert::Target::Svg, convert::Target::Html};

std::vector<model::Document> ScriptDocuments() {
    std::vector<model::Document> documents;
    for (const writer::ScriptMix &mix : writer::kScriptMixes) {
        const model::LoadResult loaded = model::LoadBytes(
            writer::CompoundFileBytes(writer::BuildStreamSet(writer::ScriptMixDeck(mix), writer::ByteOrder::kLittle)));
        documents.push_back(loaded.document);
    }
    documents.push_back(testing::RealDocument());
    return documents;
}

TEST(ParallelDrawing, ThreadsDrawingTextOfManyScriptsAtOnceAllFinish) {
    const std::vector<model::Document> documents = ScriptDocuments();
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < kRounds; ++round) {
                const size_t pick = size_t(thread * kRounds + round);
                convert::Options options;
                options.target = kTargets[pick % std::size(kTargets)];
                const model::Document &document = documents[pick % documents.size()];
                const std::string stem = "deck-" + std::to_string(pick);
                sink::MemorySink memory;
                const convert::Result result = convert::Convert(document, memory, stem, options);
                if (!result.reason.empty() || result.files.empty()) errors[size_t(thread)] += stem + ": " + result.reason + "\n";
                for (const model::Slide &slide : document.slides) SlideTextFrames(slide);
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (const std::string &error : errors) EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace ppt95::render
