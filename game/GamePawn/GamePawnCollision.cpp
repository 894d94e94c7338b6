// The pawn's hit volumes and the pair-wise hit test.
#include "game/GamePawn/GamePawnCollision.h"

#include "engine/Collision.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// Keeps the table of named sphere groups and turns contact between two pawns into a collision
// event. EnableHitVolume and DisableHitVolume switch group bits in a pawn's mask.
// PawnCheckCollision reads that mask to decide who strikes, writes a mask into each model's sphere
// set, and runs either the sphere test or CollisionCheckWeapon. The touched groups come back as
// bits in the sets, are turned into names through the table, and are appended to the striking
// pawn, whose ProcessAttackCollisionEvents consumes them later. The table's names must exist
// before a lookup, so the lookups call PawnCollisionInit themselves.
struct FGroupRow {
    const char* Name;
    uint32_t GroupId;
};

// In table order: the name lookup returns the first row that shares a bit.
constexpr FGroupRow kGroupRows[PAWN_COLLISION_GROUPS] = {
    {"CounterVolume", 0x00002000u},  {"Spine1", 0x80000000u},         {"Torso", 0x80000000u},
    {"Head", 0x20000000u},           {"LeftArm", 0x10000000u},        {"LeftArmRoll", 0},
    {"LeftForeArm", 0x08000000u},    {"LeftForeArmRoll", 0x08000000u}, {"LeftHand", 0x04000000u},
    {"RightArm", 0x02000000u},       {"RightArmRoll", 0},             {"RightForeArm", 0x01000000u},
    {"RightForeArmRoll", 0x01000000u}, {"RightHand", 0x00800000u},    {"LeftLegRoll", 0},
    {"LeftUpLeg", 0x00400000u},      {"LeftLeg", 0x00200000u},        {"LeftFoot", 0x00100000u},
    {"RightLegRoll", 0},             {"RightUpLeg", 0x00080000u},     {"RightLeg", 0x00040000u},
    {"RightFoot", 0x00020000u},      {"ALL", 0xFFFFFFFFu},
};

// The height of the model's hips above its root, in units.
constexpr float kRootToHipOffset = 79.0f;

FName ChairBoneName() {
    static FName Name("Chair_Bone");
    return Name;
}
FName HipsBoneName() {
    static FName Name("hips");
    return Name;
}
FName AllName() {
    static FName Name("ALL");
    return Name;
}

}  // namespace

// Names start empty and are filled by PawnCollisionInit, while the scale index is worked out from
// the bit: Head, 0x20000000, is bit 29 and so gets 31 - 29 = 2. ALL ends on its lowest bit and
// gets 31.
s_GamePawn_Collision_Group PawnCollisionTable[PAWN_COLLISION_GROUPS] = {
#define ROW(i) {FName(), kGroupRows[i].GroupId, PawnGroupIdIndex(kGroupRows[i].GroupId)}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),  ROW(10), ROW(11),
    ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21), ROW(22),
#undef ROW
};
int32_t PawnCheckCollisionInitialized = 0;

void PawnCollisionInit() {
    if (PawnCheckCollisionInitialized) return;
    for (int32_t i = 0; i < PAWN_COLLISION_GROUPS; ++i) PawnCollisionTable[i].name = FName(kGroupRows[i].Name);
    PawnCheckCollisionInitialized = 1;
}

// Callers must handle -1 before indexing the table. EnableHitVolume relies on this for the weapon
// bones, which have no row.
long PawnGetCollisionIndex(FName name) {
    PawnCollisionInit();
    for (int32_t i = 0; i < PAWN_COLLISION_GROUPS; ++i)
        if (PawnCollisionTable[i].name == name) return i;
    const char* Text = name.GetName();
    DEBUG_PRINT("ERROR no volume hit group found with %s name\n", Text ? Text : "");
    return -1;
}

FName PawnGetNameFromGroupId(unsigned long groupId) {
    PawnCollisionInit();
    // Row order decides when several groups were touched, not bit order: 0x20002000 gives
    // CounterVolume (row 0) rather than Head (row 3). Rows without a bit can't match, and ALL in
    // the last row catches bits that no other row names.
    for (int32_t i = 0; i < PAWN_COLLISION_GROUPS; ++i)
        if (PawnCollisionTable[i].groupId & groupId) return PawnCollisionTable[i].name;
    QorAssertFail("FALSE", "GamePawnCollision", __LINE__, "ERROR no volume hit group found with %d groupId\n",
                  int(groupId));
}

