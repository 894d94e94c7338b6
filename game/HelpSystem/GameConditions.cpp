// The help system's condition samplers and the per-player listener that ticks them.
#include "game/HelpSystem/GameConditions.h"

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/BuffTypes.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {

// CRC of the lock-up animation state's name.
constexpr uint32_t LOCK_UP_STATE_CRC = 0xD85E8DA8u;

// The pawn of a player index the match has, else null.
AGamePawn* PlayerPawn(int playerID) {
    // Bounded both by the players in the match and by the help system's own limit. The pawn entry
    // itself may still be null, so callers test the result.
    if (playerID < 0 || playerID >= g_GameSettings.m_Current.iNumPlayers || playerID >= HELP_NUM_PLAYERS) return nullptr;
    return g_Pawns[playerID];
}

// Leaves out the square root; callers compare the result with the squared range.
float DistanceSquared(const FVector& a, const FVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Counts a value each time it changes; values outside the table are remembered but not counted.
void CountOnChange(int32_t current, int32_t& previous, int32_t* counts, int32_t countSize) {
    // Staying in a value counts once: 3, 3, 5, 3 gives two for 3 and one for 5. Because previous
    // starts at 0 in both users, an initial 0 is not counted. Remembering values outside the table
    // means that 3, 99, 3 also counts 3 twice.
    if (current == previous) return;
    previous = current;
    if (current >= 0 && current < countSize) ++counts[current];
}

}  // namespace

void GameConditionEnergyLevel::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    // A maximum of zero would make the division below meaningless. On any of these exits curValue
    // keeps its last sample.
    if (!Pawn || !Pawn->StatTracker || Pawn->StatTracker->MaxEnergyLevel == 0.0f) return;
    curValue = Pawn->StatTracker->GetEnergyLevel() / Pawn->StatTracker->MaxEnergyLevel;
}

void GameConditionFinisherLevel::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    if (!Pawn || !Pawn->StatTracker || Pawn->StatTracker->MaxFinisherLevel == 0.0f) return;
    curValue = Pawn->StatTracker->GetFinisherLevel() / Pawn->StatTracker->MaxFinisherLevel;
}

bool GameConditionHealth::Check(AGamePawn* p, float pct) {
    if (!p) return false;
    // Read from the pawn at the time of the question, so this condition needs no Update. A limit
    // of 25 holds at exactly 25.
    return float(p->GetHealthPercentage(EHealthPart_Body)) <= pct;
}

bool GameConditionMatchType::Check(int t) { return UGameMatchManager::Singleton()->MatchType == t; }

bool GameConditionMatchRule::Check(int r) {
    return UGameMatchManager::Singleton()->IsMatchRuleOn(static_cast<unsigned char>(r)) != 0;
}

bool GameConditionBuffActive::Check(AGamePawn* p, int b) {
    // Rejects values past the last buff type before the cast to the enum.
    if (b >= BT_MAX) return false;
    return GameActiveBuffManager::GetInstance()->IsBuffTypeEnabled(static_cast<BuffTypes>(b), p) != 0;
}

void GameConditionPawnState::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    // Without a current state the last sampled name stays in place, and Check goes on answering
    // from it.
    if (!Pawn || !Pawn->AnimFSM || !Pawn->AnimFSM->CurrentState) return;
    curStateName = Pawn->AnimFSM->CurrentState->InternalName;
    if (curStateName.GetCRC() == LOCK_UP_STATE_CRC) HelpSetFlag(playerID, EGMNF_SeenLockUpTransitionHelp, 1);
}

bool GameConditionRangeToActor::Check(AGamePawn* a, AGamePawn* b, float r) {
    if (!a || !b) return false;
    return DistanceSquared(a->Location, b->Location) <= r * r;
}

bool GameConditionRangeToWorldPoint::Check(AGamePawn* p, int type, float r) {
    if (!p) return false;
    float Nearest = 0.0f;
    bool Found = false;
    for (const AGameWorldPoint& Point : g_WorldPoints) {
        if (Point.ThisPointType != type) continue;
        const float d = DistanceSquared(p->Location, Point.Location);
        // Found lets the first matching point replace the starting 0, which no squared distance
        // could undercut. Points 10 and 4 away leave 16, which is within a range of 5 because 16
        // <= 25. With no match the 0 remains and passes the test below.
        if (!Found || d < Nearest) Nearest = d;
        Found = true;
    }
    return Nearest <= r * r;
}

void GameConditionPawnRingStatus::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    if (!Pawn) return;
    if (Pawn->IsPawnOutOfRing()) {
        // The latch is not cleared, so the timer starts only on the first exit seen; later exits
        // return here.
        if (PawnOutRing) return;
        PawnOutRing = true;
        HelpStartTimer(playerID, EGTT_EnterRingTimer);
    } else if (PawnOutRing) {
        // Reached only after an exit has been seen, so a pawn that starts inside the ring does not
        // count as having come back.
        PawnInRing = true;
    }
}

