// The weapon system: what a match spawns and where, the fall after a release, the drop countdown,
// the drawing matrix and what hidden, dead and machine-less weapons do.
#include "game/GamePawn/GameWeapon.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/HModel.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameRand.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Exercises the weapon code at two scales. Tests on this fixture spawn a whole match's weapons
// through Spawn and read them back with GetGameWeapon, while later ones build weapons as locals,
// set their flags directly and step them by hand. The match type, the random generator, the
// g_Weapons slots and g_WeaponFallSpeed are global and outlive a test, so the fixtures set them
// first or put them back. Positions come in two scales: 100 location units make one unit in a
// matrix.
class WeaponSystem : public EngineKernelTest {
protected:
    // The weapons go before the system that spawned them. The deletes read static pointers, so
    // they come before ResetStatics; a test that never created one of these objects leaves a null
    // there, which delete accepts.
    void TearDown() override {
        AGameWeapon::DespawnWeapons();
        AGameWeapon::WeaponSystemShutdown();
        for (AGameWeapon*& Slot : g_Weapons) Slot = nullptr;
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    }
    // The match type and the seed must be in place before the startup and spawn calls, since both
    // decide what appears. The hardcore test replays the generator from the same seed, so an extra
    // draw between SetSeed and the spawn would break it.
    void Spawn(int Type, uint32_t Seed) {
        UGameMatchManager::Singleton()->SetMatchType(Type);
        GameRand.SetSeed(Seed);
        AGameWeapon::WeaponSystemStartup();
        AGameWeapon::SpawnWeapons();
    }
};

TEST_F(WeaponSystem, AStandardMatchPutsFourChairsOnTheFourPoints) {
    Spawn(EMatchType_Standard, 7);
    ASSERT_EQ(GetNumWeapons(), 4);
    // A set leaves open which chair gets which point, and two chairs on one point would collapse
    // into one entry and fail the comparison with the four expected.
    std::set<std::pair<float, float>> Points;
    for (int i = 0; i < 4; ++i) {
        AGameWeapon* W = GetGameWeapon(i);
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(W->WeaponType, 1);
        EXPECT_EQ(W->bIsInGarbageCan, 0);
        EXPECT_EQ(W->ReactionState, 1u);
        EXPECT_EQ(W->m_Body.Current, 1000);
        EXPECT_EQ(W->m_Body.total, 1000);
        EXPECT_FLOAT_EQ(W->handRotation.x, -0.3f);
        EXPECT_FLOAT_EQ(W->minBounds.z, -0.9f);
        EXPECT_EQ(W->AttachOnAnimTransition, 1);
        EXPECT_EQ(W->InputHandler, nullptr);
        EXPECT_NE(Cast<AGameWeapon>(static_cast<AActor*>(W)), nullptr);
        Points.insert({W->Location.x, W->Location.z});
        // Each is registered and keeps where it started.
        EXPECT_EQ(g_Weapons[i], W);
        EXPECT_FLOAT_EQ(W->StartPosition.x, W->Location.x);
    }
    const std::set<std::pair<float, float>> Expected = {{450.0f, 0.0f}, {0.0f, -450.0f}, {-450.0f, 0.0f}, {0.0f, 450.0f}};
    EXPECT_EQ(Points, Expected);
    AGameWeapon::DespawnWeapons();
    EXPECT_EQ(GetNumWeapons(), 0);
}

