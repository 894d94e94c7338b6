// Construction and release of the trigger kinds, and the field table of their records: one row per type
// code, read by the trigger factory and written by the machine compiler.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"

#include <cstddef>

#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerLayout.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Gives the trigger kinds their defaults, frees the lists they own and describes in data how a
// record maps onto an object. A constructor runs after the base trigger's and, where Tick has a
// condition of its own, clears bTickReadsFlag. For a type code, the row in GAnimFSMTriggerLayouts
// gives a Make function that builds the object and a field table whose offsets say where the
// values go. The destructors release the lists, so whatever fills a list pointer must allocate it
// with new[] and keep its count true. A member, its default and its table row have to change
// together.
UZQ_AnimFSMButtonTriggerBase::UZQ_AnimFSMButtonTriggerBase() {
    // Cleared here once for the button triggers built on this base; their own constructors do not
    // clear it again. Left at 1, the machine would read the latched flag and not call Tick.
    bTickReadsFlag = 0;
    Button = 0;
    ButtonsNum = 0;
    // Null together with a count of 0 is the empty list. The destructor passes this pointer to
    // delete[], so it needs a defined value even when no list is ever filled in.
    Buttons = nullptr;
    // The loop variable is a reference, so the zero lands in the array itself; taken by value it
    // would clear copies. The range form follows the declared size of the array.
    for (uint8_t& Hit : bButtonHit) Hit = 0;
    fTime = 0.0f;
}

// Frees the button list for the derived button kinds too, since a base destructor runs after the
// derived one. Nothing happens for a trigger without a list, because delete[] accepts null.
UZQ_AnimFSMButtonTriggerBase::~UZQ_AnimFSMButtonTriggerBase() {
    delete[] Buttons;
}

// Sets the timing window, spam and reversal defaults on top of the empty button list left by the
// base. The reversal kind's constructor sets several of the same members again, among them Button,
// bIsReversalClass and ButtonDelayCount, so a default changed here does not reach that kind for
// those members.
UZQ_AnimFSMButtonTrigger::UZQ_AnimFSMButtonTrigger() {
    // Four entries, the same count as the player slots 0 to 3 that AnimFSMPlayerSlot returns. One
    // trigger object keeps a separate delay for each slot.
    for (int32_t i = 0; i < 4; ++i) ButtonDelayCount[i] = 0;
    bUseButtonList = 0;
    bButtonListCheckAll = 0;
    bIsReversal = 0;
    // This is the one constructor here that picks an event channel. It is just a starting value:
    // Init sets the type codes, and row 0 of kFields55 also points at nTriggerType.
    nTriggerType = ANIMFSM_CHANNEL_BUTTON;
    StartTick = 0;
    // Starts at -1, not 0 like StartTick, so an end tick that was never given can be told from an
    // end at tick 0. The row is ATF_S32, a signed type, which keeps the -1 intact.
    EndTick = -1;
    LinkFrame = 0;
    bReversalDisplayed = 0;
    // Together with StartSpamTick at 0 the defaults describe a spam range of ticks 0 to 10 with 2
    // presses, and AllowSpamming at 1 turns it on. All four have rows in kFields55 and kFields45,
    // so a record can replace them.
    EndSpamTick = 10;
    NumSpamButtonPresses = 2;
    AllowSpamming = 1;
    // No field table has a row for this counter or for bReversalDisplayed. They are running state,
    // and the constructor is what gives them their first value.
    iButtonSpammed = 0;
    Button = 0;
    TickWindowFromInterpStart = 0.0f;
    StartSpamTick = 0;
    // Tells a plain button trigger from the reversal class, whose constructor sets it to 1. It has
    // no table row, unlike the similarly named bIsReversal, which a record can set on either kind.
    bIsReversalClass = 0;
}

// Empty on purpose: Buttons belongs to the base, whose destructor runs next and frees it. A
// delete[] here as well would free the list twice.
UZQ_AnimFSMButtonTrigger::~UZQ_AnimFSMButtonTrigger() {
}

// Both settings have ATF_U8 rows in kFields61. The table of UGameAnimFSMDeathTypeTrigger reaches
// members with the same two names, so a change to their type has to be carried into kFields93 as
// well.
UZQ_AnimFSMDeathTrigger::UZQ_AnimFSMDeathTrigger() {
    bTickReadsFlag = 0;
    bIsDead = 0;
    DeathType = 0;
}

UZQ_AnimFSMDeathTrigger::~UZQ_AnimFSMDeathTrigger() {
}

// Starts with three empty lists, all filters off and zero thresholds. The lists differ in kind:
// AttackTriggersCounted holds pointers to further triggers, while the combat types and attack
// categories are flat arrays of values. The destructor treats them differently for that reason.
UGameAnimFSMDamageThresholdTrigger::UGameAnimFSMDamageThresholdTrigger() {
    bTickReadsFlag = 0;
    // The one flag of this kind that starts at 1. It has no row in kFields36, so a record cannot
    // change it and the constructor alone decides the first state.
    bShouldCheck = 1;
    AttackTriggersCountedNum = 0;
    AttackTriggersCounted = nullptr;
    AmountOfDamage = 0;
    AmountOfTime = 0;
    FilterByCombatType = 0;
    FilterByAttackCategory = 0;
    FilterByAttackTrigger = 0;
    CountDamageGivenInstead = 0;
    bClearListAfterSuccess = 0;
    CombatTypesCountedNum = 0;
    CombatTypesCounted = nullptr;
    AttackCategoriesCountedNum = 0;
    AttackCategoriesCounted = nullptr;
}

// Releases the nested triggers as well as the arrays, so this trigger is their sole owner. A
// nested trigger must not be shared with another list, or it would be deleted twice.
UGameAnimFSMDamageThresholdTrigger::~UGameAnimFSMDamageThresholdTrigger() {
    // The count and the pointer are separate rows of kFields36, so the count can be set while the
    // array is still null; the test keeps the loop from indexing null. AttackTriggersCountedNum
    // must not exceed the number of pointers stored, since the loop trusts it. Deleting a null
    // element is harmless.
    if (AttackTriggersCounted)
        for (int32_t i = 0; i < AttackTriggersCountedNum; ++i) delete AttackTriggersCounted[i];
    // The pointer array goes after its elements, because it is the only way to reach them. The two
    // lists below hold plain values, so one delete[] each is enough.
    delete[] AttackTriggersCounted;
    delete[] CombatTypesCounted;
    delete[] AttackCategoriesCounted;
}

// Nearly everything set here is also a row of kFields37, so the zeros matter mainly for a trigger
// built in code and for the two members without a row, bCheckForTurnbuckle and TickCounter.
UGameAnimFSMDistanceAngleTrigger::UGameAnimFSMDistanceAngleTrigger() {
    bTickReadsFlag = 0;
    MinAngleToTarget = 0;
    MaxAngleToTarget = 0;
    MinDistanceToTarget = 0;
    MaxDistanceToTarget = 0;
    RotationAngleOffset = 0;
    TicksToLookAhead = 0;
    ZDistanceTolerance = 0;
    TimeTicks = 0;
    TargetType = 0;
    PlayerTargetType = 0;
    // The odd one out among the target selectors, which otherwise start at 0.
    // UGameJoystickObjectRelativeTrigger has a member of the same name that starts at 0, so the
    // two defaults must not be merged.
    PointTargetType = 9;
    SplineTargetType = 0;
    bOnTurnbuckle = 0;
    bCheckIfAnythingIsNotInArea = 0;
    bUseLeapAtVelocityForSplineCheck = 0;
    bUseYAxisForAngleCheck = 0;
    bUsePitchForAngleCheck = 0;
    // Neither this flag nor TickCounter appears in kFields37, so neither is part of the record.
    // Without these lines both would start with whatever was in memory.
    bCheckForTurnbuckle = 0;
    TickCounter = 0;
}

UGameAnimFSMDistanceAngleTrigger::~UGameAnimFSMDistanceAngleTrigger() {
}

// Has the same three settings as UZQ_AnimFSMHealthTypeTrigger, under the same names and with the
// same defaults, but is a separate class with its own type code, 38 against 65. A change to one
// does not reach the other.
UGameAnimFSMHealthMomentumTrigger::UGameAnimFSMHealthMomentumTrigger() {
    bTickReadsFlag = 0;
    HealthPercent = 0;
    CheckTarget = 0;
    Bodypart = 0;
}

UGameAnimFSMHealthMomentumTrigger::~UGameAnimFSMHealthMomentumTrigger() {
}

// This kind has no settings of its own to prepare. Clearing the flag is the whole job of the
// constructor, and it is what makes the machine call Tick for this kind.
UGameAnimFSMImpactReadyTrigger::UGameAnimFSMImpactReadyTrigger() {
    bTickReadsFlag = 0;

}

UGameAnimFSMImpactReadyTrigger::~UGameAnimFSMImpactReadyTrigger() {
}

// The list of statuses is the kind's single setting. It starts empty, and kFields40 fills the
// count and the array from the record.
UGameAnimFSMMatchEndStatusTrigger::UGameAnimFSMMatchEndStatusTrigger() {
    bTickReadsFlag = 0;
    ListOfMatchEndStatusNum = 0;
    ListOfMatchEndStatus = nullptr;
}

// The array is flat, so no walk over the count is needed; a trigger whose list was never filled
// passes null, which delete[] ignores.
UGameAnimFSMMatchEndStatusTrigger::~UGameAnimFSMMatchEndStatusTrigger() {
    delete[] ListOfMatchEndStatus;
}

// Keeps two independent lists, match types and match rules. bNotTheseTypes and bNotTheseRules are
// separate bytes, so the record can set one without the other.
UGameAnimFSMMatchTrigger::UGameAnimFSMMatchTrigger() {
    bTickReadsFlag = 0;
    bNotTheseTypes = 0;
    bNotTheseRules = 0;
    RulesRelationship = 0;
    MatchTypesNum = 0;
    MatchTypes = nullptr;
    MatchRulesNum = 0;
    MatchRules = nullptr;
}

// Both lists are owned here. They need separate allocations: if the two pointers shared one block,
// the second delete[] would free it again.
UGameAnimFSMMatchTrigger::~UGameAnimFSMMatchTrigger() {
    delete[] MatchTypes;
    delete[] MatchRules;
}

// Both values are single bytes in kFields42 and start at 0. This kind owns no memory, so its
// destructor has nothing to release.
UGameAnimFSMMomentumTrigger::UGameAnimFSMMomentumTrigger() {
    bTickReadsFlag = 0;
    MomentumState = 0;
    EvaluationType = 0;
}

UGameAnimFSMMomentumTrigger::~UGameAnimFSMMomentumTrigger() {
}

