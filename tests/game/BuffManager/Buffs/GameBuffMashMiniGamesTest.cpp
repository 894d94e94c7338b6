// The pin escape, stun game, button-mash duel and grab escape, run by the buff manager on wrestlers
// with a state machine whose transitions from "A" are named after the triggers the games send, so a
// trigger's arrival is its transition's satisfied flag for the wrestler.
#include <gtest/gtest.h>

#include <memory>

#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/RemoteKind.h"
#include "tests/support/ReportCapture.h"

namespace {

// Each name serves twice, as a state and as the trigger that leads to it from A, so a name that a
// test passes to Got has to be listed here.
const char* const kTriggers[] = {"PinLost", "PinRope", "PinWon", "PinMiniGameWon", "StunMiniGameWon",
                                 "StunMiniGameLost", "GrabButtonMash_Win", "GrabButtonMash_Lose",
                                 "GrabButtonMash_Draw", "GrabWon", "GrabLost", "Move"};

// Builds the machine text from kTriggers in two strings at once: the entry PinLost yields the
// state {name: PinLost} and a transition from A to PinLost that waits for the trigger PinLost. The
// state list stays open during the loop and gets its closing bracket in the return.
std::string Machine() {
    std::string States = "states: [{name: A}", Transitions = "transitions:\n";
    for (const char* T : kTriggers) {
        States += std::string(", {name: ") + T + "}";
        Transitions += std::string("  - {from: A, to: ") + T + ", triggers: [{class: UZQ_AnimFSMTrigger, name: " + T + "}]}\n";
    }
    return "machine: {StartingState: A}\n" + States + "]\n" + Transitions;
}

// Count is the number of shakes a test has to play to win. The ten opponent limits share one
// value, so the limit is the same whichever of them a game picks.
FGameBuffShakeStickParams Stick(int32_t Count, int32_t Limit = 60, int32_t OpponentBase = 0) {
    FGameBuffShakeStickParams P;
    P.fThreshhold = 0.5f;
    P.nShakeCount = Count;
    P.nShakePPSPBLimit = Limit;
    P.nOpponentBaseShakeCount = OpponentBase;
    FGameShakeStickOpponentPPSPBTable& T = P.nOpponentPPSPBLimit;
    T.n90 = T.n80 = T.n70 = T.n60 = T.n50 = T.n40 = T.n30 = T.n20 = T.n10 = T.n00 = 60.0f;
    return P;
}

// Lifetime is in ticks of a sixtieth of a second, with TimeBased set: 210 lasts 3.5 s and 60 lasts
// one second.
template <class R>
std::unique_ptr<R> Record(BuffTypes Kind, int32_t Lifetime) {
    auto Rec = std::make_unique<R>();
    Rec->BuffType = Kind;
    Rec->Lifetime = Lifetime;
    Rec->TimeBased = 1;
    return Rec;
}

class MashGameTest : public AnimFSMTest {
protected:
    // Leaves two healthy wrestlers tied to each other, each reading his own pad and known to the
    // buff manager. The derived fixtures call this first and then only add the record of their own
    // game.
    void SetUp() override {
        AnimFSMTest::SetUp();
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int Slot = 0; Slot < CONT_SLOTS; ++Slot) PlugRemoteKind(Slot, WPAD_DEV_NONE);  // pads, no remotes
        Load(Machine());
        m_Attacker = Pawn(0);
        m_Victim = Pawn(1);
        for (AGamePawn* P : {m_Attacker, m_Victim}) {
            // Full health is 1000 points in each part, and a test injures a wrestler by lowering
            // m_Body.Current alone: 500 there counts as half health when a game works out its
            // target.
            for (FGameHealthPart* Part : {&P->m_Body, &P->m_Head, &P->m_Arms, &P->m_Legs}) Part->Current = Part->total = 1000;
            P->StunLimit = 1000;
            // With these factors at 1 a hit takes off its nominal amount, which the bonus damage
            // test relies on when it expects 100 points a hit.
            P->DamageMultiplier = P->StunMultiplier = P->MomentumMultiplier = 1.0f;
            P->IncomingDamageMultiplier = P->IncomingStunMultiplier = P->ImpactMultiplier = 1.0f;
            P->InputHandler->Disabled = 0;
            P->InputHandler->padID = P->PlayerNumber;
        }
        // The games reach the opponent by different links: the pin and the duel through
        // TargetPawn, the grab through OwningPuppetMaster. A test takes the opponent away by
        // clearing the link its game uses.
        m_Attacker->TargetPawn = m_Victim;
        m_Victim->TargetPawn = m_Attacker;
        m_Victim->OwningPuppetMaster = m_Attacker;
        m_Manager = GameActiveBuffManager::GetInstance();
        m_Manager->AddPlayerBuffs(m_Attacker);
        m_Manager->AddPlayerBuffs(m_Victim);
        // The match manager is a singleton that outlives the test, and a winner left in it makes a
        // pin refuse to start.
        UGameMatchManager::Singleton()->MatchWinner = nullptr;
    }
    void TearDown() override {
        m_Victim->OwningPuppetMaster = nullptr;
        // These deletes go through static pointers, so they have to come before ResetStatics.
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        UGameMatchManager::Singleton()->MatchWinner = nullptr;
        AnimFSMTest::TearDown();
        FileExit();  // its task belongs to the task list the next test's reset replaces
    }
    // Whether the trigger name reached the wrestler's machine.
    bool Got(const AGamePawn* P, const char* Trigger) {
        // The flag is kept per wrestler, indexed by PlayerNumber, so one trigger name can be
        // checked separately for the attacker and the victim.
        return TransitionNamed(Arrow("A", Trigger))->Triggers(0)->bSatisfied[P->PlayerNumber] != 0;
    }
    // Delta is in seconds. Only the buff manager is ticked, so whatever else a test needs to move
    // on, such as the help manager, it has to update itself.
    void Run(int Frames, float Delta) {
        for (int i = 0; i < Frames; ++i) m_Manager->Tick(Delta);
    }
    // Writes the input signal directly and leaves it there. A held signal counts one shake on each
    // tick, so a target of three is met by one Press and three ticks; passing 0 releases it.
    static void Press(AGamePawn* P, int Down) { P->InputHandler->SignalArray[0] = Down; }
    int Active(BuffTypes Kind, AGamePawn* P) { return m_Manager->GetNumActiveInstances(Kind, P); }
    // Reads the first slot of the wrestler's holder for the kind. The cast is unchecked, so B must
    // be the class that belongs to Kind.
    template <class B>
    B* BuffOf(BuffTypes Kind, AGamePawn* P) {
        return static_cast<B*>(m_Manager->GetBuffHolderByType(P, Kind)->m_aoBuffList(0).m_pBuff);
    }

