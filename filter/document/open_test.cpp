#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/atoms.h"
#include "document/record.h"
#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/record_tree.h"
#include "interface/instance.h"
#include "properties/charset.h"
#include "tests/support/byte_orders.h"
#include "tests/support/packed_field.h"
#include "tests/support/real_presentation.h"

namespace ppt95 {
namespace {

using testing::ByteOrderName;
using testing::Copy;
using testing::kBothByteOrders;
using host::FilterSession;
using host::MemoryFile;
using host::RecordingHost;
using writer::ByteOrder;
using writer::DocumentPart;
using writer::DocumentPlan;
using writer::RecordNode;
using writer::RecordWriter;
using writer::SlidePart;
using writer::SlidePlan;

constexpr uint32_t kFirstMasterId = 0x80000001;
constexpr uint32_t kSecondMasterId = 0x80000002;

// ---- Reading the tables back ----------------------------------------------------------

template <typename T>
std::vector<T> Entries(Handle table) {
    platform::Locked<T> entries(table);
    return std::vector<T>(entries.get(), entries.get() + entries.count());
}

std::vector<std::optional<FontEntry>> Fonts(const DocumentState &doc) {
    std::vector<std::optional<FontEntry>> fonts;
    for (Handle entry : Entries<Handle>(doc.FontTable)) {
        if (entry == nullptr) {
            fonts.push_back(std::nullopt);
            continue;
        }
        EXPECT_EQ(platform::GlobalSize(entry), sizeof(FontEntry));
        fonts.push_back(Entries<FontEntry>(entry).at(0));
    }
    return fonts;
}

template <typename T>
T BlockValue(Handle block) {
    EXPECT_EQ(platform::GlobalSize(block), sizeof(T));
    return Entries<T>(block).at(0);
}

// ---- Documents ----------------------------------------------------------------------------

writer::StyleFields StyleWithColour(uint32_t colour) {
    writer::StyleFields style;
    style.lineColour = colour;
    return style;
}

SlidePlan Master(uint32_t identifier, std::vector<writer::Rgb> colours, uint32_t lineColour) {
    SlidePlan master;
    master.identifier = identifier;
    master.colours = std::move(colours);
    master.frameStyle = StyleWithColour(lineColour);
    writer::ShapeItem shape;
    shape.style = StyleWithColour(0xEEEEEE);  // a later style atom: must not be kept
    master.content.push_back(shape);
    return master;
}

SlidePlan Slide(uint32_t identifier) {
    SlidePlan slide;
    slide.identifier = identifier;
    slide.masterIdentifier = kFirstMasterId;
    slide.colours = {{1, 2, 3}};
    return slide;
}

writer::RulerPlan RulerWithStops(int32_t firstIndent, std::vector<writer::TabStopFields> stops) {
    writer::RulerPlan ruler;
    ruler.ruler.levels[0] = {firstIndent, firstIndent + 1};
    ruler.ruler.tabStopCount = static_cast<int32_t>(stops.size());
    ruler.tabStops = std::move(stops);
    return ruler;
}

DocumentPlan FullDocument() {
    DocumentPlan plan;
    plan.environment.fonts = {writer::FontPlan{"Arial", 0}, std::nullopt, writer::FontPlan{"MS Mincho", 128}};
    plan.environment.pictures = {writer::PicturePlan{4033, {1, 2, 3, 4}}, std::nullopt,
                                 writer::PicturePlan{2012, {5, 6}}};
    plan.environment.rulers = {RulerWithStops(100, {{576, 0}, {1152, 2}}), std::nullopt, RulerWithStops(300, {})};
    plan.slides = {Slide(256), Slide(257)};
    plan.master = Master(kFirstMasterId, {{255, 255, 255}, {0, 0, 0}, {10, 20, 30}}, 0x111111);
    plan.secondMaster = Master(kSecondMasterId, {{9, 8, 7}, {6, 5, 4}}, 0x222222);
    plan.secondMaster->masterIdentifier = kFirstMasterId;
    return plan;
}

// Positions in a built stream, found with the writer's own walker.
class Layout {
public:
    Layout(const writer::Bytes &stream, ByteOrder order) : nodes_(writer::ReadRecordTree(stream, order)) {}

