// The help system's per-player memory and its rule book: twenty-five hint rules tested in a fixed order
// for every human player each frame. A rule whose flag is already set is passed over; one that holds
// sets its flag, stops its stopwatch if it has one, and asks the message manager to show its hint.
#include "game/HelpSystem/GameHelpSystem.h"

#include "game/BuffManager/BuffTypes.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {

// The animation state the cage and charged-move hints wait for.
FName s_IdleName;

// Trigger-volume types the rules test.
constexpr uint8_t VOLUME_TURNBUCKLE = 0, VOLUME_INSIDE_ROPES = 1, VOLUME_APRON = 3;
// The world point type of the cage door.
constexpr int32_t WORLD_POINT_CAGE_DOOR = 26;

// What one rule reads: the player, the pawn, the opponent and partner (either may be null), and the
// player's conditions, stopwatches and flags.
struct FHelpRuleContext {
    // The last three members are references, so even a const context changes the player's own
    // state: StartedStopwatch writes a timer, and looking up a timer or flag for the first time
    // takes a slot for it.
    int32_t Player;
    AGamePawn* Pawn;
    AGamePawn* Opponent;
    AGamePawn* Partner;
    GameConditionsListener& Conditions;
    GameNamedTimers& Timers;
    GameMatchNamedFlags& Flags;

    GameBaseCondition& Condition(EGameConditionIndex i) const { return *Conditions.Conditions[i]; }
    // The cast is unchecked, so the slot at GCI_EnergyLevel has to hold a
    // GameConditionEnergyLevel. The same pairing of index and class applies to the finisher and
    // ring status reads.
    float Energy() const { return static_cast<GameConditionEnergyLevel&>(Condition(GCI_EnergyLevel)).curValue; }
    float Finisher() const { return static_cast<GameConditionFinisherLevel&>(Condition(GCI_FinisherLevel)).curValue; }
    bool HealthAtMost(AGamePawn* p, float pct) const { return Condition(GCI_Health).Check(p, pct); }
    bool Entered(int32_t state, int32_t n) const { return Condition(GCI_ReactionState).Check(Pawn, state, n); }
    bool Used(int32_t type, int32_t n) const { return Condition(GCI_CombatType).Check(Pawn, type, n); }
    bool Within(AGamePawn* other, float d) const { return Condition(GCI_RangeToActor).Check(Pawn, other, d); }
    bool NearCageDoor(float d) const { return Condition(GCI_RangeToWorldPoint).Check(Pawn, WORLD_POINT_CAGE_DOOR, d); }
    bool AnimIdle() const { return Condition(GCI_PawnState).Check(Player, s_IdleName); }
    bool InVolume(uint8_t type) const { return Pawn->FindInsideTriggerVolume(type)->InsideVolumeTypeArray[type] != 0; }
    // A stopwatch that has not been started reads 0, because GetTimer adds a new key disabled at
    // time 0; rules that wait for a minimum time therefore fail until it is started.
    float Stopwatch(EGameTimerType t) const { return Timers.GetTimer(t).fTime; }
    bool CageMatch() const { return UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage; }
    bool HasAbility(int32_t k) const {
        for (int i = 0; i < Pawn->CTA_GetNumMBAbilities(); ++i)
            if (Pawn->CTA_GetMBAbility(i) == k) return true;
        return false;
    }
    // A two-stage rule's stopwatch: the first qualifying tick starts it and fails; later ones compare.
    bool StartedStopwatch(EGameTimerType t) const {
        GameTimer& Timer = Timers.GetTimer(t);
        // Time 0 doubles as the mark for not started. With a dt of 0.5 and a 2 second limit, the
        // first qualifying tick starts the watch, the next three read 0.5, 1.0 and 1.5, and the
        // fourth reads 2.0 and passes a >= test. The watch runs on between qualifying ticks, since
        // Tick advances it whatever the rule says.
        if (Timer.fTime <= 0.0f) {
            Timer.bEnabled = true;
            Timer.fTime = 0.0f;
            return false;
        }
        return true;
    }
};

using FHelpRuleTest = bool (*)(const FHelpRuleContext&);

struct FHelpRule {
    eHelpMessageIDs Hint;
    EGameMatchNamedFlags Flag;           // set when the rule fires; the rule is passed over while it reads 1
    EGameMatchNamedFlags AlsoPassedOver; // a second flag that passes the rule over (EGMNF_MAX: none)
    EGameTimerType Stopwatch;            // stopped and zeroed when the rule fires (EGTT_MAX: none)
    FHelpRuleTest Holds;
};

bool Running(const FHelpRuleContext& c) { return c.Pawn->CurrentReactionState == EReact_RUNNING; }

