// Script commands: the abstract command every step of an animation script is, the value reads every
// Serialize is made of, the first command factory and the hand-written commands of this unit (flow
// and branching, timing and blending, pawn control, velocity). The classes whose effects come later
// are generated from data/ans/commands.yaml into AnimScriptCmdTables.h with their parameters.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/UnMiniCore/UnArchive.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"
#include "game/UnMiniCore/UnMath.h"

class UZQ_AnimNodeScriptPlayer;
class UZQ_AnimScript;
class AGamePawn;

// Time-line type codes (GetType).
enum : int {
    ANIMSCRIPT_TYPE_NORMAL = 0,
    ANIMSCRIPT_TYPE_END = 1,
    ANIMSCRIPT_TYPE_GOTOFRAME = 2,
    ANIMSCRIPT_TYPE_GOTOSCRIPT = 3,
    ANIMSCRIPT_TYPE_INTERPOLATE = 4,
    ANIMSCRIPT_TYPE_SLEEP = 5,
    ANIMSCRIPT_TYPE_PLAYRATE = 6,
    ANIMSCRIPT_TYPE_DYNAMICPLAYRATE = 8,
};
// Branch types (GetBranchType).
enum : int { ANIMSCRIPT_BRANCH_NONE = 0, ANIMSCRIPT_BRANCH_IF = 1, ANIMSCRIPT_BRANCH_ELSEIF = 2, ANIMSCRIPT_BRANCH_ELSE = 3 };

class ZQ_AnimScriptCmd {
public:
    ZQ_AnimScriptCmd() : mEnabled(1) {}
    // Releases what the command itself owns; safe to run any number of times.
    virtual ~ZQ_AnimScriptCmd() {}
    virtual int32_t GetTag() const = 0;
    virtual int GetType() const { return ANIMSCRIPT_TYPE_NORMAL; }
    // Reads the enabled word; overrides read their base first, then their own values in order.
    virtual void Serialize(FArchive& Ar, UZQ_AnimScript* uSet);
    virtual int GetBranchType() const { return ANIMSCRIPT_BRANCH_NONE; }
    virtual void Run(UZQ_AnimNodeScriptPlayer* player) = 0;
    virtual int GetInterpTickToStartCommand() { return 0; }
    // Empties the heap storage the command owns (kept strings). Called where a script lets go of its
    // commands; a shared command is released once for each script that lists it.
    virtual void ReleaseOwned() {}

    // A new command of the class that owns tag, from the script command pool; null for an unknown tag
    // or the separator.
    static ZQ_AnimScriptCmd* Create(UZQ_AnimScript* uset, int tag);

    uint8_t mEnabled;
};

// The 4-byte value rule (a non-persistent archive holds the most significant byte first) and the
// string reads, as every Serialize uses them.
void AnimScriptReadInt(FArchive& Ar, int32_t& Value);
void AnimScriptReadFloat(FArchive& Ar, float& Value);
void AnimScriptReadString(FArchive& Ar, FString& Value);
void AnimScriptReadName(FArchive& Ar, FName& Value);
void AnimScriptReadVector(FArchive& Ar, FVector& Value);
void AnimScriptDropInt(FArchive& Ar);
void AnimScriptDropString(FArchive& Ar);
// The none name (index 0).
FName AnimScriptNoneName();
// The pawn that plays the player's script: SkelComponent, its Owner, as an AGamePawn; null when a
// link is missing.
AGamePawn* AnimScriptFindPawn(UZQ_AnimNodeScriptPlayer* player);

// Names of ground surfaces: "Env_Template_Mat_Mesh", "Floor_Collision" and the none name.
FName* GetGroundNames(int ind);
// Interns the names the commands compare against; run once at start-up, before any load.
void AnimScriptCommandsStaticInit();

