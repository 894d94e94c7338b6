// The script commands that tell the game where the wrestler is and what it may do: ring status,
// facing, winner, gravity, lock-on, running, turnbuckle, combat type and reaction state, body zones,
// the Z scale correction and the queued target.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// Defines the state commands as small classes that carry a tag, their script value and a link to
// the function that applies it. Commands without a value take that function as a template argument
// and inherit the base's reading. Most of those with one read an int32 through AnimScriptReadValue
// and pass it on through AnimScriptRunOnPawn. In both cases a missing pawn turns the run into
// nothing. The default of a field is what a command uses when it runs without having been read
// from script data.
class AGamePawn;

// A command without parameters that writes the acting pawn.
template <int32_t TagValue, void (*Apply)(AGamePawn*)>
class ZQ_AnimScriptCmd_PawnState : public ZQ_AnimScriptCmd {
public:
    // The static constant gives the tag without an object, and GetTag gives the same number
    // through a base pointer. The two must agree, which is why GetTag returns Tag and not a
    // literal.
    static constexpr int32_t Tag = TagValue;
    int32_t GetTag() const override { return Tag; }
    // There is no Serialize here, so these commands read just what the base reads.
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// The base part, then the command's one int32 value.
void AnimScriptReadValue(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, int32_t& value);
// Applies value to the acting pawn, when there is one.
void AnimScriptRunOnPawn(UZQ_AnimNodeScriptPlayer* player, void (*apply)(AGamePawn*, int32_t), int32_t value);

// The functions that take just a pawn have the signature of the template's Apply argument; they
// are called after the pawn was found and do not test it.
void AnimScriptSetPawnInRing(AGamePawn* pawn);
void AnimScriptSetPawnOutOfRing(AGamePawn* pawn);
void AnimScriptSetPawnOnApron(AGamePawn* pawn);
void AnimScriptSetPawnOffApron(AGamePawn* pawn);
void AnimScriptSetPawnFacingInRing(AGamePawn* pawn);
void AnimScriptSetPawnFacingOutOfRing(AGamePawn* pawn);
void AnimScriptSetWinner(AGamePawn* pawn);
void AnimScriptAcquireQueuedTarget(AGamePawn* pawn);
void AnimScriptFlipBodyZones(AGamePawn* pawn);
void AnimScriptZScaleRemover(AGamePawn* pawn);
// The functions that take a pawn and an int32 match the callback of AnimScriptRunOnPawn. Those
// without a use for the value still have to accept it.
void AnimScriptSetSwitchedLOD(AGamePawn* pawn, int32_t lod);
void AnimScriptSetOffStageMode(AGamePawn* pawn, int32_t);
void AnimScriptNoEffect(AGamePawn* pawn, int32_t);
// Takes 0 for in the ring, 1 for out of it, 2 for the apron and 3 for the cable; other values are
// ignored.
void AnimScriptSetPawnStatus(AGamePawn* pawn, int32_t status);
void AnimScriptSetGravity(AGamePawn* pawn, int32_t enable);
void AnimScriptSetLockOn(AGamePawn* pawn, int32_t enable);
void AnimScriptSetAllowRun(AGamePawn* pawn, int32_t enable);
void AnimScriptSetTurnbuckleFlag(AGamePawn* pawn, int32_t flag);
void AnimScriptChangeCombatType(AGamePawn* pawn, int32_t type);
// Does more than store the state: the two on-the-ground states also resize the broad phase and
// turn on two-cylinder mode.
void AnimScriptSetReactionState(AGamePawn* pawn, int32_t state);
void AnimScriptRotateBodyZones(AGamePawn* pawn, int32_t amount);

// clang-format off
class ZQ_AnimScriptCmd_SetPawnInRing : public ZQ_AnimScriptCmd_PawnState<0x0BA0A857, AnimScriptSetPawnInRing> {};
// The ring commands raise the pawn's override flag along with bOutOfRing; the apron and facing
// commands write a single flag.
class ZQ_AnimScriptCmd_SetPawnOutOfRing : public ZQ_AnimScriptCmd_PawnState<0x0BA0B5D7, AnimScriptSetPawnOutOfRing> {};
class ZQ_AnimScriptCmd_SetPawnOnApron : public ZQ_AnimScriptCmd_PawnState<0x0BA0B3D8, AnimScriptSetPawnOnApron> {};
class ZQ_AnimScriptCmd_SetPawnOffApron : public ZQ_AnimScriptCmd_PawnState<0x0BA0B1D8, AnimScriptSetPawnOffApron> {};
class ZQ_AnimScriptCmd_SetPawnFacingInRing : public ZQ_AnimScriptCmd_PawnState<0x0BA0A117, AnimScriptSetPawnFacingInRing> {};
class ZQ_AnimScriptCmd_SetPawnFacingOutOfRing : public ZQ_AnimScriptCmd_PawnState<0x0BA09F97, AnimScriptSetPawnFacingOutOfRing> {};
// Can set the winner flag but not clear it, since it has no value to read.
class ZQ_AnimScriptCmd_SetWinner : public ZQ_AnimScriptCmd_PawnState<0x0BA0C302, AnimScriptSetWinner> {};
// Moves the queued target into the best target and empties the queue; does nothing when the queue
// is empty.
class ZQ_AnimScriptCmd_AcquireQueuedTarget : public ZQ_AnimScriptCmd_PawnState<0x09573F0C, AnimScriptAcquireQueuedTarget> {};
// Running it twice gives the same zones as running it once, so it cannot serve as a toggle.
class ZQ_AnimScriptCmd_FlipBodyZones : public ZQ_AnimScriptCmd_PawnState<0x0A19D3A3, AnimScriptFlipBodyZones> {};
// clang-format on

class ZQ_AnimScriptCmd_SetPawnStatus : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0B66C;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mStatus); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetPawnStatus, mStatus); }
    // The default of 0 is a real status, in the ring, and not a neutral value.
    int32_t mStatus = 0;
};

