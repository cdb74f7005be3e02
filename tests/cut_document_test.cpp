// A document whose data ends early: cut anywhere before the last record that
// the open needs, it is not open; cut after it, it is. Each open, failed or
// not, is closed without leaving anything behind (the sanitizer build checks
// for leaks and for reads outside the data).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "document/record_types.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/record_tree.h"
#include "host/writer/sample_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

using writer::ByteOrder;
using writer::DocumentPart;
using writer::RecordNode;

constexpr size_t kHeaderBytes = 16;

size_t EndOf(const RecordNode &node) { return node.offset + kHeaderBytes + node.length; }

const RecordNode *First(const std::vector<RecordNode> &tree, size_t from, uint32_t type, int instance = -1) {
    for (size_t index = from; index < tree.size(); ++index) {
        const RecordNode &node = tree[index];
        if (node.type == type && (instance < 0 || node.instance == static_cast<uint32_t>(instance))) return &node;
    }
    return nullptr;
}

size_t IndexOf(const std::vector<RecordNode> &tree, const RecordNode *node) {
    return static_cast<size_t>(node - tree.data());
}

// The master list is read to the first style atom of each master, which
// sends the scan to that master's end; when the last master ends the list,
// its first style atom is the last record of the list that the scan needs.
size_t MasterListNeeds(const std::vector<RecordNode> &tree) {
    const RecordNode *list = First(tree, 0, record_type::kListContainer, record_type::kMasterListInstance);
    if (list == nullptr) return 0;
    const RecordNode *lastMaster = nullptr;
    for (size_t index = IndexOf(tree, list) + 1; index < tree.size() && tree[index].offset < EndOf(*list); ++index) {
        const RecordNode &node = tree[index];
        const bool master = node.type == record_type::kMasterContainer || node.type == record_type::kSlideContainer;
        if (node.depth == list->depth + 1 && master) lastMaster = &node;
    }
    if (lastMaster == nullptr || EndOf(*lastMaster) != EndOf(*list)) return EndOf(*list);
    const RecordNode *style = First(tree, IndexOf(tree, lastMaster) + 1, record_type::kStyleAtom);
    return style != nullptr && style->offset < EndOf(*lastMaster) ? EndOf(*style) : EndOf(*list);
}

// The end of the last record that the open has to read: the environment
// whole, the slide list's list atom, the master list as above.
size_t LastNeededByte(const writer::Bytes &stream, ByteOrder order) {
    const std::vector<RecordNode> tree = writer::ReadRecordTree(stream, order);
    const RecordNode *environment = First(tree, 0, record_type::kEnvironmentContainer);
    const RecordNode *slides = First(tree, 0, record_type::kListContainer, record_type::kSlideListInstance);
    EXPECT_NE(environment, nullptr);
    EXPECT_NE(slides, nullptr);
    if (environment == nullptr || slides == nullptr) return 0;
    const RecordNode *listAtom = First(tree, IndexOf(tree, slides) + 1, record_type::kListAtom);
    EXPECT_NE(listAtom, nullptr);
    if (listAtom == nullptr) return 0;
    return std::max({EndOf(*environment), EndOf(*listAtom), MasterListNeeds(tree)});
}

struct OpenedCut {
    uint16_t status = 0;
    int streamsLeftOpen = 0;
};

OpenedCut OpenCut(const writer::Bytes &whole, size_t length) {
    auto file = MemoryFile::Container(
        {{writer::kDocumentStreamName, writer::Bytes(whole.begin(), whole.begin() + static_cast<long>(length))}});
    RecordingHost host;
    OpenedCut opened;
    {
        FilterSession session(host);
        opened.status = session.Open(file->file());
    }
    opened.streamsLeftOpen = file->counts().openStreams;
    return opened;
}

struct PlanCase {
    const char *name;
    std::vector<DocumentPart> order;
    ByteOrder byteOrder;
};

const PlanCase kPlans[] = {
    {"MastersLastLittleEndian", {DocumentPart::kEnvironment, DocumentPart::kSlideList, DocumentPart::kMasterList},
     ByteOrder::kLittle},
    {"MastersLastBigEndian", {DocumentPart::kEnvironment, DocumentPart::kSlideList, DocumentPart::kMasterList},
     ByteOrder::kBig},
    {"SlidesLast", {DocumentPart::kEnvironment, DocumentPart::kMasterList, DocumentPart::kSlideList},
     ByteOrder::kLittle},
    {"EnvironmentLast", {DocumentPart::kSlideList, DocumentPart::kMasterList, DocumentPart::kEnvironment},
     ByteOrder::kBig},
};

void PrintTo(const PlanCase &param, std::ostream *out) { *out << param.name; }

class CutDocument : public ::testing::TestWithParam<PlanCase> {};

std::string PlanName(const ::testing::TestParamInfo<PlanCase> &plan) { return plan.param.name; }

INSTANTIATE_TEST_SUITE_P(Plans, CutDocument, ::testing::ValuesIn(kPlans), PlanName);

TEST_P(CutDocument, OpensOnlyWithEveryRecordTheOpenNeeds) {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.order = GetParam().order;
    const writer::Bytes whole = writer::BuildDocumentStream(plan, GetParam().byteOrder);
    const size_t needed = LastNeededByte(whole, GetParam().byteOrder);
    ASSERT_GT(needed, 0u);
    ASSERT_LT(needed, whole.size());

    for (size_t length = 0; length <= whole.size(); ++length) {
        const OpenedCut opened = OpenCut(whole, length);
        const uint16_t expected = length < needed ? VwStatusEndOfDocument : VwStatusOk;
        ASSERT_EQ(opened.status, expected) << "cut at " << length << " of " << whole.size() << ", needed " << needed;
        ASSERT_EQ(opened.streamsLeftOpen, 0) << "cut at " << length;
    }
}

// The real presentation, around its last needed record and where the data
// ends inside a record header of its master list.
TEST(CutRealPresentation, OpensOnlyWithEveryRecordTheOpenNeeds) {
    const writer::Bytes whole = testing::RealDocumentStream();
    const size_t needed = LastNeededByte(whole, ByteOrder::kLittle);
    const std::vector<RecordNode> tree = writer::ReadRecordTree(whole, ByteOrder::kLittle);
    const RecordNode *masters = First(tree, 0, record_type::kListContainer, record_type::kMasterListInstance);
    ASSERT_NE(masters, nullptr);
    const RecordNode *listAtom = First(tree, IndexOf(tree, masters) + 1, record_type::kListAtom);
    ASSERT_NE(listAtom, nullptr);
    struct Cut {
        size_t length;
        uint16_t status;
    };
    const Cut cuts[] = {
        {listAtom->offset + 8, VwStatusEndOfDocument}, {needed - 1, VwStatusEndOfDocument},
        {needed, VwStatusOk},                          {needed + 1, VwStatusOk},
        {whole.size() - 1, VwStatusOk},
    };
    for (const Cut &cut : cuts) {
        const OpenedCut opened = OpenCut(whole, cut.length);
        EXPECT_EQ(opened.status, cut.status) << "cut at " << cut.length << ", needed " << needed;
        EXPECT_EQ(opened.streamsLeftOpen, 0) << "cut at " << cut.length;
    }
}

}  // namespace
}  // namespace ppt95::host