UGameAnimFSMMoveForwardTrigger::UGameAnimFSMMoveForwardTrigger() {
    bTickReadsFlag = 0;
    MoveForwardType = 0;
}

UGameAnimFSMMoveForwardTrigger::~UGameAnimFSMMoveForwardTrigger() {
}

// Each height bound has a switch of its own, CheckLessThanHeight and CheckGreaterThanHeight, both
// off at first. A bound of 0 can therefore be told from a bound that is not in use.
UGameAnimFSMPlayerHeightTrigger::UGameAnimFSMPlayerHeightTrigger() {
    bTickReadsFlag = 0;
    GreaterThanHeight = 0;
    LessThanHeight = 0;
    CheckLessThanHeight = 0;
    CheckGreaterThanHeight = 0;
    WorldPoint = 0;
    // The None name stands for no bone chosen. The member holds a name, not text; its row in
    // kFields44 is tagged ATF_Text32, unlike the plain numbers around it.
    BoneName = FName_NONE;
}

UGameAnimFSMPlayerHeightTrigger::~UGameAnimFSMPlayerHeightTrigger() {
}

// Runs after the plain button constructor and changes what differs for a reversal. Members it does
// not touch, such as StartTick, EndTick and the spam settings, keep the plain button defaults. It
// does not clear bTickReadsFlag, because the button base has already done so.
UGameAnimFSMReversalButtonTrigger::UGameAnimFSMReversalButtonTrigger() {
    // Replaces the 0 set by the plain button constructor. Constructors run base first, so a new
    // reversal trigger ends up with 58 until a record's Button row overwrites it.
    Button = 58;
    ReversalEndFrame = -1;
    // The length in ticks is the setting a record carries, through its row in kFields45.
    // ReversalWindowDuration a few lines down is a separate float without a row, so code that
    // changes one has to see to the other.
    ReversalWindowDurationTicks = 60;
    for (int32_t i = 0; i < 4; ++i) ButtonDelayCount[i] = 0;
    // The chain assigns from right to left: fLinkTime first, then fEndTime, then StartTime. None
    // of the three has a table row, so they are working values of the running machine and not
    // settings.
    StartTime = fEndTime = fLinkTime = 0.0f;
    m_nTimesReversalPressed = m_nTimesOppPressedReversal = 0;
    // This fraction starts at one half and has no row in kFields45. A record cannot tune it, so a
    // different default has to be set here.
    m_fWindowReductionPercent = 0.5f;
    ReversalInstantLink = 0;
    ReversalWindowDuration = 1.0f;
    fTime = 0.0f;
    // With this flag at 0, the zero in StartTime can be told from a start time that was really
    // taken at 0. The two have to be reset together for that to stay true.
    StartTimeInitialized = 0;
    bSetCurrentTimeStamp = 0;
    // Overwrites the 0 from the plain button constructor. Code holding a plain button pointer can
    // tell the kinds apart by this value without a cast.
    bIsReversalClass = 1;
    bReversalDisplayed = 0;
    iButtonSpammed = 0;
}

// Adds nothing of its own to free. The button list it uses belongs to the button base, which
// releases it at the end of the destructor chain.
UGameAnimFSMReversalButtonTrigger::~UGameAnimFSMReversalButtonTrigger() {
}

// Starts with an empty list of input types. Row 3 of kFields46 supplies the count and row 4 the
// array, and the destructor frees that array.
UGameAnimFSMSpecialInputsTrigger::UGameAnimFSMSpecialInputsTrigger() {
    bTickReadsFlag = 0;
    InputTypesNum = 0;
    InputTypes = nullptr;
}

UGameAnimFSMSpecialInputsTrigger::~UGameAnimFSMSpecialInputsTrigger() {
    delete[] InputTypes;
}

// SpecialMove is a signed 32-bit row in kFields47, while IgnoreCooldown is a single byte. Both
// start at 0, so a trigger built in code respects the cooldown flag as unset until it is changed.
UGameAnimFSMSpecialMoveTrigger::UGameAnimFSMSpecialMoveTrigger() {
    bTickReadsFlag = 0;
    SpecialMove = 0;
    IgnoreCooldown = 0;
}

UGameAnimFSMSpecialMoveTrigger::~UGameAnimFSMSpecialMoveTrigger() {
}

// The number of attacks, the time and the combat type are settings with rows in kFields48. The two
// clear flags and the pawn pointer have no row and are left to code that works with the object.
UGameAnimFSMUninterruptedHitsTrigger::UGameAnimFSMUninterruptedHitsTrigger() {
    bTickReadsFlag = 0;
    NumOfUninterruptedAttacks = 0;
    Time = 0;
    CombatType = 0;
    ClearAll = 0;
    ClearAllButOne = 0;
    // Null means that no pawn has been attached. The pointer is not in the record, since an
    // address has no meaning there.
    Pawn = nullptr;
}

// Pawn is deliberately not deleted. The trigger just refers to it, and freeing it here would
// destroy an object the trigger does not own.
UGameAnimFSMUninterruptedHitsTrigger::~UGameAnimFSMUninterruptedHitsTrigger() {
}

// The list of win types starts empty. Its count is tagged ATF_U32U8 in kFields49, where the counts
// of most other byte lists are tagged ATF_U8.
UGameAnimFSMValidWinTypeTrigger::UGameAnimFSMValidWinTypeTrigger() {
    bTickReadsFlag = 0;
    WinTypesNum = 0;
    WinTypes = nullptr;
}

UGameAnimFSMValidWinTypeTrigger::~UGameAnimFSMValidWinTypeTrigger() {
    delete[] WinTypes;
}

// Sets the limits and the four target selectors to 0. Distance, angle and look-ahead are all
// ATF_F32 rows in kFields50, so the integer zeros here are converted to floats.
UGameJoystickObjectRelativeTrigger::UGameJoystickObjectRelativeTrigger() {
    bTickReadsFlag = 0;
    MaxDistanceToTarget = 0;
    MaxAngleToTarget = 0;
    TicksToLookAhead = 0;
    TargetType = 0;
    PointTargetType = 0;
    SplineTargetType = 0;
    PlayerTargetType = 0;
}

UGameJoystickObjectRelativeTrigger::~UGameJoystickObjectRelativeTrigger() {
}

// bCheckBlockSuccess is the setting that comes from the record. AttackTarget is filled in while
// the machine runs and starts as null.
UZQ_AnimFSMAttackSuccessTrigger::UZQ_AnimFSMAttackSuccessTrigger() {
    bTickReadsFlag = 0;
    bCheckBlockSuccess = 0;
    AttackTarget = nullptr;
}

// AttackTarget is left alone: the trigger holds a reference to it and does not own it.
UZQ_AnimFSMAttackSuccessTrigger::~UZQ_AnimFSMAttackSuccessTrigger() {
}

// Two lists with different ownership: AttackTriggers holds pointers to nested triggers,
// AttackTriggersNotList is a flat array. Both must start null, because the destructor tests or
// frees both pointers.
UZQ_AnimFSMAttackTypeTrigger::UZQ_AnimFSMAttackTypeTrigger() {
    bTickReadsFlag = 0;
    AttackTriggersNum = 0;
    AttackTriggers = nullptr;
    AttackTriggersNotListNum = 0;
    AttackTriggersNotList = nullptr;
}

// Deletes the nested triggers one by one, then the array that held them. The nested objects are
// deleted through the virtual base destructor, so a nested kind with lists of its own releases
// those too.
UZQ_AnimFSMAttackTypeTrigger::~UZQ_AnimFSMAttackTypeTrigger() {
    // Guards the loop when a count was set but the array was not allocated. With a count of 2,
    // elements 0 and 1 are deleted, so both must have been filled or set to null.
    if (AttackTriggers)
        for (int32_t i = 0; i < AttackTriggersNum; ++i) delete AttackTriggers[i];
    delete[] AttackTriggers;
    // Flat values, so there is nothing to walk. AttackTriggersNotListNum is not needed for the
    // release, as delete[] knows the size of its own block.
    delete[] AttackTriggersNotList;
}

// Leaves bTickReadsFlag at the 1 it got from the base trigger, so the machine reads the latched
// flag for this kind. It can carry a single name in Bodypart and a list in Bodyparts; both start
// empty.
UZQ_AnimFSMBodypartHitTrigger::UZQ_AnimFSMBodypartHitTrigger() {
    BodypartsNum = 0;
    Bodypart = FName_NONE;
    Bodyparts = nullptr;
}

// Frees the array of names. Bodypart is a plain member and needs no release.
UZQ_AnimFSMBodypartHitTrigger::~UZQ_AnimFSMBodypartHitTrigger() {
    delete[] Bodyparts;
}

// Mixes settings from the record with fixed ones. ClosestRegistrationPoint, ShowDebugZones and
// bUseTarget have rows in kFields54; the last four members set here do not.
UZQ_AnimFSMBodyZoneDetectionTrigger::UZQ_AnimFSMBodyZoneDetectionTrigger() {
    bTickReadsFlag = 0;
    // Starts at 1, not 0, and has an ATF_S32 row, so a record can replace it.
    ClosestRegistrationPoint = 1;
    ShowDebugZones = 0;
    bUseTarget = 0;
    // From here down the values have no table row, so this constructor is the place where the
    // limit of 5 points, the radius of 10 and the rotation defaults are decided for loaded
    // triggers too.
    MaxRegistrationPoints = 5;
    DebugSphereRadius = 10;
    RotateAroundUpAxis = 1;
    RotationAmount = 0.0f;
}

UZQ_AnimFSMBodyZoneDetectionTrigger::~UZQ_AnimFSMBodyZoneDetectionTrigger() {
}

// Both bytes carry the name Unused yet still have rows in kFields57. Removing one from the class
// would break the offsetof in its row, so the table and the records would have to change with it.
UZQ_AnimFSMCAPGroupCategoryTrigger::UZQ_AnimFSMCAPGroupCategoryTrigger() {
    bTickReadsFlag = 0;
    Unused0 = 0;
    Unused1 = 0;
}

UZQ_AnimFSMCAPGroupCategoryTrigger::~UZQ_AnimFSMCAPGroupCategoryTrigger() {
}

// Does not choose its event channel: nTriggerType is left to Init and to row 0 of kFields58.
// CombatType and TargetType are both byte rows.
UZQ_AnimFSMCombatTypeTrigger::UZQ_AnimFSMCombatTypeTrigger() {
    bTickReadsFlag = 0;
    CombatType = 0;
    TargetType = 0;
}

UZQ_AnimFSMCombatTypeTrigger::~UZQ_AnimFSMCombatTypeTrigger() {
}

// Keeps bTickReadsFlag at 1, so the machine takes the latched flag as the answer for this kind.
// The one byte set here still has a row in kFields59.
UZQ_AnimFSMContextSensitiveTrigger::UZQ_AnimFSMContextSensitiveTrigger() {
    Unused0 = 0;
}

