// The cage commands (climbing on and off the cage wall, the side a wrestler is on) and the breakout
// trigger a hold sends to the wrestler's own state machine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameCageShake.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GameWeapon.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// A location 300 units out, at deg degrees from the cage arena's forward vector around the vertical
// axis: turned toward +z for 0 to 180 degrees, toward -z beyond (the side the angle is measured to).
FVector AtDegrees(float deg) {
    const FVector f = GetForwardVectorForCageArenaSetup();
    // Angles beyond 180 are mirrored: 200 is computed as 160 with z negated, which gives about
    // -103 for z.
    const float up = deg <= 180.0f ? 1.0f : -1.0f;
    const float a = (deg <= 180.0f ? deg : 360.0f - deg) * 3.14159265f / 180.0f;
    return FVector(f.x * std::cos(a) * 300.0f, f.y * std::cos(a) * 300.0f, up * std::sin(a) * 300.0f);
}

// The fixture runs cage commands on a pawn in a steel cage match while a cage shake buff is
// active, so that the events they send end up in the probe log.
class CageCommands : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        FName::bExternalMemory = 0;
        AnimScriptStaticInit();
        m_Pawn.PlayerNumber = 0;
        m_Record = MakeRecord(BT_CAGE_SHAKE);
        Install<EventLogHolder<BT_CAGE_SHAKE>>(1, &m_Pawn);
        m_Manager->StartBuffFromParams(m_Record.get(), &m_Pawn);
        mesh.Owner = &m_Pawn;
        // Commands receive only the player and find the pawn through the mesh component's owner,
        // so both links must be set before one is run.
        player.SkelComponent = &mesh;
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
        // Starting the buff may already have written to the log, so it is emptied before the test
        // begins.
        ProbeLog().clear();
    }
    void TearDown() override {
        // The match manager is a singleton and outlives the test; without this the steel cage type
        // would carry over into later ones.
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
        AnimScriptShutdown();
        BuffManagerTest::TearDown();
    }
    template <class T>
    std::vector<std::string> Run() {
        // Clearing first makes the returned list hold the events of this one command, even when a
        // test runs several.
        ProbeLog().clear();
        MakeCmd<T>(Image().Bytes())->Run(&player);
        return ProbeLog();
    }

    // The manager is handed a bare pointer to the record, so the fixture keeps the record for the
    // length of the test.
    BuffRecordPtr m_Record;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
};

TEST_F(CageCommands, ClimbingOnSendsItsEventOnceAndOffOnlyFromTheCage) {
    m_Pawn.Location = AtDegrees(10.0f);
    EXPECT_EQ(Run<ZQ_AnimScriptCmd_CageOn>(), (std::vector<std::string>{"0 18"}));
    EXPECT_EQ(m_Pawn.OnCage, 1);
    // The pawn is already on the cage, so a second command sends no event.
    EXPECT_TRUE(Run<ZQ_AnimScriptCmd_CageOn>().empty());
    EXPECT_EQ(Run<ZQ_AnimScriptCmd_CageOff>(), (std::vector<std::string>{"0 19"}));
    EXPECT_EQ(m_Pawn.OnCage, 0);
    // The pawn is off the cage at this point but has a leftover side. Climbing off then sends
    // nothing, yet still sets the side back to 0.
    m_Pawn.OnCageIndex = 2;
    EXPECT_TRUE(Run<ZQ_AnimScriptCmd_CageOff>().empty());
    EXPECT_EQ(m_Pawn.OnCageIndex, 0);
}

TEST_F(CageCommands, OutsideACageMatchClimbingOnChangesNothing) {
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    EXPECT_TRUE(Run<ZQ_AnimScriptCmd_CageOn>().empty());
    EXPECT_EQ(m_Pawn.OnCage, 0);
    // This match type counts as a cage match too, so the event is sent as in the steel cage.
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Morvain);
    EXPECT_EQ(Run<ZQ_AnimScriptCmd_CageOn>(), (std::vector<std::string>{"0 18"}));
}

struct SideCase {
    const char* Rule;
    float degrees;
    int32_t side;
};
class CageSide : public CageCommands, public testing::WithParamInterface<SideCase> {};
// The side is the whole number of quarter turns in the angle: 95 / 90 gives 1, 200 / 90 gives 2.
// The case of 359 tells a full-circle angle from the smaller angle between the vectors, which
// would be 1 degree and side 0.
TEST_P(CageSide, IsTheQuarterTurnFromTheForwardVector) {
    m_Pawn.Location = AtDegrees(GetParam().degrees);
    Run<ZQ_AnimScriptCmd_CageOn>();
    EXPECT_EQ(m_Pawn.OnCageIndex, GetParam().side);
}
INSTANTIATE_TEST_SUITE_P(Cases, CageSide,
                         testing::Values(SideCase{"ten degrees", 10.0f, 0}, SideCase{"ninety five degrees", 95.0f, 1},
                                         SideCase{"two hundred degrees", 200.0f, 2},
                                         SideCase{"three hundred fifty nine degrees", 359.0f, 3}),
                         RuleName<SideCase>);

