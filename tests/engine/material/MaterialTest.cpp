// Materials: presets, loading, the pass filter and Set, and simple texture animation.
#include <cstring>

#include <vector>

#include "engine/Draw.h"
#include "engine/QorMaterial.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/GxTextureWriter.h"

namespace {

using MaterialTest = DrawEngineTest;

// Hands each test its own copy of a preset, so the tests below can change flags, draw modes and
// passes without altering the table that later tests read.
s_QOR_MATERIAL Preset(uint32_t mode) { return QorMaterial.GetMaterialMode(mode); }

TEST_F(MaterialTest, PresetTwentyNineIsTheRedSpecularTestMaterial) {
    const s_QOR_MATERIAL m = Preset(MATERIAL_MODE_SPECULAR_TEST);
    EXPECT_EQ(m.mode, 29u);
    EXPECT_EQ(m.specular.x, 1.0f);
    EXPECT_EQ(m.specular.y, 0.0f);
    EXPECT_EQ(m.specular.z, 0.0f);
    EXPECT_EQ(m.drawModes.cull, DC_CULL_BACK);
    EXPECT_EQ(m.drawModes.wrap, DC_TEXTURE_WRAP_CLAMP);
    EXPECT_STREQ(m.texturePassList[0].textureName, "EARTH512");
    EXPECT_EQ(m.shininess, 40.0f);
    EXPECT_EQ(Preset(0).setupFunc, MATERIAL_SETUP_DEFAULT);
    EXPECT_EQ(Preset(MATERIAL_MODE_REFRACT).texturePassList[0].parms[3], 640.0f);
}

TEST_F(MaterialTest, LoadTurnsEveryStencilOffAndTakesTheSetupOfTheMode) {
    // The outer entries use special modes and the middle one uses mode 0, so one call to Load
    // shows both set-up choices.
    s_QOR_MATERIAL list[3] = {Preset(MATERIAL_MODE_GLOW), Preset(0), Preset(MATERIAL_MODE_OUTLINE)};
    for (s_QOR_MATERIAL& m : list) {
        // Stencil on and set-up 77 are values that Load has to replace. If it skipped an entry,
        // the old values would still be there for the checks to catch.
        m.drawModes.stencil = DC_STENCIL_ON;
        m.setupFunc = 77;
    }
    QorMaterial.Load(list, 3);
    for (const s_QOR_MATERIAL& m : list) EXPECT_EQ(m.drawModes.stencil, DC_STENCIL_OFF);
    EXPECT_EQ(list[0].setupFunc, MATERIAL_SETUP_STANDARD);
    EXPECT_EQ(list[1].setupFunc, MATERIAL_SETUP_DEFAULT);
}

// Both entries start as the same preset with one pass. After Load the first has a new mode and a
// second pass, while the other still has its mode and single pass, so the highlight depends on the
// position in the list and not on the material.
TEST_F(MaterialTest, OnlyTheFirstMaterialGainsTheHighlightPassWhileTheOverwriteIsSet) {
    s_QOR_MATERIAL list[2] = {Preset(MATERIAL_MODE_DEFAULT), Preset(MATERIAL_MODE_DEFAULT)};
    secondPassOverwrite = 1;
    QorMaterial.Load(list, 2);
    // The flag is global, so it is cleared right after the one Load that needs it. Left set, it
    // would give the first material of every later Load the extra pass.
    secondPassOverwrite = 0;
    EXPECT_EQ(list[0].mode, uint32_t(MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D));
    EXPECT_EQ(list[0].numTexturePasses, 2);
    EXPECT_STREQ(list[0].texturePassList[1].textureName, "SPECHL01");
    EXPECT_EQ(list[0].texturePassList[1].mode, uint32_t(TEXTURE_MODE_SPECULAR_REFLECT));
    EXPECT_EQ(list[1].mode, uint32_t(MATERIAL_MODE_DEFAULT));
    EXPECT_EQ(list[1].numTexturePasses, 1);
}

// A material whose combine mode shows whether its set-up ran.
s_QOR_MATERIAL Marked(uint32_t flags) {
    s_QOR_MATERIAL m = Preset(MATERIAL_MODE_ALPHA_ADD);
    // The flags replace those of the preset completely, so only the bits a test passes in decide
    // how the filter treats the material.
    m.flags = flags;
    m.drawModes.combine = DC_COMBINE_SUBTRACT;
    return m;
}

// One row of the filter table: expected is what Set(0) returns, and applied says whether the
// material's combine mode reached the draw context.
struct SetCase {
    const char* rule;
    uint32_t flags;
    uint32_t filter;
    int expected;
    bool applied;
};

// One shared bit between flags and filter is enough to draw. The no-draw row is the exception: its
// opaque bit matches the all-ones filter, yet Set still returns 0, so MF_No_Draw outranks any
// match.
TEST_F(MaterialTest, SetDrawsOnlyMaterialsThatShareABitWithTheFilter) {
    const SetCase cases[] = {
        {"opaque under the alpha filter", MF_Has_Opaque, MATERIAL_FILTER_ALPHA, 0, false},
        {"opaque under the default filter", MF_Has_Opaque, MATERIAL_FILTER_DEFAULT, 1, true},
        {"emissive under the arena filter", MF_Has_Emmisive, MATERIAL_FILTER_ARENA_OPAQUE, 1, true},
        {"emissive under the default filter", MF_Has_Emmisive, MATERIAL_FILTER_DEFAULT, 0, false},
        {"no-draw under every filter", MF_Has_Opaque | MF_No_Draw, 0xFFFFFFFFu, 0, false},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.rule);
        s_QOR_MATERIAL list[1] = {Marked(c.flags)};
        // Without this reset, the subtract mode applied by the third case would still be in the
        // context during the fourth, and a rejected material would look applied.
        QorMaterial.EndRender();  // the draw state back to its defaults; the next Set saves it afresh
        QorMaterial.SetFilter(c.filter);
        QorMaterial.SetList(list, 1);
        EXPECT_EQ(QorMaterial.Set(0), c.expected);
        EXPECT_EQ(DrawContext.combineMode == DC_COMBINE_SUBTRACT, c.applied);
        EXPECT_EQ(QorMaterial.Set(1), 0);  // beyond the list
    }
}

