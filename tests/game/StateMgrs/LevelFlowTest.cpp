// The match flow on the sample disc, frame by frame: the states a singles match passes and its one
// finishing frame, the match ended in the countdown, a restart, a load that fails, and the match frame
// showing the arena with both wrestlers in their costumes, and the help rules' match clocks started
// with the match.
#include "game/StateMgrs/LevelFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Pad.h"
#include "engine/QorScene.h"
#include "engine/NGC/NGC_Main.h"
#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameCamera/GameFreeCamera.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Object.h"
#include "game/Rope/Rope.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/CommentaryRig.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/HelpMessageRig.h"

namespace {

class LevelFlowTest : public FlowTest {
protected:
    // The singles match on a disc, drawn with its pixels off: a test that reads a picture turns them on.
    void SetUpMatch(const std::string& disc = TORVANE_DEFAULT_DISC) {
        GXHostEnablePixels(GX_FALSE);
        // The engine and the game's names brought up as the program brings them up.
        ASSERT_TRUE(BootGameOnDisc(disc.c_str()));
        SetUpSinglesMatch();
    }
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        FlowTest::TearDown();
    }
    // Runs frames until the flow reports its end or `frames` have passed; `each` sees every frame's state
    // before it runs. Returns the states in the order they were first entered.
    template <class Each>
    std::vector<int> Run(int frames, Each each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        return RunLevelFlow(m_Flow, m_State, frames, each, &m_Finished);
    }

    // For a test that reads pictures shown in the match's first `last` frames, called first for every
    // frame: counts the match's frames in `matchFrames` (from 1) and says whether this is one. The first
    // `last` match frames are drawn in full; the intro before them and the match's end after them run
    // with their pixels off, so a test reads its first picture a few frames in, once the frames it is
    // drawn from have drawn pixels.
    static bool DrawFirstMatchFrames(int state, int* matchFrames, int last) {
        const bool match = state == eLevelFlow_Match;
        if (match) ++*matchFrames;
        GXHostEnablePixels(match && *matchFrames <= last ? GX_TRUE : GX_FALSE);
        return match;
    }

    LevelFlow m_Flow;
    State m_State;
    int m_Finished = 0;
};

// Pixel pairs of a shown picture (YUYV: Y0 Cb Y1 Cr) whose colour leans clearly to red or to blue.
struct CostumeCount {
    int red = 0, blue = 0;
};

void CountCostumes(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
    auto* count = static_cast<CostumeCount*>(user);
    *count = {};
    if (black || xfb == nullptr) return;
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    for (size_t i = 0; i + 3 < size_t(width) * height * 2; i += 4) {
        const int cb = p[i + 1] - 128, cr = p[i + 3] - 128;
        count->red += cr > 24 && cb < 0;
        count->blue += cb > 24 && cr < 0;
    }
}

// The share of a shown picture's pixels that are bright (luma above 128 of 255), in percent.
void CountBright(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
    auto* percent = static_cast<int*>(user);
    *percent = -1;
    if (black || xfb == nullptr) return;
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    size_t bright = 0;
    const size_t pixels = size_t(width) * height;
    for (size_t i = 0; i < pixels * 2; i += 2) bright += p[i] > 128;
    *percent = int(100 * bright / pixels);
}

TEST_F(LevelFlowTest, ASinglesMatchPassesItsStatesAndFinishesOnce) {
    SetUpMatch();
    const std::vector<int> states = Run(400, [&](int state) {
        if (state == eLevelFlow_Match) m_Flow.SetGameOver(0);
    });
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 11, 16, 17, 18, 19, 22, 26, 27, 28, 29, 30, 32, 37}));
    EXPECT_EQ(m_Finished, 1);
    EXPECT_EQ(GameLevelMgr, nullptr);
    EXPECT_EQ(m_Flow.m_IngameSFXWad, nullptr);
    for (AGamePawn* Pawn : g_Pawns) EXPECT_EQ(Pawn, nullptr);
}

