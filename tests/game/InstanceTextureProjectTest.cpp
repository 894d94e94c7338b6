// Texture projectors: the module's tasks and pools, and a projector made by hand taking the shadow
// casters that stand in its cone each frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/QorThread.h"
#include "tests/game/ObjectFixture.h"

namespace {

// The projector is put together by hand: zeroed locals, six clip planes and an entry in the
// projector list. Frame then lets the objects offer themselves to it as they would to a loaded
// one.
class TextureProjectTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        m_Locals = static_cast<s_texproj_object_locals*>(
            QorCalloc(1, uint32_t(sizeof(s_texproj_object_locals)), "Calloc", "Test", __LINE__));
        // A box from x = -1 to 1 (inward planes), open enough in y and z.
        const float planes[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 50}, {0, -1, 0, 50}, {0, 0, 1, 50}, {0, 0, -1, 50}};
        // A point is inside when normal * point + distance is not negative: the first plane gives
        // x + 1, the second 1 - x, which together keep x from -1 to 1.
        for (int i = 0; i < 6; ++i)
            m_Locals->clipPlanes[i] = {{}, planes[i][0], planes[i][1], planes[i][2], planes[i][3]};
        m_Project.m_locals = m_Locals;
        m_Project.m_radius = 0.5f;
        m_Entry = static_cast<s_projector_list*>(RecordAlloc(ProjectorHeaderRecords));
        m_Entry->projectorObject = &m_Project;
        RecordInsertList(&ProjectorHeaderRecords->head, m_Entry);
        // Cleanup gives this entry back to the pool, so the locals have to point at it.
        m_Locals->projectorStatus = m_Entry;
    }
    void TearDown() override {
        // Runs before the base class takes its pools down, since the entry returns to one of them.
        m_Project.Cleanup();
        ObjectFixture::TearDown();
    }
    s_texproj_object_locals* m_Locals = nullptr;
    s_projector_list* m_Entry = nullptr;
    CTextureProject m_Project;
};

TEST_F(TextureProjectTest, TheModuleRunsItsFourTasksAtTheirPriorities) {
    const struct {
        const char* name;
        uint32_t priority;
    } expected[] = {{"ProjectorUpdateThread", 6401},
                    {"InstanceTextureProjectUpdateThread", 6400},
                    {"InstanceTextureProjectDrawThread", 6399},
                    {"ProjectorRenderThread", 5100}};
    for (const auto& e : expected) {
        bool found = false;
        // The first 32 characters may fill the name field without a terminator, hence strnlen. The
        // second name has 34 characters and is compared without its last two.
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            // Task names keep their first 32 characters.
            if (std::string(t->name, strnlen(t->name, THREAD_NAME_LENGTH)) == std::string(e.name).substr(0, THREAD_NAME_LENGTH))
                found = t->priority == e.priority;
        EXPECT_TRUE(found) << e.name;
    }
    EXPECT_EQ(ProjectorHeaderRecords->capacity, uint32_t(PROJECTOR_MAX));
    // The hand-made projector is not in this list: constructing one does not link it.
    EXPECT_EQ(TextureProjectList.m_LinkedList, nullptr);
}

TEST_F(TextureProjectTest, ShadowCastersInTheConeAreRecordedEachFrame) {
    // At x = 0.5 both x planes give positive distances, 1.5 and 0.5; at x = 3 the second gives -2.
    // The third object stands in the middle, so only its cleared flag keeps it out.
    s_object* inside = Add(0.5f, 0, -5);
    s_object* outside = Add(3.0f, 0, -5);
    s_object* noShadow = Add(0, 0, -5);
    noShadow->flags &= ~BOF_Cast_Shadow;
    Frame();
    EXPECT_TRUE(m_Locals->flags & TEXPROJ_LOCAL_activeRender);
    ASSERT_EQ(m_Locals->numObjShadowCast, 1);
    EXPECT_EQ(m_Locals->objShadowCast[0], inside);
    // The projector forgets its casters each frame before the objects offer themselves again.
    inside->position.x = inside->matrix.element[3] = 5.0f;
    Frame();
    EXPECT_FALSE(m_Locals->flags & TEXPROJ_LOCAL_activeRender);
    EXPECT_EQ(m_Locals->numObjShadowCast, 0);
    (void)outside;
}

TEST_F(TextureProjectTest, APlaceForSixteenCastersAfterWhichTheLastIsReplaced) {
    std::vector<s_object*> objects;
    for (int i = 0; i < 18; ++i) objects.push_back(Add(0, 0, -5));
    // Objects 0 to 15 fill the places; 16 and then 17 each overwrite the last one. The call
    // returns 1 even when it replaces a caster.
    for (s_object* o : objects) EXPECT_EQ(TextureProjectTestObj(&m_Project, o), 1);
    EXPECT_EQ(m_Locals->numObjShadowCast, TEXPROJ_MAX_SHADOW_CASTERS);
    EXPECT_EQ(m_Locals->objShadowCast[14], objects[14]);
    EXPECT_EQ(m_Locals->objShadowCast[15], objects[17]);
}

TEST_F(TextureProjectTest, CleanupReturnsTheProjectorEntry) {
    // The count is of free records, taken after SetUp has used one.
    const uint32_t free = ProjectorHeaderRecords->count;
    // TearDown calls Cleanup once more, so it has to accept a projector whose locals are already
    // null.
    m_Project.Cleanup();
    EXPECT_EQ(m_Project.m_locals, nullptr);
    EXPECT_EQ(ProjectorHeaderRecords->count, free + 1);
    EXPECT_EQ(ProjectorHeaderRecords->head.next, nullptr);
}

}  // namespace
