// The wrestlers' developer trace (see the header).
#include "game/GamePawn/GamePawnTrace.h"

#include <cmath>
#include <cstdio>

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIController.h"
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
    // The coupling's anchor distance last shown (tenths), -1 while none has been shown.
    long AnchorShown = -1;
    // The master's facing at the end of the frame: the one his coupling step takes in the next frame,
    // before he turns in it.
    FRotator MasterFacing{};
    // A computer wrestler's running behaviours and their states, per behaviour slot.
    const UZQ_FSMMachine* Behaviour[aifsm_bt_MAX] = {};
    const UZQ_FSMState* BehaviourState[aifsm_bt_MAX] = {};
};

// The AI instance of a computer-controlled wrestler, or null.
UZQ_AIFSMInstance* AIInstanceOf(const AGamePawn* Pawn) {
    if (Pawn == nullptr || !Pawn->bIsAIControlled || Pawn->Controller == nullptr) return nullptr;
    UZQ_AIFSMComponent* Component = Pawn->Controller->AIFSMComponent;
    return Component != nullptr ? Component->FSMInstance : nullptr;
}

FTracedPawn s_Traced[4];

int32_t SlotOf(const AGamePawn* Pawn) { return Pawn != nullptr ? int32_t(Pawn->PlayerNumber) : -1; }

// How far a coupled pawn's anchor lies from its master's, both taken with the master's facing as his
// coupling step took it (a master who turns later in the frame has turned his anchor on since).
float AnchorDistance(const AGamePawn* Pawn, const AGamePawn* Master, const FRotator& Facing) {
    const FVector Own = Pawn->GetPuppetAnchor(Facing);
    const FVector Lead = Master->GetPuppetAnchor(Facing);
    const float dx = Own.x - Lead.x, dy = Own.y - Lead.y, dz = Own.z - Lead.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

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
            if (UZQ_AIFSMInstance* Instance = AIInstanceOf(Pawn)) {
                for (int32_t b = 0; b < aifsm_bt_MAX; ++b) {
                    Now.Behaviour[b] = Instance->CurrentBehavior[b];
                    const UZQ_AIFSMScriptContext* Context = Now.Behaviour[b] ? Instance->ContextOf(Instance->CurrentBehavior[b]) : nullptr;
                    Now.BehaviourState[b] = Context != nullptr ? Context->CurrentState : nullptr;
                }
            }
        }
        FTracedPawn& Was = s_Traced[i];
        if (Pawn != nullptr && (Was.Pawn != Pawn || Was.State != Now.State || Was.Target != Now.Target ||
                                Was.Master != Now.Master)) {
            const char* Name = Now.State != nullptr ? Now.State->InternalName.GetName() : nullptr;
            DEBUG_PRINT("Pawn %d at %u: state %s, target %d, master %d, location %.1f %.1f %.1f\n", int(i),
                        unsigned(VIGetRetraceCount()), Name != nullptr ? Name : "None", int(SlotOf(Now.Target)),
                        int(SlotOf(Now.Master)), Pawn->Location.x, Pawn->Location.y, Pawn->Location.z);
        }
        // A computer wrestler whose running behaviours (or their states) changed.
        if (UZQ_AIFSMInstance* Instance = AIInstanceOf(Pawn)) {
            bool Changed = Was.Pawn != Pawn;
            for (int32_t b = 0; b < aifsm_bt_MAX; ++b)
                Changed = Changed || Was.Behaviour[b] != Now.Behaviour[b] || Was.BehaviourState[b] != Now.BehaviourState[b];
            if (Changed) {
                char Texts[aifsm_bt_MAX][AI_DEBUG_TEXT_BYTES];
                for (int32_t b = 0; b < aifsm_bt_MAX; ++b) {
                    GameAIBehaviourText(Instance, b, Texts[b]);
                    if (Texts[b][0] == 0) std::snprintf(Texts[b], sizeof(Texts[b]), "-");
                }
                DEBUG_PRINT("AI %d at %u: %s | %s | %s\n", int(i), unsigned(VIGetRetraceCount()), Texts[0], Texts[1],
                            Texts[2]);
            }
        }
        // A coupled pawn: from the first frame after the coupling (the frame that couples runs the
        // master's coupling step before the link exists), and again whenever the distance shown changes.
        if (Pawn != nullptr && Now.Master != nullptr && Was.Pawn == Pawn && Was.Master == Now.Master) {
            const float Distance = AnchorDistance(Pawn, Now.Master, Was.MasterFacing);
            const long Shown = std::lround(Distance * 10.0f);
            if (Shown != Was.AnchorShown)
                DEBUG_PRINT("Pawn %d at %u: anchor %.1f from master %d\n", int(i), unsigned(VIGetRetraceCount()),
                            Distance, int(SlotOf(Now.Master)));
            Now.AnchorShown = Shown;
        }
        if (Now.Master != nullptr) Now.MasterFacing = Now.Master->Rotation;
        Was = Now;
    }
}