    AGamePawn* m_Attacker = nullptr;
    AGamePawn* m_Victim = nullptr;
    GameActiveBuffManager* m_Manager = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Pin escape. A lifetime of 210 ticks is L = 3.5 s: the second count after 1.75 s, the third after
// 3.325 s, the decision after 59L/60 = 3.44 s.

class PinTest : public MashGameTest {
protected:
    // The target of one shake lets a single press kick out, unless a test adds extra shakes to the
    // record before StartPin.
    void SetUp() override {
        MashGameTest::SetUp();
        m_Pin = Record<UGameBuffPinMiniGameParams>(BT_PIN_GAME, 210);
        m_Pin->ShakeStick = Stick(1);
        m_Pin->PinMinigameLostTrigger = FName("PinLost");
        m_Pin->PinRopeBreakTrigger = FName("PinRope");
        m_Pin->PinMiniGameWonTrigger = FName("PinWon");
        // At 0 a lost pin sends its trigger to both wrestlers; at 1 the decision goes to the match
        // manager instead.
        m_Pin->bSuccessEndsMatch = 0;
        m_Pin->bDisplay3Count = 1;
        // Gains of 10, 20, 30, 40 and 50, all different, so the restored health tells which entry
        // was used.
        for (int i = 0; i < 5; ++i) m_Pin->MomentumMods[i].HealthGain = 10 * (i + 1);
    }
    // The buff sits on the wrestler being pinned, not on the pinner.
    GameBuffPinMiniGame* Pin() { return BuffOf<GameBuffPinMiniGame>(BT_PIN_GAME, m_Victim); }
    void StartPin() { m_Manager->StartBuffFromParams(m_Pin.get(), m_Victim); }
    std::unique_ptr<UGameBuffPinMiniGameParams> m_Pin;
    // As a member it is built before SetUp runs and destroyed after TearDown, so it is there for
    // the whole life of the buffs.
    FScopedHelpManager m_Help;
};

// Steps of an eighth of a second add up exactly in binary floating point, so each boundary can be
// hit on the nose. At E = 1.75 the second count has not come yet, which shows that a count needs
// the time to be past its mark, not just at it.
TEST_F(PinTest, CountsAtHalfAnd19TwentiethsThenDecidesAndLivesHalfALifetimeMore) {
    StartPin();
    ASSERT_EQ(Active(BT_PIN_GAME, m_Victim), 1);
    EXPECT_EQ(m_Victim->pAttemptedKiller, m_Attacker);
    EXPECT_EQ(m_Victim->bSubmissionVictim, 1);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_PinCounter.m_bEnabled, 1);
    EXPECT_EQ(m_Help.Flags(1).GetFlags(EGMNF_SeenOpponentPinHelp), 1u);
    EXPECT_TRUE(m_Help.Timers(1).GetTimer(EGTT_PinnedTimer).bEnabled);
    EXPECT_EQ(m_Help.Timers(1).GetTimer(EGTT_PinnedTimer).fTime, 0.0f);

