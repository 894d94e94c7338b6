// The collision setting commands acting on a wrestler through his script player: two capsules, the
// ropes, the pawn pair table, the floor mesh, the broad phase, the collision type and the groups of
// blocking volumes; the commands that stop the program without a player node or skeletal component.
#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWeapon.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Runs the collision commands on a wrestler and checks the pawn fields, or the pair table of the
// physics world, that they leave behind. An image holds the operands in reading order; Run decodes
// a command from it and runs it on rig.player, which reaches the pawn through the skeletal
// component's Owner. What carries over from one command to the next sits in the pawn, so several
// tests depend on the order of their steps. The physics world is a singleton that outlives the
// fixture, so the pair tests reset it before and after use.
class CollisionCommands : public AnimScriptTest {
protected:
    template <class T>
    void Run(BeWriter image) {
        MakeCmd<T>(image.Bytes())->Run(&rig.player);
    }
    PawnRig rig;
};

TEST_F(CollisionCommands, TwoCapsulesRestartTheGrowthCountOnlyWhenSwitchedOn) {
    AGamePawn& p = rig.pawn;
    p.enableTwoCylinderMode = 0;
    p.WhenBroadphaseLastGrew = 40;
    Run<ZQ_AnimScriptCmd_SetTwoCapsuleMode>(Image().S32(1));
    EXPECT_EQ(p.enableTwoCylinderMode, 1);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 0);
    p.WhenBroadphaseLastGrew = 40;
    Run<ZQ_AnimScriptCmd_SetTwoCapsuleMode>(Image().S32(1));  // already on: the count is kept
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 40);
    // 256 is 0x100: nonzero as a whole word, yet its low byte is 0.
    Run<ZQ_AnimScriptCmd_SetTwoCapsuleMode>(Image().S32(256));  // the low byte switches it off
    EXPECT_EQ(p.enableTwoCylinderMode, 0);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 40);
    Run<ZQ_AnimScriptCmd_SetRopeCollision>(Image().S32(1));
    EXPECT_EQ(p.enableRopeInterction, 1);
    Run<ZQ_AnimScriptCmd_SetRopeCollision>(Image().S32(0));
    EXPECT_EQ(p.enableRopeInterction, 0);
}

TEST_F(CollisionCommands, BroadPhaseGrowthRestartsTheCountOnlyWhenWider) {
    AGamePawn& p = rig.pawn;
    p.broadPhaseWidthScale = 1.0f;
    p.WhenBroadphaseLastGrew = 9;
    // The width shrinks from 1.0 to 0.5, so the count stays at 9 even though a height of 2.0 is
    // stored.
    Run<ZQ_AnimScriptCmd_CharacterCollisionSize>(Image().F32(0.5f).F32(2.0f));
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 9);
    EXPECT_EQ(p.broadPhaseWidthScale, 0.5f);
    EXPECT_EQ(p.broadPhaseHeightScale, 2.0f);
    // Growth is measured against the width now stored: 1.5 exceeds 0.5, so the count restarts
    // although the height falls from 2.0 to 1.0.
    Run<ZQ_AnimScriptCmd_CharacterCollisionSize>(Image().F32(1.5f).F32(1.0f));
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 0);
    EXPECT_EQ(p.broadPhaseWidthScale, 1.5f);
}

TEST_F(CollisionCommands, CollisionTypeCountsFromOneAndSparesAnEliminatedWrestler) {
    AGamePawn& p = rig.pawn;
    // The field holds the operand plus one, so 2 is stored as 3.
    Run<ZQ_AnimScriptCmd_CharCollisionType>(Image().S32(2));
    EXPECT_EQ(p.CharCollisionType, 3);
    Run<ZQ_AnimScriptCmd_CharCollisionType>(Image().S32(INT32_MAX));  // wraps, as 32-bit arithmetic does
    EXPECT_EQ(p.CharCollisionType, INT32_MIN);
    // For an eliminated wrestler the command must leave the old type; without that rule an operand
    // of 5 would store 6.
    p.DeathType = EMatchWinTypes_Elimination;
    Run<ZQ_AnimScriptCmd_CharCollisionType>(Image().S32(5));
    EXPECT_EQ(p.CharCollisionType, INT32_MIN);
}