    const RecordNode &Find(uint32_t type, std::optional<uint32_t> instance = std::nullopt, int skip = 0) const {
        for (const RecordNode &node : nodes_) {
            if (node.type != type || (instance && node.instance != *instance)) continue;
            if (skip-- == 0) return node;
        }
        ADD_FAILURE() << "no record " << type;
        return nodes_.front();
    }
    uint32_t SlideListPos() const {
        return static_cast<uint32_t>(Find(record_type::kListContainer, record_type::kSlideListInstance).offset + 16);
    }
    // The position just after the first style atom that follows the record at `after`.
    uint32_t StyleEndAfter(size_t after) const {
        for (const RecordNode &node : nodes_) {
            if (node.offset > after && node.type == record_type::kStyleAtom) {
                return static_cast<uint32_t>(node.offset + 16 + node.length);
            }
        }
        ADD_FAILURE() << "no style atom";
        return 0;
    }

private:
    std::vector<RecordNode> nodes_;
};

class DocumentOpenTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    writer::Bytes Stream(const DocumentPlan &plan) const { return writer::BuildDocumentStream(plan, GetParam()); }

    // Opens the document as a container whose stream is found by name.
    uint16_t OpenByName(const DocumentPlan &plan, uint32_t hostCharSet = 0) {
        file_ = MemoryFile::Container(writer::BuildStreamSet(plan, GetParam()));
        return session_.Open(file_->file(), hostCharSet);
    }
    uint16_t OpenStream(const writer::Bytes &bytes) {
        file_ = MemoryFile::Stream(bytes);
        return session_.Open(file_->file());
    }