// Keyword records of the script language.
struct Info {
    const char* mName;
    int32_t mTag;
};
// One tag of a factory and how to build its class (null for the separator).
struct AnimScriptFactoryRow {
    int32_t mTag;
    ZQ_AnimScriptCmd* (*mCreate)(UZQ_AnimScript* uset);
};
// The script compiler's view of a tag: keyword, class, factory (0 none, 1 first, 2 game), parameter
// kinds (I F S) in read order, conditional kind (0 none, 1 if, 2 else) and whether the conditional
// reads no more than the inline image.
struct AnimScriptCmdDef {
    int32_t mTag;
    const char* mKeyword;
    const char* mClass;
    int32_t mFactory;
    const char* mArgs;
    int32_t mCond;
    int32_t mInline;
};
// The table row of a tag or keyword; null when none.
const AnimScriptCmdDef* AnimScriptFindCmdDef(int32_t tag);
const AnimScriptCmdDef* AnimScriptFindCmdDefByKeyword(const char* keyword);

// Builds T in the script command pool.
template <class T>
ZQ_AnimScriptCmd* AnimScriptCreate(UZQ_AnimScript* uset) {
    void* mem = MallocAnimScript(long(sizeof(T)));
    if (!mem) return nullptr;
    if constexpr (std::is_constructible_v<T, UZQ_AnimScript*>)
        return ::new (mem) T(uset);
    else
        return ::new (mem) T();
}

// ---- Flow and branching

class ZQ_AnimScriptCmd_Comment : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C7F040;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // the text is read at load and dropped
};

class ZQ_AnimScriptCmd_PrintDebug : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AE1C920;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // the text is read at load and dropped
};

class ZQ_AnimScriptCmd_End : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09FC4920;
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_END; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_GotoFrame : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A4B8520;
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_GOTOFRAME; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mFrame = 0.0f;
};

class ZQ_AnimScriptCmd_GotoScript : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A4BA970;
    ZQ_AnimScriptCmd_GotoScript() : mScriptName(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_GOTOSCRIPT; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mScriptName;
    ZQ_AnimScript* mBranchScript = nullptr;
};

class ZQ_AnimScriptCmd_Sleep : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BB77920;
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_SLEEP; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // a sleep works through its type: the time line holds on it
    float mFrames = 1.0f;
};

// A block owner: the mCmdsOwned entries after it in the script's list form its block.
class ZQ_AnimScriptCmd_Conditional : public ZQ_AnimScriptCmd {
public:
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    // The condition holds: arms the first else-if after this block to skip the rest of the chain.
    void Execute(UZQ_AnimNodeScriptPlayer* player);
    // The condition fails (or an else is reached after a taken branch): passes over the block.
    void Skip(UZQ_AnimNodeScriptPlayer* player);
    int32_t mCmdsOwned = 0;
};

class ZQ_AnimScriptCmd_If : public ZQ_AnimScriptCmd_Conditional {
public:
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int GetBranchType() const override { return mBranchType; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    // Non-zero when the condition holds.
    virtual int RunConditional(UZQ_AnimNodeScriptPlayer* player) = 0;
    int32_t mBranchType = ANIMSCRIPT_BRANCH_IF;
    int32_t mSkipOffset = -1;  // the arming lives in each player (see ScriptPlayerGetSkipOffset)
};

class ZQ_AnimScriptCmd_Else : public ZQ_AnimScriptCmd_Conditional {
public:
    static constexpr int32_t Tag = 0x09FE1920;
    int32_t GetTag() const override { return Tag; }
    int GetBranchType() const override { return ANIMSCRIPT_BRANCH_ELSE; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { Skip(player); }
};

class ZQ_AnimScriptCmd_ExecuteIfRand : public ZQ_AnimScriptCmd_If {
public:
    static constexpr int32_t Tag = 0x0A65BE20;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int RunConditional(UZQ_AnimNodeScriptPlayer* player) override;
    float mPercent = 0.0f;
};

// ---- Timing and blending

class ZQ_AnimScriptCmd_Interpolate : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A870920;
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_INTERPOLATE; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // works through its type and fields: the player interpolates
    float mFrame = 0.0f;
    float mDuration = 1.0f;
    int32_t mTransitionCurveTypeID = 0;
};

class ZQ_AnimScriptCmd_InterpolateQ : public ZQ_AnimScriptCmd_Interpolate {
public:
    static constexpr int32_t Tag = 0x0A870AA8;
    int32_t GetTag() const override { return Tag; }
};

class ZQ_AnimScriptCmd_SetInterpolateQ : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BB0E151;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mFrame = 0.0f;
    float mDuration = 1.0f;
    int32_t mTransitionCurveTypeID = 0;
};