void GameConditionReactionState::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    if (!Pawn) return;
    const int32_t State = Pawn->CurrentReactionState;
    // Runs before the hint tests so that every sampled change is counted, whichever branch
    // follows.
    CountOnChange(State, nPreviousReactionState, nNumTimesUsedReactionState, HELP_NUM_REACTION_STATES);
    if (State == EReact_IDLE_TURNBUCKLE) {
        HelpSetFlag(playerID, EGMNF_SeenClimbTBHelp, 1);
    } else if (Pawn->TargetPawn) {
        if (Pawn->TargetPawn->CurrentReactionState == EReact_RUN_IRISHWHIP) HelpSetFlag(playerID, EGMNF_SeenIrishWhipHelp, 1);
    } else if (State == EReact_CLIMB_ONTO_CAGE) {
        HelpSetFlag(playerID, EGMNF_SeenClimbCageHelp, 1);
    } else if (State == EReact_CAGE_TOP_STRADDLE) {
        HelpSetFlag(playerID, EGMNF_SeenEscapeCageHelp, 1);
        if (GameNamedTimers* Timers = HelpPlayerTimers(playerID)) {
            GameTimer& Timer = Timers->GetTimer(EGTT_StraddleCageTimer);
            // Update runs on every tick once the interval has passed, so without this test the
            // timer would return to zero for as long as the pawn straddles the cage.
            if (!Timer.bEnabled) {
                Timer.bEnabled = true;
                Timer.fTime = 0.0f;
            }
        }
    }
}

bool GameConditionReactionState::Check(AGamePawn* p, int s, int n) {
    if (!p || s < 0 || s >= HELP_NUM_REACTION_STATES) return false;
    // The counts come from the player sampled in Update; p is only tested for null. An n of 0
    // holds for any valid state.
    return nNumTimesUsedReactionState[s] >= n;
}

void GameConditionCombatType::Update(int playerID, float) {
    AGamePawn* Pawn = PlayerPawn(playerID);
    if (!Pawn) return;
    const int32_t Type = Pawn->CombatType;
    CountOnChange(Type, nPreviousCombatType, nNumTimesUsedCombatType, ECombatType_MAX);
    // Relies on the running attacks lying next to each other in the enum, with these two as first
    // and last.
    if (Type >= ECombatType_RUNNING_STRIKE && Type <= ECombatType_RUNNING_STRONG_GRAB)
        HelpSetFlag(playerID, EGMNF_SeenAttackWhileRunningHelp, 1);
}

bool GameConditionCombatType::Check(AGamePawn* p, int c, int n) {
    if (!p || c < 0 || c >= ECombatType_MAX) return false;
    return nNumTimesUsedCombatType[c] >= n;
}

GameConditionsListener::~GameConditionsListener() {
    // Iterates by reference so that the assignment clears the array entry itself and not a copy.
    for (GameBaseCondition*& Condition : Conditions) {
        delete Condition;
        Condition = nullptr;
    }
}

void GameConditionsListener::Init() {
    // A listener set up again at a new match gives its old conditions back first.
    for (GameBaseCondition*& Condition : Conditions) delete Condition;
    // The loop above leaves the freed pointers in the array, so every index below GCI_MAX needs an
    // assignment here. The new objects also start with zero counts, open latches and no elapsed
    // time.
    Conditions[GCI_EnergyLevel] = new GameConditionEnergyLevel;
    Conditions[GCI_FinisherLevel] = new GameConditionFinisherLevel;
    Conditions[GCI_Health] = new GameConditionHealth;
    Conditions[GCI_MatchType] = new GameConditionMatchType;
    Conditions[GCI_MatchRule] = new GameConditionMatchRule;
    Conditions[GCI_BuffActive] = new GameConditionBuffActive;
    Conditions[GCI_ShakestickInput] = new GameConditionShakestickInput;
    Conditions[GCI_PawnState] = new GameConditionPawnState;
    Conditions[GCI_RangeToActor] = new GameConditionRangeToActor;
    Conditions[GCI_RangeToWorldPoint] = new GameConditionRangeToWorldPoint;
    Conditions[GCI_PawnRingStatus] = new GameConditionPawnRingStatus;
    Conditions[GCI_ReactionState] = new GameConditionReactionState;
    Conditions[GCI_CombatType] = new GameConditionCombatType;
}

void GameConditionsListener::Tick(float dt) {
    for (GameBaseCondition* Condition : Conditions) {
        // Entries are null until Init has run.
        if (!Condition) continue;
        // Time is added before the test, so with a dt of 0.25 the fourth tick reaches the interval
        // of 1 and already updates, as does every tick after it.
        Condition->Tick(dt);
        if (Condition->CheckNeedToUpdate()) Condition->Update(assignedPawnID, dt);
    }
}