const FHelpRule kHelpRules[] = {
    {HelpMessageID_ExtremeMovesHelp, EGMNF_SeenExtremeMovesHelp, EGMNF_UsedExtremeEnergy, EGTT_MAX,
     [](const FHelpRuleContext& c) { return c.Energy() >= 1.0f; }},
    {HelpMessageID_TurnbuckleHelp, EGMNF_SeenTurnbuckleHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return c.Energy() >= 0.33f && c.Entered(EReact_IDLE_TURNBUCKLE, 1) && c.HasAbility(1);
     }},
    {HelpMessageID_ExtremeRunMoveHelp, EGMNF_SeenExtremeMovesHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         // This hint shares its flag with the extreme moves hint above, so whichever fires first
         // silences the other. At full energy the earlier row wins, unless EGMNF_UsedExtremeEnergy
         // is set, which passes over only that row.
         return c.Energy() >= 0.33f && c.Entered(EReact_RUNNING, 1) &&
                (c.HasAbility(2) || c.HasAbility(3) || c.HasAbility(4));
     }},
    {HelpMessageID_FinisherHelp, EGMNF_SeenFinisherHelp, EGMNF_UsedFinisher, EGTT_FinisherTimer,
     [](const FHelpRuleContext& c) { return c.Stopwatch(EGTT_FinisherTimer) >= 60.0f && c.Finisher() >= 1.0f; }},
    {HelpMessageID_DangerZoneHelp, EGMNF_SeenDangerZoneHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) { return c.HealthAtMost(c.Pawn, g_GameSettings.fDangerZoneLimit); }},
    {HelpMessageID_PinningOpponentHelp, EGMNF_SeenOpponentPinHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         if (!c.Opponent || !c.Within(c.Opponent, 200.0f)) return false;
         const int32_t State = c.Opponent->CurrentReactionState;
         return (State == EReact_FACE_UP_ON_GROUND || State == EReact_FACE_DOWN_ON_GROUND) &&
                c.HealthAtMost(c.Opponent, 33.0f);
     }},
    {HelpMessageID_PinKickOutHelp, EGMNF_SeenPinKickOutHelp, EGMNF_MAX, EGTT_PinnedTimer,
     [](const FHelpRuleContext& c) {
         // The pinned stopwatch is read but not started by this rule, so the hint waits until it
         // has been started elsewhere and has passed one second.
         return c.Condition(GCI_BuffActive).Check(c.Pawn, int(BT_PIN_GAME)) &&
                c.Condition(GCI_ShakestickInput).Check(c.Player, 1) && c.Stopwatch(EGTT_PinnedTimer) > 1.0f;
     }},
    {HelpMessageID_PinBreakUpHelp, EGMNF_SeenPinBreakUpHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) { return c.Partner && c.Partner->CurrentReactionState == EReact_PIN_SLAVE; }},
    {HelpMessageID_ClimbTBHelp, EGMNF_SeenClimbTBHelp, EGMNF_MAX, EGTT_ClimbTBTimer,
     [](const FHelpRuleContext& c) {
         // StartedStopwatch has a side effect, so it stands after the match time and volume tests:
         // the climb stopwatch starts only once both hold. Placed first, it would start on the
         // first tick the rule is tested.
         return c.Stopwatch(EGTT_MatchTimer) > 30.0f && c.InVolume(VOLUME_TURNBUCKLE) &&
                c.StartedStopwatch(EGTT_ClimbTBTimer) && c.Stopwatch(EGTT_ClimbTBTimer) > 1.0f;
     }},
    {HelpMessageID_TBAttackHelp, EGMNF_SeenTBAttackHelp, EGMNF_MAX, EGTT_TBAttackTimer,
     [](const FHelpRuleContext& c) {
         return c.Pawn->CurrentReactionState == EReact_IDLE_TURNBUCKLE && c.StartedStopwatch(EGTT_TBAttackTimer) &&
                c.Stopwatch(EGTT_TBAttackTimer) >= 2.0f;
     }},
    {HelpMessageID_ExitRingHelp, EGMNF_SeenExitRingHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return !c.CageMatch() && c.Stopwatch(EGTT_MatchTimer) >= 60.0f &&
                !static_cast<GameConditionPawnRingStatus&>(c.Condition(GCI_PawnRingStatus)).PawnOutRing &&
                c.InVolume(VOLUME_INSIDE_ROPES);
     }},
    {HelpMessageID_EnterRingHelp, EGMNF_SeenEnterRingHelp, EGMNF_MAX, EGTT_EnterRingTimer,
     [](const FHelpRuleContext& c) {
         return !c.CageMatch() && c.Stopwatch(EGTT_EnterRingTimer) >= 15.0f &&
                !static_cast<GameConditionPawnRingStatus&>(c.Condition(GCI_PawnRingStatus)).PawnInRing &&
                c.InVolume(VOLUME_APRON);
     }},
    {HelpMessageID_AttackOutsideRingHelp, EGMNF_SeenAttackOutsideRingHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         // Looks at the pawn's own TargetPawn, not at the nearest opponent held in the context.
         return !c.Pawn->IsPawnOutOfRing() && c.Pawn->TargetPawn && c.Pawn->TargetPawn->IsPawnOutOfRing();
     }},
    {HelpMessageID_IrishWhipHelp, EGMNF_SeenIrishWhipHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return !c.Pawn->OwningPuppetMaster && (c.Used(ECombatType_GRAB, 5) || c.Used(ECombatType_STRONG_GRAB, 5) ||
                                                c.Used(ECombatTYPE_CHARGED_GRAB, 5));
     }},
    {HelpMessageID_RopeSpringHelp, EGMNF_SeenRopeSpringHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) { return Running(c) && c.InVolume(VOLUME_INSIDE_ROPES) && c.HasAbility(5); }},
    {HelpMessageID_AttackWhileRunningHelp, EGMNF_SeenAttackWhileRunningHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) { return c.Entered(EReact_RUNNING, 3); }},
    {HelpMessageID_LockUpTransitionHelp, EGMNF_SeenLockUpTransitionHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return !c.Pawn->OwningPuppetMaster && (c.Entered(EReact_BACK_GRAPPLE, 5) || c.Entered(EReact_STANDING_LOCKUP, 5) ||
                                                c.Entered(EReact_FRONT_HEADLOCK, 5) || c.Entered(EReact_SIDE_HEADLOCK, 5));
     }},
    {HelpMessageID_PickUpWeaponHelp, EGMNF_SeenPickUpWeaponHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         // The closest weapon is tested for null before the range check. Without a weapon in
         // reach, standing in one of the four volume types still satisfies the rule.
         AGameWeapon* Weapon = c.Pawn->GetClosestWeapon();
         return (Weapon && c.Within(Weapon, 100.0f)) || c.InVolume(50) || c.InVolume(52) || c.InVolume(53) ||
                c.InVolume(51);
     }},
    {HelpMessageID_EscapeCageHelp, EGMNF_SeenEscapeCageHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return c.CageMatch() && c.Stopwatch(EGTT_MatchTimer) >= 120.0f && c.Opponent &&
                c.HealthAtMost(c.Opponent, 50.0f) && c.NearCageDoor(150.0f);
     }},
    {HelpMessageID_AttackFromTopCageHelp, EGMNF_SeenAttackFromTopCageHelp, EGMNF_MAX, EGTT_StraddleCageTimer,
     [](const FHelpRuleContext& c) {
         // Reads the straddle stopwatch without starting it. The state test is still needed,
         // because an enabled watch runs on after the pawn has left the cage top.
         return c.CageMatch() && c.Pawn->CurrentReactionState == EReact_CAGE_TOP_STRADDLE &&
                c.Stopwatch(EGTT_StraddleCageTimer) >= 2.0f;
     }},
    {HelpMessageID_UseCageAsWeaponHelp, EGMNF_SeenUseCageAsWeaponHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return c.CageMatch() && c.Stopwatch(EGTT_MatchTimer) >= 60.0f && c.NearCageDoor(150.0f);
     }},
    {HelpMessageID_EscapeMiniGameHelp, EGMNF_SeenEscapeMiniGameHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         // The flag has to read exactly 1; looking it up takes a slot with value 0 when it has not
         // been set yet.
         return c.Opponent && c.Flags.GetFlags(EGMNF_FailedMetronomeMiniGame) == 1 && c.HealthAtMost(c.Opponent, 60.0f);
     }},
    {HelpMessageID_PullingOpponentOffCageHelp, EGMNF_SeenPullingOpponentOffCageHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         return c.CageMatch() && c.Opponent && c.AnimIdle() &&
                c.Opponent->CurrentReactionState == EReact_CLIMB_ONTO_CAGE;
     }},
    {HelpMessageID_ChargedMoveHelp, EGMNF_SeenChargedMoveHelp, EGMNF_MAX, EGTT_MAX,
     [](const FHelpRuleContext& c) {
         // Holds until both charged kinds have been used: a player who has used the strike but not
         // the grab still gets the hint.
         return c.Opponent && c.Stopwatch(EGTT_MatchTimer) >= 120.0f && c.AnimIdle() &&
                !(c.Used(ECombatTYPE_CHARGED_STRIKE, 1) && c.Used(ECombatTYPE_CHARGED_GRAB, 1));
     }},
    {HelpMessageID_DQHelp, EGMNF_SeenDQHelp, EGMNF_MAX, EGTT_MAX,
     // Right after his first warning: one more and he is disqualified. The warnings are one counter per
     // kind, so it is their total that says how many he has had.
     [](const FHelpRuleContext& c) {
         // Counters of 1 and 0 total 1 and fire the hint; 1 and 1 total 2 and do not, so a player
         // who goes from none to two between two ticks gets no hint.
         int32_t Total = 0;
         for (int32_t i = 0; i < c.Pawn->aWarnings.Num(); ++i) Total += c.Pawn->aWarnings(i);
         return Total == 1;
     }},
};
static_assert(sizeof kHelpRules / sizeof kHelpRules[0] == 25, "the rule book has twenty-five rules");

