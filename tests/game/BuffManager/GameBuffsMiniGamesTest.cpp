// The older mini-game player buffs on wrestlers running a small state machine: the pin's count,
// shake target and result, the stun shake-off, and the Crosswire prize.
#include <gtest/gtest.h>

#include <cmath>

#include "game/AI/Src/GameAIController.h"
#include "game/BuffManager/GameBuffsMiniGames.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/ZQ_Input/input.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Each result trigger leads from the start state to a state of its own name.
const char* kMachine =
    "machine: {StartingState: XRope_UnHookingX_Cycle}\n"
    "states: [{name: XRope_UnHookingX_Cycle}, {name: PinLost}, {name: PinWon}, {name: StunWon}, {name: StunLost},\n"
    "         {name: CrossWon}, {name: CrossLost}, {name: SubMissed1}, {name: SubMissed2}, {name: SubLost}]\n"
    "transitions:\n"
    "  - {from: XRope_UnHookingX_Cycle, to: PinLost, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: PinMiniGameLost}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: PinWon, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: PinMiniGameWon}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: StunWon, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: STUNMINIGAMEWON}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: StunLost, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: STUNMINIGAMELOST}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: CrossWon, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: CrosswireMiniGameWon}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: CrossLost, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: CrosswireMiniGameLost}]}\n"
    "  - {from: XRope_UnHookingX_Cycle, to: SubMissed1, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: SubmissionMiniGameMissed}]}\n"
    "  - {from: SubMissed1, to: SubMissed2, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: SubmissionMiniGameMissed}]}\n"
    "  - {from: SubMissed2, to: SubLost, Priority: 1,\n"
    "     triggers: [{class: UZQ_AnimFSMTrigger, name: SubmissionMiniGameLost}]}\n";

// Adds each buff to a victim pawn, fakes input by writing its handler's signal array and passes
// time through TickPlayerBuffs. Outcomes are read from the buff, the pawns and the HUD, and often
// from the animation state that a sent trigger leads to, which shows only once the machine is
// ticked. A finished buff just marks itself with bDeleteMe and the next pass removes it, so
// several tests tick once more before checking the removal's effects. The HUD panels outlive the
// fixture and are cleared before and after each test.
class OldMiniGameBuffTest : public AnimFSMTest {
protected:
    void SetUp() override {
        AnimFSMTest::SetUp();
        GamePawnStaticInit();
        Load(kMachine);
        m_Victim = Pawn(0);
        m_Master = Pawn(1);
        for (AGamePawn* P : {m_Victim, m_Master}) {
            // Full parts make every health fraction 1.0, and a total of 1000 lets a test set a
            // fraction directly: a Current of 500 is half.
            for (FGameHealthPart* Part : {&P->m_Body, &P->m_Head, &P->m_Arms, &P->m_Legs})
                Part->Current = Part->total = 1000;
            delete P->InputHandler;
            P->InputHandler = new UZQ_InputHandler();
            P->InputHandler->SetController(0);
            P->InputHandler->Disable(0);
            for (int32_t& Signal : P->InputHandler->SignalArray) Signal = 0;
        }
        m_Victim->OwningPuppetMaster = m_Master;
        ClearPanels();
    }
    void TearDown() override {
        // A test may end with its buff still listed, as the pin is after its decision. Freeing
        // does not run the removal, so nothing is triggered or undone here.
        m_Victim->FreePlayerBuffs();
        m_Master->FreePlayerBuffs();
        m_Victim->OwningPuppetMaster = nullptr;
        ClearPanels();
        AnimFSMTest::TearDown();
    }
    static void ClearPanels() {
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) {
            Panel.m_ShakeStickMeter = ShakeStickWidget();
            Panel.m_StunTimer = 0.0f;
        }
    }
    // One frame with an attack button down, then released.
    void Shake(AGamePawn* P, float Dt = kFrameSeconds) {
        P->InputHandler->SignalArray[0] = 1;
        P->TickPlayerBuffs(Dt);
        P->InputHandler->SignalArray[0] = 0;
    }
    static std::string StateAfterTick(AGamePawn* P) {
        // A zero-length tick lets the machine act on a trigger already sent without moving time
        // on. A pawn that was sent none keeps its state.
        P->AnimFSM->Tick(0.0f);
        return StateOf(P);
    }
    // The three-count is built with zeros; once the buff is added, its fCountTime equals the
    // timer's Seconds.
    static UGamePinMiniGameBuff* Pin(float Seconds, int Shakes) {
        UGameFModEventInterface* Events[5];
        UGameFModStingerEventInterface* Stingers[5];
        UGameFModCommentaryEventInterface* Commentaries[5];
        for (int i = 0; i < 5; ++i) {
            Events[i] = new UGameFModEventInterface(FString());
            Stingers[i] = new UGameFModStingerEventInterface(FString());
            Commentaries[i] = new UGameFModCommentaryEventInterface(-1);
        }
        auto* Buff = new UGamePinMiniGameBuff(
            new UGameTimerInterface(Seconds, 1), new UGameKillOnStateChangeInterface(),
            new UGameShakeStickMiniGameInterface(Shakes), new UGameThreeCountInterface(0.0f, 0.0f), Events, Stingers,
            Commentaries, new UGameSendTriggerInterface(FName_TimerOverTrigger), nullptr);
        Buff->InitializedFromName = FName("Game_Buffs.GameBuff_PinMiniGame");
        return Buff;
    }

    AGamePawn* m_Victim = nullptr;
    AGamePawn* m_Master = nullptr;
};

