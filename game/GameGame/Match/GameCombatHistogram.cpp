/*
 * Keeps a combat record for each player slot: totals by event type, a short queue of recent events
 * and a running combo. Events enter through OnCombatEvent, which credits the attacker, advances
 * that player's combo and can break the victim's. A combo also ends on a block or a time-out, and
 * Tick looks for time-outs between events. The query methods read the totals or walk a queue from
 * its newest entry backwards. The walks bounded by time need GameTime not to run backwards while
 * events are queued.
 */
#include "game/GameGame/Match/GameCombatHistogram.h"

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GameSettings.h"

namespace {
constexpr const char* kFile = "GameCombatHistogram";
// Two counters of one player closer together than this are counted once.
constexpr float kCounterWindow = 1.0f / 30.0f;

// The slots the match uses, never more than the histogram holds.
int32_t MatchPlayers() {
    // A negative player count gives 0, so a loop over the result does nothing.
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    return n < 0 ? 0 : (n > CombatHistogram::kNumPlayers ? CombatHistogram::kNumPlayers : n);
}
}  // namespace

CombatHistogram* CombatHistogram::pInstance = nullptr;

// ---- combo status ----

void SComboStatus::Reset(eComboType* comboType) {
    // -1 marks that no combo is running; EvaluateLastTimeStamp ignores negative times.
    m_FirstComboAttackTime = -1.0f;
    m_LastComboAttackTime = -1.0f;
    m_StartedWithGrapple = 0;
    if (comboType) {
        // The type is taken from the counter before it is cleared below. A count that meets both
        // limits is long, since that limit is tested first.
        if (m_ComboCounter == 0)
            *comboType = kNoCombo;
        else if (m_ComboCounter >= kLongComboEvents)
            *comboType = kLongCombo;
        else if (m_ComboCounter >= kMediumComboEvents)
            *comboType = kMediumCombo;
        else
            *comboType = kShortCombo;
    }
    m_ComboCounter = 0;
}

// Writes comboType only when the combo has timed out, so callers preset it to kNoCombo. A gap of
// exactly kComboTimeOut still continues the combo.
void SComboStatus::EvaluateLastTimeStamp(eComboType* comboType) {
    if (m_LastComboAttackTime >= 0.0f && GameTime - m_LastComboAttackTime > kComboTimeOut) Reset(comboType);
}

void SComboStatus::HandleCombatEvent(ECombatEvent event, eComboType* comboType) {
    if (comboType) *comboType = kNoCombo;
    // A stale combo is closed before the new event is looked at; otherwise a late hit would extend
    // it instead of starting another.
    EvaluateLastTimeStamp(comboType);
    if (event == ECombatEvent_Block) {
        Reset(comboType);
        return;
    }
    // An opening grab starts the clock but leaves the counter at 0, so a grab and two hits make a
    // count of 2. The first hit after it moves m_FirstComboAttackTime to its own time.
    if (m_ComboCounter == 0 && event == ECombatEvent_Grab) {
        m_FirstComboAttackTime = GameTime;
        m_LastComboAttackTime = GameTime;
        m_StartedWithGrapple = 1;
        return;
    }
    if (m_ComboCounter == 0) m_FirstComboAttackTime = GameTime;
    ++m_ComboCounter;
    m_LastComboAttackTime = GameTime;
}

void SPlayerCombatInfo::Reset() {
    for (uint32_t& Count : m_EventOccuranceCount) Count = 0;
    m_ComboStatus.Reset(nullptr);
    CombatEventQueue.clear();
    m_MediumLengthComboCount = 0;
    m_LongLengthComboCount = 0;
}

// ---- the histogram ----

CombatHistogram::CombatHistogram() { m_RegisteredEvents.reserve(8); }

CombatHistogram* CombatHistogram::GetInstance() {
    if (!pInstance) {
        pInstance = new CombatHistogram;
        pInstance->Reset();
        pInstance->Init();
    }
    return pInstance;
}

// Clearing the pointer lets the next GetInstance build a fresh histogram; pointers obtained
// earlier must not be used any more.
void CombatHistogram::DestroyInstance() {
    delete pInstance;
    pInstance = nullptr;
}

void CombatHistogram::Reset() {
    for (SPlayerCombatInfo& Info : m_combatHistogram) Info.Reset();
    m_RegisteredEvents.clear();
    // clear alone keeps the capacity, so a list that grew past 8 pairs is asked to give its memory
    // back before the starting room is reserved again.
    m_RegisteredEvents.shrink_to_fit();
    m_RegisteredEvents.reserve(8);
}

