// The send-trigger reasons and their pool.
#include "game/BuffManager/SendTrigger/GameSendTriggerReasons.h"

#include <cstdlib>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"

// Evaluates the single conditions behind a send trigger and owns the objects that hold them. Each
// kind's Init copies its record and, for damage and state changes, notes the wrestler's present
// value as a starting point; later ticks compare live data from g_Pawns with it. The result is a
// flag that Satisfy sets and InitBase clears, and the send trigger reads it after ticking. A buff
// reason has no tick and acts in Init or at shutdown instead. The pool keeps one list per kind,
// and the reason's type picks the list on release.
GameReasonPool* GameReasonPool::m_pInstance = nullptr;

namespace {

// The wrestler a reason watches: its entry of g_Pawns, or none for an empty or impossible slot.
AGamePawn* ReasonPawn(int32_t PlayerNumber) {
    // Slots 0 to 3 are valid. The lookup is repeated on each call and no pawn pointer is kept in
    // the reason, so a slot that has been emptied or refilled since Init is noticed.
    if (PlayerNumber < 0 || PlayerNumber >= 4) return nullptr;
    return g_Pawns[PlayerNumber];
}

// The wrestler's stat tracker; none without a wrestler or tracker, whose counters then read 0.
UGamePawnStatTracker* ReasonStats(int32_t PlayerNumber) {
    AGamePawn* Pawn = ReasonPawn(PlayerNumber);
    return Pawn != nullptr ? Pawn->StatTracker : nullptr;
}

// Copies at most kReasonStateNames names of a record over a list of that many none names.
void FillStateNames(TArrayNoInit<FName>& List, const TArrayNoInit<FName>& Source) {
    // The new entries go behind whatever the list already holds, which is nothing for a fresh
    // reason. A record with 3 names gives 3 names and 7 none entries; one with 12 keeps its first
    // 10.
    const int32_t First = List.Num();
    for (int32_t i = 0; i < kReasonStateNames; ++i) new (List) FName(BuffNameNone());
    const int32_t Count = Source.Num() < kReasonStateNames ? Source.Num() : kReasonStateNames;
    for (int32_t i = 0; i < Count; ++i) List(First + i) = Source(i);
}

}  // namespace

void GameBaseReason::InitBase(int nPawnPlayerNumber, UGameReasonBase* pSourceReason) {
    m_bIsSatisfied = 0;
    // A placeholder that each kind's Init overwrites straight afterwards, so InitBase has to run
    // first. A reason left at STRT_BASE would be turned away by ReleaseReason.
    m_ReasonType = STRT_BASE;
    m_eStatus = RStatus_Inactive;
    m_nPawnPlayerNumber = nPawnPlayerNumber;
    // A null record is accepted here and counts as an or-reason, but the Init of each kind reads
    // its record right after this call and needs a real one.
    ConditionalRelationship = pSourceReason != nullptr ? pSourceReason->ConditionalRelationship : kReasonOr;
}

void GameBaseReason::Satisfy(const char* Kind) {
    m_bIsSatisfied = 1;
    DEBUG_PRINT("GameBuffSendTrigger: GameReason: %s: Satisfied", Kind);
}

// ---------------------------------------------------------------------------------------------------
void GameBuffReason::Init(int nPawnPlayerNumber, UGameReasonBuff* pSourceReason) {
    InitBase(nPawnPlayerNumber, pSourceReason);
    m_ReasonType = STRT_BUFF;
    m_bsBuffStatus = pSourceReason->m_bsBuffStatus;
    // Satisfied before any tick, so as an or-reason it fires the send trigger on the first Tick
    // that reaches it.
    if (m_bsBuffStatus == 0) Satisfy("BUFF");
}

void GameBuffReason::SendAtShutdown(FName CurrentTriggerName) {
    // This runs whenever the send trigger shuts down, whether or not it has fired. Any status
    // other than 1 sends nothing.
    if (m_bsBuffStatus != 1) return;
    AGamePawn* Pawn = ReasonPawn(m_nPawnPlayerNumber);
    if (Pawn == nullptr) return;
    // The flag is set before the send and stays set even when the state machine does not process
    // the name.
    Satisfy("BUFF");
    const int Sent = Pawn->AnimFSM != nullptr ? Pawn->AnimFSM->ProcessTriggerName(CurrentTriggerName, -1.0f, nullptr) : 0;
    if (Sent)
        DEBUG_PRINT("GameBuffSendTrigger: GameReasonBuff: Trigger Sent:");
    else
        DEBUG_PRINT("GameBuffSendTrigger: GameReasonBuff: ERROR: Trigger WAS NOT PROCESSED!");
}