// Set makes the material current even when the filter turns it down. The second Set(0) therefore
// finds it already current, returns 1 under the new filter and skips the set-up. Code that changes
// the filter between two calls for the same index can't count on the draw modes having been
// applied.
TEST_F(MaterialTest, ARejectedMaterialStaysCurrentSoALaterSetPassesWithoutApplyingIt) {
    s_QOR_MATERIAL list[1] = {Marked(MF_Has_Opaque)};
    // A known mode other than subtract, so the last combine check can tell an untouched context
    // from an applied material.
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    QorMaterial.SetList(list, 1);
    QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
    EXPECT_EQ(QorMaterial.Set(0), 0);
    QorMaterial.SetFilter(MF_Has_Opaque);
    EXPECT_EQ(QorMaterial.Set(0), 1);
    EXPECT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_ALPHA));  // the set-up has still not run
    EXPECT_EQ(QorMaterial.TestFilter(0), 1);
}

// A model's draw puts back the modes it found after its materials, and the object draw turns depth
// writes on after each object, both past the materials: the next model's list, with a material of the
// same draw modes as the last one applied, still gets them.
TEST_F(MaterialTest, ANewListAppliesTheModesOfItsMaterialAfterTheDrawStateChangedBehindTheMaterials) {
    s_QOR_MATERIAL wall[1] = {Marked(MF_Has_Opaque)};
    // A second mode to watch besides the combine mode. It is the opposite of the depth write state
    // that is set behind the materials further down.
    wall[0].drawModes.zbufwrite = 0;
    QorMaterial.EndRender();
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    QorMaterial.SetList(wall, 1);
    // These are assertions because the rest means nothing unless the first list really applied its
    // modes.
    ASSERT_EQ(QorMaterial.Set(0), 1);
    ASSERT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_SUBTRACT));
    ASSERT_EQ(DrawContext.zBufferWriteEnable, 0);
    // The draw puts back what it found; the object draw turns depth writes on.
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetZBufferWrite(1);
    // The copy has the same draw modes at a different address. If SetList kept trusting the modes
    // it applied last, it would see no difference and leave alpha blending and depth writes on.
    s_QOR_MATERIAL next[1] = {wall[0]};
    QorMaterial.SetList(next, 1);
    EXPECT_EQ(QorMaterial.Set(0), 1);
    EXPECT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_SUBTRACT));
    EXPECT_EQ(DrawContext.zBufferWriteEnable, 0);
}

