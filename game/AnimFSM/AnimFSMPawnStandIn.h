// Stand-ins for what the animation state machine needs beyond the pawn's fields, until the layers that
// own them land: the AI controller's breakout states, the pawn's script hand-over (recorded per player
// slot), its stick switch and per-state flag reset.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnFName.h"

class ZQ_AnimScript;

// The AI controller: the names of its breakout states.
class AGameAIController {
public:
    virtual ~AGameAIController() {}
    virtual int InBreakOutState(FName StateName);
    FName BreakOutStates[4] = {FName_NONE, FName_NONE, FName_NONE, FName_NONE};
};

// What a pawn's script player was last handed, per player slot.
struct FAnimFSMScriptRecord {
    FName Name = FName_NONE;
    ZQ_AnimScript* Script = nullptr;
    float TransitionDuration = 0.0f;  // the script player's mLastTransitionDuration
    int32_t Calls = 0;
    uint8_t bStickEnabled = 1;
};
extern FAnimFSMScriptRecord g_AnimFSMScriptRecord[4];

// AGamePawn::SetAnimScript: starts the named script on the pawn's script player ("Disable" stops it).
void AnimFSMSetAnimScript(AGamePawn* Pawn, FName Name, ZQ_AnimScript* Script, float TransitionDuration);
// AGamePawn::OnChangeState: clears the pawn's per-state custom flags (the resettable words).
void AnimFSMOnChangeState(AGamePawn* Pawn);
// AZQ_Pawn::SetStickEnabled.
void AnimFSMSetStickEnabled(AGamePawn* Pawn, int bEnabled);
