// The condition commands (a script branches on the state of the fight) and the event and trigger
// commands (a script signals the state machines, the mini-games, sound and effects at a frame).
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// ---- Conditions: each is false without an acting pawn and never changes game state.

class ZQ_AnimScriptCmd_IfNotBlocked : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A64D99C;
    int32_t GetTag() const override { return Tag; }
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_IfHealthBelow : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A61AC2B;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mHealthPart = 0;  // low 8 bits: 0 body, 1 head, 2 arms, 3 legs
    int32_t mPercent = 0;
};

class ZQ_AnimScriptCmd_IfNumActivePawns : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A7E21F4;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bOpponents = 0;
    int32_t eOperator = 0;  // 0 <, 1 <=, 2 and 3 =, 4 >=, 5 >; any other never holds
    int32_t nNum = 0;
};

class ZQ_AnimScriptCmd_IfMomentumRange : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A642137;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mRange1 = 0, mRange2 = 0;  // either order, both inclusive
};

class ZQ_AnimScriptCmd_IfTargetOutside : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A67C4BC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 0;
};

class ZQ_AnimScriptCmd_IfTargetReactState : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A67C4EC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 1;
    int32_t mReactionState = 0;
};

// One evaluation of a fresh distance-and-angle trigger of the state machine for the pawn.
class ZQ_AnimScriptCmd_IfDistanceAngle : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A5FD804;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t MinAngleToTarget = 0, MaxAngleToTarget = 0;
    float MinDistanceToTarget = 0.0f, MaxDistanceToTarget = 0.0f;
    int32_t RotationAngleOffset = 0;
    float TicksToLookAhead = 0.0f;
    int32_t TargetType = 0, PlayerTargetType = 0, PointTargetType = 0, SplineTargetType = 0;
    int32_t bOnTurnbuckle = 0, bCheckIfAnythingIsNotInArea = 0, bCheckForTurnbuckle = 0;
    int32_t bUseLeapAtVelocityForSplineCheck = 0, bUseYAxisForAngleCheck = 0;
    int32_t ZDistanceTolerance = 0;
    // The hold time lives in the trigger, which lasts one evaluation: with TimeTicks above TickCounter
    // a met test reads as false.
    int32_t TimeTicks = 0, TickCounter = 0;
};

// ---- Events and triggers

// Accepts the four console event texts (letter case ignored); any other text is bad script data.
class ZQ_AnimScriptCmd_SendConsoleEvent : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C8E348;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    void ReleaseOwned() override { mCommand = FString(); }
    FString mCommand;
};

class ZQ_AnimScriptCmd_SendTrigger : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FFF0F;
    ZQ_AnimScriptCmd_SendTrigger() : mTriggerName(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mTriggerName;
};

class ZQ_AnimScriptCmd_SendTriggerToOther : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FF5D7;
    ZQ_AnimScriptCmd_SendTriggerToOther() : mTriggerName(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mTargetType = 0;     // 0: the pawn of a target selector; any other sends nothing
    int32_t mTargetSubType = 0;  // the target selector
    FName mTriggerName;
};

class ZQ_AnimScriptCmd_ResetMiniGame : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BB47005;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bSendToPawn = 1, bSendToTarget = 0;
};

// The sound text is dropped at load; the group played is set here and nowhere else, so the command
// plays nothing (a negative group).
class ZQ_AnimScriptCmd_Sound : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BBC4920;
    explicit ZQ_AnimScriptCmd_Sound(UZQ_AnimScript*) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mSoundGroupIndex = -1, mSoundGroupType = 0;
};

// Only the slam distortion has an effect: a shock ring at the bone. The offsets and the attach delay
// are read and not used.
class ZQ_AnimScriptCmd_Particle : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B784920;
    ZQ_AnimScriptCmd_Particle();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mParticle, mBoneName;
    float mPosOffsetX = 0.0f, mPosOffsetY = 0.0f, mPosOffsetZ = 0.0f;
    float mPitchOffset = 0.0f, mYawOffset = 0.0f, mRollOffset = 0.0f;
    float mTicksToAttach = 0.0f;
};

// Read and without effect.
class ZQ_AnimScriptCmd_Highlight : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B6244E9;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}
    int32_t mEnable = 1;
    float mFadeDuration = 1.0f;
};

// Interns the names these commands compare against; run once at start-up, before any load.
void AnimScriptEventNamesStaticInit();