TEST_F(CageCommands, ALocationWithoutADirectionIsSideZero) {
    // The origin, a location too short to point anywhere, and one straight above the origin.
    for (const FVector& at : {FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.00001f, 0.0f), FVector(0.0f, 400.0f, 0.0f)}) {
        m_Pawn.Location = at;
        // Starting from 3 shows that the command writes the 0. After the first round the pawn is
        // already on the cage, so the side is refreshed even when no event is due.
        m_Pawn.OnCageIndex = 3;
        Run<ZQ_AnimScriptCmd_CageOn>();
        EXPECT_EQ(m_Pawn.OnCageIndex, 0) << at.y;
    }
}

// The expected trigger depends on the breakout type, and for some types also on the weapon and
// whether it is held.
struct BreakoutCase {
    const char* Rule;
    int32_t type;
    int weapon;  // -1 none, else the held weapon's type
    bool held;
    const char* trigger;
};
class BreakoutName : public testing::TestWithParam<BreakoutCase> {};
TEST_P(BreakoutName, FollowsTheTypeAndTheHeldWeapon) {
    AGameWeapon weapon;
    // For -1 the cast gives 255, but that value is not used, because the call below passes a null
    // weapon in that case.
    weapon.WeaponType = uint8_t(GetParam().weapon);
    weapon.IsHeld = GetParam().held;
    EXPECT_STREQ(AnimScriptBreakoutTriggerName(GetParam().type, GetParam().weapon < 0 ? nullptr : &weapon), GetParam().trigger);
}
// Types 1, 5, 8 and 14 have their own names; type 1 keeps its name even with a held chair. For 6,
// 7 and 12 the held weapon's type decides, and a missing or unheld weapon falls back to the plain
// trigger, as do ladder, table and types outside the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakoutName,
    testing::Values(BreakoutCase{"zero", 0, -1, false, "BreakoutTrigger"},
                    BreakoutCase{"turnbuckle", 1, 1, true, "TurnbuckleBreakoutTrigger"},
                    BreakoutCase{"crosswire", 5, -1, false, "CrosswireBreakoutTrigger"},
                    BreakoutCase{"cage", 8, -1, false, "CageBreakoutTrigger"},
                    BreakoutCase{"cage top", 14, -1, false, "CageTopBreakoutTrigger"},
                    BreakoutCase{"held chair", 7, 1, true, "Weapon2HChairBreakoutTrigger"},
                    BreakoutCase{"held one hand weapon", 12, 0, true, "Weapon1HandBreakoutTrigger"},
                    BreakoutCase{"held wide weapon", 6, 3, true, "Weapon2HWideBreakoutTrigger"},
                    BreakoutCase{"empty hands", 7, -1, false, "BreakoutTrigger"},
                    BreakoutCase{"a chair lying about", 7, 1, false, "BreakoutTrigger"},
                    BreakoutCase{"held ladder", 9, 4, true, "BreakoutTrigger"},
                    BreakoutCase{"held table", 10, 5, true, "BreakoutTrigger"},
                    BreakoutCase{"fifteen", 15, 1, true, "BreakoutTrigger"},
                    BreakoutCase{"minus one", -1, 1, true, "BreakoutTrigger"}),
    RuleName<BreakoutCase>);

class BreakoutRun : public AnimFSMTest {};
TEST_F(BreakoutRun, SendsTheTriggerToTheWrestlersOwnMachine) {
    // Both triggers lead out of A, each to its own state, so the state reached tells which of them
    // was sent.
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: Chair}, {name: Plain}]\n"
         "transitions:\n"
         "  - {from: A, to: Chair, triggers: [{class: UZQ_AnimFSMTrigger, name: Weapon2HChairBreakoutTrigger}]}\n"
         "  - {from: A, to: Plain, triggers: [{class: UZQ_AnimFSMTrigger, name: BreakoutTrigger}]}\n");
    AnimScriptStaticInit();  // the trigger names, made at start-up
    AGamePawn* pawn = Pawn(0);
    AGameWeapon chair;
    chair.WeaponType = 1;
    chair.IsHeld = 1;
    pawn->GameWeapon = &chair;
    USkeletalMeshComponent mesh;
    mesh.Owner = pawn;
    UZQ_AnimNodeScriptPlayer player;
    player.SkelComponent = &mesh;
    BeWriter image = Image();
    // Breakout type 7 with a held weapon of type 1 is the pair that selects the chair trigger.
    image.S32(7);
    MakeCmd<ZQ_AnimScriptCmd_AllowBreakout>(image.Bytes())->Run(&player);
    // The state is checked after a tick, which gives the machine its chance to take the
    // transition.
    pawn->AnimFSM->Tick(1.0f / 60);
    EXPECT_EQ(StateOf(pawn), "Chair");
    // The chair is local to this test while the pawn comes from the fixture, so the pointer is
    // cleared before the chair goes out of scope.
    pawn->GameWeapon = nullptr;
    // Without a machine nothing is sent and nothing breaks.
    AGamePawn alone;
    mesh.Owner = &alone;
    // There is no check to make afterwards; the test passes if the command returns.
    MakeCmd<ZQ_AnimScriptCmd_AllowBreakout>(image.Bytes())->Run(&player);
}

}  // namespace
