// The submission rope-break check, run from either wrestler's script: the hold's pair, the rope test
// and the start of the rope-break count on both wrestlers' buffs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/Main.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/game/BuffManager/Buffs/MiniGameKindFixture.h"

namespace {

// The ring-adjusted test point lies this far above the wrestler's location.
constexpr float kRaise = 79.3100128f;

// The rule on, and the wrestler inside the ring lying on a rope along X at height 100.
void LayOnRope(AGamePawn& Pawn, UZQ_AnimationSpline& Rope) {
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 1);
    Pawn.bStunned = 0;
    Pawn.bOverrideOutOfRing = 1;
    Pawn.bOutOfRing = 0;
    Pawn.Location = FVector(0.0f, 100.0f - kRaise, 0.0f);
    if (Pawn.InsideVolumes.SectionASplines.Num() == 0) new (Pawn.InsideVolumes.SectionASplines) UZQ_AnimationSpline*(&Rope);
}

// Holder holds Held; the holder's slave list starts with an empty entry.
void Hold(AGamePawn& Holder, AGamePawn& Held) {
    Holder.bIsPuppetMaster = 1;
    new (Holder.PuppetSlavesList) AGamePawn*(nullptr);
    new (Holder.PuppetSlavesList) AGamePawn*(&Held);
    Held.OwningPuppetMaster = &Holder;
}

void Release(AGamePawn& Pawn) {
    Pawn.bIsPuppetMaster = 0;
    Pawn.PuppetSlavesList.Empty();
    Pawn.OwningPuppetMaster = nullptr;
    Pawn.InsideVolumes.SectionASplines.Empty();
}

ZQ_AnimScriptCmd_CheckSubmissionRopeBreak* Command(float chance = 1.0f) {
    return MakeCmd<ZQ_AnimScriptCmd_CheckSubmissionRopeBreak>(Image().F32(chance).Bytes());
}

class RopeBreakCommand : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        FName::bExternalMemory = 0;
        AnimScriptStaticInit();
        m_Pawn.PlayerNumber = 0;
        m_Other.PlayerNumber = 1;
        m_Record = MakeRecord(BT_CAGE_SHAKE);
        for (AGamePawn* Pawn : {&m_Pawn, &m_Other}) {
            Install<EventLogHolder<BT_CAGE_SHAKE>>(1, Pawn);
            m_Manager->StartBuffFromParams(m_Record.get(), Pawn);
        }
        ProbeLog().clear();
        LayOnRope(m_Other, m_Rope);
        Hold(m_Pawn, m_Other);
    }
    void TearDown() override {
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 0);
        Release(m_Pawn);
        Release(m_Other);
        AnimScriptShutdown();
        BuffManagerTest::TearDown();
    }
    // Runs the command from the script of a wrestler.
    std::vector<std::string> RunFrom(AGamePawn& Pawn, float chance = 1.0f) {
        ProbeLog().clear();
        mesh.Owner = &Pawn;
        player.SkelComponent = &mesh;
        Command(chance)->Run(&player);
        return ProbeLog();
    }

    // The holder (player 0) first, then the held wrestler.
    const std::vector<std::string> kBoth{"0 16", "1 16"};
    UZQ_AnimationSpline m_Rope{FVector(-500.0f, 100.0f, 0.0f), FVector(500.0f, 100.0f, 0.0f)};
    BuffRecordPtr m_Record;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
};

TEST_F(RopeBreakCommand, EitherWrestlersScriptSendsTheStartToTheHolderThenTheHeld) {
    EXPECT_EQ(RunFrom(m_Pawn), kBoth);
    EXPECT_EQ(RunFrom(m_Other), kBoth);
    // The chance is read from the script and changes nothing.
    EXPECT_EQ(Command(0.0f)->mChance, 0.0f);
    EXPECT_EQ(Command()->mChance, 1.0f);
    EXPECT_EQ(RunFrom(m_Other, 0.0f), kBoth);
}

TEST_F(RopeBreakCommand, NothingIsSentWhileTheRopeBreakTestSaysNo) {
    const struct {
        const char* what;
        void (*set)(AGamePawn& held);
    } cases[] = {
        {"rule off", [](AGamePawn&) { UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 0); }},
        {"held wrestler stunned", [](AGamePawn& held) { held.bStunned = 1; }},
        {"held wrestler out of reach", [](AGamePawn& held) { held.Location.z = 150.0f; }},
    };
    for (const auto& c : cases) {
        c.set(m_Other);
        EXPECT_TRUE(RunFrom(m_Pawn).empty()) << c.what;
        EXPECT_TRUE(RunFrom(m_Other).empty()) << c.what;
        LayOnRope(m_Other, m_Rope);
    }
    // Only the held wrestler's place counts: the holder may be anywhere.
    m_Pawn.bOverrideOutOfRing = 1;
    m_Pawn.bOutOfRing = 1;
    EXPECT_EQ(RunFrom(m_Pawn), kBoth);
}