// With a null list the material pointer falls back to preset 0, and its overwrite mode is in the
// context straight after SetList, without a call to Set.
TEST_F(MaterialTest, AnEmptyListDrawsWithTheDefaultMaterialAndALockOverridesTheList) {
    QorMaterial.SetList(nullptr, 0);
    EXPECT_EQ(QorMaterial.m_Material, QorMaterial.GetMaterialModePtr(0));
    EXPECT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_OVERWRITE));
    // The flags are chosen so that the alpha filter accepts the locked material and refuses the
    // listed one. A result of 1 from Set(0) can then only come from the lock.
    s_QOR_MATERIAL locked = Marked(MF_Has_Alpha);
    s_QOR_MATERIAL list[1] = {Marked(MF_Has_Opaque)};
    QorMaterial.Lock(locked);
    QorMaterial.SetList(list, 1);
    QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
    EXPECT_EQ(QorMaterial.Set(0), 1);
    // The lock keeps the address of the caller's material, not a copy, so that material must
    // outlive the lock. Here Unlock runs before the local goes out of scope.
    EXPECT_EQ(QorMaterial.m_Material, &locked);
    QorMaterial.Unlock();
    QorMaterial.RestoreDrawContext();
}

// One animation step from time 0: m03 and m13 are the expected texture offsets in matrix elements
// 3 and 7, and p5 is the running value the step leaves in parms[5].
struct AnimCase {
    const char* rule;
    float parms[6];
    float time;
    float m03, m13;
    float p5;
};

// For the flip-book, 2.75 s at 2 frames a second is position 5.5, so frame 5: column 1 of 4 gives
// 0.25 and row 1 of 2 gives 0.5. At 4.5 s the position is 9, which wraps past 8 frames to 1, so
// the row offset returns to 0. A scroll of 0.75 for 2 s reaches 1.5 and wraps to 0.5. Scrolls
// leave parms[5] at 0.
TEST_F(MaterialTest, SimpleTextureAnimationMovesTheTextureMatrix) {
    const AnimCase cases[] = {
        {"a 4 x 2 flip-book at 2 frames a second shows frame 5 after 2.75 s", {2.0f, 8, 4002, 0, 0, 0}, 2.75f,
         0.25f, 0.5f, 5.5f},
        {"a flip-book wraps past its last frame", {2.0f, 8, 4002, 0, 0, 0}, 4.5f, 0.25f, 0.0f, 1.0f},
        {"a scroll moves the offsets by speed times time", {0.25f, 0.5f, 0, 0, 0, 0}, 1.0f, 0.25f, 0.5f, 0.0f},
        {"a scroll past 1 wraps", {0.75f, 0.0f, 0, 0, 0, 0}, 2.0f, 0.5f, 0.0f, 0.0f},
    };
    for (const AnimCase& c : cases) {
        SCOPED_TRACE(c.rule);
        s_QOR_MATERIAL m = Preset(MATERIAL_MODE_ANIMATE);
        std::memcpy(m.texturePassList[0].parms, c.parms, sizeof c.parms);
        // The step covers the time since the last one. Starting from 0 makes the elapsed time
        // equal to GameTime.
        MaterialSetLastStepTime(&m, 0.0f);
        GameTime = c.time;
        EXPECT_EQ(QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[0], &m), 1);
        EXPECT_FLOAT_EQ(m.matrix.element[3], c.m03);
        EXPECT_FLOAT_EQ(m.matrix.element[7], c.m13);
        EXPECT_FLOAT_EQ(m.texturePassList[0].parms[5], c.p5);
        // The call stores the current time, so the next step counts only what passes after it.
        EXPECT_EQ(MaterialLastStepTime(&m), c.time);
    }
}