    FilterInstance &instance() { return *session_.instance(); }
    DocumentState &doc() { return session_.instance()->doc; }
    MemoryFile &file() { return *file_; }
    FilterSession &session() { return session_; }

private:
    RecordingHost host_;
    std::unique_ptr<MemoryFile> file_;  // outlives the session's close
    FilterSession session_{host_};
};

INSTANTIATE_TEST_SUITE_P(BothOrders, DocumentOpenTest, kBothByteOrders, ByteOrderName);

// ---- The open record and the document stream ------------------------------------------------

TEST_P(DocumentOpenTest, OpenRecordAndStreamFoundByName) {
    ASSERT_EQ(OpenByName(FullDocument(), 0x12345678), VwStatusOk);
    const OpenInfo &info = session().openInfo();
    EXPECT_EQ(Copy(info.FormatCode), 7u);
    EXPECT_EQ(Copy(info.CharSet), VwCharSetDefault);
    EXPECT_STREQ(info.FormatName, "PowerPoint");
    EXPECT_EQ(Copy(doc().SavedCharSet), 0x12345678u);
    EXPECT_EQ(Copy(file().counts().opens), 1);
    EXPECT_EQ(Copy(file().counts().openedNames), std::vector<std::string>{"PowerPoint Document"});
    EXPECT_EQ(Copy(doc().OwnsDocumentStream), 1);
    EXPECT_EQ(Copy(doc().HostFileRef), file().file());
    session().Close();
    EXPECT_EQ(Copy(file().counts().closes), 1);
    EXPECT_EQ(Copy(file().counts().openStreams), 0);
}

TEST_P(DocumentOpenTest, HostFileThatIsTheStreamGetsNoOpenCall) {
    ASSERT_EQ(OpenStream(Stream(FullDocument())), VwStatusOk);
    EXPECT_EQ(Copy(file().counts().queries), 1);
    EXPECT_EQ(Copy(file().counts().opens), 0);
    EXPECT_EQ(Copy(doc().OwnsDocumentStream), 0);
    session().Close();
    EXPECT_EQ(Copy(file().counts().closes), 0);
}

TEST_P(DocumentOpenTest, StreamThatCannotBeOpenedGivesCannotOpen) {
    for (bool failOpens : {false, true}) {
        writer::StreamSet streams;
        if (failOpens) streams = writer::BuildStreamSet(FullDocument(), GetParam());
        else streams["Other"] = Stream(FullDocument());
        auto container = MemoryFile::Container(streams);
        container->SetFailOpens(failOpens);
        RecordingHost host;
        FilterSession session(host);
        EXPECT_EQ(Copy(session.Open(container->file())), VwStatusCannotOpen);
        EXPECT_EQ(Copy(session.instance()->doc.DocumentReader), nullptr);
        EXPECT_EQ(Copy(session.instance()->doc.OwnsDocumentStream), 0);
        EXPECT_EQ(Copy(session.openInfo().FormatCode), 7u);
        session.Close();
        EXPECT_EQ(Copy(container->counts().openStreams), 0);
    }
}

TEST_P(DocumentOpenTest, ByteOrderFromTheFirstByte) {
    ASSERT_EQ(OpenStream(Stream(FullDocument())), VwStatusOk);
    const bool little = GetParam() == ByteOrder::kLittle;
    EXPECT_EQ(Copy(doc().WordReaderRoutine), little ? &ReadWordLittleEndian : &ReadWordBigEndian);
    EXPECT_EQ(Copy(doc().DwordReaderRoutine), little ? &ReadDwordLittleEndian : &ReadDwordBigEndian);
}

TEST(DocumentOpenByteOrder, AnyFirstByteButThreeIsBigEndian) {
    for (const writer::Bytes &bytes : {writer::Bytes{}, writer::Bytes{0, 0, 0, 3}, writer::Bytes{2, 0, 0, 0}}) {
        auto file = MemoryFile::Stream(bytes);
        RecordingHost host;
        FilterSession session(host);
        EXPECT_EQ(Copy(session.Open(file->file())), VwStatusEndOfDocument);
        EXPECT_EQ(Copy(session.instance()->doc.DwordReaderRoutine), &ReadDwordBigEndian);
    }
}

// ---- The tables ----------------------------------------------------------------------------------

TEST_P(DocumentOpenTest, ReaderStandsOnTheSlideListsFirstChild) {
    const DocumentPlan plan = FullDocument();
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    const Layout layout(Stream(plan), GetParam());
    const RecordNode &list = layout.Find(record_type::kListContainer, record_type::kSlideListInstance);
    EXPECT_EQ(Copy(instance().resume.SlideListPos), list.offset + 16);
    EXPECT_EQ(Copy(instance().resume.SlideListLength), list.length);
    EXPECT_EQ(DocTell(instance()), list.offset + 16);
    EXPECT_EQ(Copy(doc().MasterOnly), 0u);
    EXPECT_EQ(Copy(doc().DocumentEnd), Stream(plan).size());
    RecordInfo first = ReadRecord(instance(), DecodeMode::kSectionStart);
    EXPECT_EQ(Copy(first.RecordType), record_type::kListAtom);
}

TEST_P(DocumentOpenTest, FontsAndEmptyEntries) {
    ASSERT_EQ(OpenStream(Stream(FullDocument())), VwStatusOk);
    const auto fonts = Fonts(doc());
    ASSERT_EQ(fonts.size(), 3u);
    ASSERT_TRUE(fonts[0].has_value());
    EXPECT_STREQ(fonts[0]->name, "Arial");
    EXPECT_EQ(Copy(fonts[0]->charSet), VwCharSetDefault);
    EXPECT_FALSE(fonts[1].has_value());
    ASSERT_TRUE(fonts[2].has_value());
    EXPECT_STREQ(fonts[2]->name, "MS Mincho");
    EXPECT_EQ(Copy(fonts[2]->charSet), VwCharSetJapanese);
    EXPECT_EQ(Copy(doc().FontCount), 3);
}

TEST_P(DocumentOpenTest, FontCountStopsAtTheLastFontEntity) {
    DocumentPlan plan = FullDocument();
    plan.environment.fonts = {writer::FontPlan{"A", 0}, writer::FontPlan{"B", 0}, std::nullopt};
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    EXPECT_EQ(Copy(Fonts(doc()).size()), 3u);
    EXPECT_EQ(Copy(doc().FontCount), 2);
}

// The font index is 8 bits: the first 256 entries keep their indexes, the
// rest is dropped, and FontCount never says more than the table holds.
TEST_P(DocumentOpenTest, FontListLongerThanTheFontIndex) {
    DocumentPlan plan = FullDocument();
    plan.environment.fonts.clear();
    for (int index = 0; index < 300; ++index) {
        if (index == 1) plan.environment.fonts.push_back(std::nullopt);
        else plan.environment.fonts.push_back(writer::FontPlan{"Font" + std::to_string(index), 0});
    }
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    const auto fonts = Fonts(doc());
    ASSERT_EQ(fonts.size(), kMaxFonts);
    EXPECT_EQ(Copy(doc().FontCount), kMaxFonts);
    EXPECT_STREQ(fonts[0]->name, "Font0");
    EXPECT_FALSE(fonts[1].has_value());
    EXPECT_STREQ(fonts[255]->name, "Font255");
}

TEST_P(DocumentOpenTest, PicturesKeepTheirIndexesAcrossEmptyEntries) {
    const DocumentPlan plan = FullDocument();
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    const Layout layout(Stream(plan), GetParam());
    const auto pictures = Entries<PictureEntry>(doc().PictureTable);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(Copy(pictures[0].PictureHeaderPos), layout.Find(record_type::kPictureRecord4033).offset);
    EXPECT_EQ(Copy(pictures[2].PictureHeaderPos), layout.Find(record_type::kPictureRecord).offset);
    EXPECT_EQ(Copy(pictures[0].PictureNumber), 0u);
    EXPECT_EQ(Copy(pictures[2].PictureNumber), 0u);
    EXPECT_EQ(Copy(doc().PictureCount), 3u);
}

TEST_P(DocumentOpenTest, RulersAndTabStopLists) {
    ASSERT_EQ(OpenStream(Stream(FullDocument())), VwStatusOk);
    const auto rulers = Entries<RulerEntry>(doc().RulerTable);
    ASSERT_EQ(rulers.size(), 3u);
    EXPECT_EQ(Copy(rulers[0].levels[0][0]), 100);
    EXPECT_EQ(Copy(rulers[0].levels[0][1]), 101);
    EXPECT_EQ(Copy(rulers[0].tabStopCount), 2);
    EXPECT_EQ(Copy(rulers[2].levels[0][0]), 300);
    EXPECT_EQ(Copy(doc().RulerCount), 3u);

    const auto lists = Entries<Handle>(doc().TabStopTable);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(Copy(doc().TabStopListCount), 3u);
    ASSERT_NE(lists[0], nullptr);
    const auto stops = Entries<TabStop>(lists[0]);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(Copy(stops[0].position), 576u);
    EXPECT_EQ(Copy(stops[1].position), 1152u);
    EXPECT_EQ(Copy(stops[1].kind), 2u);
    EXPECT_EQ(lists[1], nullptr);  // the empty entry
    EXPECT_EQ(lists[2], nullptr);  // an empty list atom
}

TEST_P(DocumentOpenTest, EnvironmentAfterTheSlideListLeavesTabStopListCountZero) {
    DocumentPlan plan = FullDocument();
    plan.order = {DocumentPart::kSlideList, DocumentPart::kEnvironment, DocumentPart::kMasterList};
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    EXPECT_EQ(Copy(doc().TabStopListCount), 0u);
    EXPECT_EQ(Copy(Entries<Handle>(doc().TabStopTable).size()), 3u);
    EXPECT_EQ(DocTell(instance()), Layout(Stream(plan), GetParam()).SlideListPos());
}

// ---- Masters ---------------------------------------------------------------------------------------

TEST_P(DocumentOpenTest, MastersIdentifiersColoursAndFirstStyles) {
    const DocumentPlan plan = FullDocument();
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    const Layout layout(Stream(plan), GetParam());
    EXPECT_EQ(Copy(instance().resume.FirstMasterRef), kFirstMasterId);
    EXPECT_EQ(Copy(instance().resume.SecondMasterRef), kSecondMasterId);

    const ColourTable first = BlockValue<ColourTable>(doc().FirstMasterColours);
    ASSERT_EQ(first.count, 3);
    EXPECT_EQ(Copy(first.entries[2].blue), 30);
    const ColourTable second = BlockValue<ColourTable>(doc().SecondMasterColours);
    ASSERT_EQ(second.count, 2);
    EXPECT_EQ(Copy(second.entries[0].red), 9);

    EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc().FirstMasterStyle).LineColour), 0x111111u);
    EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc().SecondMasterStyle).LineColour), 0x222222u);
    const size_t master = layout.Find(record_type::kMasterContainer).offset;
    const size_t secondMaster =
        layout.Find(record_type::kSlideContainer, std::nullopt, static_cast<int>(plan.slides.size())).offset;
    EXPECT_EQ(Copy(doc().FirstMasterStylePos), layout.StyleEndAfter(master));
    EXPECT_EQ(Copy(doc().SecondMasterStylePos), layout.StyleEndAfter(secondMaster));
}