    Run(14, 0.125f);  // E = 1.75
    EXPECT_EQ(Pin()->m_bCalled2CountSound, 0);
    Run(1, 0.125f);
    EXPECT_EQ(Pin()->m_bCalled2CountSound, 1);
    Run(11, 0.125f);  // E = 3.25
    EXPECT_EQ(Pin()->m_bCalled3CountSound, 0);
    Run(1, 0.125f);  // E = 3.375
    EXPECT_EQ(Pin()->m_bCalled3CountSound, 1);
    EXPECT_EQ(Pin()->m_bGameWon, 0);
    EXPECT_FALSE(Got(m_Victim, "PinLost"));
    Run(1, 0.125f);  // E = 3.5: decided, and back to 1.75
    // The flag goes up although the pinned wrestler has lost: it marks the decision, and both
    // wrestlers get the same PinLost trigger.
    EXPECT_EQ(Pin()->m_bGameWon, 1);
    EXPECT_FLOAT_EQ(Pin()->m_fElapsedTime, 1.75f);
    EXPECT_TRUE(Got(m_Victim, "PinLost"));
    EXPECT_TRUE(Got(m_Attacker, "PinLost"));

    // From 1.75 s, fourteen ticks reach exactly 3.5 s, where the buff is still alive; the
    // fifteenth, at 3.625 s, goes past the lifetime and ends it.
    Run(14, 0.125f);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 1);
    Run(1, 0.125f);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
    EXPECT_FALSE(Got(m_Victim, "PinWon"));
    EXPECT_EQ(m_Victim->bSubmissionVictim, 0);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_PinCounter.m_bEnabled, 0);
}

TEST_F(PinTest, APinnedHumanIsShownTheKickOutHintOnceHisPinStopwatchPassesASecond) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    g_Pawns[0] = m_Attacker;
    g_Pawns[1] = m_Victim;
    m_Attacker->TeamNumber = 1;
    m_Victim->TeamNumber = 2;
    StartPin();
    GameTimer& Pinned = m_Help.Timers(1).GetTimer(EGTT_PinnedTimer);
    int Frames = 0;
    // The bound of 120 frames is two seconds: it ends the loop if the hint never comes, and stays
    // well inside the pin's 3.5 s, so the pin cannot run out first.
    while (m_Help.Flags(1).GetFlags(EGMNF_SeenPinKickOutHelp) == 0 && Frames < 120) {
        m_Manager->Tick(1.0f / 60.0f);
        m_Help->Update(1.0f / 60.0f);
        ++Frames;
    }
    EXPECT_EQ(Frames, 61);  // the first tick past a second of float steps
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 1);
    const IngameMessage& Window = m_Help->Messages[1];
    // The hint may still be waiting or already be on display, depending on how far the window has
    // come, so either place is accepted.
    const HelpMessageDef* Hint = Window.m_QueuedMessage ? Window.m_QueuedMessage : Window.m_CurrentMessage;
    ASSERT_NE(Hint, nullptr);
    EXPECT_EQ(Hint->m_ID, HelpMessageID_PinKickOutHelp);
    // Showing the hint also stops the stopwatch and sets it back to zero.
    EXPECT_FALSE(Pinned.bEnabled);
    EXPECT_EQ(Pinned.fTime, 0.0f);
    // These pointers are global, so they are cleared to keep later tests from finding this test's
    // wrestlers.
    g_Pawns[0] = g_Pawns[1] = nullptr;
}