// Passes the int on to the pawn's SetGravity, unlike the other two toggles, which write a byte
// field directly.
class ZQ_AnimScriptCmd_ToggleGravity : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BC4A579;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mEnabled); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetGravity, mEnabled); }
    int32_t mEnabled = 1;  // the switch, a field of its own beside the base's enabled byte
};

// The value is narrowed to a byte: 1 switches lock-on on and 0 switches it off.
class ZQ_AnimScriptCmd_ToggleLockOn : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BC4AB66;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mEnabled); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetLockOn, mEnabled); }
    int32_t mEnabled = 1;  // the switch, a field of its own beside the base's enabled byte
};

// Sets a permission on the pawn and does not start or stop a run by itself.
class ZQ_AnimScriptCmd_ToggleRun : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BC4BBFE;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mEnabled); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetAllowRun, mEnabled); }
    int32_t mEnabled = 1;  // the switch, a field of its own beside the base's enabled byte
};

class ZQ_AnimScriptCmd_InputOverrideAllPlayers : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B65E854;
    int32_t GetTag() const override { return Tag; }
    // The value is read although nothing uses it, so that the archive moves past it and what
    // follows is read from the right place.
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, m_InputOverride); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptNoEffect, m_InputOverride); }
    int32_t m_InputOverride = 1;  // read; the command runs without effect
};

// Stored in bIsUsingTurnbuckle as a byte; with the default of 0 the command clears the flag.
class ZQ_AnimScriptCmd_SetTurnbuckleFlag : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0BAD0;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mTurnbuckleFlag); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetTurnbuckleFlag, mTurnbuckleFlag); }
    int32_t mTurnbuckleFlag = 0;
};

// The type is stored without a range check, so the script data must hold a value that fits in a
// byte.
class ZQ_AnimScriptCmd_ChangeCombatType : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA09940;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mCombatType); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptChangeCombatType, mCombatType); }
    int32_t mCombatType = 0;
};

// The value is one of the EReact states. It is stored as a byte, and that byte decides whether the
// ground handling follows.
class ZQ_AnimScriptCmd_SetReactionState : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B796D5C;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mReactionState); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetReactionState, mReactionState); }
    int32_t mReactionState = 0;
};

// The amount is absolute, so a command with 0 puts the rotation back to none.
class ZQ_AnimScriptCmd_RotateBodyZones : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA89D38;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mRotationAmount); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptRotateBodyZones, mRotationAmount); }
    int32_t mRotationAmount = 0;
};

// Takes effect on a pawn that is an AGameBreakable; on another pawn the command runs and changes
// nothing.
class ZQ_AnimScriptCmd_SetSwitchedLOD : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA3DE00;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, mTargetLOD); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetSwitchedLOD, mTargetLOD); }
    int32_t mTargetLOD = 0;
};

class ZQ_AnimScriptCmd_SetOffStageMode : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0B548;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, bDrawBehindStage); }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptSetOffStageMode, bDrawBehindStage); }
    int32_t bDrawBehindStage = 0;
};

class ZQ_AnimScriptCmd_EventHorizon : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A24E79E;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override { AnimScriptReadValue(*this, Ar, uSet, m_EventHorizonType); }
    // Goes through the pawn lookup like the others, but the function it applies has an empty body.
    void Run(UZQ_AnimNodeScriptPlayer* player) override { AnimScriptRunOnPawn(player, AnimScriptNoEffect, m_EventHorizonType); }
    int32_t m_EventHorizonType = 0;  // read; sends nothing
};

// Sets the Z scale correction on; script data gives bEnable no value, so it stays 1.
class ZQ_AnimScriptCmd_ZScaleRemover : public ZQ_AnimScriptCmd {
public:
    // Has no Serialize of its own, so nothing beyond the base part may follow this tag in the
    // script data.
    static constexpr int32_t Tag = 0x0CB2FA42;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bEnable = 1;
};

// Writes the script player's own clear-on-break-out flag; needs no pawn.
class ZQ_AnimScriptCmd_ClearInterpOverridesOnBreakout : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09B85654;
    int32_t GetTag() const override { return Tag; }
    // Reads its int32 the same way as the pawn commands, though Run writes to the script player
    // and skips the pawn lookup.
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    // Copied to the player as it is, so a command with 0 withdraws a request made by an earlier
    // one.
    int32_t mClear = 0;
};

// The body stays in the header because each pair of tag and function instantiates its own Run.
// Apply is fixed at compile time, so the object holds no function pointer.
template <int32_t TagValue, void (*Apply)(AGamePawn*)>
void ZQ_AnimScriptCmd_PawnState<TagValue, Apply>::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) Apply(pawn);
}
