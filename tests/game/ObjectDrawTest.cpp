// Scene object drawing: visibility with its Screen events and off-screen time, drawing through the
// draw sort, the faded draw's state, the highlight pulse and the shadow records.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/DrawSort.h"
#include "engine/HModel.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tools/lib/ChunkWriters.h"
#include "tests/game/ObjectFixture.h"

namespace {

int s_Draws = 0;
struct DrawState {
    int zWrite;
    bool combineLocked;
    uint32_t combine;
    uint32_t color;
};
DrawState s_During = {};

// Counts the draws and keeps the draw state it was called in; the model itself is not drawn.
int32_t CountingDraw(s_object*, const s_Matrix4*, int32_t) {
    ++s_Draws;
    s_During = {DrawContext.zBufferWriteEnable, (DrawContext.flags & DF_Combine_Mode_Locked) != 0,
                DrawContext.combineMode, DrawContext.color};
    return 0;
}

class ObjectDrawTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        s_Draws = 0;
        s_During = {};
        RegisterProp("PROP");
    }
    // A prop whose draws are counted; the default camera sits at the origin looking down -z.
    s_object* Prop(float z, uint32_t sysFlags = 0) {
        s_object* o = Add(0, 0, z);
        ObjectDataLoad(o, "PROP", 0, DATA_TYPE_HMODEL, 0);
        o->sysFlags |= sysFlags;
        o->drawHandler = CountingDraw;
        return o;
    }
};

TEST_F(ObjectDrawTest, OffScreenTimeIdlesOrRemovesAfterThreeSeconds) {
    const struct {
        const char* what;
        uint32_t sysFlags;
        float offScreenDistSq;
        uint32_t after;  // flags set once 3 s have passed
        bool removed;
    } cases[] = {
        {"Remove_Off_Screen", OSF_Remove_Off_Screen, 0.0f, OSF_Auto_Remove, true},
        {"Remove_Off_Screen in a group", OSF_Remove_Off_Screen | OSF_Group_Member, 0.0f, OSF_Group_Member_Remove, false},
        {"Idle_Off_Screen", OSF_Idle_Off_Screen, 0.0f, OSF_Idle, false},
        {"within the off-screen distance", OSF_Remove_Off_Screen, 400.0f, 0, false},
        {"neither flag", 0, 0.0f, 0, false},
    };
    for (const auto& c : cases) {
        s_ObjectEvents.clear();
        s_object* o = Add(0, 0, 10.0f);  // behind the camera, 10 units away
        o->sysFlags |= c.sysFlags;
        o->offScreenCameraDistSq = c.offScreenDistSq;
        RealDeltaTime = 1.0f;
        for (int i = 0; i < 3; ++i) ObjectDrawThread(nullptr, nullptr);
        EXPECT_TRUE(o->sysFlags & OSF_Off_Screen) << c.what;
        EXPECT_EQ(o->sysFlags & (OSF_Auto_Remove | OSF_Group_Member_Remove | OSF_Idle), 0u) << c.what << ": 3 s is not yet more";
        ObjectDrawThread(nullptr, nullptr);
        EXPECT_EQ(o->sysFlags & (OSF_Auto_Remove | OSF_Group_Member_Remove | OSF_Idle), c.after) << c.what;
        EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Screen), 1) << c.what;  // only when it went off
        ObjectUpdateThread(nullptr, nullptr);
        EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Removed), c.removed ? 1 : 0) << c.what;
        if (c.removed) continue;
        // Back in view: idling ends, the timer restarts and the object hears about it.
        o->matrix.element[11] = o->centerPos.z = -10.0f;
        ObjectDrawThread(nullptr, nullptr);
        EXPECT_EQ(o->sysFlags & (OSF_Off_Screen | OSF_Idle | OSF_Group_Member_Remove), 0u) << c.what;
        EXPECT_EQ(o->offScreenTimer, 0.0f) << c.what;
        EXPECT_EQ(CountEvents(o, OBJECT_EVENT_Screen), 2) << c.what;
        ObjectRemove(o);
    }
}