TEST_F(WeaponSystem, AHardcoreMatchPutsFourDrawnKindsInTheCan) {
    const uint32_t Seed = 12345;
    GameRand.SetSeed(Seed);
    // Repeats the spawn's draws: one whole draw to start, then for each weapon another is added
    // and the low two bits kept. With v at 3 and a draw ending in binary 10, (3 + 2) & 3 gives
    // kind 1. The previous kind thus feeds the next, so the order of draws matters.
    uint32_t v = GameRand.Rand();
    int Kinds[4];
    for (int& Kind : Kinds) {
        v = (v + GameRand.Rand()) & 3u;
        Kind = int(v);
    }
    // Spawn seeds again with the same value, so the five draws made above do not shift the ones it
    // makes.
    Spawn(EMatchType_Brakmor, Seed);
    ASSERT_EQ(GetNumWeapons(), 4);
    for (int i = 0; i < 4; ++i) {
        AGameWeapon* W = GetGameWeapon(i);
        EXPECT_EQ(W->WeaponType, GameWeaponKinds[Kinds[i]].WeaponType) << i;
        EXPECT_FLOAT_EQ(W->garbageLocation.y, GameWeaponKinds[Kinds[i]].garbageLocation.y) << i;
        EXPECT_EQ(W->bIsInGarbageCan, 1);
        EXPECT_FLOAT_EQ(W->Location.x, -466.28f);
        EXPECT_FLOAT_EQ(W->Location.y, 10.0f);
        EXPECT_FLOAT_EQ(W->Location.z, -479.866f);
    }
}

TEST_F(WeaponSystem, AFifthWeaponSharesAPointInsteadOfWaitingForOne) {
    Spawn(EMatchType_Standard, 3);
    ReportCapture Report;
    // Built as a local after the four points are taken, so the construct and destruct calls are
    // made by hand.
    AGameWeapon_SCHAIR Fifth;
    Fifth.QORGameWeaponConstruct();
    EXPECT_NE(Report.Text().find("QORGameWeaponConstruct: no free spawn point\n"), std::string::npos);
    bool OnAPoint = false;
    for (const FVector& P : WeaponSpawnLocations) OnAPoint |= P.x == Fifth.Location.x && P.z == Fifth.Location.z;
    EXPECT_TRUE(OnAPoint);
    Fifth.QORGameWeaponDestruct();
}

TEST_F(WeaponSystem, AMissingModelLeavesAnUndrawnWeapon) {
    // Must come before the spawn: the lookup of the chair's model then fails and is reported, yet
    // all four weapons still exist, with a null model pointer.
    ASSERT_EQ(HModelWarmReset(8, 0), 1);
    ReportCapture Report;
    Spawn(EMatchType_Standard, 1);
    EXPECT_NE(Report.Text().find("HMODEL: Unable load model or model group WPN_SCHAIR\n"), std::string::npos);
    EXPECT_EQ(GetNumWeapons(), 4);
    EXPECT_EQ(GetGameWeapon(0)->weaponHModel, nullptr);
}

// A holder with a physics record and no polygons under him: the floor stays at 0.
class WeaponFall : public testing::Test {
protected:
    // Links holder, object and physics record. The fall speed is one global for all weapons, so a
    // value left by an earlier fall is cleared here.
    void SetUp() override {
        m_Object.physics = &m_Physics;
        m_Holder.QorObject = &m_Object;
        m_Holder.Rotation = FRotator(0.0f, 30.0f, 0.0f);
        g_WeaponFallSpeed = 0.0f;
    }
    // The weapon just let go with its hand position Y engine units up.
    void Release(AGameWeapon& W, float Y) {
        // The fall starts from the matrix, not from Location: 2.0 and 1.2 in elements 3 and 7
        // become 200 and 120 location units. LastOwner without IsHeld marks the release, and the
        // holder's yaw of 30 becomes the weapon's.
        W.LastOwner = &m_Holder;
        W.IsHeld = 0;
        W.WorldMatrix = IDMatrix4;
        W.WorldMatrix.element[3] = 2.0f;
        W.WorldMatrix.element[7] = Y;
    }
    s_object m_Object{};
    s_physics m_Physics{};
    AGamePawn m_Holder;
};

