// The hit volumes: the named groups and their scale entries, the one-way pair test and what it names,
// weapon mode, the counter volume's placement and the nearest body zone.
#include "game/GamePawn/GamePawnCollision.h"

#include <gtest/gtest.h>

#include <string>

#include "game/GamePawn/GameWeapon.h"
#include "tests/game/GamePawn/HitFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The fourth component is left at zero. With spheres of radius 1, kNear is 0.5 away and well
// inside the combined reach of 2, while kFar at 50 is beyond it.
constexpr s_Vector3 kOrigin = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr s_Vector3 kNear = {0.5f, 0.0f, 0.0f, 0.0f};
constexpr s_Vector3 kFar = {50.0f, 0.0f, 0.0f, 0.0f};

// GetName can yield a null pointer, and building a std::string from null is undefined, so such a
// name compares as the empty string.
std::string NameOf(const FName& Name) { return Name.GetName() ? Name.GetName() : ""; }

// Index n stands for the mask 0x80000000 >> n, so CounterVolume's 18 is 0x00002000 and RightFoot's
// 14 is 0x00020000. LeftArmRoll shares index 0 with Spine1's bit, which is why an index alone does
// not tell whether a group has a bit.
TEST(PawnCollisionTable, IndicesCountFromTheTopBitAndNamesFollowTableOrder) {
    EXPECT_EQ(PawnCollisionTable[0].groupIdIndex, 18u);  // CounterVolume
    EXPECT_EQ(PawnCollisionTable[3].groupIdIndex, 2u);   // Head
    EXPECT_EQ(PawnCollisionTable[5].groupIdIndex, 0u);   // LeftArmRoll: no bit
    EXPECT_EQ(PawnCollisionTable[21].groupIdIndex, 14u); // RightFoot
    EXPECT_EQ(PawnCollisionTable[22].groupIdIndex, 31u); // ALL: its lowest bit
    // This number is not the bit index: RightHand's bit is 0x00800000, which would be 8. The two
    // kinds of index must not be mixed.
    EXPECT_EQ(PawnGetCollisionIndex(FName("RightHand")), 13);
    // Two bits are set here, Spine1's and CounterVolume's. CounterVolume is row 0 and so gives the
    // name, although its bit is the lower one.
    EXPECT_EQ(NameOf(PawnGetNameFromGroupId(0x80002000u)), "CounterVolume");
    EXPECT_EQ(NameOf(PawnGetNameFromGroupId(0x80000000u)), "Spine1");
    EXPECT_EQ(NameOf(PawnGetNameFromGroupId(0x08000000u)), "LeftForeArm");
    // No earlier row claims this bit, so the search ends on the catch-all row ALL instead of
    // failing.
    EXPECT_EQ(NameOf(PawnGetNameFromGroupId(0x00010000u)), "ALL");
}

// A mask without bits cannot even fall through to ALL; it is treated as a caller's error and stops
// the game with the message below.
TEST(PawnCollisionTableDeathTest, ZeroBitsNameNoGroup) {
    EXPECT_DEATH(PawnGetNameFromGroupId(0),
                 BareAssert("FALSE", "GamePawnCollision", "ERROR no volume hit group found with 0 groupId\n"));
}

// One contact of the attacker's right hand with the defender's spheres.
struct PairCase {
    const char* Rule;
    std::vector<FTestSphere> Defender;
    int32_t CounterOn;
    const char* Named;  // null: no event
};

// Each case runs the same attack against a different set of defender spheres, so the table of
// cases below is the list of rules for naming the part that was hit.
class PawnPairTest : public HitTest, public testing::WithParamInterface<PairCase> {};

