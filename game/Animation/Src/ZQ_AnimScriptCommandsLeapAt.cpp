// Script commands that launch the wrestler through the leap solver: at a bone of its target or of a
// chosen pawn, at a world point, at the target's nearest body zone or at a ring spline.
#include <cmath>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsPlace.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"

namespace {

FVector Sub(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }

// The comparison is exact: only an offset of plain zeros skips the change of frame in the callers.
bool IsZero(const FVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float HorizontalDistance(const FVector& a, const FVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The readers take values from the archive in stored order, so moving one line here shifts the
// values read after it in each command that uses this block.
void ReadLeapTicksAndRanges(FArchive& Ar, FLeapAtValues& v) {
    AnimScriptReadFloat(Ar, v.mTicksToReach);
    AnimScriptReadFloat(Ar, v.mMinXY);
    AnimScriptReadFloat(Ar, v.mMaxXY);
    AnimScriptReadFloat(Ar, v.mMinZ);
    AnimScriptReadFloat(Ar, v.mMaxZ);
}

void ReadOverridePoint(FArchive& Ar, FLeapAtValues& v) {
    AnimScriptReadFloat(Ar, v.mAttackerBoneOverridePosition.x);
    AnimScriptReadFloat(Ar, v.mAttackerBoneOverridePosition.y);
    AnimScriptReadFloat(Ar, v.mAttackerBoneOverridePosition.z);
}

// The offset of the aim, the angle cap and the attacker's reference point with its switch.
void ReadOffsetsAndReference(FArchive& Ar, float& X, float& Y, float& Z, FLeapAtValues& v) {
    // The callers pass their X, Y and Z offsets. Z is the height, which lies in the y of an
    // FVector, so where a Run method builds a vector from them it is (X, Z, Y).
    AnimScriptReadFloat(Ar, X);
    AnimScriptReadFloat(Ar, Y);
    AnimScriptReadFloat(Ar, Z);
    AnimScriptReadFloat(Ar, v.mAngleCap);
    ReadOverridePoint(Ar, v);
    AnimScriptReadInt(Ar, v.mUseAttackerBoneOverridePosition);
}

void ReadLeapTail(FArchive& Ar, FLeapAtValues& v) {
    AnimScriptReadInt(Ar, v.mUseCurrentReferenceForRotation);
    AnimScriptReadFloat(Ar, v.mVelocityAngleCapOffset);
    AnimScriptReadInt(Ar, v.TicksForLeapAtAcceleration);
}

// The attacker's reference point: the mesh-space override point carried to the world.
FVector OverridePoint(const AGamePawn* pawn, const FLeapAtValues& v) {
    const FVector& o = v.mAttackerBoneOverridePosition;
    // Without a mesh there is no matrix to carry the point, so the pawn's own location stands in.
    if (!pawn->Mesh) return pawn->Location;
    // The w of 1 lets the translation of the matrix apply; with 0 the point would stay near the
    // world origin.
    const s_Vector4 In{o.x, o.y, o.z, 1.0f};
    s_Vector4 Out{};
    Matrix4MultVector4(&pawn->Mesh->LocalToWorld, &Out, &In);
    return FVector(Out.x, Out.y, Out.z);
}

// The attack bone's location, or the override point when the command asks for it.
FVector ReferencePoint(AGamePawn* pawn, const FName& AttackBone, const FLeapAtValues& v) {
    if (v.mUseAttackerBoneOverridePosition != 0) return OverridePoint(pawn, v);
    return AnimScriptGetBoneLocation(pawn->Mesh, AttackBone);
}

// A request carrying the values every leap command passes as they are.
FLeapRequest RequestOf(AGamePawn* pawn, const FLeapAtValues& v) {
    // The target and reference points keep their zero defaults, so each caller must set them or
    // the leap goes for the world origin. Values left alone, such as the bone distance and the
    // look-ahead, stay at 0 and switch their step off.
    FLeapRequest q;
    q.pawn = pawn;
    q.mTicksToReach = v.mTicksToReach;
    q.mMinXY = v.mMinXY;
    q.mMaxXY = v.mMaxXY;
    q.mMinZ = v.mMinZ;
    q.mMaxZ = v.mMaxZ;
    q.mAngleCap = v.mAngleCap;
    q.UseCurrentReferenceForRotation = v.mUseCurrentReferenceForRotation;
    q.mVelocityAngleCapOffset = v.mVelocityAngleCapOffset;
    q.TicksForLeapAtAcceleration = v.TicksForLeapAtAcceleration;
    return q;
}

// The leap at a fixed place (a world point, a spline point): no bone distance, rotation offset,
// alignment or look-ahead, any direction, the yaw only written with an angle cap.
void LeapAtPlace(AGamePawn* pawn, const FLeapAtValues& v, const FVector& Aim, const FVector& Reference, float OffsetZ) {
    FLeapRequest q = RequestOf(pawn, v);
    // With a bone distance of 0 the target position has no effect on the solver, so the aim serves
    // for both.
    q.TargetLocation = q.TargetPosition = Aim;
    q.ReferenceLocation = Reference;
    q.mOffsetZ = OffsetZ;
    // The size of the signed angle does not pass 180, so a cap of 360 turns no launch back.
    q.mVelocityAngleCap = 360.0f;
    q.OnlySetYawIfAngleCap = 1;
    LeapAt(q);
}

}  // namespace

// ---- At a pawn's bone

void ZQ_AnimScriptCmd_LeapAtTargetPawn::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    ReadTargetPawnValues(Ar);
}

// Kept apart from Serialize so that LeapAtPawn can read its two choice values between the base
// part and these.
void ZQ_AnimScriptCmd_LeapAtTargetPawn::ReadTargetPawnValues(FArchive& Ar) {
    AnimScriptReadName(Ar, mAttackBoneName);
    AnimScriptReadName(Ar, mTargetBoneName);
    ReadLeapTicksAndRanges(Ar, mLeap);
    AnimScriptReadFloat(Ar, mAlignRotationOffset);
    AnimScriptReadInt(Ar, mAlignRotationToTarget);
    AnimScriptReadFloat(Ar, mOffsetZ);
    AnimScriptReadFloat(Ar, mBoneDistanceOffsetRelativeToAttacker);
    AnimScriptReadFloat(Ar, mRotationOffset);
    AnimScriptReadFloat(Ar, mLeap.mAngleCap);
    // This layout carries no switch for the override point, and LeapAtPawnBone uses the point in
    // every case.
    ReadOverridePoint(Ar, mLeap);
    AnimScriptReadFloat(Ar, mNumberOfFramesToLookAtTargetVelocity);
    AnimScriptReadFloat(Ar, mVelocityAngleCap);
    ReadLeapTail(Ar, mLeap);
}

// Target gives the aim bone and the side on which the bone distance is laid off. The solver takes
// the look-ahead velocity and the alignment from pawn->TargetPawn, so the two can be different
// pawns.
void ZQ_AnimScriptCmd_LeapAtTargetPawn::LeapAtPawnBone(AGamePawn* pawn, AGamePawn* Target, bool Game2) const {
    FLeapRequest q = RequestOf(pawn, mLeap);
    q.TargetLocation = AnimScriptGetBoneLocation(Target->Mesh, mTargetBoneName);
    q.TargetPosition = Target->Location;
    q.ReferenceLocation = OverridePoint(pawn, mLeap);
    q.mOffsetZ = mOffsetZ;
    q.mBoneDistanceOffsetRelativeToAttacker = mBoneDistanceOffsetRelativeToAttacker;
    q.mRotationOffset = mRotationOffset;
    q.mAlignRotationToTarget = mAlignRotationToTarget;
    q.mAlignRotationOffset = mAlignRotationOffset;
    q.mNumberOfFramesToLookAtTargetVelocity = mNumberOfFramesToLookAtTargetVelocity;
    q.mVelocityAngleCap = mVelocityAngleCap;
    q.OnlySetYawIfAngleCap = 0;
    if (Game2)
        LeapAt_Game2(q);
    else
        LeapAt(q);
}

void ZQ_AnimScriptCmd_LeapAtTargetPawn::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->TargetPawn) return;
    LeapAtPawnBone(pawn, pawn->TargetPawn, false);
}