// A step of 0.25 s jumps from 3.25 over both the third count at 3.325 and the decision at 3.44.
// Input is read before either of them in a tick, so the press still counts, and the pin is lost
// and escaped in one update. Steps of 0.125 s would put the two marks on separate ticks.
TEST_F(PinTest, AKickOutInTheDecisionFrameSendsTheLostThenTheWonTrigger) {
    StartPin();
    Run(13, 0.25f);  // E = 3.25: below the third count
    Press(m_Victim, 1);
    Run(1, 0.25f);  // E = 3.5: the press counts, then the third count and the decision
    EXPECT_TRUE(Got(m_Victim, "PinLost"));
    EXPECT_TRUE(Got(m_Attacker, "PinLost"));
    EXPECT_TRUE(Got(m_Victim, "PinWon"));
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
    EXPECT_EQ(m_Victim->m_Body.Current, 1000);  // full already: the momentum state's health gain is capped
}

TEST_F(PinTest, AKickOutRestoresTheMomentumStatesHealth) {
    m_Victim->m_Body.Current = 500;
    m_Victim->CurrentMomentumState = 6;  // past the five entries: the last one
    StartPin();
    Press(m_Victim, 1);
    Run(1, 0.125f);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "PinWon"));
    EXPECT_FALSE(Got(m_Victim, "PinLost"));
    // 500 plus the fifth entry's 50.
    EXPECT_EQ(m_Victim->m_Body.Current, 550);
}

// After 27 ticks, at 3.375 s, the third count is done but the decision is not. The press arrives
// between the two, and the shake count has to stay at 0 even though one shake would have been
// enough.
TEST_F(PinTest, NoInputCountsAfterTheThirdCount) {
    StartPin();
    Run(27, 0.125f);  // the third count
    Press(m_Victim, 1);
    Run(1, 0.125f);
    EXPECT_EQ(Pin()->m_ShakeStick.m_iCurrentShakeCount, 0);
    EXPECT_FALSE(Got(m_Victim, "PinWon"));
    EXPECT_TRUE(Got(m_Victim, "PinLost"));
}

// The flag is set by hand once the pin has started. The tick at 0.0625 s leaves it alone and the
// one at exactly 0.125 s acts on it, so this limit includes its own value, unlike the marks of the
// counts.
TEST_F(PinTest, APositiveRopeCheckBreaksThePinAtTheFirstTickFromAnEighthOfASecond) {
    StartPin();
    Pin()->m_bShouldCallRopeBreak = 1;  // the wrestler lies at the ropes
    Run(1, 0.0625f);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 1);
    EXPECT_FALSE(Got(m_Victim, "PinRope"));
    Run(1, 0.0625f);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "PinRope"));
    EXPECT_TRUE(Got(m_Attacker, "PinRope"));
}

TEST_F(PinTest, TheTargetGrowsWithLostHealthAndThePinnersAttempts) {
    m_Pin->nExtraShakesRampFromHealth = 10;
    m_Pin->nExtraShakesPerAttempt = 2;
    m_Pin->nExtraShakesPerAttemptWhileCrit = 4;
    struct Case {
        int32_t Health, Attempts, CritAttempts;
        int32_t Target, AttemptsAfter, CritAfter;
    };
    // Ramp: Cubic(0, 10, 1 - h), truncated; 10 % health is critical.
    for (Case C : {Case{1000, 3, 0, 1 + 6, 4, 0}, Case{500, 0, 0, 1 + 5, 1, 0}, Case{100, 0, 1, 1 + 9 + 8, 1, 2},
                   Case{0, 1, 0, 1 + 10 + 2 + 4, 2, 1}}) {
        m_Victim->m_Body.Current = C.Health;
        m_Attacker->nPinAttempsOn = C.Attempts;
        m_Attacker->nPinAttempsOnCrit = C.CritAttempts;
        StartPin();
        EXPECT_EQ(Pin()->m_ShakeStick.m_iShakeCount, C.Target) << C.Health;
        EXPECT_EQ(m_Attacker->nPinAttempsOn, C.AttemptsAfter) << C.Health;
        EXPECT_EQ(m_Attacker->nPinAttempsOnCrit, C.CritAfter) << C.Health;
    }
}

