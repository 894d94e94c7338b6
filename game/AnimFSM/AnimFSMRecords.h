// The three fixed records of the animation state machine files: the 32-byte machine header, the
// 64-byte state record and the 64-byte transition record. Each is decoded field by field from its
// big-endian bytes into a native struct, by one field table that the machine compiler writes with too.
#pragma once

#include <cstddef>
#include <cstdint>

enum EAnimFSMFieldKind : uint8_t {
    AFF_U8,
    AFF_U16,
    AFF_U32,
    AFF_S32,
    AFF_F32,
    AFF_U8x4,  // four single bytes (the per-player slots)
};

struct FAnimFSMRecordField {
    const char* Name;
    EAnimFSMFieldKind Kind;
    uint16_t FileOffset;
    uint16_t MemberOffset;
};

struct FAnimFSMRecordLayout {
    const char* Name;
    uint32_t Bytes;
    const FAnimFSMRecordField* Fields;
    int32_t NumFields;
};

constexpr uint32_t ANIMFSM_HEADER_BYTES = 32;
constexpr uint32_t ANIMFSM_STATE_BYTES = 64;
constexpr uint32_t ANIMFSM_TRANSITION_BYTES = 64;

struct AnimFSMMachineData {
    uint8_t ActiveByDefault;
    uint8_t Private;
    uint8_t IgnoreTransitionsWhenInactive;
    uint8_t IncludeInGlobalMachine;
    uint32_t NumStates;
    uint32_t NumTransitions;
    uint32_t BlendStyle;
    uint32_t StartingState;
    uint32_t Template;
    uint32_t CharacterTemplate;
    uint8_t reserved[4];
};
static_assert(sizeof(AnimFSMMachineData) == ANIMFSM_HEADER_BYTES);

struct AnimFSMStateData {
    uint8_t CharacterCollisionType;
    uint8_t ReactionState;
    uint8_t StateType;
    uint8_t UseTimerExpiredTrigger;
    uint32_t ImpactAmount;
    float TimerLength;
    uint8_t CurrentAnimTreeIndex[4];
    uint32_t DamageBody;
    uint16_t DamageHead;
    uint16_t DamageArms;
    uint16_t DamageLegs;
    union {
        uint16_t AttackType;
        uint16_t NumSlaveTriggers;
    };
    union {
        uint16_t IsThreeCountPin;
        uint16_t NumSecondarySlaveTriggers;
    };
    uint16_t bApplyEnergyCostAttempt;
    uint16_t bApplyEnergyCostSuccess;
    uint8_t CombatType;
    uint8_t AttackCategory;
    uint32_t SlaveTargetType;
    uint32_t NumSlaveTriggerNames;
    uint32_t AttackTrigger;
    union {
        uint32_t StunDamage;
        uint32_t PossibleAnimScriptNamesNum;
    };
    int32_t NumAnimTrees;
    uint8_t StylePoints;
    uint8_t isGhost;
    uint16_t NumInTransitions;
    uint16_t NumOutTransitions;
    uint8_t bApplyFinisherCostAttempt;
    uint8_t bHasAimData;
};
static_assert(sizeof(AnimFSMStateData) == ANIMFSM_STATE_BYTES);

struct AnimFSMTransitionData {
    uint8_t bUserSetStartSide;
    uint8_t bUserSetEndSide;
    uint8_t Synchronize;
    uint8_t Disable;
    float BlendTime;
    uint32_t Priority;
    uint32_t nStartSide;
    uint32_t nEndSide;
    float fPercentStartSide;
    float fPercentEndSide;
    uint32_t CurveType;
    // The stored state indices; the native state pointers live in the transition beside the record.
    uint32_t TargetStateIndex;
    uint32_t SourceStateIndex;
    int32_t NumTriggers;
    int32_t OrigName;
    uint8_t reserved[16];
};
static_assert(sizeof(AnimFSMTransitionData) == ANIMFSM_TRANSITION_BYTES);

extern const FAnimFSMRecordLayout GAnimFSMHeaderLayout;
extern const FAnimFSMRecordLayout GAnimFSMStateLayout;
extern const FAnimFSMRecordLayout GAnimFSMTransitionLayout;

// Fills Record (a struct of the layout) from the layout's bytes; the struct is zeroed first.
void AnimFSMDecodeRecord(const FAnimFSMRecordLayout& Layout, const uint8_t* Bytes, void* Record);
// Writes Record's fields into Bytes (the layout's size; bytes no field covers are zero).
void AnimFSMEncodeRecord(const FAnimFSMRecordLayout& Layout, const void* Record, uint8_t* Bytes);
// The field of that name, or null.
const FAnimFSMRecordField* AnimFSMFindRecordField(const FAnimFSMRecordLayout& Layout, const char* Name);
// Stores a number into a field of a record struct (converted to the field's kind).
void AnimFSMSetRecordField(const FAnimFSMRecordField& Field, void* Record, double Value);
double AnimFSMGetRecordField(const FAnimFSMRecordField& Field, const void* Record);
