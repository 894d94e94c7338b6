// The reaction counter, the Irish-whip timer, the cocky pin and the cage shake.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "engine/Draw.h"
#include "game/Main.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/game/BuffManager/Buffs/MiniGameKindFixture.h"
#include "tests/support/CommentaryRig.h"

using CounterBuffsTest = MiniGameKindTest;

TEST_F(CounterBuffsTest, ReactionCounterOpensOnItsButtonAndEndsOnTheFirstHit) {
    auto Record = MakeMiniGameRecord<UGameBuffReactionCounterParams>(BT_REACTION_COUNTER);
    new (Record->Buttons) uint8_t(EButton_PUNCH);
    new (Record->Buttons) uint8_t(EButton_KICK);
    GiveCounterVolume(*Record);
    AGamePawn* P = m_P[0];
    Start(Record.get(), P);
    ASSERT_EQ(Active(BT_REACTION_COUNTER, P), 1);
    auto* Buff = BuffOf<GameBuffReactionCounter>(BT_REACTION_COUNTER, P);
    ASSERT_EQ(Buff->m_Buttons.Num(), 2);
    EXPECT_EQ(Buff->m_Buttons(1), int32_t(EButton_KICK));

    UZQ_AnimFSMButtonTriggerBase Press;
    Press.Button = EButton_GRAB;
    P->RecieveBuffEvent(BuffEvent_BUTTON_PRESS, &Press);
    EXPECT_EQ(P->CounterVolumeSize.x, 0.0f);
    Press.Button = EButton_KICK;
    P->RecieveBuffEvent(BuffEvent_BUTTON_PRESS, &Press);
    EXPECT_EQ(P->CounterVolumeSize.y, 20.0f);
    EXPECT_EQ(P->CounterVolumeRotationOffset, 0.5f);
    EXPECT_EQ(P->CounterVolumeLocationOffset.z, 3.0f);
    EXPECT_EQ(Active(BT_REACTION_COUNTER, P), 1);

    P->RecieveBuffEvent(BuffEvent_COUNTER_VOLUME_HIT, nullptr);
    EXPECT_EQ(Active(BT_REACTION_COUNTER, P), 0);
    EXPECT_EQ(Buff->m_Buttons.Num(), 0);

    // With the hit-volume flag only the wrestler's flag changes; a hit taken ends it too.
    Record->mUseHitVolumesForCounterVolumes = 1;
    P->CounterVolumeSize = FVector(0.0f, 0.0f, 0.0f);
    Start(Record.get(), P);
    P->RecieveBuffEvent(BuffEvent_BUTTON_PRESS, &Press);
    EXPECT_EQ(P->mUseHitVolumesForCounterVolumes, 1);
    EXPECT_EQ(P->CounterVolumeSize.y, 0.0f);
    P->RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Active(BT_REACTION_COUNTER, P), 0);
}

TEST_F(CounterBuffsTest, WhipTimerEndsTheRunWithItsTriggerButARestartKeepsItGoing) {
    auto Record = MakeMiniGameRecord<UGameBuffIrishWhipTimerParams>(BT_IRISH, 60);
    Record->triggerName = FName("WhipDone");
    AGamePawn* P = m_P[0];
    Start(Record.get(), P);
    EXPECT_EQ(P->bInIrishWhipRun, 1);
    Run(30);
    Start(Record.get(), P);  // restarted while it runs: no trigger, still running
    EXPECT_FALSE(Sent(P, "WhipDone"));
    EXPECT_EQ(P->bInIrishWhipRun, 1);
    Run(61, 1.0f / 60.0f);
    EXPECT_EQ(Active(BT_IRISH, P), 0);
    EXPECT_TRUE(Sent(P, "WhipDone"));
    EXPECT_EQ(P->bInIrishWhipRun, 0);
}