TEST_P(DocumentOpenTest, ColourTableAfterTheFirstStyleAtomIsNotSeen) {
    DocumentPlan plan = FullDocument();
    plan.master->order = {SlidePart::kIdentity, SlidePart::kSlideAtom, SlidePart::kFrame, SlidePart::kColourTable,
                          SlidePart::kContent};
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    EXPECT_EQ(Copy(doc().FirstMasterColours), nullptr);
    EXPECT_NE(doc().FirstMasterStyle, nullptr);
    EXPECT_NE(doc().SecondMasterColours, nullptr);
}

TEST_P(DocumentOpenTest, LaterMasterOfTheSameKindReplacesTheEarlier) {
    RecordWriter w(GetParam());
    w.Begin(record_type::kRootContainer);
    writer::WriteEnvironment(w, FullDocument().environment);
    writer::WriteSlideList(w, FullDocument());
    w.Begin(record_type::kListContainer, record_type::kMasterListInstance);
    writer::WriteSlide(w, Master(kFirstMasterId, {{1, 1, 1}}, 0x111111), true);
    writer::WriteSlide(w, Master(kSecondMasterId, {{2, 2, 2}, {3, 3, 3}}, 0x222222), true);
    w.End();
    w.End();
    ASSERT_EQ(OpenStream(w.bytes()), VwStatusOk);
    EXPECT_EQ(Copy(instance().resume.FirstMasterRef), kSecondMasterId);
    EXPECT_EQ(Copy(BlockValue<ColourTable>(doc().FirstMasterColours).count), 2);
    EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc().FirstMasterStyle).LineColour), 0x222222u);
    EXPECT_EQ(Copy(doc().SecondMasterColours), nullptr);
}