UZQ_AnimFSMContextSensitiveTrigger::~UZQ_AnimFSMContextSensitiveTrigger() {
}

// Works from the latched flag, as bTickReadsFlag is not cleared. The event channel is not set here
// either, so it has to arrive through Init or the nTriggerType row. AttackType is a full ATF_S32
// value, not a byte.
UZQ_AnimFSMCounterTypeTrigger::UZQ_AnimFSMCounterTypeTrigger() {
    AttackType = 0;
}

UZQ_AnimFSMCounterTypeTrigger::~UZQ_AnimFSMCounterTypeTrigger() {
}

// Another kind that leaves bTickReadsFlag at 1: an event has to latch it before the machine sees
// it hold. Giving this class a Tick condition of its own would also mean clearing the flag here.
UZQ_AnimFSMDirectionTrigger::UZQ_AnimFSMDirectionTrigger() {
    Direction = 0;
}

UZQ_AnimFSMDirectionTrigger::~UZQ_AnimFSMDirectionTrigger() {
}

// Separate from UGameAnimFSMDistanceAngleTrigger despite the similar name; it has its own members,
// its own type code 63 and a shorter table. All seven settings have rows in kFields63.
UZQ_AnimFSMDistanceAngleTrigger::UZQ_AnimFSMDistanceAngleTrigger() {
    bTickReadsFlag = 0;
    MinEnemyAngle = 0;
    MaxEnemyAngle = 0;
    EnemyDistance = 0;
    RotationAngleOffset = 0;
    TicksToSampleTargetPos = 0;
    MinEnemyDistance = 0;
    TargetType = 0;
}

UZQ_AnimFSMDistanceAngleTrigger::~UZQ_AnimFSMDistanceAngleTrigger() {
}

// eFacing is stored as a byte row in kFields64, so its values must fit in 0 to 255.
UZQ_AnimFSMFaceInOutTrigger::UZQ_AnimFSMFaceInOutTrigger() {
    bTickReadsFlag = 0;
    eFacing = 0;
    bUsePlayerTarget = 0;
}

UZQ_AnimFSMFaceInOutTrigger::~UZQ_AnimFSMFaceInOutTrigger() {
}

// Mirrors the settings of UGameAnimFSMHealthMomentumTrigger. HealthPercent is signed 32-bit in the
// table, while CheckTarget and Bodypart are bytes.
UZQ_AnimFSMHealthTypeTrigger::UZQ_AnimFSMHealthTypeTrigger() {
    bTickReadsFlag = 0;
    HealthPercent = 0;
    CheckTarget = 0;
    Bodypart = 0;
}

UZQ_AnimFSMHealthTypeTrigger::~UZQ_AnimFSMHealthTypeTrigger() {
}

UZQ_AnimFSMImpactActiveTrigger::UZQ_AnimFSMImpactActiveTrigger() {
    bTickReadsFlag = 0;

}

UZQ_AnimFSMImpactActiveTrigger::~UZQ_AnimFSMImpactActiveTrigger() {
}

// Both flags are bytes with rows in kFields67, and each can be set without the other.
UZQ_AnimFSMIsValidTrigger::UZQ_AnimFSMIsValidTrigger() {
    bTickReadsFlag = 0;
    bIsTaggedIn = 0;
    bUseTagTeamBuffCoolDown = 0;
}

UZQ_AnimFSMIsValidTrigger::~UZQ_AnimFSMIsValidTrigger() {
}

UZQ_AnimFSMMatchActiveTrigger::UZQ_AnimFSMMatchActiveTrigger() {
    bTickReadsFlag = 0;
    bMatchIsActive = 0;
}

UZQ_AnimFSMMatchActiveTrigger::~UZQ_AnimFSMMatchActiveTrigger() {
}

// Can name one rule in MatchRule or several in MatchRules, with bUseMatchRuleList as the switch
// between the two forms. It starts off, which goes with the empty list.
UZQ_AnimFSMMatchRuleTrigger::UZQ_AnimFSMMatchRuleTrigger() {
    bTickReadsFlag = 0;
    MatchRule = 0;
    bMatchRuleIsActive = 0;
    bUseMatchRuleList = 0;
    MatchRulesNum = 0;
    MatchRules = nullptr;
}

// The list is freed whether or not bUseMatchRuleList is set, so a record that carries a list but
// leaves the switch off does not leak it.
UZQ_AnimFSMMatchRuleTrigger::~UZQ_AnimFSMMatchRuleTrigger() {
    delete[] MatchRules;
}

// CurrentMiniGameStage is a signed 32-bit setting from kFields70. This kind clears bTickReadsFlag,
// so its answer comes from Tick and not straight from the latched flag.
UZQ_AnimFSMMetronomeTrigger::UZQ_AnimFSMMetronomeTrigger() {
    bTickReadsFlag = 0;
    CurrentMiniGameStage = 0;
}

UZQ_AnimFSMMetronomeTrigger::~UZQ_AnimFSMMetronomeTrigger() {
}

// Several defaults here are not 0: the distance is -1, bIsNearObject is 1 and PlayerTargetType is
// 7. A trigger made in code gets these without any record, so they should not be tidied into
// zeros.
UZQ_AnimFSMNearObjectTrigger::UZQ_AnimFSMNearObjectTrigger() {
    bTickReadsFlag = 0;
    // A negative distance cannot be a measured one, which keeps it apart from a real distance of
    // 0. The row in kFields71 is ATF_S32, so the sign survives.
    DistanceToTrigger = -1;
    RotationAngleOffset = 0;
    AngleToTrigger = 0;
    WorldEvent = 0;
    bIsNearObject = 1;
    PlayerTargetType = 7;
    // WorldEvent above holds a single event and this pair a list. The two are separate rows in
    // kFields71 and are set independently.
    WorldEventsNum = 0;
    WorldEvents = nullptr;
}

// Frees the list of events; the single WorldEvent is a plain byte and needs nothing.
UZQ_AnimFSMNearObjectTrigger::~UZQ_AnimFSMNearObjectTrigger() {
    delete[] WorldEvents;
}

// Has the first four settings of UZQ_AnimFSMDistanceAngleTrigger, but no minimum distance, no
// sampling time and no target selector.
UZQ_AnimFSMOpponentAngleTrigger::UZQ_AnimFSMOpponentAngleTrigger() {
    bTickReadsFlag = 0;
    MinEnemyAngle = 0;
    MaxEnemyAngle = 0;
    EnemyDistance = 0;
    RotationAngleOffset = 0;
}

UZQ_AnimFSMOpponentAngleTrigger::~UZQ_AnimFSMOpponentAngleTrigger() {
}

UZQ_AnimFSMOpponentReactStateTrigger::UZQ_AnimFSMOpponentReactStateTrigger() {
    bTickReadsFlag = 0;
    ReactionState = 0;
}

UZQ_AnimFSMOpponentReactStateTrigger::~UZQ_AnimFSMOpponentReactStateTrigger() {
}

// Three independent bytes, all with rows in kFields74. As bytes they cannot carry a negative value
// from the record.
UZQ_AnimFSMOutOfRingTrigger::UZQ_AnimFSMOutOfRingTrigger() {
    bTickReadsFlag = 0;
    eRingState = 0;
    bUsePlayerTarget = 0;
    bAmISameAsTarget = 0;
}

UZQ_AnimFSMOutOfRingTrigger::~UZQ_AnimFSMOutOfRingTrigger() {
}

// Has no settings. It still clears the flag, so the machine asks this class's Tick and does not
// wait for an event to latch it.
UZQ_AnimFSMPassthroughTrigger::UZQ_AnimFSMPassthroughTrigger() {
    bTickReadsFlag = 0;

}

UZQ_AnimFSMPassthroughTrigger::~UZQ_AnimFSMPassthroughTrigger() {
}

// Holds one float bound. The richer height check, with two bounds, switches and a bone name, is
// UGameAnimFSMPlayerHeightTrigger, code 44; this one is code 76.
UZQ_AnimFSMPlayerHeightTrigger::UZQ_AnimFSMPlayerHeightTrigger() {
    bTickReadsFlag = 0;
    GreaterThanDistance = 0;
}

UZQ_AnimFSMPlayerHeightTrigger::~UZQ_AnimFSMPlayerHeightTrigger() {
}

// The tolerance is a float and starts at 0, so without a record value there is no slack around the
// orientation.
UZQ_AnimFSMPlayerOrientationTrigger::UZQ_AnimFSMPlayerOrientationTrigger() {
    bTickReadsFlag = 0;
    OrientationEqualsTolerance = 0;
    Orientation = 0;
    Facing = 0;
    bUseTarget = 0;
}

UZQ_AnimFSMPlayerOrientationTrigger::~UZQ_AnimFSMPlayerOrientationTrigger() {
}

// Offers a single state, a list of states and a list of excluded ones. bUseReactionStateList is
// the switch for the first list; the excluded list has no switch byte of its own, so its count of
// 0 is what marks it as unused.
UZQ_AnimFSMPlayerReactStateTrigger::UZQ_AnimFSMPlayerReactStateTrigger() {
    bTickReadsFlag = 0;
    TargetType = 0;
    ReactionState = 0;
    bReactionStateIsActive = 0;
    bUseReactionStateList = 0;
    ReactionStatesNum = 0;
    ReactionStates = nullptr;
    ReactionStatesNotListNum = 0;
    ReactionStatesNotList = nullptr;
}

// Both lists are freed without looking at bUseReactionStateList, since either may have been
// allocated whatever the switch says.
UZQ_AnimFSMPlayerReactStateTrigger::~UZQ_AnimFSMPlayerReactStateTrigger() {
    delete[] ReactionStates;
    delete[] ReactionStatesNotList;
}

UZQ_AnimFSMQueuedTargetTrigger::UZQ_AnimFSMQueuedTargetTrigger() {
    bTickReadsFlag = 0;

}

UZQ_AnimFSMQueuedTargetTrigger::~UZQ_AnimFSMQueuedTargetTrigger() {
}

// Percent is a signed 32-bit row in kFields80 and starts at 0, so a trigger made without a record
// carries no chance value until one is set.
UZQ_AnimFSMRandomTrigger::UZQ_AnimFSMRandomTrigger() {
    bTickReadsFlag = 0;
    Percent = 0;
}

UZQ_AnimFSMRandomTrigger::~UZQ_AnimFSMRandomTrigger() {
}

// Has a single state and a list side by side, but no switch byte to choose between them, unlike
// UZQ_AnimFSMPlayerReactStateTrigger.
UZQ_AnimFSMReactionSetTrigger::UZQ_AnimFSMReactionSetTrigger() {
    bTickReadsFlag = 0;
    ReactionState = 0;
    ReactionStatesNum = 0;
    ReactionStates = nullptr;
}