TEST_P(PawnPairTest, NamesTheDefendersGroupOrAddsNothing) {
    m_PawnSpheres.Attach(m_Pawn, {{0x00800000u, kOrigin, 1.0f}});
    m_OtherSpheres.Attach(m_Other, GetParam().Defender);
    // Enabling the volume by name sets the attacker's mask to 0x00800000, the bit its sphere
    // carries. The defender enables nothing, so it has no attack volume of its own in this test.
    m_Pawn.EnableHitVolume(FName("RightHand"), 1.0f, 1.0f);
    m_Other.bIsCounterVolumeEnabled = GetParam().CounterOn;
    PawnCheckCollision(&m_Pawn, &m_Other);
    // The result is stored on the attacker, the first argument. The defender's list stays empty
    // even when it is hit.
    EXPECT_EQ(m_Other.m_aCollisionEvents.Num(), 0);
    if (GetParam().Named == nullptr) {
        EXPECT_EQ(m_Pawn.m_aCollisionEvents.Num(), 0);
        return;
    }
    ASSERT_EQ(m_Pawn.m_aCollisionEvents.Num(), 1);
    const FGameCollisionEvent& Event = m_Pawn.m_aCollisionEvents(0);
    EXPECT_EQ(Event.mOpponent, &m_Other);
    EXPECT_EQ(NameOf(Event.mBodyPart), "RightHand");
    EXPECT_EQ(NameOf(Event.mOpponentPart), GetParam().Named);
    // Despite the field's name, the event holds the group's mask bits, not a table or bit index.
    EXPECT_EQ(Event.mIndexBodyPart, 0x00800000);
}

// The counter volume wins over a spine touched at the same time, but counts for nothing while its
// switch is off. Left hand and left foot contacts are dropped, whereas the right foot is a valid
// target. Bit 0x40000000 has no row of its own and is still a hit, named ALL.
INSTANTIATE_TEST_SUITE_P(
    Groups, PawnPairTest,
    testing::Values(
        PairCase{"spine", {{0x80000000u, kNear, 1.0f}}, 0, "Spine1"},
        PairCase{"counter volume and spine together", {{0x00002000u, kNear, 1.0f}, {0x80000000u, kNear, 1.0f}}, 1,
                 "CounterVolume"},
        PairCase{"counter volume while switched off", {{0x00002000u, kNear, 1.0f}}, 0, nullptr},
        PairCase{"left hand only", {{0x04000000u, kNear, 1.0f}}, 0, nullptr},
        PairCase{"left foot", {{0x00100000u, kNear, 1.0f}}, 0, nullptr},
        PairCase{"right foot", {{0x00020000u, kNear, 1.0f}}, 0, "RightFoot"},
        PairCase{"a group no row names", {{0x40000000u, kNear, 1.0f}}, 0, "ALL"},
        PairCase{"out of reach", {{0x80000000u, kFar, 1.0f}}, 0, nullptr}),
    RuleName<PairCase>);

// Both pawns could hit each other here, yet one call records for its first argument alone. A
// caller that wants both directions has to call twice with the pawns swapped, as this test does.
TEST_F(HitTest, OnlyTheFirstPawnAttacksWhenBothHaveVolumesOn) {
    m_PawnSpheres.Attach(m_Pawn, {{0x00800000u, kOrigin, 1.0f}, {0x80000000u, kOrigin, 1.0f}});
    m_OtherSpheres.Attach(m_Other, {{0x00800000u, kNear, 1.0f}, {0x80000000u, kNear, 1.0f}});
    m_Pawn.EnableHitVolume(FName("RightHand"), 1.0f, 1.0f);
    m_Other.EnableHitVolume(FName("RightHand"), 1.0f, 1.0f);
    PawnCheckCollision(&m_Pawn, &m_Other);
    // The attacking hand reaches both the other pawn's hand and its spine, but the pair still
    // yields a single event.
    EXPECT_EQ(m_Pawn.m_aCollisionEvents.Num(), 1);
    EXPECT_EQ(m_Other.m_aCollisionEvents.Num(), 0);
    PawnCheckCollision(&m_Other, &m_Pawn);
    EXPECT_EQ(m_Other.m_aCollisionEvents.Num(), 1);
}