// Leaving the level switches the scene, the objects and the crowd off and holds controller messages back
// one more time; the stats screen before it still drew.
TEST_F(LevelFlowTest, LeavingTheLevelSwitchesTheSceneTheObjectsAndTheCrowdOff) {
    SetUpMatch();
    int disabledAtStats = -1, disabledAtLeave = -1, sceneAtStats = -1, sceneAtLeave = -1;
    int objectsAtStats = -1, objectsAtLeave = -1, crowdAtLeave = -1;
    Run(400, [&](int state) {
        if (state == eLevelFlow_Match) m_Flow.SetGameOver(0);
        if (state == eLevelFlow_StatsExit) {
            disabledAtStats = g_DisableControllerMessage;
            sceneAtStats = QorScene.m_Enabled;
            objectsAtStats = ObjectRender;
        }
        if (state == eLevelFlow_LeaveWait) {
            disabledAtLeave = g_DisableControllerMessage;
            sceneAtLeave = QorScene.m_Enabled;
            objectsAtLeave = ObjectRender;
            crowdAtLeave = CrowdSys ? CrowdSys->m_UpdateEnabled : -1;
        }
    });
    EXPECT_EQ(sceneAtStats, 1);
    EXPECT_EQ(objectsAtStats, 1);
    EXPECT_EQ(sceneAtLeave, 0);
    EXPECT_EQ(objectsAtLeave, 0);
    EXPECT_EQ(crowdAtLeave, 0);
    EXPECT_EQ(disabledAtLeave, disabledAtStats + 1);
}

TEST_F(LevelFlowTest, TheMatchStartRunsEveryPlayersMatchClockForTheHelpRules) {
    SetUpMatch();
    int Checked = 0;
    Run(400, [&](int state) {
        // The HUD's start-up made the match's help manager; its rule book runs from the countdown on.
        if (state == eLevelFlow_PreMatch) {
            ASSERT_NE(GMessageManager, nullptr);
            EXPECT_FALSE(GMessageManager->ConditionManager.timers[0].GetTimer(EGTT_MatchTimer).bEnabled);
        }
        if (state == eLevelFlow_Match && Checked++ == 0) {
            for (int p = 0; p < 2; ++p) {
                const GameTimer& Clock = GMessageManager->ConditionManager.timers[p].GetTimer(EGTT_MatchTimer);
                EXPECT_TRUE(Clock.bEnabled) << "player " << p;
                EXPECT_EQ(Clock.fTime, 0.0f) << "player " << p;
            }
            EXPECT_EQ(GMessageManager->ConditionManager.timers[2].iNumTimers, 0);  // no third player
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_GT(Checked, 0);
}

// The commentary of the loaded match is replaced by a table whose "MATCHSTART" tracks who it is about.
TEST_F(LevelFlowTest, TheCountdownsFirstFrameOpensTheCommentaryAboutTheFirstWrestler) {
    SetUpMatch();
    CommentaryTestTables Rig;
    FCommentaryTestSettings Tracked;
    Tracked.MatchTrackingMax = 100;
    Rig.AddCategory("MATCHSTART", Tracked);
    FCommentaryCategoryPlayData* MatchStart = nullptr;
    int CountdownFrames = 0;
    Run(400, [&](int state) {
        if (state != eLevelFlow_PreMatch) return;
        if (CountdownFrames++ == 0) {
            AGameCommentarySystem::Release();
            MatchStart = Rig.Install({g_Pawns[0], g_Pawns[1]})->FindCategory(FName("MATCHSTART"));
            ASSERT_NE(MatchStart, nullptr);
        } else if (CountdownFrames == 2) {
            ASSERT_EQ(MatchStart->MoveTracker.MoveTrackingInfo.Num(), 1);
            EXPECT_EQ(MatchStart->MoveTracker.MoveTrackingInfo(0).Pawn, g_Pawns[0]);
            EXPECT_GT(MatchStart->GetLastTimePlayed(), 0.0f) << "the opening line was queued";
        } else if (MatchStart->MoveTracker.MoveTrackingInfo.Num() == 1) {
            EXPECT_EQ(MatchStart->MoveTracker.MoveTrackingInfo(0).MoveCount, 1) << "once, on the first frame";
        }
        if (CountdownFrames > 3) m_Flow.SetGameOver(1);
    });
    EXPECT_GT(CountdownFrames, 3);
}

TEST_F(LevelFlowTest, AMatchEndedInTheCountdownLeavesFromThere) {
    SetUpMatch();
    const std::vector<int> states = Run(400, [&](int state) {
        if (state == eLevelFlow_PreMatch) m_Flow.SetGameOver(1);
    });
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 11, 16, 17, 18, 30, 32, 37}));
    EXPECT_EQ(m_Finished, 1);
}