void CombatHistogram::Reset(int player) {
    QOR_ASSERT(player >= 0 && player < kNumPlayers, "player < ARRAY_COUNT(m_combatHistogram)", kFile, __LINE__);
    m_combatHistogram[player].Reset();
}

const SPlayerCombatInfo& CombatHistogram::Player(unsigned int player) const {
    QOR_ASSERT(player < unsigned(kNumPlayers), "player < ARRAY_COUNT(m_combatHistogram)", kFile, __LINE__);
    return m_combatHistogram[player];
}

void CombatHistogram::OnCombatEvent(AGamePawn* attacker, AGamePawn* victim, ECombatEvent eventType, int damageDealt,
                                    int haveToRegister) {
    QOR_ASSERT(attacker != nullptr, "FALSE", kFile, __LINE__);
    // A weapon passed as attacker is replaced by its last owner before anything is stored, so
    // pairs and totals belong to that pawn.
    if (AGameWeapon* Weapon = Cast<AGameWeapon>(attacker)) {
        attacker = Weapon->LastOwner;
        QOR_ASSERT(attacker != nullptr, "FALSE", kFile, __LINE__);
    }
    // With haveToRegister set, a pair is counted once until UnregisterCombatEvent or Reset drops
    // it; a repeat returns here and changes nothing.
    if (haveToRegister) {
        if (CombatEventIsRegistered(attacker, victim)) return;
        RegisterCombatEvent(attacker, victim);
    }
    const int32_t player = attacker->PlayerNumber;
    QOR_ASSERT(player >= 0 && player < kNumPlayers, "player < ARRAY_COUNT(m_combatHistogram)", kFile, __LINE__);
    SPlayerCombatInfo& Info = m_combatHistogram[player];

    if (eventType >= 0 && eventType < ECombatEvent_MAX) {
        // This event is not queued yet, so the check sees earlier ones only. An uncounted counter
        // is still queued and renews the window: counters at 1.00, 1.02 and 1.04 seconds count
        // once, as the third finds the second.
        if (eventType != ECombatEvent_Counter ||
            CountEventsInTimeInterval(ECombatEvent_Counter, kCounterWindow, unsigned(player)) == 0)
            ++Info.m_EventOccuranceCount[eventType];
        eComboType Ended = kNoCombo;
        Info.m_ComboStatus.HandleCombatEvent(eventType, &Ended);
        if (Ended == kLongCombo) ++Info.m_LongLengthComboCount;
        if (Ended == kMediumCombo) ++Info.m_MediumLengthComboCount;
    } else {
        DEBUG_PRINT("CombatHistogram hit invalid event %d\n", int(eventType));
    }

    // The null type means a combo broken by a hit adds nothing to the victim's medium or long
    // count.
    if (victim && victim->PlayerNumber >= 0 && victim->PlayerNumber < MatchPlayers() &&
        eventType != ECombatEvent_Block && eventType != ECombatEvent_Missed)
        m_combatHistogram[victim->PlayerNumber].m_ComboStatus.Reset(nullptr);

    // Dropping the oldest entry first keeps the queue within maxQueueLen and in time order.
    if (Info.CombatEventQueue.size() >= size_t(maxQueueLen)) Info.CombatEventQueue.erase(Info.CombatEventQueue.begin());
    Info.CombatEventQueue.push_back({eventType, GameTime, damageDealt, victim});
    QOR_ASSERT(Info.CombatEventQueue.size() <= size_t(maxQueueLen),
               "m_combatHistogram[player].CombatEventQueue.Num() <= maxQueueLen", kFile, __LINE__);
}

void CombatHistogram::RegisterCombatEvent(AGamePawn* attacker, AGamePawn* victim) {
    m_RegisteredEvents.emplace_back(attacker, victim);
}

void CombatHistogram::UnregisterCombatEvent(AGamePawn* attacker) {
    // Going backwards keeps the indices still to be visited valid while entries are erased. Pairs
    // are stored under a weapon's last owner, so pass that pawn, not the weapon.
    for (size_t i = m_RegisteredEvents.size(); i-- > 0;)
        if (m_RegisteredEvents[i].first == attacker) m_RegisteredEvents.erase(m_RegisteredEvents.begin() + long(i));
}

int CombatHistogram::CombatEventIsRegistered(AGamePawn* attacker, AGamePawn* victim) const {
    for (const auto& Pair : m_RegisteredEvents)
        if (Pair.first == attacker && Pair.second == victim) return 1;
    return 0;
}