// ---- pin

TEST_F(OldMiniGameBuffTest, ThePinCallsTwoAtHalfThreeAt19Of20AndDecidesAt58Of60) {
    auto* Buff = static_cast<UGamePinMiniGameBuff*>(m_Victim->AddBuff(Pin(3.5f, 50)));
    EXPECT_EQ(m_Victim->HudData.nPinCountState, 1);
    EXPECT_EQ(Buff->GameThreeCount->fCountTime, 3.5f);
    // For a count of 3.5 s the limits are 1.75 s for two, 3.325 s for three and about 3.383 s for
    // the decision. The steps fall just before and just after each one.
    const struct {
        float Until;  // elapsed count time after the frame
        int32_t Count;
        bool Decided;
    } Steps[] = {{1.7f, 1, false}, {1.8f, 2, false}, {3.3f, 2, false}, {3.35f, 3, false}, {3.39f, 3, true}};
    float t = 0.0f;
    for (const auto& Step : Steps) {
        m_Victim->TickPlayerBuffs(Step.Until - t);
        t = Step.Until;
        EXPECT_EQ(m_Victim->HudData.nPinCountState, Step.Count) << t;
        EXPECT_EQ(Buff->bGameWon, Step.Decided) << t;
    }
    EXPECT_EQ(Buff->GameTimer->fTime, 1.75f);  // the buff lives half a count longer
    EXPECT_EQ(Buff->bDeleteMe, 0);
    EXPECT_EQ(StateAfterTick(m_Victim), "PinLost");
    // The loss reaches the master as well, while a kick-out sends its trigger to the victim alone.
    EXPECT_EQ(StateAfterTick(m_Master), "PinLost");
    EXPECT_EQ(m_Victim->HudData.bMGShakeStickActive, 0);  // the kick-out game closed at the decision
}

struct TargetCase {
    int32_t Body;   // of 1000
    int32_t Given;  // the creator's target
    int32_t Target;
};
class PinTargetTest : public OldMiniGameBuffTest, public testing::WithParamInterface<TargetCase> {};

// The expected targets fit Given + 2 - Given * Body / 1000, cut to a whole number: half health
// with 50 gives 52 - 25 = 27. At 30 of 1000 the sum is 50.5, cut to 50, and a quarter more makes
// 62.5, cut to 62; cutting only at the end would give 63. The other three parts stay full, so one
// hurt part is enough to raise the target.
TEST_P(PinTargetTest, TheShakeTargetGrowsWithTheHurt) {
    m_Victim->m_Body.Current = GetParam().Body;
    auto* Buff = static_cast<UGamePinMiniGameBuff*>(m_Victim->AddBuff(Pin(3.5f, GetParam().Given)));
    EXPECT_EQ(Buff->GameMiniGame->nShakeCount, GetParam().Target);
}

INSTANTIATE_TEST_SUITE_P(Health, PinTargetTest,
                         testing::Values(TargetCase{1000, 50, 2}, TargetCase{500, 50, 27},
                                         TargetCase{30, 50, 62},  // critically injured: a quarter more
                                         TargetCase{330, 7, 6},   // 9 - 2.31, truncated
                                         TargetCase{100, 50, 47}));  // 10 %: between the bands

TEST_F(OldMiniGameBuffTest, AKickOutBeforeTheThirdCountWinsThePin) {
    m_Victim->m_Body.Current = 500;  // 27 shakes
    auto* Buff = static_cast<UGamePinMiniGameBuff*>(m_Victim->AddBuff(Pin(3.5f, 50)));
    for (int i = 0; i < 26; ++i) Shake(m_Victim);
    EXPECT_EQ(Buff->bDeleteMe, 0);
    Shake(m_Victim);
    EXPECT_EQ(Buff->bDeleteMe, 1);
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Victim->CurrentBuffs.Num(), 0);
    EXPECT_EQ(StateAfterTick(m_Victim), "PinWon");
    EXPECT_EQ(StateAfterTick(m_Master), "XRope_UnHookingX_Cycle");
}

