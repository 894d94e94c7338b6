// The sample content drawn through the engine: the arena scene started from its model, and a mannequin
// posed in idle standing on the mat, drawn as the player object draws it (scale 0.01). The frame shows the
// costume where the chest projects, the mat beside the feet, the floor outside the ring and a post where
// it stands; another costume changes only the mannequin's pixels; two runs give the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/QorScene.h"
#include "engine/Texture.h"
#include "tests/tools/ContentFixture.h"

namespace {

constexpr uint16_t W = 640, H = 480;

struct Rgb {
    int r, g, b;
};
Rgb Split(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }
Rgb Split24(uint32_t rgb) { return Split(rgb); }
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
::testing::AssertionResult Shows(uint32_t argb, uint32_t rgb, int tolerance = 3) {
    if (Near(Split(argb), Split24(rgb), tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "pixel " << (argb & 0xFFFFFF) << " is not " << rgb;
}

class ContentRenderTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ASSERT_NE(LoadPhm("SAMPLE", ArenaSceneBytes(m_Arena)), nullptr);
        ASSERT_NE(LoadMannequin("MANA", 0), nullptr);
        ASSERT_NE(LoadMannequin("MANB", 1), nullptr);
        ASSERT_NE(LoadKinds(), nullptr);
        ASSERT_EQ(QorScene.Startup("SAMPLE", nullptr), 0);
        // The level's ambient light at full strength, so the arena's colours show as they are.
        QorScene.m_Ambient = 0xFFFFFFFF;
        EventWait(1);
        // Looking at the ring from 11 m out on +Z and 4.5 m up, towards a point 1 m above its centre.
        const s_Vector3 pos = {0, 4.5f, 11.0f, 0}, target = {0, 1.0f, 0, 0};
        float bx = pos.x - target.x, by = pos.y - target.y, bz = pos.z - target.z;
        const float bl = std::sqrt(bx * bx + by * by + bz * bz);
        bx /= bl, by /= bl, bz /= bl;
        s_Matrix4 cam = IDMatrix4;
        const float ux = -by * bx, uy = bz * bz + bx * bx, uz = -by * bz;  // up = back x (up x back) / ...
        const float ul = std::sqrt(ux * ux + uy * uy + uz * uz);
        const float rl = std::sqrt(bz * bz + bx * bx);
        cam.element[0] = bz / rl, cam.element[1] = 0, cam.element[2] = -bx / rl;  // right
        cam.element[4] = ux / ul, cam.element[5] = uy / ul, cam.element[6] = uz / ul;
        cam.element[8] = bx, cam.element[9] = by, cam.element[10] = bz;  // back
        // World to camera: the rotation's rows after taking the position off.
        for (int r = 0; r < 3; ++r)
            cam.element[4 * r + 3] = -(cam.element[4 * r] * pos.x + cam.element[4 * r + 1] * pos.y + cam.element[4 * r + 2] * pos.z);
        DrawSetCamera(&cam, &pos, &target);
    }
    void TearDown() override { QorScene.Shutdown(); }

    // One picture: the scene, then the mannequin of `model` idling on the mat for `frames` frames, then
    // `after` (a draw over them).
    std::vector<uint32_t> Render(const char* model, int frames = 30, const std::function<void()>& after = nullptr) {
        s_hmodel* h = HModelLoad(model, 0);
        EXPECT_NE(h, nullptr);
        if (!h) return {};
        EXPECT_NE(HModelPlayAnim(h, KindId("idle"), 1.0f, HANIM_Repeat, 0), nullptr);
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;  // the frames run since may have measured their own
        const s_Matrix4 place = At(0, m_Arena.ringHeight, 0);
        const s_Vector3 scale = {0.01f, 0.01f, 0.01f, 0};
        for (int f = 0; f < frames; ++f) {
            GameTime += 1.0f / 60.0f;
            HModelUpdateMatrixAndScale(h, &place, &scale);
        }
        EventWait(1);  // a fresh frame buffer
        CQorScene::RenderThread(nullptr, &QorScene);
        // The wrestler is lit: here by an even white ambient light alone.
        DrawSetFlatColor(0xFFFFFFFF);
        const uint32_t ambient = DrawSetAmbientLight(0xFFFFFFFF);
        DrawEnableLight(1);
        HModelDraw(h);
        DrawEnableLight(0);
        DrawSetAmbientLight(ambient);
        if (after) after();
        std::vector<uint32_t> pixels(size_t(W) * H);
        for (uint16_t y = 0; y < H; ++y)
            for (uint16_t x = 0; x < W; ++x) pixels[size_t(y) * W + x] = Peek(x, y) & 0xFFFFFF;
        HModelFree(h);
        return pixels;
    }

    // The pixel where a world point projects.
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y, float z) {
        s_Vector3 screen;
        const s_Vector3 w = {x, y, z, 0};
        DrawWorld2Screen(&screen, &w);
        const long px = std::lround(screen.x), py = std::lround(screen.y);
        EXPECT_TRUE(px >= 0 && px < W && py >= 0 && py < H) << x << ", " << y << ", " << z;
        if (px < 0 || px >= W || py < 0 || py >= H) return 0;
        return pixels[size_t(py) * W + size_t(px)];
    }
    using ContentTest::At;
};

