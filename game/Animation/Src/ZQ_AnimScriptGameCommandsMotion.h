// The script commands that move and turn the wrestler playing the script: the velocity it takes from
// its controls or its accumulated movement, the blend override of a named script, its speed, turning
// cap and hit permission in paired moves, and the three turns toward a target (at once toward a body
// zone, or through the wrestler's turning controller).
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsFacing.h"

// "hips", the bone from which the zone turn aims.
extern FName FName_hips;

class ZQ_AnimScriptCmd_SetStickXYVelocityScaled : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA36943;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScale = 0.0f;
    float mMinFacingVelocity = 0.0f;
};

class ZQ_AnimScriptCmd_SetZVelocityScaled : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B94CBF4;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScale = 0.0f;
    int32_t TicksToInterpVelocity = 0;
};

// Acts on the script player itself; needs no pawn.
class ZQ_AnimScriptCmd_SetScriptInterpolateQ : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BD60151;
    ZQ_AnimScriptCmd_SetScriptInterpolateQ();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mName;
    float mFrame = 0.0f;
    float mDuration = 1.0f;
    int32_t mTransitionCurveTypeID = 0;
};

class ZQ_AnimScriptCmd_SetPuppetMovementSpeed : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BCC6725;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mMovementSpeed = 1.0f;
    float mMaxRotationPerFrame = 1.0f;
};

class ZQ_AnimScriptCmd_AllowPuppetToPuppet : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x097E3814;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mAllow = 1;
};

// Only records the flag on the wrestler.
class ZQ_AnimScriptCmd_AlwaysAllowPuppetToPuppet : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09502814;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mAllow = 1;
};

class ZQ_AnimScriptCmd_RotateToTargetZone : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA8BCDE;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mAngle = 30.0f;
    float mTicksToSampleTargetPos = 15.0f;
    int32_t mUseFaceUp = 1;
};

// Hands the whole request to the wrestler's turning controller, which aims and turns from its next tick.
class ZQ_AnimScriptCmd_RotateToTargetNEW : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA9DB17;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 0;
    int32_t mTargetSubType = 0;
    int32_t mbAlignToTarget = 0;
    float mConsentAngle = 30.0f;
    float mConsentOffset = 0.0f;
    float mRotateOffset = 0.0f;
    float mAlignOffset = 0.0f;
    float mDistanceWeight = 100.0f;
    float mAngleWeight = 0.0f;
    float mRotatePerTickCap = 180.0f;
    float mTickCount = 7.0f;
    float mTicksLookAhead = 0.0f;
    float mTicksToTrack = 0.0f;
    int32_t mEaseType = 0;  // read; turning is linear
};

class ZQ_AnimScriptCmd_AlignToTargetFacingNEW : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09791B17;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 0;
    int32_t mTargetSubType = 0;
    float mConsentAngle = 30.0f;
    float mRotationOffset = 0.0f;
    float mAlignOffset = 0.0f;
    float mRotatePerTickCap = 180.0f;
    float mTickCount = 7.0f;
    int32_t mEaseType = 0;  // read; turning is linear
};