TEST_P(DocumentOpenTest, MasterOnlyDocument) {
    DocumentPlan plan = FullDocument();
    plan.slides.clear();
    plan.slideListValue = 0;
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    EXPECT_EQ(Copy(doc().MasterOnly), 1u);
    EXPECT_EQ(DocTell(instance()), Layout(Stream(plan), GetParam()).SlideListPos());
}

// Environment entries met outside the environment, master records met
// outside the master list and list atoms met outside the slide list change
// nothing; only the root container counts wherever it is.
TEST_P(DocumentOpenTest, RowsActOnlyInTheirPhase) {
    auto strayEntries = [](RecordWriter &w) {
        writer::FontEntity(w, "Stray", 0);
        w.Atom(record_type::kEmptyListEntry, [](writer::Payload &) {});
        writer::PictureRecord(w, record_type::kPictureRecord, {1, 2});
        writer::Ruler(w, {});
        writer::TabStopList(w, {{576, 0}});
    };
    auto strayMasterRecords = [](RecordWriter &w) {
        writer::SlideIdentity(w, 0x0BAD, 0);
        writer::ColourTable(w, {{7, 7, 7}});
        writer::StyleAtom(w, StyleWithColour(0xBAD));
    };
    const DocumentPlan plan = FullDocument();
    RecordWriter w(GetParam());
    w.Begin(record_type::kRootContainer);
    strayEntries(w);
    strayMasterRecords(w);
    writer::ListAtom(w, 0);
    w.Begin(record_type::kEnvironmentContainer);
    w.Begin(record_type::kFontListMarker).End();
    writer::FontEntity(w, "Arial", 0);
    w.Begin(record_type::kMasterContainer);
    strayMasterRecords(w);
    w.End();
    writer::ListAtom(w, 0);
    w.End();
    writer::WriteSlideList(w, plan);
    w.Begin(record_type::kListContainer, record_type::kMasterListInstance);
    strayEntries(w);
    w.Begin(record_type::kEnvironmentContainer);
    strayEntries(w);
    w.End();
    w.Begin(record_type::kRootContainer).End();  // an empty one, nested: its end is its payload start
    writer::WriteSlide(w, Master(kFirstMasterId, {{1, 1, 1}}, 0x111111), true);
    w.End();
    w.End();
    const writer::Bytes bytes = w.bytes();

    ASSERT_EQ(OpenStream(bytes), VwStatusOk);
    const auto fonts = Fonts(doc());
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_STREQ(fonts[0]->name, "Arial");
    EXPECT_EQ(Copy(doc().FontCount), 1);
    EXPECT_EQ(Copy(doc().PictureTable), nullptr);
    EXPECT_EQ(Copy(doc().RulerTable), nullptr);
    EXPECT_EQ(Copy(doc().TabStopTable), nullptr);
    EXPECT_EQ(Copy(doc().MasterOnly), 0u);
    EXPECT_EQ(Copy(instance().resume.FirstMasterRef), kFirstMasterId);
    EXPECT_EQ(Copy(instance().resume.SecondMasterRef), 0u);
    EXPECT_EQ(Copy(BlockValue<ColourTable>(doc().FirstMasterColours).entries[0].red), 1);
    EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc().FirstMasterStyle).LineColour), 0x111111u);
    EXPECT_EQ(Copy(doc().SecondMasterColours), nullptr);
    EXPECT_EQ(Copy(doc().SecondMasterStyle), nullptr);
    const Layout layout(bytes, GetParam());
    EXPECT_EQ(Copy(doc().DocumentEnd), layout.Find(record_type::kRootContainer, std::nullopt, 1).offset + 16);
}