// Owns the list of states; ReactionState is a plain byte inside the object.
UZQ_AnimFSMReactionSetTrigger::~UZQ_AnimFSMReactionSetTrigger() {
    delete[] ReactionStates;
}

UZQ_AnimFSMStunTrigger::UZQ_AnimFSMStunTrigger() {
    bTickReadsFlag = 0;
    Stunned = 0;
    CheckTarget = 0;
}

UZQ_AnimFSMStunTrigger::~UZQ_AnimFSMStunTrigger() {
}

// TriggerTime and MaxTime are settings from kFields83. The accumulated times and TargetTime are
// running state without rows and must be cleared here, since adding to an unset float would give a
// random time.
UZQ_AnimFSMTimerTrigger::UZQ_AnimFSMTimerTrigger() {
    bTickReadsFlag = 0;
    TriggerTime = 0;
    MaxTime = 0;
    // One total per player slot, 0 to 3, so that pawns sharing this trigger object do not advance
    // each other's timer.
    for (int32_t i = 0; i < 4; ++i) AccumulatedTime[i] = 0.0f;
    TargetTime = 0.0f;
}

UZQ_AnimFSMTimerTrigger::~UZQ_AnimFSMTimerTrigger() {
}

UZQ_AnimFSMTurnbuckleTrigger::UZQ_AnimFSMTurnbuckleTrigger() {
    bTickReadsFlag = 0;
    // kFields84 has no row for the distance, so a record cannot change it. A loaded turnbuckle
    // trigger works with 200 unless code assigns another value.
    Distance = 200;
}

UZQ_AnimFSMTurnbuckleTrigger::~UZQ_AnimFSMTurnbuckleTrigger() {
}

// Empty because the base defaults are what this kind needs: bTickReadsFlag stays at 1, and the
// machine reads the flag latched by an event. Its table holds just the three members common to
// triggers.
UZQ_AnimFSMCrosswireTrigger::UZQ_AnimFSMCrosswireTrigger() {

}

UZQ_AnimFSMCrosswireTrigger::~UZQ_AnimFSMCrosswireTrigger() {
}

// The two bytes stay in the class because kFields86 has rows for them; the table takes their
// offsets by name.
UZQ_AnimFSMUnlockableTrigger::UZQ_AnimFSMUnlockableTrigger() {
    bTickReadsFlag = 0;
    Unused0 = 0;
    Unused1 = 0;
}

UZQ_AnimFSMUnlockableTrigger::~UZQ_AnimFSMUnlockableTrigger() {
}

// Angles and the offset are signed 32-bit rows, the distance is a float and the last two are
// bytes. The tags in kFields87 have to follow any change to these types.
UZQ_AnimFSMWeaponDistanceAngleTrigger::UZQ_AnimFSMWeaponDistanceAngleTrigger() {
    bTickReadsFlag = 0;
    MinAngle = 0;
    MaxAngle = 0;
    Distance = 0;
    RotationAngleOffset = 0;
    WeaponType = 0;
    ReactionState = 0;
}

UZQ_AnimFSMWeaponDistanceAngleTrigger::~UZQ_AnimFSMWeaponDistanceAngleTrigger() {
}

UZQ_AnimFSMWeaponHeldTrigger::UZQ_AnimFSMWeaponHeldTrigger() {
    bTickReadsFlag = 0;
    WeaponType = 0;
}

UZQ_AnimFSMWeaponHeldTrigger::~UZQ_AnimFSMWeaponHeldTrigger() {
}

// Adds WeaponInfo to the WeaponType that UZQ_AnimFSMWeaponHeldTrigger has. The two are separate
// kinds, codes 89 and 88.
UZQ_AnimFSMWeaponInformationTrigger::UZQ_AnimFSMWeaponInformationTrigger() {
    bTickReadsFlag = 0;
    WeaponType = 0;
    WeaponInfo = 0;
}

UZQ_AnimFSMWeaponInformationTrigger::~UZQ_AnimFSMWeaponInformationTrigger() {
}

// Leaves bTickReadsFlag at 1, like UZQ_AnimFSMContextSensitiveTrigger, and has the same single
// byte setting.
UZQ_AnimFSMWorldContextSensitiveTrigger::UZQ_AnimFSMWorldContextSensitiveTrigger() {
    Unused0 = 0;
}

UZQ_AnimFSMWorldContextSensitiveTrigger::~UZQ_AnimFSMWorldContextSensitiveTrigger() {
}

// Keeps two lists of buff parameters, one for the OR group and one for the AND group, with a count
// each. An empty group is a count of 0 with a null pointer.
UGameAnimFSMActiveBuffTypeTrigger::UGameAnimFSMActiveBuffTypeTrigger() {
    bTickReadsFlag = 0;
    bCheckTarget = 0;
    ORCount = 0;
    ListOfBuffParamsOR = nullptr;
    ANDCount = 0;
    ListOfBuffParamsAND = nullptr;
}

// The lists are separate allocations and both are released here. The counts play no part in this,
// so a wrong count cannot cause a leak at this point.
UGameAnimFSMActiveBuffTypeTrigger::~UGameAnimFSMActiveBuffTypeTrigger() {
    delete[] ListOfBuffParamsOR;
    delete[] ListOfBuffParamsAND;
}

// Sets just the list. kFields93 also reaches bIsDead and DeathType, the members that the
// constructor of UZQ_AnimFSMDeathTrigger sets to 0, so their defaults are not decided in this
// body.
UGameAnimFSMDeathTypeTrigger::UGameAnimFSMDeathTypeTrigger() {
    bTickReadsFlag = 0;
    ListOfDeathTypesNum = 0;
    ListOfDeathTypes = nullptr;
}

// Releases the list that this kind adds; the two death settings are plain bytes.
UGameAnimFSMDeathTypeTrigger::~UGameAnimFSMDeathTypeTrigger() {
    delete[] ListOfDeathTypes;
}

// m_iValue and m_eComparison are both byte rows in kFields94, so the compared value is limited to
// 0 to 255.
UZQ_AnimFSMCAPSlotTrigger::UZQ_AnimFSMCAPSlotTrigger() {
    bTickReadsFlag = 0;
    m_iValue = 0;
    m_eComparison = 0;
}

UZQ_AnimFSMCAPSlotTrigger::~UZQ_AnimFSMCAPSlotTrigger() {
}

UZQ_AnimFSMIsCAPTrigger::UZQ_AnimFSMIsCAPTrigger() {
    bTickReadsFlag = 0;
    bIsCAP = 0;
}

UZQ_AnimFSMIsCAPTrigger::~UZQ_AnimFSMIsCAPTrigger() {
}

// Nothing but the flag to set: the condition is in Tick, and its record has no setting beyond the
// common trigger fields.
UGameAnimFSMEnergyTrigger::UGameAnimFSMEnergyTrigger() {
    bTickReadsFlag = 0;

}

UGameAnimFSMEnergyTrigger::~UGameAnimFSMEnergyTrigger() {
}

// TablesToDestroy is a signed 32-bit count in kFields97 and starts at 0.
UGameAnimFSMTableCounterTrigger::UGameAnimFSMTableCounterTrigger() {
    bTickReadsFlag = 0;
    TablesToDestroy = 0;
}

UGameAnimFSMTableCounterTrigger::~UGameAnimFSMTableCounterTrigger() {
}

// One class type for this side and a list for the other. Just the list needs memory, so it is the
// one member the destructor handles.
UGameAnimFSMClassTypeTrigger::UGameAnimFSMClassTypeTrigger() {
    bTickReadsFlag = 0;
    YourClassType = 0;
    TargetType = 0;
    TheirClassTypeNum = 0;
    TheirClassType = nullptr;
}

UGameAnimFSMClassTypeTrigger::~UGameAnimFSMClassTypeTrigger() {
    delete[] TheirClassType;
}

// m_bSideA is the single setting and also the single row of kFields99. With the default of 0 a
// trigger made without a record asks for the side that is not A.
UGameAnimFSMLadderSideTrigger::UGameAnimFSMLadderSideTrigger() {
    bTickReadsFlag = 0;
    m_bSideA = 0;
}

UGameAnimFSMLadderSideTrigger::~UGameAnimFSMLadderSideTrigger() {
}

// The None name marks that no flag has been chosen. It is a name in memory, filled through an
// ATF_Text32 row, while the two other settings are bytes.
UGameAnimFSMCustomFlagTrigger::UGameAnimFSMCustomFlagTrigger() {
    bTickReadsFlag = 0;
    Is_Flag_Set = 0;
    Target_Type = 0;
    Flag_To_Check = FName_NONE;
}

UGameAnimFSMCustomFlagTrigger::~UGameAnimFSMCustomFlagTrigger() {
}

// The None name is replaced through the single row of kFields103. This name is separate from
// InternalName, which Init sets and the default event matching compares.
UGameAnimFSMAINamedTrigger::UGameAnimFSMAINamedTrigger() {
    bTickReadsFlag = 0;
    AITriggerName = FName_NONE;
}

UGameAnimFSMAINamedTrigger::~UGameAnimFSMAINamedTrigger() {
}

namespace {

// Gives the kinds one common function type, so that the layout table can store a pointer to the
// builder of each class. T must derive from UZQ_AnimFSMTrigger and have a constructor without
// arguments.
template <class T>
UZQ_AnimFSMTrigger* Make() {
    // The constructor sets the defaults before any table row is applied. The caller owns the
    // result and releases it with delete through the base pointer, which the virtual destructor
    // allows.
    return new T;
}

// The row format used by all tables below: field name, type tag, index of the count row or -1 when
// the field is not a list, a number, and the offset in the object. Offsets are cast to uint16_t,
// so a member must lie below 65536 bytes. This is the one table that tags bFacialTrigger and
// bPuppetOnHit ATF_U32U8; the others use ATF_U8.
const FAnimFSMTriggerField kFields35[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTrigger, bPuppetOnHit))}};
// The third column links a list to its count by row index, counted from 0: AttackTriggersCounted
// has 1, CombatTypesCounted 12 and AttackCategoriesCounted 14. Inserting a row ahead of a count
// shifts it, so these numbers must be raised too. A row added after bPuppetOnHit, for example,
// would turn 12 and 14 into 13 and 15.
const FAnimFSMTriggerField kFields36[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, nTriggerType))},
    {"AttackTriggersCountedNum", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AttackTriggersCountedNum))},
    {"AttackTriggersCounted", ATF_Nested, 1, 0, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AttackTriggersCounted))},
    {"AmountOfDamage", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AmountOfDamage))},
    {"AmountOfTime", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AmountOfTime))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, bPuppetOnHit))},
    {"FilterByCombatType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, FilterByCombatType))},
    {"FilterByAttackCategory", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, FilterByAttackCategory))},
    {"FilterByAttackTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, FilterByAttackTrigger))},
    {"CountDamageGivenInstead", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, CountDamageGivenInstead))},
    {"bClearListAfterSuccess", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, bClearListAfterSuccess))},
    {"CombatTypesCountedNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, CombatTypesCountedNum))},
    {"CombatTypesCounted", ATF_Bytes, 12, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, CombatTypesCounted))},
    {"AttackCategoriesCountedNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AttackCategoriesCountedNum))},
    {"AttackCategoriesCounted", ATF_Bytes, 14, 1, uint16_t(offsetof(UGameAnimFSMDamageThresholdTrigger, AttackCategoriesCounted))}};
