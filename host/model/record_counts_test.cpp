// Identification, the load and the filter's own pass (what `ppt95 trace`
// shows) count the same slides and masters: of every fixture, in both byte
// orders, and of the damaged copies the recovery benchmark makes of each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/opener.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/odd_files.h"
#include "host/writer/sample_document.h"
#include "tests/support/real_presentation.h"
#include "tests/support/slide_damage.h"

namespace ppt95::model {
namespace {

using writer::Bytes;
using writer::ByteOrder;

struct Copy {
    std::string name;
    Bytes file;
    bool damaged = false;
};

Bytes RealFile() {
    std::ifstream in(testing::kRealPresentationPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes RealBigEndianTwin() {
    auto opened = host::CompoundFile::OpenPath(testing::kRealPresentationPath);
    writer::StreamSet streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = testing::RealPresentationStream(name);
    Bytes &document = streams.at(writer::kDocumentStreamName);
    document = writer::ConvertByteOrder(document, ByteOrder::kLittle);
    return writer::CompoundFileBytes(streams);
}

Bytes Deck(const writer::DocumentPlan &plan, ByteOrder order) {
    writer::StreamSet streams = writer::BuildStreamSet(plan, order);
    for (auto &[name, bytes] : writer::DemoPropertyStreams()) streams[name] = bytes;
    return writer::CompoundFileBytes(streams);
}

std::vector<Copy> Fixtures() {
    std::vector<Copy> fixtures = {
        {"real", RealFile()},
        {"real, big-endian", RealBigEndianTwin()},
        {"dual storage", writer::DualStorageFile()},
        {"dual storage, 95 in a storage", writer::DualStorageFileWith95InStorage()},
        {"truncated", writer::TruncatedPowerPoint95File()},
        {"damaged slide", writer::DamagedSlideFile()},
        {"sound, big-endian", writer::SoundPowerPoint95File(ByteOrder::kBig)},
    };
    for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
        const std::string suffix = order == ByteOrder::kLittle ? "" : ", big-endian";
        fixtures.push_back({"demo" + suffix, Deck(writer::DemoDeck(), order)});
        fixtures.push_back({"sample" + suffix, Deck(writer::SampleDocument(), order)});
    }
    return fixtures;
}

// Every fixture, and three copies of each with each kind of damage.
const std::vector<Copy> &Copies() {
    static const std::vector<Copy> copies = [] {
        std::vector<Copy> all;
        for (const Copy &fixture : Fixtures()) {
            all.push_back(fixture);
            for (const testing::SlideDamageInfo &damage : testing::kSlideDamages) {
                for (uint64_t seed : {1, 2, 3}) {
                    const auto damaged = testing::DamageSlideRecords(fixture.file, damage.kind, seed);
                    if (!damaged) continue;
                    all.push_back({fixture.name + ", " + damage.name + " " + std::to_string(seed), damaged->bytes, true});
                }
            }
        }
        return all;
    }();
    return copies;
}

// The slides the filter's pass begins, reading the document as it stands.
host::RunResult Trace(const host::OpenedFile &opened) {
    host::RecordingHost recorder;
    host::FilterSession session(recorder);
    return session.Run(opened.presentation()->file());
}

TEST(RecordCounts, EveryFixtureHasDamagedCopies) {
    EXPECT_GT(Copies().size(), 3 * Fixtures().size());
}

TEST(RecordCounts, IdentificationAndLoadCountTheSameSlidesAndMasters) {
    for (const Copy &copy : Copies()) {
        SCOPED_TRACE(copy.name);
        const host::OpenedFile opened = host::OpenBytes(copy.file);
        if (!opened.readable()) continue;
        const LoadResult loaded = Load(opened);
        if (loaded.failure != Failure::None) continue;
        EXPECT_EQ(opened.identification.slides, loaded.document.listedSlides);
        EXPECT_EQ(opened.identification.masters, loaded.document.masters);
        // A storage named by the caller is read by the load itself, and tells the same.
        if (opened.identification.storage.empty()) continue;
        LoadOptions named;
        named.storage = opened.identification.storage;
        const LoadResult again = Load(opened, named);
        EXPECT_EQ(again.document.listedSlides, loaded.document.listedSlides);
        EXPECT_EQ(again.document.masters, loaded.document.masters);
    }
}

TEST(RecordCounts, TheFilterBeginsNoSlideTheListDoesNotHold) {
    for (const Copy &copy : Copies()) {
        SCOPED_TRACE(copy.name);
        const host::OpenedFile opened = host::OpenBytes(copy.file);
        if (!opened.readable() || opened.presentation() == nullptr) continue;
        const host::RunResult run = Trace(opened);
        if (run.openStatus != VwStatusOk) continue;
        const int listed = opened.identification.slides.value_or(0);
        const bool whole = run.end == host::SectionEnd::LastSlide || run.end == host::SectionEnd::NoSection;
        if (!copy.damaged && whole) {
            EXPECT_EQ(run.sections, listed);
        } else {
            EXPECT_LE(run.sections, listed);
        }
    }
}

}  // namespace
}  // namespace ppt95::model
