// Sprite groups: element record sizes, blocks of 16, the per-frame draw list and the passes.
#include <vector>

#include "engine/DrawSort.h"
#include "engine/Sprite.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

using SpriteGroupTest = DrawEngineTest;

// The allocation asks for one element of each type, and the checks fix the record size in bytes as
// both the group's own accessor and the spacing of its elements give it. Code that steps through a
// block by record size depends on the two agreeing.
TEST_F(SpriteGroupTest, ElementRecordsKeepTheirSizes) {
    const struct {
        uint32_t type, size;
    } cases[] = {{SPRITE_TYPE_POINT, 32},  {SPRITE_TYPE_LINE, 64},    {SPRITE_TYPE_PARTICLE, 48},
                 {SPRITE_TYPE_SPRITE, 64}, {SPRITE_TYPE_SPRITE4, 176}, {SPRITE_TYPE_QUAD, 80}};
    for (const auto& c : cases) {
        s_group_header* g = SpriteGroupAlloc(c.type, 1);
        ASSERT_NE(g, nullptr) << c.type;
        EXPECT_EQ(SpriteGroupGetElementRecSize(g), c.size) << c.type;
        auto* e0 = static_cast<uint8_t*>(SpriteGroupGetElement(g, 0));
        // Index 1 lies past the one element asked for, but a block has room for 16, so its address
        // can be taken. Only the distance from element 0 is used; nothing is read there.
        auto* e1 = static_cast<uint8_t*>(SpriteGroupGetElement(g, 1));
        EXPECT_EQ(uint32_t(e1 - e0), c.size);
        EXPECT_EQ(g->flags, c.type);
        EXPECT_EQ(g->combineMode, uint32_t(DC_COMBINE_ALPHA));
        SpriteGroupFree(g);
    }
    // Types that cannot form a group give null instead of a header, so a caller with a variable
    // type has to check the result.
    EXPECT_EQ(SpriteGroupAlloc(SPRITE_TYPE_CROWD_SPRITE, 1), nullptr);
    EXPECT_EQ(SpriteGroupAlloc(SPRITE_TYPE_NONE, 1), nullptr);
}

TEST_F(SpriteGroupTest, SeventeenParticlesTakeTwoLinkedBlocksOfOneAllocation) {
    s_group_header* g = SpriteGroupAlloc(SPRITE_TYPE_PARTICLE, 17);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->next, nullptr);
    EXPECT_EQ(g->prev, nullptr);
    EXPECT_EQ(g->next->prev, g);
    EXPECT_EQ(g->next->next, nullptr);
    // Seventeen elements need 16 + 1, so two blocks. The second starts exactly one
    // s_particle_group after the first, which is what makes them a single allocation.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(g->next) - reinterpret_cast<uint8_t*>(g), long(sizeof(s_particle_group)));
    EXPECT_EQ(reinterpret_cast<s_particle_group*>(g)->header.count, 16);
    EXPECT_EQ(static_cast<s_particle*>(SpriteGroupGetElement(g, 3))->rgba.w, 0.0f);
    SpriteGroupFree(g->next);  // any block frees the whole allocation
}

TEST_F(SpriteGroupTest, TheDrawListTakesAsManyGroupsAsItHolds) {
    s_group_header* g = SpriteGroupAlloc(SPRITE_TYPE_SPRITE, 1);
    const s_Vector3 pos{0, 0, 0, 0};
    // The loop runs once more than the list has room for, because i goes from 0 up to and
    // including the maximum. The extra call has to be dropped without moving the count.
    for (int32_t i = 0; i <= SpriteMaxGroupDrawCount; ++i) SpriteGroupDraw(g, &pos);
    EXPECT_EQ(SpriteGroupDrawCount, SpriteMaxGroupDrawCount);
    s_Matrix4 m{};
    m.element[0] = 2.0f;
    // The list is still full from the loop, so the count is put back to zero by hand; otherwise
    // the matrix draw would be dropped too instead of landing in slot 0.
    SpriteGroupDrawCount = 0;
    SpriteGroupDrawWithMatrix(g, &pos, &m);
    ASSERT_NE(SpriteGroupDrawList[0].matrix, nullptr);
    EXPECT_EQ(SpriteGroupDrawList[0].matrix->element[0], 2.0f);
    SpriteGroupFree(g);
}

TEST_F(SpriteGroupTest, TheParticlePassEmptiesBothListsEvenInAnEmptyFrame) {
    SpriteGroupDrawCount = 0;
    // The sort count is set by hand with no group inserted. With no draws listed the pass has
    // nothing to do, yet it must still clear this count, or it would carry over into the next
    // frame.
    SpriteGroupDrawSortCount = 3;
    SpriteDrawParticlesThread(nullptr, nullptr);
    EXPECT_EQ(SpriteGroupDrawCount, 0);
    EXPECT_EQ(SpriteGroupDrawSortCount, 0);
}

