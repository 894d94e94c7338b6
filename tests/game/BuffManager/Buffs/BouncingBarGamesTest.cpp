// The metronome and Crosswire games: one round of the bouncing bar per run, the meters and stages on
// the wrestler, the triggers they send and the steel-cage win.
#include <functional>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "tests/game/BuffManager/Buffs/MiniGameKindFixture.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/ReportCapture.h"

namespace {
// The trigger channels of the finished metronome game and the full Crosswire meter.
constexpr uint8_t kMetronomeDone = 43;
// Both channel numbers are written out again inside the strings of TypedTriggers(). If the two
// drift apart, SentChannel finds no transition for the channel and fails the test.
constexpr uint8_t kCrosswireFull = 26;
}  // namespace

// Plays the two games one run at a time on wrestler 0. A test makes a record with Metronome() or
// Crosswire(), starts it, and lets PlayRun press the button and update until the buff is inactive.
// It then reads what the run left behind: the meter and stage on the wrestler, the named triggers
// through SentList, and the typed ones through SentChannel. Meter and stage stay on the wrestler
// between runs, so a test can play on from an earlier run or set them to begin part-way.
class BouncingBarGameTest : public MiniGameKindTest {
protected:
    // The names that the tests expect from SentList are all here. The stage names and "AllDone"
    // must match the ones that Metronome() writes into its records.
    std::vector<std::string> TriggerNames() const override {
        return {"MetronomeMiniGameWon", "MetronomeMiniGameLost", "StageOne", "StageTwo", "StageThree",
                "AllDone",              "CrosswireMiniGameWon",  "CrosswireMiniGameLost"};
    }
    std::vector<std::string> TypedTriggers() const override {
        return {"{class: UZQ_AnimFSMTrigger, nTriggerType: 43}", "{class: UZQ_AnimFSMCrosswireTrigger, nTriggerType: 26}"};
    }
    // Whether the wrestler's machine has been offered a trigger object of the channel.
    bool SentChannel(const AGamePawn* P, uint8_t Channel) {
        // Only the first trigger of each transition is looked at, and the first one with the
        // channel decides. The satisfied flag is kept per player number, so one wrestler's trigger
        // does not count for another.
        for (int32_t i = 0; i < m_Machine->FreeTransitions.Num(); ++i) {
            UZQ_AnimFSMTrigger* T = m_Machine->FreeTransitions(i)->Triggers(0);
            if (T->nTriggerType == Channel) return T->bSatisfied[P->PlayerNumber] != 0;
        }
        // A channel without a transition is a failure of its own, so that a test expecting false
        // cannot pass because of a missing trigger.
        ADD_FAILURE() << "no transition for channel " << int(Channel);
        return false;
    }