// 3.35 s is past the third count at 3.325 s but short of the decision at about 3.383 s. Full
// health makes the target 2, so two counted shakes would have won; the count of 0 shows that the
// input was not read.
TEST_F(OldMiniGameBuffTest, AfterTheThirdCountNoShakeIsRead) {
    auto* Buff = static_cast<UGamePinMiniGameBuff*>(m_Victim->AddBuff(Pin(3.5f, 50)));  // 2 shakes
    m_Victim->TickPlayerBuffs(3.35f);
    Shake(m_Victim);
    Shake(m_Victim);
    EXPECT_EQ(Buff->GameMiniGame->nCurrentShakeCount, 0);
    EXPECT_EQ(Buff->bDeleteMe, 0);
}

// ---- stun shake-off

TEST_F(OldMiniGameBuffTest, EachShakeDrainsATenthOfAFourSecondStunAndTheWinUnstuns) {
    m_Victim->StunTime = 4.0f;
    m_Victim->bStunned = 1;
    // The panel's timer is what the shakes drain, so it is set to the same 4 seconds as the pawn's
    // stun: 4.0 / 40 shakes = 0.1 each.
    HUD.m_PlayerHUD[0].m_StunTimer = 4.0f;
    auto* Buff = static_cast<UGameStunMiniGameBuff*>(
        m_Victim->AddBuff(new UGameStunMiniGameBuff(new UGameShakeStickMiniGameInterface(40), nullptr)));
    Shake(m_Victim);
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[0].m_StunTimer, 3.9f);
    for (int i = 1; i < 39; ++i) Shake(m_Victim);
    EXPECT_EQ(Buff->bDeleteMe, 0);
    Shake(m_Victim);
    EXPECT_EQ(Buff->bDeleteMe, 1);
    EXPECT_EQ(m_Victim->bStunned, 1);  // cleared at the removal, a frame later
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Victim->bStunned, 0);
    EXPECT_EQ(StateAfterTick(m_Victim), "StunWon");
}

// One pass after the event is enough to remove the buff. Unlike a win, this path leaves bStunned
// at 1, so it cannot be relied on to clear the flag.
TEST_F(OldMiniGameBuffTest, AStunEndingOnItsOwnLosesTheShakeOff) {
    m_Victim->StunTime = 4.0f;
    m_Victim->bStunned = 1;
    HUD.m_PlayerHUD[0].m_StunTimer = 4.0f;
    m_Victim->AddBuff(new UGameStunMiniGameBuff());
    Shake(m_Victim);
    m_Victim->RecieveBuffEvent(BuffEvent_PLAYER_UNSTUNNED, nullptr);
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Victim->CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Victim->bStunned, 1);
    EXPECT_EQ(StateAfterTick(m_Victim), "StunLost");
}

// EXPECT_DEATH runs the tick in a child process, so the failed assert leaves this process and its
// fixture intact.
TEST_F(OldMiniGameBuffTest, TheStunShakeOffTicksOnlyInStickOnlyMode) {
    auto* Buff = static_cast<UGameStunMiniGameBuff*>(m_Victim->AddBuff(new UGameStunMiniGameBuff()));
    Buff->GameMiniGame->bRenderStickOnly = 0;
    EXPECT_DEATH(m_Victim->TickPlayerBuffs(kFrameSeconds), EscapeRegex("\"GameMiniGame->bRenderStickOnly == true\""));
}

// ---- Crosswire

// A press in the bar's success zone in the frame the buff is ticked.
void PressInZone(AGamePawn* P, UGameCrosswireMiniGameBuff* Buff) {
    // The bar is set a thirtieth of a second past its first quarter and ticked by zero, so it
    // cannot drift before the press is read. Working from the current length keeps the spot valid
    // as the bar gets faster; at 1.4 s it is 0.35 + 0.033 = 0.383 s.
    Buff->GameMiniGame->fCurrentBarTime = 0.25f * Buff->GameMiniGame->fBarTimeLength + 1.0f / 30.0f;
    P->InputHandler->SignalArray[1] = 1;
    P->TickPlayerBuffs(0.0f);
    P->InputHandler->SignalArray[1] = 0;
}

