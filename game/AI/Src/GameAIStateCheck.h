// The AI's condition leaves: the small tests of the game state that the transitions of the AI state
// machines are built from. Each reads its parameters from the AI state-machine file in the order of its
// layout row and answers true or false for the wrestler whose AI instance evaluates it. A missing subject
// (no target, no teammate, no controlled pawn) and a parameter outside its range answer false.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_Logic.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnTemplate.h"

// Gives AI transition conditions a common shape: small classes on top of UZQ_FSMLogicLeaf, with
// their parameters held as plain members and their answer produced by Process. The loader goes
// through ZQ_AIBuildStateCheck, which allocates one leaf, lets ReadFields fill the members from
// the record reader, and passes it on as a UZQ_AsyncLogic pointer. Process therefore counts on
// ReadFields having run first; before that the members hold their in-class defaults. No leaf
// declares a static or a cached result, so two leaves of one class differ only by what was read
// into them. GameAICompare supplies the meaning of operator codes found in the data.
class FZQ_RecordReader;

// The loader's builder of a leaf class: the object with its fields read.
template <class Leaf>
UZQ_AsyncLogic* ZQ_AIBuildStateCheck(FZQ_RecordReader& Reader) {
    // The object is handed out as a raw pointer and no other copy is kept here, so releasing it
    // falls to whoever receives the return value.
    Leaf* L = new Leaf;
    // The call has to happen while the pointer still has the concrete type Leaf, because the
    // return converts it to the base. It also means that a class used with this template needs a
    // ReadFields callable with the reader, even when it has no parameters.
    L->ReadFields(Reader);
    return L;
}

// The comparison operators of the AI's condition data: 0 equal, 1 greater, 2 less, 3 greater or equal,
// 4 less or equal; any other code is false. The left operand is the game's value.
template <class T>
bool GameAICompare(uint8_t Op, T Left, T Right) {
    // Both operands share one type T, so comparing an int32_t with a float does not compile until
    // one side is cast or T is named. Example: Left 40 and Right 40 give true for Op 0, 3 and 4,
    // and false for 1 and 2. A float NaN on either side gives false for all five codes.
    switch (Op) {
        // For float operands this is exact equality: 49.99 against 50 is false, so a value that
        // changes in fractions may step past the match.
        case 0: return Left == Right;
        case 1: return Left > Right;
        case 2: return Left < Right;
        case 3: return Left >= Right;
        case 4: return Left <= Right;
        // An unknown code such as 5 makes the condition fail rather than fall back to equality.
        // There is no code for "not equal".
        default: return false;
    }
}

// A literal, CompareTo, is stored next to a script variable, Var, with the byte UseVariable beside
// them. All three stay in the object, so reading one does not overwrite the other.
class UGameAITransitionLogic_PercentageChance : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float CompareTo = 0.0f;
    uint8_t UseVariable = 0;
    FZQ_FSMVariable Var;
};

class UGameAITransitionLogic_CurrentMoveFinished : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    // Declared although there is no field to fill, since ZQ_AIBuildStateCheck calls ReadFields on
    // whatever leaf class it builds.
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_IsTargetInReactState : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t DesiredState = 0;
};

class UGameAITransitionLogic_HasMyAnimationFinished : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

// Holds the same two bytes as AmIInReactState but declared the other way round. Both are uint8_t,
// so code copied between the two by position would compile and swap them: state 4 with flag 1
// would become state 1 with flag 4.
class UGameAITransitionLogic_IsMyStateType : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t DesiredState = 0;
    uint8_t bTeammate = 0;
};

// The name mentions only the opponent, yet bSelf and bTeammate are parameters too, so do not
// assume a single fixed subject when changing Process.
class UGameAITransitionLogic_IsOpponentOutsideRing : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    uint8_t bTeammate = 0;
};

// Read as a GameAICompare code, OpType 2 with Health 50 is true at 49 and false at 50. The default
// OpType of 0 asks for equality, not for a threshold.
class UGameAITransitionLogic_GetHealth : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t Bodypart = 0;
    uint8_t OpType = 0;
    int32_t Health = 0;
    uint8_t OwnPawn = 0;
};