    // A metronome record of Stages stages: one zone of 0.3, a one-second swing at once, four swings, a
    // reward per hit; stage i sends "StageOne", "StageTwo", "StageThree"; the game sends "AllDone".
    std::unique_ptr<UGameBuffMetronomeMiniGameParams> Metronome(int Stages, float Reward = 25.0f) {
        auto R = MakeMiniGameRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME, 6000);
        R->MetronomeGameCompletedTriggerName = FName("AllDone");
        const char* Names[] = {"StageOne", "StageTwo", "StageThree"};
        for (int i = 0; i < Stages; ++i) {
            auto* S = new UGameBuffMetronomeMiniGameStageParams();
            // Placement new on the array appends an element, here the stage's single zone; the
            // same form below appends the stage pointer to the record.
            new (S->fSuccessZoneLength) float(0.3f);
            S->fBarTimeLength = 1.0f;
            S->fWaitToStartTime = 0.0f;
            S->iNumberOfCycles = 4;
            S->fSuccessRewardPercentage = Reward;
            S->fBouncingBarSpeedMultiplier = 1.5f;
            // The modulo keeps the index inside the three names, so a fourth stage would send
            // "StageOne" again.
            S->StageCompletedTriggerName = FName(Names[i % 3]);
            new (R->Stage) UGameBuffMetronomeMiniGameStageParams*(S);
        }
        return R;
    }
    // Sets just the reward and the speed multiplier; everything else stays as MakeMiniGameRecord
    // leaves it.
    std::unique_ptr<UGameBuffCrosswireMiniGameParams> Crosswire(float Reward) {
        auto R = MakeMiniGameRecord<UGameBuffCrosswireMiniGameParams>(BT_CROSSWIRE, 6000);
        R->fSuccessRewardPercentage = Reward;
        R->fBouncingBarSpeedMultiplier = 2.0f;
        return R;
    }

    // Writes controller 0 only, which is why PlayRun can play wrestler 0's games and no one
    // else's.
    void SetPress(bool bPressed) { m_Controllers[0].BouncingBarButtonPressed = bPressed ? 1 : 0; }
    enum class Play { Hit, Miss, TimeOut, Hurt };
    // Plays one run of wrestler 0's game of the kind to its end: a press at the middle of the swing
    // (Hit), at its start (Miss), none (TimeOut), or a hit taken (Hurt). Returns the updates it took.
    int PlayRun(BuffTypes Kind, GameBuffBouncingBallInterface& Bar, Play How) {
        // Read from the bar once, so the game must have been started before PlayRun is called.
        // With a bar time of 1 s a Hit waits for 0.25 s; a Miss aims at 0 and presses as soon as
        // the wait to start is over.
        const float Aim = How == Play::Hit ? Bar.m_fBarTimeLength / 4.0f : 0.0f;
        int Updates = 0;
        SetPress(false);
        if (How == Play::Hit || How == Play::Miss) {
            // Passes the wait to start first, then runs until the bar reaches the aim. The limit
            // of 600 updates keeps a bar that never gets there from hanging the test.
            while ((Bar.m_fWaitTimeElapsed < Bar.m_fWaitToStartTime || Bar.m_fCurrentBarTime < Aim) && Updates < 600)
                Run(1), ++Updates;
            // The button is down for exactly one update and released again, so the press cannot
            // carry over into the next run.
            SetPress(true);
            Run(1), ++Updates;
            SetPress(false);
        } else if (How == Play::Hurt) {
            // Two updates put the game under way before the hit. The event goes straight to this
            // kind's holder, so no other buff of the wrestler hears it.
            Run(2), Updates += 2;
            m_Manager->GetBuffHolderByType(m_P[0], Kind)->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
        }
        while (Active(Kind, m_P[0]) == 1 && Updates < 1200) Run(1), ++Updates;
        // The loop above also stops at 1200 updates in all, so a run that is stuck shows up here.
        // This is an EXPECT because ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(Active(Kind, m_P[0]), 0) << "the run never ended";
        return Updates;
    }

    FScopedHelpManager m_Help;
};

// ---------------------------------------------------------------------------------------------------
// Metronome.

TEST_F(BouncingBarGameTest, FourHitsOfTwentyFiveFillAStageAndTheLastStageWinsTheCageMatch) {
    auto R = Metronome(2);
    AGamePawn* P = m_P[0];
    auto* Buff = BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, P);
    struct Step {
        float Meter;
        int32_t Stage;
        const char* Sent;
    };
    // One row per run, with the values expected after it. Four rewards of 25 make 100, so every
    // fourth hit empties the meter: run 4 moves on to stage 1, and run 8 ends the last stage and
    // puts the stage back to 0.
    const Step Steps[] = {
        {25.0f, 0, "MetronomeMiniGameWon"}, {50.0f, 0, "MetronomeMiniGameWon"}, {75.0f, 0, "MetronomeMiniGameWon"},
        {0.0f, 1, "StageOne"},  // an intermediate stage's end sends its trigger, not the won one
        {25.0f, 1, "MetronomeMiniGameWon"}, {50.0f, 1, "MetronomeMiniGameWon"}, {75.0f, 1, "MetronomeMiniGameWon"},
        {0.0f, 0, "AllDone"},
    };
    // Counts the runs from 1. The name hides the fixture's Run() inside this test, so updates have
    // to go through PlayRun.
    int Run = 0;
    for (const Step& S : Steps) {
        ++Run;
        // Without this the triggers of earlier runs would still be counted, and SentList could not
        // be compared with a single name.
        ClearTriggers();
        ASSERT_EQ(Start(R.get(), P), 1) << Run;
        ASSERT_EQ(Active(BT_METRONOME_GAME, P), 1) << Run;
        PlayRun(BT_METRONOME_GAME, Buff->m_BouncingBall, Play::Hit);
        EXPECT_EQ(P->MetronomeCompletionPercentage, S.Meter) << Run;
        EXPECT_EQ(P->m_nCurrentMetronomeStage, S.Stage) << Run;
        EXPECT_EQ(SentList(P), S.Sent) << Run;
        EXPECT_EQ(SentChannel(P, kMetronomeDone), Run == 8) << Run;
        // The match must have no winner through the first seven runs; only the end of the last
        // stage decides it.
        EXPECT_EQ(UGameMatchManager::Singleton()->MatchWinner != nullptr, Run == 8) << Run;
    }
    EXPECT_EQ(P->DeathType, uint8_t(EMatchWinTypes_SteelCage));
    EXPECT_EQ(UGameMatchManager::Singleton()->MatchWinner, P);
    EXPECT_EQ(m_Help.Flags(0).GetFlags(EGMNF_FailedMetronomeMiniGame), 0u);
}

