// Weapon choice and the walk to a weapon: nearest or first, worn weapons taken only close by, held
// weapons never, and the run, the walk and the stop by distance.
#include "game/AI/Src/GameAIWeapons.h"

#include <gtest/gtest.h>

#include "game/GamePawn/GameWeapon.h"
#include "tests/game/AI/AILogicFixture.h"

namespace {

// Puts two chairs into the first two slots of the global weapon table, where the logic under test
// looks for weapons. The tests then change a few properties and check what lands on the
// controller.
class Weapons : public AILogicTest {
protected:
    void SetUp() override {
        AILogicTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            chairs[i].WeaponType = 1;
            chairs[i].m_Body = FGameHealthPart{100, 100};
            chairs[i].bOverrideOutOfRing = 1;
            g_GameWeapons[i] = &chairs[i];
        }
        me.bOverrideOutOfRing = 1;
        // Seen from the origin, chair 0 is 300 away and chair 1 about 206 (the root of 50² +
        // 200²), so table order and distance order disagree and the two ways of choosing can be
        // told apart.
        chairs[0].Location = FVector(300.0f, 0.0f, 0.0f);
        chairs[1].Location = FVector(0.0f, 50.0f, 200.0f);
    }
    void TearDown() override {
        // The slots point at members of this fixture and would dangle once it is destroyed.
        for (AGameWeapon*& slot : g_GameWeapons) slot = nullptr;
    }
    // Runs one frame and reads the choice from the controller. A failed search has to clear an
    // earlier choice, or the tests that expect null after a hit would see the old weapon.
    AGameWeapon* Select(UGameAIStateLogic_SelectWeapon& select) {
        select.Process(Context(), 1.0f / 60.0f);
        return controller.SelectedWeapon;
    }
    AGameWeapon chairs[2];
};

TEST_F(Weapons, TheNearestOrTheFirstWantedWeapon) {
    UGameAIStateLogic_SelectWeapon select;
    select.bChair = 1;
    select.bNearest = 1;
    EXPECT_EQ(Select(select), &chairs[1]);
    select.bNearest = 0;
    EXPECT_EQ(Select(select), &chairs[0]);
    // A kind not asked for is never chosen.
    select.bChair = 0;
    select.bTable = 1;
    EXPECT_EQ(Select(select), nullptr);
    // Type 5 answers to bTable, type 1 to bChair.
    chairs[1].WeaponType = 5;
    EXPECT_EQ(Select(select), &chairs[1]);
}

TEST_F(Weapons, AWornWeaponOnlyWithinTheIgnoreDistance) {
    g_GameWeapons[0] = nullptr;
    // 25 is below the MinHealth of 50, so distance decides: taken at 80, refused at 120.
    chairs[1].m_Body.Current = 25;
    UGameAIStateLogic_SelectWeapon select;
    select.bChair = 1;
    select.MinHealth = 50;
    select.IgnoreMinHealthDistance = 100.0f;
    chairs[1].Location = FVector(0.0f, 0.0f, 80.0f);
    EXPECT_EQ(Select(select), &chairs[1]);
    chairs[1].Location = FVector(0.0f, 0.0f, 120.0f);
    EXPECT_EQ(Select(select), nullptr);
}

TEST_F(Weapons, AHeldWeaponIsNeverChosenAndTheSideOfTheRingCanBeRequired) {
    UGameAIStateLogic_SelectWeapon select;
    select.bChair = select.bNearest = 1;
    chairs[1].IsHeld = 1;
    EXPECT_EQ(Select(select), &chairs[0]);
    chairs[0].IsHeld = 1;
    EXPECT_EQ(Select(select), nullptr);
    TArray<AGameWeapon*> free;
    EXPECT_EQ(CollectAvailableWeapons(free), 0);
    chairs[0].IsHeld = 0;
    chairs[0].bOutOfRing = 1;
    select.bRequiredSameSideOfRing = 1;
    EXPECT_EQ(Select(select), nullptr);
    me.bOutOfRing = 1;
    EXPECT_EQ(Select(select), &chairs[0]);
}

TEST_F(Weapons, SeekRunsWalksAndStopsByDistance) {
    controller.SelectedWeapon = &chairs[0];
    UGameAIStateLogic_SeekToWeapon seek;
    seek.bRun = 1;
    seek.StopRunningDistance = 140.0f;
    seek.DestinationPointThreshold = 60.0f;
    struct Case {
        float distance, speed;
        EAIMovementTypes type;
    };
    // 200 is beyond 140 and runs at 10, 100 lies between 60 and 140 and walks at 1, 50 is under 60
    // and stops.
    for (const Case& c : {Case{200.0f, 10.0f, EMove_SeekPoint}, Case{100.0f, 1.0f, EMove_SeekPoint},
                          Case{50.0f, 0.0f, EMove_SeekNone}}) {
        chairs[0].Location = FVector(0.0f, 30.0f, c.distance);
        controller.TickCounter = 7;
        seek.Process(Context(), 1.0f / 60.0f);
        EXPECT_EQ(controller.GameDesiredSpeed, c.speed) << c.distance;
        EXPECT_EQ(controller.MovementType, c.type) << c.distance;
        EXPECT_EQ(controller.bWantWeapon, c.speed > 0.0f ? 1 : 0) << c.distance;
        EXPECT_EQ(controller.LastFrameHere, 7);
    }
    // Walking toward the weapon at my own height.
    chairs[0].Location = FVector(0.0f, 30.0f, 100.0f);
    seek.Process(Context(), 1.0f / 60.0f);
    // The direction is the raw offset, 100 long and not scaled to 1, with the height of 30
    // dropped.
    EXPECT_EQ(controller.GameDesiredDirection.z, 100.0f);
    EXPECT_EQ(controller.GameDesiredDirection.y, 0.0f);
    // Without a selected weapon nothing moves.
    controller.SelectedWeapon = nullptr;
    // The walk above left bWantWeapon at 1, so the 0 below shows that it is cleared even though
    // the speed is left alone.
    controller.GameDesiredSpeed = 5.0f;
    seek.Process(Context(), 1.0f / 60.0f);
    EXPECT_EQ(controller.GameDesiredSpeed, 5.0f);
    EXPECT_EQ(controller.bWantWeapon, 0);
}

}  // namespace
