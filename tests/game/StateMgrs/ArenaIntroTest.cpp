// The arena intro and the entrances on the sample disc, with movies switched on as the options screen
// would: the intro under the truss, its skip, wrestler 1's entrance spooling and playing his animation,
// wrestler 2's skipped for want of a cut scene, and the match going on from the wrestlers' start
// positions.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/HAnim.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/QorThread.h"
#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/Cutscene/GameCutscene.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/StateMgrs/LevelFlow.h"
#include "platform/gx/gx.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ReportCapture.h"

namespace {

constexpr uint32_t SKIP = 0x00100000;

int CountTasks(const char* name) {
    int n = 0;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0 && !(t->flags & THREAD_FLAG_KILLED)) ++n;
    return n;
}

class ArenaIntroTest : public FlowTest {
protected:
    // Roster wrestlers 1 (whose entrance is on the disc) and 2 (whose is not), movies on.
    void SetUpMatch() {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        SetUpSinglesMatch();
        g_GameSettings.m_Current.selectedCharacter[0] = 1;
        g_GameSettings.m_Current.selectedCharacter[1] = 2;
        g_GameSettings.m_Current.bPlayMovies = 1;
    }
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        FlowTest::TearDown();
    }
    template <class Each>
    std::vector<int> Run(int frames, Each each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        return RunLevelFlow(m_Flow, m_State, frames, each, &m_Finished);
    }

    LevelFlow m_Flow;
    State m_State;
    int m_Finished = 0;
};

TEST_F(ArenaIntroTest, TheIntroAndTheEntrancesPlayBeforeTheMatch) {
    SetUpMatch();
    ReportCapture report;
    int introFrames = 0, entranceFrames = 0, skipFrame = -1;
    bool hiddenInIntro = true, camTaskInIntro = false, wrestler1Shown = false, wrestler2Hidden = true;
    bool entranceAnimated = false, itemLoaded = false;
    // The screens: the arena's movie under the intro, wrestler 1's own in his entrance, none once it
    // ended, the arena's again for the match; the stands' flashes low through the intro only.
    bool arenaMovieInIntro = false, flashesInIntro = true, ownMovieInEntrance = false, movieAfterEntrance = false;
    bool arenaMovieInMatch = false, flashesInMatch = false;
    int previous = -1;
    float skipFadeTime = 0.0f;
    const std::vector<int> states = Run(3000, [&](int state) {
        if (state == eLevelFlow_ArenaIntro) {
            ++introFrames;
            for (int i = 0; i < 2; ++i)
                if (g_Pawns[i] && !(g_Pawns[i]->QorObject->sysFlags & OSF_No_Draw)) hiddenInIntro = false;
            if (CountTasks("CameraUpdateThread") > 0) camTaskInIntro = true;
            if (BinkIsPlayingFile("MOVIES/LEVELS/ARENA1")) arenaMovieInIntro = true;
            if (!CameraFlashSys || !CameraFlashSys->bIsLowOn) flashesInIntro = false;
            // START, two seconds into the intro.
            if (introFrames == 120) {
                Pad[0].bnew |= SKIP;
                skipFrame = introFrames;
            }
            if (introFrames == 121) skipFadeTime = FadeTime;
        }
        if (state == eLevelFlow_Entrance) {
            ++entranceFrames;
            if (!(g_Pawns[0]->QorObject->sysFlags & OSF_No_Draw)) wrestler1Shown = true;
            if (!(g_Pawns[1]->QorObject->sysFlags & OSF_No_Draw)) wrestler2Hidden = false;
            if (GameCutsceneGetState().cinAnim) entranceAnimated = true;
            if (GameCutsceneGetState().currentItemCount == 1 && GameCutsceneGetState().cinHModelItems[0]) itemLoaded = true;
            if (BinkIsPlayingFile("MOVIES/CHARS/JMB201")) ownMovieInEntrance = true;
        }
        if (state == eLevelFlow_EntranceDone && previous == eLevelFlow_Entrance) {
            movieAfterEntrance = BinkIsPlaying() != 0;
            // The scene's glue reports when it stops; the movie on the screens ends after it.
            HeapPrintAvail("Entrance done");
        }
        if (state == eLevelFlow_Match) {
            arenaMovieInMatch = BinkIsPlayingFile("MOVIES/LEVELS/ARENA1") != 0;
            flashesInMatch = CameraFlashSys && CameraFlashSys->bIsLowOn;
            m_Flow.SetGameOver(0);
        }
        previous = state;
    });
    const std::string& text = report.Text();
    // Intro, wrestler 1's entrance, wrestler 2's skipped, then the match.
    std::vector<int> intro(states.begin(), states.begin() + std::min<size_t>(states.size(), 16));
    EXPECT_EQ(intro, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 11, 12, 13, 14, 15, 13, 15, 16, 17}));
    EXPECT_TRUE(hiddenInIntro);
    EXPECT_FALSE(camTaskInIntro);
    EXPECT_EQ(skipFrame, 120);
    EXPECT_FLOAT_EQ(skipFadeTime, 0.75f);
    EXPECT_LT(introFrames, 120 + 60 + 30);  // ended about a second after the skip, not at its 5 s END
    EXPECT_TRUE(wrestler1Shown);
    EXPECT_TRUE(wrestler2Hidden);
    EXPECT_TRUE(entranceAnimated);
    EXPECT_TRUE(itemLoaded);  // his record's one item, the case
    EXPECT_GE(entranceFrames, 4 * 60);
    EXPECT_TRUE(arenaMovieInIntro);
    EXPECT_TRUE(flashesInIntro);
    EXPECT_TRUE(ownMovieInEntrance);
    EXPECT_FALSE(movieAfterEntrance);
    EXPECT_TRUE(arenaMovieInMatch);
    EXPECT_FALSE(flashesInMatch);
    EXPECT_NE(text.find("QorCutScenePlay: Starting cutscene INTROS/MATCH/STANDARD.CSF"), std::string::npos);
    EXPECT_NE(text.find("Spooling - Bank 4, Anim 0 (5645)"), std::string::npos) << text;
    EXPECT_NE(text.find("Cutscene INTROS/CHR/CHR202 skipped, file not found!"), std::string::npos);
    // The glue's reports pair up; the entrance, played to its END, gives back all it took once its
    // movie on the screens has ended too (the skipped intro's queue of commands read ahead goes with the
    // player's stop, after the report). The arena's movie, stopped just before the entrance began, may
    // still be going back to the heap when the entrance starts, so afterwards at least as much is free.
    auto freeBytes = [&](const std::string& label) {
        std::vector<long long> found;
        for (size_t at = 0; (at = text.find(label, at)) != std::string::npos; ++at) {
            std::string digits;
            for (size_t i = at + label.size(); i < text.size() && text[i] != '('; ++i)
                if (std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i];
            found.push_back(digits.empty() ? -1 : std::stoll(digits));
        }
        return found;
    };
    const std::vector<long long> in = freeBytes("Heap GameCutscene IN:"), out = freeBytes("Heap GameCutscene OUT:"),
                                 done = freeBytes("Heap Entrance done:");
    ASSERT_EQ(in.size(), 4u);  // the intro and wrestler 1's entrance, each heap
    ASSERT_EQ(out.size(), 4u);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_GE(done[0], in[2]);
    EXPECT_GE(done[1], in[3]);
    EXPECT_EQ(CountTasks("GameCutsceneThread"), 0);
    EXPECT_EQ(CountTasks("QorCutSceneThread"), 0);
    EXPECT_EQ(cur_cutscene, nullptr);
}

}  // namespace