TEST_F(LevelFlowTest, ARestartBeginsTheLevelAgainWithoutIntros) {
    SetUpMatch();
    bool restarted = false;
    const std::vector<int> states = Run(400, [&](int state) {
        if (state == eLevelFlow_Match && !restarted) {
            restarted = true;
            m_Flow.SetRestart(1);
            m_Flow.SetGameOver(1);
        }
        if (state == eLevelFlow_Init && restarted) {
            EXPECT_EQ(m_Flow.m_bSkipIntros, 1);
        }
        if (state == eLevelFlow_Match && restarted) m_Flow.SetGameOver(1);
    });
    // The first level ends in 37 and the second begins at 0 on the next frame; only the second finishes.
    const std::vector<int> once = {0, 1, 2, 3, 4, 8, 9, 11, 16, 17, 18, 19, 22, 30, 32, 37};
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(states, twice);
    EXPECT_EQ(m_Finished, 1);
}

TEST_F(LevelFlowTest, ASteelCageMatchHoldsTheCageAndLowersItsFourWalls) {
    SetUpMatch();
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
    float raised = 0.0f;
    int walls = 0;
    std::vector<float> lowered;
    bool cageHeld = false;
    Run(400, [&](int state) {
        if (state == eLevelFlow_StartScene && GameLevelMgr) {
            walls = GameLevelMgr->m_NumCageParts;
            if (walls > 0) raised = GameLevelMgr->m_CageParts[0]->matrix.element[7];
        }
        if (state == eLevelFlow_Match && GameLevelMgr && lowered.empty()) {
            cageHeld = GameLevelMgr->m_SteelCageWad != nullptr;
            for (int i = 0; i < GameLevelMgr->m_NumCageParts; ++i) {
                EXPECT_FLOAT_EQ(GameLevelMgr->m_CageParts[i]->matrix.element[7], gsCageRestPos[i].y);
                lowered.push_back(GameLevelMgr->m_CageParts[i]->matrix.element[7]);
            }
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_EQ(walls, 4);
    EXPECT_FLOAT_EQ(raised, 4.183f);
    ASSERT_EQ(lowered.size(), 4u);
    EXPECT_LT(lowered[0], raised);
    EXPECT_TRUE(cageHeld);
    EXPECT_EQ(m_Finished, 1);
}

TEST_F(LevelFlowTest, AFailedLoadTearsTheLevelDownAtOnce) {
    SetUpMatch(DiscWithout({"DATA/AIFSM/MWFSM.BIN"}));
    const std::vector<int> states = Run(100, [](int) {});
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 8, 37}));
    EXPECT_EQ(m_Finished, 1);
    EXPECT_EQ(m_Flow.m_Aborted, 1);
    EXPECT_EQ(GameLevelMgr, nullptr);
    EXPECT_EQ(m_Flow.m_IngameSFXWad, nullptr);
    EXPECT_EQ(m_Flow.mSfxIGSet, nullptr);
}

