// Script commands that place the wrestler (shifts, glides to a world point, bone anchors, the
// position-locator switch, a fall retimed to land on its frame) and launch it at a target, a world
// point, a body zone or a ring spline through the leap solver. Included by ZQ_AnimScriptCommands.h; the
// factories build them from their tags.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class AGameWorldPoint;

// Origin plus Offset in the axes of Rotation: Offset.x along the first column of its matrix, .y the
// second, .z the third.
FVector AnimScriptPointInFrame(const FVector& Origin, const FRotator& Rotation, const FVector& Offset);

// Arms the turn that goes with a glide to a world point: the pawn turns by the wrapped difference
// between the point's facing (plus rotationOffset) and its own yaw over ticksToReach frames (at least
// one). Without alignRotationToTarget only the flag is written.
void RotateToGameWorldPoint(AGamePawn* pawn, AGameWorldPoint* closestGameWorldPoint, int alignRotationToTarget,
                            int rotationOffset, int ticksToReach);

// Glides are limited to this table index pair when celebrating.
constexpr int32_t kCelebrationWorldPoints[2] = {21, 27};
// A stored rotation offset that marks a celebration glide.
constexpr int32_t kCelebrationRotationOffset = 7000;
// Steps of the simulated fall before it is given up (ten seconds of frames).
constexpr int32_t kInterpToGroundMaxSteps = 600;

// Position.
class ZQ_AnimScriptCmd_OffsetPosition : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B6B1204;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float XOffset = 0.0f, YOffset = 0.0f, ZOffset = 0.0f;
};

class ZQ_AnimScriptCmd_OffsetRotation : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BAB9204;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float Pitch = 0.0f, Yaw = 0.0f, Roll = 0.0f;
};

// Read and kept; it moves nothing.
class ZQ_AnimScriptCmd_InterpToPathNode : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B332860;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}
    float mTicksToReach = 0.0f;
    int32_t mPathNodeType = 9;
    int32_t mbAlsoAdjustFacing = 1;
    int32_t mRotationOffset = 0;
};

class ZQ_AnimScriptCmd_InterpToGameWorldPoint : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1DE860;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mTicksToReach = 1.0f;
    int32_t mGameWorldPointType = 9;
    int32_t mbAlsoAdjustFacing = 1;
    int32_t mRotationOffset = 0;
    float mLocationOffsetX = 0.0f, mLocationOffsetY = 0.0f, mLocationOffsetZ = 0.0f;
    int32_t IsCelebrate = 0;
};

class ZQ_AnimScriptCmd_AnchorXY : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA09899;
    ZQ_AnimScriptCmd_AnchorXY() : mAnchorBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAnchorBoneName;
    float mNumberOfAnchors = 1.0f;
    int32_t mAdjustPositionOnTweenIn = 1;
};

class ZQ_AnimScriptCmd_AnchorZ : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA097EA;
    ZQ_AnimScriptCmd_AnchorZ() : mAnchorBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAnchorBoneName;
    float mNumberOfAnchors = 1.0f;
};

class ZQ_AnimScriptCmd_InterpToGround : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0A870;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mGroundFrame = 0.0f;
    int32_t mGroundObject = 0;
};

class ZQ_AnimScriptCmd_AdjustPositionOnTweenIn : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA165A0;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_UsePositionLocator : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0BC8C;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mToggle = 0;
};

// Leaps. The solver's values every leap command reads.
struct FLeapAtValues {
    float mTicksToReach = 1.0f, mMinXY = 0.0f, mMaxXY = 30.0f, mMinZ = 0.0f, mMaxZ = 30.0f;
    float mAngleCap = 30.0f;
    FVector mAttackerBoneOverridePosition{0.0f, 0.0f, 0.0f};
    int32_t mUseAttackerBoneOverridePosition = 0;
    int32_t mUseCurrentReferenceForRotation = 0;
    float mVelocityAngleCapOffset = 0.0f;
    int32_t TicksForLeapAtAcceleration = 0;
};

// The two target-pawn commands and the chosen-pawn command: they measure from the override point.
class ZQ_AnimScriptCmd_LeapAtTargetPawn : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0AB98;
    ZQ_AnimScriptCmd_LeapAtTargetPawn() : mAttackBoneName(FName("hips")), mTargetBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAttackBoneName, mTargetBoneName;
    FLeapAtValues mLeap;
    float mAlignRotationOffset = 0.0f;
    int32_t mAlignRotationToTarget = 0;
    float mOffsetZ = 0.0f, mBoneDistanceOffsetRelativeToAttacker = 0.0f, mRotationOffset = 0.0f;
    float mNumberOfFramesToLookAtTargetVelocity = 3.0f, mVelocityAngleCap = 0.0f;

protected:
    // The values from the attack bone on, in the order the file holds them.
    void ReadTargetPawnValues(FArchive& Ar);
    // The launch at Target's bone, through LeapAt_Game2 when Game2 is set.
    void LeapAtPawnBone(AGamePawn* pawn, AGamePawn* Target, bool Game2) const;
};

class ZQ_AnimScriptCmd_LeapAtTargetPawn_Game2 : public ZQ_AnimScriptCmd_LeapAtTargetPawn {
public:
    static constexpr int32_t Tag = 0x0ABA3862;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_LeapAtPawn : public ZQ_AnimScriptCmd_LeapAtTargetPawn {
public:
    static constexpr int32_t Tag = 0x0ABA3346;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 0;
    int32_t mTargetSubType = 0;
};

class ZQ_AnimScriptCmd_LeapAtGameWorldPoint : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1DEB98;
    ZQ_AnimScriptCmd_LeapAtGameWorldPoint() : mAttackBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAttackBoneName;
    int32_t mGameWorldPointType = 9;
    FLeapAtValues mLeap;
    float mOffsetX = 0.0f, mOffsetY = 0.0f, mOffsetZ = 0.0f;
    float mRotationOffset = 0.0f;
    int32_t mAlignRotationToTarget = 0;
};

class ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C4F8B98;
    ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW() : mAttackBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAttackBoneName;
    int32_t mGameWorldPointType = 9;
    FLeapAtValues mLeap;
    FVector mOffset{0.0f, 0.0f, 0.0f};
    float mRotationOffset = 0.0f;
    int32_t mAlignRotationToTarget = 0;
    float mDistanceWeight = 100.0f, mAngleWeight = 0.0f, mConsentAngle = 30.0f, mConsentOffset = 0.0f;
};

class ZQ_AnimScriptCmd_LeapAtClosestBodyZone : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0AE6A;
    ZQ_AnimScriptCmd_LeapAtClosestBodyZone() : mAttackBoneName(FName("hips")) { mLeap.mUseCurrentReferenceForRotation = 1; }
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAttackBoneName;
    FLeapAtValues mLeap;
    float mOffsetX = 0.0f, mOffsetY = 0.0f, mOffsetZ = 0.0f;
    int32_t mUseFaceUp = 1;
};

class ZQ_AnimScriptCmd_LeapAtSpline : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0ABA3CAE;
    ZQ_AnimScriptCmd_LeapAtSpline() : mAttackBoneName(FName("hips")) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mAttackBoneName;
    int32_t mSplineSection = 0;
    FLeapAtValues mLeap;
    float mOffsetX = 0.0f, mOffsetY = 0.0f, mOffsetZ = 0.0f;
};