class ZQ_AnimScriptCmd_PlayRate : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B56C725;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mRate = 1.0f;
};

class ZQ_AnimScriptCmd_PlayRateReset : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B56CB3C;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_DynamicPlayRate : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09EC4725;
    int32_t GetTag() const override { return Tag; }
    int GetType() const override { return ANIMSCRIPT_TYPE_DYNAMICPLAYRATE; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    void GetModifiedRate(float& inRate, UZQ_AnimNodeScriptPlayer* player);
    void GetModifiedSpeed(float& inSpeed, UZQ_AnimNodeScriptPlayer* player);
    float mRate = 1.0f;
    float mSpeed = 1.0f;
    int32_t mMovementType = 0;
};

// ---- Pawn control

class ZQ_AnimScriptCmd_ControllerActive : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09FE5DDC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnabled = 1;  // the stick flag's value, beside the base's enabled flag
};

class ZQ_AnimScriptCmd_PlayerHittable : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B62475C;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mbHittable = 0;
};

class ZQ_AnimScriptCmd_EnergyCostModifier : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09D76E19;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t EnergyCostToAdd = 0;
};

class ZQ_AnimScriptCmd_AimBoneController : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09A7E6EF;
    explicit ZQ_AnimScriptCmd_AimBoneController(UZQ_AnimScript*) : mBoneTarget(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mDurationInTicks = 0;
    int32_t mBlendInTicks = 0;
    int32_t mBlendOutTicks = 0;
    FName mBoneTarget;
    FVector mBoneOffset{0.0f, 0.0f, 0.0f};
};

class ZQ_AnimScriptCmd_LeapAtHoming : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0ABA266D;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mNumTicks = -1;
    float mRate = 0.0f;
    float mRadius = 0.0f;
};

class ZQ_AnimScriptCmd_MovePawnToOffsetLocation : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B259223;
    ZQ_AnimScriptCmd_MovePawnToOffsetLocation() : mBoneNameToOffsetFrom(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mOffsetX = 0, mOffsetY = 0, mOffsetZ = 0;
    FName mBoneNameToOffsetFrom;
    int32_t mTicksToReach = 0;
};

class ZQ_AnimScriptCmd_SetWeaponThrown : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1A3CE7;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}  // read with the script; it changes nothing
    int32_t mIsThrown = 1;
};

class ZQ_AnimScriptCmd_ScaleRemover : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B91FA42;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bX = 0, bY = 0, bZ = 0;
    int32_t interpTicks = 8;
};

class ZQ_AnimScriptCmd_SetBlockingVolumeScale : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA2E324;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float scale = 1.0f;
};

// ---- Velocity

class ZQ_AnimScriptCmd_SetFacingVelocity : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09EA8FC0;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mVelocity = 0.0f, mOffset = 0.0f, mVelocityRange = 0.0f;
    int32_t mRotationOffset = 0;
    int32_t mApplyAdditionalRotation = 1;
    int32_t TicksToInterpVelocity = 0;
};

class ZQ_AnimScriptCmd_SetZVelocity : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0CBF4;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mVelocity = 0.0f, mOffset = 0.0f;
    int32_t TicksToInterpVelocity = 0;
};

class ZQ_AnimScriptCmd_SetXYVelocity : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0C93C;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mXVelocity = 0.0f, mYVelocity = 0.0f;
    int32_t TicksToInterpVelocity = 0;
};

class ZQ_AnimScriptCmd_SetFriction : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0A30B;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mFriction = 0.0f;
};

class ZQ_AnimScriptCmd_SetXYVelocityScaled : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0C943;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScale = 0.0f, mMinFacingVelocity = 0.0f;
    int32_t TicksToInterpVelocity = 0;
};

// The horizontal velocity ramp: cancels a leap's acceleration, then sets the velocity at once (T 0)
// or its first step of T.
void AnimScriptApplyVelocityRamp(AGamePawn* pawn, float vx, float vz, int32_t T);

#include "game/Animation/Src/ZQ_AnimScriptCameraCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsFacing.h"
#include "game/Animation/Src/ZQ_AnimScriptCommandsPlace.h"
#include "game/Animation/Src/ZQ_AnimScriptRopeCommands.h"
