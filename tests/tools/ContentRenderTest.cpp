// The sample content drawn through the engine: the arena scene started from its model, and a mannequin
// posed in idle standing on the mat, drawn as the player object draws it (scale 0.01). The frame shows the
// costume where the chest projects, the mat beside the feet, the floor outside the ring and a post where
// it stands; another costume changes only the mannequin's pixels; two runs give the same frame.
#include <gtest/gtest.h>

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

}  // namespace