TEST_F(CollisionCommands, FirstBlockingVolumeSwitchTurnsEveryGroupOnBeforeItsOwn) {
    AGamePawn& p = rig.pawn;
    // Lists the nine flags in group order, so group n is at position n - 1 of the expected
    // vectors.
    const auto groups = [&p] {
        const FPhysicsGroupActiveContainer& g = p.PhysicsGroupsActive;
        return std::vector<int>{g.Group_1, g.Group_2, g.Group_3, g.Group_4, g.Group_5,
                                g.Group_6, g.Group_7, g.Group_8, g.Group_9};
    };
    p.PhysicsGroupActiveInitialized = 0;
    p.PhysicsGroupsActive = FPhysicsGroupActiveContainer{};
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(0).S32(1));  // group 0: nothing at all
    EXPECT_EQ(p.PhysicsGroupActiveInitialized, 0);
    // The first use with a nonzero group sets all nine flags and only then applies its own
    // operands, which clears group 3, the third entry.
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(3).S32(0));
    EXPECT_EQ(p.PhysicsGroupActiveInitialized, 1);
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1, 1}));
    // The container is marked as initialised now, so group 9 stays off when group 3 is switched on
    // again; a second initialisation would have turned 9 back on.
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(9).S32(0));
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(3).S32(1));
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    // A group beyond 1-9 after the first use changes nothing; on a fresh pawn it only initialises.
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(12).S32(0));
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    p.PhysicsGroupActiveInitialized = 0;
    p.PhysicsGroupsActive = FPhysicsGroupActiveContainer{};
    // -1 is not 0, so it passes the early return and initialises the container, but it selects
    // none of the nine flags: all stay at 1.
    Run<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(-1).S32(0));
    EXPECT_EQ(groups(), (std::vector<int>(9, 1)));
}

TEST_F(CollisionCommands, BackgroundCollisionNamesTheGroundMesh) {
    AGamePawn& p = rig.pawn;
    Run<ZQ_AnimScriptCmd_BackgroundCollision>(Image().S32(7).S32(1));
    EXPECT_EQ(p.BackgroundFloorCollisionDisable, 1);
    EXPECT_STREQ(p.BackgroundFloorCollisionMesh->GetName(), "Floor_Collision");
    Run<ZQ_AnimScriptCmd_BackgroundCollision>(Image().S32(0).S32(2));
    EXPECT_EQ(p.BackgroundFloorCollisionDisable, 0);
    EXPECT_EQ(p.BackgroundFloorCollisionMesh->Index, 0);
    // Index 2 was accepted above and 3 trips the bound, so the table has three names. The death
    // runs in a child process, which leaves this pawn untouched.
    EXPECT_DEATH(Run<ZQ_AnimScriptCmd_BackgroundCollision>(Image().S32(0).S32(3)),
                 EscapeRegex("Assertion Failure: \"ind<sizeof( Ground_Names )/ sizeof( Ground_Names[0] )\""));
}

struct PairCase {
    const char* Rule;
    int32_t other;
    bool withWeapon;
    bool targetChanged;
    bool weaponChanged;
};
class PawnPair : public CollisionCommands, public testing::WithParamInterface<PairCase> {};
TEST_P(PawnPair, SwitchesTheTargetOrTheHeldWeapon) {
    GamePhysicsWorld& world = GetGamePhysicsWorldSingleton();
    world.Reset();
    AGamePawn target;
    AGameWeapon weapon;
    // Registration order fixes the table indexes used below: 0 for the wrestler, 1 for the target,
    // 2 for the weapon. The weapon is registered even when it is not held, so its column can be
    // checked in every row.
    for (AGamePawn* p : {&rig.pawn, &target, static_cast<AGamePawn*>(&weapon)}) ASSERT_TRUE(world.RegisterGamePawn(p));
    rig.pawn.TargetPawn = &target;
    rig.pawn.GameWeapon = GetParam().withWeapon ? &weapon : nullptr;
    Run<ZQ_AnimScriptCmd_SetPawnPawnCollision>(Image().S32(0).S32(GetParam().other));  // off: bValue first
    // An entry of 0 means collision is off, so the negation is true just for a pair that was
    // switched. A target pair is cleared in both directions.
    EXPECT_EQ(!world.PawnCollisionTable[0][1], GetParam().targetChanged);
    EXPECT_EQ(!world.PawnCollisionTable[1][0], GetParam().targetChanged);
    EXPECT_EQ(!world.PawnCollisionTable[0][2], GetParam().weaponChanged);
    // The target and the weapon are locals; resetting drops their registrations from the singleton
    // before they are destroyed.
    world.Reset();
}
INSTANTIATE_TEST_SUITE_P(Cases, PawnPair,
                         testing::Values(PairCase{"zero is the target", 0, true, true, false},
                                         PairCase{"two is the target", 2, true, true, false},
                                         PairCase{"three is nobody", 3, true, false, false},
                                         PairCase{"four is the held weapon", 4, true, false, true},
                                         PairCase{"four with empty hands is nobody", 4, false, false, false},
                                         PairCase{"minus one is nobody", -1, true, false, false}),
                         RuleName<PairCase>);