// OwningPuppetMaster still points to the attacker here, so the missing TargetPawn alone makes the
// pin a solo one. The five extra shakes per attempt are not added either, and the target stays at
// 1.
TEST_F(PinTest, WithoutAPinningOpponentThePinIsPlayedAloneAndCountsNoAttempts) {
    m_Victim->TargetPawn = nullptr;
    m_Pin->nExtraShakesPerAttempt = 5;
    StartPin();
    ASSERT_EQ(Active(BT_PIN_GAME, m_Victim), 1);
    EXPECT_EQ(Pin()->m_ShakeStick.m_bIsCompetetive, 0);
    EXPECT_EQ(Pin()->m_ShakeStick.m_iShakeCount, 1);
    EXPECT_EQ(m_Attacker->nPinAttempsOn, 0);
    // Forty ticks carry the solo pin through both counts and the decision on the 28th, with no
    // opponent to send anything to.
    Run(40, 0.125f);
}

// The two events reach the buff through the wrestler. PinMiniGameWon is in none of the record
// fields filled in SetUp, so the success trigger does not depend on them.
TEST_F(PinTest, ASucceededPinOrABrokenPairEndsIt) {
    StartPin();
    m_Victim->RecieveBuffEvent(BuffEvent_PIN_SUCCEEDED, nullptr);
    EXPECT_TRUE(Got(m_Victim, "PinMiniGameWon"));
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);

    StartPin();
    m_Victim->RecieveBuffEvent(BuffEvent_PUPPET_BREAKUP, nullptr);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
}

TEST_F(PinTest, AForbiddenPinOrADecidedMatchRefusesIt) {
    UGameMatchManager::Singleton()->MatchWinner = m_Attacker;
    StartPin();
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
    // The refusal comes before the start touches the wrestler: a pin that does start sets
    // pAttemptedKiller at once.
    EXPECT_EQ(m_Victim->pAttemptedKiller, nullptr);
    UGameMatchManager::Singleton()->MatchWinner = nullptr;

    UGameMatchManager::Singleton()->SetMatchRule(3, 1);  // tag rules, the pinner tagged out
    m_Attacker->TagStatus = 1;
    StartPin();
    // The rule belongs to the singleton, so it is switched back before the check.
    UGameMatchManager::Singleton()->SetMatchRule(3, 0);
    EXPECT_EQ(Active(BT_PIN_GAME, m_Victim), 0);
}

// The start already differs from an ordinary pin, in that bSubmissionVictim stays 0. The 28th tick
// brings the decision, and the manager's own report is the evidence that it was asked.
TEST_F(PinTest, ALostPinThatEndsTheMatchAsksTheManagerForAPinKill) {
    m_Pin->bSuccessEndsMatch = 1;
    StartPin();
    EXPECT_EQ(m_Victim->bSubmissionVictim, 0);
    ReportCapture Report;
    Run(28, 0.125f);
    EXPECT_NE(Report.Text().find("_+_+_+_ UGameMatchManager::AttemptKillPin"), std::string::npos) << Report.Text();
}

using PinDeathTest = EngineKernelTest;

// EXPECT_DEATH runs each call in a child process, so the test goes on after each fatal Init. The
// expected text is a regular expression, hence the escaped parentheses.
TEST_F(PinDeathTest, ARecordOfAnotherKindIsFatalToEveryMashGame) {
    AGamePawn Pawn;
    UGameBuffPinMiniGameParams Record;
    Record.BuffType = BT_STUN_GAME;
    const char* const Expected = "params.BuffType == GetBuffType\\(\\)";
    GameBuffPinMiniGame Pin(&Pawn);
    EXPECT_DEATH(Pin.Init(Record), Expected);
    GameBuffButtonMashMiniGame Mash(&Pawn);
    EXPECT_DEATH(Mash.Init(Record), Expected);
    GameBuffGrabMiniGame Grab(&Pawn);
    EXPECT_DEATH(Grab.Init(Record), Expected);
    // BT_STUN_GAME is the kind the stun game accepts, so the record needs another wrong kind for
    // it.
    Record.BuffType = BT_PIN_GAME;
    GameBuffStunMiniGame Stun(&Pawn);
    EXPECT_DEATH(Stun.Init(Record), Expected);
}

