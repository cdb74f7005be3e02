/*
 * Drives VwStreamSection through a filter session on generated documents and checks what reaches
 * the host and what is left in the resume state. Helpers build a slide and two masters whose
 * palettes and fill indexes differ, so an expected number tells which of them was used. The
 * fixture opens the document, either as a bare stream or as a container with property streams; the
 * tests then begin a section and read the recorded calls. Tests on damaged data patch or cut the
 * built bytes before opening. Parameterised tests run in both byte orders, and the last test uses
 * a real presentation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/record_types.h"
#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/byte_order.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/record_tree.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "tests/support/byte_orders.h"
#include "tests/support/packed_field.h"
#include "tests/support/real_presentation.h"

namespace ppt95 {
namespace {

using writer::ByteOrder;
using writer::Bytes;
namespace rt = record_type;

using testing::Copy;

constexpr uint32_t kMasterId = 0x80000001;
constexpr uint32_t kSecondMasterId = 0x80000002;
constexpr uint32_t kSlideId = 256;

// Entry i is (base + i, base + i + 1, base + i + 2), so base 100 gives 100 101 102 first and 107
// 108 109 last. A base above 246 would wrap in the byte.
std::vector<writer::Rgb> Colours(uint8_t base) {
    std::vector<writer::Rgb> colours;
    for (uint8_t i = 0; i < 8; ++i) {
        colours.push_back({static_cast<uint8_t>(base + i), static_cast<uint8_t>(base + i + 1),
                           static_cast<uint8_t>(base + i + 2)});
    }
    return colours;
}

// The scheme index sits in the top byte of the colour: 0x04000000 asks for entry 4 of whichever
// scheme is in force.
writer::StyleFields SolidFill(uint32_t colour) {
    writer::StyleFields style;
    style.fillKind = 1;
    style.fillColour1 = colour;
    return style;
}

writer::SlidePlan Master(uint32_t identifier, uint8_t colourBase, uint32_t fillColour) {
    writer::SlidePlan master;
    master.identifier = identifier;
    master.colours = Colours(colourBase);
    master.frameStyle = SolidFill(fillColour);
    return master;
}

// Default switches make the slide follow its master for objects, background and scheme; a test
// overrides just the ones it needs. The frame of 100, 200, 5000, 4000 is 4900 wide and 3800 high,
// and those numbers return in several expectations.
writer::SlidePlan Slide(uint32_t masterIdentifier, writer::SlideAtomFields switches = {}) {
    writer::SlidePlan slide;
    slide.identifier = kSlideId;
    slide.masterIdentifier = masterIdentifier;
    slide.slideAtom = switches;
    slide.colours = Colours(10);
    slide.frame.box = {100, 200, 5000, 4000};
    slide.frameStyle = SolidFill(0x04000000);
    return slide;
}

writer::DocumentPlan Document(std::vector<writer::SlidePlan> slides) {
    writer::DocumentPlan plan;
    plan.slides = std::move(slides);
    plan.master = Master(kMasterId, 100, 0x03000000);
    plan.secondMaster = Master(kSecondMasterId, 200, 0x01000000);
    return plan;
}

// Where the n-th record of a type starts, and where its payload starts.
size_t HeaderOf(const Bytes &stream, uint32_t type, int occurrence = 0) {
    for (const writer::RecordNode &node : writer::ReadRecordTree(stream, writer::StreamByteOrder(stream))) {
        // The count drops only on records of the wanted type, because && skips the decrement for
        // the others; occurrence 0 is the first match and 2 the third.
        if (node.type == type && occurrence-- == 0) return node.offset;
    }
    ADD_FAILURE() << "no record of type " << type;
    return 0;
}

// The length field lies 8 bytes into the record header. A length of 0x0102 becomes 00 00 01 02 in
// big-endian and 02 01 00 00 in little-endian; the payload itself stays as it was, so header and
// content then disagree.
void PatchLength(Bytes &stream, size_t header, uint32_t length) {
    const bool big = writer::StreamByteOrder(stream) == ByteOrder::kBig;
    for (int i = 0; i < 4; ++i) {
        stream[header + 8 + i] = static_cast<uint8_t>(length >> (big ? 24 - 8 * i : 8 * i));
    }
}

// One open document: the session, its host and the file.
class SectionTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    uint16_t OpenStream(const writer::DocumentPlan &plan) { return OpenBytes(writer::BuildDocumentStream(plan, order())); }
    uint16_t OpenBytes(Bytes stream) {
        // A copy stays behind because the file takes the bytes, and the tests look up record
        // positions in it to compare with the filter's.
        stream_ = stream;
        file_ = host::MemoryFile::Stream(std::move(stream));
        return session_.Open(file_->file());
    }
    // Needed wherever document properties matter: OpenStream passes a single bare stream, which
    // has no named streams beside it.
    uint16_t OpenStreams(const writer::DocumentPlan &plan) {
        host::StreamSet streams;
        for (auto &[name, bytes] : writer::BuildStreamSet(plan, order())) streams[name] = bytes;
        stream_ = streams[writer::kDocumentStreamName];
        file_ = host::MemoryFile::Container(std::move(streams));
        return session_.Open(file_->file());
    }

    // The document as a container of streams, opened, and its first section begun.
    uint16_t StartFirstSection(const writer::DocumentPlan &plan) {
        EXPECT_EQ(OpenStreams(plan), VwStatusOk);
        host_.Clear();
        return session_.Section();
    }

    ByteOrder order() const { return GetParam(); }
    FilterInstance &instance() { return *session_.instance(); }
    ResumeState &resume() { return instance().resume; }
    uint32_t Tell() { return ReaderTell(*instance().doc.DocumentReader); }
    std::vector<std::string> Lines() const { return host_.Lines(); }
    const host::Call &Header() const {
        for (const host::Call &call : host_.calls()) {
            if (call.id == OutGraphicSectionInfo) return call;
        }
        static const host::Call none;
        ADD_FAILURE() << "no section header";
        return none;
    }
    // A line that is missing gives the number of lines, one past the last index. Tests lean on
    // this: a chain of less-than checks that ends at lines.size() also proves every line in it
    // present.
    size_t IndexOf(const std::string &line) const {
        const std::vector<std::string> lines = Lines();
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }

    // session_ is built on host_, so host_ has to be declared first to exist before it and outlive
    // it.
    host::RecordingHost host_;
    host::FilterSession session_{host_};
    std::unique_ptr<host::MemoryFile> file_;
    Bytes stream_;
};

// A document summary stream holding the company only (host number 61).
void AddCompanyProperty(writer::DocumentPlan &plan) {
    // Sets no code page of its own, which lets a test see whether the character set is carried
    // over from the summary stream.
    plan.extraStreams[writer::kDocumentSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection::DocumentSummary().String(writer::property_id::kCompany, "Co"))
            .Build();
}

TEST_P(SectionTest, FirstSectionSendsPropertiesBetweenSectionTypeAndPalette) {
    writer::DocumentPlan plan = Document({Slide(kMasterId)});
    plan.extraStreams[writer::kSummaryStreamName] = writer::PropertySetWriter()
                                                      .Add(writer::PropertySection::Summary().CodePage(1252).String(
                                                          writer::property_id::kTitle, "Title"))
                                                      .Build();
    AddCompanyProperty(plan);
    ASSERT_EQ(StartFirstSection(plan), VwStatusOk);

    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "OutSectionType 7 0 0");
    const size_t title = IndexOf("OutTagBegin 0xA0010004 6 {6}");
    const size_t company = IndexOf("OutTagBegin 0xA0010004 61 {61}");
    const size_t palette = IndexOf("OutPaletteBegin");
    EXPECT_LT(title, company);
    EXPECT_LT(company, palette);
    EXPECT_LT(palette, lines.size());
    EXPECT_EQ(host_.calls().back().id, OutGraphicSectionInfo);
    // The second stream starts with the character set the first one left.
    EXPECT_EQ(lines[company + 1], "OutCharSet 0x14E40100");
    EXPECT_EQ(Copy(instance().doc.SavedCharSet), 0x14E40100u);
    EXPECT_EQ(file_->counts().openedNames, (std::vector<std::string>{writer::kDocumentStreamName,
                                                                     "\005SummaryInformation",
                                                                     "\005DocumentSummaryInformation"}));
    EXPECT_EQ(file_->counts().openStreams, 1);  // only the document stream stays open
    EXPECT_EQ(Copy(instance().doc.PropertyReader), nullptr);
}

// Just the document summary exists here. The failed open of the summary stream must not stop it
// from being sent ahead of the palette, nor leave a stream open.
TEST_P(SectionTest, MissingPropertyStreamsAreSkipped) {
    writer::DocumentPlan plan = Document({Slide(kMasterId)});
    AddCompanyProperty(plan);
    ASSERT_EQ(StartFirstSection(plan), VwStatusOk);
    EXPECT_LT(IndexOf("OutTagBegin 0xA0010004 61 {61}"), IndexOf("OutPaletteBegin"));
    EXPECT_EQ(file_->counts().openStreams, 1);
}

TEST_P(SectionTest, PaletteOfSlideAndBothMasters) {
    ASSERT_EQ(OpenStream(Document({Slide(kMasterId)})), VwStatusOk);
    ASSERT_EQ(session_.Section(), VwStatusOk);
    std::vector<std::string> entries;
    for (const host::Call &call : host_.calls()) {
        if (call.id == OutPaletteEntry) entries.push_back(call.Line());
    }
    // Three tables of eight: the slide's at 0, the first master's at 8, the second master's at 16.
    // The two palette bases checked below are these same offsets.
    ASSERT_EQ(entries.size(), 24u);
    EXPECT_EQ(entries[0], "OutPaletteEntry 10 11 12");
    EXPECT_EQ(entries[8], "OutPaletteEntry 100 101 102");
    EXPECT_EQ(entries[16], "OutPaletteEntry 200 201 202");
    EXPECT_EQ(Copy(resume().FirstMasterPaletteBase), 8);
    EXPECT_EQ(Copy(resume().SecondMasterPaletteBase), 16);
    EXPECT_EQ(Copy(instance().doc.SlideColourCount), 8);
}

// The twelve words make 48 bytes, the size held in the first. Then come the frame, 576 twice, the
// flags 0x10000002 (268435458), the background colour 0x01000008 (16777224), and the brush style,
// colour 0x0100000B (16777227) and identifier.
TEST_P(SectionTest, HeaderHoldsTheSlideFrameAndTheMasterBackground) {
    ASSERT_EQ(OpenStream(Document({Slide(kMasterId)})), VwStatusOk);
    ASSERT_EQ(session_.Section(), VwStatusOk);
    // The first master's solid fill, scheme index 3, under the first
    // master's scheme: palette entry 8 + 3. The background colour resolves
    // the fill's returned reference (0 for a solid fill).
    EXPECT_EQ(Header().Line(),
              "OutGraphicSectionInfo {48 100 200 5000 4000 576 576 268435458 16777224 0 16777227 0}");
    EXPECT_EQ(Copy(resume().ShapeLeft), 100);
    EXPECT_EQ(Copy(resume().ShapeTop), 200);
    EXPECT_EQ(Copy(resume().ShapeRight), 5000);
    EXPECT_EQ(Copy(resume().ShapeBottom), 4000);
    EXPECT_EQ(Copy(resume().SlideMasterRef), kMasterId);
    EXPECT_EQ(Copy(resume().SchemeSelector), 0u);
    EXPECT_EQ(Copy(resume().SchemeSelectorCopy), 0u);
}

struct BackgroundCase {
    const char *name;
    uint32_t masterIdentifier;
    writer::SlideAtomFields switches;
    std::vector<uint32_t> brushAndColour;  // background colour, brush style, colour, identifier
    bool masterOnly = false;
};

// The low byte of each colour is a palette entry. Following the first master gives 8 + 3 = 0x0B,
// its fill with the slide's scheme 0 + 3, and the second master 16 + 1 = 0x11. A master number
// that matches neither leaves the four words zero. With followMasterObjects also off, the slide's
// index 4 comes out as 16 + 4 = 0x14 rather than 4.
TEST_P(SectionTest, BackgroundByMasterAndSwitches) {
    const BackgroundCase cases[] = {
        {"first master, its scheme", kMasterId, {}, {0x01000008, 0, 0x0100000B, 0}},
        {"first master, own scheme", kMasterId, {.followMasterScheme = 0}, {0x01000000, 0, 0x01000003, 0}},
        {"second master, its scheme", kSecondMasterId, {}, {0x01000010, 0, 0x01000011, 0}},
        {"unknown master", 77, {}, {0, 0, 0, 0}},
        // a document of masters alone takes the first master's background, whatever the slide names
        {"master only, unknown master", 77, {}, {0x01000008, 0, 0x0100000B, 0}, true},
        {"master only, second master", kSecondMasterId, {}, {0x01000008, 0, 0x0100000B, 0}, true},
        // the slide's own fill, scheme index 4, with the slide's scheme
        {"own background", kMasterId, {.followMasterBackground = 0}, {0x01000000, 0, 0x01000004, 0}},
        {"own background, no master objects", kMasterId,
         {.followMasterObjects = 0, .followMasterBackground = 0}, {0x01000010, 0, 0x01000014, 0}},
    };
    for (const BackgroundCase &c : cases) {
        host_.Clear();
        ASSERT_EQ(OpenStream(Document({Slide(c.masterIdentifier, c.switches)})), VwStatusOk) << c.name;
        if (c.masterOnly) instance().doc.MasterOnly = 1;
        ASSERT_EQ(session_.Section(), VwStatusOk) << c.name;
        const host::Call &header = Header();
        // Byte offsets in the 48-byte header: 32 background colour, 36 brush style, 40 brush
        // colour, 44 brush identifier. The cast makes the words compare as unsigned 32-bit values.
        EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(header.Word(32)), static_cast<uint32_t>(header.Word(36)),
                                         static_cast<uint32_t>(header.Word(40)),
                                         static_cast<uint32_t>(header.Word(44))}),
                  c.brushAndColour)
            << c.name;
    }
}

// Both fill colours count here. Colour 1, index 2, becomes the brush colour 8 + 2 = 10 (16777226);
// colour 2, index 5, is the reference returned and becomes the background 8 + 5 = 13 (16777229).
// The pattern call's answer 1 turns up as the brush identifier.
TEST_P(SectionTest, PatternBackgroundIsSentBeforeTheHeaderUnderTheMasterScheme) {
    writer::DocumentPlan plan = Document({Slide(kMasterId)});
    plan.master->frameStyle.fillKind = 4;
    plan.master->frameStyle.fillCode = 10;
    plan.master->frameStyle.fillColour1 = 0x02000000;
    plan.master->frameStyle.fillColour2 = 0x05000000;
    ASSERT_EQ(OpenStream(plan), VwStatusOk);
    host_.Clear();
    ASSERT_EQ(session_.Section(), VwStatusOk);
    const std::vector<std::string> lines = Lines();
    const size_t pattern = IndexOf("OutPattern 1 40 1 {0 8 8 2 1 1 rows AA AA AA AA AA AA AA AA} -> 1");
    ASSERT_LT(pattern + 2, lines.size());
    EXPECT_EQ(lines[pattern + 1], "OutGraphicAttr 262 4 {16777226}");  // 8 + 2: selector 1 during the fill
    EXPECT_EQ(lines[pattern + 2],
              "OutGraphicSectionInfo {48 100 200 5000 4000 576 576 268435458 16777229 3 16777226 1}");
    EXPECT_EQ(Copy(resume().SchemeSelector), 0u);
}

TEST_P(SectionTest, ReaderPlacedForTheMasterPassOrTheSlideContent) {
    writer::SlideAtomFields noMasterObjects;
    noMasterObjects.followMasterObjects = 0;
    for (bool follow : {true, false}) {
        ASSERT_EQ(OpenStream(Document({Slide(kMasterId, follow ? writer::SlideAtomFields{} : noMasterObjects)})),
                  VwStatusOk);
        resume().TextFrameNumber = 5;
        ASSERT_EQ(session_.Section(), VwStatusOk);
        // The walk ends with the frame's style atom; the content container follows.
        EXPECT_EQ(Copy(resume().SlideContentPos), HeaderOf(stream_, 3000));
        EXPECT_EQ(Copy(resume().MasterPass), follow ? 1u : 0u);
        // With master objects on, the reader waits behind the slide list and SlideContentPos
        // remembers the slide; without them it stands on the content itself.
        EXPECT_EQ(Tell(), follow ? resume().SlideListPos + resume().SlideListLength : resume().SlideContentPos);
        EXPECT_EQ(Copy(resume().SkipFirstStyle), 1u);
        EXPECT_EQ(Copy(resume().TextFrameNumber), 0);
    }
}

TEST_P(SectionTest, OwnPictureBackgroundIsReadAfterTheWalkAndTheReaderKept) {
    writer::DocumentPlan plan = Document({});
    plan.environment.pictures = {writer::PicturePlan{4033, Bytes(12, 0xAB)}};
    writer::SlidePlan slide = Slide(kMasterId, {.followMasterObjects = 0, .followMasterBackground = 0});
    slide.frameStyle = writer::StyleFields{};
    slide.frameStyle.fillKind = 7;
    writer::PictureItem picture;
    // A crop of 1000 on the height of 3800 comes out as 380, a tenth, in the @24 field below.
    picture.crop.top = 1000;
    slide.content = {picture};
    plan.slides = {slide};
    ASSERT_EQ(OpenStream(plan), VwStatusOk);
    host_.Clear();
    ASSERT_EQ(session_.Section(), VwStatusOk);
    // The picture's records follow the frame's style atom, where the walk
    // ended; the frame is the slide's, 3800 high.
    const std::vector<std::string> lines = Lines();
    const size_t embedded = IndexOf("OutTagBegin 0xA0090000 0");
    ASSERT_LT(embedded + 4, lines.size());
    EXPECT_EQ(lines[embedded + 1].rfind("OutEmbeddedObject {@0=1184 @8=1 @12=5000 @16=3800 @20=4900 @24=380 ", 0), 0u)
        << lines[embedded + 1];
    EXPECT_EQ(lines[embedded + 3].rfind("OutObjectInfo 0 0 ", 0), 0u);
    EXPECT_EQ(lines[embedded + 4].rfind("OutGraphicSectionInfo ", 0), 0u);
    EXPECT_EQ(Copy(resume().PictureObjectNumber), 1u);
    EXPECT_EQ(Copy(resume().SlideContentPos), HeaderOf(stream_, 3000));
    // Reading the picture takes the reader beyond the start of the content container, so this
    // equality shows that it was put back.
    EXPECT_EQ(Tell(), HeaderOf(stream_, 3000));
}

TEST_P(SectionTest, SkippedContainerHidesWhatItHolds) {
    writer::SlidePlan slide = Slide(kMasterId);
    slide.placeholders = writer::PlaceholderStrings{{.fixed6 = 1}, {"date"}, 0};
    Bytes stream = writer::BuildDocumentStream(Document({slide}), order());
    // The skipped container now holds the placeholder settings container that follows it.
    const size_t skipped = HeaderOf(stream, rt::kSkippedContainer1008);
    const size_t settings = HeaderOf(stream, rt::kPlaceholderSettingsContainer);
    const size_t colours = HeaderOf(stream, rt::kColourTableAtom);  // the slide list comes first
    // A distance of just the 16-byte header shows the skipped container was built empty, so the
    // new length colours - settings covers the settings container and ends at the colour table.
    ASSERT_EQ(settings, skipped + 16);
    ASSERT_GT(colours, settings);
    PatchLength(stream, skipped, static_cast<uint32_t>(colours - settings));
    ASSERT_EQ(OpenBytes(stream), VwStatusOk);
    // A marker value: it survives if no string was placed, whereas placing "date" would store the
    // length 4 here.
    resume().PlaceholderText6 = 0xDEAD;
    ASSERT_EQ(session_.Section(), VwStatusOk);
    EXPECT_EQ(Copy(resume().PlaceholderText6), 0xDEADu);
    EXPECT_EQ(Header().Word(4), 100);
}

TEST_P(SectionTest, LaterSectionStartsAtTheNextSlide) {
    writer::SlidePlan second = Slide(kSecondMasterId);
    second.frame.box = {1, 2, 3, 4};
    ASSERT_EQ(OpenStream(Document({Slide(kMasterId), second})), VwStatusOk);
    // Both fields are set by hand, so the first slide need not be played; occurrence 1 is the
    // second slide container.
    resume().SectionNumber = 1;
    resume().NextSlidePos = static_cast<uint32_t>(HeaderOf(stream_, rt::kSlideContainer, 1));
    host_.Clear();
    ASSERT_EQ(session_.Section(), VwStatusOk);
    EXPECT_EQ(Lines()[1], "OutPaletteBegin");  // no properties after the first section
    EXPECT_EQ(Header().Word(4), 1);
    EXPECT_EQ(Header().Word(16), 4);
    EXPECT_EQ(Copy(resume().SlideMasterRef), kSecondMasterId);
}

// ---- Placeholder strings --------------------------------------------------------

struct PlaceholderCase {
    const char *name;
    writer::PlaceholderSettingsFields settings;
    std::vector<std::string> strings;
    int text6;  // index of the string stored as the kind-6 string, -1 none
    int text8;
};

// With three strings all switches count as set: "date" takes kind 6, "foot" takes kind 8 and
// "page" overwrites it, hence 0 and 2. The on8 and fixed8 switches share the kind-8 fields, so of
// two strings the second, index 1, remains. With fixed6 alone the second string finds no switch
// and is dropped.
TEST_P(SectionTest, PlaceholderStringsGoWhereTheSwitchesSay) {
    const PlaceholderCase cases[] = {
        {"one string, on8", {.on8 = 1}, {"date"}, -1, 0},
        {"one string, no switch", {}, {"date"}, -1, -1},
        {"three strings, no switch", {}, {"date", "foot", "page"}, 0, 2},
        {"two strings, fixed6 and fixed8", {.fixed6 = 1, .fixed8 = 1}, {"date", "foot"}, 0, 1},
        {"two strings, on8 and fixed8", {.fixed8 = 1, .on8 = 1}, {"date", "footer"}, -1, 1},
        {"switches, no string", {.fixed6 = 1, .on8 = 1}, {}, -1, -1},
        {"more strings than switches", {.fixed6 = 1}, {"date", "foot"}, 0, -1},
    };
    constexpr uint32_t kUntouched = 0xDEAD;
    // Both runs have the same expectations: the flags on the string records must not affect
    // placement.
    for (uint32_t stringFlags : {0u, 0xFFFFu}) {
        for (const PlaceholderCase &c : cases) {
            writer::SlidePlan slide = Slide(kMasterId);
            slide.placeholders = writer::PlaceholderStrings{c.settings, c.strings, stringFlags};
            ASSERT_EQ(OpenStream(Document({slide})), VwStatusOk);
            resume().PlaceholderText6Pos = resume().PlaceholderText6 = kUntouched;
            resume().PlaceholderText8Pos = resume().PlaceholderText8 = kUntouched;
            ASSERT_EQ(session_.Section(), VwStatusOk) << c.name;
            auto expectString = [&](int index, uint32_t position, uint32_t length, const char *kind) {
                if (index < 0) {
                    EXPECT_EQ(position, kUntouched) << c.name << " " << kind;
                    EXPECT_EQ(length, kUntouched) << c.name << " " << kind;
                    return;
                }
                // The stored position is that of the payload, 16 bytes of record header further
                // on. Counting string atoms from the stream's start works because the slide's are
                // the first ones there.
                const size_t header = HeaderOf(stream_, rt::kStringAtom, index);
                EXPECT_EQ(position, header + 16) << c.name << " " << kind;
                EXPECT_EQ(length, c.strings[static_cast<size_t>(index)].size()) << c.name << " " << kind;
            };
            expectString(c.text6, resume().PlaceholderText6Pos, resume().PlaceholderText6, "kind 6");
            expectString(c.text8, resume().PlaceholderText8Pos, resume().PlaceholderText8, "kind 8");
            // The walk went on after the container.
            EXPECT_EQ(Header().Word(4), 100) << c.name;
        }
    }
}

// ---- Ends of the data -------------------------------------------------------------

void ExpectEndOfData(SectionTest &test, host::RecordingHost &host, host::FilterSession &session) {
    host.Clear();
    EXPECT_EQ(session.Section(), VwStatusEndOfDocument);
    // The comparison is on the full list, so a palette, pattern or header call sent before the end
    // of data was noticed would fail it.
    EXPECT_EQ(host.Lines(), (std::vector<std::string>{"OutSectionType 7 0 0", "OutEndOfData 1"}));
    (void)test;
}

TEST_P(SectionTest, DataEndingInsideTheSlideEndsTheDocument) {
    writer::DocumentPlan plan = Document({Slide(kMasterId)});
    // The slide list is put last so the cut removes only the slide's end and the masters stay
    // whole; their two object atoms come first, hence occurrence 2 for the slide's frame.
    plan.order = {writer::DocumentPart::kEnvironment, writer::DocumentPart::kMasterList,
                  writer::DocumentPart::kSlideList};
    Bytes stream = writer::BuildDocumentStream(plan, order());
    stream.resize(HeaderOf(stream, rt::kObjectAtom, 2));  // the slide's frame never comes
    ASSERT_EQ(OpenBytes(stream), VwStatusOk);
    ExpectEndOfData(*this, host_, session_);
}

TEST_P(SectionTest, PlaceholderContainerOfLengthZeroHasNoChildren) {
    writer::SlidePlan slide = Slide(kMasterId);
    slide.placeholders = writer::PlaceholderStrings{{.fixed6 = 1}, {"date"}, 0};
    Bytes stream = writer::BuildDocumentStream(Document({slide}), order());
    // The children's bytes stay in place; just the length says there are none. The walk has no
    // case for a string atom or a settings atom on its own, so nothing is stored.
    PatchLength(stream, HeaderOf(stream, rt::kPlaceholderSettingsContainer), 0);
    ASSERT_EQ(OpenBytes(stream), VwStatusOk);
    resume().PlaceholderText6 = 0xDEAD;
    ASSERT_EQ(session_.Section(), VwStatusOk);
    EXPECT_EQ(Copy(resume().PlaceholderText6), 0xDEADu);  // its former children are read by the walk itself
    EXPECT_EQ(Header().Word(4), 100);
}

TEST_P(SectionTest, PlaceholderContainerRunningPastTheData) {
    writer::SlidePlan slide = Slide(kMasterId);
    slide.placeholders = writer::PlaceholderStrings{{.fixed6 = 1}, {"date"}, 0};
    Bytes stream = writer::BuildDocumentStream(Document({slide}), order());
    // The container's end now lies far beyond the stream, so the scan inside it runs out of
    // records, and that result must end the outer walk as well.
    PatchLength(stream, HeaderOf(stream, rt::kPlaceholderSettingsContainer), 0x7FFFFFFF);
    ASSERT_EQ(OpenBytes(stream), VwStatusOk);
    ExpectEndOfData(*this, host_, session_);
}

TEST_P(SectionTest, SkippedContainerWhoseLengthRunsBackwards) {
    Bytes stream = writer::BuildDocumentStream(Document({Slide(kMasterId)}), order());
    // 0xFFFFFFF0 is minus 16 in 32-bit arithmetic, the size of a record header. Followed blindly
    // it would read the same container for ever; the expected outcome is a normal end of data.
    PatchLength(stream, HeaderOf(stream, rt::kSkippedContainer1008), 0xFFFFFFF0);  // back onto its own header
    ASSERT_EQ(OpenBytes(stream), VwStatusOk);
    ExpectEndOfData(*this, host_, session_);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SectionTest, testing::kBothByteOrders, testing::ByteOrderName);

// ---- The real presentation ----------------------------------------------------------

std::vector<std::string> FirstSectionOf(HostFile *file) {
    host::RecordingHost host;
    host::FilterSession session(host);
    EXPECT_EQ(session.Open(file), VwStatusOk);
    host.Clear();
    EXPECT_EQ(session.Section(), VwStatusOk);
    return host.Lines();
}

TEST(RealPresentation, FirstSectionInBothByteOrders) {
    host::CompoundFile::OpenResult compound = host::CompoundFile::OpenPath(testing::kRealPresentationPath);
    ASSERT_NE(compound.file, nullptr) << compound.message;
    const std::vector<std::string> lines = FirstSectionOf(compound.file->file());
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "OutSectionType 7 0 0");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OutTagBegin 0xA0010004 6 {6}"), lines.end());  // the title
    const auto palette = std::find(lines.begin(), lines.end(), "OutPaletteBegin");
    ASSERT_NE(palette, lines.end());
    EXPECT_EQ(lines.back().rfind("OutGraphicSectionInfo {48 ", 0), 0u) << lines.back();
    // The session is already gone here, so even the document stream must be closed, unlike in the
    // tests above that count one open stream while their session is still alive.
    EXPECT_EQ(compound.file->openStreams(), 0);

    // The document stream alone, and its big-endian twin, give the same
    // section without the properties.
    const Bytes little = testing::RealDocumentStream();
    auto littleFile = host::MemoryFile::Stream(little);
    auto bigFile = host::MemoryFile::Stream(writer::ConvertByteOrder(little, ByteOrder::kLittle));
    const std::vector<std::string> fromLittle = FirstSectionOf(littleFile->file());
    EXPECT_EQ(fromLittle, FirstSectionOf(bigFile->file()));
    // Without property streams the palette follows the section type directly, so skipping one line
    // makes this output match the container's from its palette onwards.
    EXPECT_EQ(std::vector<std::string>(palette, lines.end()),
              std::vector<std::string>(fromLittle.begin() + 1, fromLittle.end()));
}

}  // namespace
}  // namespace ppt95
