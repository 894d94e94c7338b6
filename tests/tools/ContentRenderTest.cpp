// The sample content drawn through the engine: the arena scene started from its model, and a mannequin
// posed in idle standing on the mat, drawn as the player object draws it (scale 0.01). The frame shows the
// costume where the chest projects, the mat beside the feet, the floor outside the ring and a post where
// it stands; another costume changes only the mannequin's pixels; two runs give the same frame.
#include <gtest/gtest.h>

#include "engine/Texture.h"
#include "tests/tools/ContentRender.h"

namespace {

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
    s_hmodel* wall = LoadCageWall();
    ASSERT_NE(wall, nullptr);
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

// Cage walls drawn one after another as the object draw draws unfaded ones (nothing locked; after each
// object it turns depth writes back on, and each model's draw puts back the modes it found): each wall
// still draws with its own modes, without depth writes, so what is drawn behind them afterwards (here the
// arena and the wrestler; in a match the hall and the crowd) shows through their holes instead of the
// clear colour.
TEST_F(ContentRenderTest, WhatIsDrawnAfterTheCageWallsShowsThroughTheirHoles) {
    s_hmodel* wall = LoadCageWall();
    ASSERT_NE(wall, nullptr);
    const std::vector<uint32_t> bare = Render("MANA");
    const std::vector<uint32_t> behind = Render("MANA", 30, nullptr, [&] {
        DrawSetFlatColor(0xFFFFFFFF);
        DrawEnableLight(1);
        DrawLightsOn();
        for (int i = 0; i < 3; ++i) {
            HModelDraw(wall);
            DrawSetZBufferWrite(1);
        }
        DrawLightsOff();
        DrawEnableLight(0);
    });
    HModelFree(wall);
    ASSERT_EQ(behind.size(), bare.size());
    int costume = 0, stillCostume = 0, clearBare = 0, clearBehind = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        clearBare += bare[i] == 0;
        clearBehind += behind[i] == 0;
        const Rgb b = Split(bare[i]);
        if (!(b.r > 50 && b.r > 2 * b.g && b.r > 2 * b.b)) continue;  // the costume, not the skin
        ++costume;
        if (behind[i] == bare[i]) ++stillCostume;
    }
    ASSERT_GT(costume, 200);
    EXPECT_GT(stillCostume, costume / 2);
    EXPECT_LE(clearBehind, clearBare);
}

// The head seen close from the front, in the bind pose under an even white light: the texture's face
// shows the right way up and round - the hair across the forehead, a pupil in each eye with its white
// beside it, the mouth below them and the skin of the cheeks.
TEST_F(ContentRenderTest, TheHeadShowsItsFaceInFront) {
    s_hmodel* h = HModelLoad("MANA", 0);
    ASSERT_NE(h, nullptr);
    const s_Matrix4 place = At(0, 0, 0);
    const s_Vector3 scale = {0.01f, 0.01f, 0.01f, 0};
    HModelUpdateMatrixAndScale(h, &place, &scale);
    const s_Vector3 pos = {0, 1.57f, 0.8f, 0}, target = {0, 1.57f, 0, 0};
    s_Matrix4 cam = IDMatrix4;
    cam.element[3] = -pos.x, cam.element[7] = -pos.y, cam.element[11] = -pos.z;  // looking down -z
    DrawSetCamera(&cam, &pos, &target);
    EventWait(1);
    DrawLit(h);
    const std::vector<uint32_t> pixels = ReadPicture();
    HModelFree(h);

    // The head's front: 18 x 22 cm at z = 10 cm, its top at 1.68 m. A point on it `across` (0 to 1, from
    // the viewer's left) and `down` (0 to 1, from the top).
    auto face = [&](float across, float down) { return At(pixels, -0.09f + 0.18f * across, 1.68f - 0.22f * down, 0.1f); };
    const MannequinFace& f = m_Man.faces[0];
    EXPECT_TRUE(Shows(face(0.5f, 0.1f), f.hair, 8));
    for (const float side : {0.32f, 0.68f}) {
        EXPECT_TRUE(Shows(face(side, 0.59f), f.eyes, 8)) << side;
        EXPECT_TRUE(Shows(face(side + (side < 0.5f ? -0.07f : 0.07f), 0.59f), 0xE0D8D0, 8)) << side;
        EXPECT_TRUE(Shows(face(side, 0.47f), f.brows, 8)) << side;
        EXPECT_TRUE(Shows(face(side - 0.1f, 0.74f), m_Man.skin, 8)) << side;
    }
    EXPECT_TRUE(Shows(face(0.5f, 0.825f), f.mouth, 8));
}

}  // namespace
