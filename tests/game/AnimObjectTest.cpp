// Animated arena objects: what creation sets, the first frame's start of the animation, restarts only
// after an end, the locals' release, and a creation that finds no memory for its locals.
#include <gtest/gtest.h>

#include "engine/HAnim.h"
#include "engine/QorMalloc.h"
#include "game/AnimObject.h"
#include "tests/game/ObjectFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Every event the object receives is recorded, then handled by the animated object's own handler.
int32_t RecordThenHandle(s_object* object, s_INSTANCE* other, int32_t type, int32_t subtype, void* extra) {
    RecordEvent(object, other, type, subtype, extra);
    return AnimObjectEvent(object, other, type, subtype, extra);
}

class AnimObjectTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        AnimObjectStartup();
        RegisterProp("FLAGPOLE");
    }
    s_object* MakeObject() {
        s_INSTANCE_OBJECT* placed = PlacedInstance("flag", "FLAGPOLE", 1);
        placed->baseObjectId = BASE_OBJECT_ANIM_OBJECT;
        placed->radius = 2.0f;
        const s_Matrix4 m = PlaceAt(1.0f, 0.0f, 2.0f);
        s_object* o = ObjectAdd(&m, BASE_OBJECT_ANIM_OBJECT, placed, nullptr, nullptr);
        if (o) o->eventHandler = RecordThenHandle;
        return o;
    }
};

TEST_F(AnimObjectTest, CreationKeepsTheObjectDrawnLoadsItsModelAndWidensTheCache) {
    s_object* o = MakeObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->eventHandler, RecordThenHandle);
    ASSERT_NE(o->localVars, nullptr);
    EXPECT_EQ(static_cast<s_anim_object_locals*>(o->localVars)->hAnim, nullptr);
    EXPECT_EQ(o->sysFlags & (OSF_Auto_Remove | OSF_Remove_Off_Screen), 0u);
    EXPECT_NE(o->sysFlags & OSF_Always_Draw, 0u);
    EXPECT_NE(o->eventMask & OBJECT_MASK_Animate, 0u);
    EXPECT_EQ(o->data[0].type, uint32_t(DATA_TYPE_HMODEL));
    EXPECT_NE(o->data[0].ptr, nullptr);
    EXPECT_FLOAT_EQ(o->cacheRadius, o->radius + 0.5f);
    EXPECT_EQ(AnimObjectEvent(o, nullptr, OBJECT_EVENT_Killed, 0, nullptr), 0);
}

TEST_F(AnimObjectTest, TheFirstFrameAsksForTheAnimationAndOnlyAnEndedOneIsAskedForAgain) {
    s_object* o = MakeObject();
    ASSERT_NE(o, nullptr);
    AnimBehavior(nullptr, o);  // nothing played yet
    EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Animate), 1);
    // The prop has no animation to start: the next frame asks again.
    AnimBehavior(nullptr, o);
    EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Animate), 2);
    s_hanim playing{};
    auto* locals = static_cast<s_anim_object_locals*>(o->localVars);
    const struct {
        uint32_t sysFlags;
        int asks;
    } cases[] = {{0, 0}, {ANIM_SYS_Looped, 0}, {ANIM_SYS_Done, 1}};
    for (const auto& c : cases) {
        s_ObjectEvents.clear();
        playing.sysFlags = c.sysFlags;
        locals->hAnim = &playing;
        o->eventHandler = RecordEvent;  // recorded only: the test's animation stays in place
        AnimBehavior(nullptr, o);
        EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Animate), c.asks) << std::hex << c.sysFlags;
    }
    locals->hAnim = nullptr;
    o->eventHandler = RecordThenHandle;
}

TEST_F(AnimObjectTest, RemovalFreesTheLocals) {
    s_object* o = MakeObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(AnimObjectEvent(o, nullptr, OBJECT_EVENT_Removed, 0, nullptr), 1);
    EXPECT_EQ(o->localVars, nullptr);
    AnimBehavior(nullptr, o);  // without locals the behaviour still asks and places the model
}

TEST_F(AnimObjectTest, CreationWithoutMemoryForItsLocalsIsFatal) {
    EXPECT_DEATH(
        {
            s_INSTANCE_OBJECT* placed = PlacedInstance("flag", "FLAGPOLE", 1);
            placed->baseObjectId = BASE_OBJECT_ANIM_OBJECT;
            const s_Matrix4 m = PlaceAt(1.0f, 0.0f, 2.0f);
            // The heaps run dry, and the allocator hands out nothing instead of stopping.
            mmIgnoreNull = 1;
            for (uint32_t size = 1u << 20; size >= 8; size /= 2)
                while (QorMalloc(size, "Malloc", "AnimObjectTest", __LINE__) != nullptr) {
                }
            ObjectAdd(&m, BASE_OBJECT_ANIM_OBJECT, placed, nullptr, nullptr);
        },
        BareAssert("(thisObj)->localVars", "AnimObject", "Unable to allocate local vars!\n"));
}

}  // namespace