void ZQ_AnimScriptCmd_LeapAtTargetPawn_Game2::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // The solver reads pawn->TargetPawn itself, so a weapon's borrowed target must sit in that
    // field during the call. The old value is kept here and put back at the end; a return added in
    // between would leave the borrowed target on the weapon.
    AGamePawn* Own = pawn->TargetPawn;
    // A weapon leaps at its last holder's target; a weapon nobody held has none.
    if (AGameWeapon* Weapon = Cast<AGameWeapon>(pawn))
        pawn->TargetPawn = Weapon->LastOwner ? Weapon->LastOwner->TargetPawn : nullptr;
    if (pawn->TargetPawn) LeapAtPawnBone(pawn, pawn->TargetPawn, true);
    pawn->TargetPawn = Own;
}

void ZQ_AnimScriptCmd_LeapAtPawn::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The two choice values come before the target-pawn command's own.
    AnimScriptReadInt(Ar, mTargetType);
    AnimScriptReadInt(Ar, mTargetSubType);
    ReadTargetPawnValues(Ar);
}

void ZQ_AnimScriptCmd_LeapAtPawn::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    AGamePawn* Target = nullptr;
    // Type 0 takes the subtype as an opponent selector, type 1 as a weapon type, with 6 asking for
    // the closest weapon without naming a type. Any other type leaves Target null and ends in the
    // message below without a leap.
    if (mTargetType == 0)
        Target = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(mTargetSubType));
    else if (mTargetType == 1)
        Target = mTargetSubType == 6 ? pawn->GetClosestWeapon() : pawn->GetClosestWeaponOfType(mTargetSubType);
    if (!Target) {
        DEBUG_PRINT("No TargetPawn found for leapatpawn script command.");
        return;
    }
    // The Game2 solver is used, so the flight also fills the pawn's homing record. The pawn's own
    // TargetPawn is not changed.
    LeapAtPawnBone(pawn, Target, true);
}