// ---- Orders of the three parts --------------------------------------------------------------------

TEST_P(DocumentOpenTest, PartsInAnyOrderOpen) {
    const std::vector<std::vector<DocumentPart>> orders = {
        {DocumentPart::kEnvironment, DocumentPart::kSlideList, DocumentPart::kMasterList},
        {DocumentPart::kMasterList, DocumentPart::kEnvironment, DocumentPart::kSlideList},
        // The jump at the second master's style atom lands on the master
        // list's end; the slide list right after it must still be found.
        {DocumentPart::kEnvironment, DocumentPart::kMasterList, DocumentPart::kSlideList},
        {DocumentPart::kMasterList, DocumentPart::kSlideList, DocumentPart::kEnvironment},
    };
    for (const auto &order : orders) {
        DocumentPlan plan = FullDocument();
        plan.order = order;
        RecordingHost host;
        FilterSession session(host);
        auto file = MemoryFile::Stream(Stream(plan));
        ASSERT_EQ(session.Open(file->file()), VwStatusOk);
        FilterInstance &opened = *session.instance();
        EXPECT_EQ(DocTell(opened), Layout(Stream(plan), GetParam()).SlideListPos());
        EXPECT_EQ(Copy(opened.resume.SecondMasterRef), kSecondMasterId);
        EXPECT_EQ(Copy(opened.doc.FontCount), 3);
    }
}