s_collision_info* PawnCollisionInfo(AGamePawn* Pawn) {
    if (Pawn == nullptr || Pawn->Mesh == nullptr || Pawn->Mesh->HModel == nullptr) return nullptr;
    return Pawn->Mesh->HModel->collisionInfo;
}

// When both pawns are striking, pawn1 is taken as the attacker and pawn2's strike is not looked
// at. Testing the other direction takes a second call with the arguments swapped.
void PawnCheckCollision(AGamePawn* pawn1, AGamePawn* pawn2) {
    PawnCollisionInit();
    if (pawn1 == nullptr || pawn2 == nullptr) return;
    AGamePawn* Attacker;
    AGamePawn* Defender;
    if (pawn1->ActiveCollisionVolumeMask != 0 || pawn1->bIsWeaponEnabled) {
        Attacker = pawn1;
        Defender = pawn2;
    } else if (pawn2->ActiveCollisionVolumeMask != 0 || pawn2->bIsWeaponEnabled) {
        Attacker = pawn2;
        Defender = pawn1;
    } else {
        return;
    }
    s_collision_info* AttackSet = PawnCollisionInfo(Attacker);
    s_collision_info* DefendSet = PawnCollisionInfo(Defender);
    if (AttackSet == nullptr || DefendSet == nullptr) return;
    // The masks live in the models' sphere sets, not in the pawns, so they are written again for
    // each test. The two defender masks differ only in bit 0x2000, so the counter volume can be
    // hit only while it is enabled.
    AttackSet->mask = Attacker->ActiveCollisionVolumeMask;
    DefendSet->mask = Defender->bIsCounterVolumeEnabled ? DEFENDER_MASK_WITH_COUNTER : DEFENDER_MASK;
    if (g_ShowSphereCollision[0]) {
        CollisionDebugDraw(AttackSet, 0);
        CollisionDebugDrawGroupId(DefendSet, COUNTER_VOLUME_GROUP);
    }

    FGameCollisionEvent Event;
    Event.mOpponent = Defender;
    // Weapon mode replaces the sphere test altogether: limb groups that are switched on at the
    // same time are not tested in this call.
    if (Attacker->bIsWeaponEnabled) {
        // A weapon that touched only spheres outside the defender's mask found no group: no contact.
        if (!Attacker->CollisionCheckWeapon(DefendSet) || DefendSet->collisions == 0) return;
        Event.mBodyPart = ChairBoneName();
        Event.mOpponentPart = PawnGetNameFromGroupId(DefendSet->collisions);
        Event.mIndexBodyPart = 0;
        // Despite the field's name this holds the group bits, not a table row. BeHit later tests
        // bit 0x2000 in it to recognise a hit on the counter volume.
        Event.mIndexOpponentPart = int32_t(DefendSet->collisions);
    } else {
        if (!CollisionCheck(AttackSet, DefendSet) || AttackSet->collisions == 0 || DefendSet->collisions == 0) return;
        Event.mBodyPart = PawnGetNameFromGroupId(AttackSet->collisions);
        Event.mOpponentPart = PawnGetNameFromGroupId(DefendSet->collisions);
        Event.mIndexBodyPart = int32_t(AttackSet->collisions);
        Event.mIndexOpponentPart = int32_t(DefendSet->collisions);
    }
    // Placement new on the array grows it by one and copies the local event into the new slot.
    new (Attacker->m_aCollisionEvents) FGameCollisionEvent(Event);
}

void PawnScaleCollisionVolumes(s_collision_info* cinfo, float radiusScale) {
    if (cinfo == nullptr) return;
    for (uint32_t i = 0; i < cinfo->numSpheres; ++i) {
        s_collision_sphere& Sphere = cinfo->sphereList[i];
        // The radius is scaled in place, so repeated calls compound: 0.5 applied twice leaves a
        // quarter.
        Sphere.radius *= radiusScale;
        // A link of -1 means that the sphere has no partner. Other values are read as unsigned
        // bytes, so a stored -56 means sphere 200, and the bounds check keeps a bad link from
        // writing past the list.
        if (Sphere.link != -1 && uint32_t(uint8_t(Sphere.link)) < cinfo->numSpheres)
            cinfo->sphereList[uint8_t(Sphere.link)].flags |= CSF_Ignore;
    }
}

