// The animation-set archives a match loads: the base set, the match-type and style sets in bit order,
// the spooled sets of the wrestlers, and the list's release through its head.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/HAnim.h"
#include "engine/Wad.h"
#include "game/AnimWadLoad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "GameTables.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The names of the archives asked for, in call order. RecordLoad appends to this list and nothing
// empties it by itself, so a test that loads twice clears it in between.
std::vector<std::string> g_Loaded;

// Takes the place of the archive loader behind AnimSetArchiveLoad. The name is marked " spooled"
// only when the flags are exactly 8, and the null result means no archive is opened, so the list
// under test is built from null archives.
s_wad* RecordLoad(const char* name, uint32_t flags) {
    g_Loaded.push_back(std::string(name) + (flags == 8 ? " spooled" : ""));
    return nullptr;
}

class AnimSetArchives : public DiscFolderTest {
protected:
    void SetUp() override {
        DiscFolderTest::SetUp();
        g_Loaded.clear();
        AnimSetArchiveLoad = RecordLoad;
        AnimSet = nullptr;
    }
    // The list a test leaves behind is released first, because the next load of pass 0 asserts
    // that AnimSet is empty. Only then do the real loader and the base fixture's state come back.
    void TearDown() override {
        if (AnimSet) FreeAnimationWads(AnimSet, 0);
        AnimSetArchiveLoad = WadLoadAsyncWait;
        DiscFolderTest::TearDown();
    }
    // Loads in two passes, as the third argument tells: 0 starts the list and 1 extends it from
    // its head. The result is the whole record of both, so the caller must clear g_Loaded and free
    // AnimSet before the next match.
    std::vector<std::string> LoadMatch(uint8_t MatchType, uint32_t Style) {
        UGameMatchManager::Singleton()->MatchType = MatchType;
        WAD_SET_STRUCT* Head = LoadAnimationsFromWads(Style, 0, 0, nullptr);
        LoadAnimationsFromWads(Style, 0, 1, Head);
        return g_Loaded;
    }
};

struct SetCase {
    const char* Rule;
    uint8_t MatchType;
    uint32_t Style;
    std::vector<std::string> Sets;
};

TEST_F(AnimSetArchives, MatchTypeAndStyleSetsFollowTheMatchAndTheStyleBits) {
    // The names stand in load order: base, match type, the extra set of a cage or tag match, then
    // the styles. One style bit (0x40) adds one archive, two bits (0x80 | 0x10) add two, and a
    // style of 0 adds none.
    const SetCase Cases[] = {
        {"OneStyleOnce", EMatchType_Standard, 0x40, {"ANIM/BASEANIM", "ANIM/MTYPANIM", "ANIM/GRAPANIM"}},
        {"TwoStylesInBitOrder", EMatchType_Standard, 0x80 | 0x10,
         {"ANIM/BASEANIM", "ANIM/MTYPANIM", "ANIM/ACROANIM", "ANIM/BIGMANIM"}},
        {"SteelCageNeverTag", EMatchType_SteelCage, 0x20, {"ANIM/BASEANIM", "ANIM/MTYPANIM", "ANIM/MCAGANIM", "ANIM/BRAWANIM"}},
        {"TornadoTag", EMatchType_TagTeamTornado, 0, {"ANIM/BASEANIM", "ANIM/MTYPANIM", "ANIM/MTAGANIM"}},
    };
    for (const SetCase& c : Cases) {
        g_Loaded.clear();
        EXPECT_EQ(LoadMatch(c.MatchType, c.Style), c.Sets) << c.Rule;
        FreeAnimationWads(AnimSet, 0);
    }
}

TEST_F(AnimSetArchives, SpooledSetsAreNamedByTheWrestlersOverlayCodes) {
    char Name[8];
    for (int32_t Bit = 0; Bit < 30; ++Bit) {
        AnimSpooledSetName(Name, Bit);
        EXPECT_EQ(std::string(Name), std::string(AnimFSMOverlayCodes[Bit].code) + "_") << Bit;
        // A row's player type is the single bit of its own index, so row 3 has type 8. The masks
        // given to the loader rely on this.
        EXPECT_EQ(AnimFSMOverlayCodes[Bit].playerType, 1u << Bit);
    }
}

TEST_F(AnimSetArchives, SpooledSetsLoadTheSpoolArchiveBetweenTheHeapReports) {
    // No bank is loaded here: the two wrestlers' sets list nothing to spool for this test.
    int32_t Nothing[1] = {0};
    std::vector<std::pair<s_spooled_template_group*, int32_t*>> Saved;
    // Bits 0 and 2 together are the mask 0x5 that is loaded below.
    for (int32_t Bit : {0, 2}) {
        char Name[8];
        AnimSpooledSetName(Name, Bit);
        for (s_spooled_template_group* g = SpooledTemplates; g->Template; ++g)
            if (std::strncmp(g->name, Name, sizeof g->name) == 0) {
                Saved.emplace_back(g, g->Template);
                // The group gets an empty list, a lone 0, and not a null pointer: a null Template
                // ends the walk over the table, so the groups after it would be lost.
                g->Template = Nothing;
            }
    }
    ASSERT_EQ(Saved.size(), 2u);
    WAD_SET_STRUCT* Head = LoadAnimationsFromWads(0, 0, 0, nullptr);
    g_Loaded.clear();
    ReportCapture Report;
    Head = LoadAnimationsFromWads(0, 0x5, 255, Head);
    // The table is global and Nothing is local to this test, so the original lists go back before
    // any check.
    for (auto& [g, list] : Saved) g->Template = list;
    EXPECT_EQ(g_Loaded, (std::vector<std::string>{"ANIM/SPOOLED spooled", "ANIM/SPOOLED spooled"}));
    EXPECT_EQ(Head, AnimSet);
    EXPECT_NE(Report.Text().find("Heap Spooled Animations Enter: "), std::string::npos);
    EXPECT_NE(Report.Text().find("Heap Spooled Animations Exit: "), std::string::npos);
    EXPECT_EQ(FreeAnimationWads(Head, 0), nullptr);
    EXPECT_EQ(AnimSet, nullptr);
}

TEST_F(AnimSetArchives, TheAssertionsOfTheLoadAndTheFree) {
    EXPECT_DEATH(LoadAnimationsFromWads(0, 0, 1, nullptr), "AnimSetPtr empty when trying to load spooled anim wads");
    EXPECT_DEATH(LoadAnimationsFromWads(0, 0, 255, nullptr), "AnimSetPtr empty when trying to load spooled anim wads");
    WAD_SET_STRUCT* Head = LoadAnimationsFromWads(0, 0, 0, nullptr);
    EXPECT_DEATH(LoadAnimationsFromWads(0, 0, 0, nullptr), "AnimSet not empty when trying to load anim wads");
    // Pass 2 returns a node of its own and leaves AnimSet at the match's head, which is why
    // freeing it with 0 as the second argument trips the assertion.
    WAD_SET_STRUCT* Cuts = LoadAnimationsFromWads(0, 0, 2, Head);
    EXPECT_EQ(AnimSet, Head);
    EXPECT_DEATH(FreeAnimationWads(Cuts, 0), "Head pointer provided not base AnimSet.");
    // The cut-scene set is freed on its own, leaving the match's list.
    Cuts->next = nullptr;
    // With 1 as the second argument a node other than the head may be freed. The match's list
    // stays for TearDown to release.
    EXPECT_EQ(FreeAnimationWads(Cuts, 1), nullptr);
    EXPECT_EQ(AnimSet, Head);
}

}  // namespace