// ---- At a world point

void ZQ_AnimScriptCmd_LeapAtGameWorldPoint::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAttackBoneName);
    AnimScriptReadInt(Ar, mGameWorldPointType);
    ReadLeapTicksAndRanges(Ar, mLeap);
    ReadOffsetsAndReference(Ar, mOffsetX, mOffsetY, mOffsetZ, mLeap);
    AnimScriptReadFloat(Ar, mRotationOffset);
    AnimScriptReadInt(Ar, mAlignRotationToTarget);
    ReadLeapTail(Ar, mLeap);
}

void ZQ_AnimScriptCmd_LeapAtGameWorldPoint::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    const FVector Reference = ReferencePoint(pawn, mAttackBoneName, mLeap);
    const AGameWorldPoint* Point = AnimScriptNearestWorldPointOfType(pawn->Location, mGameWorldPointType);
    // Cleared before the null test, so a failed search also drops an offset that was set earlier.
    pawn->v3GameWorldPointOffset = FVector(0.0f, 0.0f, 0.0f);
    if (!Point) return;
    FVector Aim = Point->Location;
    // The offset is given in the point's own frame, so it turns with the point.
    if (mOffsetX != 0.0f || mOffsetY != 0.0f || mOffsetZ != 0.0f)
        Aim = AnimScriptPointInFrame(Point->Location, Point->Rotation, FVector(mOffsetX, mOffsetZ, mOffsetY));
    LeapAtPlace(pawn, mLeap, Aim, Reference, mOffsetZ);
}

void ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAttackBoneName);
    AnimScriptReadInt(Ar, mGameWorldPointType);
    ReadLeapTicksAndRanges(Ar, mLeap);
    // Read as one vector, unlike the three floats of LeapAtGameWorldPoint; Run uses its y as the
    // height and needs no reordering.
    AnimScriptReadVector(Ar, mOffset);
    AnimScriptReadFloat(Ar, mLeap.mAngleCap);
    AnimScriptReadVector(Ar, mLeap.mAttackerBoneOverridePosition);
    AnimScriptReadInt(Ar, mLeap.mUseAttackerBoneOverridePosition);
    AnimScriptReadFloat(Ar, mRotationOffset);
    AnimScriptReadInt(Ar, mAlignRotationToTarget);
    ReadLeapTail(Ar, mLeap);
    AnimScriptReadFloat(Ar, mDistanceWeight);
    AnimScriptReadFloat(Ar, mAngleWeight);
    AnimScriptReadFloat(Ar, mConsentAngle);
    AnimScriptReadFloat(Ar, mConsentOffset);
}

void ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    const FVector Reference = ReferencePoint(pawn, mAttackBoneName, mLeap);
    // The rotation info makes the choice from the consent and weight values, where
    // LeapAtGameWorldPoint takes the nearest point of the type. A pawn without rotation info gets
    // no point and so no leap.
    const AGameWorldPoint* Point =
        pawn->RotationInfo ? pawn->RotationInfo->GetTargetWorldPointOfType(mGameWorldPointType, mConsentOffset,
                                                                           mConsentAngle, mDistanceWeight, mAngleWeight)
                           : nullptr;
    pawn->v3GameWorldPointOffset = FVector(0.0f, 0.0f, 0.0f);
    if (!Point) return;
    FVector Aim = Point->Location;
    // The vertical y is printed last, under Z.
    DEBUG_PRINT("GameWorldPointLocation x%f y%f Z%f", double(Aim.x), double(Aim.z), double(Aim.y));
    if (!IsZero(mOffset)) Aim = AnimScriptPointInFrame(Point->Location, Point->Rotation, mOffset);
    if (pawn->bIsDrawingLeapAtDebugSpheres) pawn->LeapAtDebugAttackBoneName = mAttackBoneName;
    LeapAtPlace(pawn, mLeap, Aim, Reference, mOffset.y);
}

// ---- At the target's nearest body zone

void ZQ_AnimScriptCmd_LeapAtClosestBodyZone::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAttackBoneName);
    ReadLeapTicksAndRanges(Ar, mLeap);
    ReadOffsetsAndReference(Ar, mOffsetX, mOffsetY, mOffsetZ, mLeap);
    AnimScriptReadInt(Ar, mUseFaceUp);
    ReadLeapTail(Ar, mLeap);
}

void ZQ_AnimScriptCmd_LeapAtClosestBodyZone::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->TargetPawn) return;
    const FVector Reference = ReferencePoint(pawn, mAttackBoneName, mLeap);
    // The name comes from the attacking pawn, but the bone is then looked up on the target's mesh.
    const FName Bone = pawn->GetClosestZoneBoneName(mUseFaceUp);
    const FVector Aim = AnimScriptGetBoneLocation(pawn->TargetPawn->Mesh, Bone);
    FLeapRequest q = RequestOf(pawn, mLeap);
    q.TargetLocation = q.TargetPosition = Aim;
    q.ReferenceLocation = Reference;
    q.mOffsetZ = mOffsetZ;
    // The look-ahead equals the flight time, so the leap goes for where the target will be on
    // landing: at 3 units a tick and 20 ticks, 60 units further on. LeapAt leads only the
    // horizontal motion.
    q.mNumberOfFramesToLookAtTargetVelocity = mLeap.mTicksToReach;
    q.mVelocityAngleCap = 360.0f;
    // Unlike a leap at a fixed place, this one writes the desired yaw with an angle cap of 0 too.
    q.OnlySetYawIfAngleCap = 0;
    LeapAt(q);
}

// ---- At a ring spline

void ZQ_AnimScriptCmd_LeapAtSpline::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAttackBoneName);
    AnimScriptReadInt(Ar, mSplineSection);
    ReadLeapTicksAndRanges(Ar, mLeap);
    ReadOffsetsAndReference(Ar, mOffsetX, mOffsetY, mOffsetZ, mLeap);
    ReadLeapTail(Ar, mLeap);
}