void PawnCollisionUpdateCounterVolume(AGamePawn* pGamePawn) {
    s_collision_info* Set = PawnCollisionInfo(pGamePawn);
    if (Set == nullptr) return;
    const FVector S = pGamePawn->CounterVolumeSize;
    const FVector O = pGamePawn->CounterVolumeLocationOffset;
    const float H = kRootToHipOffset;
    for (uint32_t i = 0; i < Set->numSpheres; ++i) {
        s_collision_sphere& s = Set->sphereList[i];
        if (s.group != COUNTER_VOLUME_GROUP || s.link == -1 || uint32_t(uint8_t(s.link)) >= Set->numSpheres) continue;
        s_collision_sphere& t = Set->sphereList[uint8_t(s.link)];
        // The longer of x and z picks the capsule's direction. A wide volume runs along the
        // relative y axis, from O.x - 100 * S.x to O.x, with both ends at the same height.
        if (S.x > S.z) {
            s.relative = s_Vector3{O.y, O.x - 100.0f * S.x, -(H + O.z), 0.0f};
            t.relative = s.relative;
            t.relative.y += 100.0f * S.x;
            s.radius = (0.25f * S.x + S.y + S.z) * 0.5f;
        } else {
            // A tall volume is centred on the hip height. With S.z = 0.5 and no offset, this end
            // sits at -(79 - 50) = -29 and the linked end 100 lower at -129, midway -79.
            s.relative = s_Vector3{O.y, O.x, -(H + O.z - 100.0f * S.z), 0.0f};
            t.relative = s.relative;
            t.relative.z -= 200.0f * S.z;
            s.radius = (S.x + S.y) * 0.5f;
        }
        t.radius = s.radius;
    }
}

void AGamePawn::EnableHitVolume(FName hitVolumeName, float width, float length) {
    const long Row = PawnGetCollisionIndex(hitVolumeName);
    // This has to come before the row check. Chair_Bone and hips are not in the table, so for them
    // the lookup gives -1 and arming the weapon is all that this call does.
    if (hitVolumeName == ChairBoneName() || hitVolumeName == HipsBoneName()) bIsWeaponEnabled = 1;
    if (Row < 0) return;
    const s_GamePawn_Collision_Group& Group = PawnCollisionTable[Row];
    if (Group.groupId != 0) ActiveCollisionVolumeMask |= Group.groupId;
    // The scale entry is chosen by group alone, not by pawn, so the last caller to set a group's
    // scale decides it.
    QorCollisionSphereScaleTable[Group.groupIdIndex].radiusScale = width;
    QorCollisionSphereScaleTable[Group.groupIdIndex].lengthScale = length;
}

void AGamePawn::DisableHitVolume(FName hitVolumeName) {
    const long Row = PawnGetCollisionIndex(hitVolumeName);
    // ALL also disarms the weapon here, although enabling ALL does not arm it, so
    // SetHitVolumes(false) ends both kinds of attack.
    if (hitVolumeName == ChairBoneName() || hitVolumeName == AllName() || hitVolumeName == HipsBoneName())
        bIsWeaponEnabled = 0;
    if (Row < 0) return;
    const s_GamePawn_Collision_Group& Group = PawnCollisionTable[Row];
    // Rows that share a bit go off together: disabling Torso also switches off Spine1, as both use
    // 0x80000000.
    if (Group.groupId != 0) ActiveCollisionVolumeMask &= ~Group.groupId;
    QorCollisionSphereScaleTable[Group.groupIdIndex].radiusScale = 1.0f;
    QorCollisionSphereScaleTable[Group.groupIdIndex].lengthScale = 1.0f;
}

void AGamePawn::SetHitVolumes(bool bEnabled) {
    if (bEnabled)
        EnableHitVolume(AllName(), -1.0f, -1.0f);
    else
        DisableHitVolume(AllName());
}