namespace {

// Skip during an entrance: a fade of 1.0 s that ends only that entrance; a second press changes nothing.
TEST_F(ArenaIntroTest, ASkippedEntranceFadesForASecondAndEndsAlone) {
    SetUpMatch();
    g_GameSettings.m_Current.selectedCharacter[1] = 1;  // both entrances play
    int entranceFrames = 0, entrances = 0;
    float fadeAtSkip = 0.0f, leftAfterSecondPress = 0.0f;
    std::vector<int> frames;
    const std::vector<int> states = Run(3000, [&](int state) {
        if (state == eLevelFlow_ArenaIntro) Pad[0].bnew |= SKIP;
        if (state == eLevelFlow_EntranceInit) {
            ++entrances;
            entranceFrames = 0;
        }
        if (state == eLevelFlow_Entrance) {
            ++entranceFrames;
            if (entrances == 1) {
                if (entranceFrames == 30) Pad[0].bnew |= SKIP;
                if (entranceFrames == 31) fadeAtSkip = FadeTime;
                if (entranceFrames == 40) Pad[0].bnew |= SKIP;
                if (entranceFrames == 41) leftAfterSecondPress = terminateIntroTime;
            }
        }
        if (state == eLevelFlow_EntranceDone && frames.size() < size_t(entrances)) frames.push_back(entranceFrames);
        if (state == eLevelFlow_Match) m_Flow.SetGameOver(0);
    });
    EXPECT_FLOAT_EQ(fadeAtSkip, 1.0f);
    EXPECT_LT(leftAfterSecondPress, 1.0f - 9.0f / 60.0f + 1e-4f);  // still counting down from the first
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0], 30 + 60 + 20);  // cut short a second after the skip
    EXPECT_GE(frames[1], 4 * 60);        // the next entrance plays whole
}

// A steel-cage match opens with the cage's intro.
TEST_F(ArenaIntroTest, ASteelCageMatchOpensWithTheCageIntro) {
    SetUpMatch();
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
    ReportCapture report;
    Run(3000, [&](int state) {
        if (state == eLevelFlow_ArenaIntro || state == eLevelFlow_Entrance) Pad[0].bnew |= SKIP;
        if (state == eLevelFlow_Match) m_Flow.SetGameOver(0);
    });
    EXPECT_NE(report.Text().find("QorCutScenePlay: Starting cutscene INTROS/MATCH/SEELCAGE.CSF"), std::string::npos);
}

// A tag-team match brings its wrestlers in as slots 0, 2, 1, 3.
TEST_F(ArenaIntroTest, TagTeamEntrancesGoZeroTwoOneThree) {
    SetUpMatch();
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_TagTeam);
    UGameMatchManager::Singleton()->MatchMode = EMatchMode_TagTeam;
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 4;
    for (int slot = 0; slot < 4; ++slot) {
        s.selectedCharacter[slot] = slot % 2 ? 2 : 1;
        s.selectedCharacterModel[slot] = slot % 3;
        s.playerIsAI[slot] = 0;
        s.controllerMap[slot] = slot;
    }
    std::vector<int> order;
    bool tagTeam = true;
    Run(4000, [&](int state) {
        if (state == eLevelFlow_EntranceInit) {
            order.push_back(currentWrestlerIntro);
            tagTeam = tagTeam && UGameMatchManager::Singleton()->MatchMode == EMatchMode_TagTeam;
        }
        if (state == eLevelFlow_ArenaIntro || state == eLevelFlow_Entrance) Pad[0].bnew |= SKIP;
        if (state == eLevelFlow_Match) m_Flow.SetGameOver(0);
    });
    EXPECT_TRUE(tagTeam);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));
}

}  // namespace
