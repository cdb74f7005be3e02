#include "draw/groups.h"

#include <algorithm>

#include "interface/output.h"

namespace ppt95::draw {

namespace {

GroupBoundsRecord Union(const GroupBoundsRecord &a, const GroupBoundsRecord &b) noexcept {
    return GroupBoundsRecord{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                             std::max(a.Bottom, b.Bottom)};
}

// Adds `box` to the group at `level`.
void Include(OpenGroups &groups, uint32_t level, const GroupBoundsRecord &box) noexcept {
    GroupBoundsRecord &bounds = groups.bounds[level];
    bounds = groups.holdsObject[level] ? Union(bounds, box) : box;
    groups.holdsObject[level] = true;
}

// Ends the innermost group; what it held belongs to the group around it too.
void EndInnermost(FilterInstance &instance) noexcept {
    OpenGroups &groups = instance.doc.Groups;
    const uint32_t level = --groups.depth;
    const GroupBoundsRecord bounds = groups.holdsObject[level] ? groups.bounds[level] : GroupBoundsRecord{};
    if (groups.holdsObject[level] && level > 0) Include(groups, level - 1, bounds);
    out::GroupEnd(instance, bounds);
}

}  // namespace

void BeginGroup(FilterInstance &instance, const RecordInfo &container) noexcept {
    OpenGroups &groups = instance.doc.Groups;
    if (!out::WantsGroups(instance) || !HasContainerFlags(container) || groups.depth >= VwMaxGroupDepth) return;
    const uint32_t end = RecordFinish(container);
    // A group inside another ends within it, whatever its own length says.
    const uint32_t bound = groups.depth > 0 ? std::min(end, groups.end[groups.depth - 1]) : end;
    const uint32_t level = groups.depth++;
    groups.end[level] = bound;
    groups.bounds[level] = GroupBoundsRecord{};
    groups.holdsObject[level] = false;
    out::GroupBegin(instance, groups.depth);
}

void GrowGroup(FilterInstance &instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
    OpenGroups &groups = instance.doc.Groups;
    if (groups.depth == 0) return;
    Include(groups, groups.depth - 1,
            GroupBoundsRecord{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void EndGroupsBefore(FilterInstance &instance, uint32_t position) noexcept {
    OpenGroups &groups = instance.doc.Groups;
    while (groups.depth > 0 && position >= groups.end[groups.depth - 1]) EndInnermost(instance);
}

void EndAllGroups(FilterInstance &instance) noexcept {
    while (instance.doc.Groups.depth > 0) EndInnermost(instance);
}

}  // namespace ppt95::draw
