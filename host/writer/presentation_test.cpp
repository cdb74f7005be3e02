#include "host/writer/presentation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "host/writer/atoms.h"
#include "host/writer/record_types.h"
#include "host/writer/byte_order.h"
#include "host/writer/record_tree.h"
#include "host/writer/sample_document.h"
#include "host/writer/saved_streams.h"
#include "tests/support/byte_orders.h"
#include "tests/support/stored_values.h"

namespace ppt95::writer {
namespace {

namespace rt = ppt95::writer::record_type;

// Bytes in front of a record's data. A node's length leaves them out, so the data begins at offset
// + kHeader and a record takes kHeader + length bytes.
constexpr size_t kHeader = 16;

using ::testing::ElementsAre;
using testing::ValueAt;

// Direct children of the node at `index`.
std::vector<size_t> Children(const std::vector<RecordNode> &tree, size_t index) {
    std::vector<size_t> out;
    // A parent comes before its descendants, so they run from the next node up to the first whose
    // depth is no greater than the parent's. Deeper ones are passed over, and the children come
    // out in stream order, which lets tests pick them by position.
    for (size_t i = index + 1; i < tree.size() && tree[i].depth > tree[index].depth; ++i) {
        if (tree[i].depth == tree[index].depth + 1) out.push_back(i);
    }
    return out;
}

std::vector<uint32_t> ChildTypes(const std::vector<RecordNode> &tree, size_t index) {
    std::vector<uint32_t> types;
    for (size_t child : Children(tree, index)) types.push_back(tree[child].type);
    return types;
}

// Searches at any depth and keeps stream order, so the first hit is the one written first.
std::vector<size_t> FindAll(const std::vector<RecordNode> &tree, uint32_t type) {
    std::vector<size_t> out;
    for (size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].type == type) out.push_back(i);
    }
    return out;
}

class BuiltPresentation : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

// Every container's children fill it exactly: the lengths were patched.
TEST_P(BuiltPresentation, ContainerLengthsCoverTheirChildren) {
    const Bytes stream = BuildDocumentStream(SampleDocument(), order());
    const auto tree = ReadRecordTree(stream, order());
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree[0].type, rt::kRootContainer);
    // The root must reach the last byte: nothing may follow it in the stream.
    EXPECT_EQ(size_t{tree[0].length} + kHeader, stream.size());
    int containers = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        if (!tree[i].container) continue;
        ++containers;
        size_t covered = 0;
        // A child counts with its header, as the parent's length includes it. An empty container
        // covers 0 and must have length 0.
        for (size_t child : Children(tree, i)) covered += kHeader + tree[child].length;
        EXPECT_EQ(covered, tree[i].length) << "container " << tree[i].type << " at " << tree[i].offset;
    }
    // Guards the loop above: if the reader took containers for atoms, few or no sums would be
    // checked and the test would pass without proving much.
    EXPECT_GT(containers, 20);
}

