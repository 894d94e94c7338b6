// A wrestler's weapon handling: the nearest free weapon (of a grip), pick-up and its help flag, drops
// (on a weapon-pawn too), the hit drop that counter and steal states escape, and armed attacks.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/HelpSystem/GameMatchNamedFlags.h"
#include "tests/support/HelpMessageRig.h"

namespace {

// Checks how a pawn and a weapon are linked and parted. The searches go through the global
// g_GameWeapons slots, while HoldWeapon and ReleaseWeapon change both sides of the link: the
// pawn's GameWeapon and the weapon's IsHeld and LastOwner. The later tests build on that link: a
// hit may cut it depending on the attacker's state name, an armed attack is read from the
// attacker's side of it, and an animation start can make it from a mark left on the weapon. The
// slots point into the fixture, so they are filled in SetUp and emptied in TearDown.
class PawnWeapons : public testing::Test {
protected:
    void SetUp() override {
        GamePawnStaticInit();
        for (int i = 0; i < 4; ++i) {
            m_Weapons[i].WeaponType = 1;
            m_Weapons[i].m_Body = FGameHealthPart{1000, 1000};
            // Only the first two weapons get a slot; the others stay null, so the searches also
            // pass over empty slots.
            g_GameWeapons[i] = i < 2 ? &m_Weapons[i] : nullptr;
        }
        m_Weapons[0].Location = FVector(450.0f, 0.0f, 0.0f);
        m_Weapons[1].Location = FVector(0.0f, 0.0f, -450.0f);
    }
    // The slots outlive the fixture while the weapons are its members, so no global pointer may be
    // left to them.
    void TearDown() override {
        for (AGameWeapon*& Slot : g_GameWeapons) Slot = nullptr;
        m_Pawn.GameWeapon = m_Other.GameWeapon = nullptr;
    }
    AGameWeapon m_Weapons[4];
    AGamePawn m_Pawn, m_Other;
};

TEST_F(PawnWeapons, OnEqualFloorDistancesTheLowerSlotWinsWhateverTheHeight) {
    // Both weapons are 225 away along x and along z here, an exact tie that slot 0 wins. At x = 10
    // weapon 0 is about 494 away and weapon 1 about 225, so the choice changes.
    m_Pawn.Location = FVector(225.0f, 300.0f, -225.0f);
    EXPECT_EQ(m_Pawn.GetClosestWeapon(), &m_Weapons[0]);
    EXPECT_EQ(m_Pawn.GetClosestWeaponOfType(1), &m_Weapons[0]);
    m_Pawn.Location = FVector(10.0f, 300.0f, -225.0f);
    EXPECT_EQ(m_Pawn.GetClosestWeapon(), &m_Weapons[1]);
}

TEST_F(PawnWeapons, WhatEachSearchPassesOver) {
    struct Case {
        const char* what;
        // Changes one property of an otherwise usable weapon, so a row's result depends on that
        // property alone.
        void (*Change)(AGameWeapon&);
        bool foundAny, foundOfType;
    };
    const Case cases[] = {
        {"free", [](AGameWeapon&) {}, true, true},
        {"held", [](AGameWeapon& W) { W.IsHeld = 1; }, false, false},
        {"broken", [](AGameWeapon& W) { W.m_Body.Current = 0; }, true, false},
        {"another grip", [](AGameWeapon& W) { W.WeaponType = 2; }, true, false},
        {"dead", [](AGameWeapon& W) { W.bDead = 1; }, false, false},
    };
    // With slot 1 empty the weapon of the case is the only candidate, and a non-null result can
    // only be that one.
    g_GameWeapons[1] = nullptr;
    for (const Case& c : cases) {
        AGameWeapon W;
        W.WeaponType = 1;
        W.m_Body = FGameHealthPart{1000, 1000};
        c.Change(W);
        g_GameWeapons[0] = &W;
        EXPECT_EQ(m_Pawn.GetClosestWeapon() != nullptr, c.foundAny) << c.what;
        EXPECT_EQ(m_Pawn.GetClosestWeaponOfType(1) != nullptr, c.foundOfType) << c.what;
        // W ends with this pass of the loop, so its slot is cleared before that.
        g_GameWeapons[0] = nullptr;
    }
    EXPECT_EQ(m_Pawn.GetClosestWeapon(), nullptr);
    EXPECT_EQ(m_Pawn.GetClosestWeaponOfType(1), nullptr);
}

TEST_F(PawnWeapons, APickUpSetsTheHelpFlagOfThatPlayerOnly) {
    // Has to exist before the pick-up, which sets the flag of player 1 in it.
    FScopedHelpManager Help;
    m_Pawn.PlayerNumber = 1;
    m_Pawn.HoldWeapon(&m_Weapons[0]);
    EXPECT_EQ(m_Pawn.GameWeapon, &m_Weapons[0]);
    EXPECT_EQ(m_Weapons[0].IsHeld, 1);
    EXPECT_EQ(m_Weapons[0].LastOwner, &m_Pawn);
    EXPECT_EQ(m_Weapons[0].bHasBeenUsed, 1);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Help.Flags(p).GetFlags(EGMNF_SeenPickUpWeaponHelp), p == 1 ? 1u : 0u) << p;
}