// The first byte of a little-endian stream is the root container's type; a
// little-endian stream that starts elsewhere is read big-endian and ends at once.
TEST_P(DocumentOpenTest, DocumentWithoutRootContainer) {
    DocumentPlan plan = FullDocument();
    plan.rootContainer = false;
    plan.documentContainer = false;
    if (GetParam() == ByteOrder::kLittle) {
        EXPECT_EQ(OpenStream(Stream(plan)), VwStatusEndOfDocument);
        EXPECT_EQ(Copy(doc().DwordReaderRoutine), &ReadDwordBigEndian);
        return;
    }
    ASSERT_EQ(OpenStream(Stream(plan)), VwStatusOk);
    EXPECT_EQ(Copy(doc().DocumentEnd), 0xFFFFFFFFu);
}

// ---- Data that ends early ----------------------------------------------------------------------------

TEST_P(DocumentOpenTest, SlideListWithoutListAtomEndsTheData) {
    DocumentPlan plan = FullDocument();
    plan.slideListAtom = false;
    ASSERT_EQ(OpenByName(plan), VwStatusEndOfDocument);
    // What was built stays for the close to release.
    EXPECT_NE(doc().FontTable, nullptr);
    EXPECT_NE(doc().DocumentReader, nullptr);
    session().Close();
    EXPECT_EQ(Copy(file().counts().openStreams), 0);
}

TEST_P(DocumentOpenTest, StreamCutShortEndsTheData) {
    DocumentPlan plan = FullDocument();
    plan.order = {DocumentPart::kEnvironment, DocumentPart::kMasterList, DocumentPart::kSlideList};
    const writer::Bytes whole = Stream(plan);
    const Layout layout(whole, GetParam());
    const size_t cuts[] = {8, 100, layout.Find(record_type::kMasterContainer).offset + 40,
                           size_t{layout.SlideListPos()} - 4, size_t{layout.SlideListPos()} + 2};
    for (size_t cut : cuts) {
        RecordingHost host;
        FilterSession session(host);
        auto file = MemoryFile::Stream(writer::Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        EXPECT_EQ(Copy(session.Open(file->file())), VwStatusEndOfDocument) << cut;
    }
}

// Lengths that point backwards or wrap around must not make the scan loop.
TEST_P(DocumentOpenTest, LyingLengthsEndTheScan) {
    const DocumentPlan plan = FullDocument();
    {
        // A master container of length 0: its "end" is its own first child.
        RecordWriter w(GetParam());
        w.Begin(record_type::kRootContainer);
        writer::WriteEnvironment(w, plan.environment);
        writer::WriteSlideList(w, plan);
        w.Begin(record_type::kListContainer, record_type::kMasterListInstance);
        w.Header(record_type::kMasterContainer, kContainerFlags, 0);
        writer::StyleAtom(w, StyleWithColour(5));
        writer::StyleAtom(w, StyleWithColour(6));
        w.End();
        w.End();
        ASSERT_EQ(OpenStream(w.bytes()), VwStatusOk);
        EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc().FirstMasterStyle).LineColour), 6u);
    }
    {
        // A slide list whose length wraps around the 32-bit positions.
        RecordWriter w(GetParam());
        w.Begin(record_type::kRootContainer);
        w.Header(record_type::kListContainer, kContainerFlags, 0xFFFFFFF0, record_type::kSlideListInstance);
        writer::ListAtom(w, 1);
        writer::WriteEnvironment(w, plan.environment);
        writer::WriteMasterList(w, plan);
        w.End();
        ASSERT_EQ(OpenStream(w.bytes()), VwStatusEndOfDocument);
        EXPECT_EQ(Copy(doc().DwordReaderRoutine),
                  GetParam() == ByteOrder::kLittle ? &ReadDwordLittleEndian : &ReadDwordBigEndian);
    }
    {
        // A whole header whose atom reaches past the data: its end is no
        // proof that the master list is over.
        RecordWriter w(GetParam());
        w.Begin(record_type::kRootContainer);
        writer::WriteEnvironment(w, plan.environment);
        writer::WriteSlideList(w, plan);
        w.Begin(record_type::kListContainer, record_type::kMasterListInstance);
        w.Header(record_type::kListAtom, 0, 0x7FFFFFFF);
        w.End();
        w.End();
        EXPECT_EQ(OpenStream(w.bytes()), VwStatusEndOfDocument);
    }
}

