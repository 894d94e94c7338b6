// Targeting rules and criteria lists: how an AI scores one candidate opponent. A criteria list is an
// ordered list of rules; each rule looks at the AI's own pawn and the candidate and gives points, and
// the AI subsystem sums them per candidate. Lists are data: they are read from the AI state-machine file
// as the parameter of the state logic SetTargetingCriteriaList (code 46), which makes its list the one in
// force for every AI when it runs.
//
// The rule kinds, their type ids and their own fields in file order are one table of layout rows
// (GGameAITargetingRuleLayout), which the reader here and the AI data compiler's writer both follow.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"
#include "game/FSM/Src/ZQ_FSMLayout.h"
#include "game/UnMiniCore/UnArray.h"

class AGamePawn;
class FZQ_RecordReader;
struct FGameAIPawnTargetingInfo;

enum EGameAITargetingRuleType : int32_t {
    GAIT_Aggro = 0,
    GAIT_DistanceToOpponent,
    GAIT_OpponentHasWeapon,
    GAIT_OpponentHealth,
    GAIT_OpponentIsFacingMe,
    GAIT_OpponentIsPlayer,
    GAIT_OpponentLocation,
    GAIT_OpponentsTarget,
    GAIT_OpponentStatus,
    GAIT_OpponentTargetedByAnother,
    GAIT_COUNT,
};

// One row per type id: the key the data compiler uses, the class, and the rule's own fields in file
// order (ZQF_I32, ZQF_F32 or ZQF_U8). In the file every rule is its int32 type id, its own fields, then
// int32 ScoreOnFalse and int32 ScoreOnTrue.
extern const FZQ_RecordLayout GGameAITargetingRuleLayout[GAIT_COUNT];
// The row of a type id, or null outside 0 to 9.
const FZQ_RecordLayout* GameAITargetingRuleRow(int32_t Type);
// The row whose key is Key, or null.
const FZQ_RecordLayout* GameAITargetingRuleFind(const char* Key);

class UGameAITargetingRule {
public:
    // The points this rule gives the candidate Opponent of Me; Info is Me's targeting record of it and
    // NumPeers the number of Me's peers (no rule reads it).
    virtual int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const;
    virtual ~UGameAITargetingRule() {}

    int32_t ScoreOnFalse = 0;
    int32_t ScoreOnTrue = 0;
    // The type id the rule was made for; its own fields follow that id's layout row.
    int32_t RuleType = -1;
};

class UGameAITargetingRule_Aggro : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    float AggroMultiplier = 0.0f;
};

class UGameAITargetingRule_DistanceToOpponent : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    float Distance = 0.0f;
};

class UGameAITargetingRule_OpponentHasWeapon : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
};

class UGameAITargetingRule_OpponentHealth : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    int32_t ScoreAt_0_25 = 0, ScoreAt_25_50 = 0, ScoreAt_50_75 = 0, ScoreAt_75_100 = 0;
};

class UGameAITargetingRule_OpponentIsFacingMe : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    float ToleranceInDegrees = 0.0f;
};

class UGameAITargetingRule_OpponentIsPlayer : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
};

class UGameAITargetingRule_OpponentLocation : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    int32_t ScoreInsideRing = 0, ScoreOutsideRing = 0;
};

class UGameAITargetingRule_OpponentsTarget : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
};

class UGameAITargetingRule_OpponentStatus : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
    uint8_t ReactionState = 0;
};

class UGameAITargetingRule_OpponentTargetedByAnother : public UGameAITargetingRule {
public:
    int Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo* Info, int NumPeers) const override;
};

// An ordered list of rules, which it owns.
class UGameAITargetingCriteriaList {
public:
    // Frees every rule; a list in force with the AI subsystem stops being in force.
    virtual ~UGameAITargetingCriteriaList();
    TArrayNoInit<UGameAITargetingRule*> Rules;
};

// Makes its list the one in force for every AI, then runs its children.
class UGameAIStateLogic_SetTargetingCriteriaList : public UGameAIStateLogic {
public:
    ~UGameAIStateLogic_SetTargetingCriteriaList() override;
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    UGameAITargetingCriteriaList* AITargetingCriteriaList = nullptr;
};

// A new rule of the type id with every field zero, or null outside 0 to 9.
UGameAITargetingRule* GameAIMakeTargetingRule(int32_t Type);

// The rule's own fields, handed one by one in the order of its layout row to an IO with the members
// I32(int32_t&), F32(float&) and U8(uint8_t&): the reader fills them, the data tools read them back.
template <class IO>
void GameAITargetingRuleFields(UGameAITargetingRule& Rule, IO& Fields) {
    switch (Rule.RuleType) {
        case GAIT_Aggro: Fields.F32(static_cast<UGameAITargetingRule_Aggro&>(Rule).AggroMultiplier); break;
        case GAIT_DistanceToOpponent: Fields.F32(static_cast<UGameAITargetingRule_DistanceToOpponent&>(Rule).Distance); break;
        case GAIT_OpponentHealth: {
            auto& R = static_cast<UGameAITargetingRule_OpponentHealth&>(Rule);
            Fields.I32(R.ScoreAt_0_25);
            Fields.I32(R.ScoreAt_25_50);
            Fields.I32(R.ScoreAt_50_75);
            Fields.I32(R.ScoreAt_75_100);
            break;
        }
        case GAIT_OpponentIsFacingMe:
            Fields.F32(static_cast<UGameAITargetingRule_OpponentIsFacingMe&>(Rule).ToleranceInDegrees);
            break;
        case GAIT_OpponentLocation: {
            auto& R = static_cast<UGameAITargetingRule_OpponentLocation&>(Rule);
            Fields.I32(R.ScoreInsideRing);
            Fields.I32(R.ScoreOutsideRing);
            break;
        }
        case GAIT_OpponentStatus: Fields.U8(static_cast<UGameAITargetingRule_OpponentStatus&>(Rule).ReactionState); break;
        default: break;
    }
}

// Reads a criteria list record from the open AI state-machine file: int32 count, then the rules. The
// list is made and stored in *Out before anything is read. Returns the bytes of the rules' fields and
// scores (not the count, not the type ids). A type id outside 0 to 9 or a record cut short stops the
// load with the loader's fatal report.
int ReadTargetingCriteriaList(UGameAITargetingCriteriaList** Out, int File);

// The state-logic code of SetTargetingCriteriaList, and the loader's builder of it.
constexpr int32_t ZQ_STATE_LOGIC_SET_TARGETING_LIST = 46;
UZQ_StateLogic* ZQ_AIBuildSetTargetingCriteriaList(FZQ_RecordReader& Reader);