int AGamePawn::CollisionCheckWeapon(s_collision_info* CollisionInfo) {
    if (GameWeapon == nullptr || CollisionInfo == nullptr) return 0;
    s_Matrix4 ToWeapon;
    // The early returns leave CollisionInfo->collisions as it was, so a caller may read it only
    // after a non-zero result.
    if (!Matrix4AffineInverse(&ToWeapon, &GameWeapon->WorldMatrix)) return 0;
    const s_Vector3& Min = GameWeapon->minBounds;
    const s_Vector3& Max = GameWeapon->maxBounds;
    uint32_t Bits = 0;
    int Touched = 0;
    for (uint32_t i = 0; i < CollisionInfo->numSpheres; ++i) {
        s_collision_sphere& Sphere = CollisionInfo->sphereList[i];
        if (Sphere.flags & CSF_Ignore) continue;
        s_Vector3 P;
        Matrix4MultPoints(&ToWeapon, &P, &Sphere.world, 1);
        const float r = Sphere.radius;
        // The sphere's centre is tested against the weapon's box grown by the radius on each side.
        // With Max.x = 10 and r = 2, a centre at 11.9 passes and one at 12 does not. The negated
        // form makes a coordinate that is not a number count as a miss.
        if (!(Min.x - r < P.x && P.x < Max.x + r && Min.y - r < P.y && P.y < Max.y + r && Min.z - r < P.z &&
              P.z < Max.z + r))
            continue;
        Touched = 1;
        // Touched reports contact with any sphere not ignored, while only groups in the mask are
        // marked and collected. That is why PawnCheckCollision also checks collisions for zero.
        if (Sphere.group & CollisionInfo->mask) {
            Sphere.flags |= CSF_Hit;
            Bits |= Sphere.group;
        }
    }
    CollisionInfo->collisions = Bits;
    return Touched;
}

FName AGamePawn::GetClosestZoneBoneName(int bFaceUp) {
    if (TargetPawn == nullptr) return BZRP_1_Bone_FaceUp_Name;
    auto SinCos = [](float Degrees, float& S, float& C) {
        const int32_t Index = MathTableIndex(Degrees * (float(COS_TABLE_SIZE) / 360.0f));
        S = MathTableSin(Index);
        C = MathTableCos(Index);
    };
    float sp, cp, sy, cy, sr, cr;
    SinCos(TargetPawn->Rotation.Pitch, sp, cp);
    SinCos(TargetPawn->Rotation.Yaw, sy, cy);
    SinCos(TargetPawn->Rotation.Roll, sr, cr);
    // With all three angles at zero this is the identity. A yaw of 90 degrees turns the point (10,
    // 0, 0) into (0, 0, 10). The middle row gives the height, which the floor-plane comparison
    // doesn't use.
    const float M[3][3] = {{cy * cr, sp * sy * cr - cp * sr, -(cp * cr * sy + sp * sr)},
                           {cy * sr, cp * cr + sp * sy * sr, cr * sp - cp * sr * sy},
                           {sy, -sp * cy, cp * cy}};
    const FVector* const Points[5] = {&BZD_RegistrationPoint_1, &BZD_RegistrationPoint_2, &BZD_RegistrationPoint_3,
                                      &BZD_RegistrationPoint_4, &BZD_RegistrationPoint_5};
    const FName* const FaceUp[5] = {&BZRP_1_Bone_FaceUp_Name, &BZRP_2_Bone_FaceUp_Name, &BZRP_3_Bone_FaceUp_Name,
                                    &BZRP_4_Bone_FaceUp_Name, &BZRP_5_Bone_FaceUp_Name};
    const FName* const FaceDown[5] = {&BZRP_1_Bone_FaceDown_Name, &BZRP_2_Bone_FaceDown_Name,
                                      &BZRP_3_Bone_FaceDown_Name, &BZRP_4_Bone_FaceDown_Name,
                                      &BZRP_5_Bone_FaceDown_Name};
    int32_t Best = 0;
    float BestDistance = 0.0f;
    for (int32_t k = 0; k < 5; ++k) {
        const FVector& P = *Points[k];
        // The zone's point turned with the target and placed at the target; compared on the floor plane.
        const float X = M[0][0] * P.x + M[0][1] * P.y + M[0][2] * P.z + TargetPawn->Location.x;
        const float Z = M[2][0] * P.x + M[2][1] * P.y + M[2][2] * P.z + TargetPawn->Location.z;
        const float d = (Location.x - X) * (Location.x - X) + (Location.z - Z) * (Location.z - Z);
        // The first point seeds the minimum, and the strict comparison keeps the lower-numbered
        // zone on a tie. Squared distances order the same way as real ones, so no root is taken.
        if (k == 0 || d < BestDistance) {
            Best = k;
            BestDistance = d;
        }
    }
    return bFaceUp ? *FaceUp[Best] : *FaceDown[Best];
}