TEST_F(LevelFlowTest, TheMatchFrameShowsBothWrestlersInTheirCostumes) {
    SetUpMatch();
    CostumeCount shown, hidden;
    int matchFrames = 0;
    Run(400, [&](int state) {
        if (!DrawFirstMatchFrames(state, &matchFrames, 14)) return;
        HUD.m_Enabled = 0;  // the panels wear the team colours too
        if (CrowdSys) CrowdSys->m_UpdateEnabled = 0;  // and so do the crowd's shirts and spotlights
        if (matchFrames == 6) {
            VIHostSetDisplay(CountCostumes, &shown);
        } else if (matchFrames == 8) {
            VIHostSetDisplay(nullptr, nullptr);
            ObjectRenderEnable(0);  // the next frames without the scene objects
        } else if (matchFrames == 12) {
            VIHostSetDisplay(CountCostumes, &hidden);
        } else if (matchFrames == 14) {
            VIHostSetDisplay(nullptr, nullptr);
            m_Flow.SetGameOver(0);
        }
    });
    // Wrestler 5 wears red in his first attire, wrestler 9 blue in his second; nothing else in the arena is
    // either.
    EXPECT_GT(shown.red, 50);
    EXPECT_GT(shown.blue, 50);
    EXPECT_EQ(hidden.red, 0);
    EXPECT_EQ(hidden.blue, 0);
}