// ---------------------------------------------------------------------------------------------------
void GameDamageReason::Init(int nPawnPlayerNumber, UGameReasonDamage* pSourceReason) {
    InitBase(nPawnPlayerNumber, pSourceReason);
    m_ReasonType = STRT_DAMAGE;
    m_nDamageValue = pSourceReason->m_nDamageValue;
    m_ddDamageDirection = pSourceReason->m_ddDamageDirection;
    m_dtDamgeType = pSourceReason->m_dtDamgeType;
    // Takes the counter's present value as the baseline, so damage from before Init is not
    // counted. Left at 0, the first tick would charge the wrestler's whole total against the
    // amount.
    if (HasWatchedCounter()) m_nDamage = ReadWatchedCounter();
}

// Both fields are unsigned, so the upper bound is enough. With a value of 2 or more in either,
// TickDamage returns early and the reason is never satisfied.
int GameDamageReason::HasWatchedCounter() const { return m_ddDamageDirection <= 1 && m_dtDamgeType <= 1 ? 1 : 0; }

int GameDamageReason::ReadWatchedCounter() {
    if (m_ddDamageDirection == 0) return m_dtDamgeType == 0 ? GetDamageTaken() : GetNumHitsTaken();
    return m_dtDamgeType == 0 ? GetDamageDelt() : GetNumHitsDelt();
}

int GameDamageReason::GetDamageTaken() {
    const UGamePawnStatTracker* S = ReasonStats(m_nPawnPlayerNumber);
    if (S == nullptr) return 0;
    // Adds up the four body regions, so the reason cannot tell where the damage landed.
    return S->TotalDamageTakenBody + S->TotalDamageTakenHead + S->TotalDamageTakenArms + S->TotalDamageTakenLegs;
}

int GameDamageReason::GetDamageDelt() {
    const UGamePawnStatTracker* S = ReasonStats(m_nPawnPlayerNumber);
    if (S == nullptr) return 0;
    return S->TotalDamageDoneBody + S->TotalDamageDoneHead + S->TotalDamageDoneArms + S->TotalDamageDoneLegs;
}

int GameDamageReason::GetNumHitsTaken() {
    const UGamePawnStatTracker* S = ReasonStats(m_nPawnPlayerNumber);
    if (S == nullptr) return 0;
    // The five kinds of move are added without weights: one regular hit and one power move make 2.
    return S->m_nRegularHitsTaken + S->m_nStrongHitsTaken + S->m_nPowerMovesTaken + S->m_nAerialMovesTaken +
           S->m_nSubmissionsTaken;
}

int GameDamageReason::GetNumHitsDelt() {
    const UGamePawnStatTracker* S = ReasonStats(m_nPawnPlayerNumber);
    if (S == nullptr) return 0;
    return S->m_nRegularHits + S->m_nStrongHits + S->m_nPowerMoves + S->m_nAerialMoves + S->m_nSubmissions;
}

void GameDamageReason::TickDamage() {
    if (!HasWatchedCounter()) return;
    UpdateCount(ReadWatchedCounter(), m_nDamage);
    // Moves the baseline up after counting, so each tick charges only what has changed since the
    // last one.
    m_nDamage = ReadWatchedCounter();
}

// Lowers the amount still needed by the size of the change. With 50 needed, a counter going from
// 120 to 150 leaves 20, and going on to 175 leaves -5, which satisfies the reason. A falling
// counter also lowers the amount, since the difference is taken without its sign.
void GameDamageReason::UpdateCount(int nNew, int nOld) {
    // In 64 bits, so no difference of counters overflows; the amount left stops at the int32 range.
    int64_t Left = int64_t(m_nDamageValue) - std::llabs(int64_t(nOld) - int64_t(nNew));
    if (Left < INT32_MIN) Left = INT32_MIN;
    // The cast cannot overflow upwards, because only a value of 0 or more was subtracted from an
    // int32.
    m_nDamageValue = int32_t(Left);
    if (m_nDamageValue <= 0) Satisfy("DAMAGE");
}

// ---------------------------------------------------------------------------------------------------
void GameStateChangeReason::Init(int nPawnPlayerNumber, UGameReasonStateChange* pSourceReason) {
    InitBase(nPawnPlayerNumber, pSourceReason);
    m_ReasonType = STRT_STATECHANGE;
    // Both names start at the present state, so the first tick does not mistake the state the
    // wrestler was already in for a change.
    m_CurrentTickStateName = m_PreviousTickStateName = CurrentStateName();
    FillStateNames(m_szOnEnterStates, pSourceReason->m_szOnEnterStates);
    FillStateNames(m_szOnExitStates, pSourceReason->m_szOnExitStates);
    m_bCurrentState = pSourceReason->m_bCurrentState ? 1 : 0;
}

