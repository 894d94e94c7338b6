// The script part of the wrestlers' developer trace (see the header).
#include "game/GamePawn/GamePawnTraceScript.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

// One player slot as last seen. The frame function builds a fresh record, prints the differences
// from the stored one and then stores the fresh one. Pawn says whose values are held, so values of
// two different wrestlers are not compared.
struct FTracedScript {
    const AGamePawn* Pawn = nullptr;
    const UZQ_AnimationSpline* Spline = nullptr;
    int32_t Flex = 0;  // one bit per flex kind switched on
};

FTracedScript s_Traced[4];
// Starts at 1, the scale a match begins with, so a match at normal speed prints no line.
float s_TimeScaleShown = 1.0f;

// Bit k set while any of the mesh's effects of kind k is on.
int32_t FlexBits(const AGamePawn* Pawn) {
    int32_t Bits = 0;
    if (Pawn->Mesh == nullptr) return 0;
    const TArray<UBoneConstraint*>& Constraints = Pawn->Mesh->BoneConstraintArray;
    for (int32_t i = 0; i < Constraints.Num(); ++i) {
        const UBoneConstraint* C = Constraints(i);
        // The range check keeps the shift within the three bits that are printed. Two active
        // effects of the same kind set the same bit, so switching one of them off changes nothing
        // here.
        if (C != nullptr && C->m_constraintActive && C->m_constrainId >= 0 && C->m_constrainId < 3)
            Bits |= 1 << C->m_constrainId;
    }
    return Bits;
}

// The section and index of the pawn's spline among its own rails; false when none holds it.
bool SplinePlace(AGamePawn* Pawn, const UZQ_AnimationSpline* Spline, int32_t* Section, int32_t* Index) {
    for (int32_t s = 0; s < 6; ++s) {
        // A kind may have no list at all, which the loop condition tests before reading its
        // length. Section and Index are written only on a hit.
        const TArrayNoInit<UZQ_AnimationSpline*>* Rails = Pawn->InsideVolumes.SplinesOfType(uint8_t(s));
        for (int32_t i = 0; Rails != nullptr && i < Rails->Num(); ++i)
            if ((*Rails)(i) == Spline) {
                *Section = s;
                *Index = i;
                return true;
            }
    }
    return false;
}

}  // namespace

void GamePawnTraceScriptForget() {
    // Wrestlers are told apart by address alone. Without this, a new wrestler allocated where a
    // freed one lay would be compared with the old one's values.
    for (FTracedScript& Traced : s_Traced) Traced = FTracedScript();
    s_TimeScaleShown = 1.0f;
}

void GamePawnTraceScriptFrame() {
    if (!g_HostTracePawns) return;
    const unsigned Frame = unsigned(VIGetRetraceCount());
    // The scale is compared exactly, so a ramp prints a line on each frame that moves it.
    if (GEngineLoop.m_GameTimeScaleCurrent != s_TimeScaleShown) {
        s_TimeScaleShown = GEngineLoop.m_GameTimeScaleCurrent;
        DEBUG_PRINT("Time scale at %u: %.2f\n", Frame, s_TimeScaleShown);
    }
    for (int32_t i = 0; i < 4; ++i) {
        // A slot beyond the player count is treated as empty, and its record is cleared below.
        AGamePawn* Pawn = i < g_GameSettings.m_Current.iNumPlayers ? g_Pawns[i] : nullptr;
        FTracedScript Now;
        Now.Pawn = Pawn;
        if (Pawn != nullptr) {
            Now.Spline = Pawn->ClosestMovementSpline;
            Now.Flex = FlexBits(Pawn);
        }
        FTracedScript& Was = s_Traced[i];
        // The first frame of a wrestler in a slot only records his values; lines start with the
        // next change.
        if (Pawn != nullptr && Was.Pawn == Pawn) {
            if (Was.Spline != Now.Spline) {
                int32_t Section = -1, Index = -1;
                if (Now.Spline == nullptr)
                    DEBUG_PRINT("Pawn %d at %u: off spline\n", int(i), Frame);
                else if (SplinePlace(Pawn, Now.Spline, &Section, &Index))
                    DEBUG_PRINT("Pawn %d at %u: on spline %d.%d, location %.1f %.1f %.1f\n", int(i), Frame, int(Section),
                                int(Index), Pawn->Location.x, Pawn->Location.y, Pawn->Location.z);
            }
            // Flex 5, for example, is binary 101 and prints abs 1, chest 0, biceps 1.
            if (Was.Flex != Now.Flex)
                DEBUG_PRINT("Pawn %d at %u: flex abs %d, chest %d, biceps %d\n", int(i), Frame, Now.Flex & 1,
                            (Now.Flex >> 1) & 1, (Now.Flex >> 2) & 1);
        }
        // Stored whether or not a line was printed, so each change is looked at once.
        Was = Now;
    }
}