TEST_F(ObjectDrawTest, AlwaysDrawObjectsOutsideTheViewAreDrawnAndStillHearScreenEvents) {
    s_object* always = Prop(10.0f, OSF_Always_Draw);
    s_object* hidden = Prop(10.0f);
    s_object* seen = Prop(-10.0f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(CountEvents(always, OBJECT_EVENT_Screen), 1);
    EXPECT_EQ(CountEvents(hidden, OBJECT_EVENT_Screen), 1);
    EXPECT_EQ(CountEvents(seen, OBJECT_EVENT_Screen), 0);
    EXPECT_EQ(s_Draws, 6);  // the Always_Draw prop and the one in view, each once a frame
    EXPECT_TRUE(always->sysFlags & OSF_Off_Screen);
    EXPECT_LT(always->screenPos.z, 0.0f);

    // Drawing switched off: nothing is projected, drawn or told.
    EXPECT_EQ(ObjectRenderEnable(0), 1);
    s_Draws = 0;
    always->matrix.element[11] = always->centerPos.z = -10.0f;
    Frame();
    EXPECT_EQ(s_Draws, 0);
    EXPECT_EQ(CountEvents(always, OBJECT_EVENT_Screen), 1);
    ObjectRenderEnable(1);
    Frame();
    EXPECT_EQ(CountEvents(always, OBJECT_EVENT_Screen), 2);
    EXPECT_EQ(s_Draws, 2);
}

TEST_F(ObjectDrawTest, AProjectedRadiusBeyondWholePixelsIsHeldToTheLargest) {
    s_object* o = Add(0, 0, -10.0f);  // in view
    o->radius = 1e30f;
    ObjectDrawThread(nullptr, nullptr);
    EXPECT_EQ(o->screenRadius, 2147483520);
    o->radius = 1.0f;
    ObjectDrawThread(nullptr, nullptr);
    EXPECT_GT(o->screenRadius, 0);
    EXPECT_LT(o->screenRadius, 1000);
    ObjectRemove(o);
}

TEST_F(ObjectDrawTest, ObjectsGoThroughTheDrawSortAndAreDrawnInItsFlush) {
    s_object* o = Prop(-10.0f);
    DrawSortQueueRender = 1;
    const uint32_t before = DrawSortIndex;
    EXPECT_EQ(ObjectDraw(o), 0);
    EXPECT_EQ(DrawSortIndex, before + 1);
    EXPECT_EQ(s_Draws, 0);
    insertObjectGeom = 0;
    EXPECT_EQ(ObjectDraw(o), 1);
    EXPECT_EQ(s_Draws, 1);
    insertObjectGeom = 1;
}

TEST_F(ObjectDrawTest, AFadedObjectDrawsWithoutDepthWritesAndWithTheCombineModeLocked) {
    s_object* o = Prop(-10.0f);
    insertObjectGeom = 0;
    const struct {
        float alpha;
        DrawState during;
    } cases[] = {
        {0.5f, {0, true, 1, 0xFFFFFF7Fu}},
        {1.0f, {1, false, 0, 0xFFFFFFFFu}},
    };
    for (const auto& c : cases) {
        DrawSetZBufferWrite(1);
        DrawSetCombineMode(0);
        o->fadeParms.alpha = c.alpha;
        EXPECT_EQ(ObjectDraw(o), 1);
        EXPECT_EQ(s_During.zWrite, c.during.zWrite) << c.alpha;
        EXPECT_EQ(s_During.combineLocked, c.during.combineLocked) << c.alpha;
        EXPECT_EQ(s_During.combine, c.during.combine) << c.alpha;
        EXPECT_EQ(s_During.color, c.during.color) << c.alpha;
        // Afterwards: depth writes on, the combine mode back and free to change.
        EXPECT_EQ(DrawContext.zBufferWriteEnable, 1) << c.alpha;
        EXPECT_FALSE(DrawContext.flags & DF_Combine_Mode_Locked) << c.alpha;
        EXPECT_EQ(DrawContext.combineMode, 0u) << c.alpha;
    }
    insertObjectGeom = 1;
}

TEST_F(ObjectDrawTest, TheHighlightPulsesBetweenTheObjectColourAndTheHighlight) {
    s_object* o = Add(0, 0, -10.0f);
    o->highlightColor = 0xFF0000FFu;
    o->highlightMaxTime = 1.0f;
    DeltaTime = 0.25f;
    const struct {
        float time;
        uint32_t color;
        float next;
    } cases[] = {
        {0.0f, 0xFFFFFFFFu, 0.25f},  // all object colour
        {0.25f, 0xFF7F7FFFu, 0.5f},  // half way up
        {0.5f, 0xFF0000FFu, 0.75f},  // the peak
        {0.75f, 0xFF7F7FFFu, 1.0f},
        {1.0f, 0xFFFFFFFFu, 0.0f},  // past the end it starts again
    };
    for (const auto& c : cases) {
        o->highlightTime = c.time;
        ObjectDrawHighlight(o);
        EXPECT_EQ(DrawContext.color, c.color) << c.time;
        EXPECT_FLOAT_EQ(o->highlightTime, c.next) << c.time;
    }
    // Without a pulse time there is no pulse (and nothing divides by zero).
    o->highlightMaxTime = 0.0f;
    o->highlightTime = 0.0f;
    DrawSetFlatColor(0x12345678u);
    ObjectDrawHighlight(o);
    EXPECT_EQ(DrawContext.color, 0x12345678u);
    EXPECT_EQ(o->highlightTime, 0.0f);
}

TEST_F(ObjectDrawTest, AShadowRecordLivesOnlyWithinFortyUnitsOfTheCamera) {
    s_object* o = Prop(-10.0f);
    o->shadowRadius = 1.5f;
    o->cameraDistSq = 100.0f;
    ObjectDrawShadow(o);
    ASSERT_NE(o->projParms, nullptr);
    EXPECT_EQ(o->projParms->radius, 1.5f);
    EXPECT_EQ(o->projParms->blobBonesCount, 3);
    EXPECT_EQ(o->projParms->blobBoneIds[0], 1u);
    EXPECT_EQ(o->projParms->blobBoneIds[1], 29u);
    EXPECT_EQ(o->projParms->blobBoneIds[2], 33u);
    EXPECT_EQ(o->projParms->cacheList[0], o->physics->cache);
    std::vector<intptr_t> projections;
    for (const ObjectEvent& e : s_ObjectEvents)
        if (e.type == OBJECT_EVENT_Projection) projections.push_back(reinterpret_cast<intptr_t>(e.extra));
    EXPECT_EQ(projections, (std::vector<intptr_t>{0, 1}));  // made, then about to render

    s_ObjectEvents.clear();
    o->cameraDistSq = 1600.0f;
    ObjectDrawShadow(o);
    EXPECT_EQ(o->projParms, nullptr);
    ASSERT_EQ(CountEvents(o, OBJECT_EVENT_Projection), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(s_ObjectEvents.back().extra), 2);

    // Without a model there is nothing to cast a shadow.
    s_object* bare = Add(0, 0, -5.0f);
    bare->cameraDistSq = 1.0f;
    ObjectDrawShadow(bare);
    EXPECT_EQ(bare->projParms, nullptr);
}

TEST_F(ObjectDrawTest, LightsAreGatheredNearTheObjectUnlessRunTimeLightingIsOff) {
    s_object* o = Prop(-10.0f);
    const s_Vector3 near = {0, 1, -10, 0}, far = {0, 1, 200, 0};
    const s_Vector4 white = {1, 1, 1, 1};
    ASSERT_NE(SceneLightsAddPseudoPoint(&near, &white, 5.0f, 1.0f, 0x7FFF), nullptr);
    ASSERT_NE(SceneLightsAddPseudoPoint(&far, &white, 5.0f, 1.0f, 0x7FFF), nullptr);
    ObjectSetLights(o);
    EXPECT_EQ(NumObjectSceneLight, 1);
    EXPECT_TRUE(DrawContext.flags & DF_LightEnabled);
    o->sysFlags |= OSF_No_Run_Time_Lighting;
    ObjectSetLights(o);
    EXPECT_EQ(NumObjectSceneLight, 0);
    EXPECT_FALSE(DrawContext.flags & DF_LightEnabled);
}

// A 16 x 8 texture, red on the left half and blue on the right, under two sprites: the whole texture
// (0) and its right half (1).
TEST_F(ObjectDrawTest, ASpriteObjectDrawsItsSlotsSpriteAtItsPositionSizedByTheYScale) {
    std::vector<uint32_t> texels(16 * 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) texels[y * 16 + x] = x < 8 ? 0xFF0000FF : 0x0000FFFF;
    TimSpec tim;
    TimMapSpec map;
    map.width = 16, map.height = 8;
    map.image = TileRgba8(texels, 16, 8);
    tim.maps.push_back(map);
    ASSERT_NE(TextureLoad("HALVES", ChunkBlock(TimBytes(tim)), uint32_t(TimBytes(tim).size())), nullptr);
    SprSpec set;
    set.textures = {"HALVES"};
    SprSprite whole, right;
    whole.uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    right.uv = {{{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}};
    set.sprites = {whole, right};
    const std::vector<uint8_t> bytes = SprBytes(set);
    ASSERT_NE(SpriteLoad("SIGNS", ChunkBlock(bytes), uint32_t(bytes.size())), nullptr);

    s_object* o = Add(0, 0, -10.0f);
    ASSERT_EQ(ObjectDataLoad(o, "SIGNS", 1, DATA_TYPE_SPRITE, 0), 1);
    EXPECT_EQ(o->radius, 0.5f);
    insertObjectGeom = 0;
    DrawSetProjection(DC_PROJ_3D);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_POINT);
    auto colourAt = [](float x) {
        s_Vector3 screen;
        const s_Vector3 w = {x, 0.0f, -10.0f, 0.0f};
        DrawWorld2Screen(&screen, &w);
        return Peek(uint16_t(std::lround(screen.x)), uint16_t(std::lround(screen.y))) & 0xFFFFFF;
    };
    const struct {
        uint16_t id;
        float scaleY;
        float x;
        uint32_t colour;
    } cases[] = {
        {0, 2.0f, -0.5f, 0xFF0000u}, {0, 2.0f, 0.5f, 0x0000FFu}, {0, 2.0f, 1.5f, 0x000000u},
        {0, 4.0f, 1.5f, 0x0000FFu},  // twice as large, it reaches further out
        {1, 2.0f, -0.5f, 0x0000FFu}, {1, 2.0f, 0.5f, 0x0000FFu},  // the right half only
    };
    for (const auto& c : cases) {  // in an order where nothing drawn before covers a point still expected black
        o->data[0].id = c.id;
        o->scale.y = c.scaleY;
        EXPECT_EQ(ObjectDraw(o), 1);
        EXPECT_EQ(colourAt(c.x), c.colour) << "sprite " << c.id << " scale " << c.scaleY << " at " << c.x;
    }
    insertObjectGeom = 1;
}

}  // namespace