TEST_F(HitTest, WeaponModeWithoutAWeaponOrOnUnmaskedSpheresAddsNoEvent) {
    m_PawnSpheres.Attach(m_Pawn, {{0x00800000u, kOrigin, 1.0f}});
    m_OtherSpheres.Attach(m_Other, {{0x04000000u, kOrigin, 0.5f}, {0x01000000u, kOrigin, 0.5f}});
    // A weapon bone's name switches on weapon mode. With no weapon attached yet, the check that
    // follows has no box to test and adds nothing.
    m_Pawn.EnableHitVolume(FName("Chair_Bone"), 1.0f, 1.0f);
    EXPECT_EQ(m_Pawn.bIsWeaponEnabled, 1);
    PawnCheckCollision(&m_Pawn, &m_Other);
    EXPECT_EQ(m_Pawn.m_aCollisionEvents.Num(), 0);

    // A held chair that touches only the defender's hand and forearm: a contact with no group.
    AGameWeapon Chair;
    // The box spans -1 to 1 on each axis, so the defender's spheres of radius 0.5 at the origin
    // lie wholly inside it. The missing event is therefore due to their groups and not to a lack
    // of contact.
    Chair.minBounds = {-1.0f, -1.0f, -1.0f, 0.0f};
    Chair.maxBounds = {1.0f, 1.0f, 1.0f, 0.0f};
    m_Pawn.GameWeapon = &Chair;
    PawnCheckCollision(&m_Pawn, &m_Other);
    EXPECT_EQ(m_Pawn.m_aCollisionEvents.Num(), 0);

    // The same chair on the spine is a hit named by the spine's group.
    m_OtherSpheres.Attach(m_Other, {{0x80000000u, kOrigin, 0.5f}});
    PawnCheckCollision(&m_Pawn, &m_Other);
    ASSERT_EQ(m_Pawn.m_aCollisionEvents.Num(), 1);
    EXPECT_EQ(NameOf(m_Pawn.m_aCollisionEvents(0).mBodyPart), "Chair_Bone");
    EXPECT_EQ(NameOf(m_Pawn.m_aCollisionEvents(0).mOpponentPart), "Spine1");
    // A weapon hit has no body group of the attacker behind it, so the mask is zero and the bone's
    // name alone identifies the striking part.
    EXPECT_EQ(m_Pawn.m_aCollisionEvents(0).mIndexBodyPart, 0);
    // The chair is a local that ends with this test, while the fixture's pawn outlives it, so the
    // pointer must be dropped first.
    m_Pawn.GameWeapon = nullptr;
    // Disabling ALL also leaves weapon mode, so no separate call for the weapon bone is needed.
    m_Pawn.DisableHitVolume(FName("ALL"));
    EXPECT_EQ(m_Pawn.bIsWeaponEnabled, 0);
}

// The scale table is global and not kept per pawn. LeftArmRoll has no bit, so its mask stays zero,
// but its index 0 still selects an entry, and that entry takes both scales.
TEST_F(HitTest, ScaleEntriesAreSharedAndRollGroupsWriteEntryZero) {
    m_Pawn.EnableHitVolume(FName("LeftArmRoll"), 2.0f, 3.0f);
    EXPECT_EQ(m_Pawn.ActiveCollisionVolumeMask, 0u);
    EXPECT_EQ(QorCollisionSphereScaleTable[0].radiusScale, 2.0f);
    EXPECT_EQ(QorCollisionSphereScaleTable[0].lengthScale, 3.0f);

    m_Pawn.EnableHitVolume(FName("Head"), 1.5f, 1.0f);
    // Switching everything on fills the mask and marks entry 31, the one ALL uses, with a radius
    // scale of -1. Switching off puts that entry back to 1 and leaves the entries of single groups
    // alone.
    m_Pawn.SetHitVolumes(true);
    EXPECT_EQ(m_Pawn.ActiveCollisionVolumeMask, 0xFFFFFFFFu);
    EXPECT_EQ(QorCollisionSphereScaleTable[31].radiusScale, -1.0f);
    m_Pawn.SetHitVolumes(false);
    EXPECT_EQ(m_Pawn.ActiveCollisionVolumeMask, 0u);
    EXPECT_EQ(QorCollisionSphereScaleTable[31].radiusScale, 1.0f);
    EXPECT_EQ(QorCollisionSphereScaleTable[2].radiusScale, 1.5f);  // Head stays until disabled by name
    EXPECT_EQ(QorCollisionSphereScaleTable[0].radiusScale, 2.0f);
    // The other pawn resets the entry that the first pawn wrote. One pawn's disable call can
    // therefore undo another pawn's scale.
    m_Other.DisableHitVolume(FName("Head"));
    EXPECT_EQ(QorCollisionSphereScaleTable[2].radiusScale, 1.0f);
}

