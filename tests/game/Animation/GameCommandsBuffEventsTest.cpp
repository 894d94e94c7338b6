// The buff trigger, cage event and taunt switch commands, run through a script player on wrestlers
// bound to the buff manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/GameGame/Match/GameCageShake.h"
#include "game/GameSettings.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// A buff that logs the trigger names it is handed.
template <BuffTypes K>
class TriggerLogProbe final : public ProbeBase<K> {
public:
    using ProbeBase<K>::ProbeBase;
    void ProcessBuffTriggerName(FName Name) override { ProbeLog().push_back(std::string("trigger ") + Name.GetName()); }
};
template <BuffTypes K>
using TriggerLogHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<TriggerLogProbe<K>>, K>;

// Sets up four wrestlers, each with a started cage-shake buff that logs the events it gets, and
// plays the scripts as the first, m_Pawn. A log line reads as player number and event number, so
// "1 13" is event 13 reaching wrestler 1. g_Pawns and the player count are globals; TearDown
// clears the slots while the pawns still exist and restores the count.
class BuffEventCommands : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        FName::bExternalMemory = 0;
        AnimScriptStaticInit();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 4;
        m_Record = MakeRecord(BT_CAGE_SHAKE);
        AGamePawn* pawns[4] = {&m_Pawn, &m_Other, &m_Third, &m_Fourth};
        for (int32_t i = 0; i < 4; ++i) {
            AGamePawn* pawn = pawns[i];
            pawn->PlayerNumber = i;
            // The first two pawns come from the base fixture; the other two must be given buffs
            // here before a holder is installed on them.
            if (i >= 2) m_Manager->AddPlayerBuffs(pawn);
            Install<EventLogHolder<BT_CAGE_SHAKE>>(1, pawn);
            m_Manager->StartBuffFromParams(m_Record.get(), pawn);
            g_Pawns[i] = pawn;
        }
        // Drops the lines logged while the buffs started.
        ProbeLog().clear();
        mesh.Owner = &m_Pawn;
        player.SkelComponent = &mesh;
    }
    void TearDown() override {
        for (AGamePawn*& slot : g_Pawns) slot = nullptr;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        AnimScriptShutdown();
        BuffManagerTest::TearDown();
    }
    // Runs a command of no parameters from the first wrestler's script; the lines the buffs logged.
    template <class T>
    std::vector<std::string> Send() {
        ProbeLog().clear();
        MakeCmd<T>(Image().Bytes())->Run(&player);
        return ProbeLog();
    }
    // A location 300 units out whose direction lies `degrees` from the arena's forward direction, turned
    // toward +Z for a positive angle.
    static FVector Around(float degrees) {
        // Cosine and sine weigh two perpendicular unit vectors, so the sum has length 1 before it
        // is scaled by 300.
        const FVector fwd = GetForwardVectorForCageArenaSetup();
        const float r = degrees * 3.14159265f / 180.0f;
        const FVector dir = fwd * std::cos(r) + FVector(0.0f, 0.0f, 1.0f) * std::sin(r);
        return dir * 300.0f;
    }

    AGamePawn m_Third, m_Fourth;
    BuffRecordPtr m_Record;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
    int32_t m_Players = 0;
};

// Section 0 reaches 30 degrees to either side of forward, and the numbers rise toward +Z. Adding
// 30 and dividing by 60 gives the section: 31 becomes 61 and falls in 1, 160 becomes 190 and falls
// in 3, -31 is 329, becomes 359 and falls in 5.
TEST_F(BuffEventCommands, CageSectionsAreSixtyDegreesCentredOnTheArenasForwardDirection) {
    EXPECT_EQ(AnimScriptCageSection(Around(0.0f)), 0);
    EXPECT_EQ(AnimScriptCageSection(Around(29.0f)), 0);
    EXPECT_EQ(AnimScriptCageSection(Around(-29.0f)), 0);
    EXPECT_EQ(AnimScriptCageSection(Around(31.0f)), 1);
    EXPECT_EQ(AnimScriptCageSection(Around(-31.0f)), 5);
    EXPECT_EQ(AnimScriptCageSection(Around(160.0f)), 3);
    // The origin and straight above it have no direction about the axis.
    EXPECT_EQ(AnimScriptCageSection(FVector(0.0f, 0.0f, 0.0f)), -1);
    EXPECT_EQ(AnimScriptCageSection(FVector(0.0f, 250.0f, 0.0f)), -1);
}