TEST_P(BuiltPresentation, DocumentHasEnvironmentSlideListAndMasterList) {
    const DocumentPlan plan = SampleDocument();
    const auto tree = ReadRecordTree(BuildDocumentStream(plan, order()), order());
    ASSERT_GE(tree.size(), 2u);
    ASSERT_EQ(tree[1].type, 1000u);
    const auto whole = Children(tree, 1);
    ASSERT_EQ(whole.size(), 5u);
    // The document atom first: the slide's size, then the notes page's.
    const Bytes stream = BuildDocumentStream(plan, order());
    EXPECT_EQ(tree[whole[0]].type, rt::kDocumentAtom);
    ASSERT_EQ(tree[whole[0]].length, kDocumentAtomLength);
    const size_t sizes = tree[whole[0]].offset + kHeader;
    EXPECT_EQ(ValueAt(stream, sizes, 4, order()), uint32_t{kDefaultSlideWidth});
    EXPECT_EQ(ValueAt(stream, sizes + 4, 4, order()), uint32_t{kDefaultSlideHeight});
    EXPECT_EQ(ValueAt(stream, sizes + 8, 4, order()), uint32_t{kDefaultSlideHeight});
    const std::vector<size_t> top(whole.begin() + 1, whole.end());
    EXPECT_EQ(tree[top[3]].type, 1002u);
    EXPECT_EQ(tree[top[3]].length, 0u);
    EXPECT_EQ(tree[top[0]].type, rt::kEnvironmentContainer);
    EXPECT_EQ(tree[top[1]].type, rt::kListContainer);
    EXPECT_EQ(tree[top[1]].instance, rt::kSlideListInstance);
    EXPECT_EQ(tree[top[2]].type, rt::kListContainer);
    EXPECT_EQ(tree[top[2]].instance, rt::kMasterListInstance);

    const auto slides = ChildTypes(tree, top[1]);
    EXPECT_EQ(slides, (std::vector<uint32_t>{rt::kListAtom, rt::kSlideContainer, rt::kSlideContainer,
                                             rt::kSlideContainer}));
    EXPECT_EQ(ChildTypes(tree, top[2]),
              (std::vector<uint32_t>{rt::kListAtom, rt::kMasterContainer, rt::kSlideContainer}));

    // A slide: the leading records in the order the section start reads them.
    const size_t firstSlide = Children(tree, top[1])[1];
    EXPECT_EQ(ChildTypes(tree, firstSlide),
              (std::vector<uint32_t>{rt::kSlideIdentityAtom, rt::kSlideAtom, rt::kSkippedContainer1008,
                                     rt::kPlaceholderSettingsContainer, rt::kColourTableAtom, 3008, 3000}));
    const size_t frame = Children(tree, firstSlide)[5];
    EXPECT_EQ(ChildTypes(tree, frame), (std::vector<uint32_t>{rt::kObjectAtom, rt::kStyleAtom}));
    const size_t settings = Children(tree, firstSlide)[3];
    EXPECT_EQ(ChildTypes(tree, settings), (std::vector<uint32_t>{rt::kPlaceholderSettingsAtom, rt::kStringAtom}));
    // The colours in an atom of their own; every drawing object in a container of its kind.
    const RecordNode &colours = tree[Children(tree, firstSlide)[4]];
    EXPECT_EQ(colours.flags, 0xFFFFu);
    EXPECT_EQ(ValueAt(stream, colours.offset + kHeader, 4, order()), 2031u);
    const std::map<uint32_t, uint32_t> containerOf = {
        {rt::kObjectAtom, 3008}, {rt::kLineAtom, 3014}, {rt::kPolygonAtom, 3016}, {rt::kArcAtom, 3018}};
    std::set<uint32_t> kinds;
    for (size_t slide : Children(tree, top[1])) {
        if (tree[slide].type != rt::kSlideContainer) continue;
        for (size_t item : Children(tree, Children(tree, slide).back())) {
            const uint32_t first = tree[Children(tree, item).front()].type;
            ASSERT_TRUE(containerOf.contains(first)) << first;
            EXPECT_EQ(tree[item].type, containerOf.at(first));
            kinds.insert(first);
        }
    }
    EXPECT_EQ(kinds.size(), containerOf.size());

    // The master: no skipped container, placeholders holding their kind first.
    const size_t master = Children(tree, top[2])[1];
    EXPECT_EQ(ChildTypes(tree, master),
              (std::vector<uint32_t>{rt::kSlideIdentityAtom, rt::kSlideAtom, rt::kPlaceholderSettingsContainer,
                                     rt::kColourTableAtom, 3008, 3000}));
    const auto placeholders = FindAll(tree, rt::kPlaceholderContainer);
    ASSERT_EQ(placeholders.size(), 4u);
    for (size_t p : placeholders) {
        EXPECT_EQ(ChildTypes(tree, p),
                  (std::vector<uint32_t>{rt::kPlaceholderAtom, rt::kObjectAtom, rt::kStyleAtom, rt::kTextContainer}));
    }
}