// Each success adds 14.3, so six give 85.8 and the seventh passes 100. In between, the reset event
// and a tick must both follow a success before bTriggerSent is clear for the next press.
TEST_F(OldMiniGameBuffTest, FromNothingSevenSuccessesWinThePrize) {
    auto* Buff = static_cast<UGameCrosswireMiniGameBuff*>(m_Victim->AddBuff(new UGameCrosswireMiniGameBuff()));
    for (int i = 1; i <= 6; ++i) {
        PressInZone(m_Victim, Buff);
        EXPECT_EQ(Buff->bTriggerSent, 1);
        m_Victim->RecieveBuffEvent(BuffEvent_RESET_MINI_GAME, nullptr);
        m_Victim->TickPlayerBuffs(0.0f);  // re-armed with a faster bar
        EXPECT_EQ(Buff->bTriggerSent, 0);
    }
    EXPECT_FLOAT_EQ(m_Victim->CrosswireCompletionPercentage, 85.8f);
    EXPECT_EQ(m_Victim->bWinner, 0);
    PressInZone(m_Victim, Buff);
    EXPECT_GE(m_Victim->CrosswireCompletionPercentage, 100.0f);
    EXPECT_EQ(m_Victim->bWinner, 1);
    EXPECT_EQ(m_Victim->bCanBeHit, 0);
    EXPECT_EQ(Buff->bDeleteMe, 1);
    EXPECT_EQ(StateAfterTick(m_Victim), "CrossWon");
}

class CrosswireSpeedTest : public OldMiniGameBuffTest, public testing::WithParamInterface<std::pair<float, float>> {};

// The expected lengths fit 1.4 / (1 + total / 100): a carried 42.9, worth three successes, gives
// 1.4 / 1.429 = 0.97971, and 100 halves the bar to 0.7. The stored base stays 1.4 whatever the
// total.
TEST_P(CrosswireSpeedTest, TheBarSpeedsUpWithTheCarriedTotal) {
    m_Victim->CrosswireCompletionPercentage = GetParam().first;
    auto* Buff = static_cast<UGameCrosswireMiniGameBuff*>(m_Victim->AddBuff(new UGameCrosswireMiniGameBuff()));
    EXPECT_EQ(Buff->StoredBaseTimeLength, 1.4f);
    EXPECT_NEAR(Buff->GameMiniGame->fBarTimeLength, GetParam().second, 1e-3f);
    // The meter shows the total at the start only.
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[0].m_ShakeStickMeter.m_MeterPercentage, GetParam().first / 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Totals, CrosswireSpeedTest,
                         testing::Values(std::make_pair(0.0f, 1.4f), std::make_pair(42.9f, 0.97971f),
                                         std::make_pair(100.0f, 0.7f)));

// The hit changes only the bar's status at first; the loss trigger goes out in the tick that
// follows, where bTriggerSent records it.
TEST_F(OldMiniGameBuffTest, AHitFailsTheCrosswireCycleAndTheLossGoesOnce) {
    auto* Buff = static_cast<UGameCrosswireMiniGameBuff*>(m_Victim->AddBuff(new UGameCrosswireMiniGameBuff()));
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    m_Victim->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Buff->GameMiniGame->GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_FAILURE);
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(Buff->bTriggerSent, 1);
    EXPECT_EQ(StateAfterTick(m_Victim), "CrossLost");
    EXPECT_EQ(m_Victim->CrosswireCompletionPercentage, 0.0f);
}

// ---- submission

TEST_F(OldMiniGameBuffTest, AHolderWinningThreeStagesHearsMissedTwiceAndLostAtTheEnd) {
    AGameAIController Controller;
    m_Master->bIsAIControlled = 1;
    m_Master->Controller = &Controller;
    m_Victim->TargetPawn = m_Master;
    auto* Buff = static_cast<UGameSubmissionMiniGameBuff*>(m_Victim->AddBuff(new UGameSubmissionMiniGameBuff()));
    // The third stage shows no new state at once, because the lost trigger comes with the buff's
    // removal one pass later. SubLost is reachable only from SubMissed2, so both missed triggers
    // must have arrived before it.
    const char* After[] = {"SubMissed1", "SubMissed2", "SubMissed2"};
    for (int Stage = 1; Stage <= 3; ++Stage) {
        // Starting a new stage sets the controller's answer back to 0, so the right answer, 1, is
        // given again each time.
        Controller.SimonSaysButtonPressed = 1;
        // Four right frames fill the holder's sequence and a fifth notices the win. The test on
        // Count stops the loop there, so no tick runs into the next stage.
        for (int i = 0; i < 5 && Buff->Count < Stage; ++i) m_Victim->TickPlayerBuffs(kFrameSeconds);
        EXPECT_EQ(StateAfterTick(m_Master), After[Stage - 1]) << Stage;
    }
    m_Victim->TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Victim->CurrentBuffs.Num(), 0);
    EXPECT_EQ(StateAfterTick(m_Master), "SubLost");
    m_Victim->TargetPawn = nullptr;
    // The controller is a local of this test, while the master lives on until TearDown, so the
    // pointer must not stay behind.
    m_Master->Controller = nullptr;
}

}  // namespace