// The weapon hint is only tested in matches that have weapons about.
bool WeaponsInPlay() {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    return Match->IsMatchRuleOn(EMatchRule_DefaultWeapons) != 0 || Match->MatchType == EMatchType_Brakmor;
}

// Only a value of exactly 1 passes a rule over. Gameplay can therefore silence a hint by setting
// its flag, or its second flag, to 1 without the hint having been shown.
bool PassedOver(const FHelpRule& Rule, FHelpRuleContext& c) {
    if (Rule.Hint == HelpMessageID_PickUpWeaponHelp && !WeaponsInPlay()) return true;
    if (Rule.AlsoPassedOver != EGMNF_MAX && c.Flags.GetFlags(Rule.AlsoPassedOver) == 1) return true;
    return c.Flags.GetFlags(Rule.Flag) == 1;
}

void Fire(const FHelpRule& Rule, FHelpRuleContext& c) {
    // Set before the message is requested and whatever becomes of the request, so the rule is
    // passed over from the next tick on.
    c.Flags.SetFlags(Rule.Flag, 1);
    if (Rule.Stopwatch != EGTT_MAX) {
        // Putting the time back to 0 matters as well as disabling the watch, since
        // StartedStopwatch takes a time above 0 for one already started.
        GameTimer& Timer = c.Timers.GetTimer(Rule.Stopwatch);
        Timer.bEnabled = false;
        Timer.fTime = 0.0f;
    }
    if (GMessageManager) GMessageManager->Show(c.Player, Rule.Hint);
}

}  // namespace