TEST_F(ContentRenderTest, TheMannequinStandsOnTheMatInTheArena) {
    const std::vector<uint32_t> a = Render("MANA");
    ASSERT_FALSE(a.empty());
    const float top = m_Arena.ringHeight;
    // The chest (about 1.25 m above the feet): the costume's colour, lit.
    const Rgb chest = Split(At(a, 0, top + 1.25f, 0.12f));
    EXPECT_GT(chest.r, chest.g + 40) << std::hex << At(a, 0, top + 1.25f, 0.12f);
    EXPECT_GT(chest.r, chest.b + 40);
    // Beside the feet, the mat; outside the ring, the floor; the near posts where they stand.
    EXPECT_TRUE(Shows(At(a, 0.6f, top, 0.5f), m_Arena.mat.colour));
    EXPECT_TRUE(Shows(At(a, 0, 0, 5.2f), m_Arena.floor.colour));
    EXPECT_TRUE(Shows(At(a, 5.0f, 0, 4.8f), m_Arena.floor.colour));
    const uint32_t post = At(a, m_Arena.postAt, top + 0.6f, m_Arena.postAt + m_Arena.postHalf);
    EXPECT_TRUE(Shows(post, m_Arena.post.colour) || Shows(post, 0x9C8430)) << std::hex << post;  // lit top or shaded side
    // The same scene twice gives the same picture.
    EXPECT_EQ(a, Render("MANA"));
}

TEST_F(ContentRenderTest, AnotherCostumeChangesOnlyTheMannequinsColour) {
    const std::vector<uint32_t> a = Render("MANA"), b = Render("MANB");
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++differing;
        const Rgb pa = Split(a[i]), pb = Split(b[i]);
        // Costume A is red, costume B blue: every changed pixel turns from the one to the other.
        EXPECT_GT(pa.r, pa.b) << i;
        EXPECT_GT(pb.b, pb.r) << i;
    }
    EXPECT_GT(differing, 200u);
}

// A steel-cage wall between the camera and the wrestler, drawn as the object draw draws it (lights on, its
// fade in the flat colour's alpha, blending locked on): through its holes the costume shows unchanged, on
// its wire the costume shows through at half strength; full strength, the wire covers it.
TEST_F(ContentRenderTest, TheWrestlerShowsThroughTheCageWall) {
    const std::vector<uint8_t> tim = TimBytes(ArenaChainLinkTexture(0xFFFFFF));
    ASSERT_NE(TextureLoad(CONTENT_CAGE_TEXTURE, ChunkBlock(tim), uint32_t(tim.size())), nullptr);
    const float half = m_Arena.cageAt;
    ASSERT_NE(LoadPhm("CAGEWALL", ArenaCageWallModel({-half, 0, -0.03f}, {half, m_Arena.cageHeight, 0.03f},
                                                     m_Arena.cageColour, CONTENT_CAGE_TEXTURE)),
              nullptr);
    s_hmodel* wall = HModelLoad("CAGEWALL", 0);
    ASSERT_NE(wall, nullptr);
    const s_Matrix4 place = At(0, m_Arena.ringHeight, half);  // the wall facing the camera
    HModelUpdateMatrix(wall, &place);
    auto drawWall = [&](float alpha) {
        return [&, alpha] {
            DrawSetFlatColor(0xFFFFFF00u | uint32_t(255.0f * alpha));
            const uint32_t combine = DrawSetCombineMode(DC_COMBINE_ALPHA);
            DrawLockCombineMode();
            DrawEnableLight(1);
            DrawLightsOn();
            HModelDraw(wall);
            DrawLightsOff();
            DrawEnableLight(0);
            DrawUnlockCombineMode();
            DrawSetCombineMode(combine);
            DrawSetFlatColor(0xFFFFFFFF);
        };
    };
    const std::vector<uint32_t> bare = Render("MANA"), faded = Render("MANA", 30, drawWall(0.5f)),
                                full = Render("MANA", 30, drawWall(1.0f));
    HModelFree(wall);
    ASSERT_EQ(faded.size(), bare.size());
    ASSERT_EQ(full.size(), bare.size());
    // The costume's pixels without the wall, and what the walls leave of them: holes (the full-strength
    // wall leaves the pixel as it was) and wire (the full-strength wall covers the costume's red).
    int costume = 0, holes = 0, wire = 0, wireShowsRed = 0;
    auto red = [](Rgb p, int by) { return p.r > p.g + by && p.r > p.b + by; };
    for (size_t i = 0; i < bare.size(); ++i) {
        const Rgb b = Split(bare[i]);
        if (!(b.r > 50 && b.r > 2 * b.g && b.r > 2 * b.b)) continue;  // the costume, not the skin
        ++costume;
        if (full[i] == bare[i]) {
            ++holes;
            EXPECT_EQ(faded[i], bare[i]) << i;
        } else if (!red(Split(full[i]), 10)) {
            ++wire;
            if (red(Split(faded[i]), 20)) ++wireShowsRed;
        }
    }
    ASSERT_GT(costume, 200);
    // Most of the costume shows through the holes; the wire crosses the rest, and faded it lets the
    // costume's red through.
    EXPECT_GT(holes, costume / 2);
    EXPECT_GT(wire, costume / 20);
    EXPECT_EQ(wireShowsRed, wire);
}

}  // namespace