// A speed of 90 in parms[2] for one second leaves an angle of 90 degrees in parms[5].
TEST_F(MaterialTest, ARotationTurnsAboutTheTextureCentre) {
    s_QOR_MATERIAL m = Preset(MATERIAL_MODE_ANIMATE);
    const float parms[6] = {0, 0, 90, 0, 0, 0};
    std::memcpy(m.texturePassList[0].parms, parms, sizeof parms);
    MaterialSetLastStepTime(&m, 0.0f);
    GameTime = 1.0f;
    QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[0], &m);
    EXPECT_FLOAT_EQ(m.texturePassList[0].parms[5], 90.0f);
    // The centre (0.5, 0.5) stays where it is.
    const float* e = m.matrix.element;
    EXPECT_NEAR(e[0] * 0.5f + e[1] * 0.5f + e[3], 0.5f, 1e-3f);
    EXPECT_NEAR(e[4] * 0.5f + e[5] * 0.5f + e[7], 0.5f, 1e-3f);
    // An identity matrix would keep the centre in place too. A cosine near 0 shows that the
    // quarter turn really happened.
    EXPECT_NEAR(e[0], 0.0f, 1e-3f);
}

// A quarter second uses up 250 ms of the delay, so 500000 drops to 250000. The offset stays 0,
// although a speed of 1 would otherwise have moved it by 0.25.
TEST_F(MaterialTest, ADelayHoldsTheAnimationUntilItRunsOut) {
    s_QOR_MATERIAL m = Preset(MATERIAL_MODE_ANIMATE);
    const float parms[6] = {1.0f, 0.0f, 0, 500000.0f, 0, 0};  // 500 ms delay, no pause
    std::memcpy(m.texturePassList[0].parms, parms, sizeof parms);
    MaterialSetLastStepTime(&m, 0.0f);
    GameTime = 0.25f;
    QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[0], &m);
    EXPECT_EQ(m.matrix.element[3], 0.0f);
    EXPECT_EQ(m.texturePassList[0].parms[3], 250000.0f);
}

// The preset's own parameters move nothing, so the call returns 0 both times. The return value
// reports movement only: the second call still puts the video frame into the pass.
TEST_F(MaterialTest, AStillAnimatedPassShowsTheVideoFrameOnlyWhileAVideoPlays) {
    s_QOR_MATERIAL m = Preset(MATERIAL_MODE_ANIMATE);
    EXPECT_EQ(QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[0], &m), 0);
    EXPECT_EQ(MaterialPassTexture(&m.texturePassList[0]), nullptr);
    // Only the address matters, as a recognisable texture pointer. Being static, it can be used in
    // the lambda without a capture.
    static int frame;
    VideoTextureCallback = [](s_TEXTURE_PASS*) { return reinterpret_cast<s_texture*>(&frame); };
    EXPECT_EQ(QorMaterial.ApplySimpleTextureAnimation(&m.texturePassList[0], &m), 0);
    EXPECT_EQ(MaterialPassTexture(&m.texturePassList[0]), reinterpret_cast<s_texture*>(&frame));
    // The callback is global and would otherwise hand its fake texture to later tests.
    VideoTextureCallback = nullptr;
}

// An 8 x 8 texture of one colour, made at run time over an image the test keeps.
s_texture* SolidTexture(std::vector<uint8_t>& image, GxRgba colour) {
    // The 64 texels fill the 8 x 8 image. The texture is created over this buffer, so the vector
    // must stay alive and unchanged until TextureFree.
    image = GxTileRgba8(std::vector<GxRgba>(64, colour), 8, 8);
    return TextureCreate(8, 8, 32, 0, image.data(), nullptr);
}

