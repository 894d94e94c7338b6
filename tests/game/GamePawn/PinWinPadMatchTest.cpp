// End to end in the test process: a singles match won by a pin. Wrestler 1's nunchuk stick walks him
// up to wrestler 2, then his remote carries a classic controller: X (KICK) floors wrestler 2, A (ACTION)
// pins him; wrestler 2 does not shake, so the count of three ends the match, the victory plays and the
// match manager ends the level by itself.
#include <string>
#include <vector>

#include "game/LevelMgr.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"

namespace {

TEST_F(PadMatchTest, AWalkKickAndPinWinTheMatchByPinAndTheLevelEndsByItself) {
    std::vector<std::string> Winner, Loser;  // each wrestler's states, in the order entered
    AGamePawn* MatchWinner = nullptr;
    AGamePawn* First = nullptr;
    int WinType = -1, Dead = -1, DeathType = -1, FirstDead = -1;
    const bool Ended = RunMatchToItsEnd(1700, [&](int Frame, ControllerHostRemote& Remote) {
        WalkKickAndPin(Frame, Remote);
        ASSERT_NE(g_Pawns[0], nullptr);
        ASSERT_NE(g_Pawns[1], nullptr);
        for (auto [Pawn, States] : {std::pair{g_Pawns[0], &Winner}, std::pair{g_Pawns[1], &Loser}}) {
            const std::string Now = StateOf(Pawn);
            if (States->empty() || States->back() != Now) States->push_back(Now);
        }
        const UGameMatchManager* Match = UGameMatchManager::Singleton();
        First = g_Pawns[0];
        MatchWinner = Match->MatchWinner;
        WinType = Match->WinType;
        Dead = g_Pawns[1]->bDead;
        DeathType = g_Pawns[1]->DeathType;
        FirstDead = g_Pawns[0]->bDead;
    });
    EXPECT_TRUE(Ended) << "the level did not end by itself; " << m_MatchFrames << " match frames";
    auto Has = [](const std::vector<std::string>& States, const std::vector<std::string>& Order) {
        size_t At = 0;
        for (const std::string& State : States)
            if (At < Order.size() && State == Order[At]) ++At;
        return At == Order.size();
    };
    // His wait sends him into one of the celebrations, which gives way to his stance.
    std::vector<std::string> Celebrated = Winner;
    for (std::string& State : Celebrated)
        if (IsCelebration(State)) State = "a celebration";
    EXPECT_TRUE(Has(Celebrated, {"Idle", "Walk", "Idle", "Kick", "Idle", "Pin", "VictoryWait", "a celebration", "Idle"}))
        << testing::PrintToString(Winner);
    EXPECT_TRUE(Has(Loser, {"Idle", "KnockedDown", "Grounded", "Pinned", "Dejected"})) << testing::PrintToString(Loser);
    // As the match's last frame saw it: player 1 won by pin, player 2 died of it.
    EXPECT_EQ(MatchWinner, First);
    EXPECT_EQ(WinType, EMatchWinTypes_Pin);
    EXPECT_EQ(Dead, 1);
    EXPECT_EQ(DeathType, EMatchWinTypes_Pin);
    EXPECT_EQ(FirstDead, 0);
    // The level is torn down: no level manager, no wrestlers.
    EXPECT_EQ(GameLevelMgr, nullptr);
    for (AGamePawn* Pawn : g_Pawns) EXPECT_EQ(Pawn, nullptr);
}

}  // namespace