TEST_F(CounterBuffsTest, CockyPinCountsOnceASecondThenCallsTheMatchOverAndEnds) {
    auto Record = MakeMiniGameRecord<UGameBuffCockyPinParams>(BT_PIN_COCKY, 0, true);
    Record->PinCount1.CommentaryName = FName("One");
    Record->PinCount2.CommentaryName = FName("Two");
    Record->PinCount3.CommentaryName = FName("Three");
    Record->MatchOver.CommentaryName = FName("Over");
    Record->fSecondsBetweenCount = 1.0f;
    // Each call outranks the one before, so the commentary's queue holds the latest call's line.
    CommentaryTestTables Tables;
    int8_t Priority = 5;
    for (const char* Name : {"One", "Two", "Three", "Over"}) {
        FCommentaryTestSettings Settings;
        Settings.Priority = Priority++;
        Tables.AddCategory(Name, Settings);
    }
    AGameCommentarySystem* Commentary = Tables.Install({m_P[0], m_P[1]});
    GameTime = 1.0f;
    auto Spoken = [&]() -> std::string {
        if (Commentary->CommentQueue.Num() == 0) return "nothing";
        const std::string Line = Tables.NameOfSound(Commentary->CommentQueue(Commentary->CommentQueue.Num() - 1).Event);
        return Line.substr(0, Line.find("_A"));
    };
    AGamePawn* P = m_P[0];
    EXPECT_EQ(Spoken(), "nothing");
    Start(Record.get(), P);
    EXPECT_EQ(Spoken(), "One");
    Commentary->FlushCommentQueue();
    Run(8, 0.25f);  // exactly 2.0 s: not yet past
    EXPECT_EQ(Spoken(), "nothing");
    Run(1, 0.25f);
    EXPECT_EQ(Spoken(), "Two");
    Run(3, 0.25f);  // 3.0 s
    EXPECT_EQ(Active(BT_PIN_COCKY, P), 1);  // a lifetime of 0 does not end it: it is not time-based
    Commentary->FlushCommentQueue();
    Run(1, 0.25f);
    EXPECT_EQ(Spoken(), "Over");
    EXPECT_EQ(Active(BT_PIN_COCKY, P), 0);
}

TEST_F(CounterBuffsTest, CageShakeCountsDownThenReactsByChanceAndClimbingGivesTheShakesBack) {
    auto Record = MakeMiniGameRecord<UGameBuffCageShakeParams>(BT_CAGE_SHAKE, 0, true);
    Record->ShakesAllowed = 3;
    Record->ReactChance = 25.0f;
    Record->ChanceSuccessTriggerName = FName("CageReacts");
    AGamePawn* P = m_P[0];
    Start(Record.get(), P);
    auto* Buff = BuffOf<GameBuffCageShake>(BT_CAGE_SHAKE, P);
    GameRand.SetSeed(77);
    CQorRand Expected;
    Expected.SetSeed(77);
    for (int i = 0; i < 3; ++i) P->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
    EXPECT_EQ(Buff->m_ShakesAllowed, 0);
    EXPECT_FALSE(Sent(P, "CageReacts"));
    EXPECT_EQ(GameRand.Rand(), Expected.Rand());  // no draw while shakes are left
    GameRand.SetSeed(77);
    Expected.SetSeed(77);

    // From the fourth on, one draw per shake, reacting when it is below 25.
    for (int i = 0; i < 20; ++i) {
        ClearTriggers();
        P->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
        EXPECT_EQ(Sent(P, "CageReacts"), float(Expected.Rand() % 100) < 25.0f) << "shake " << i;
    }
    P->RecieveBuffEvent(BuffEvent_CAGE_CLIMB_ON, nullptr);
    EXPECT_EQ(Buff->m_ShakesAllowed, 3);
    P->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
    P->RecieveBuffEvent(BuffEvent_CAGE_DISMOUNT, nullptr);
    EXPECT_EQ(Buff->m_ShakesAllowed, 3);

    // Removed: later shakes do nothing, even while it cools down.
    P->RecieveBuffEvent(BuffEvent_CAGE_SHAKE_REMOVE, nullptr);
    EXPECT_EQ(Active(BT_CAGE_SHAKE, P), 0);
    Buff->m_fTimeToCooldown = 0.0f;
    Buff->StartCoolDown(5.0f);
    P->RecieveBuffEvent(BuffEvent_CAGE_SHAKE, nullptr);
    EXPECT_EQ(Buff->m_ShakesAllowed, 3);
}

using CounterBuffsDeathTest = CounterBuffsTest;

TEST_F(CounterBuffsDeathTest, RecordOfAnotherKindIsFatal) {
    auto Other = MakeMiniGameRecord<UGameBuffCageShakeParams>(BT_CAGE_SHAKE);
    GameBuffReactionCounter Counter(m_P[0]);
    GameBuffIrishWhipTimer Whip(m_P[0]);
    GameBuffCockyPin Cocky(m_P[0]);
    GameBuffCageShake Cage(m_P[0]);
    auto Whips = MakeMiniGameRecord<UGameBuffIrishWhipTimerParams>(BT_IRISH);
    EXPECT_DEATH(Counter.Init(*Other), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
    EXPECT_DEATH(Whip.Init(*Other), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
    EXPECT_DEATH(Cocky.Init(*Other), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
    EXPECT_DEATH(Cage.Init(*Whips), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
}