// ---------------------------------------------------------------------------------------------------
// Stun game.

class StunGameTest : public MashGameTest {
protected:
    void SetUp() override {
        MashGameTest::SetUp();
        m_Stun = Record<UGameBuffStunMiniGameParams>(BT_STUN_GAME, 60);
    }
    std::unique_ptr<UGameBuffStunMiniGameParams> m_Stun;
};

// The native stun would last 600 ticks, ten seconds. That it is gone after about one second can
// only come from the end of the stun game.
TEST_F(StunGameTest, ItsEndAlwaysSendsTheWonTriggerAndEndsTheNativeStun) {
    auto Native = Record<UGameBuffStunNativeParams>(BT_STUN_NATIVE, 600);
    m_Manager->StartBuffFromParams(Native.get(), m_Victim);
    m_Manager->StartBuffFromParams(m_Stun.get(), m_Victim);
    ASSERT_EQ(Active(BT_STUN_NATIVE, m_Victim), 1);
    m_Victim->bStunned = 1;
    // One frame more than the lifetime's 60, so that rounding in the summed 1/60 steps cannot
    // leave the time just short of the end.
    Run(61, 1.0f / 60.0f);
    EXPECT_EQ(Active(BT_STUN_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "StunMiniGameWon"));
    EXPECT_FALSE(Got(m_Victim, "StunMiniGameLost"));
    EXPECT_EQ(m_Victim->bStunned, 0);
    EXPECT_EQ(Active(BT_STUN_NATIVE, m_Victim), 0);
}

// Starting the game again replaces the running one, so one instance stays active and no won
// trigger goes out for the one that was dropped.
TEST_F(StunGameTest, AnUnstunEndsItButARestartSendsNothing) {
    m_Manager->StartBuffFromParams(m_Stun.get(), m_Victim);
    m_Manager->StartBuffFromParams(m_Stun.get(), m_Victim);  // the first is reset
    EXPECT_FALSE(Got(m_Victim, "StunMiniGameWon"));
    EXPECT_EQ(Active(BT_STUN_GAME, m_Victim), 1);
    m_Victim->RecieveBuffEvent(BuffEvent_PLAYER_UNSTUNNED, nullptr);
    EXPECT_EQ(Active(BT_STUN_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "StunMiniGameWon"));
}

// ---------------------------------------------------------------------------------------------------
// Button-mash duel.

class ButtonMashTest : public MashGameTest {
protected:
    // The duel sits on the attacker and needs two shakes from either side. Its ten seconds are
    // long enough that a draw comes up only where a test shortens them.
    void SetUp() override {
        MashGameTest::SetUp();
        m_Mash = Record<UGameBuffButtonMashMiniGameParams>(BT_BUTTONMASH_GAME, 600);
        m_Mash->ButtonMash = Stick(2);
    }
    GameBuffButtonMashMiniGame* Mash() { return BuffOf<GameBuffButtonMashMiniGame>(BT_BUTTONMASH_GAME, m_Attacker); }
    void Start() { m_Manager->StartBuffFromParams(m_Mash.get(), m_Attacker); }
    std::unique_ptr<UGameBuffButtonMashMiniGameParams> m_Mash;
};

TEST_F(ButtonMashTest, BothCompletingInOneFrameIsAWinForTheBuffsWrestler) {
    Start();
    Press(m_Attacker, 1);
    Press(m_Victim, 1);
    Run(1, 0.125f);
    // The bar is already full with one shake still to go.
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[0].m_ShakeStickMeter.m_MeterPercentage, 1.0f);  // one of a target of two
    // Both wrestlers reach two shakes on this tick, and the buff's own wrestler takes precedence.
    Run(1, 0.125f);
    EXPECT_EQ(Active(BT_BUTTONMASH_GAME, m_Attacker), 0);
    EXPECT_TRUE(Got(m_Attacker, "GrabButtonMash_Win"));
    EXPECT_TRUE(Got(m_Victim, "GrabButtonMash_Lose"));
    EXPECT_FALSE(Got(m_Victim, "GrabButtonMash_Win"));
}

