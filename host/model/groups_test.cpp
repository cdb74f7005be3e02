// The author's groups travel through the opt-in extension: a host that does
// not ask sees the calls it always saw; one that asks hears each group begin
// before its first object and end after its last, nested no deeper than the
// limit, and the model keeps them as ranges of the slide's items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/memory_file.h"
#include "host/model/groups.h"
#include "host/model/load.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/atoms.h"
#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"
#include "tests/support/real_presentation.h"

namespace ppt95 {
namespace {

constexpr int kBeginCallId = 1000 + OutGroupBegin;
constexpr int kEndCallId = 1000 + OutGroupEnd;
constexpr uint32_t kObjectBreak = 10;

// The file's group: a container with the member count and a list of the members.
constexpr uint32_t kGroupContainer = 3001;
constexpr uint32_t kGroupAtom = 3002;
constexpr uint32_t kListContainer = 2000;
constexpr uint32_t kMemberListInstance = 15;

int32_t RecordBegin(uint32_t depth, UserWord userWord1, UserWord) {
    reinterpret_cast<host::RecordingHost *>(userWord1)->Record(kBeginCallId, {depth});
    return 0;
}

int32_t RecordEnd(const void *record, UserWord userWord1, UserWord) {
    const auto &bounds = *static_cast<const GroupBoundsRecord *>(record);
    reinterpret_cast<host::RecordingHost *>(userWord1)
        ->Record(kEndCallId, {uint32_t(bounds.Left), uint32_t(bounds.Top), uint32_t(bounds.Right), uint32_t(bounds.Bottom)});
    return 0;
}

std::vector<host::Call> Pull(const host::Bytes &stream, bool withExtension) {
    auto file = host::MemoryFile::Stream(stream);
    host::RecordingHost recorder;
    {
        host::FilterSession session(recorder);
        if (withExtension) {
            VwSetExtensionRtn(OutGroupBegin, reinterpret_cast<VwRoutine>(&RecordBegin), session.instance());
            VwSetExtensionRtn(OutGroupEnd, reinterpret_cast<VwRoutine>(&RecordEnd), session.instance());
        }
        session.Run(file->file());
    }
    return recorder.calls();
}

// A group of `members` as the file holds one; `length` overrides the
// container's length (a damaged one).
writer::ContentItem Grouped(std::vector<writer::ContentItem> members, std::optional<uint32_t> length = std::nullopt) {
    return writer::CustomItem{[members = std::move(members), length](writer::RecordWriter &w) {
        if (length) {
            w.Header(kGroupContainer, writer::kContainerFlags, *length);
        } else {
            w.Begin(kGroupContainer);
        }
        w.Atom(kGroupAtom, [&](writer::Payload &p) { p.U32(uint32_t(members.size())); });
        w.Begin(kListContainer, kMemberListInstance);
        writer::ListAtom(w, uint32_t(members.size()));
        for (const writer::ContentItem &member : members) writer::WriteContentItem(w, member);
        w.End();
        if (!length) w.End();
    }};
}

writer::ContentItem Box(writer::Box box) { return writer::ShapeItem{{.kind = 1, .box = box}, {}, std::nullopt}; }

writer::SlidePlan SlideOf(std::vector<writer::ContentItem> content, uint32_t identifier = 256) {
    writer::SlidePlan slide;
    slide.identifier = identifier;
    slide.colours = {{0, 0, 0}, {255, 255, 255}};
    slide.content = std::move(content);
    return slide;
}

host::Bytes StreamOf(std::vector<writer::SlidePlan> slides) {
    writer::DocumentPlan plan;
    plan.slides = std::move(slides);
    return writer::BuildStreamSet(plan, writer::ByteOrder::kLittle).at(writer::kDocumentStreamName);
}

model::Document Load(const host::Bytes &stream) {
    writer::StreamSet streams;
    streams[writer::kDocumentStreamName] = stream;
    const model::LoadResult loaded = model::LoadBytes(writer::CompoundFileBytes(streams));
    EXPECT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    return loaded.document;
}

// A box, a group of a box and a group of a line and an arc, a box.
host::Bytes NestedGroupsDeck() {
    return StreamOf({SlideOf({
        Box({100, 100, 600, 400}),
        Grouped({Box({1000, 1000, 1500, 1300}),
                 Grouped({writer::LineItem{{2000, 2500, 1800, 2200}, {}},
                          writer::ArcItem{{{3000, 500, 3500, 900}, 0, 1440, 0, 0}, {}}})}),
        Box({4000, 100, 4500, 400}),
    })});
}

// The group calls with the number of objects drawn between them, as "(1 ... )".
std::string GroupTrace(const std::vector<host::Call> &calls) {
    std::string trace;
    for (const host::Call &call : calls) {
        if (call.id == kBeginCallId) trace.append("(").append(std::to_string(call.args.at(0))).append(" ");
        if (call.id == kEndCallId) trace += ") ";
        if (call.id == OutBreak && call.args.at(0) == kObjectBreak) trace += "o ";
    }
    return trace;
}

std::vector<host::Call> Without(const std::vector<host::Call> &calls, std::initializer_list<int> ids) {
    std::vector<host::Call> kept;
    for (const host::Call &call : calls) {
        if (std::find(ids.begin(), ids.end(), call.id) == ids.end()) kept.push_back(call);
    }
    return kept;
}

TEST(FileGroups, AHostThatDoesNotAskSeesTheSameCalls) {
    for (const host::Bytes &stream : {NestedGroupsDeck(), testing::RealDocumentStream()}) {
        const std::vector<host::Call> plain = Pull(stream, false);
        const std::vector<host::Call> asked = Pull(stream, true);
        EXPECT_EQ(host::TraceOf(Without(asked, {kBeginCallId, kEndCallId})), host::TraceOf(plain));
    }
}

TEST(FileGroups, EachBeginsBeforeItsFirstObjectAndEndsAfterItsLastWithTheBoxOfItsObjects) {
    const std::vector<host::Call> calls = Pull(NestedGroupsDeck(), true);
    EXPECT_EQ(GroupTrace(calls), "o (1 o (2 o o ) ) o ");
    std::vector<std::vector<uint32_t>> ends;
    for (const host::Call &call : calls) {
        if (call.id == kEndCallId) ends.push_back(call.args);
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], (std::vector<uint32_t>{1800, 500, 3500, 2500}));  // the line's corners in either order
    EXPECT_EQ(ends[1], (std::vector<uint32_t>{1000, 500, 3500, 2500}));
}

TEST(FileGroups, NestedPastTheLimitTheDeepestReportedHoldsTheRest) {
    writer::ContentItem nested = Box({100, 100, 200, 200});
    for (int level = 0; level < 3 * VwMaxGroupDepth; ++level) nested = Grouped({std::move(nested)});
    const host::Bytes stream = StreamOf({SlideOf({std::move(nested)})});
    const std::vector<host::Call> calls = Pull(stream, true);
    std::string expected;
    for (int depth = 1; depth <= VwMaxGroupDepth; ++depth) expected.append("(").append(std::to_string(depth)).append(" ");
    expected += "o ";
    for (int depth = 1; depth <= VwMaxGroupDepth; ++depth) expected += ") ";
    EXPECT_EQ(GroupTrace(calls), expected);

    const model::Document document = Load(stream);
    ASSERT_EQ(document.slides.size(), 1u);
    const model::Slide &slide = document.slides[0];
    ASSERT_EQ(slide.groups.size(), model::kMaxGroupDepth);
    for (const model::ItemGroup &group : slide.groups) {
        EXPECT_EQ(group.end, group.first + 1);
        EXPECT_EQ(group.first, slide.groups[0].first);
        EXPECT_EQ(group.bounds, (model::Rect{100, 100, 200, 200}));
    }
}

TEST(FileGroups, AGroupClaimingMoreThanItsSlideEndsWithTheSlide) {
    const host::Bytes stream = StreamOf({SlideOf({Grouped({Box({100, 100, 200, 200})}, 0x7FFFFFF0)}, 256),
                                         SlideOf({Box({300, 300, 400, 400})}, 257)});
    const std::vector<host::Call> calls = Pull(stream, true);
    EXPECT_EQ(GroupTrace(calls), "(1 o ) o ");
    // The model reads the damaged slide again without what cannot be right; its objects stay.
    const model::Document document = Load(stream);
    ASSERT_EQ(document.slides.size(), 2u);
    EXPECT_EQ(document.slides[0].items.size(), 1u);
    for (const model::Slide &slide : document.slides) {
        for (const model::ItemGroup &group : slide.groups) EXPECT_LE(group.end, slide.items.size());
    }
    EXPECT_TRUE(document.slides[1].groups.empty());
}

TEST(FileGroups, TheModelHoldsThemAsRangesOfTheSlidesItems) {
    const model::Document document = Load(NestedGroupsDeck());
    ASSERT_EQ(document.slides.size(), 1u);
    const model::Slide &slide = document.slides[0];
    ASSERT_EQ(slide.groups.size(), 2u);
    const model::ItemGroup &outer = slide.groups[0], &inner = slide.groups[1];
    // The box, the line, the arc's fill and its outline; the last box after them.
    EXPECT_EQ(outer.first, 1u);
    EXPECT_EQ(outer.end, slide.items.size() - 1);
    EXPECT_EQ(inner.first, outer.first + 1);
    EXPECT_EQ(inner.end, outer.end);
    EXPECT_EQ(outer.bounds, (model::Rect{1000, 500, 3500, 2500}));
    const auto *first = std::get_if<model::Shape>(&slide.items.at(outer.first));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bounds, (model::Rect{1000, 1000, 1500, 1300}));
}