// Note the mix of number types: angles, ZDistanceTolerance and TimeTicks are ATF_S32, but the
// distances and TicksToLookAhead are ATF_F32. A wrong tag would store the bit pattern of one type
// in a member of the other.
const FAnimFSMTriggerField kFields37[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, nTriggerType))},
    {"MinAngleToTarget", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, MinAngleToTarget))},
    {"MaxAngleToTarget", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, MaxAngleToTarget))},
    {"MinDistanceToTarget", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, MinDistanceToTarget))},
    {"MaxDistanceToTarget", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, MaxDistanceToTarget))},
    {"RotationAngleOffset", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, RotationAngleOffset))},
    {"TicksToLookAhead", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, TicksToLookAhead))},
    {"ZDistanceTolerance", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, ZDistanceTolerance))},
    {"TimeTicks", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, TimeTicks))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bPuppetOnHit))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, TargetType))},
    {"PlayerTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, PlayerTargetType))},
    {"PointTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, PointTargetType))},
    {"SplineTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, SplineTargetType))},
    {"bOnTurnbuckle", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bOnTurnbuckle))},
    {"bCheckIfAnythingIsNotInArea", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bCheckIfAnythingIsNotInArea))},
    {"bUseLeapAtVelocityForSplineCheck", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bUseLeapAtVelocityForSplineCheck))},
    {"bUseYAxisForAngleCheck", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bUseYAxisForAngleCheck))},
    {"bUsePitchForAngleCheck", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDistanceAngleTrigger, bUsePitchForAngleCheck))}};
// Row for row the same names and tags as kFields65, but the offsets are taken from this class. The
// tables must stay separate, because nothing ties the two classes to the same layout.
const FAnimFSMTriggerField kFields38[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, nTriggerType))},
    {"HealthPercent", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, HealthPercent))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, bPuppetOnHit))},
    {"CheckTarget", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, CheckTarget))},
    {"Bodypart", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMHealthMomentumTrigger, Bodypart))}};
// Just the common trigger members. The offsets are still taken through the derived class, so they
// are right for the object that Make builds.
const FAnimFSMTriggerField kFields39[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMImpactReadyTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMImpactReadyTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMImpactReadyTrigger, bPuppetOnHit))}};
// Has no rows for bFacialTrigger and bPuppetOnHit, so a record of this kind cannot set them. The
// list takes its count from row 1 and has 3 in the fourth column, where a plain byte list has 1.
const FAnimFSMTriggerField kFields40[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchEndStatusTrigger, nTriggerType))},
    {"ListOfMatchEndStatusNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchEndStatusTrigger, ListOfMatchEndStatusNum))},
    {"ListOfMatchEndStatus", ATF_Bytes, 1, 3, uint16_t(offsetof(UGameAnimFSMMatchEndStatusTrigger, ListOfMatchEndStatus))}};
// Two lists: MatchTypes takes its count from row 6 and MatchRules from row 8. Both counts are
// single bytes, which limits a list to 255 entries.
const FAnimFSMTriggerField kFields41[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, bPuppetOnHit))},
    {"bNotTheseTypes", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, bNotTheseTypes))},
    {"bNotTheseRules", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, bNotTheseRules))},
    {"RulesRelationship", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, RulesRelationship))},
    {"MatchTypesNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, MatchTypesNum))},
    {"MatchTypes", ATF_Bytes, 6, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, MatchTypes))},
    {"MatchRulesNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, MatchRulesNum))},
    {"MatchRules", ATF_Bytes, 8, 1, uint16_t(offsetof(UGameAnimFSMMatchTrigger, MatchRules))}};
const FAnimFSMTriggerField kFields42[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMomentumTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMomentumTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMomentumTrigger, bPuppetOnHit))},
    {"MomentumState", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMomentumTrigger, MomentumState))},
    {"EvaluationType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMomentumTrigger, EvaluationType))}};
// A single byte setting after the common rows. Its index is 3, but no list refers to it, so a row
// can be added behind it without touching other numbers.
const FAnimFSMTriggerField kFields43[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMoveForwardTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMoveForwardTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMoveForwardTrigger, bPuppetOnHit))},
    {"MoveForwardType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMMoveForwardTrigger, MoveForwardType))}};
// The switches come after the bounds they belong to, and BoneName comes last as ATF_Text32. Rows
// refer to members by offset, so the order here need not match the order in the class.
const FAnimFSMTriggerField kFields44[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, nTriggerType))},
    {"GreaterThanHeight", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, GreaterThanHeight))},
    {"LessThanHeight", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, LessThanHeight))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, bPuppetOnHit))},
    {"CheckLessThanHeight", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, CheckLessThanHeight))},
    {"CheckGreaterThanHeight", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, CheckGreaterThanHeight))},
    {"WorldPoint", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, WorldPoint))},
    {"BoneName", ATF_Text32, -1, 1, uint16_t(offsetof(UGameAnimFSMPlayerHeightTrigger, BoneName))}};
// Row order differs from the plain button table: LinkFrame is row 9 here and row 1 there, and
// Button is row 10 against row 9. The tables cannot stand in for each other. Buttons takes its
// count from row 14 in both. The ButtonDelayCount row uses the offset of the array, which is that
// of slot 0.
const FAnimFSMTriggerField kFields45[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, nTriggerType))},
    {"StartTick", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, StartTick))},
    {"EndTick", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, EndTick))},
    {"StartSpamTick", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, StartSpamTick))},
    {"EndSpamTick", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, EndSpamTick))},
    {"NumSpamButtonPresses", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, NumSpamButtonPresses))},
    {"ReversalEndFrame", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, ReversalEndFrame))},
    {"ReversalWindowDurationTicks", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, ReversalWindowDurationTicks))},
    {"TickWindowFromInterpStart", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, TickWindowFromInterpStart))},
    {"LinkFrame", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, LinkFrame))},
    {"Button", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, Button))},
    {"bUseButtonList", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, bUseButtonList))},
    {"ButtonDelayCount", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, ButtonDelayCount))},
    {"bButtonListCheckAll", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, bButtonListCheckAll))},
    {"ButtonsNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, ButtonsNum))},
    {"Buttons", ATF_Bytes, 14, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, Buttons))},
    {"AllowSpamming", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, AllowSpamming))},
    {"bIsReversal", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, bIsReversal))},
    {"ReversalInstantLink", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMReversalButtonTrigger, ReversalInstantLink))}};
// InputTypes points at row 3 for its count. The count stands before the list, so it is already
// known when the rows are taken in order.
const FAnimFSMTriggerField kFields46[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialInputsTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialInputsTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialInputsTrigger, bPuppetOnHit))},
    {"InputTypesNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialInputsTrigger, InputTypesNum))},
    {"InputTypes", ATF_Bytes, 3, 1, uint16_t(offsetof(UGameAnimFSMSpecialInputsTrigger, InputTypes))}};
const FAnimFSMTriggerField kFields47[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialMoveTrigger, nTriggerType))},
    {"SpecialMove", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialMoveTrigger, SpecialMove))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialMoveTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialMoveTrigger, bPuppetOnHit))},
    {"IgnoreCooldown", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMSpecialMoveTrigger, IgnoreCooldown))}};
// Time is a float row beside the integer number of attacks. ClearAll, ClearAllButOne and Pawn are
// left out, as they belong to the running trigger.
const FAnimFSMTriggerField kFields48[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, nTriggerType))},
    {"NumOfUninterruptedAttacks", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, NumOfUninterruptedAttacks))},
    {"Time", ATF_F32, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, Time))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, bPuppetOnHit))},
    {"CombatType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMUninterruptedHitsTrigger, CombatType))}};
// The list has 3 both as its count row and in the fourth column; the two numbers are unrelated.
// The first would change if rows moved, the second would not.
const FAnimFSMTriggerField kFields49[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMValidWinTypeTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMValidWinTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMValidWinTypeTrigger, bPuppetOnHit))},
    {"WinTypesNum", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMValidWinTypeTrigger, WinTypesNum))},
    {"WinTypes", ATF_Bytes, 3, 3, uint16_t(offsetof(UGameAnimFSMValidWinTypeTrigger, WinTypes))}};
// MaxAngleToTarget is a float here but a signed integer in kFields37. The tags follow the class,
// so a row must not be copied between the two tables unchecked.
const FAnimFSMTriggerField kFields50[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, nTriggerType))},
    {"MaxDistanceToTarget", ATF_F32, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, MaxDistanceToTarget))},
    {"MaxAngleToTarget", ATF_F32, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, MaxAngleToTarget))},
    {"TicksToLookAhead", ATF_F32, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, TicksToLookAhead))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, TargetType))},
    {"PointTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, PointTargetType))},
    {"SplineTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, SplineTargetType))},
    {"PlayerTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameJoystickObjectRelativeTrigger, PlayerTargetType))}};
// bCheckBlockSuccess stands ahead of the two common flags, where most tables put a kind's bytes
// after them. AttackTarget has no row because it is set at run time.
const FAnimFSMTriggerField kFields51[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackSuccessTrigger, nTriggerType))},
    {"bCheckBlockSuccess", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackSuccessTrigger, bCheckBlockSuccess))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackSuccessTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackSuccessTrigger, bPuppetOnHit))}};
// Holds one list of each sort: AttackTriggers is ATF_Nested with its count in row 1, and
// AttackTriggersNotList is ATF_Bytes with its count in row 5. Nested rows have 0 in the fourth
// column, as here and in kFields36.
const FAnimFSMTriggerField kFields52[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, nTriggerType))},
    {"AttackTriggersNum", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, AttackTriggersNum))},
    {"AttackTriggers", ATF_Nested, 1, 0, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, AttackTriggers))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, bPuppetOnHit))},
    {"AttackTriggersNotListNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, AttackTriggersNotListNum))},
    {"AttackTriggersNotList", ATF_Bytes, 5, 1, uint16_t(offsetof(UZQ_AnimFSMAttackTypeTrigger, AttackTriggersNotList))}};
