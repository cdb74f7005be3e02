#include "host/output/file_result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "host/output/json_values.h"

namespace ppt95::output {
namespace {

// One result passes through the three states in turn, since Grade is meant to be called
// repeatedly. The warning set in the middle is still there at the end, so the last check shows
// that a failure outranks warnings.
TEST(FileResult, WarningsMakeItDoneWithWarningsAndAFailureStaysOne) {
    FileResult result;
    result.Grade();
    EXPECT_EQ(result.status, Status::Done);
    result.warnings.unconvertedCharacters = 1;
    result.Grade();
    EXPECT_EQ(result.status, Status::DoneWithWarnings);
    // The text imitates a write that failed after a successful reading, the case where a graded
    // result turns into a failure.
    result.Fail(kCannotWriteFailure, "cannot write out/a.txt: No space left on device");
    result.Grade();
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_STREQ(FailureName(result.failure), "cannot-write");
}

TEST(FileResult, EveryKindOfWarningCounts) {
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // sets a single field.
        void (*set)(FileResult &);
    };
    const Case cases[] = {
        {"damaged slide", [](FileResult &r) { r.warnings.damagedSlides = {3}; }},
        {"unreadable picture", [](FileResult &r) { r.warnings.unreadablePictures = 1; }},
        {"unconverted character", [](FileResult &r) { r.warnings.unconvertedCharacters = 2; }},
        {"absent slide", [](FileResult &r) { r.absentSlides = {99}; }},
        {"not drawn", [](FileResult &r) { r.notDrawn = {{"gradient", 2}}; }},
        {"picture not drawn", [](FileResult &r) { r.picturesNotDrawn = 1; }},
        {"drawn otherwise", [](FileResult &r) { r.drawing = {"slide 2 has no usable size; drawn on the standard page"}; }},
    };
    for (const Case &entry : cases) {
        // A fresh result for each case, so that the status can come only from the one field just
        // set; a shared one would still carry the warnings of earlier cases.
        FileResult result;
        entry.set(result);
        result.Grade();
        EXPECT_EQ(result.status, Status::DoneWithWarnings) << entry.what;
    }
}

TEST(WarningLines, NameTheDamagedSlidesAndCountTheRest) {
    FileResult result;
    // Two damaged slides give two lines, while the other three fields give one each, which makes
    // the five expected below.
    result.warnings.damagedSlides = {4, 9};
    result.warnings.unreadablePictures = 1;
    result.warnings.unconvertedCharacters = 3;
    result.absentSlides = {50};
    const std::vector<std::string> lines = WarningLines(result);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("slide 4 is damaged"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("slide 9 is damaged"));
    // A count of 1 takes the singular and the 3 below the plural, so both branches of Plural are
    // covered.
    EXPECT_EQ(lines[2], "1 picture could not be read");
    EXPECT_EQ(lines[3], "3 characters could not be converted to Unicode");
    EXPECT_EQ(lines[4], "slide 50 was asked for, but the presentation does not have it");
}

// The renderer's sentences name each picture, so the bare count would only repeat them.
TEST(WarningLines, TheRenderersSentencesStandForThePictureCount) {
    FileResult result;
    // The count stays at 1 through the whole test. With no sentences it produces its own line;
    // once drawing has one, that sentence replaces the line and is not added to it.
    result.picturesNotDrawn = 1;
    EXPECT_EQ(WarningLines(result), std::vector<std::string>{"1 picture could not be drawn"});
    result.drawing = {"picture 2 on slide 1 could not be drawn: it cannot be decoded"};
    EXPECT_EQ(WarningLines(result), result.drawing);
    const std::vector<Warning> warnings = WarningsOf(result);
    // Stops the test if the list is empty, because the next line indexes into it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_STREQ(NameOf(warnings[0].kind), "drawing");
}

// The front ends format the warnings from their kind, count and slide; the
// line is the same whichever way it is asked for.
TEST(Warnings, EachCarriesItsKindCountAndSlideBesideItsLine) {
    FileResult result;
    result.warnings.damagedSlides = {4};
    result.warnings.unreadablePictures = 2;
    result.warnings.unconvertedCharacters = 3;
    // Two absent slides become one warning with a count of 2 and slide 0, unlike damaged slides,
    // which get an entry each.
    result.absentSlides = {50, 51};
    result.picturesNotDrawn = 1;
    struct Expected {
        WarningKind kind;
        const char *name;
        int count;
        int slide;
    };
    // The rows stand in the order WarningsOf has to return, so moving a block there makes this
    // test fail.
    const Expected expected[] = {
        {WarningKind::DamagedSlide, "damaged-slide", 1, 4},
        {WarningKind::UnreadablePictures, "unreadable-pictures", 2, 0},
        {WarningKind::UnconvertedCharacters, "unconverted-characters", 3, 0},
        {WarningKind::AbsentSlides, "absent-slides", 2, 0},
        {WarningKind::PicturesNotDrawn, "pictures-not-drawn", 1, 0},
    };
    const std::vector<Warning> warnings = WarningsOf(result);
    const std::vector<std::string> lines = WarningLines(result);
    // The sizes are asserted before the loop because it uses one index for all three sequences.
    ASSERT_EQ(warnings.size(), std::size(expected));
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t index = 0; index < warnings.size(); ++index) {
        EXPECT_EQ(warnings[index].kind, expected[index].kind) << index;
        EXPECT_STREQ(NameOf(warnings[index].kind), expected[index].name) << index;
        EXPECT_EQ(warnings[index].count, expected[index].count) << index;
        EXPECT_EQ(warnings[index].slide, expected[index].slide) << index;
        // Both lists are built by separate calls, so this also shows that moving the texts out in
        // WarningLines leaves the result intact.
        EXPECT_EQ(warnings[index].text, lines[index]) << index;
    }
    // The reading's own warnings alone are the first of them.
    const std::vector<Warning> reading = WarningsOf(result.warnings);
    // Three, because the absent slides and the undrawn picture belong to the run and are not part
    // of model::Warnings.
    ASSERT_EQ(reading.size(), 3u);
    EXPECT_EQ(reading.back().text, lines[2]);
}

