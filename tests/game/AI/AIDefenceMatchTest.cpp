// The computer wrestler's defence against a human who only walks up and punches, at each difficulty: a
// punch it meets with its guard (the recoil behind it) or answers with the counter-attack is a defended
// opportunity, a punch that makes it reel a lost one; punches that meet it in the middle of its own move
// or miss decide nothing. The share it defends grows with the difficulty. The human mashes out of a
// lock-up but never struggles out of a pin, so a computer wrestler that floors him and pins him ends his part of the match: a level plays
// fresh matches until it has seen enough decided punches.
#include <gtest/gtest.h>

#include <string>

#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

constexpr int kMatchFrames = 3000;
// A level plays matches until its decided punches reach kEnoughPunches, at most kMostMatches of them. The
// three levels together stay within eight matches of one flow: in the ninth both wrestlers stand still.
constexpr int kEnoughPunches = 40;
constexpr int kMostMatches = 3;

struct FDefence {
    int Defended = 0, Lost = 0;
    int Blocks = 0, Counters = 0;
    int Matches = 0;
    float Rate() const { return Defended + Lost ? float(Defended) / float(Defended + Lost) : -1.0f; }
};

class AIDefenceMatch : public PadMatchTest {
protected:
    // The next match of the same program: the selector's settings again and a fresh level flow.
    void NextMatch() {
        SetUpSinglesMatch();
        m_Flow.~LevelFlow();
        new (&m_Flow) LevelFlow();
        m_State.~State();
        new (&m_State) State();
    }
    // The human's punches at the computer wrestler (wrestler 2, AI on at `Difficulty`), match after match
    // until enough of them are decided.
    FDefence Play(ECharacterAIDifficulty Difficulty) {
        FDefence Seen;
        while (Seen.Defended + Seen.Lost < kEnoughPunches && Seen.Matches < kMostMatches) {
            if (m_Played) NextMatch();
            m_Played = true;
            PlayMatch(Difficulty, Seen);
            ++Seen.Matches;
        }
        return Seen;
    }
    // One match of the human's punches, added to `Seen`.
    void PlayMatch(ECharacterAIDifficulty Difficulty, FDefence& Seen) {
        g_GameSettings.m_Current.playerIsAI[1] = 1;
        g_GameSettings.m_Current.difficulty = Difficulty;
        int PunchAt = -1;          // the frame the human's current punch started; -1 between punches
        bool Decided = false;      // the current punch's outcome is known
        RunMatch(kMatchFrames, [&](int Frame, ControllerHostRemote& Remote) {
            AGamePawn* Human = g_Pawns[0];
            AGamePawn* Computer = g_Pawns[1];
            ASSERT_NE(Human, nullptr);
            ASSERT_NE(Computer, nullptr);
            const std::string Me = StateOf(Human), It = StateOf(Computer);
            Remote.buttons = 0;
            Remote.stickX = Remote.stickY = 0.0f;
            if (Me == "Punch" && PunchAt < 0) {
                PunchAt = Frame;
                Decided = false;
            }
            if (PunchAt >= 0 && !Decided) {
                if (It == "BlockHit" || It == "CounterAttack") {
                    ++Seen.Defended;
                    ++(It == "BlockHit" ? Seen.Blocks : Seen.Counters);
                    Decided = true;
                } else if (It == "HitReact") {
                    ++Seen.Lost;
                    Decided = true;
                }
            }
            if (Me != "Punch" && PunchAt >= 0 && Frame > PunchAt + 40) PunchAt = -1;
            // Held in a lock-up, mash A to break free: a slam and the pin after it would end the match
            // before its punches are decided.
            if (Me == "NeutralLockupSlaveIdle") Remote.buttons = Frame % 4 < 2 ? WPAD_BUTTON_A : 0u;
            // Walk up while out of reach; standing in reach, punch while the computer wrestler stands or
            // walks (not in the middle of a move of its own, where the two punches would only cross).
            if (Me == "Idle" || Me == "Walk") {
                if (ApartOnFloor(Human, Computer) > 80.0f) {
                    const FViewStick Stick = StickToward(Human, Computer, kWalkStick);
                    Remote.stickX = Stick.x;
                    Remote.stickY = Stick.y;
                } else if (Me == "Idle" && (It == "Idle" || It == "Walk") && Frame % 4 < 2) {
                    Remote.buttons = WPAD_BUTTON_A;
                }
            }
        });
    }
    bool m_Played = false;  // a match has been played in this fixture's flow
};

TEST_F(AIDefenceMatch, TheComputerWrestlerDefendsMoreOftenTheHarderItIs) {
    const FDefence Easy = Play(eCAID_Easy);
    const FDefence Medium = Play(eCAID_Medium);
    const FDefence Hard = Play(eCAID_Hard);
    for (const FDefence* Level : {&Easy, &Medium, &Hard}) EXPECT_GE(Level->Defended + Level->Lost, 8);
    EXPECT_LT(Easy.Rate(), Medium.Rate()) << Easy.Defended << "/" << Easy.Lost << " vs " << Medium.Defended << "/"
                                          << Medium.Lost;
    EXPECT_LT(Medium.Rate(), Hard.Rate()) << Medium.Defended << "/" << Medium.Lost << " vs " << Hard.Defended << "/"
                                          << Hard.Lost;
    // Easy never counters; the harder levels do, and every level blocks.
    EXPECT_EQ(Easy.Counters, 0);
    EXPECT_GT(Medium.Counters + Hard.Counters, 0);
    for (const FDefence* Level : {&Easy, &Medium, &Hard}) EXPECT_GT(Level->Blocks, 0);
    printf("defended / lost: easy %d/%d, medium %d/%d, hard %d/%d; blocks %d, %d, %d; counters %d, %d, %d; "
           "matches %d, %d, %d\n",
           Easy.Defended, Easy.Lost, Medium.Defended, Medium.Lost, Hard.Defended, Hard.Lost, Easy.Blocks,
           Medium.Blocks, Hard.Blocks, Easy.Counters, Medium.Counters, Hard.Counters, Easy.Matches, Medium.Matches,
           Hard.Matches);
}

}  // namespace