TEST_F(BuffEventCommands, ACageShakeReachesTheOthersOnTheShakersSectionOnly) {
    // 10 degrees lies in section 0, which the receivers' OnCageIndex must equal. The third
    // wrestler has the index but is not on the cage, so it gets nothing; neither does the shaker.
    m_Pawn.Location = Around(10.0f);
    m_Pawn.OnCage = 1;
    m_Pawn.OnCageIndex = 0;
    m_Other.OnCage = 1;
    m_Other.OnCageIndex = 0;
    m_Third.OnCage = 0;
    m_Third.OnCageIndex = 0;
    m_Fourth.OnCage = 1;
    m_Fourth.OnCageIndex = 0;
    EXPECT_EQ(Send<ZQ_AnimScriptCmd_SendCageShakeBuffEvent>(), (std::vector<std::string>{"1 13", "3 13"}));
    // Still on the cage but on the neighbouring section, so the fourth wrestler drops out.
    m_Fourth.OnCageIndex = 1;
    EXPECT_EQ(Send<ZQ_AnimScriptCmd_SendCageShakeBuffEvent>(), (std::vector<std::string>{"1 13"}));
    // An empty slot between them does not hide the later ones.
    m_Fourth.OnCageIndex = 0;
    g_Pawns[2] = nullptr;
    EXPECT_EQ(Send<ZQ_AnimScriptCmd_SendCageShakeBuffEvent>(), (std::vector<std::string>{"1 13", "3 13"}));
    // A shaker at the origin or straight above it sends nothing.
    for (const FVector& at : {FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 300.0f, 0.0f)}) {
        m_Pawn.Location = at;
        EXPECT_TRUE(Send<ZQ_AnimScriptCmd_SendCageShakeBuffEvent>().empty());
    }
}

TEST_F(BuffEventCommands, ClimbAndDismountGoToTheWrestlerOnly) {
    // Wrestler 0 is the one playing the script; the other three have the same buff but log
    // nothing.
    EXPECT_EQ(Send<ZQ_AnimScriptCmd_SendCageClimbOnBuffEvent>(), (std::vector<std::string>{"0 18"}));
    EXPECT_EQ(Send<ZQ_AnimScriptCmd_SendCageDismountBuffEvent>(), (std::vector<std::string>{"0 19"}));
    // A script played by no wrestler sends nothing.
    UZQ_AnimNodeScriptPlayer alone;
    ProbeLog().clear();
    MakeCmd<ZQ_AnimScriptCmd_SendCageClimbOnBuffEvent>(Image().Bytes())->Run(&alone);
    EXPECT_TRUE(ProbeLog().empty());
}

TEST_F(BuffEventCommands, ATriggerNameReachesEveryBuffOfTheWrestler) {
    Install<TriggerLogHolder<BT_DOT>>(1, &m_Pawn);
    BuffRecordPtr dot = MakeRecord(BT_DOT);
    // Starts the probe that logs trigger names; the log cleared next then holds just what the
    // command causes.
    m_Manager->StartBuffFromParams(dot.get(), &m_Pawn);
    ProbeLog().clear();
    BeWriter w = Image();
    MakeCmd<ZQ_AnimScriptCmd_SendBuffTrigger>(Str(w, "DamageCapReached").Bytes())->Run(&player);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"trigger DamageCapReached"}));
}

TEST_F(BuffEventCommands, TheTauntSwitchRefusesLaterTauntsUntilSwitchedOnAgain) {
    Install<ProbeSingleHolder<BT_TAUNT>>(1, &m_Pawn);
    auto* taunt = new UGameBuffTauntParams();
    taunt->BuffType = BT_TAUNT;
    taunt->Lifetime = 600;
    taunt->TimeBased = 1;
    gBuffParams.AllocHash();
    gBuffParams.Add(FName("TAUNT_STD"), taunt);
    BeWriter a = Image();
    auto* apply = MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffTaunt>(Str(a, "TAUNT_STD").S32(1).Bytes());
    MakeCmd<ZQ_AnimScriptCmd_EnableTauntBuff>(Image().S32(0).Bytes())->Run(&player);
    {
        ReportCapture capture;
        ProbeLog().clear();
        // The same apply command runs twice, refused while the type is off and accepted once it is
        // on, so the switch alone makes the difference.
        apply->Run(&player);
        EXPECT_EQ(capture.Text(), "BT_TAUNT type does not exist in the buff manager for this pawn");
        EXPECT_TRUE(ProbeLog().empty());
    }
    MakeCmd<ZQ_AnimScriptCmd_EnableTauntBuff>(Image().S32(1).Bytes())->Run(&player);
    ProbeLog().clear();
    apply->Run(&player);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0"}));
    // Empties the table first, since it still points at the record deleted next.
    gBuffParams.Empty();
    delete taunt;
}

}  // namespace