void ZQ_AnimScriptCmd_LeapAtSpline::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    const FVector Reference = ReferencePoint(pawn, mAttackBoneName, mLeap);
    // This is the fallback aim: with no valid section, no splines or no hit, the leap goes for the
    // pawn's own location, moved by the offset.
    FVector SplinePoint = pawn->Location;
    FVector ClosestStart(0.0f, 0.0f, 0.0f), ClosestEnd(0.0f, 0.0f, 0.0f);

    // Indexed by mSplineSection, so the order must follow the section numbers 0 to 5.
    static const char* const kSectionLines[6] = {
        "ZQ_AnimScriptCmd_LeapAtSpline::Run: (Ropes)\n",   "ZQ_AnimScriptCmd_LeapAtSpline::Run: (XRopes)\n",
        "ZQ_AnimScriptCmd_LeapAtSpline::Run: (Railings)\n", "ZQ_AnimScriptCmd_LeapAtSpline::Run: (Apron)\n",
        "ZQ_AnimScriptCmd_LeapAtSpline::Run: (Cage)\n",    "ZQ_AnimScriptCmd_LeapAtSpline::Run: (CageRim)\n"};
    TArrayNoInit<UZQ_AnimationSpline*>* Splines = nullptr;
    // Guards both the table and the uint8_t cast, which would wrap 256 to section 0. Out of range,
    // Splines stays null and the search is skipped.
    if (mSplineSection >= 0 && mSplineSection <= 5) {
        Splines = pawn->InsideVolumes.SplinesOfType(uint8_t(mSplineSection));
        DEBUG_PRINT("%s", kSectionLines[mSplineSection]);
    }
    const int32_t n = Splines ? Splines->Num() : 0;
    if (n > 0) {
        int32_t First = 0, Last = n - 1;
        // Only an index that names a spline of the section narrows the search.
        if (pawn->TargetSplineType == mSplineSection && pawn->TargetSplineIndex >= 0 && pawn->TargetSplineIndex < n) {
            // The loop includes Last, so equal bounds test just this spline; if it yields no
            // candidate, the others are not tried.
            First = Last = pawn->TargetSplineIndex;
            DEBUG_PRINT("Using spline %d from FSM Transition", pawn->TargetSplineIndex);
        }
        const FVector& Vel = pawn->ZQ_Velocity;
        // Only horizontal speed counts. A moving pawn aims where its path crosses a spline; one at
        // rest, or moving straight up or down, aims at its projection on a spline.
        const bool Moving = Vel.x * Vel.x + Vel.z * Vel.z != 0.0f;
        FVector Heading = Vel;
        Heading.Normalize(1e-8f);
        // Nearest means nothing until Taken is set, so the first candidate is accepted at any
        // distance.
        bool Taken = false;
        float Nearest = 0.0f;
        for (int32_t j = First; j <= Last; ++j) {
            const UZQ_AnimationSpline* Spline = (*Splines)(j);
            // A spline without its track has no segment.
            if (!Spline || !Spline->Spline) continue;
            // The first two points are taken as the ends of a straight segment, so a track needs
            // at least two.
            const FVector Start = Spline->Spline->Points[0], End = Spline->Spline->Points[1];
            FVector Candidate(0.0f, 0.0f, 0.0f);
            if (Moving) {
                if (!ComputeRayLineSegmentIntersection2D(Candidate, pawn->Location, Heading, Start, End)) continue;
                // The 2D crossing has no height of its own, so that of the start point is used.
                Candidate.y = Start.y;
            } else {
                float Time = 0.0f;
                Candidate = Spline->ProjectAlternative(pawn->Location, Time);
            }
            const float d = HorizontalDistance(Candidate, pawn->Location);
            // Equal distances keep the earlier spline: 120, 80, 80 ends with the second.
            if (Taken && !(d < Nearest)) continue;
            Taken = true;
            Nearest = d;
            SplinePoint = Candidate;
            ClosestStart = Start;
            ClosestEnd = End;
        }
    }
    const FVector Offset(mOffsetX, mOffsetZ, mOffsetY);
    if (!IsZero(Offset)) {
        // Builds a frame on the spline: Y runs along it, X is level and square to it. For a spline
        // along +z, up cross Y is (1, 0, 0). Swapping the start and end points turns X to the
        // other side.
        FVector YAxis = Sub(ClosestEnd, ClosestStart);
        YAxis.Normalize(1e-8f);
        const FVector XAxis = FVector(0.0f, 1.0f, 0.0f).CrossProduct(YAxis);
        SplinePoint = AnimScriptPointInFrame(SplinePoint, XAxis.Rotation(), Offset);
    }
    LeapAtPlace(pawn, mLeap, SplinePoint, Reference, mOffsetZ);
}