class UGameAITransitionLogic_AmIInReactState : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t DesiredState = 0;
};

class UGameAITransitionLogic_TaggedIn : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_HaveTeammate : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_IsTargetStateType : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t DesiredState = 0;
};

class UGameAITransitionLogic_IsInsideRing : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    uint8_t bTeammate = 0;
};

class UGameAITransitionLogic_IsOnApron : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_IsOnXWire : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_IsInIrishWhipRun : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_FrameWideRandom : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float CompareTo = 0.0f;
    uint8_t UseVariable = 0;
    FZQ_FSMVariable Var;
};

class UGameAITransitionLogic_AmIOnTeam : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    // Signed and unbounded at this point: the type accepts a negative or oversized index from the
    // data, so the range has to be tested before it is used to look anything up.
    int32_t TeamIndex = 0;
};

class UGameAITransitionLogic_AvailableWeapon : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_HoldingWeapon : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_IsOnTheSameXWire : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_IsStunned : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

// Carries a count but no operator field, unlike GetHealth. The data can therefore choose the
// number but not the kind of comparison, which is fixed inside Process; changing it there changes
// all state machines that use this leaf.
class UGameAITransitionLogic_AttackNumOccurances : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    int32_t NumOccurances = 0;
};

class UGameAITransitionLogic_IsImpactReady : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_IsMyDifficultyLevel : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t DifficultyLevel = 0;
};

class UGameAITransitionLogic_NumberOfUninterruptedAttacks : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    int32_t NumOccurances = 0;
};

// Has the same fields as NumberOfUninterruptedAttacks but is a separate class with its own
// ReadFields, so a parameter added to one does not appear in the other.
class UGameAITransitionLogic_NumberOfUninterruptedAttacksReceived : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    int32_t NumOccurances = 0;
};

class UGameAITransitionLogic_WeaponInsideRing : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_IsReversalWindowOpen : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

// Four quantities (cone width, maximum distance, minimum distance, angle offset) are each stored
// as a literal, a script variable and a flag byte. The flags are separate, so one quantity can be
// marked for its variable while the other three are not. The flags are declared together rather
// than beside their values, so match them by name when adding or moving a field.
class UGameAITransitionLogic_DistanceAngleCheck : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float ConeWidthDegrees = 0.0f;
    FZQ_FSMVariable ConeWidthVariable;
    uint8_t bUseConeWidthVariable = 0;
    uint8_t bUseMaxDistanceVariable = 0;
    uint8_t bUseMinDistanceVariable = 0;
    uint8_t bUseAngleOffsetVariable = 0;
    float MaxDistance = 0.0f;
    FZQ_FSMVariable MaxDistanceVariable;
    float MinDistance = 0.0f;
    FZQ_FSMVariable MinDistanceVariable;
    float AngleOffset = 0.0f;
    FZQ_FSMVariable AngleOffsetVariable;
};

class UGameAITransitionLogic_IsCurrentStateCombatType : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t CombatTypeToCheck = 0;
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_IsInSubmission : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t bVictim = 0;
};

class UGameAITransitionLogic_IsTargetTargetingMe : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAITransitionLogic_CompareHealth : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bMyTarget = 0;
    uint8_t bMyTeammate = 0;
    uint8_t bUseVariableForHealtValue = 0;
    // A float, whereas GetHealth keeps its Health as int32_t. Moving code between the two leaves
    // changes the T that GameAICompare needs, and equality becomes exact float equality.
    float HealthValue = 0.0f;
    uint8_t Bodypart = 0;
    uint8_t ComparisonOperation = 0;
    FZQ_FSMVariable HealthValueVar;
};

class UGameAITransitionLogic_IsHittable : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t bTarget = 0;
};

// The two subject flags are independent bytes, so the data can set both at once. The declaration
// gives neither priority; the order in which Process tests them decides.
class UGameAITransitionLogic_IsInVolume : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t bTarget = 0;
    uint8_t ZoneType = 0;
};