// Enable and disable each report the unknown name and return without touching state. The mask set
// for RightHand survives both calls, and the name is not mistaken for a weapon bone.
TEST_F(HitTest, AnUnknownNameIsReportedAndChangesNoMask) {
    m_Pawn.EnableHitVolume(FName("RightHand"), 1.0f, 1.0f);
    ReportCapture Report;
    m_Pawn.EnableHitVolume(FName("Elbow"), 2.0f, 2.0f);
    m_Pawn.DisableHitVolume(FName("Elbow"));
    EXPECT_EQ(Report.Text(), "ERROR no volume hit group found with Elbow name\n"
                             "ERROR no volume hit group found with Elbow name\n");
    EXPECT_EQ(m_Pawn.ActiveCollisionVolumeMask, 0x00800000u);
    EXPECT_EQ(m_Pawn.bIsWeaponEnabled, 0);
}

TEST_F(HitTest, SetUpScalingShrinksRadiiAndIgnoresCapsuleEnds) {
    // The trailing 1 on the first sphere links it with the second as a capsule. Scaling by 0.01
    // turns its radius of 20 into 0.2, and the second sphere is flagged to be ignored because it
    // is just the capsule's far end.
    m_PawnSpheres.Attach(m_Pawn, {{0x80000000u, kOrigin, 20.0f, 1}, {0x80000000u, kNear, 20.0f}});
    PawnScaleCollisionVolumes(&m_PawnSpheres.Info, 0.01f);
    EXPECT_FLOAT_EQ(m_PawnSpheres.Spheres[0].radius, 0.2f);
    EXPECT_EQ(m_PawnSpheres.Spheres[0].flags & CSF_Ignore, 0u);
    EXPECT_EQ(m_PawnSpheres.Spheres[1].flags & CSF_Ignore, CSF_Ignore);
    // A pawn may have no sphere info; the call has to return without reading it.
    PawnScaleCollisionVolumes(nullptr, 0.01f);
}

// InitCounterVolume supplies the default size and offset, and the update then writes them into the
// linked pair of spheres. The ends lie at z -29 and -179, so the capsule is 150 long on that axis,
// with equal radii at both ends.
TEST_F(HitTest, TheDefaultCounterVolumeIsPlacedAlikeOnEveryPawn) {
    for (auto* Pair : {&m_PawnSpheres, &m_OtherSpheres}) {
        AGamePawn& Pawn = Pair == &m_PawnSpheres ? m_Pawn : m_Other;
        Pair->Attach(Pawn, {{0x00002000u, kOrigin, 1.0f, 1}, {0x00002000u, kOrigin, 1.0f}});
        Pawn.InitCounterVolume();
        PawnCollisionUpdateCounterVolume(&Pawn);
        const s_collision_sphere& s = Pair->Spheres[0];
        const s_collision_sphere& t = Pair->Spheres[1];
        EXPECT_FLOAT_EQ(s.relative.x, 0.0f);
        EXPECT_FLOAT_EQ(s.relative.y, 50.0f);
        EXPECT_FLOAT_EQ(s.relative.z, -29.0f);
        EXPECT_FLOAT_EQ(t.relative.y, 50.0f);
        EXPECT_FLOAT_EQ(t.relative.z, -179.0f);
        EXPECT_FLOAT_EQ(s.radius, 0.1875f);
        EXPECT_FLOAT_EQ(t.radius, 0.1875f);
    }
}

// Compared with the default volume, the capsule turns: its ends now differ in y, from -90 to 10, a
// length of 100. The radius comes to (0.25 + 0.5 + 0.25) * 0.5 = 0.5.
TEST_F(HitTest, ACounterVolumeWiderThanLongLiesAlongTheBone) {
    m_PawnSpheres.Attach(m_Pawn, {{0x00002000u, kOrigin, 1.0f, 1}, {0x00002000u, kOrigin, 1.0f}});
    m_Pawn.CounterVolumeSize = FVector(1.0f, 0.5f, 0.25f);
    m_Pawn.CounterVolumeLocationOffset = FVector(10.0f, 20.0f, 30.0f);
    PawnCollisionUpdateCounterVolume(&m_Pawn);
    const s_collision_sphere& s = m_PawnSpheres.Spheres[0];
    EXPECT_FLOAT_EQ(s.relative.x, 20.0f);
    EXPECT_FLOAT_EQ(s.relative.y, -90.0f);
    EXPECT_FLOAT_EQ(s.relative.z, -109.0f);
    EXPECT_FLOAT_EQ(m_PawnSpheres.Spheres[1].relative.y, 10.0f);
    EXPECT_FLOAT_EQ(s.radius, (0.25f + 0.5f + 0.25f) * 0.5f);
}

