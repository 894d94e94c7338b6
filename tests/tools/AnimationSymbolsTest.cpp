// The animation table against the sample disc's symbol table: every row's symbolic id translates, through
// "SymTable.bin" as the engine loads it, to the bank and index the manifest gives the animation; every
// row's name CRC is the game's; the walk update's eight symbolic ids name the eight directional walks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameTables.h"
#include "engine/NGC/NGC_File.h"
#include "engine/SymbolTrans.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/dvd/dvd.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/GameManifest.h"

namespace {

class AnimationSymbolsTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        std::string error;
        ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m_Manifest, &error)) << error;
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        FileColdReset();
        FileWarmReset(0);
        SymbolTransColdReset();
    }
    // The manifest's animation behind a row of the table.
    const ManifestAnimation& RowAnimation(int row) const { return m_Manifest.animations[size_t(row)]; }

    GameManifest m_Manifest;
};

// The table is read at power-on from the disc's root and after that from "DATA": both must translate.
TEST_F(AnimationSymbolsTest, EveryRowTranslatesToItsBankAndIndexThroughBothTables) {
    ASSERT_EQ(size_t(QOR_ANIM_COUNT), m_Manifest.animations.size());
    for (const char* table : {"SymTable.bin", "DATA/SymTable.bin"}) {
        SCOPED_TRACE(table);
        SymbolTransColdReset();
        SymbolTransLoad(table, 0);
        for (int i = 0; i < QOR_ANIM_COUNT; ++i) {
            const ManifestAnimation& a = RowAnimation(i);
            SCOPED_TRACE(a.name);
            const int32_t id = SymbolTransDataId(uint32_t(QorAnims[i].animID));
            ASSERT_GE(id, 0);
            const ManifestAnimBank& bank = m_Manifest.animBanks[size_t(a.bank)];
            EXPECT_EQ(uint32_t(id) >> 16, bank.bank);
            EXPECT_EQ(id & 0xFFFF, a.index);
            int inBank = 0;
            for (const ManifestAnimation& other : m_Manifest.animations) inBank += other.bank == a.bank;
            EXPECT_LT(id & 0xFFFF, inBank);
        }
    }
}

TEST_F(AnimationSymbolsTest, EveryRowsGameNameIsTheGamesCrcOfItsName) {
    for (int i = 0; i < QOR_ANIM_COUNT; ++i) {
        const ManifestAnimation& a = RowAnimation(i);
        EXPECT_EQ(QorAnims[i].GameName, FName(a.name.c_str()).GetCRC()) << a.name;
        EXPECT_EQ(QorAnims[i].animSID, -1) << a.name;
        EXPECT_EQ(QorAnims[i].animTID, -1) << a.name;
    }
}

// The walk update plays direction d's animation by these ids; each must be a walk whose root motion runs
// along that direction's centre angle.
TEST_F(AnimationSymbolsTest, TheEightWalkIdsAreTheWalksOfTheirCentreAngles) {
    const struct {
        uint32_t id;
        float angle;
    } walks[8] = {{0x800015F6, 0},    {0x800015F8, 40},  {0x800015FA, 90},  {0x800015F5, 140},
                  {0x800015F3, 180},  {0x800015F4, -140}, {0x800015F9, -90}, {0x800015F7, -40}};
    SymbolTransLoad("DATA/SymTable.bin", 0);
    for (const auto& w : walks) {
        SCOPED_TRACE(w.id);
        int row = -1;
        for (int i = 0; i < QOR_ANIM_COUNT; ++i)
            if (uint32_t(QorAnims[i].animID) == w.id) row = i;
        ASSERT_GE(row, 0);
        const ManifestAnimation& a = RowAnimation(row);
        EXPECT_EQ(a.kind, "walk");
        EXPECT_TRUE(a.loop);
        EXPECT_NEAR(std::remainder(a.angle - w.angle, 360.0f), 0.0f, 1e-4f);
        EXPECT_GE(SymbolTransDataId(w.id), 0);
    }
}

// Each spooled set's ids translate into the spooled bank.
TEST_F(AnimationSymbolsTest, SpooledSetIdsAreInTheSpooledBank) {
    SymbolTransLoad("DATA/SymTable.bin", 0);
    uint32_t spooledBank = 0;
    for (const ManifestAnimBank& b : m_Manifest.animBanks)
        if (b.spooled) spooledBank = b.bank;
    ASSERT_NE(spooledBank, 0u);
    int listed = 0;
    for (const s_spooled_template_group* g = SpooledTemplates; g->Template; ++g)
        for (const int32_t* id = g->Template; *id; ++id, ++listed) {
            const int32_t data = SymbolTransDataId(uint32_t(*id));
            ASSERT_GE(data, 0) << g->name;
            EXPECT_EQ(uint32_t(data) >> 16, spooledBank) << g->name;
        }
    EXPECT_GT(listed, 0);
}

}  // namespace
