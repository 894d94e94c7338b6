// End to end in the test process, on the sample disc: the AI subsystem in running matches. In a singles
// match, the computer-controlled wrestler 2 walks up to wrestler 1, who stands still, and punches him:
// the landed punch raises wrestler 1's aggro towards wrestler 2 by its body damage and wrestler 2's
// towards wrestler 1 by half of it, before the next update takes its decay. In a match of four, three of them
// computer-controlled, each has the other three as peers, the sample's targeting list is in force, and
// once wrestler 1 has walked up to wrestler 2 the nearness makes him the target wrestler 2 wants, taken
// once wrestler 2's move has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

class AITargetingMatchTest : public PadMatchTest {
protected:
    // The aggro of one wrestler towards another, or -1 while either is no participant.
    static float AggroOf(AGamePawn* From, AGamePawn* Towards) {
        if (!g_GameAISubsystem) return -1.0f;
        FGameAIParticipantInfo* Info = g_GameAISubsystem->Participants.Find(From);
        FGameAIPawnTargetingInfo* Record = Info ? Info->Peers.Find(Towards) : nullptr;
        return Record ? Record->Aggro : -1.0f;
    }
};

TEST_F(AITargetingMatchTest, APunchLandedByTheComputerWrestlerGivesAggroBothWays) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    struct FSeen {
        int Hits;
        int32_t Damage;
        float Towards2, Towards1;  // aggro of 1 towards 2, of 2 towards 1
    };
    std::vector<FSeen> Seen;
    RunMatch(200, [&](int, ControllerHostRemote&) {
        AGamePawn* One = g_Pawns[0];
        AGamePawn* Two = g_Pawns[1];
        ASSERT_NE(One, nullptr);
        ASSERT_NE(Two, nullptr);
        Seen.push_back({Two->StatTracker->m_nRegularHits, Two->StatTracker->TotalDamageDoneBody, AggroOf(One, Two),
                        AggroOf(Two, One)});
    });
    std::ostringstream Log;
    for (size_t f = 0; f < Seen.size(); ++f)
        Log << f << " hits " << Seen[f].Hits << " damage " << Seen[f].Damage << " aggro 1>2 " << Seen[f].Towards2
            << " 2>1 " << Seen[f].Towards1 << "\n";
    size_t Landed = 0;
    while (Landed < Seen.size() && Seen[Landed].Hits == 0) ++Landed;
    ASSERT_LT(Landed, Seen.size()) << "the punch never landed\n" << Log.str();
    ASSERT_GT(Landed, 0u);
    const FSeen& Before = Seen[Landed - 1];
    const FSeen& After = Seen[Landed];
    const float Damage = float(After.Damage - Before.Damage);
    ASSERT_GT(Damage, 0.0f);
    // The frame's update took its decay first; the hit came later in the same frame.
    const float Decay = 0.26f;
    EXPECT_FLOAT_EQ(After.Towards2, std::max(Before.Towards2 - Decay, 0.0f) + Damage) << Log.str();
    EXPECT_FLOAT_EQ(After.Towards1, std::max(Before.Towards1 - Decay, 0.0f) + 0.5f * Damage) << Log.str();
}

TEST_F(AITargetingMatchTest, FourWrestlersAreEachOthersPeersAndTheComputerOnesTakeWantedTargetsBetweenMoves) {
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_FatalFourWay);
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 4;
    const int Characters[4] = {5, 9, 5, 9}, Models[4] = {0, 1, 2, 0};
    for (int slot = 0; slot < 4; ++slot) {
        s.selectedCharacter[slot] = Characters[slot];
        s.selectedCharacterModel[slot] = Models[slot];
        s.playerIsAI[slot] = slot > 0;
        s.controllerMap[slot] = slot;
    }
    int MatchFrames = 0, Adopted = 0, AdoptedInAMove = 0;
    bool ThreePeersEach = true, ListInForce = false;
    AGamePawn* LastCurrent[4] = {};
    AGamePawn* LastWanted[4] = {};
    // From frame 20 wrestler 1 walks from his corner towards a computer wrestler that is after someone
    // else: within 300 units he becomes that wrestler's best scorer.
    AGamePawn* Goal = nullptr;
    bool Reached = false;
    RunMatch(300, [&](int Frame, ControllerHostRemote& Remote) {
        ++MatchFrames;
        for (int slot = 1; Frame == 20 && slot < 4 && !Goal; ++slot)
            if (g_Pawns[slot]->Controller->CurrentTarget != g_Pawns[0]) Goal = g_Pawns[slot];
        Reached = Reached || (Goal && ApartOnFloor(g_Pawns[0], Goal) < 300.0f);
        if (Goal && ApartOnFloor(g_Pawns[0], Goal) > 150.0f) {
            const FViewStick Stick = StickToward(g_Pawns[0], Goal, kWalkStick);
            Remote.stickX = Stick.x;
            Remote.stickY = Stick.y;
        } else {
            Remote.stickX = Remote.stickY = 0.0f;
        }
        for (int slot = 0; slot < 4; ++slot) {
            AGamePawn* Pawn = g_Pawns[slot];
            ASSERT_NE(Pawn, nullptr);
            ASSERT_NE(Pawn->Controller, nullptr);
            ThreePeersEach = ThreePeersEach && g_GameAISubsystem && g_GameAISubsystem->GetNumPotentialTargets(Pawn) == 3;
            if (slot == 0) continue;
            AGameAIController* C = Pawn->Controller;
            // A wanted target of the last frame that is the target now was taken in that frame's step.
            if (LastWanted[slot] && C->CurrentTarget == LastWanted[slot] && LastCurrent[slot] != LastWanted[slot]) {
                ++Adopted;
                AdoptedInAMove += C->CanMove(Pawn) ? 0 : 1;
            }
            LastCurrent[slot] = C->CurrentTarget;
            LastWanted[slot] = C->WantedTarget;
        }
        const UGameAITargetingCriteriaList* List = g_GameAISubsystem ? g_GameAISubsystem->pCurrentTargetingCriteriaList : nullptr;
        if (List && List->Rules.Num() == 2 && List->Rules(0)->RuleType == GAIT_Aggro &&
            List->Rules(1)->RuleType == GAIT_DistanceToOpponent &&
            static_cast<const UGameAITargetingRule_DistanceToOpponent*>(List->Rules(1))->Distance == 300.0f &&
            List->Rules(1)->ScoreOnTrue == 5)
            ListInForce = true;
    });
    EXPECT_TRUE(Reached);
    EXPECT_GE(MatchFrames, 300);
    EXPECT_TRUE(ThreePeersEach);
    EXPECT_TRUE(ListInForce);
    EXPECT_GT(Adopted, 0);
    EXPECT_EQ(AdoptedInAMove, 0);
}

}  // namespace
