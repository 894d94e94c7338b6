// The cloth background as a screen picture: six textures hung on the 50 x 35 cloth, run for five seconds
// of frames through the screen-picture start and end the front end uses.
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

#include "engine/DrawClothBkg.h"
#include "engine/Fade.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "platform/vi/vi.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

void* ClothBlock(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "ClothBackgroundTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// Picture part k: a 32 x 32 checkerboard of its own colour and a darker shade, so a moving sheet
// changes the pixels it shows.
void LoadPicturePart(int k) {
    static const uint32_t colours[6] = {0xE04040FF, 0x40C040FF, 0x4060E0FF, 0xE0C040FF, 0xC040C0FF, 0x40C0C0FF};
    std::vector<uint32_t> texels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texels[size_t(y * 32 + x)] = ((x / 4 + y / 4) & 1) ? colours[k] : (colours[k] >> 1 & 0x7F7F7F00u) | 0xFF;
    const std::vector<uint8_t> t = TimBytes(TimRgba8(texels, 32, 32));
    const std::string name = "CLOTHPIC" + std::to_string(k);
    ASSERT_NE(TextureLoad(name.c_str(), ClothBlock(t), uint32_t(t.size())), nullptr);
}

// The luma plane of the frames shown.
struct Shown {
    std::vector<std::vector<uint8_t>> frames;
    uint32_t width = 0, height = 0;
};

void KeepLuma(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
    auto* shown = static_cast<Shown*>(user);
    if (black || !xfb) return;
    shown->width = width;
    shown->height = height;
    std::vector<uint8_t> y(size_t(width) * height);
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    for (size_t i = 0; i < y.size(); ++i) y[i] = p[i * 2];
    shown->frames.push_back(std::move(y));
}

// Pixels of the centre third that differ by more than a little between two frames.
int CentreChanges(const Shown& s, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (uint32_t y = s.height / 3; y < 2 * s.height / 3; ++y)
        for (uint32_t x = s.width / 3; x < 2 * s.width / 3; ++x) {
            const size_t i = size_t(y) * s.width + x;
            n += std::abs(int(a[i]) - int(b[i])) > 8;
        }
    return n;
}

using ClothBackgroundTest = DrawEngineTest;

TEST_F(ClothBackgroundTest, TheBorderHoldsWhileDropsRippleTheInsideAndTheFramesShowIt) {
    for (int k = 0; k < 6; ++k) LoadPicturePart(k);
    ASSERT_EQ(DrawScreenTextureStart("CLOTHPIC", SCREEN_CLOTH, 5200), 0);
    Shown shown;
    VIHostSetDisplay(KeepLuma, &shown);
    EventWait(1);
    float dropStart = 0.0f, dropEnd = 0.0f;
    DrawClothBkgGetDrop(&dropStart, &dropEnd);
    EXPECT_GE(dropStart, 0.5f);
    EXPECT_LE(dropStart, 2.1f + 1.0f / 60.0f);

    float stillBefore = 0.0f, movedAfter = 0.0f;
    for (int frame = 1; frame < 300; ++frame) {
        EventWait(1);
        ASSERT_NE(Cloth.draw_vert, nullptr);
        // The pins hold x and y: the top row and the left column at rest, the bottom row two units below
        // its rest row, the right column one unit right of it (the corners take the column's pin).
        for (int c = 1; c < 49; c += 6) {
            EXPECT_FLOAT_EQ(Cloth.draw_vert[c].coord.y, 17.0f) << frame;
            EXPECT_FLOAT_EQ(Cloth.draw_vert[c].coord.x, -24.5f + float(c)) << frame;
            EXPECT_FLOAT_EQ(Cloth.draw_vert[34 * 50 + c].coord.y, -19.0f) << frame;
        }
        for (int r = 1; r < 34; r += 4) {
            EXPECT_FLOAT_EQ(Cloth.draw_vert[50 * r].coord.x, -24.5f) << frame;
            EXPECT_FLOAT_EQ(Cloth.draw_vert[50 * r + 49].coord.x, 25.5f) << frame;
        }
        float most = 0.0f;
        for (int r = 1; r < 34; ++r)
            for (int c = 1; c < 49; ++c) most = std::fmax(most, std::fabs(Cloth.draw_vert[r * 50 + c].coord.z));
        // The cloth's own clock counts frame time as the drop clock does.
        if (ClothButtonTimer < dropStart - 0.02f) stillBefore = std::fmax(stillBefore, most);
        if (ClothButtonTimer > dropEnd) movedAfter = std::fmax(movedAfter, most);
    }
    VIHostSetDisplay(nullptr, nullptr);
    EXPECT_EQ(stillBefore, 0.0f);  // nothing leaves the plane before the first drop
    EXPECT_GT(movedAfter, 0.05f);
    EXPECT_EQ(Cloth.num_constraints, LastConstraintId);

    ASSERT_GE(shown.frames.size(), 200u);
    const auto& late = shown.frames.back();
    const auto& earlier = shown.frames[shown.frames.size() - 40];
    EXPECT_GT(CentreChanges(shown, earlier, late), 200);  // the sheet moved on screen
    // The sheet fills the screen: the centre shows the pictures, not the black clear colour.
    int lit = 0;
    for (uint32_t x = 0; x < shown.width; x += 8) lit += late[size_t(shown.height / 2) * shown.width + x] > 24;
    EXPECT_GT(lit, int(shown.width / 8) * 3 / 4);

    DrawScreenEnd();
    EXPECT_EQ(Cloth.draw_vert, nullptr);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
}

}  // namespace