class UGameAITransitionLogic_IsInAnimStates : public UZQ_FSMLogicLeaf {
public:
    // The one leaf here with a hand-written destructor, because it holds a list of variable
    // length. The body runs before the members are destroyed, so States is still intact when it is
    // emptied. The override compiles only because the base destructor is virtual, so deleting
    // through a UZQ_FSMLogicLeaf pointer also reaches this code.
    ~UGameAITransitionLogic_IsInAnimStates() override { States.Empty(); }
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    TArrayNoInit<FName> States;
    uint8_t bTeammate = 0;
    uint8_t bTarget = 0;
};

class UGameAITransitionLogic_ShouldSaveMatch : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t Flag = 0;
    uint8_t SaveCondition = 0;
};

class UGameAITransitionLogic_IsPawnOnCage : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
    uint8_t bTeammate = 0;
};

class UGameAITransitionLogic_TagCooldown : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t bValidOpponent = 0;
};

// There is no operator field, so the direction of the comparison with CompareTo or Var is not
// selectable from the data.
class UGameAITransitionLogic_CompareCombatStats : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t WhichStat = 0;
    float CompareTo = 0.0f;
    uint8_t EnableLogging = 0;
    uint8_t UseVariable = 0;
    FZQ_FSMVariable Var;
};

class UGameAITransitionLogic_IsCounterVolumeOpen : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bTeammate = 0;
    uint8_t bTarget = 0;
};

class UGameAITransitionLogic_GetPlayerSkillLevel : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t SkillLevel = 0;
    uint8_t OpType = 0;
};

class UGameAITransitionLogic_GetPlayerClass : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t PlayerClassType = 0;
    uint8_t bSelf = 0;
};

class UGameAITransitionLogic_GetEnergy : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    int32_t Energy = 0;
    uint8_t OpType = 0;
    uint8_t OwnPawn = 0;
};

// Despite "Get" in the name, no match type is handed back: MatchType is a stored parameter, and
// the int32_t from Process is the yes or no of the condition.
class UGameAITransitionLogic_GetMatchType : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t MatchType = 0;
};

class UGameAITransitionLogic_GetMatchRule : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t MatchRule = 0;
};

class UGameAITransitionLogic_GetCustomFlag : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    // Starts as the none name, so a leaf whose fields have not been read holds a defined name that
    // stands for no flag.
    FName CustomFlagName = FName_NONE;
    uint8_t OwnPawn = 0;
};

class UGameAITransitionLogic_WasLastAttackSuccessful : public UZQ_FSMLogicLeaf {
public:
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t bSelf = 0;
};

// How many events of one kind the pawn (own or target) scored lately, against a value: over its
// latest Period events (Units 0) or Period seconds (Units 1); at least (Comparison 0) or at most (1)
// Value. The loader refuses Units and Comparison outside 0 and 1.
class UGameAITransitionLogic_CombatHistogram : public UZQ_FSMLogicLeaf {
public:
    // Example: Units 0, Period 10, Comparison 0 and Value 3 ask for at least 3 events of the kind
    // among the latest 10. With Units 1 the same 10 means seconds.
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t OwnPawn = 0;
    uint8_t CombatEvent = 0;
    uint8_t Units = 0;
    // These codes are not those of GameAICompare, where 0 is equal and 1 is greater, so do not
    // pass this byte to it.
    uint8_t Comparison = 0;
    // One integer serves both units, so a time window can only be a whole number of seconds.
    int32_t Period = 0;
    int32_t Value = 0;
};

// Whether the target took more than DamageTaken damage or more than HitsTaken hits in the last
// LastSeconds: from me alone (Me nonzero) or from everyone else.
class UGameAITransitionLogic_IsMyTargetOverwhelmed : public UZQ_FSMLogicLeaf {
public:
    // Both limits are strict and either one is enough: with DamageTaken 100, exactly 100 damage
    // does not pass, but 101 does whatever the hit count. The two sources are never added
    // together, so 60 damage from me and 60 from others stay under a limit of 100 for either value
    // of Me.
    int32_t Process(LogicScriptContext* Context) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t Me = 0;
    float LastSeconds = 0.0f;
    // Left at 0, any damage at all inside the window satisfies the condition, because the test is
    // "more than".
    int32_t DamageTaken = 0;
    int32_t HitsTaken = 0;
};