TEST_F(ButtonMashTest, TheOpponentCanWinAndTheLifetimeIsADraw) {
    Start();
    Press(m_Victim, 1);
    Run(2, 0.125f);
    EXPECT_TRUE(Got(m_Victim, "GrabButtonMash_Win"));
    EXPECT_TRUE(Got(m_Attacker, "GrabButtonMash_Lose"));

    // Without the release the held signal would win the second round after two ticks, long before
    // its one second is up.
    Press(m_Victim, 0);
    m_Mash->Lifetime = 60;
    Start();
    Run(61, 1.0f / 60.0f);
    EXPECT_EQ(Active(BT_BUTTONMASH_GAME, m_Attacker), 0);
    EXPECT_TRUE(Got(m_Attacker, "GrabButtonMash_Draw"));
    EXPECT_TRUE(Got(m_Victim, "GrabButtonMash_Draw"));
}

// A bar that fills one shake early would be full from the start when only one is needed; it has to
// read 0 for both wrestlers until the shake is made.
TEST_F(ButtonMashTest, ATargetOfOneShowsAFullBarOnlyOnceComplete) {
    m_Mash->ButtonMash = Stick(1);
    Start();
    Run(1, 0.125f);
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[0].m_ShakeStickMeter.m_MeterPercentage, 0.0f);
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[1].m_ShakeStickMeter.m_MeterPercentage, 0.0f);
    EXPECT_EQ(Active(BT_BUTTONMASH_GAME, m_Attacker), 1);
}

TEST_F(ButtonMashTest, ATriggerObjectNamedNoneOrNoOpponentRefusesIt) {
    UZQ_AnimFSMTrigger None;
    None.InternalName = FName("NONE");
    m_Mash->ButtonMashGameTriggerObj_Draw = &None;
    ReportCapture Report;
    Start();
    // The record must not keep a pointer to a local object, and with the field empty again the
    // second refusal below can only come from the missing opponent.
    m_Mash->ButtonMashGameTriggerObj_Draw = nullptr;
    None.CleanUp();
    EXPECT_EQ(Active(BT_BUTTONMASH_GAME, m_Attacker), 0);
    EXPECT_NE(Report.Text().find("GameBuffButtonMashMiniGame: Error found within setup of buff params. Deactivating "
                                 "Button Mash Mini Game Buff"),
              std::string::npos);

    m_Attacker->TargetPawn = nullptr;
    Start();
    EXPECT_EQ(Active(BT_BUTTONMASH_GAME, m_Attacker), 0);
}

// ---------------------------------------------------------------------------------------------------
// Grab escape.

class GrabTest : public MashGameTest {
protected:
    // The buff sits on the grabbed wrestler, who has one second to make three shakes.
    void SetUp() override {
        MashGameTest::SetUp();
        m_Grab = Record<UGameBuffGrabMiniGameParams>(BT_GRAB_GAME, 60);
        m_Grab->ShakeStick = Stick(3);
        m_Grab->GrabMiniGameWonTrigger = FName("GrabWon");
        m_Grab->GrabMiniGameLostTrigger = FName("GrabLost");
    }
    GameBuffGrabMiniGame* Grab() { return BuffOf<GameBuffGrabMiniGame>(BT_GRAB_GAME, m_Victim); }
    void Start() { m_Manager->StartBuffFromParams(m_Grab.get(), m_Victim); }
    std::unique_ptr<UGameBuffGrabMiniGameParams> m_Grab;
};

TEST_F(GrabTest, EscapingWinsAndTheGrabberLoses) {
    Start();
    EXPECT_EQ(m_Victim->bSubmissionVictim, 1);
    Press(m_Victim, 1);
    Run(3, 0.125f);
    EXPECT_EQ(Active(BT_GRAB_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "GrabWon"));
    EXPECT_TRUE(Got(m_Attacker, "GrabLost"));
    EXPECT_EQ(m_Victim->bSubmissionVictim, 0);
}