TEST_F(WeaponFall, AReleasedWeaponFallsFramesToRestJustAboveTheFloor) {
    AGameWeapon W;
    Release(W, 1.2f);
    // From 120 the weapon drops 1.5, then 3.25, then 5.0: each call moves it first and then adds
    // 1.75 to the speed.
    const float Expected[] = {118.5f, 115.25f, 110.25f};
    for (float Y : Expected) {
        W.TickSpecial(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(W.Location.y, Y);
    }
    EXPECT_EQ(W.LastOwner, nullptr);
    EXPECT_FLOAT_EQ(W.Location.x, 200.0f);
    EXPECT_FLOAT_EQ(W.Rotation.Yaw, 30.0f);
    EXPECT_EQ(W.ReactionState, 0u);
    // Growing at the same rate, the fall reaches 7.25 after eight more calls and the ninth would
    // pass the floor, so 20 calls are ample and the cap only stops an endless loop.
    for (int i = 0; i < 20 && W.bIsAboveGround; ++i) W.TickSpecial(1.0f / 60.0f);
    EXPECT_EQ(W.bIsAboveGround, 0);
    EXPECT_EQ(W.Location.y, 0.1f);
}

TEST_F(WeaponFall, TwoFallingWeaponsShareOneSpeed) {
    AGameWeapon A, B;
    Release(A, 5.0f);
    A.TickSpecial(1.0f / 60.0f);
    A.TickSpecial(1.0f / 60.0f);
    // Two calls have moved A by 1.5 and 3.25, leaving 5.0 as the speed for the next one.
    EXPECT_FLOAT_EQ(g_WeaponFallSpeed, 5.0f);
    Release(B, 5.0f);
    B.TickSpecial(1.0f / 60.0f);
    // The second to start set the speed back to 1.5, and the first falls at it.
    EXPECT_FLOAT_EQ(B.Location.y, 498.5f);
    const float Before = A.Location.y;
    A.TickSpecial(1.0f / 60.0f);
    // B's first call left the shared speed at 3.25, so A drops by that and not by the 5.0 it had
    // built up.
    EXPECT_FLOAT_EQ(Before - A.Location.y, 3.25f);
}

TEST(WeaponCountdown, AtSixtyFramesASecondItFlashesAfterThirtySecondsAndDiesAfterThirtyTwoAndAHalf) {
    AGameWeapon W;
    W.OnDropWeapon();
    int FirstToggle = 0, Killed = 0, Toggles = 0;
    // Thirty seconds are 1800 calls of a sixtieth, so the first toggle shows on call 1801. The cap
    // ends the test if the weapon never dies. The killing call also hides the weapon, so it is
    // kept out of the toggle count.
    for (int Call = 1; Call <= 2500 && !Killed; ++Call) {
        const uint8_t Was = W.bHidden;
        W.TickDroppedWeapon(1.0f / 60.0f);
        if (W.bDead) Killed = Call;
        else if (W.bHidden != Was) {
            ++Toggles;
            if (FirstToggle == 0) FirstToggle = Call;
        }
    }
    EXPECT_EQ(FirstToggle, 1801);
    EXPECT_EQ(Killed, 1963);
    EXPECT_EQ(Toggles, 6);
    EXPECT_EQ(W.WeaponFlash.bActive, 0);
    EXPECT_EQ(W.bHidden, 1);
}

TEST(WeaponCountdown, APickUpDoesNotStopIt) {
    AGameWeapon W;
    W.OnDropWeapon();
    AGamePawn Holder;
    Holder.HoldWeapon(&W);
    // The same 1963 calls that kill a weapon left lying, here with a holder since before the
    // first.
    for (int i = 0; i < 1963; ++i) W.TickDroppedWeapon(1.0f / 60.0f);
    EXPECT_EQ(W.bDead, 1);
    Holder.GameWeapon = nullptr;
}

TEST(WeaponDrawing, AChairIsPlacedOnlyOnceSomebodyHasHeldItAndNeverWhileHidden) {
    AGameWeapon W;
    W.Location = FVector(100.0f, 50.0f, -200.0f);
    W.Rotation = FRotator(0.0f, 40.0f, 0.0f);
    W.Render();
    EXPECT_EQ(W.WorldMatrix.element[3], 0.0f);  // waiting at its point: not drawn, not placed
    W.ReactionState = 0;
    W.bHidden = 1;
    W.Render();
    EXPECT_EQ(W.WorldMatrix.element[3], 0.0f);
    W.bHidden = 0;
    W.Render();
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[3], 1.0f);
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[7], 0.5f);
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[11], -2.0f);
    s_Matrix4 Yaw = IDMatrix4;
    // The drawn angle is 220 degrees minus the weapon's yaw, here 180. The sines are then close to
    // zero, so the elements a turn about Y fills are compared with an absolute tolerance.
    Matrix4RotateY(&Yaw, (220.0f - 40.0f) * 3.14159265358979f / 180.0f);
    for (int e : {0, 2, 8, 10}) EXPECT_NEAR(W.WorldMatrix.element[e], Yaw.element[e], 1e-6f) << e;
}

