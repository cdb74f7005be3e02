#include "host/handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace ppt95::host {
namespace {

// A stand-in for a C library's object and its free function, recording what
// it frees.
struct Thing {
    int id = 0;
};
std::vector<int> freed;
void FreeThing(Thing *thing) {
    freed.push_back(thing->id);
    delete thing;
}
using ThingHandle = Handle<Thing, FreeThing>;

// A C function that hands back a new object through an out parameter, or
// nothing when `id` is 0.
bool MakeThing(int id, Thing **out) {
    *out = id != 0 ? new Thing{id} : nullptr;
    return id != 0;
}

class Handles : public ::testing::Test {
protected:
    void SetUp() override { freed.clear(); }
};

TEST_F(Handles, FreeTheirObjectOnceWhenTheyGo) {
    {
        ThingHandle first(new Thing{1});
        ThingHandle moved = std::move(first);
        EXPECT_TRUE(freed.empty());
    }
    EXPECT_EQ(freed, std::vector<int>{1});
    static_assert(sizeof(ThingHandle) == sizeof(Thing *), "a handle is the size of a pointer");
}

TEST_F(Handles, NeverFreeNull) {
    // g_object_unref(NULL) and its kind complain or crash: an empty handle calls nothing.
    { ThingHandle empty; }
    EXPECT_TRUE(freed.empty());
}

TEST_F(Handles, OutParamHandsTheObjectToTheHandleAndDropsTheOldOne) {
    ThingHandle thing;
    EXPECT_TRUE(MakeThing(2, OutParam(thing)));
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->id, 2);
    // A second call starts from null, as GLib's error out parameters must,
    // and the object the handle held goes.
    EXPECT_FALSE(MakeThing(0, OutParam(thing)));
    EXPECT_EQ(thing, nullptr);
    EXPECT_EQ(freed, std::vector<int>{2});
}

TEST_F(Handles, GObjectHandleDropsItsReference) {
    GObject *object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_object_ref(object);  // ours, to watch the count
    { GObjectHandle<GObject> handle(object); }
    EXPECT_EQ(object->ref_count, 1u);
    g_object_unref(object);
}

}  // namespace
}  // namespace ppt95::host