// Centred, every coordinate counts from the slide's centre, as saved
// documents have it; the sizes and everything else stay.
TEST_P(BuiltPresentation, CentredCoordinatesCountFromTheSlidesCentre) {
    DocumentPlan plan = SampleDocument();
    const Bytes corner = BuildDocumentStream(plan, order());
    plan.centredCoordinates = true;
    const Bytes centred = BuildDocumentStream(plan, order());
    ASSERT_EQ(centred.size(), corner.size());
    const auto tree = ReadRecordTree(centred, order());
    const struct {
        uint32_t type;
        size_t first;  // payload offset of the first coordinate
        int pairs;     // (x, y) pairs from there
    } moved[] = {{rt::kObjectAtom, 12, 2}, {rt::kLineAtom, 0, 2}, {rt::kPolygonAtom, 0, 4},
                 {rt::kArcAtom, 0, 2},     {rt::kTextBoxAtom, 20, 2}};
    std::set<uint32_t> seen;
    for (const RecordNode &node : tree) {
        for (const auto &m : moved) {
            if (node.type != m.type) continue;
            seen.insert(m.type);
            for (int pair = 0; pair < m.pairs; ++pair) {
                const size_t at = node.offset + kHeader + m.first + 8 * static_cast<size_t>(pair);
                EXPECT_EQ(int32_t(ValueAt(centred, at, 4, order())), int32_t(ValueAt(corner, at, 4, order())) - 2880);
                EXPECT_EQ(int32_t(ValueAt(centred, at + 4, 4, order())), int32_t(ValueAt(corner, at + 4, 4, order())) - 2160);
            }
        }
    }
    EXPECT_EQ(seen.size(), std::size(moved));
    // The first slide's frame is the slide, centred on the origin.
    const size_t frameObject = FindAll(tree, rt::kObjectAtom).front();
    EXPECT_EQ(int32_t(ValueAt(centred, tree[frameObject].offset + kHeader + 12, 4, order())), -2880);
    EXPECT_EQ(int32_t(ValueAt(centred, tree[frameObject].offset + kHeader + 24, 4, order())), 2160);
}

TEST_P(BuiltPresentation, EnvironmentListsKeepEmptyEntriesInPlace) {
    DocumentPlan plan;
    plan.environment.fonts = {FontPlan{"A", 0}, std::nullopt, FontPlan{"B", 128}};
    // Both picture types are used because the plan's type selects the record type: 4033 and 2012
    // must come back as different records.
    plan.environment.pictures = {PicturePlan{4033, {1, 2, 3}}, std::nullopt, PicturePlan{2012, {4}}};
    plan.environment.rulers = {RulerPlan{}, std::nullopt};
    const auto tree = ReadRecordTree(BuildDocumentStream(plan, order()), order());
    const auto fonts = FindAll(tree, rt::kFontListMarker);
    const auto pictures = FindAll(tree, rt::kPictureListMarker);
    const auto rulers = FindAll(tree, rt::kRulerListMarker);
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(rulers.size(), 1u);
    EXPECT_EQ(ChildTypes(tree, fonts[0]),
              (std::vector<uint32_t>{rt::kFontEntityAtom, rt::kEmptyListEntry, rt::kFontEntityAtom}));
    EXPECT_EQ(ChildTypes(tree, pictures[0]),
              (std::vector<uint32_t>{rt::kPictureRecord4033, rt::kEmptyListEntry, rt::kPictureRecord}));
    // Two entries give three records: a default ruler writes its atom and an empty tab stop list,
    // and the absent entry writes one.
    EXPECT_EQ(ChildTypes(tree, rulers[0]),
              (std::vector<uint32_t>{rt::kRulerAtom, rt::kTabStopListAtom, rt::kEmptyListEntry}));
    // The length is that of the three data bytes {1, 2, 3}, with no header counted.
    EXPECT_EQ(tree[Children(tree, pictures[0])[0]].length, 3u);  // picture data length
}