// The count of Bodyparts is row 3 and not the row just before it, which is the single name
// Bodypart. This is the one table with an ATF_Text32List row.
const FAnimFSMTriggerField kFields53[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, bPuppetOnHit))},
    {"BodypartsNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, BodypartsNum))},
    {"Bodypart", ATF_Text32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, Bodypart))},
    {"Bodyparts", ATF_Text32List, 3, 0, uint16_t(offsetof(UZQ_AnimFSMBodypartHitTrigger, Bodyparts))}};
// Ends at bUseTarget. The point limit, debug radius and rotation members are absent, so the
// constructor's values stand for a loaded trigger.
const FAnimFSMTriggerField kFields54[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, nTriggerType))},
    {"ClosestRegistrationPoint", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, ClosestRegistrationPoint))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, bPuppetOnHit))},
    {"ShowDebugZones", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, ShowDebugZones))},
    {"bUseTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMBodyZoneDetectionTrigger, bUseTarget))}};
// Buttons is row 15 and takes its count from row 14. There are no rows for bFacialTrigger or
// bPuppetOnHit. As in the reversal table, the offset for ButtonDelayCount is that of slot 0, and
// slots 1 to 3 have no row of their own.
const FAnimFSMTriggerField kFields55[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, nTriggerType))},
    {"LinkFrame", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, LinkFrame))},
    {"StartTick", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, StartTick))},
    {"EndTick", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, EndTick))},
    {"StartSpamTick", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, StartSpamTick))},
    {"EndSpamTick", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, EndSpamTick))},
    {"NumSpamButtonPresses", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, NumSpamButtonPresses))},
    {"TickWindowFromInterpStart", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, TickWindowFromInterpStart))},
    {"ButtonDelayCount", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, ButtonDelayCount))},
    {"Button", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, Button))},
    {"bUseButtonList", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, bUseButtonList))},
    {"bButtonListCheckAll", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, bButtonListCheckAll))},
    {"AllowSpamming", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, AllowSpamming))},
    {"bIsReversal", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, bIsReversal))},
    {"ButtonsNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, ButtonsNum))},
    {"Buttons", ATF_Bytes, 14, 1, uint16_t(offsetof(UZQ_AnimFSMButtonTrigger, Buttons))}};
// The Unused rows keep their place in the record. Deleting them here alone would make this
// description differ from records already written with five fields.
const FAnimFSMTriggerField kFields57[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPGroupCategoryTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPGroupCategoryTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPGroupCategoryTrigger, bPuppetOnHit))},
    {"Unused0", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPGroupCategoryTrigger, Unused0))},
    {"Unused1", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPGroupCategoryTrigger, Unused1))}};
const FAnimFSMTriggerField kFields58[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCombatTypeTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCombatTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCombatTypeTrigger, bPuppetOnHit))},
    {"CombatType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCombatTypeTrigger, CombatType))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCombatTypeTrigger, TargetType))}};
const FAnimFSMTriggerField kFields59[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMContextSensitiveTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMContextSensitiveTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMContextSensitiveTrigger, bPuppetOnHit))},
    {"Unused0", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMContextSensitiveTrigger, Unused0))}};
// AttackType sits ahead of the two flag bytes. In these tables the 32-bit values generally come
// before the single bytes.
const FAnimFSMTriggerField kFields60[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCounterTypeTrigger, nTriggerType))},
    {"AttackType", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCounterTypeTrigger, AttackType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCounterTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCounterTypeTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields61[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDeathTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDeathTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDeathTrigger, bPuppetOnHit))},
    {"bIsDead", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDeathTrigger, bIsDead))},
    {"DeathType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDeathTrigger, DeathType))}};
const FAnimFSMTriggerField kFields62[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDirectionTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDirectionTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDirectionTrigger, bPuppetOnHit))},
    {"Direction", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDirectionTrigger, Direction))}};
// EnemyDistance is ATF_F32 while MinEnemyDistance is ATF_S32, although both are distances. The
// constructor's plain zeros hide this difference, so check the tag before changing either member.
const FAnimFSMTriggerField kFields63[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, nTriggerType))},
    {"MinEnemyAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, MinEnemyAngle))},
    {"MaxEnemyAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, MaxEnemyAngle))},
    {"EnemyDistance", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, EnemyDistance))},
    {"RotationAngleOffset", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, RotationAngleOffset))},
    {"TicksToSampleTargetPos", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, TicksToSampleTargetPos))},
    {"MinEnemyDistance", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, MinEnemyDistance))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, bPuppetOnHit))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMDistanceAngleTrigger, TargetType))}};
const FAnimFSMTriggerField kFields64[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMFaceInOutTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMFaceInOutTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMFaceInOutTrigger, bPuppetOnHit))},
    {"eFacing", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMFaceInOutTrigger, eFacing))},
    {"bUsePlayerTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMFaceInOutTrigger, bUsePlayerTarget))}};
const FAnimFSMTriggerField kFields65[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, nTriggerType))},
    {"HealthPercent", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, HealthPercent))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, bPuppetOnHit))},
    {"CheckTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, CheckTarget))},
    {"Bodypart", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMHealthTypeTrigger, Bodypart))}};
const FAnimFSMTriggerField kFields66[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMImpactActiveTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMImpactActiveTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMImpactActiveTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields67[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsValidTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsValidTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsValidTrigger, bPuppetOnHit))},
    {"bIsTaggedIn", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsValidTrigger, bIsTaggedIn))},
    {"bUseTagTeamBuffCoolDown", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsValidTrigger, bUseTagTeamBuffCoolDown))}};
const FAnimFSMTriggerField kFields68[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchActiveTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchActiveTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchActiveTrigger, bPuppetOnHit))},
    {"bMatchIsActive", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchActiveTrigger, bMatchIsActive))}};
// MatchRules takes its count from row 6 and has 2 in the fourth column, while the list of the same
// name in kFields41 has 1. The two lists are therefore not laid out alike.
const FAnimFSMTriggerField kFields69[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, bPuppetOnHit))},
    {"MatchRule", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, MatchRule))},
    {"bMatchRuleIsActive", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, bMatchRuleIsActive))},
    {"bUseMatchRuleList", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, bUseMatchRuleList))},
    {"MatchRulesNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, MatchRulesNum))},
    {"MatchRules", ATF_Bytes, 6, 2, uint16_t(offsetof(UZQ_AnimFSMMatchRuleTrigger, MatchRules))}};
const FAnimFSMTriggerField kFields70[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMetronomeTrigger, nTriggerType))},
    {"CurrentMiniGameStage", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMetronomeTrigger, CurrentMiniGameStage))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMetronomeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMMetronomeTrigger, bPuppetOnHit))}};
// WorldEvents takes its count from row 9. WorldEvent in row 6 is the single event and has no link
// to the list.
const FAnimFSMTriggerField kFields71[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, nTriggerType))},
    {"DistanceToTrigger", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, DistanceToTrigger))},
    {"RotationAngleOffset", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, RotationAngleOffset))},
    {"AngleToTrigger", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, AngleToTrigger))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, bPuppetOnHit))},
    {"WorldEvent", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, WorldEvent))},
    {"bIsNearObject", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, bIsNearObject))},
    {"PlayerTargetType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, PlayerTargetType))},
    {"WorldEventsNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, WorldEventsNum))},
    {"WorldEvents", ATF_Bytes, 9, 1, uint16_t(offsetof(UZQ_AnimFSMNearObjectTrigger, WorldEvents))}};
// Rows 0 to 4 match those of kFields63 by name and tag; after that this table goes straight to the
// common flags.
const FAnimFSMTriggerField kFields72[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, nTriggerType))},
    {"MinEnemyAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, MinEnemyAngle))},
    {"MaxEnemyAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, MaxEnemyAngle))},
    {"EnemyDistance", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, EnemyDistance))},
    {"RotationAngleOffset", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, RotationAngleOffset))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentAngleTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields73[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentReactStateTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentReactStateTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentReactStateTrigger, bPuppetOnHit))},
    {"ReactionState", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOpponentReactStateTrigger, ReactionState))}};
const FAnimFSMTriggerField kFields74[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, bPuppetOnHit))},
    {"eRingState", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, eRingState))},
    {"bUsePlayerTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, bUsePlayerTarget))},
    {"bAmISameAsTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMOutOfRingTrigger, bAmISameAsTarget))}};
const FAnimFSMTriggerField kFields75[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPassthroughTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPassthroughTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPassthroughTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields76[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerHeightTrigger, nTriggerType))},
    {"GreaterThanDistance", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerHeightTrigger, GreaterThanDistance))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerHeightTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerHeightTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields77[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, nTriggerType))},
    {"OrientationEqualsTolerance", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, OrientationEqualsTolerance))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, bPuppetOnHit))},
    {"Orientation", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, Orientation))},
    {"Facing", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, Facing))},
    {"bUseTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerOrientationTrigger, bUseTarget))}};
// Two lists with their counts in rows 7 and 9. Adding a setting next to bUseReactionStateList
// would move both counts, and both list rows would need the new numbers.
const FAnimFSMTriggerField kFields78[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, bPuppetOnHit))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, TargetType))},
    {"ReactionState", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, ReactionState))},
    {"bReactionStateIsActive", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, bReactionStateIsActive))},
    {"bUseReactionStateList", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, bUseReactionStateList))},
    {"ReactionStatesNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, ReactionStatesNum))},
    {"ReactionStates", ATF_Bytes, 7, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, ReactionStates))},
    {"ReactionStatesNotListNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, ReactionStatesNotListNum))},
    {"ReactionStatesNotList", ATF_Bytes, 9, 1, uint16_t(offsetof(UZQ_AnimFSMPlayerReactStateTrigger, ReactionStatesNotList))}};
const FAnimFSMTriggerField kFields79[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMQueuedTargetTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMQueuedTargetTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMQueuedTargetTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields80[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMRandomTrigger, nTriggerType))},
    {"Percent", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMRandomTrigger, Percent))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMRandomTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMRandomTrigger, bPuppetOnHit))}};
// The list points at row 4, its count. Row 3 is the single ReactionState, so an index that is one
// too low would take the state value as the length.
const FAnimFSMTriggerField kFields81[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, bPuppetOnHit))},
    {"ReactionState", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, ReactionState))},
    {"ReactionStatesNum", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, ReactionStatesNum))},
    {"ReactionStates", ATF_Bytes, 4, 1, uint16_t(offsetof(UZQ_AnimFSMReactionSetTrigger, ReactionStates))}};
const FAnimFSMTriggerField kFields82[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMStunTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMStunTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMStunTrigger, bPuppetOnHit))},
    {"Stunned", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMStunTrigger, Stunned))},
    {"CheckTarget", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMStunTrigger, CheckTarget))}};