TEST_F(HitTest, ClosestZoneFollowsWhereTheTargetStands) {
    GamePawnStaticInit();
    const char* Up[5] = {"U1", "U2", "U3", "U4", "U5"};
    const char* Down[5] = {"D1", "D2", "D3", "D4", "D5"};
    // These arrays point into the pawn's own fields, so the loop below can fill the five numbered
    // zones without repeating each assignment.
    FVector* Points[5] = {&m_Pawn.BZD_RegistrationPoint_1, &m_Pawn.BZD_RegistrationPoint_2,
                          &m_Pawn.BZD_RegistrationPoint_3, &m_Pawn.BZD_RegistrationPoint_4,
                          &m_Pawn.BZD_RegistrationPoint_5};
    FName* UpNames[5] = {&m_Pawn.BZRP_1_Bone_FaceUp_Name, &m_Pawn.BZRP_2_Bone_FaceUp_Name,
                         &m_Pawn.BZRP_3_Bone_FaceUp_Name, &m_Pawn.BZRP_4_Bone_FaceUp_Name,
                         &m_Pawn.BZRP_5_Bone_FaceUp_Name};
    FName* DownNames[5] = {&m_Pawn.BZRP_1_Bone_FaceDown_Name, &m_Pawn.BZRP_2_Bone_FaceDown_Name,
                           &m_Pawn.BZRP_3_Bone_FaceDown_Name, &m_Pawn.BZRP_4_Bone_FaceDown_Name,
                           &m_Pawn.BZRP_5_Bone_FaceDown_Name};
    for (int k = 0; k < 5; ++k) {
        *Points[k] = FVector(0.0f, 0.0f, 0.0f);
        *UpNames[k] = FName(Up[k]);
        *DownNames[k] = FName(Down[k]);
    }
    // No target: the first face-up bone, whatever was asked.
    EXPECT_EQ(NameOf(m_Pawn.GetClosestZoneBoneName(0)), "U1");

    // An argument of 0 picks the face-down name of the chosen zone and 1 the face-up name. The
    // zone itself is chosen by distance once a target exists.
    m_Pawn.TargetPawn = &m_Other;
    m_Other.Rotation = FRotator(0.0f, 0.0f, 0.0f);
    m_Other.Location = FVector(500.0f, 0.0f, 300.0f);
    // All points equal: the lower zone wins the tie.
    EXPECT_EQ(NameOf(m_Pawn.GetClosestZoneBoneName(0)), "D1");
    // Zone 4 lies at the target's side facing this pawn; its height does not count.
    *Points[3] = FVector(-400.0f, 900.0f, -300.0f);
    // With the target unrotated at (500, 0, 300), zone 4 lands at (100, 900, 0), directly above
    // this pawn, so its distance on the ground is 0. The other zones sit at the target, 400 and
    // 300 away along x and z, which makes 500. Counting the height of 900 would make zone 4 lose.
    m_Pawn.Location = FVector(100.0f, 0.0f, 0.0f);
    EXPECT_EQ(NameOf(m_Pawn.GetClosestZoneBoneName(1)), "U4");
    EXPECT_EQ(NameOf(m_Pawn.GetClosestZoneBoneName(0)), "D4");
    // Moved beside the target, the pawn is nearer the other zones again.
    m_Pawn.Location = FVector(500.0f, 0.0f, 300.0f);
    // The pawn now stands on the target's position, so the four zero offsets are at distance 0 and
    // zone 4 is 500 away. The tie among the four goes to zone 1.
    EXPECT_EQ(NameOf(m_Pawn.GetClosestZoneBoneName(1)), "U1");
    m_Pawn.TargetPawn = nullptr;
}

}  // namespace
