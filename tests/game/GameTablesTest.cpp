// The compiled-in tables the level manager, the animation sets and the skeleton read: their shapes and
// the invariants the loaders rely on (one style bit, an own player-type bit, unique codes, terminators,
// mirror pairs).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "GameTables.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"
#include "tests/support/GameBoot.h"

namespace {

TEST(GameTables, RosterHasThirtyRowsEachWithOneStyleAnOwnTypeBitAndUniqueCodesThenTheTerminator) {
    std::set<uint32_t> types, ids;
    std::set<std::string> codes;
    for (int i = 0; i < ROSTER_WRESTLER_COUNT; ++i) {
        const s_player_info& p = PlayerDataSet[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.idx, i + 1);
        ASSERT_NE(p.wadName, nullptr);
        ASSERT_NE(p.modelName, nullptr);
        // "CHARS/%s%d.WAD" must fit the level manager's 32-character archive slot.
        EXPECT_LT(std::strlen("CHARS/") + std::strlen(p.wadName) + std::strlen("1.WAD"), 32u);
        EXPECT_LE(std::strlen(p.modelName) + 1, 15u);
        EXPECT_TRUE(p.modelCount == 2 || p.modelCount == 3);
        EXPECT_EQ(p.modelCount, g_RosterWrestlers[i].modelCount);
        EXPECT_EQ(std::strlen(p.shortName), 2u);
        EXPECT_TRUE(p.playerStyle == 0x10 || p.playerStyle == 0x20 || p.playerStyle == 0x40 || p.playerStyle == 0x80);
        EXPECT_EQ(__builtin_popcount(p.playerType), 1);
        EXPECT_LE(p.playerType, 0x20000000u);
        EXPECT_TRUE(types.insert(p.playerType).second);
        EXPECT_GE(p.wrestlerId, 100u);
        EXPECT_LE(p.wrestlerId, 999u);
        EXPECT_TRUE(ids.insert(p.wrestlerId).second);
        // The overlay table names the same wrestler by the same bit.
        const FAnimFSMOverlayCode& o = AnimFSMOverlayCodes[i];
        EXPECT_EQ(o.player, p.idx);
        EXPECT_EQ(o.playerType, p.playerType);
        ASSERT_EQ(std::strlen(o.code), 3u);
        EXPECT_TRUE(codes.insert(o.code).second);
    }
    EXPECT_EQ(types.size(), 30u);  // so the 30 bits 0x1 to 0x20000000 are each used once
    const s_player_info& end = PlayerDataSet[ROSTER_WRESTLER_COUNT];
    EXPECT_EQ(end.idx, 0);
    EXPECT_EQ(end.playerStyle, 0u);
    EXPECT_EQ(end.playerType, 0u);
}

TEST(GameTables, CreatedPlayerRecordsOnePerSlotThenTheTerminator) {
    for (int slot = 0; slot < 4; ++slot) {
        const s_player_info& c = CapPlayerDataSet[slot];
        SCOPED_TRACE(slot);
        EXPECT_EQ(c.idx, -1);
        EXPECT_STREQ(c.wadName, "");
        EXPECT_EQ(std::string(c.modelName), "CAPModel" + std::to_string(slot));
        EXPECT_EQ(c.modelCount, 1);
        EXPECT_EQ(c.historyid, 115);
        EXPECT_EQ(c.playerStyle, 0u);
        EXPECT_EQ(c.playerType, 0u);
        EXPECT_EQ(c.wrestlerId, 103u);
        EXPECT_EQ(std::strlen(c.shortName), 2u);
        // The level manager copies a two-character code over the placeholder.
        EXPECT_EQ(sizeof c.shortName, 3u);
    }
    EXPECT_EQ(CapPlayerDataSet[4].idx, 0);
}

TEST(GameTables, ArenaRecordZeroIsEmptyAndEveryOtherNamesTheSampleArena) {
    const s_arena_info& none = ArenaDataSet[0];
    EXPECT_EQ(none.wadName, nullptr);
    EXPECT_EQ(none.modelName, nullptr);
    EXPECT_EQ(none.crowdWadName, nullptr);
    EXPECT_EQ(none.turnbuckleModelName, nullptr);
    for (int i = 1; i < ARENA_DATA_SET_COUNT; ++i) {
        const s_arena_info& a = ArenaDataSet[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.idx, i);
        ASSERT_NE(a.wadName, nullptr);
        EXPECT_LT(std::strlen(a.wadName), 32u);
        EXPECT_EQ(std::string(a.wadName).rfind("LEVELS/", 0), 0u);
        ASSERT_NE(a.modelName, nullptr);
        EXPECT_LE(std::strlen("GD") + std::strlen(a.modelName), 15u);
        EXPECT_STREQ(a.crowdWadName, ArenaDataSet[1].crowdWadName);
        EXPECT_EQ(a.lightMapRadius, 20.0f);
        EXPECT_EQ(a.numSpotlights, 4);
        for (const char* rope : a.ropeTextures) EXPECT_NE(rope, nullptr);
        EXPECT_STREQ(a.turnbuckleModelName, "TURN1");
        EXPECT_EQ(a.crowdsize, 3);
        EXPECT_EQ(a.groundtype, 4);
        EXPECT_TRUE(a.leatherground);
    }
}

// Every wrestler has its set "<code>_" and its created-player set "C<code>", then a null list ends the
// table; each list ends with 0.
TEST(GameTables, SpooledSetsAreEveryWrestlersTwoSetsThenTheTerminator) {
    std::set<std::string> names;
    for (int i = 0; i < SPOOLED_TEMPLATE_COUNT - 1; ++i) {
        const s_spooled_template_group& g = SpooledTemplates[i];
        SCOPED_TRACE(i);
        ASSERT_NE(g.Template, nullptr);
        EXPECT_EQ(g.name[4], '\0');
        EXPECT_TRUE(names.insert(g.name).second);
        int n = 0;
        while (g.Template[n]) {
            EXPECT_NE(uint32_t(g.Template[n]) & 0x80000000u, 0u);  // symbolic ids
            ++n;
        }
        EXPECT_LT(n, 288);
    }
    for (int i = 0; i < ROSTER_WRESTLER_COUNT; ++i) {
        const std::string code = AnimFSMOverlayCodes[i].code;
        EXPECT_TRUE(names.count(code + "_")) << code;
        EXPECT_TRUE(names.count("C" + code)) << code;
    }
    EXPECT_EQ(SpooledTemplates[SPOOLED_TEMPLATE_COUNT - 1].Template, nullptr);
}

TEST(GameTables, AnimationRowsHaveUniqueSymbolicIdsAndNamesAndBlendVariantsThatAreRowsOrNone) {
    std::set<int32_t> ids;
    std::set<uint32_t> names;
    for (int i = 0; i < QOR_ANIM_COUNT; ++i) {
        EXPECT_NE(uint32_t(QorAnims[i].animID) & 0x80000000u, 0u);
        EXPECT_TRUE(ids.insert(QorAnims[i].animID).second) << i;
        EXPECT_TRUE(names.insert(QorAnims[i].GameName).second) << i;
    }
    for (int i = 0; i < QOR_ANIM_COUNT; ++i)
        for (int32_t v : {QorAnims[i].animSID, QorAnims[i].animTID}) EXPECT_TRUE(v == -1 || ids.count(v)) << i;
}

// Bones 0 to 35 carry the first name the bone map gives their number.
TEST(GameTables, SkeletonBonesZeroTo35AreNamedAsTheBoneMapNumbersThem) {
    EXPECT_STREQ(g_BoneMapRows[BONE_MAP_COUNT - 1].name, "(NULL)");
    EXPECT_EQ(g_BoneMapRows[BONE_MAP_COUNT - 1].boneId, -1);
    for (int bone = 0; bone < 36; ++bone) {
        const char* first = nullptr;
        for (const FBoneMapRow& row : g_BoneMapRows)
            if (row.boneId == bone) {
                first = row.name;
                break;
            }
        ASSERT_NE(first, nullptr) << bone;
        EXPECT_STREQ(g_SkeletonBones[bone].name, first) << bone;
    }
    EXPECT_STREQ(g_SkeletonBones[1].name, "hips");
    EXPECT_STREQ(g_SkeletonBones[35].name, "position_locator");
    EXPECT_EQ(g_SkeletonBones[35].parent, 0);
    EXPECT_EQ(g_SkeletonBones[0].parent, -1);
    for (int bone = 1; bone < SKELETON_BONE_COUNT; ++bone) {
        EXPECT_GE(g_SkeletonBones[bone].parent, 0) << bone;
        EXPECT_LT(g_SkeletonBones[bone].parent, bone) << bone;
    }
}

// Left and right bones swap with each other, the others mirror in place; the root and the root-motion
// bone flip about X; past the skeleton nothing is mirrored.
TEST(GameTables, MirrorTableSwapsLeftAndRightAndFlipsTheRootBonesAboutX) {
    for (int bone = 0; bone < SKEL_MIRROR_TABLE_COUNT; ++bone) {
        const s_hmodel_mirror_info& m = SkelMirrorTable[bone];
        SCOPED_TRACE(bone);
        if (bone >= SKELETON_BONE_COUNT) {
            EXPECT_EQ(m.SourceIndex, -1);
            continue;
        }
        ASSERT_GE(m.SourceIndex, 0);
        ASSERT_LT(m.SourceIndex, SKELETON_BONE_COUNT);
        EXPECT_EQ(SkelMirrorTable[m.SourceIndex].SourceIndex, bone);
        // A left bone swaps with the right bone of the same name; a bone of no side (the constraint's
        // biceps bone sits on the left arm) is mirrored in place or swaps with its right-hand twin.
        // The map spells bone 14 "lefthandrign2".
        auto spelled = [](std::string s) {
            if (s == "lefthandrign2") s = "lefthandring2";
            return s;
        };
        const std::string name = spelled(g_SkeletonBones[bone].name);
        const std::string partner = spelled(g_SkeletonBones[m.SourceIndex].name);
        if (name.rfind("left", 0) == 0)
            EXPECT_EQ(partner, "right" + name.substr(4));
        else if (name.rfind("right", 0) == 0)
            EXPECT_TRUE(partner == "left" + name.substr(5) || partner == name.substr(5)) << partner;
        else
            EXPECT_TRUE(m.SourceIndex == bone || partner == "right" + name) << partner;
        EXPECT_EQ(m.BoneFlipAxis, bone == 0 || bone == 35 ? M_AXIS_X : M_AXIS_None);
    }
    // The hands and feet the game reaches by number swap as pairs.
    EXPECT_EQ(SkelMirrorTable[10].SourceIndex, 20);
    EXPECT_EQ(SkelMirrorTable[29].SourceIndex, 33);
    EXPECT_EQ(SkelMirrorTable[14].SourceIndex, 24);
}

// Each wrestler's name id reaches his display name through the sample disc's symbol table and match
// string table, as do the menus' names; index 0 (no wrestler) names nothing.
TEST(GameTables, PlayerNameStringIdsNameTheRosterOnTheSampleDisc) {
    ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
    s_wad* common = WadLoad("IGCOMMON", 0);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(PlayerNameStringId[0], 0u);
    for (int i = 1; i <= ROSTER_WRESTLER_COUNT; ++i) {
        ASSERT_NE(PlayerNameStringId[i] & SYMBOL_ID_FLAG, 0u) << i;
        EXPECT_STREQ(StringTableGetString(uint32_t(SymbolTransDataId(PlayerNameStringId[i]))),
                     g_RosterWrestlers[i - 1].displayName)
            << i;
        EXPECT_STREQ(g_GameSettings.GetUIName(i), g_RosterWrestlers[i - 1].displayName) << i;
    }
    WadFree(common);
}

}  // namespace