GameHelpSystem::GameHelpSystem() {
    // The index ties each player's memory to his pawn in g_Pawns. Resetting the flags leaves this
    // id alone.
    for (int32_t i = 0; i < HELP_NUM_PLAYERS; ++i) {
        conditions[i].assignedPawnID = i;
        flags[i].assignedPawnID = i;
    }
}

void GameHelpSystem::Init() {
    // AnimIdle compares against this name, so Init has to run before the rules that wait for the
    // idle animation can match it.
    s_IdleName = FName("IDLE");
    for (int32_t i = 0; i < HELP_NUM_PLAYERS; ++i) {
        conditions[i].Init();
        timers[i].Reset();
        flags[i].Reset();
    }
}

void GameHelpSystem::Tick(float dt) {
    // Once there is a winner nothing below runs, so the stopwatches stand still as well as the
    // hints.
    if (UGameMatchManager::Singleton()->MatchWinner) return;
    for (int32_t p = 0; p < g_GameSettings.m_Current.iNumPlayers && p < HELP_NUM_PLAYERS; ++p) {
        AGamePawn* Pawn = g_Pawns[p];
        // The AI flag alone does not rule a pawn out; it is skipped on that ground only when it
        // also has a controller. The stopwatches of a skipped player do not advance.
        if (!Pawn || (Pawn->bIsAIControlled && Pawn->Controller) || Pawn->bDead) continue;
        if (!conditions[p].Conditions[0]) continue;  // not set up for a match yet
        AGamePawn* Opponent = static_cast<AGamePawn*>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_NearestOpponent));
        AGamePawn* Partner = static_cast<AGamePawn*>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Teammate));
        // Conditions and stopwatches advance before the rules read them, so the tests below work
        // on values that include this frame.
        conditions[p].Tick(dt);
        timers[p].Tick(dt);
        FHelpRuleContext Context{p, Pawn, Opponent, Partner, conditions[p], timers[p], flags[p]};
        // There is no break after a hit, so several rules can fire for one player in one tick. The
        // message slot has room for one waiting hint, so of three fired together the third
        // replaces the second in the queue.
        for (const FHelpRule& Rule : kHelpRules) {
            if (PassedOver(Rule, Context)) continue;
            if (Rule.Holds(Context)) Fire(Rule, Context);
        }
    }
}
