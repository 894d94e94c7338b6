// The weapon commands on wrestlers with script players: attach now or at the next animation start,
// a weapon held elsewhere left alone, an entry beyond the list, release with its angles, damage to
// the held weapon held within its health, the steal, and a weapon's own script dropping it.
#include <gtest/gtest.h>

#include "game/GamePawn/GameWeapon.h"
#include "tests/game/GameGame/Match/MatchWinFixture.h"

namespace {

// Runs weapon commands on the script players of two wrestlers in a standard match, with one chair
// they can hold. SetUp registers the chair globally and puts it in entry 1 of the first wrestler's
// weapon list, which is where an attach command looks it up. Holding is recorded on both sides, in
// the pawn's GameWeapon and in the weapon's IsHeld and LastOwner, so the tests check both. Attach,
// Release and Damage build the images; the other commands are made in place.
class WeaponCommands : public MatchWinTest {
protected:
    void SetUp() override {
        MatchWinTest::SetUp();
        Match(EMatchType_Standard, 2);
        for (int i = 0; i < 2; ++i) {
            Pawn(i).LastWeaponQueried.Empty();
            // Seven empty entries give the lists a fixed length, so entry 0 exists but is null
            // while entry 7 is the first one past the end.
            for (int e = 0; e < 7; ++e) new (Pawn(i).LastWeaponQueried) AGamePawn*(nullptr);
        }
        m_Chair.WeaponType = 1;
        m_Chair.m_Body = FGameHealthPart{1000, 1000};
        g_GameWeapons[0] = &m_Chair;
        Pawn(0).LastWeaponQueried(1) = &m_Chair;
    }
    void TearDown() override {
        // The chair is a member of this fixture and is gone after TearDown, so the global slot and
        // both pawns must drop their pointers to it first.
        g_GameWeapons[0] = nullptr;
        for (int i = 0; i < 2; ++i) {
            Pawn(i).GameWeapon = nullptr;
            Pawn(i).LastWeaponQueried.Empty();
        }
        MatchWinTest::TearDown();
    }
    void Attach(int i, int32_t Type, int32_t Wait) {
        BeWriter image = Image();
        // The first integer selects attach (1) or release (0), and the last one selects whether to
        // wait for the next animation. Release uses the same layout with the angles in the three
        // floats.
        image.S32(1).S32(Type).F32(0.0f).F32(0.0f).F32(0.0f).S32(0).S32(Wait);
        MakeCmd<ZQ_AnimScriptCmd_SetAttachWeapon>(image.Bytes())->Run(&m_Rigs[size_t(i)]->player);
    }
    void Release(int i, float Pitch, float Yaw, float Roll, int32_t Zero) {
        BeWriter image = Image();
        image.S32(0).S32(0).F32(Pitch).F32(Yaw).F32(Roll).S32(Zero).S32(0);
        MakeCmd<ZQ_AnimScriptCmd_SetAttachWeapon>(image.Bytes())->Run(&m_Rigs[size_t(i)]->player);
    }
    void Damage(int i, int32_t Value) {
        BeWriter image = Image();
        MakeCmd<ZQ_AnimScriptCmd_SendWeaponDamage>(image.S32(Value).Bytes())->Run(&m_Rigs[size_t(i)]->player);
    }
    AGameWeapon m_Chair;
};

TEST_F(WeaponCommands, AttachNowOrAtTheNextAnimationStart) {
    Attach(0, 1, 1);
    EXPECT_EQ(m_Chair.IsHeld, 0);
    EXPECT_EQ(m_Chair.LastOwner, &Pawn(0));
    EXPECT_EQ(m_Chair.AttachOnAnimTransition, 1);
    // The waiting attach is carried out here: until the animation starts, the chair just remembers
    // the wrestler and the pending flag.
    Pawn(0).NativeOnAnimBegin(nullptr);
    EXPECT_EQ(Pawn(0).GameWeapon, &m_Chair);
    EXPECT_EQ(m_Chair.IsHeld, 1);
    Pawn(0).ReleaseWeapon();
    Attach(0, 1, 0);
    EXPECT_EQ(Pawn(0).GameWeapon, &m_Chair);
    EXPECT_EQ(m_Chair.AttachOnAnimTransition, 0);
}

TEST_F(WeaponCommands, AttachLeavesAWeaponHeldElsewhereAndAnEntryBeyondTheList) {
    Pawn(1).HoldWeapon(&m_Chair);
    Attach(0, 1, 0);
    EXPECT_EQ(Pawn(0).GameWeapon, nullptr);
    EXPECT_EQ(m_Chair.LastOwner, &Pawn(1));
    // Freed again so that the failures below are due to the entry number and not to a chair in
    // other hands.
    Pawn(1).ReleaseWeapon();
    // Entries past the seven the wrestler keeps, and empty ones, attach nothing.
    for (int32_t Type : {0, 7, 40, -1}) {
        Attach(0, Type, 0);
        EXPECT_EQ(Pawn(0).GameWeapon, nullptr) << Type;
    }
}

TEST_F(WeaponCommands, ReleaseTurnsTheWeaponByItsOffsetsOrLaysItFlat) {
    Pawn(0).Rotation = FRotator(0.0f, 90.0f, 0.0f);
    struct Case {
        int32_t zero;
        float pitch, roll;
    };
    // The pawn faces yaw 90 and the weapon ends at 90 in both cases, so the 45 passed in does not
    // show. With zero set, pitch and roll become 0 and so does the desired pitch; otherwise they
    // become 15 and 25 and the desired pitch stays 3.
    for (const Case& c : {Case{1, 0.0f, 0.0f}, Case{0, 15.0f, 25.0f}}) {
        Pawn(0).HoldWeapon(&m_Chair);
        m_Chair.Rotation = FRotator(0.0f, 0.0f, 0.0f);
        m_Chair.ZQ_DesiredRotation = FRotator(3.0f, 0.0f, 4.0f);
        Release(0, 15.0f, 45.0f, 25.0f, c.zero);
        EXPECT_EQ(Pawn(0).GameWeapon, nullptr) << c.zero;
        EXPECT_FLOAT_EQ(m_Chair.Rotation.Pitch, c.pitch) << c.zero;
        EXPECT_FLOAT_EQ(m_Chair.Rotation.Roll, c.roll) << c.zero;
        EXPECT_FLOAT_EQ(m_Chair.Rotation.Yaw, 90.0f) << c.zero;
        EXPECT_EQ(m_Chair.ZQ_DesiredRotation.Pitch, c.zero ? 0.0f : 3.0f) << c.zero;
    }
}

// Traced from 1000: 500 leaves 500, 900 would give -400 and stops at 0, -300 heals to 300, and
// -5000 would give 5300 and stops at 1000.
TEST_F(WeaponCommands, DamageStaysWithinTheWeaponsHealth) {
    Damage(0, 500);  // nothing held: nothing happens
    EXPECT_EQ(m_Chair.m_Body.Current, 1000);
    Pawn(0).HoldWeapon(&m_Chair);
    Damage(0, 500);
    EXPECT_EQ(m_Chair.m_Body.Current, 500);
    Damage(0, 900);
    EXPECT_EQ(m_Chair.m_Body.Current, 0);
    Damage(0, -300);
    EXPECT_EQ(m_Chair.m_Body.Current, 300);
    Damage(0, -5000);
    EXPECT_EQ(m_Chair.m_Body.Current, 1000);
}

TEST_F(WeaponCommands, AStealTakesTheAttackersWeaponInOneCommand) {
    // The hit makes wrestler 1 the attacker of wrestler 0. The first steal finds the attacker's
    // hands empty and must change nothing.
    Hit(1, 0);
    MakeCmd<ZQ_AnimScriptCmd_SetStealWeapon>(Image().Bytes())->Run(&m_Rigs[0]->player);
    EXPECT_EQ(Pawn(0).GameWeapon, nullptr);
    Pawn(1).HoldWeapon(&m_Chair);
    MakeCmd<ZQ_AnimScriptCmd_SetStealWeapon>(Image().Bytes())->Run(&m_Rigs[0]->player);
    EXPECT_EQ(Pawn(0).GameWeapon, &m_Chair);
    EXPECT_EQ(Pawn(1).GameWeapon, nullptr);
    EXPECT_EQ(m_Chair.IsHeld, 1);
    EXPECT_EQ(m_Chair.LastOwner, &Pawn(0));
}

TEST_F(WeaponCommands, AWeaponsOwnDropNeedsAWeaponWithAHolder) {
    PawnRig WeaponScript;
    // Making the chair the mesh's owner is what turns this into a weapon's own script; the drop
    // then goes through the chair to whoever holds it.
    WeaponScript.mesh.Owner = &m_Chair;
    auto* Drop = MakeCmd<ZQ_AnimScriptCmd_WeaponDrop>(Image().S32(1).Bytes());
    Drop->Run(&WeaponScript.player);  // no holder: nothing
    Pawn(0).HoldWeapon(&m_Chair);
    Drop->Run(&WeaponScript.player);
    EXPECT_EQ(Pawn(0).GameWeapon, nullptr);
    EXPECT_EQ(m_Chair.IsHeld, 0);
    // On a wrestler's own script it is not a weapon's: nothing.
    Pawn(1).HoldWeapon(&m_Chair);
    Drop->Run(&m_Rigs[1]->player);
    EXPECT_EQ(Pawn(1).GameWeapon, &m_Chair);
    // A kill time of 0 would act soonest, yet on a wrestler's script the held chair stays in his
    // hands.
    MakeCmd<ZQ_AnimScriptCmd_WeaponKill>(Image().F32(0.0f).Bytes())->Run(&m_Rigs[1]->player);
    EXPECT_EQ(Pawn(1).GameWeapon, &m_Chair);
}

}  // namespace