void CombatHistogram::Tick(float, int) {
    for (int32_t p = 0; p < MatchPlayers(); ++p) {
        SPlayerCombatInfo& Info = m_combatHistogram[p];
        eComboType Ended = kNoCombo;
        // Without this, a combo followed by no further event would stay open and uncounted.
        Info.m_ComboStatus.EvaluateLastTimeStamp(&Ended);
        if (Ended == kLongCombo) ++Info.m_LongLengthComboCount;
        if (Ended == kMediumCombo) ++Info.m_MediumLengthComboCount;
    }
}

unsigned int CombatHistogram::CountEventsInQueue(ECombatEvent eventType, unsigned int queueLength,
                                                 unsigned int player) const {
    const std::vector<SCombatEvent>& Queue = Player(player).CombatEventQueue;
    unsigned int Count = 0;
    // A length of 0 never reaches 0 again on the way down, so the whole queue is walked.
    unsigned int Budget = queueLength;
    // Entries of every type use up the budget: a queueLength of 3 looks at the three newest
    // events, not at three matches.
    for (size_t i = Queue.size(); i-- > 0;) {
        if (Queue[i].m_EventType == eventType) ++Count;
        if (--Budget == 0) break;
    }
    return Count;
}

unsigned int CombatHistogram::CountEventsInTimeInterval(ECombatEvent eventType, float timeInterval,
                                                        unsigned int player) const {
    const std::vector<SCombatEvent>& Queue = Player(player).CombatEventQueue;
    const float Start = GameTime - timeInterval;
    unsigned int Count = 0;
    // Stops at the first entry older than Start; one exactly at Start is counted.
    for (size_t i = Queue.size(); i-- > 0 && Queue[i].m_Timestamp >= Start;)
        if (Queue[i].m_EventType == eventType) ++Count;
    return Count;
}

int CombatHistogram::IsPlayerOverwhelmed(AGamePawn* victim, AGamePawn* attacker, int byTheAttacker, float lastSeconds,
                                         int damageTaken, int hitsTaken) const {
    if (!victim || !attacker) return 0;
    const float Start = GameTime - lastSeconds;
    int Damage = 0;
    int Hits = 0;
    for (int32_t Slot = 0; Slot < kNumPlayers; ++Slot) {
        // With byTheAttacker set only the attacker's slot passes; with 0 only the other slots do.
        if ((Slot == attacker->PlayerNumber) != (byTheAttacker != 0)) continue;
        const std::vector<SCombatEvent>& Queue = m_combatHistogram[Slot].CombatEventQueue;
        for (size_t i = Queue.size(); i-- > 0 && Queue[i].m_Timestamp >= Start;) {
            if (Queue[i].m_Victim != victim) continue;
            Damage += Queue[i].m_DamageDealt;
            ++Hits;
        }
    }
    // A limit must be exceeded, not just met: with damageTaken 50 and hitsTaken 3, 50 damage from
    // 3 hits gives 0, while 51 damage or a fourth hit gives 1.
    return (Damage > damageTaken || Hits > hitsTaken) ? 1 : 0;
}

int CombatHistogram::GetCombatEventCount(unsigned int player, ECombatEvent event) const {
    const SPlayerCombatInfo& Info = Player(player);
    // Player has checked the slot; event is checked here because it indexes the totals directly.
    QOR_ASSERT(event >= 0 && event < ECombatEvent_MAX, "event >= 0 && event < ECombatEvent_MAX", kFile, __LINE__);
    return int(Info.m_EventOccuranceCount[event]);
}

int CombatHistogram::GetCombatSuccessCount(unsigned int player) const {
    const SPlayerCombatInfo& Info = Player(player);
    int Sum = 0;
    for (int32_t k = 0; k < ECombatEvent_MAX; ++k)
        if (k != ECombatEvent_Block && k != ECombatEvent_Missed) Sum += int(Info.m_EventOccuranceCount[k]);
    return Sum;
}

int CombatHistogram::GetCombatMissCount(unsigned int player) const {
    return int(Player(player).m_EventOccuranceCount[ECombatEvent_Missed]);
}

// Combos are added when they end, so a running one is not included, and a long one is not counted
// as medium too.
int CombatHistogram::GetMediumComboCount(unsigned int player) const {
    return int(Player(player).m_MediumLengthComboCount);
}

int CombatHistogram::GetLongComboCount(unsigned int player) const { return int(Player(player).m_LongLengthComboCount); }