TEST(WeaponDrawing, ACanWeaponSitsInItsCanPoseUntilTakenOutForGood) {
    AGameWeapon_BAT W;
    W.garbageLocation = GameWeaponKinds[1].garbageLocation;
    W.garbageRotation = GameWeaponKinds[1].garbageRotation;
    W.Location = Hardcore_TrashCanLoc;
    W.Render();
    // The can pose is added to the weapon's own place: a height of 10 units gives 0.1, and the
    // pose raises it by 1.0.
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[7], 0.1f + 1.0f);
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[11], -4.79866f - 0.3f);
    W.IsHeld = 1;
    W.ReactionState = 0;  // the first frame step with a holder
    W.Render();
    // Drawing it once while held clears the flag, and letting go does not set it again, so the
    // next Render uses the plain height of 0.1.
    EXPECT_EQ(W.bIsInGarbageCan, 0);
    W.IsHeld = 0;
    W.Render();
    EXPECT_FLOAT_EQ(W.WorldMatrix.element[7], 0.1f);
}

TEST(WeaponFrame, BuffsItIsDoneWithAreRemovedAndFreed) {
    struct CountedBuff : UGamePlayerBuff {
        explicit CountedBuff(int* Count) : Freed(Count) {}
        // Counts frees; the base destructor is virtual, so deletion through a UGamePlayerBuff
        // pointer is counted too.
        ~CountedBuff() override { ++*Freed; }
        int* Freed;
    };
    int Freed = 0;
    AGameWeapon W;
    auto* Kept = new CountedBuff(&Freed);
    auto* Done = new CountedBuff(&Freed);
    Done->bDeleteMe = 1;
    new (W.CurrentBuffs) UGamePlayerBuff*(Kept);
    new (W.CurrentBuffs) UGamePlayerBuff*(Done);
    W.TickSpecial(1.0f / 60.0f);
    EXPECT_EQ(Freed, 1);
    ASSERT_EQ(W.CurrentBuffs.Num(), 1);
    EXPECT_EQ(W.CurrentBuffs(0), Kept);
    // The kept buff still belongs to the test, so it is freed here and the array emptied, leaving
    // no pointer to it behind.
    delete Kept;
    W.CurrentBuffs.Empty();
}

TEST(WeaponFrame, MarksAndFadesKillIt) {
    AGameWeapon Marked, Faded;
    Marked.bMarkForDeletion = 1;
    Marked.TickSpecial(1.0f / 60.0f);
    EXPECT_EQ(Marked.bDead, 1);
    EXPECT_EQ(Marked.bHidden, 1);
    Faded.FadeLength = 0.01f;
    // Less than one frame of a sixtieth: the first call uses the time up and only the second finds
    // it spent and kills the weapon.
    Faded.FadeTimeRemaining = 0.01f;
    Faded.TickSpecial(1.0f / 60.0f);
    EXPECT_EQ(Faded.bDead, 0);
    Faded.TickSpecial(1.0f / 60.0f);
    EXPECT_EQ(Faded.bDead, 1);
}

TEST(WeaponFloorHit, AThrownWeaponWithoutAMachineOnlyForgetsItWasThrown) {
    AGameWeapon W;
    W.bDropped = 1;
    W.bIsThrown = 1;
    // Downward speed decides: 5 is enough for the event to act, 4 is not, and then even the thrown
    // flag stays.
    W.ZQ_Velocity.y = -5.0f;
    W.HandleDropEvent();
    EXPECT_EQ(W.bIsThrown, 0);
    // Too slow: nothing at all.
    W.bIsThrown = 1;
    W.ZQ_Velocity.y = -4.0f;
    W.HandleDropEvent();
    EXPECT_EQ(W.bIsThrown, 1);
}

}  // namespace