TEST_F(BouncingBarGameTest, ALostMetronomeRunSendsTheLostTriggerAndSetsTheHelpFlag) {
    auto R = Metronome(2);
    AGamePawn* P = m_P[0];
    auto* Buff = BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, P);
    for (Play How : {Play::Miss, Play::TimeOut, Play::Hurt}) {
        ClearTriggers();
        // Cleared for every way of losing, or the flag from the first loss would satisfy the check
        // for the later ones.
        m_Help.Flags(0).SetFlags(EGMNF_FailedMetronomeMiniGame, 0);
        // A meter that is neither empty nor full shows that a loss takes nothing away and adds
        // nothing.
        P->MetronomeCompletionPercentage = 50.0f;
        ASSERT_EQ(Start(R.get(), P), 1);
        const int Updates = PlayRun(BT_METRONOME_GAME, Buff->m_BouncingBall, How);
        EXPECT_EQ(SentList(P), "MetronomeMiniGameLost") << int(How);
        EXPECT_EQ(m_Help.Flags(0).GetFlags(EGMNF_FailedMetronomeMiniGame), 1u) << int(How);
        EXPECT_EQ(P->MetronomeCompletionPercentage, 50.0f) << int(How);
        // A time-out comes after the four swings.
        if (How == Play::TimeOut) {
            // Four swings of one second at 60 updates a second make at least 240 updates.
            EXPECT_GE(Updates, 4 * 60);
        }
    }
}

TEST_F(BouncingBarGameTest, TheStageJustCompletedIsReadAfterTheRunsRemoval) {
    // Completing the second of three stages sends the second stage's trigger.
    auto R = Metronome(3);
    AGamePawn* P = m_P[0];
    // Index 1 is the second stage, and 75 + 25 = 100 completes it with one hit. The index then
    // moves to 2, but the trigger has to be the one of index 1; "StageThree" would mean that the
    // new index had been used.
    P->m_nCurrentMetronomeStage = 1;
    P->MetronomeCompletionPercentage = 75.0f;
    ASSERT_EQ(Start(R.get(), P), 1);
    PlayRun(BT_METRONOME_GAME, BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, P)->m_BouncingBall, Play::Hit);
    EXPECT_EQ(SentList(P), "StageTwo");
    EXPECT_EQ(P->m_nCurrentMetronomeStage, 2);
}

TEST_F(BouncingBarGameTest, WithOneStageTheFillingHitCompletesTheGame) {
    auto R = Metronome(1);
    AGamePawn* P = m_P[0];
    // 80 + 25 = 105 goes past 100. The 5 left over is not carried on: the meter is expected at
    // exactly 0 afterwards.
    P->MetronomeCompletionPercentage = 80.0f;
    ASSERT_EQ(Start(R.get(), P), 1);
    PlayRun(BT_METRONOME_GAME, BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, P)->m_BouncingBall, Play::Hit);
    // The only stage is also the last, so its own "StageOne" is not sent.
    EXPECT_EQ(SentList(P), "AllDone");
    EXPECT_TRUE(SentChannel(P, kMetronomeDone));
    EXPECT_EQ(P->DeathType, uint8_t(EMatchWinTypes_SteelCage));
    EXPECT_EQ(P->MetronomeCompletionPercentage, 0.0f);
    EXPECT_EQ(P->m_nCurrentMetronomeStage, 0);
}