TEST_P(BuiltPresentation, PartsComeInTheOrderAsked) {
    DocumentPlan plan = SampleDocument();
    plan.order = {DocumentPart::kMasterList, DocumentPart::kSlideList, DocumentPart::kEnvironment};
    // Without this container the parts hang directly below the root, so they are looked up as
    // children of node 0. The end atom is switched off as well because it would be a fourth child
    // there.
    plan.documentContainer = false;
    plan.documentEndAtom = false;
    const auto tree = ReadRecordTree(BuildDocumentStream(plan, order()), order());
    const auto top = Children(tree, 0);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(tree[top[0]].instance, rt::kMasterListInstance);
    EXPECT_EQ(tree[top[1]].instance, rt::kSlideListInstance);
    EXPECT_EQ(tree[top[2]].type, rt::kEnvironmentContainer);
}

TEST_P(BuiltPresentation, TextRecordsStayLittleEndian) {
    const DocumentPlan plan = SampleDocument();
    const Bytes stream = BuildDocumentStream(plan, order());
    const auto tree = ReadRecordTree(stream, order());
    const auto frames = FindAll(tree, rt::kTextContainer);
    ASSERT_FALSE(frames.empty());
    for (size_t frame : frames) {
        std::vector<size_t> data;
        // The data records lie inside further containers, so all descendants of the frame are
        // searched and not just its children.
        for (size_t i = frame + 1; i < tree.size() && tree[i].depth > tree[frame].depth; ++i) {
            if (tree[i].type == rt::kTextDataRecord) data.push_back(i);
        }
        ASSERT_EQ(data.size(), 3u);
        const RecordNode &characters = tree[data[0]];
        const RecordNode &runs = tree[data[1]];
        // Exactly one entry long, so the frame has a single character run whose count can be held
        // against the character record's length.
        ASSERT_EQ(runs.length, kCharacterRunEntrySize);
        // The one character run covers every character, counted little-endian.
        EXPECT_EQ(ValueAt(stream, runs.offset + kHeader, 4, ByteOrder::kLittle), characters.length);
        // Nodes are in stream order, so the one just before a run record must be its separator.
        EXPECT_EQ(tree[data[1] - 1].type, rt::kTextPartSeparator);
        EXPECT_EQ(tree[data[2] - 1].type, rt::kTextPartSeparator);
        EXPECT_EQ(tree[data[2]].length % kParagraphRunEntrySize, 0u);
    }
}

TEST_P(BuiltPresentation, MissingListAtomAndMasterOnlyValue) {
    DocumentPlan plan = SampleDocument();
    // The sample has slides, so a 0 in the file can only come from the override and not from the
    // default count.
    plan.slideListValue = 0;
    auto tree = ReadRecordTree(BuildDocumentStream(plan, order()), order());
    const Bytes stream = BuildDocumentStream(plan, order());
    const auto lists = FindAll(tree, rt::kListAtom);
    ASSERT_EQ(lists.size(), 2u);
    // The slide list is written before the master list, so its atom is the first found. Unlike the
    // text runs, its value is read in the order of the build.
    EXPECT_EQ(ValueAt(stream, tree[lists[0]].offset + kHeader, 4, order()), 0u);

    // The override of 0 is still set, which shows that leaving the atom out takes precedence over
    // it.
    plan.slideListAtom = false;
    tree = ReadRecordTree(BuildDocumentStream(plan, order()), order());
    EXPECT_EQ(FindAll(tree, rt::kListAtom).size(), 1u);  // only the master list's
}

INSTANTIATE_TEST_SUITE_P(BothOrders, BuiltPresentation, testing::kBothByteOrders, testing::ByteOrderName);

// The twin of a little-endian build is the big-endian build, byte for byte:
// the writer and the converter agree on every atom's layout.
TEST(BuiltPresentation, LittleAndBigEndianBuildsAreTwins) {
    const DocumentPlan plan = SampleDocument();
    const Bytes little = BuildDocumentStream(plan, ByteOrder::kLittle);
    const Bytes big = BuildDocumentStream(plan, ByteOrder::kBig);
    ASSERT_EQ(little.size(), big.size());
    // The root container's type is 3, so a little-endian stream starts with that low byte and a
    // big-endian one with a high byte.
    EXPECT_EQ(little[0], 3);
    EXPECT_NE(big[0], 3);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both streams in full. Both
    // directions are tried, because a field missed by the converter could differ in only one of
    // them.
    EXPECT_TRUE(ConvertByteOrder(little, ByteOrder::kLittle) == big);
    EXPECT_TRUE(ConvertByteOrder(big, ByteOrder::kBig) == little);
}

