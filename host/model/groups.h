// The author's groups of a slide's items: collected as the filter reports
// them, and walked by the writers that keep them.
#pragma once

#include <cstddef>
#include <vector>

#include "host/model/document.h"

namespace ppt95::model {

// Turns the filter's group begins and ends into Slide::groups. A group that
// holds no item is dropped; begins past kMaxGroupDepth are counted, not kept,
// so that their ends close nothing else.
class GroupCollector {
public:
    // True when the begin opened a group that Slide::groups now holds.
    bool Begin(Slide &slide);
    void End(Slide &slide, const Rect &bounds);
    // The slide's items are over: the groups still open end with them.
    void EndAll(Slide &slide);
    void Reset();

private:
    std::vector<size_t> open_;  // indexes into Slide::groups, outermost first
    size_t unkept_ = 0;         // begins past the depth limit still open
};

// Visits the slide's items in order: open(group) before the first item of
// each group, item(item) for every item, close(group) after the last item of
// each group (the innermost first). Groups that lie outside the items, are
// empty, overlap a group they do not lie in, come out of order or nest
// deeper than kMaxGroupDepth are passed over; their items are visited all
// the same.
template <class Open, class Visit, class Close>
void WalkGroupedItems(const Slide &slide, Open open, Visit visit, Close close) {
    std::vector<const ItemGroup *> stack;
    size_t next = 0;
    for (size_t index = 0; index < slide.items.size(); ++index) {
        for (; next < slide.groups.size() && slide.groups[next].first <= index; ++next) {
            const ItemGroup &group = slide.groups[next];
            const bool fits = group.first == index && group.end > group.first && group.end <= slide.items.size() &&
                              (stack.empty() || group.end <= stack.back()->end) && stack.size() < kMaxGroupDepth;
            if (!fits) continue;
            stack.push_back(&group);
            open(group);
        }
        visit(slide.items[index]);
        while (!stack.empty() && stack.back()->end == index + 1) {
            close(*stack.back());
            stack.pop_back();
        }
    }
}

}  // namespace ppt95::model