TEST_F(BouncingBarGameTest, UnplayableMetronomeRecordsAreRefused) {
    struct Case {
        const char* What;
        std::function<void(UGameBuffMetronomeMiniGameParams&)> Break;
        const char* Message;  // before the closing one
    };
    // Each case spoils one thing in an otherwise playable record of two stages. Some spoil element
    // 1, so the check has to go beyond the first stage. An empty message means that only the
    // closing one is reported.
    const Case Cases[] = {
        {"no stages",
         [](UGameBuffMetronomeMiniGameParams& M) {
             // Emptying the array drops the pointers without deleting the stages, so they are
             // deleted first.
             for (int32_t i = 0; i < M.Stage.Num(); ++i) delete M.Stage(i);
             M.Stage.Empty();
         },
         "GameBuffMetronomeMiniGame: No Stages. Please Add at least one Stage"},
        {"no completed trigger", [](UGameBuffMetronomeMiniGameParams& M) { M.MetronomeGameCompletedTriggerName = BuffNameNone(); },
         "GameBuffMetronomeMiniGame: MetronomeGameCompletedTriggerObj and MetronomeGameCompletedTriggerName not set. "
         "Deactivating Metronome Mini Game Buff"},
        {"a stage without a trigger", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(1)->StageCompletedTriggerName = BuffNameNone(); },
         "GameBuffMetronomeMiniGame: StageCompletedTriggerObj and StageCompletedTriggerName not set in element 1. "
         "Deactivating Metronome Mini Game Buff"},
        {"a stage without zones", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->fSuccessZoneLength.Empty(); }, ""},
        {"a zone of 0", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(1)->fSuccessZoneLength(0) = 0.0f; }, ""},
        {"a swing of 0", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->fBarTimeLength = 0.0f; }, ""},
        {"a negative wait", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->fWaitToStartTime = -0.1f; }, ""},
        {"no swings", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->iNumberOfCycles = 0; }, ""},
        {"no reward", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->fSuccessRewardPercentage = 0.0f; }, ""},
        {"no speed", [](UGameBuffMetronomeMiniGameParams& M) { M.Stage(0)->fBouncingBarSpeedMultiplier = 0.0f; }, ""},
    };
    for (const Case& C : Cases) {
        auto R = Metronome(2);
        C.Break(*R);
        ReportCapture Capture;
        // Start returns 1 even for a refused record. The refusal shows in the reported text and in
        // the buff no longer being active.
        EXPECT_EQ(Start(R.get(), m_P[0]), 1) << C.What;
        EXPECT_EQ(Capture.Text(), std::string(C.Message) +
                                      "GameBuffMetronomeMiniGame: Error found within setup of buff params. Deactivating "
                                      "Metronome Mini Game Buff")
            << C.What;
        EXPECT_EQ(Active(BT_METRONOME_GAME, m_P[0]), 0) << C.What;
    }
}

TEST_F(BouncingBarGameTest, TheSwingTimeFromTheMeterNeverDividesByZero) {
    struct Case {
        float Base, Multiplier, Meter, Expected;
    };
    // The rows fit m = meter / 100 and r = base x multiplier - base. For {1, 2, 50}, m is 0.5 and
    // r is 1, which gives 1 / 1.5. For {2, 0.5, 200}, m is 2 and r is -1, so the divisor is 2 - 2
    // = 0 and the expected time is 0.
    const Case Cases[] = {
        {0.0f, 1.5f, 50.0f, 0.0f},             // no stored base: the swing starts over
        {1.0f, 1.0f, 50.0f, 0.0f},             // no change
        {1.0f, 2.0f, 0.0f, 0.0f},              // an empty meter
        {1.0f, 2.0f, 50.0f, 1.0f / 1.5f},      // b * b / (b + m r)
        {1.0f, 0.0f, 100.0f, 0.0f},            // b + m r is 0
        {2.0f, 0.5f, 200.0f, 0.0f},            // so it is here
    };
    auto* Metro = BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, m_P[0]);
    auto* Cross = BuffOf<GameBuffCrosswireMiniGame>(BT_CROSSWIRE, m_P[0]);
    for (const Case& C : Cases) {
        Metro->m_fStoredBaseTimeLength = Cross->m_fStoredBaseTimeLength = C.Base;
        Metro->m_fBouncingBarSpeedMultiplier = Cross->m_fBouncingBarSpeedMultiplier = C.Multiplier;
        m_P[0]->MetronomeCompletionPercentage = m_P[0]->CrosswireCompletionPercentage = C.Meter;
        // Most rows expect 0, so the time starts at -1 to prove that the call wrote it.
        Metro->m_BouncingBall.m_fCurrentBarTime = Cross->m_BouncingBall.m_fCurrentBarTime = -1.0f;
        Metro->SetBounceSpeedFromMeter();
        Cross->SetBounceSpeedFromMeter();
        EXPECT_FLOAT_EQ(Metro->m_BouncingBall.m_fCurrentBarTime, C.Expected) << C.Base << " " << C.Multiplier << " " << C.Meter;
        EXPECT_FLOAT_EQ(Cross->m_BouncingBall.m_fCurrentBarTime, C.Expected) << C.Base << " " << C.Multiplier << " " << C.Meter;
    }
}