FName GameStateChangeReason::CurrentStateName() const {
    AGamePawn* Pawn = ReasonPawn(m_nPawnPlayerNumber);
    if (Pawn == nullptr || Pawn->AnimFSM == nullptr || Pawn->AnimFSM->CurrentState == nullptr) return BuffNameNone();
    return Pawn->AnimFSM->CurrentState->InternalName;
}

int GameStateChangeReason::ListNames(const TArrayNoInit<FName>& List, FName State) {
    // Without this test, a wrestler with no state would match the none entries that pad a short
    // list.
    if (State.Index == 0) return 0;
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i) == State) return 1;
    return 0;
}

int GameStateChangeReason::ValidateStates() {
    if (m_szOnEnterStates.Num() == 0 && m_szOnExitStates.Num() == 0 && m_bCurrentState == 0) {
        DEBUG_PRINT("GameBuffSendTrigger: State Change ReasonTrigger has no States listed. Please Add at least one State");
        return 0;
    }
    return 1;
}

void GameStateChangeReason::TickStates() {
    m_CurrentTickStateName = CurrentStateName();
    // Looks at the current state alone, without asking for a change: a wrestler already in a
    // listed state at Init satisfies the reason on the first tick. A state entered and left
    // between two ticks goes unseen.
    if (ListNames(m_szOnEnterStates, m_CurrentTickStateName)) {
        Satisfy("STATE CHANGE");
        return;
    }
    // The none name takes part in this comparison like any state, so with m_bCurrentState set,
    // losing the state machine counts as a change.
    if (!(m_CurrentTickStateName == m_PreviousTickStateName)) {
        if (m_bCurrentState || ListNames(m_szOnExitStates, m_CurrentTickStateName)) {
            Satisfy("STATE CHANGE");
            return;
        }
    }
    m_PreviousTickStateName = m_CurrentTickStateName;
}

// ---------------------------------------------------------------------------------------------------
void GameTimeReason::Init(int nPawnPlayerNumber, UGameReasonTime* pSourceReason) {
    InitBase(nPawnPlayerNumber, pSourceReason);
    m_ReasonType = STRT_TIME;
    m_fTime = pSourceReason->m_fTime;
    m_ttTimeType = pSourceReason->m_ttTimeType;
}

void GameTimeReason::TickTime(float fDeltaTime) {
    // Type 0 takes one off per tick whatever the frame time, so 3.0 is satisfied on the third
    // tick. Type 1 takes off the elapsed time, so 3.0 with steps of 0.5 needs six ticks.
    if (m_ttTimeType == 0)
        m_fTime -= 1.0f;
    else if (m_ttTimeType == 1)
        m_fTime -= fDeltaTime;
    // Tested for every type, so a time of 0 or less is satisfied on the first tick. Any other type
    // never counts down, and a positive time then stays unsatisfied.
    if (m_fTime <= 0.0f) Satisfy("TIME");
}

// ---------------------------------------------------------------------------------------------------
GameReasonPool* GameReasonPool::GetInstance() {
    if (m_pInstance == nullptr) m_pInstance = new GameReasonPool();
    return m_pInstance;
}

GameReasonPool::~GameReasonPool() {
    for (TArrayNoInit<GameReasonSlot>* List :
         {&m_aoBuffReasonList, &m_aoTimeReasonList, &m_aoDamageReasonList, &m_aoStateChangeReasonList}) {
        // The slots hold base pointers; the virtual destructor lets each kind free its own
        // members, such as the name lists of a state-change reason.
        for (int32_t i = 0; i < List->Num(); ++i) delete (*List)(i).m_pReason;
        List->Empty();
    }
}

int GameReasonPool::ReleaseReason(GameBaseReason* pInReason) {
    if (pInReason == nullptr) return 0;
    TArrayNoInit<GameReasonSlot>* List = nullptr;
    // Only the list of the reason's own kind is searched, so m_ReasonType must still be the one
    // its constructor or Init set.
    switch (pInReason->GetReasonType()) {
        case STRT_BUFF: List = &m_aoBuffReasonList; break;
        case STRT_DAMAGE: List = &m_aoDamageReasonList; break;
        case STRT_STATECHANGE: List = &m_aoStateChangeReasonList; break;
        case STRT_TIME: List = &m_aoTimeReasonList; break;
        default: return 0;
    }
    for (int32_t i = 0; i < List->Num(); ++i) {
        if ((*List)(i).m_pReason != pInReason) continue;
        (*List)(i).m_bInUse = 0;
        // The reason stays allocated and listed, so releasing it again also returns 1.
        return 1;
    }
    return 0;
}