TEST_F(CollisionCommands, AnOwnerThatIsNoWrestlerChangesNothing) {
    AActor prop;
    // A plain AActor as owner makes the lookup of the wrestler fail, while rig.pawn serves as the
    // witness that nothing was written.
    rig.mesh.Owner = &prop;
    rig.pawn.enableTwoCylinderMode = 0;
    rig.pawn.CharCollisionType = 4;
    Run<ZQ_AnimScriptCmd_SetTwoCapsuleMode>(Image().S32(1));
    Run<ZQ_AnimScriptCmd_SetRopeCollision>(Image().S32(1));
    Run<ZQ_AnimScriptCmd_SetPawnPawnCollision>(Image().S32(1).S32(0));
    Run<ZQ_AnimScriptCmd_CharCollisionType>(Image().S32(1));
    Run<ZQ_AnimScriptCmd_BackgroundCollision>(Image().S32(1).S32(1));
    EXPECT_EQ(rig.pawn.enableTwoCylinderMode, 0);
    EXPECT_EQ(rig.pawn.CharCollisionType, 4);
    EXPECT_EQ(rig.pawn.BackgroundFloorCollisionDisable, 0);
    // prop dies with this scope but the rig lives until the fixture is destroyed, so the owner
    // must not keep pointing at it.
    rig.mesh.Owner = &rig.pawn;
}

// The four asserting commands stop without the player node or its skeletal component.
TEST_F(CollisionCommands, AssertingCommandsStopWithoutPlayerOrSkeleton) {
    const std::vector<ZQ_AnimScriptCmd*> asserting = {
        MakeCmd<ZQ_AnimScriptCmd_BackgroundCollision>(Image().S32(0).S32(0).Bytes()),
        MakeCmd<ZQ_AnimScriptCmd_CharacterCollisionSize>(Image().F32(1.0f).F32(1.0f).Bytes()),
        MakeCmd<ZQ_AnimScriptCmd_CharCollisionType>(Image().S32(0).Bytes()),
        MakeCmd<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(1).S32(1).Bytes())};
    // A player that has no skeletal component passes the first assertion and stops at the second.
    UZQ_AnimNodeScriptPlayer bare;
    for (ZQ_AnimScriptCmd* cmd : asserting) {
        EXPECT_DEATH(cmd->Run(nullptr), EscapeRegex("Assertion Failure: \"player\"\n  File: ZQ_AnimScriptCommands\n"));
        EXPECT_DEATH(cmd->Run(&bare), EscapeRegex("Assertion Failure: \"skel\"\n  File: ZQ_AnimScriptCommands\n"));
    }
    // The others return quietly.
    MakeCmd<ZQ_AnimScriptCmd_SetTwoCapsuleMode>(Image().S32(1).Bytes())->Run(nullptr);
    MakeCmd<ZQ_AnimScriptCmd_SetPawnPawnCollision>(Image().S32(1).S32(0).Bytes())->Run(&bare);
    // A group of 0 returns before the assertions.
    MakeCmd<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>(Image().S32(0).S32(1).Bytes())->Run(nullptr);
}

}  // namespace