TEST(BuiltPresentation, StreamSetHoldsDocumentSavedAndExtraStreams) {
    DocumentPlan plan = SampleDocument();
    plan.extraStreams["\005SummaryInformation"] = {0xFE, 0xFF};
    plan.extraStreams[kCurrentUserStreamName] = CurrentUserStream("Someone");
    const StreamSet streams = BuildStreamSet(plan, ByteOrder::kBig);
    std::vector<std::string> names;
    for (const auto &entry : streams) names.push_back(entry.first);
    EXPECT_THAT(names, ElementsAre("\005SummaryInformation", kCurrentUserStreamName, kStorageDirectoryStreamName,
                                   kDocumentStreamName));
    EXPECT_EQ(streams.at(kDocumentStreamName), BuildDocumentStream(plan, ByteOrder::kBig));
    EXPECT_EQ(streams.at("\005SummaryInformation"), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(streams.at(kCurrentUserStreamName), (Bytes{7, 0, 0, 0, 'S', 'o', 'm', 'e', 'o', 'n', 'e'}));

    plan.savedStreams = false;
    EXPECT_EQ(BuildStreamSet(plan, ByteOrder::kBig).count(kStorageDirectoryStreamName), 0u);
}

// The directory names the document stream, in the layout of saved files,
// whatever the document stream's byte order.
TEST(SavedStreams, DirectoryListsTheDocumentStream) {
    const Bytes directory = StorageDirectoryStream();
    ASSERT_EQ(directory.size(), 62u);
    EXPECT_EQ((Bytes(directory.begin(), directory.begin() + 4)), (Bytes{7, 0, 0x22, 4}));
    EXPECT_EQ((Bytes(directory.begin() + 30, directory.begin() + 34)), (Bytes{20, 0, 0, 0}));
    EXPECT_EQ(std::string(directory.begin() + 34, directory.begin() + 54), std::string("PowerPoint Document", 20));
}

TEST(MakeText, ParagraphRunsCountTheirEnds) {
    // The counts include each '\r', so they add up to the text's length: 4 + 4 + 5 = 13 for the
    // second case. In "\r\rx" two empty paragraphs count 1 each for their mark, and the empty text
    // has no paragraph at all.
    const struct {
        const char *text;
        std::vector<uint32_t> paragraphs;
    } cases[] = {
        {"Title", {5}},
        {"One\rTwo\rThree", {4, 4, 5}},
        {"Ends\r", {5}},
        {"\r\rx", {1, 1, 1}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const TextPlan text = MakeText(c.text, {1, 2, 3, 4});
        std::vector<uint32_t> counts;
        for (const ParagraphRunEntry &p : text.paragraphRuns) counts.push_back(p.charCount);
        EXPECT_EQ(counts, c.paragraphs) << c.text;
        // Holds for the empty text too, whose one run counts 0 characters.
        ASSERT_EQ(text.characterRuns.size(), 1u);
        EXPECT_EQ(text.characterRuns[0].charCount, std::string_view(c.text).size());
        // The box was given as {1, 2, 3, 4}, left, top, right, bottom, so the right edge is 3.
        EXPECT_EQ(text.box.rect.right, 3);
    }
}

TEST(MakePolygon, FrameEnclosesThePoints) {
    // The extremes are spread over all three points: bottom comes from the first, left from the
    // second, top and right from the third. Negative values show that the box does not start from
    // zero.
    const PolygonItem item = MakePolygon({{5, 9}, {-3, 4}, {7, -2}}, true);
    EXPECT_EQ(item.polygon.frame.left, -3);
    EXPECT_EQ(item.polygon.frame.top, -2);
    EXPECT_EQ(item.polygon.frame.right, 7);
    EXPECT_EQ(item.polygon.frame.bottom, 9);
    EXPECT_EQ(item.polygon.pointCount, 3);
    EXPECT_EQ(item.polygon.closed, 1);
}

}  // namespace
}  // namespace ppt95::writer