// The ring's mat, pale under the arena's light, fills much of the match camera's first view; unlit it
// would be nearly black. The scene objects are hidden so that only the arena counts.
TEST_F(LevelFlowTest, TheArenaIsLitInTheMatchFrame) {
    SetUpMatch();
    int brightPercent = -1;
    int matchFrames = 0;
    Run(400, [&](int state) {
        if (!DrawFirstMatchFrames(state, &matchFrames, 8)) return;
        if (matchFrames == 1) {
            ObjectRenderEnable(0);
        } else if (matchFrames == 6) {
            VIHostSetDisplay(CountBright, &brightPercent);
        } else if (matchFrames == 8) {
            VIHostSetDisplay(nullptr, nullptr);
            ObjectRenderEnable(1);
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_GT(brightPercent, 25);
}

}  // namespace

namespace {

TEST_F(LevelFlowTest, FromTheFirstMatchFramesEachWrestlerTargetsTheOther) {
    SetUpMatch();
    int matchFrames = 0;
    bool lockedOn = false;
    Run(400, [&](int state) {
        if (state != eLevelFlow_Match) return;
        if (++matchFrames == 3) {
            ASSERT_NE(g_Pawns[0], nullptr);
            ASSERT_NE(g_Pawns[1], nullptr);
            lockedOn = g_Pawns[0]->TargetPawn == g_Pawns[1] && g_Pawns[1]->TargetPawn == g_Pawns[0];
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_GE(matchFrames, 3);
    EXPECT_TRUE(lockedOn);
}

// The match's ropes come with the level: shown in the match, where a wrestler standing against the +X
// rope pushes that side out (and only that side), and gone with the level.
TEST_F(LevelFlowTest, TheMatchsRopesAreShownAndGiveWayToAWrestlerAgainstThem) {
    SetUpMatch();
    int matchFrames = 0;
    float pushed[ROPE_LEVELS] = {}, others = 0.0f;
    Run(400, [&](int state) {
        if (state != eLevelFlow_Match) return;
        RopeSys* Sys = RopeSysThreadLocals.ropeSysPtr;
        ASSERT_NE(Sys, nullptr);
        EXPECT_EQ(DoRopeDraw, 1);
        AGamePawn* Pawn = g_Pawns[1];
        // Set down in the band along the +X rope, his body 0.2 m inside the rope: moved there in steps
        // shorter than his body is wide, as the arena's faces (the ropes' among them) take a move.
        if (matchFrames == 0)
            for (int Step = 0; Step < 100; ++Step) {
                const FVector To(345.0f - Pawn->Location.x, 0.0f, -Pawn->Location.z);
                const float Length = std::hypot(To.x, To.z), Scale = Length > 10.0f ? 10.0f / Length : 1.0f;
                Pawn->Move(FVector(To.x * Scale, 0.0f, To.z * Scale));
            }
        if (++matchFrames < 30) return;
        for (long Level = 0; Level < ROPE_LEVELS; ++Level) {
            for (long pnt = 1; pnt < ROPE_SEGMENTS; ++pnt)
                pushed[Level] = std::max(pushed[Level], Sys->Particle(Level, Sys->Line(Level, 0).points[pnt].pointId).x - 3.655f);
            for (long Side = 1; Side < ROPE_SIDES; ++Side)
                for (long pnt = 2; pnt < ROPE_SEGMENTS - 1; ++pnt) {
                    const _rope_lines& L = Sys->Line(Level, Side);
                    const s_Vector4& P = Sys->Particle(Level, L.points[pnt].pointId);
                    others = std::max(others, std::hypot(P.x - L.points[pnt].attachedPoint.x, P.z - L.points[pnt].attachedPoint.z));
                }
        }
        m_Flow.SetGameOver(0);
    });
    ASSERT_GE(matchFrames, 30);
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) {
        EXPECT_GT(pushed[Level], 0.05f) << Level;
        EXPECT_LE(pushed[Level], 0.2f + 1e-4f) << Level;
    }
    EXPECT_LT(others, 0.01f);
    EXPECT_EQ(RopeSysThreadLocals.ropeSysPtr, nullptr);
    EXPECT_EQ(RopeSysUpdateThreadPtr, nullptr);
    EXPECT_EQ(RopeSysRenderThreadPtr, nullptr);
    EXPECT_EQ(DoRopeDraw, 0);
}

// The share of the top 140 rows of a shown picture that is not dark (luma above 40 of 255), in percent.
void CountLitTop(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
    auto* percent = static_cast<int*>(user);
    *percent = -1;
    if (black || xfb == nullptr || height < 140) return;
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    size_t lit = 0;
    const size_t pixels = size_t(width) * 140;
    for (size_t i = 0; i < pixels * 2; i += 2) lit += p[i] > 40;
    *percent = int(100 * lit / pixels);
}

// Above the railing the match camera looks into the stands: the crowd fills them; without it they are dark.
TEST_F(LevelFlowTest, TheCrowdFillsTheStandsInTheMatchFrame) {
    SetUpMatch();
    int withCrowd = -1, without = -1;
    int matchFrames = 0;
    Run(400, [&](int state) {
        if (!DrawFirstMatchFrames(state, &matchFrames, 10)) return;
        HUD.m_Enabled = 0;
        ObjectRenderEnable(0);  // the wrestlers do not stand in front of the stands
        EnableDrawRopes(0);     // nor the ring's ropes
        if (matchFrames == 4) {
            VIHostSetDisplay(CountLitTop, &withCrowd);
        } else if (matchFrames == 6) {
            VIHostSetDisplay(nullptr, nullptr);
            CrowdSys->m_UpdateEnabled = 0;
        } else if (matchFrames == 8) {
            VIHostSetDisplay(CountLitTop, &without);
        } else if (matchFrames == 10) {
            VIHostSetDisplay(nullptr, nullptr);
            ObjectRenderEnable(1);
            EnableDrawRopes(1);
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_GT(withCrowd, 10) << without;
    EXPECT_GE(without, 0);
    EXPECT_LT(without * 4, withCrowd) << withCrowd;
}

// Pixels of the top 140 rows of a shown picture as bright as a flash (luma above 240), added up.
void CountFlashBright(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
    auto* count = static_cast<int*>(user);
    if (black || xfb == nullptr || height < 140) return;
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    for (size_t i = 0; i < size_t(width) * 140 * 2; i += 2) *count += p[i] > 240;
}

// With the low flashes on, white flashes pop up in the stands; off, none.
TEST_F(LevelFlowTest, LowFlashesLightUpTheStands) {
    SetUpMatch();
    int flashing = 0, quiet = 0;
    int matchFrames = 0;
    Run(400, [&](int state) {
        if (!DrawFirstMatchFrames(state, &matchFrames, 62)) return;
        HUD.m_Enabled = 0;
        ObjectRenderEnable(0);
        if (matchFrames == 2) {
            CameraFlashSys->SetLowFlashes(true);
            VIHostSetDisplay(CountFlashBright, &flashing);
        } else if (matchFrames == 32) {
            CameraFlashSys->SetLowFlashes(false);
            VIHostSetDisplay(CountFlashBright, &quiet);
        } else if (matchFrames == 62) {
            VIHostSetDisplay(nullptr, nullptr);
            ObjectRenderEnable(1);
            m_Flow.SetGameOver(0);
        }
    });
    EXPECT_GT(flashing, 100) << quiet;
    EXPECT_LT(quiet * 4, flashing) << flashing;
}

// The sample arena's crowd: built at load, still until play starts, then cheering now and then; a
// special move's shot rouses it, and it calms down after; the level takes it and the flashes away.
TEST_F(LevelFlowTest, TheCrowdPlaysFromTheStartOfPlayAndRisesForASpecialMove) {
    SetUpMatch();
    ReportCapture Report;
    int matchFrames = 0, rousedFrames = 0, calmingFrames = 0;
    bool wasSpecial = false;
    std::vector<uint8_t> early, late;
    auto frames = [] {
        std::vector<uint8_t> out;
        for (long i = 0; i < CrowdSys->m_CrowdElemCount; ++i) out.push_back(CrowdSys->m_CrowdElemBuffer[i].curSprIdx);
        return out;
    };
    Run(900, [&](int state) {
        if (state == eLevelFlow_Loaded) {
            ASSERT_NE(CrowdSys, nullptr);
            ASSERT_NE(CameraFlashSys, nullptr);
            EXPECT_GT(CrowdSys->m_CrowdElemCount, 300);
            EXPECT_EQ(CrowdSys->m_UpdateEnabled, 0);
            EXPECT_EQ(CrowdSys->m_ActivityPercentage, 3u);
            EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 0.7f);
        }
        if (state != eLevelFlow_Match) return;
        ++matchFrames;
        EXPECT_EQ(CrowdSys->m_UpdateEnabled, 1);
        EXPECT_FALSE(CameraFlashSys->bIsLowOn);
        if (matchFrames == 2) early = frames();
        if (matchFrames == 240) late = frames();
        if (matchFrames == 250) GameLevelMgr->BeginSpecialMove(g_Pawns[0], FName("Finisher_Cinema_Play"));
        // (This sees each frame before the level's frame step runs.)
        const bool special = GameLevelMgr->m_SpecialMoveMode != 0;
        if (special) ++rousedFrames;
        if (matchFrames > 250 && !special && !wasSpecial && CrowdSys->m_GlobalAnimSpeed > 0.7f) {
            EXPECT_EQ(CrowdSys->m_ActivityPercentage, 3u);
            ++calmingFrames;
        }
        wasSpecial = special;
        if (matchFrames > 250 && GameLevelMgr->m_SpecialMoveMode && matchFrames < 260) {
            EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 1.1f);
        }
        if (matchFrames == 600) m_Flow.SetGameOver(0);
    });
    EXPECT_EQ(CrowdSys, nullptr);
    EXPECT_EQ(CameraFlashSys, nullptr);
    const std::string out = Report.Text();
    EXPECT_NE(out.find("Crowd graph \"CROWDFRONT\" has 6 nodes, type 0"), std::string::npos);
    EXPECT_NE(out.find("Crowd graph \"CROWDBACK\" has 6 nodes, type 2"), std::string::npos);
    EXPECT_EQ(out.find("Failed to load file: CRWD/"), std::string::npos);
    ASSERT_EQ(early.size(), late.size());
    size_t changed = 0;
    for (size_t i = 0; i < early.size(); ++i) changed += early[i] != late[i];
    EXPECT_GT(changed, early.size() / 10);  // people have moved their arms
    EXPECT_GT(rousedFrames, 30);            // the shot's second or so
    EXPECT_GT(calmingFrames, 60);           // and a slow calm after it
}

// The player capture in the capture arena with one wrestler: no animation state machine, HUD, pause menu,
// crowd or commentary at any time; after the first turn and the pause the second turn starts again from
// -90 degrees, filmed closer from (0.9, 2.4, -1.0). The first turn is cut short by starting it near its
// end angle.
TEST_F(LevelFlowTest, ThePlayerCapturesSecondTurnStartsAgainFromMinusNinetyWithTheCameraCloser) {
    SetUpMatch();
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 1;
    s.selectedArena = 7;
    s.bCrowdOn = 0;
    s.bCommentaryOn = 0;
    g_ApprovalBuildRun = true;
    bool shortened = false, secondTurnSeen = false;
    int lastStage = -1;
    const std::vector<int> states = Run(900, [&](int state) {
        if (state < eLevelFlow_SetupPlayers || state == eLevelFlow_Teardown) return;
        if (GameLevelMgr && state > eLevelFlow_SetupPlayers) {
            EXPECT_EQ(GameLevelMgr->m_AnimFSMMachine, nullptr);
        }
        EXPECT_EQ(g_PauseMenuScreen.m_Initialised, 0);
        EXPECT_EQ(s.bCrowdOn, 0);
        EXPECT_EQ(s.bCommentaryOn, 0);
        if (CrowdSys) {
            EXPECT_EQ(CrowdSys->m_UpdateEnabled, 0);
        }
        if (state != eLevelFlow_PlayerCapture) return;
        EXPECT_EQ(HUD.m_Enabled, 0);
        if (delay == 0 && approvalstage == 1 && !shortened) {
            approvalangle = 268.0f;
            shortened = true;
        }
        if (approvalstage == 2 && lastStage == 0) {
            // The first frame of the second turn, before it turns.
            secondTurnSeen = true;
            EXPECT_EQ(approvalangle, -90.0f);
            EXPECT_EQ(approvaltimer, 24.0f);
            EXPECT_FLOAT_EQ(approvalplayercam.x, 0.9f);
            EXPECT_FLOAT_EQ(approvalplayercam.y, 2.4f);
            EXPECT_FLOAT_EQ(approvalplayercam.z, -1.0f);
            ASSERT_NE(g_Pawns[0], nullptr);
            EXPECT_EQ(g_Pawns[0]->DesiredRotation.Yaw, -90.0f);
            EXPECT_EQ(g_Pawns[0]->Rotation.Yaw, -90.0f);
        }
        if (approvalstage == 2 && lastStage == 2 && approvalangle < 0.0f) {
            // The turn frames hold the free camera at the closer place.
            ASSERT_NE(GameLevelMgr->m_FreeCam, nullptr);
            EXPECT_FLOAT_EQ(GameLevelMgr->m_FreeCam->position.x, 0.9f);
            EXPECT_FLOAT_EQ(GameLevelMgr->m_FreeCam->position.y, 2.4f);
            EXPECT_FLOAT_EQ(GameLevelMgr->m_FreeCam->position.z, -1.0f);
            approvalangle = 269.9f;  // the second turn cut short too
        }
        lastStage = approvalstage;
    });
    g_ApprovalBuildRun = false;
    EXPECT_TRUE(shortened);
    EXPECT_TRUE(secondTurnSeen);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 11, 16, 35, 37}));
    EXPECT_EQ(m_Finished, 1);
}

}  // namespace