// Just the two limits are described. AccumulatedTime and TargetTime are missing because they
// change while the machine runs.
const FAnimFSMTriggerField kFields83[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTimerTrigger, nTriggerType))},
    {"TriggerTime", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTimerTrigger, TriggerTime))},
    {"MaxTime", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTimerTrigger, MaxTime))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTimerTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTimerTrigger, bPuppetOnHit))}};
// Distance is not listed, which leaves the 200 from the constructor in force for loaded triggers.
const FAnimFSMTriggerField kFields84[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTurnbuckleTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTurnbuckleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMTurnbuckleTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields85[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCrosswireTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCrosswireTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCrosswireTrigger, bPuppetOnHit))}};
const FAnimFSMTriggerField kFields86[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMUnlockableTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMUnlockableTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMUnlockableTrigger, bPuppetOnHit))},
    {"Unused0", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMUnlockableTrigger, Unused0))},
    {"Unused1", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMUnlockableTrigger, Unused1))}};
const FAnimFSMTriggerField kFields87[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, nTriggerType))},
    {"MinAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, MinAngle))},
    {"MaxAngle", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, MaxAngle))},
    {"Distance", ATF_F32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, Distance))},
    {"RotationAngleOffset", ATF_S32, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, RotationAngleOffset))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, bPuppetOnHit))},
    {"WeaponType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, WeaponType))},
    {"ReactionState", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponDistanceAngleTrigger, ReactionState))}};
const FAnimFSMTriggerField kFields88[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponHeldTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponHeldTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponHeldTrigger, bPuppetOnHit))},
    {"WeaponType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponHeldTrigger, WeaponType))}};
const FAnimFSMTriggerField kFields89[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponInformationTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponInformationTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponInformationTrigger, bPuppetOnHit))},
    {"WeaponType", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponInformationTrigger, WeaponType))},
    {"WeaponInfo", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWeaponInformationTrigger, WeaponInfo))}};
const FAnimFSMTriggerField kFields90[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWorldContextSensitiveTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWorldContextSensitiveTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWorldContextSensitiveTrigger, bPuppetOnHit))},
    {"Unused0", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMWorldContextSensitiveTrigger, Unused0))}};
// Both lists have 2 in the fourth column. The OR list takes its count from row 4, the AND list
// from row 6.
const FAnimFSMTriggerField kFields92[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, bPuppetOnHit))},
    {"bCheckTarget", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, bCheckTarget))},
    {"ORCount", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, ORCount))},
    {"ListOfBuffParamsOR", ATF_Bytes, 4, 2, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, ListOfBuffParamsOR))},
    {"ANDCount", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, ANDCount))},
    {"ListOfBuffParamsAND", ATF_Bytes, 6, 2, uint16_t(offsetof(UGameAnimFSMActiveBuffTypeTrigger, ListOfBuffParamsAND))}};
// bIsDead and DeathType are reached through the derived class, so the offsets fit the object that
// this kind's Make returns. The list takes its count from row 5 and has 3 in the fourth column.
const FAnimFSMTriggerField kFields93[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, bPuppetOnHit))},
    {"bIsDead", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, bIsDead))},
    {"DeathType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, DeathType))},
    {"ListOfDeathTypesNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, ListOfDeathTypesNum))},
    {"ListOfDeathTypes", ATF_Bytes, 5, 3, uint16_t(offsetof(UGameAnimFSMDeathTypeTrigger, ListOfDeathTypes))}};
const FAnimFSMTriggerField kFields94[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPSlotTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPSlotTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPSlotTrigger, bPuppetOnHit))},
    {"m_iValue", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPSlotTrigger, m_iValue))},
    {"m_eComparison", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMCAPSlotTrigger, m_eComparison))}};
const FAnimFSMTriggerField kFields95[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsCAPTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsCAPTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsCAPTrigger, bPuppetOnHit))},
    {"bIsCAP", ATF_U8, -1, 1, uint16_t(offsetof(UZQ_AnimFSMIsCAPTrigger, bIsCAP))}};
const FAnimFSMTriggerField kFields96[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMEnergyTrigger, nTriggerType))},
    {"bFacialTrigger", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMEnergyTrigger, bFacialTrigger))},
    {"bPuppetOnHit", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMEnergyTrigger, bPuppetOnHit))}};
// Two rows are enough for this kind: it has none for bFacialTrigger or bPuppetOnHit, and no lists.
const FAnimFSMTriggerField kFields97[] = {
    {"nTriggerType", ATF_U32U8, -1, 1, uint16_t(offsetof(UGameAnimFSMTableCounterTrigger, nTriggerType))},
    {"TablesToDestroy", ATF_S32, -1, 1, uint16_t(offsetof(UGameAnimFSMTableCounterTrigger, TablesToDestroy))}};
// Starts without an nTriggerType row, as do the three tables after it, so a record of these kinds
// does not carry the event channel through this table. The list takes its count from row 2, which
// is lower than in a table with the common rows first.
const FAnimFSMTriggerField kFields98[] = {
    {"YourClassType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMClassTypeTrigger, YourClassType))},
    {"TargetType", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMClassTypeTrigger, TargetType))},
    {"TheirClassTypeNum", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMClassTypeTrigger, TheirClassTypeNum))},
    {"TheirClassType", ATF_Bytes, 2, 1, uint16_t(offsetof(UGameAnimFSMClassTypeTrigger, TheirClassType))}};
const FAnimFSMTriggerField kFields99[] = {
    {"m_bSideA", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMLadderSideTrigger, m_bSideA))}};
// Flag_To_Check is a name in the object but text by its tag, so it must keep ATF_Text32 and cannot
// be handled as a number.
const FAnimFSMTriggerField kFields102[] = {
    {"Is_Flag_Set", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMCustomFlagTrigger, Is_Flag_Set))},
    {"Target_Type", ATF_U8, -1, 1, uint16_t(offsetof(UGameAnimFSMCustomFlagTrigger, Target_Type))},
    {"Flag_To_Check", ATF_Text32, -1, 1, uint16_t(offsetof(UGameAnimFSMCustomFlagTrigger, Flag_To_Check))}};
const FAnimFSMTriggerField kFields103[] = {
    {"AITriggerName", ATF_Text32, -1, 1, uint16_t(offsetof(UGameAnimFSMAINamedTrigger, AITriggerName))}};

}  // namespace

