// The wrestlers' developer trace (see the header).
#include "game/GamePawn/GamePawnTrace.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

struct FTracedPawn {
    const AGamePawn* Pawn = nullptr;
    const AnimFSMState* State = nullptr;
    const AGamePawn* Target = nullptr;
    const AGamePawn* Master = nullptr;
};

FTracedPawn s_Traced[4];

int32_t SlotOf(const AGamePawn* Pawn) { return Pawn != nullptr ? int32_t(Pawn->PlayerNumber) : -1; }

}  // namespace

void GamePawnTraceForget() {
    for (FTracedPawn& Traced : s_Traced) Traced = FTracedPawn();
}

void GamePawnTraceFrame() {
    if (!g_HostTracePawns) return;
    for (int32_t i = 0; i < 4; ++i) {
        const AGamePawn* Pawn = i < g_GameSettings.m_Current.iNumPlayers ? g_Pawns[i] : nullptr;
        FTracedPawn Now;
        Now.Pawn = Pawn;
        if (Pawn != nullptr) {
            Now.State = Pawn->AnimFSM != nullptr ? Pawn->AnimFSM->CurrentState : nullptr;
            Now.Target = Pawn->TargetPawn;
            Now.Master = Pawn->OwningPuppetMaster;
        }
        FTracedPawn& Was = s_Traced[i];
        if (Pawn != nullptr && (Was.Pawn != Pawn || Was.State != Now.State || Was.Target != Now.Target ||
                                Was.Master != Now.Master)) {
            const char* Name = Now.State != nullptr ? Now.State->InternalName.GetName() : nullptr;
            DEBUG_PRINT("Pawn %d at %u: state %s, target %d, master %d, location %.1f %.1f %.1f\n", int(i),
                        unsigned(VIGetRetraceCount()), Name != nullptr ? Name : "None", int(SlotOf(Now.Target)),
                        int(SlotOf(Now.Master)), Pawn->Location.x, Pawn->Location.y, Pawn->Location.z);
        }
        Was = Now;
    }
}