TEST(ReportLine, TheRecordOfADoneFile) {
    FileResult result;
    result.path = "decks/a.ppt";
    identify::Identification identification;
    identification.kind = identify::Kind::PowerPoint95;
    identification.name = "PowerPoint 95";
    identification.pronom = "fmt/125";
    identification.byteOrder = model::ByteOrder::LittleEndian;
    identification.slides = 42;
    result.identification = identification;
    result.slides = 42;
    result.words = 1000;
    result.warnings.damagedSlides = {7};
    result.outputs = {"out/a.txt"};
    result.Grade();
    const std::string line = ReportLine(result);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(line);
    EXPECT_EQ(json["schemaVersion"], kSchemaVersion);
    EXPECT_EQ(json["file"], "decks/a.ppt");
    EXPECT_EQ(json["identification"]["kind"], identify::NameOf(identify::Kind::PowerPoint95));
    EXPECT_EQ(json["identification"]["pronom"], "fmt/125");
    EXPECT_EQ(json["identification"]["byteOrder"], "little-endian");
    EXPECT_EQ(json["identification"]["slideCount"], 42);
    EXPECT_EQ(json["status"], "done-with-warnings");
    EXPECT_FALSE(json.contains("failure"));
    EXPECT_EQ(json["slideCount"], 42);
    EXPECT_EQ(json["words"], 1000);
    EXPECT_EQ(json["warnings"]["damagedSlides"], nlohmann::json({7}));
    EXPECT_EQ(json["warnings"]["unreadablePictures"], 0);
    EXPECT_EQ(json["outputs"], nlohmann::json({"out/a.txt"}));
}

TEST(ReportLine, AFailedFileCarriesItsFailureAndReason) {
    FileResult result;
    result.path = "b.ppt";
    // Only the path and the failure are set, as for a file that was refused before any reading.
    result.Fail(Failure::LaterPowerPoint, FailureMessage(Failure::LaterPowerPoint));
    const nlohmann::json json = nlohmann::json::parse(ReportLine(result));
    EXPECT_EQ(json["status"], "failed");
    EXPECT_EQ(json["failure"], "later-powerpoint");
    EXPECT_THAT(json["reason"].get<std::string>(), ::testing::HasSubstr("PowerPoint 95"));
    // The identification was never set, and its key is there with null instead of being left out.
    EXPECT_TRUE(json["identification"].is_null());
    // No outputs gives an empty array, so a consumer can loop over it without a special case.
    EXPECT_EQ(json["outputs"], nlohmann::json::array());
    // Nothing was read, so there are no counts to give: no false zeros.
    EXPECT_FALSE(json.contains("slideCount"));
    EXPECT_FALSE(json.contains("words"));
}

TEST(Failures, EveryKindThatIsNotReadMapsToAFailureWithItsOwnNameAndMessage) {
    const identify::Kind unread[] = {identify::Kind::PowerPoint97,       identify::Kind::OlderPowerPoint,
                                     identify::Kind::EncryptedPresentation, identify::Kind::OtherCompoundFile,
                                     identify::Kind::NotCompoundFile,    identify::Kind::Missing,
                                     identify::Kind::Unreadable};
    // Checked apart from the list above, whose kinds must all have different failures.
    EXPECT_EQ(FailureOf(identify::Kind::OoxmlPowerPoint), model::Failure::LaterPowerPoint);
    // Sets drop repeats, so their final size equals the seven kinds only if no two share a name or
    // a message. For example, two kinds with the same name would leave six.
    std::set<std::string> names;
    std::set<std::string> messages;
    for (identify::Kind kind : unread) {
        const model::Failure failure = FailureOf(kind);
        EXPECT_NE(failure, model::Failure::None) << identify::NameOf(kind);
        names.insert(FailureName(failure));
        messages.insert(FailureMessage(failure));
    }
    EXPECT_EQ(names.size(), std::size(unread));
    EXPECT_EQ(messages.size(), std::size(unread));
    // Two kinds are readable and must map to no failure: PowerPoint95 and DualStorage.
    EXPECT_EQ(FailureOf(identify::Kind::PowerPoint95), model::Failure::None);
    EXPECT_EQ(FailureOf(identify::Kind::DualStorage), model::Failure::None);
    EXPECT_THAT(FailureMessage(model::Failure::LaterPowerPoint),
                ::testing::AllOf(::testing::HasSubstr("PowerPoint 97 or later"),
                                 ::testing::HasSubstr("reads PowerPoint 95")));
}

TEST(ReadPresentation, AMissingFileFailsWithoutLoading) {
    // The empty list asks for no particular slides, and the deadline is left at its default. The
    // test relies on this path not existing.
    const ReadFile read = ReadPresentation("/nonexistent/deck.ppt", {}, false);
    EXPECT_TRUE(read.result.failed());
    EXPECT_STREQ(FailureName(read.result.failure), "missing");
    EXPECT_EQ(read.result.path, "/nonexistent/deck.ppt");
    // Asserted, not just expected, because the next line dereferences the optional. A missing file
    // still carries an identification, whose kind says that it is missing.
    ASSERT_TRUE(read.result.identification.has_value());
    EXPECT_EQ(read.result.identification->kind, identify::Kind::Missing);
}

}  // namespace
}  // namespace ppt95::output
