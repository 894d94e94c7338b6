// Script commands that turn the wrestler (toward a volume's side, a world point, its target or its
// attacker), switch its head and body tracking, and couple or uncouple the wrestlers of a paired move.
// Included by ZQ_AnimScriptCommands.h; the factories build them from their tags.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class AGameWorldPoint;

// Beyond this horizontal distance a target or world point is not turned to.
constexpr float DISTANCE_TO_IGNORE_TARGET_FOR_ROTATION = 1200.0f;

// The nearest world point of a type to Location (the earliest of equally near ones); null when the
// table has none of the type.
AGameWorldPoint* AnimScriptNearestWorldPointOfType(const FVector& Location, int32_t Type);

// A leap: a launch that brings ReferenceLocation onto TargetLocation (moved by the offsets) in
// mTicksToReach ticks, with the facing, clamps and ramp of the request. LeapAt_Game2 adds the target's
// fall, one more half tick of gravity, the facing toward the aim point and the homing record. A flight
// of no ticks writes nothing; steps that need the leaper's target pawn are skipped without one.
struct FLeapRequest {
    AGamePawn* pawn = nullptr;
    int32_t UseCurrentReferenceForRotation = 0;
    FVector TargetLocation{0.0f, 0.0f, 0.0f}, TargetPosition{0.0f, 0.0f, 0.0f}, ReferenceLocation{0.0f, 0.0f, 0.0f};
    float mTicksToReach = 1.0f, mMinXY = 0.0f, mMaxXY = 30.0f, mMinZ = 0.0f, mMaxZ = 30.0f;
    float mOffsetZ = 0.0f, mBoneDistanceOffsetRelativeToAttacker = 0.0f, mAngleCap = 0.0f, mRotationOffset = 0.0f;
    int32_t mAlignRotationToTarget = 0;
    float mAlignRotationOffset = 0.0f, mNumberOfFramesToLookAtTargetVelocity = 0.0f, mVelocityAngleCap = 0.0f;
    int32_t OnlySetYawIfAngleCap = 0;
    float mVelocityAngleCapOffset = 0.0f;
    int32_t TicksForLeapAtAcceleration = 0;
};
void LeapAt(const FLeapRequest& Request);
void LeapAt_Game2(const FLeapRequest& Request);

// Facing.
class ZQ_AnimScriptCmd_AlignToVolumeFacing : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x097A2266;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // read with the script; it turns nothing
    int32_t mOffset = 0;
};

class ZQ_AnimScriptCmd_RotateToVolume : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA8BF0F;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mOffset = 0;
};

class ZQ_AnimScriptCmd_AlignToGameWorldPointFacing : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1DF328;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mGameWorldPointType = 9;
    int32_t mRotationOffset = 0;
};

// The tracking switches keep their own value beside the command's enabled byte.
class ZQ_AnimScriptCmd_EnableHeadTracking : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A38BED3;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnabled = 1;
};

class ZQ_AnimScriptCmd_EnableBodyTracking : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09A0BED3;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnabled = 1;
};

class ZQ_AnimScriptCmd_RotateToTarget : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA8BB17;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mAngle = 30.0f;
    float mTicksToSampleTargetPos = 15.0f;
    float mRotationOffset = 0.0f;
    float mAngleLimit = 180.0f;
};

class ZQ_AnimScriptCmd_RotateToGameWorldPoint : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1DFA80;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mAngle = 30.0f;
    float mTicksToSampleTargetPos = 15.0f;
    int32_t mGameWorldPointType = 9;
};

class ZQ_AnimScriptCmd_RotateToAttacker : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA899AA;
    ZQ_AnimScriptCmd_RotateToAttacker() : mDirection(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mDirection;
    float mSpray = 0.0f;
    float mVelocity = 0.0f;
};

class ZQ_AnimScriptCmd_AdjustFacingOnTweenIn : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA095A4;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // the facing is left as it is
};

class ZQ_AnimScriptCmd_AnchorRotationToRotationLocator : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x097EBA80;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // the rotation is left as it is
};

// Paired moves.
class ZQ_AnimScriptCmd_PuppetMakeSlave : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B81FBF5;
    ZQ_AnimScriptCmd_PuppetMakeSlave() : mTriggerName(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // only carries its values
    int32_t mTarget = 0;
    FName mTriggerName;
};

class ZQ_AnimScriptCmd_PuppetUnlink : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B82002B;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_SlaveInterpToMaster : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BB68860;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mTicksToReach = 0.0f;
    int32_t mbInterpZ = 1;
};

class ZQ_AnimScriptCmd_MasterInterpToSlave : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AD36860;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mTicksToReach = 0.0f;
    int32_t mbInterpZ = 1;
    int32_t mbMasterInterpZ = 0;
};