TEST(FileGroups, TheRealPresentationsDiagramsAreTheirAuthorsGroups) {
    const model::LoadResult loaded = model::Load(std::filesystem::path(testing::kRealPresentationPath));
    ASSERT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    std::map<int, size_t> groups;
    for (const model::Slide &slide : loaded.document.slides) {
        for (const model::ItemGroup &group : slide.groups) {
            EXPECT_GE(group.end - group.first, 2u) << "slide " << slide.number;
            ++groups[slide.number];
        }
    }
    EXPECT_EQ(groups, (std::map<int, size_t>{{24, 3}, {39, 1}, {42, 6}}));
}

// Items as numbers, groups as parentheses around them.
std::string Walked(const std::vector<model::ItemGroup> &groups) {
    model::Slide slide;
    for (int32_t index = 0; index < 5; ++index) {
        model::Shape shape;
        shape.bounds.left = index;
        slide.items.emplace_back(shape);
    }
    slide.groups = groups;
    std::string walked;
    model::WalkGroupedItems(
        slide, [&](const model::ItemGroup &) { walked += "("; },
        [&](const model::Item &item) { walked += std::to_string(std::get<model::Shape>(item).bounds.left); },
        [&](const model::ItemGroup &) { walked += ")"; });
    return walked;
}

TEST(FileGroups, TheWritersWalkOnlyGroupsThatNestAndEveryItemOnce) {
    struct Case {
        std::vector<model::ItemGroup> groups;
        const char *walked;
    };
    const Case cases[] = {
        {{}, "01234"},
        {{{1, 4, {}}, {2, 4, {}}}, "0(1(23))4"},
        {{{0, 5, {}}, {0, 2, {}}, {3, 4, {}}}, "((01)2(3)4)"},
        {{{3, 9, {}}}, "01234"},                   // past the items
        {{{2, 2, {}}, {4, 1, {}}}, "01234"},       // empty, backwards
        {{{0, 3, {}}, {2, 5, {}}}, "(012)34"},     // overlapping the group it starts in
        {{{2, 3, {}}, {0, 5, {}}}, "01(2)34"},     // out of order
        {{{1, 2, {}}, {1, 3, {}}}, "0(1)234"},     // the inner one first
    };
    for (const Case &c : cases) EXPECT_EQ(Walked(c.groups), c.walked);
    std::vector<model::ItemGroup> deep(3 * model::kMaxGroupDepth, model::ItemGroup{0, 5, {}});
    std::string nested(model::kMaxGroupDepth, '(');
    nested.append("01234").append(model::kMaxGroupDepth, ')');
    EXPECT_EQ(Walked(deep), nested);
}

}  // namespace
}  // namespace ppt95
