// The wrestlers' developer trace (see the header).
#include "game/GamePawn/GamePawnTrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GameSettings.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

// The custom-flag words traced per list (32 flags each): enough for both of the manager's lists.
constexpr int32_t kTracedFlagWords = 2;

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
    const UZQ_FSMMachine* Behaviour[MATCH_HOOK_AI_BEHAVIOURS] = {};
    const UZQ_FSMState* BehaviourState[MATCH_HOOK_AI_BEHAVIOURS] = {};
    // The rope-simulation slots, the two rope-lock bones, the custom flags set and the style-point
    // override; a wrestler's first frame compares against these starting values.
    int32_t RopePoints[4] = {-1, -1, -1, -1};
    int32_t RopeBones[2] = {0, 0};
    uint32_t Flags[2][kTracedFlagWords] = {};
    int32_t Override = 0;
    bool bOverride = false;
};

// The custom-flag words of a wrestler: the resettable list's, then the other's. Nothing here may
// take memory: the trace outlives the match heaps.
void FlagWordsOf(const AGamePawn* Pawn, uint32_t (&Words)[2][kTracedFlagWords]) {
    const TArrayNoInit<int32_t>* Lists[2] = {&Pawn->StateCustomFlags.m_aiCustomFlags,
                                              &Pawn->StateCustomFlags.m_aiCustomFlags_NoReset};
    for (int32_t l = 0; l < 2; ++l)
        for (int32_t w = 0; w < kTracedFlagWords; ++w) Words[l][w] = w < Lists[l]->Num() ? uint32_t((*Lists[l])(w)) : 0u;
}

// The names of the flags set in the words, each list's in its order, "none" when none is.
void FlagNames(const uint32_t (&Words)[2][kTracedFlagWords], char* Text, size_t Size) {
    const char* const* Lists[2] = {GCustomFlagNames, GCustomFlagNames_NoReset};
    const int32_t Counts[2] = {GCustomFlagNameCount, GCustomFlagNameCount_NoReset};
    size_t Used = 0;
    Text[0] = 0;
    for (int32_t l = 0; l < 2; ++l)
        for (int32_t i = 0; i < Counts[l] && i / 32 < kTracedFlagWords; ++i)
            if (((Words[l][i / 32] >> (i % 32)) & 1u) && Used < Size) {
                const int n = std::snprintf(Text + Used, Size - Used, "%s%s", Used ? " " : "", Lists[l][i]);
                if (n > 0) Used += size_t(n);
            }
    if (Used == 0) std::snprintf(Text, Size, "none");
}

// The lines of what a move's script set on the wrestler that changed since the last frame.
void TraceScriptSettings(int32_t Slot, const AGamePawn* Pawn, FTracedPawn& Now, const FTracedPawn& Was) {
    const unsigned Frame = unsigned(VIGetRetraceCount());
    for (int32_t k = 0; k < 4; ++k) Now.RopePoints[k] = Pawn->RopeLockedBone[k];
    Now.RopeBones[0] = Pawn->LockToRope1;
    Now.RopeBones[1] = Pawn->LockToRope2;
    bool RopeChanged = Now.RopeBones[0] != Was.RopeBones[0] || Now.RopeBones[1] != Was.RopeBones[1];
    for (int32_t k = 0; k < 4; ++k) RopeChanged = RopeChanged || Now.RopePoints[k] != Was.RopePoints[k];
    if (RopeChanged)
        DEBUG_PRINT("Pawn %d at %u: rope points %d %d %d %d, rope bones %d %d\n", int(Slot), Frame, int(Now.RopePoints[0]),
                    int(Now.RopePoints[1]), int(Now.RopePoints[2]), int(Now.RopePoints[3]), int(Now.RopeBones[0]),
                    int(Now.RopeBones[1]));
    FlagWordsOf(Pawn, Now.Flags);
    if (std::memcmp(Now.Flags, Was.Flags, sizeof Now.Flags) != 0) {
        char Names[1024];
        FlagNames(Now.Flags, Names, sizeof Names);
        DEBUG_PRINT("Pawn %d at %u: custom flags %s\n", int(Slot), Frame, Names);
    }
    Now.bOverride = Pawn->bOverrideStylePoints != 0;
    Now.Override = Now.bOverride ? Pawn->nOverrideStylePointsValue : 0;
    if (Now.bOverride != Was.bOverride || Now.Override != Was.Override) {
        if (Now.bOverride)
            DEBUG_PRINT("Pawn %d at %u: style-point override %d\n", int(Slot), Frame, int(Now.Override));
        else
            DEBUG_PRINT("Pawn %d at %u: style-point override off\n", int(Slot), Frame);
    }
}