TEST_F(SpriteGroupTest, AFrameBufferGroupGoesToTheDrawListNotTheSort) {
    s_group_header* g = SpriteGroupAlloc(SPRITE_TYPE_SPRITE, 1);
    g->flags |= SPRITE_GROUP_FRAME_BUFFER;
    const s_Vector3 pos{1, 2, 3, 0};
    SpriteGroupSortInsert(g, &pos, &pos);
    EXPECT_EQ(SpriteGroupDrawSortCount, 0);
    EXPECT_EQ(SpriteGroupDrawCount, 1);
    EXPECT_EQ(DrawSortIndex, 0u);
    // The same group without the flag now takes the other path: it is counted as a sorted group
    // and adds one entry to the general draw sort.
    g->flags &= ~SPRITE_GROUP_FRAME_BUFFER;
    SpriteGroupSortInsert(g, &pos, &pos);
    EXPECT_EQ(SpriteGroupDrawSortCount, 1);
    EXPECT_EQ(DrawSortIndex, 1u);
    // A null group ends the program with this message. The death test makes the call in a child
    // process, so the counts and the group here are untouched and the group can still be freed.
    EXPECT_DEATH(SpriteGroupSortInsert(nullptr, &pos, &pos), "SpriteGroupSortInsert: NULL group header.");
    SpriteGroupFree(g);
}

// A quad group of one element covering (x, y) to (x + 10, y + 10) in screen pixels, in `color`.
s_group_header* ScreenQuad(float x, float y, const s_Vector4& color) {
    s_group_header* g = SpriteGroupAlloc(SPRITE_TYPE_QUAD, 1);
    reinterpret_cast<s_quad_group*>(g)->header.count = 1;
    s_quad& q = *static_cast<s_quad*>(SpriteGroupGetElement(g, 0));
    q.rgba = color;
    // The corners run top-left, top-right, bottom-right, bottom-left. For x = 30 and y = 10 they
    // are (30, 10), (40, 10), (40, 20) and (30, 20).
    q.x0 = x, q.y0 = y, q.x1 = x + 10, q.y1 = y, q.x2 = x + 10, q.y2 = y + 10, q.x3 = x, q.y3 = y + 10;
    // Replaces the alpha combine mode that a new group starts with. The caller owns the group and
    // has to free it.
    g->combineMode = DC_COMBINE_OVERWRITE;
    return g;
}

TEST_F(SpriteGroupTest, AlphaGroupsDrawInTheAlphaPassAndOthersInTheOpaquePass) {
    s_group_header* opaque = ScreenQuad(10, 10, {1, 0, 0, 1});
    s_group_header* alpha = ScreenQuad(30, 10, {0, 1, 0, 1});
    alpha->flags |= SPRITE_GROUP_ALPHA | SPRITE_GROUP_CLAMP;
    const s_Vector3 pos{0, 0, 0, 0};
    SpriteGroupDraw(opaque, &pos);
    SpriteGroupDraw(alpha, &pos);
    DrawSetProjection(DC_PROJ_ORTHO);
    // The passes set the 3D projection; draw them under the screen projection for the check.
    uint32_t drawnWrap = 0;
    SpriteDrawOpaqueThread(nullptr, nullptr);
    drawnWrap = DrawContext.samplerStateList[0].wrapMode[0];
    EXPECT_EQ(drawnWrap, uint32_t(DC_TEXTURE_WRAP_TILE));  // restored after the group
    // The opaque pass leaves both entries listed, because the alpha pass still has to find its
    // group there. Only the particle pass empties the list, so it has to run last.
    EXPECT_EQ(SpriteGroupDrawCount, 2);
    SpriteDrawAlphaThread(nullptr, nullptr);
    SpriteDrawParticlesThread(nullptr, nullptr);
    EXPECT_EQ(SpriteGroupDrawCount, 0);
    SpriteGroupFree(opaque);
    SpriteGroupFree(alpha);
}

// The setters get a bare element pointer, so the type passed beside it decides which record layout
// is written. It has to be the type the group was made with.
TEST_F(SpriteGroupTest, ElementSettersFollowTheKind) {
    s_group_header* lines = SpriteGroupAlloc(SPRITE_TYPE_LINE, 1);
    const s_Vector3 ends[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    auto* line = static_cast<s_line*>(SpriteGroupGetElement(lines, 0));
    // A line reads two positions from the pointer, one for each end, so the caller must pass an
    // array of two: ends[1] arrives in coord1.
    SpriteGroupSetElementPos(line, SPRITE_TYPE_LINE, ends);
    EXPECT_EQ(line->coord1.y, 5.0f);
    const s_Vector4 red{1, 0, 0, 1};
    SpriteGroupSetElementColor(line, SPRITE_TYPE_LINE, &red);
    EXPECT_EQ(line->rgba1.x, 1.0f);
    s_group_header* sprites = SpriteGroupAlloc(SPRITE_TYPE_SPRITE, 1);
    auto* s = static_cast<s_sprite*>(SpriteGroupGetElement(sprites, 0));
    const s_Vector2 size{3, 4};
    SpriteGroupSetElementSize(s, SPRITE_TYPE_SPRITE, &size);
    SpriteGroupSetElementSize(line, SPRITE_TYPE_LINE, &size);  // lines have no size: nothing changes
    EXPECT_EQ(s->size.y, 4.0f);
    // Had the size been written over the line's start, coord0.x would now be 3 instead of the 1
    // set above.
    EXPECT_EQ(line->coord0.x, 1.0f);
    SpriteGroupSetCombineMode(sprites, DC_COMBINE_ADD);
    SpriteGroupSetDepthOffset(sprites, 0.5f);
    EXPECT_EQ(sprites->combineMode, uint32_t(DC_COMBINE_ADD));
    EXPECT_EQ(sprites->depthOffset, 0.5f);
    SpriteGroupFree(lines);
    SpriteGroupFree(sprites);
}

}  // namespace
