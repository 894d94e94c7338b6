// The sample arena scene and a mannequin posed in idle on its mat, drawn through the engine in a fixed
// view from 11 m out on +Z and 4.5 m up (the player object's scale 0.01, an even white ambient light),
// and helpers to read the picture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/QorScene.h"
#include "engine/Texture.h"
#include "tests/tools/ContentFixture.h"

constexpr uint16_t W = 640, H = 480;

struct Rgb {
    int r, g, b;
};
inline Rgb Split(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }
inline Rgb Split24(uint32_t rgb) { return Split(rgb); }
inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline ::testing::AssertionResult Shows(uint32_t argb, uint32_t rgb, int tolerance = 3) {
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

    // One picture: `before` (a draw under them), the scene, then the mannequin of `model` idling on the mat
    // for `frames` frames, then `after` (a draw over them).
    std::vector<uint32_t> Render(const char* model, int frames = 30, const std::function<void()>& after = nullptr,
                                 const std::function<void()>& before = nullptr) {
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
        if (before) before();
        CQorScene::RenderThread(nullptr, &QorScene);
        DrawLit(h);
        if (after) after();
        std::vector<uint32_t> pixels = ReadPicture();
        HModelFree(h);
        return pixels;
    }

    // The sample cage wall (its chain-link texture loaded), standing on the ring's edge on +Z, facing the
    // camera between it and the wrestler; the caller frees it.
    s_hmodel* LoadCageWall() {
        const std::vector<uint8_t> tim = TimBytes(ArenaChainLinkTexture(0xFFFFFF));
        if (TextureLoad(CONTENT_CAGE_TEXTURE, ChunkBlock(tim), uint32_t(tim.size())) == nullptr) return nullptr;
        const float half = m_Arena.cageAt;
        if (LoadPhm("CAGEWALL", ArenaCageWallModel({-half, 0, -0.03f}, {half, m_Arena.cageHeight, 0.03f}, m_Arena.cageColour,
                                                   CONTENT_CAGE_TEXTURE, m_Arena.post.surface)) == nullptr)
            return nullptr;
        s_hmodel* wall = HModelLoad("CAGEWALL", 0);
        if (wall == nullptr) return nullptr;
        const s_Matrix4 place = At(0, m_Arena.ringHeight, half);
        HModelUpdateMatrix(wall, &place);
        return wall;
    }

    // The model drawn lit by an even white ambient light alone, the light's settings restored after.
    static void DrawLit(s_hmodel* h) {
        DrawSetFlatColor(0xFFFFFFFF);
        const uint32_t ambient = DrawSetAmbientLight(0xFFFFFFFF);
        DrawEnableLight(1);
        HModelDraw(h);
        DrawEnableLight(0);
        DrawSetAmbientLight(ambient);
    }

    // The picture drawn so far, as 0xRRGGBB pixels row by row.
    static std::vector<uint32_t> ReadPicture() {
        std::vector<uint32_t> pixels(size_t(W) * H);
        for (uint16_t y = 0; y < H; ++y)
            for (uint16_t x = 0; x < W; ++x) pixels[size_t(y) * W + x] = Peek(x, y) & 0xFFFFFF;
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
