// Counters, reversals and finisher checks of a wrestler: the success rates, the reversal-spam guard,
// the counter window report, the finisher-victim test, the delayed body-zone reset and the clearing
// of an attack's contacts.
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"

namespace {

constexpr uint8_t kFinisherVictimStateType = 6;
constexpr uint8_t ECombatType_FINISHER = 5;

float Percentage(int32_t Part, int32_t Total) { return Total > 0 ? 100.0f * float(Part) / float(Total) : 0.0f; }

}  // namespace

float AGamePawn::SuccessRateCounters() const {
    if (StatTracker == nullptr) return 0.0f;
    const UGamePawnStatTracker& S = *StatTracker;
    return Percentage(S.m_nCounters,
                      S.m_nCounters + S.m_nRegularHitsTaken + S.m_nStrongHitsTaken + S.m_nAerialMovesTaken);
}

float AGamePawn::SuccessRateReversals() const {
    if (StatTracker == nullptr) return 0.0f;
    const UGamePawnStatTracker& S = *StatTracker;
    return Percentage(S.m_nReversals, S.m_nReversals + S.m_nPowerMovesTaken + S.m_nSubmissionsTaken);
}

void AGamePawn::RecordReversalKeyPress() {
    const float t = CurrentAnimSeq != nullptr ? CurrentAnimSeq->CurrentTime : 0.0f;
    if (t - ReversalTimeStamp < float(ReversalSpamTime) / 60.0f) {
        ReversalSpammed = 1;
        DEBUG_PRINT("Reversal spamming triggered");
    }
    ReversalTimeStamp = t;
}

void AGamePawn::ClearReversalSpam() {
    DEBUG_PRINT("Reversal spamming cleared");
    ReversalSpammed = 0;
}

void AGamePawn::EnableTimeBasedCounter(int StartTick, int CounterDuration) {
    (void)StartTick;
    const float d = float(CounterDuration) / 60.0f;
    const float m = CurrentCounterWindowMod * 0.5f;
    // The window opens m before the start and closes m after the end; one that would open before 0
    // opens at 0 and gains the cut-off part at its end, so its length is 2m + d either way.
    DEBUG_PRINT("The counter window will be %d long", MathTableIndex(60.0f * (2.0f * m + d)));
}

int AGamePawn::AmIFinisherVictim() {
    if (OwningPuppetMaster == nullptr || AnimFSM == nullptr || AnimFSM->CurrentState == nullptr) return 0;
    if (AnimFSM->CurrentState->StateType != kFinisherVictimStateType) return 0;
    const AnimFSMMachineInstance* Holder = OwningPuppetMaster->AnimFSM;
    if (Holder == nullptr || Holder->CurrentState == nullptr) return 0;
    return Holder->CurrentState->CombatType == ECombatType_FINISHER ? 1 : 0;
}

void AGamePawn::CheckResetBodyZones() {
    if (BodyZoneResetDelayCount == 0) return;
    if (--BodyZoneResetDelayCount != 0) return;
    BZD_RegistrationPoint_1 = BZD_OriginalPoint_1;
    BZD_RegistrationPoint_4 = BZD_OriginalPoint_4;
    BZD_RegistrationPoint_2 = BZD_OriginalPoint_2;
    BZD_RegistrationPoint_3 = BZD_OriginalPoint_3;
    BodyZoneRotation = 0;
}

void AGamePawn::ClearDefenderAttackList() {
    m_aCollisionEvents.Reset();
    DefenderAttackList.Reset();
    // The combat record forgets this pawn's pending pairs once the combat record exists.
}