// A state a created player's overlay gave him has the name of the base state it stands in for: it gets
// a second line with the finisher set it was stamped with and the script it plays.
void TraceCreatedPlayerState(int32_t Slot, const AnimFSMState* State) {
    if (State == nullptr || State->templateStyle != ANIMFSM_STYLE_CAP) return;
    const char* Name = State->InternalName.GetName();
    const char* Script = State->NumAnimTrees > 0 && State->ScriptName != nullptr ? State->ScriptName[0].GetName() : nullptr;
    DEBUG_PRINT("Pawn %d at %u: created player's state %s, finisher set %u, script %s\n", int(Slot),
                unsigned(VIGetRetraceCount()), Name != nullptr ? Name : "None", unsigned(State->templateCharType),
                Script != nullptr ? Script : "None");
}

// The controller of a computer-controlled wrestler whose AI runs, or null; with one, its running
// behaviours and their states.
const AGameAIController* RunningAI(const AGamePawn* Pawn, FTracedPawn& Into) {
    if (Pawn == nullptr || !Pawn->bIsAIControlled || Pawn->Controller == nullptr) return nullptr;
    return MATCH_HOOK(AIBehaviours)(Pawn->Controller, Into.Behaviour, Into.BehaviourState) ? Pawn->Controller : nullptr;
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
            RunningAI(Pawn, Now);
        }
        FTracedPawn& Was = s_Traced[i];
        if (Pawn != nullptr && (Was.Pawn != Pawn || Was.State != Now.State || Was.Target != Now.Target ||
                                Was.Master != Now.Master)) {
            const char* Name = Now.State != nullptr ? Now.State->InternalName.GetName() : nullptr;
            DEBUG_PRINT("Pawn %d at %u: state %s, target %d, master %d, location %.1f %.1f %.1f\n", int(i),
                        unsigned(VIGetRetraceCount()), Name != nullptr ? Name : "None", int(SlotOf(Now.Target)),
                        int(SlotOf(Now.Master)), Pawn->Location.x, Pawn->Location.y, Pawn->Location.z);
            if (Now.State != Was.State || Was.Pawn != Pawn) TraceCreatedPlayerState(i, Now.State);
        }
        if (Pawn != nullptr) TraceScriptSettings(i, Pawn, Now, Was.Pawn == Pawn ? Was : FTracedPawn());
        // A computer wrestler whose running behaviours (or their states) changed.
        FTracedPawn Running;
        if (const AGameAIController* AI = RunningAI(Pawn, Running)) {
            bool Changed = Was.Pawn != Pawn;
            for (int32_t b = 0; b < MATCH_HOOK_AI_BEHAVIOURS; ++b)
                Changed = Changed || Was.Behaviour[b] != Now.Behaviour[b] || Was.BehaviourState[b] != Now.BehaviourState[b];
            if (Changed) {
                char Texts[MATCH_HOOK_AI_BEHAVIOURS][MATCH_HOOK_AI_TEXT_BYTES];
                for (int32_t b = 0; b < MATCH_HOOK_AI_BEHAVIOURS; ++b) {
                    MATCH_HOOK(AIBehaviourText)(AI, b, Texts[b]);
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

void GamePawnTraceStylePoints(int Player, int Points) {
    if (!g_HostTracePawns) return;
    DEBUG_PRINT("Pawn %d at %u: style points %d\n", Player, unsigned(VIGetRetraceCount()), Points);
}

void GamePawnTracePlayerBuff(int Player, const char* Name, int Added) {
    if (!g_HostTracePawns) return;
    DEBUG_PRINT("Pawn %d at %u: player buff %s %s\n", Player, unsigned(VIGetRetraceCount()), Name != nullptr ? Name : "None",
                Added ? "added" : "removed");
}