TEST_F(PawnWeapons, ADropLeavesTheWeaponWhereHeStandsFacingHisWay) {
    m_Pawn.ReleaseWeapon();  // nothing held: nothing happens
    m_Pawn.HoldWeapon(&m_Weapons[0]);
    m_Pawn.Location = FVector(12.0f, 34.0f, 56.0f);
    m_Pawn.Rotation = FRotator(5.0f, 77.0f, 9.0f);
    m_Pawn.ReleaseWeapon();
    EXPECT_EQ(m_Pawn.GameWeapon, nullptr);
    EXPECT_EQ(m_Weapons[0].IsHeld, 0);
    EXPECT_EQ(m_Weapons[0].LastOwner, &m_Pawn);  // until the weapon's next frame step
    EXPECT_FLOAT_EQ(m_Weapons[0].Location.z, 56.0f);
    EXPECT_FLOAT_EQ(m_Weapons[0].Rotation.Yaw, 77.0f);
    // Only the yaw is taken over from the pawn: his pitch of 5 does not reach the weapon, which
    // lies level.
    EXPECT_EQ(m_Weapons[0].Rotation.Pitch, 0.0f);
    EXPECT_EQ(m_Weapons[0].WeaponFlash.bActive, 1);
    // A weapon-pawn keeps its link to the weapon it lets go.
    m_Other.bIsWeapon = 1;
    m_Other.HoldWeapon(&m_Weapons[1]);
    m_Other.ReleaseWeapon();
    EXPECT_EQ(m_Weapons[1].IsHeld, 0);
    // IsHeld is cleared as for any pawn, but GameWeapon stays set, so for a weapon-pawn a non-null
    // GameWeapon does not mean that it is held.
    EXPECT_EQ(m_Other.GameWeapon, &m_Weapons[1]);
}

TEST_F(PawnWeapons, AHitDropsTheWeaponUnlessTheAttackerCountersStealsOrStruggles) {
    struct Case {
        const char* state;
        bool kept;
    };
    // The state's name decides: counter, steal and struggle names keep the weapon. WeaponSwing
    // shows that having Weapon in the name is not enough.
    const Case cases[] = {{"WeaponCounterSteal_2H_V", true}, {"Idle_Counter_Chair", true},
                          {"Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A", true}, {"Idle", false},
                          {"WeaponSwing", false}};
    for (const Case& c : cases) {
        m_Pawn.HoldWeapon(&m_Weapons[0]);
        AnimFSMState Attacker;
        Attacker.InternalName = FName(c.state);
        m_Pawn.ConditionalReleaseWeapon(&Attacker);
        EXPECT_EQ(m_Pawn.GameWeapon != nullptr, c.kept) << c.state;
        // Cuts the pawn's link by hand whatever the result, so that the next case starts with
        // empty hands.
        m_Pawn.GameWeapon = nullptr;
    }
    m_Pawn.HoldWeapon(&m_Weapons[0]);
    // Without an attacker state there is nothing to judge by, and the weapon stays in his hands.
    m_Pawn.ConditionalReleaseWeapon(nullptr);
    EXPECT_EQ(m_Pawn.GameWeapon, &m_Weapons[0]);
}

// The answer is worked out from the attacker's weapon at the moment of asking, not stored at the
// hit: it turns to 1 when he picks one up and back to 0 when he drops it.
TEST_F(PawnWeapons, AnArmedAttackIsOnlyOneWhoseAttackerStillHoldsHisWeapon) {
    EXPECT_EQ(m_Pawn.IsReactingToWeaponAttack(), 0);
    m_Pawn.ReactInfo.Attacker = &m_Other;
    EXPECT_EQ(m_Pawn.IsReactingToWeaponAttack(), 0);
    m_Other.HoldWeapon(&m_Weapons[0]);
    EXPECT_EQ(m_Pawn.IsReactingToWeaponAttack(), 1);
    m_Other.ReleaseWeapon();
    EXPECT_EQ(m_Pawn.IsReactingToWeaponAttack(), 0);
    // m_Other is declared after m_Pawn and so destroyed first; the pointer is cleared before that.
    m_Pawn.ReactInfo.Attacker = nullptr;
}

TEST_F(PawnWeapons, AnAttachLeftForTheNextAnimationIsTakenThenAndOnlyOnce) {
    m_Weapons[1].LastOwner = &m_Pawn;
    m_Weapons[1].AttachOnAnimTransition = 1;
    // The weapon is matched by LastOwner, so another pawn's animation start neither takes it nor
    // uses up the mark.
    m_Other.NativeOnAnimBegin(nullptr);
    EXPECT_EQ(m_Other.GameWeapon, nullptr);
    m_Pawn.NativeOnAnimBegin(nullptr);
    EXPECT_EQ(m_Pawn.GameWeapon, &m_Weapons[1]);
    EXPECT_EQ(m_Weapons[1].AttachOnAnimTransition, 0);
    m_Pawn.ReleaseWeapon();
    // LastOwner still names this pawn after the drop. Only the cleared mark keeps the weapon from
    // jumping back into his hand.
    m_Pawn.NativeOnAnimBegin(nullptr);
    EXPECT_EQ(m_Pawn.GameWeapon, nullptr);
}

TEST_F(PawnWeapons, AnAnimationStartClearsTheHeldWeaponsDamageMark) {
    m_Pawn.HoldWeapon(&m_Weapons[0]);
    m_Weapons[0].bTookDamageDuringAttack = 1;
    m_Pawn.NativeOnAnimBegin(nullptr);
    EXPECT_EQ(m_Weapons[0].bTookDamageDuringAttack, 0);
}

}  // namespace