TEST_F(RopeBreakCommand, NothingIsSentWithoutAHolderOrAHeldWrestler) {
    // A wrestler in no hold.
    Release(m_Pawn);
    m_Other.OwningPuppetMaster = nullptr;
    EXPECT_TRUE(RunFrom(m_Other).empty());
    // A puppet master whose slave list holds nobody.
    m_Pawn.bIsPuppetMaster = 1;
    new (m_Pawn.PuppetSlavesList) AGamePawn*(nullptr);
    EXPECT_TRUE(RunFrom(m_Pawn).empty());
    // The master's flag decides the side: a held wrestler who is also marked master looks for slaves.
    Hold(m_Pawn, m_Other);
    m_Other.bIsPuppetMaster = 1;
    EXPECT_TRUE(RunFrom(m_Other).empty());
}

using RopeBreakCommandDeathTest = RopeBreakCommand;

TEST_F(RopeBreakCommandDeathTest, AMissingPlayerMeshOrPawnIsFatal) {
    ZQ_AnimScriptCmd_CheckSubmissionRopeBreak* cmd = Command();
    EXPECT_DEATH(cmd->Run(nullptr), "Assertion Failure: \"player\"");
    UZQ_AnimNodeScriptPlayer bare;
    EXPECT_DEATH(cmd->Run(&bare), "Assertion Failure: \"pSkel\"");
    USkeletalMeshComponent ownerless;
    bare.SkelComponent = &ownerless;
    EXPECT_DEATH(cmd->Run(&bare), "Assertion Failure: \"pGamePawn\"");
}

// The running submission game on the held wrestler: the command starts its rope-break count.
class RopeBreakCommandSubmission : public MiniGameKindTest {
protected:
    void SetUp() override {
        MiniGameKindTest::SetUp();
        AnimScriptStaticInit();
        m_Victim = m_P[0];
        m_Holder = m_P[1];
        Hold(*m_Holder, *m_Victim);
        LayOnRope(*m_Victim, m_Rope);
        m_Record = MakeMiniGameRecord<UGameBuffSubmissionMiniGameParams>(BT_SUBMISSION_GAME, 6000);
        GameRand.SetSeed(99);
        HUD = InGameHUD();
    }
    void TearDown() override {
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 0);
        for (AGamePawn* Pawn : m_P) Release(*Pawn);
        AnimScriptShutdown();
        MiniGameKindTest::TearDown();
    }
    GameBuffSubmissionMiniGame* Game() { return BuffOf<GameBuffSubmissionMiniGame>(BT_SUBMISSION_GAME, m_Victim); }

    AGamePawn* m_Victim = nullptr;
    AGamePawn* m_Holder = nullptr;
    UZQ_AnimationSpline m_Rope{FVector(-500.0f, 100.0f, 0.0f), FVector(500.0f, 100.0f, 0.0f)};
    std::unique_ptr<UGameBuffSubmissionMiniGameParams> m_Record;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
};

TEST_F(RopeBreakCommandSubmission, TheHoldersScriptStartsTheCountThatBreaksTheHold) {
    Start(m_Record.get(), m_Victim);
    ASSERT_EQ(Active(BT_SUBMISSION_GAME, m_Victim), 1);
    mesh.Owner = m_Holder;
    player.SkelComponent = &mesh;
    // Away from the rope the count does not start.
    m_Victim->Location.z = 150.0f;
    Command()->Run(&player);
    EXPECT_FALSE(Game()->m_oRopeBreak.m_bRopeBreakActive);
    m_Victim->Location.z = 0.0f;
    Command()->Run(&player);
    ASSERT_TRUE(Game()->m_oRopeBreak.m_bRopeBreakActive);
    Run(4, 0.25f);
    EXPECT_STREQ(HUD.m_PlayerHUD[m_Holder->PlayerNumber].m_Messaging.m_Message.m_Text, "Rope Break: 1");
    Run(17, 0.25f);
    EXPECT_EQ(Active(BT_SUBMISSION_GAME, m_Victim), 0);
    EXPECT_TRUE(Sent(m_Victim, "SubmissionRopeBreak"));
    EXPECT_TRUE(Sent(m_Holder, "SubmissionRopeBreak"));
}

}  // namespace
