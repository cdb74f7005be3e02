#include "host/model/groups.h"

namespace ppt95::model {

bool GroupCollector::Begin(Slide &slide) {
    if (unkept_ > 0 || open_.size() >= kMaxGroupDepth) {
        ++unkept_;
        return false;
    }
    open_.push_back(slide.groups.size());
    slide.groups.push_back(ItemGroup{slide.items.size(), slide.items.size(), {}});
    return true;
}

void GroupCollector::End(Slide &slide, const Rect &bounds) {
    if (unkept_ > 0) {
        --unkept_;
        return;
    }
    if (open_.empty()) return;
    const size_t index = open_.back();
    open_.pop_back();
    if (index >= slide.groups.size()) return;
    ItemGroup &group = slide.groups[index];
    group.end = slide.items.size();
    group.bounds = bounds;
    // An empty group's own groups were empty too and are gone: it is the last.
    if (group.end == group.first && index + 1 == slide.groups.size()) slide.groups.pop_back();
}

void GroupCollector::EndAll(Slide &slide) {
    unkept_ = 0;
    while (!open_.empty()) {
        const size_t index = open_.back();
        Rect bounds = index < slide.groups.size() ? slide.groups[index].bounds : Rect{};
        End(slide, bounds);
    }
}

void GroupCollector::Reset() {
    open_.clear();
    unkept_ = 0;
}

}  // namespace ppt95::model