// The lost grab is decided but lives on, so it can still take input. The last three ticks have a
// delta of 0: they count shakes without moving the clock, so the end must come from the escape and
// not from the lifetime.
TEST_F(GrabTest, RunningOutOfTimeLosesAndALateEscapeStillEndsIt) {
    Start();
    Run(60, 1.0f / 60.0f);  // past 59/60 of the second
    EXPECT_EQ(Grab()->m_bGameWon, 1);
    EXPECT_TRUE(Got(m_Victim, "GrabLost"));
    EXPECT_TRUE(Got(m_Attacker, "GrabWon"));
    EXPECT_EQ(Active(BT_GRAB_GAME, m_Victim), 1);
    Press(m_Victim, 1);
    Run(3, 0.0f);
    EXPECT_EQ(Active(BT_GRAB_GAME, m_Victim), 0);
    EXPECT_TRUE(Got(m_Victim, "GrabWon"));
}

TEST_F(GrabTest, TheTargetGrowsWithLostHealthAndCriticalHealth) {
    m_Grab->nExtraShakesRampFromHealth = 10;
    m_Grab->nExtraShakesPerAttempt = 2;
    m_Grab->nExtraShakesPerAttemptWhileCrit = 4;
    const float Critical = g_GameSettings.fCriticalHealthLimit;
    // At 20 percent the case of 200 health lies exactly on the limit and still counts as critical.
    // The setting is global and is restored at the end.
    g_GameSettings.fCriticalHealthLimit = 20.0f;
    struct Case {
        int32_t Health, Target;
    };
    // Unlike the pin, the grab adds its attempt extras once, however often it is started: 200
    // health gives 3 + 8 + 2 + 4 = 17, although it is the third start in the loop.
    for (Case C : {Case{1000, 3 + 2}, Case{500, 3 + 5 + 2}, Case{200, 3 + 8 + 2 + 4}, Case{0, 3 + 10 + 2 + 4}}) {
        m_Victim->m_Body.Current = C.Health;
        Start();
        EXPECT_EQ(Grab()->m_ShakeStick.m_iShakeCount, C.Target) << C.Health;
    }
    g_GameSettings.fCriticalHealthLimit = Critical;
}

TEST_F(GrabTest, BonusDamageIsThePerSecondAmountEachPeriodAndOneMoreAtTheLoss) {
    m_Grab->bApplyDamage = 1;
    m_Grab->nBonusDamage = 100;
    m_Grab->fFrequencyTickBonusDamageInSeconds = 0.3f;
    Start();
    EXPECT_EQ(m_Victim->m_Body.Current, 1000);  // the grabber's move has no combat type: an opening hit of 0
    // The period is 0.3 s, so the tick at 0.25 s is too early and the one at 0.5 s hits. Counting
    // then starts from zero again, which puts the next hit at 1.0 s. Each hit is the full 100, as
    // 100 points over a lifetime of one second make 100 per second.
    Run(4, 0.25f);  // bonus hits at 0.5 and 1.0 s, and one more at the loss decision at 1.0 s
    EXPECT_EQ(m_Victim->m_Body.Current, 1000 - 3 * 100);
}

TEST_F(GrabTest, WithoutAGrabberOrALifetimeNothingHurts) {
    m_Grab->bApplyDamage = 1;
    m_Grab->nBonusDamage = 100;
    m_Grab->fFrequencyTickBonusDamageInSeconds = 0.1f;
    m_Victim->OwningPuppetMaster = nullptr;
    Start();
    // Six ticks reach 1.5 s, past many periods and past the loss, yet no bonus hit lands without a
    // grabber.
    Run(6, 0.25f);
    EXPECT_EQ(m_Victim->m_Body.Current, 1000);
    EXPECT_FALSE(Got(m_Attacker, "GrabWon"));

    m_Victim->OwningPuppetMaster = m_Attacker;
    m_Grab->Lifetime = 0;
    Start();
    // No seconds are left to spread the 100 points over, so the rate is 0 instead of the result of
    // a division by zero.
    EXPECT_EQ(Grab()->m_fBonusDamagePerSecond, 0.0f);
    Run(1, 0.25f);
    EXPECT_EQ(m_Victim->m_Body.Current, 1000);
}

}  // namespace