// Rows are in rising order of type code, but the codes have gaps: 56, 91, 100 and 101 have no row.
// A row must therefore be found by its code, not by subtracting 35: code 57 stands at index 21,
// not 22. Each row repeats its number in the kFields name twice and its class in the name text and
// in Make; a mismatch would still compile and would write values at offsets of the wrong class.
const FAnimFSMTriggerLayout GAnimFSMTriggerLayouts[] = {
    {35, "UZQ_AnimFSMTrigger", &Make<UZQ_AnimFSMTrigger>, kFields35, int32_t(sizeof(kFields35) / sizeof(kFields35[0]))},
    {36, "UGameAnimFSMDamageThresholdTrigger", &Make<UGameAnimFSMDamageThresholdTrigger>, kFields36, int32_t(sizeof(kFields36) / sizeof(kFields36[0]))},
    {37, "UGameAnimFSMDistanceAngleTrigger", &Make<UGameAnimFSMDistanceAngleTrigger>, kFields37, int32_t(sizeof(kFields37) / sizeof(kFields37[0]))},
    {38, "UGameAnimFSMHealthMomentumTrigger", &Make<UGameAnimFSMHealthMomentumTrigger>, kFields38, int32_t(sizeof(kFields38) / sizeof(kFields38[0]))},
    {39, "UGameAnimFSMImpactReadyTrigger", &Make<UGameAnimFSMImpactReadyTrigger>, kFields39, int32_t(sizeof(kFields39) / sizeof(kFields39[0]))},
    {40, "UGameAnimFSMMatchEndStatusTrigger", &Make<UGameAnimFSMMatchEndStatusTrigger>, kFields40, int32_t(sizeof(kFields40) / sizeof(kFields40[0]))},
    {41, "UGameAnimFSMMatchTrigger", &Make<UGameAnimFSMMatchTrigger>, kFields41, int32_t(sizeof(kFields41) / sizeof(kFields41[0]))},
    {42, "UGameAnimFSMMomentumTrigger", &Make<UGameAnimFSMMomentumTrigger>, kFields42, int32_t(sizeof(kFields42) / sizeof(kFields42[0]))},
    {43, "UGameAnimFSMMoveForwardTrigger", &Make<UGameAnimFSMMoveForwardTrigger>, kFields43, int32_t(sizeof(kFields43) / sizeof(kFields43[0]))},
    {44, "UGameAnimFSMPlayerHeightTrigger", &Make<UGameAnimFSMPlayerHeightTrigger>, kFields44, int32_t(sizeof(kFields44) / sizeof(kFields44[0]))},
    {45, "UGameAnimFSMReversalButtonTrigger", &Make<UGameAnimFSMReversalButtonTrigger>, kFields45, int32_t(sizeof(kFields45) / sizeof(kFields45[0]))},
    {46, "UGameAnimFSMSpecialInputsTrigger", &Make<UGameAnimFSMSpecialInputsTrigger>, kFields46, int32_t(sizeof(kFields46) / sizeof(kFields46[0]))},
    {47, "UGameAnimFSMSpecialMoveTrigger", &Make<UGameAnimFSMSpecialMoveTrigger>, kFields47, int32_t(sizeof(kFields47) / sizeof(kFields47[0]))},
    {48, "UGameAnimFSMUninterruptedHitsTrigger", &Make<UGameAnimFSMUninterruptedHitsTrigger>, kFields48, int32_t(sizeof(kFields48) / sizeof(kFields48[0]))},
    {49, "UGameAnimFSMValidWinTypeTrigger", &Make<UGameAnimFSMValidWinTypeTrigger>, kFields49, int32_t(sizeof(kFields49) / sizeof(kFields49[0]))},
    {50, "UGameJoystickObjectRelativeTrigger", &Make<UGameJoystickObjectRelativeTrigger>, kFields50, int32_t(sizeof(kFields50) / sizeof(kFields50[0]))},
    {51, "UZQ_AnimFSMAttackSuccessTrigger", &Make<UZQ_AnimFSMAttackSuccessTrigger>, kFields51, int32_t(sizeof(kFields51) / sizeof(kFields51[0]))},
    {52, "UZQ_AnimFSMAttackTypeTrigger", &Make<UZQ_AnimFSMAttackTypeTrigger>, kFields52, int32_t(sizeof(kFields52) / sizeof(kFields52[0]))},
    {53, "UZQ_AnimFSMBodypartHitTrigger", &Make<UZQ_AnimFSMBodypartHitTrigger>, kFields53, int32_t(sizeof(kFields53) / sizeof(kFields53[0]))},
    {54, "UZQ_AnimFSMBodyZoneDetectionTrigger", &Make<UZQ_AnimFSMBodyZoneDetectionTrigger>, kFields54, int32_t(sizeof(kFields54) / sizeof(kFields54[0]))},
    {55, "UZQ_AnimFSMButtonTrigger", &Make<UZQ_AnimFSMButtonTrigger>, kFields55, int32_t(sizeof(kFields55) / sizeof(kFields55[0]))},
    {57, "UZQ_AnimFSMCAPGroupCategoryTrigger", &Make<UZQ_AnimFSMCAPGroupCategoryTrigger>, kFields57, int32_t(sizeof(kFields57) / sizeof(kFields57[0]))},
    {58, "UZQ_AnimFSMCombatTypeTrigger", &Make<UZQ_AnimFSMCombatTypeTrigger>, kFields58, int32_t(sizeof(kFields58) / sizeof(kFields58[0]))},
    {59, "UZQ_AnimFSMContextSensitiveTrigger", &Make<UZQ_AnimFSMContextSensitiveTrigger>, kFields59, int32_t(sizeof(kFields59) / sizeof(kFields59[0]))},
    {60, "UZQ_AnimFSMCounterTypeTrigger", &Make<UZQ_AnimFSMCounterTypeTrigger>, kFields60, int32_t(sizeof(kFields60) / sizeof(kFields60[0]))},
    {61, "UZQ_AnimFSMDeathTrigger", &Make<UZQ_AnimFSMDeathTrigger>, kFields61, int32_t(sizeof(kFields61) / sizeof(kFields61[0]))},
    {62, "UZQ_AnimFSMDirectionTrigger", &Make<UZQ_AnimFSMDirectionTrigger>, kFields62, int32_t(sizeof(kFields62) / sizeof(kFields62[0]))},
    {63, "UZQ_AnimFSMDistanceAngleTrigger", &Make<UZQ_AnimFSMDistanceAngleTrigger>, kFields63, int32_t(sizeof(kFields63) / sizeof(kFields63[0]))},
    {64, "UZQ_AnimFSMFaceInOutTrigger", &Make<UZQ_AnimFSMFaceInOutTrigger>, kFields64, int32_t(sizeof(kFields64) / sizeof(kFields64[0]))},
    {65, "UZQ_AnimFSMHealthTypeTrigger", &Make<UZQ_AnimFSMHealthTypeTrigger>, kFields65, int32_t(sizeof(kFields65) / sizeof(kFields65[0]))},
    {66, "UZQ_AnimFSMImpactActiveTrigger", &Make<UZQ_AnimFSMImpactActiveTrigger>, kFields66, int32_t(sizeof(kFields66) / sizeof(kFields66[0]))},
    {67, "UZQ_AnimFSMIsValidTrigger", &Make<UZQ_AnimFSMIsValidTrigger>, kFields67, int32_t(sizeof(kFields67) / sizeof(kFields67[0]))},
    {68, "UZQ_AnimFSMMatchActiveTrigger", &Make<UZQ_AnimFSMMatchActiveTrigger>, kFields68, int32_t(sizeof(kFields68) / sizeof(kFields68[0]))},
    {69, "UZQ_AnimFSMMatchRuleTrigger", &Make<UZQ_AnimFSMMatchRuleTrigger>, kFields69, int32_t(sizeof(kFields69) / sizeof(kFields69[0]))},
    {70, "UZQ_AnimFSMMetronomeTrigger", &Make<UZQ_AnimFSMMetronomeTrigger>, kFields70, int32_t(sizeof(kFields70) / sizeof(kFields70[0]))},
    {71, "UZQ_AnimFSMNearObjectTrigger", &Make<UZQ_AnimFSMNearObjectTrigger>, kFields71, int32_t(sizeof(kFields71) / sizeof(kFields71[0]))},
    {72, "UZQ_AnimFSMOpponentAngleTrigger", &Make<UZQ_AnimFSMOpponentAngleTrigger>, kFields72, int32_t(sizeof(kFields72) / sizeof(kFields72[0]))},
    {73, "UZQ_AnimFSMOpponentReactStateTrigger", &Make<UZQ_AnimFSMOpponentReactStateTrigger>, kFields73, int32_t(sizeof(kFields73) / sizeof(kFields73[0]))},
    {74, "UZQ_AnimFSMOutOfRingTrigger", &Make<UZQ_AnimFSMOutOfRingTrigger>, kFields74, int32_t(sizeof(kFields74) / sizeof(kFields74[0]))},
    {75, "UZQ_AnimFSMPassthroughTrigger", &Make<UZQ_AnimFSMPassthroughTrigger>, kFields75, int32_t(sizeof(kFields75) / sizeof(kFields75[0]))},
    {76, "UZQ_AnimFSMPlayerHeightTrigger", &Make<UZQ_AnimFSMPlayerHeightTrigger>, kFields76, int32_t(sizeof(kFields76) / sizeof(kFields76[0]))},
    {77, "UZQ_AnimFSMPlayerOrientationTrigger", &Make<UZQ_AnimFSMPlayerOrientationTrigger>, kFields77, int32_t(sizeof(kFields77) / sizeof(kFields77[0]))},
    {78, "UZQ_AnimFSMPlayerReactStateTrigger", &Make<UZQ_AnimFSMPlayerReactStateTrigger>, kFields78, int32_t(sizeof(kFields78) / sizeof(kFields78[0]))},
    {79, "UZQ_AnimFSMQueuedTargetTrigger", &Make<UZQ_AnimFSMQueuedTargetTrigger>, kFields79, int32_t(sizeof(kFields79) / sizeof(kFields79[0]))},
    {80, "UZQ_AnimFSMRandomTrigger", &Make<UZQ_AnimFSMRandomTrigger>, kFields80, int32_t(sizeof(kFields80) / sizeof(kFields80[0]))},
    {81, "UZQ_AnimFSMReactionSetTrigger", &Make<UZQ_AnimFSMReactionSetTrigger>, kFields81, int32_t(sizeof(kFields81) / sizeof(kFields81[0]))},
    {82, "UZQ_AnimFSMStunTrigger", &Make<UZQ_AnimFSMStunTrigger>, kFields82, int32_t(sizeof(kFields82) / sizeof(kFields82[0]))},
    {83, "UZQ_AnimFSMTimerTrigger", &Make<UZQ_AnimFSMTimerTrigger>, kFields83, int32_t(sizeof(kFields83) / sizeof(kFields83[0]))},
    {84, "UZQ_AnimFSMTurnbuckleTrigger", &Make<UZQ_AnimFSMTurnbuckleTrigger>, kFields84, int32_t(sizeof(kFields84) / sizeof(kFields84[0]))},
    {85, "UZQ_AnimFSMCrosswireTrigger", &Make<UZQ_AnimFSMCrosswireTrigger>, kFields85, int32_t(sizeof(kFields85) / sizeof(kFields85[0]))},
    {86, "UZQ_AnimFSMUnlockableTrigger", &Make<UZQ_AnimFSMUnlockableTrigger>, kFields86, int32_t(sizeof(kFields86) / sizeof(kFields86[0]))},
    {87, "UZQ_AnimFSMWeaponDistanceAngleTrigger", &Make<UZQ_AnimFSMWeaponDistanceAngleTrigger>, kFields87, int32_t(sizeof(kFields87) / sizeof(kFields87[0]))},
    {88, "UZQ_AnimFSMWeaponHeldTrigger", &Make<UZQ_AnimFSMWeaponHeldTrigger>, kFields88, int32_t(sizeof(kFields88) / sizeof(kFields88[0]))},
    {89, "UZQ_AnimFSMWeaponInformationTrigger", &Make<UZQ_AnimFSMWeaponInformationTrigger>, kFields89, int32_t(sizeof(kFields89) / sizeof(kFields89[0]))},
    {90, "UZQ_AnimFSMWorldContextSensitiveTrigger", &Make<UZQ_AnimFSMWorldContextSensitiveTrigger>, kFields90, int32_t(sizeof(kFields90) / sizeof(kFields90[0]))},
    {92, "UGameAnimFSMActiveBuffTypeTrigger", &Make<UGameAnimFSMActiveBuffTypeTrigger>, kFields92, int32_t(sizeof(kFields92) / sizeof(kFields92[0]))},
    {93, "UGameAnimFSMDeathTypeTrigger", &Make<UGameAnimFSMDeathTypeTrigger>, kFields93, int32_t(sizeof(kFields93) / sizeof(kFields93[0]))},
    {94, "UZQ_AnimFSMCAPSlotTrigger", &Make<UZQ_AnimFSMCAPSlotTrigger>, kFields94, int32_t(sizeof(kFields94) / sizeof(kFields94[0]))},
    {95, "UZQ_AnimFSMIsCAPTrigger", &Make<UZQ_AnimFSMIsCAPTrigger>, kFields95, int32_t(sizeof(kFields95) / sizeof(kFields95[0]))},
    {96, "UGameAnimFSMEnergyTrigger", &Make<UGameAnimFSMEnergyTrigger>, kFields96, int32_t(sizeof(kFields96) / sizeof(kFields96[0]))},
    {97, "UGameAnimFSMTableCounterTrigger", &Make<UGameAnimFSMTableCounterTrigger>, kFields97, int32_t(sizeof(kFields97) / sizeof(kFields97[0]))},
    {98, "UGameAnimFSMClassTypeTrigger", &Make<UGameAnimFSMClassTypeTrigger>, kFields98, int32_t(sizeof(kFields98) / sizeof(kFields98[0]))},
    {99, "UGameAnimFSMLadderSideTrigger", &Make<UGameAnimFSMLadderSideTrigger>, kFields99, int32_t(sizeof(kFields99) / sizeof(kFields99[0]))},
    {102, "UGameAnimFSMCustomFlagTrigger", &Make<UGameAnimFSMCustomFlagTrigger>, kFields102, int32_t(sizeof(kFields102) / sizeof(kFields102[0]))},
    {103, "UGameAnimFSMAINamedTrigger", &Make<UGameAnimFSMAINamedTrigger>, kFields103, int32_t(sizeof(kFields103) / sizeof(kFields103[0]))},
};
// Worked out from the array, so a new row is counted without an edit here; with the present rows
// it is 65. It has to stay in this file below the array, since sizeof needs the complete array
// type.
const int32_t GAnimFSMTriggerLayoutCount = int32_t(sizeof(GAnimFSMTriggerLayouts) / sizeof(GAnimFSMTriggerLayouts[0]));