TEST_F(BouncingBarGameTest, BrokenMetronomeContractsStopTheGame) {
    auto R = Metronome(2);
    // With two stages the valid indexes are 0 and 1, so 2 is one past the end and trips the
    // array's index check.
    m_P[0]->m_nCurrentMetronomeStage = 2;
    EXPECT_DEATH(Start(R.get(), m_P[0]), "Assertion Failure: \"\"i<ArrayNum\\|\\|\\(i==0 && ArrayNum==0\\)\"\"");
    // The death test runs Start in a child process, but the stage index was set in this one and
    // has to be put back.
    m_P[0]->m_nCurrentMetronomeStage = 0;
    auto Other = Crosswire(10.0f);
    // Init is called directly, each game with the other's record, to break the rule that a buff
    // takes only records of its own type.
    EXPECT_DEATH(BuffOf<GameBuffMetronomeMiniGame>(BT_METRONOME_GAME, m_P[0])->Init(*Other),
                 "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
    EXPECT_DEATH(BuffOf<GameBuffCrosswireMiniGame>(BT_CROSSWIRE, m_P[0])->Init(*R),
                 "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
}

// ---------------------------------------------------------------------------------------------------
// Crosswire.

TEST_F(BouncingBarGameTest, ACrosswireHitReachingOneHundredWinsThePrizeAndAboveItAgain) {
    AGamePawn* P = m_P[0];
    auto* Buff = BuffOf<GameBuffCrosswireMiniGame>(BT_CROSSWIRE, P);
    struct Case {
        float Before, Reward, After;
        bool Full;
    };
    // 50 + 25 = 75 stays short of full, 75 + 25 = 100 just reaches it, and 120 + 14.3 = 134.3
    // sends the full-meter trigger although the meter was already past 100.
    for (const Case& C : {Case{50.0f, 25.0f, 75.0f, false}, Case{75.0f, 25.0f, 100.0f, true},
                          Case{120.0f, 14.3f, 134.3f, true}}) {
        ClearTriggers();
        auto R = Crosswire(C.Reward);
        P->CrosswireCompletionPercentage = C.Before;
        ASSERT_EQ(Start(R.get(), P), 1);
        PlayRun(BT_CROSSWIRE, Buff->m_BouncingBall, Play::Hit);
        EXPECT_EQ(SentList(P), "CrosswireMiniGameWon") << C.Before;
        EXPECT_EQ(SentChannel(P, kCrosswireFull), C.Full) << C.Before;
        EXPECT_FLOAT_EQ(P->CrosswireCompletionPercentage, C.After) << C.Before;  // never reset
    }
}

TEST_F(BouncingBarGameTest, ACrosswireRoundIsLostInTheFrameAHitIsTaken) {
    AGamePawn* P = m_P[0];
    auto* Buff = BuffOf<GameBuffCrosswireMiniGame>(BT_CROSSWIRE, P);
    auto R = Crosswire(14.3f);
    ASSERT_EQ(Start(R.get(), P), 1);
    Run(5);
    m_Manager->GetBuffHolderByType(P, BT_CROSSWIRE)->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    // A single update after the hit is enough for the lost trigger to be sent.
    Run(1);
    EXPECT_EQ(SentList(P), "CrosswireMiniGameLost");
    // The run itself ends once the bar has closed.
    EXPECT_EQ(Active(BT_CROSSWIRE, P), 1);
    // TimeOut presses nothing, so here it just updates the run already in progress until it ends.
    PlayRun(BT_CROSSWIRE, Buff->m_BouncingBall, Play::TimeOut);
    EXPECT_EQ(P->CrosswireCompletionPercentage, 0.0f);
}

TEST_F(BouncingBarGameTest, TheCrosswireBarHasTheRecordsOneZoneAndMissesLoseTheRound) {
    AGamePawn* P = m_P[0];
    auto* Buff = BuffOf<GameBuffCrosswireMiniGame>(BT_CROSSWIRE, P);
    // Made, before any start, with a silent completion cue and nothing stored.
    EXPECT_EQ(Buff->m_CrosswireSound.CommentaryName.Index, 0);
    EXPECT_EQ(Buff->m_fStoredBaseTimeLength, 0.0f);
    auto R = Crosswire(14.3f);
    ASSERT_EQ(Start(R.get(), P), 1);
    // The opponent's health must not change the size of the zone: it is 0.21 at 1000 and at 0.
    for (int32_t Health : {1000, 0}) {
        m_P[1]->m_Body.Current = Health;
        EXPECT_EQ(Buff->m_BouncingBall.GetHitZonePct(P), 0.21f) << Health;
    }
    for (Play How : {Play::Miss, Play::TimeOut}) {
        // The first pass uses the run started above; the second needs a new one, because PlayRun
        // has ended the first.
        if (Active(BT_CROSSWIRE, P) == 0) {
            ASSERT_EQ(Start(R.get(), P), 1);
        }
        ClearTriggers();
        PlayRun(BT_CROSSWIRE, Buff->m_BouncingBall, How);
        EXPECT_EQ(SentList(P), "CrosswireMiniGameLost") << int(How);
    }
}