// Draws a screen quad facing the camera with the material locked and reads its middle.
uint32_t DrawWith(s_QOR_MATERIAL& m, float x) {
    // The lock has to last until DrawEnd, so that the quad is drawn with this material and not
    // with one from a list.
    QorMaterial.Lock(m);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawBegin(PRIM_QUAD);
    const float corners[4][2] = {{0, 100}, {40, 100}, {40, 140}, {0, 140}};
    for (const auto& c : corners) {
        // Starting from the context's current vertex fills the fields that are not set here. All
        // corners share one texture coordinate because the textures have a single colour.
        s_draw_vertex v = DrawContext.vertex;
        v.coord = {x + c[0], c[1], 0.0f, 1.0f};
        v.normal = {0.0f, 0.0f, 1.0f, 0.0f};
        v.u = v.v = 0.5f;
        DrawVertex(&v);
    }
    DrawEnd();
    QorMaterial.Unlock();
    QorMaterial.RestoreDrawContext();
    uint32_t argb = 0;
    // The quad runs from x to x + 40 and from 100 to 140, so this is its middle. The mask then
    // drops alpha and leaves 24-bit RGB.
    GXPeekARGB(uint16_t(x + 20), 120, &argb);
    return argb & 0xFFFFFF;
}

// The pass adds channel by channel to the grey 0x40: red gives 0x40 + 0x80 = 0xC0, blue gives 0x40
// + 0x90 = 0xD0. A specular alpha of 0 scales the added part away.
TEST_F(MaterialTest, TheSpecularReflectPassAddsItsTextureFromMapSix) {
    std::vector<uint8_t> diffuseImage, redImage, blueImage;
    s_texture* diffuse = SolidTexture(diffuseImage, {0x40, 0x40, 0x40, 0xFF});
    s_texture* red = SolidTexture(redImage, {0x80, 0x00, 0x00, 0xFF});
    s_texture* blue = SolidTexture(blueImage, {0x00, 0x00, 0x90, 0xFF});
    s_QOR_MATERIAL m = Preset(MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D);
    // Without lighting the diffuse texture shows its plain 0x404040, and without culling the
    // winding of the quad doesn't matter.
    m.drawModes.lighting = 0;
    m.drawModes.cull = DC_CULL_NONE;
    MaterialSetPassTexture(&m.texturePassList[0], diffuse);
    struct {
        const char* rule;
        s_texture* reflection;
        float specularAlpha;
        uint32_t rgb;
    } cases[] = {
        {"the red reflection adds to the diffuse texture", red, 1.0f, 0xC04040},
        {"another texture in the pass is what map 6 then holds", blue, 1.0f, 0x4040D0},
        {"without specular alpha the pass adds nothing", red, 0.0f, 0x404040},
    };
    float x = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        MaterialSetPassTexture(&m.texturePassList[1], c.reflection);
        m.specular.w = c.specularAlpha;
        EXPECT_EQ(DrawWith(m, x), c.rgb);
        // A step of 60 is wider than the 40-wide quad, so no case draws over the pixels of an
        // earlier one.
        x += 60.0f;
    }
    // The textures are freed while the image vectors they were made over still exist.
    for (s_texture* t : {diffuse, red, blue}) TextureFree(t);
}

TEST_F(MaterialTest, TheStartAndEndTasksBracketTheFrame) {
    // The value -1 tells a task that didn't run from one that ran and found the materials
    // inactive.
    int activeInFrame = -1;
    // The task order 5300 falls between the material start and end tasks, so the flag reads 1
    // inside the frame and is back to 0 once the wait returns.
    AddTask(5300, [&] { activeInFrame = QorMaterial.m_Active; });
    EventWait(1);
    EXPECT_EQ(activeInFrame, 1);
    EXPECT_EQ(QorMaterial.m_Active, 0);
}

}  // namespace