// ---- The real presentation -----------------------------------------------------------------------------

TEST(RealPresentationOpen, TablesMatchTheFile) {
    auto opened = host::CompoundFile::OpenPath(std::string(testing::kRealPresentationPath));
    ASSERT_NE(opened.file, nullptr) << opened.message;
    RecordingHost host;
    FilterSession session(host);
    ASSERT_EQ(session.Open(opened.file->file()), VwStatusOk);
    FilterInstance &instance = *session.instance();
    const DocumentState &doc = instance.doc;

    EXPECT_EQ(Copy(doc.OwnsDocumentStream), 1);
    EXPECT_EQ(Copy(doc.DwordReaderRoutine), &ReadDwordLittleEndian);
    EXPECT_EQ(Copy(doc.DocumentEnd), 1238231u);
    EXPECT_EQ(Copy(instance.resume.SlideListPos), 1022014u);
    EXPECT_EQ(Copy(instance.resume.SlideListLength), 200874u);
    EXPECT_EQ(DocTell(instance), 1022014u);
    EXPECT_EQ(Copy(doc.MasterOnly), 0u);

    const char *names[] = {"Arial",          "Times New Roman", "Times New Roman", "Arial Black", "Arial Black",
                           "Arial Black",    "Tahoma",          "Tahoma",          "Tahoma",      "Tahoma",
                           "Monotype Sorts", "Arial",           "Arial",           "Courier New", "Courier New",
                           "ZapfDingbats",   "Symbol"};
    const auto fonts = Fonts(doc);
    ASSERT_EQ(fonts.size(), std::size(names));
    EXPECT_EQ(Copy(doc.FontCount), std::size(names));
    for (size_t index = 0; index < fonts.size(); ++index) {
        ASSERT_TRUE(fonts[index].has_value());
        EXPECT_STREQ(fonts[index]->name, names[index]);
        EXPECT_EQ(Copy(fonts[index]->charSet), VwCharSetDefault);
    }

    const auto pictures = Entries<PictureEntry>(doc.PictureTable);
    const uint32_t headers[] = {530, 23580, 46630, 635030};
    ASSERT_EQ(pictures.size(), std::size(headers));
    for (size_t index = 0; index < pictures.size(); ++index) EXPECT_EQ(Copy(pictures[index].PictureHeaderPos), headers[index]);

    const auto rulers = Entries<RulerEntry>(doc.RulerTable);
    ASSERT_EQ(rulers.size(), 3u);
    EXPECT_EQ(Copy(rulers[0].levels[1][0]), 288);
    EXPECT_EQ(Copy(rulers[2].levels[0][0]), 216);
    EXPECT_EQ(Copy(rulers[2].values[1]), 576);
    EXPECT_EQ(Copy(doc.TabStopListCount), 3u);
    for (Handle list : Entries<Handle>(doc.TabStopTable)) EXPECT_EQ(list, nullptr);

    EXPECT_EQ(Copy(instance.resume.FirstMasterRef), 0x80000004u);
    EXPECT_EQ(Copy(instance.resume.SecondMasterRef), 0x80000005u);
    EXPECT_EQ(Copy(BlockValue<ColourTable>(doc.FirstMasterColours).count), 8);
    EXPECT_EQ(Copy(BlockValue<ColourTable>(doc.SecondMasterColours).entries[0].red), 255);
    EXPECT_EQ(Copy(doc.FirstMasterStylePos), 1223664u);
    EXPECT_EQ(Copy(doc.SecondMasterStylePos), 1227789u);
    EXPECT_EQ(Copy(BlockValue<StyleAtom>(doc.FirstMasterStyle).LineNone), 1);

    session.Close();
    EXPECT_EQ(Copy(opened.file->openStreams()), 0);
}

}  // namespace
}  // namespace ppt95
