// The field tables of the machine header, state and transition records, and their coder.
#include "game/AnimFSM/AnimFSMRecords.h"

#include <cstring>

#include "platform/os/ByteOrder.h"

// Converts the machine file's records between big-endian bytes and native structs, with one table
// of rows per record. Each row pairs a file offset with the member's offset in the struct, and a
// layout joins a table to its record size. Decoding and encoding walk the same rows, so a change
// to a row alters both directions together. The find, set and get functions work on one row at a
// time and touch only the native struct, never the file bytes.
#define AFF_FIELD(Type, Name, Kind, At) {#Name, Kind, At, uint16_t(offsetof(Type, Name))}

namespace {

// The rows cover bytes 0 to 27. The four reserved bytes after them have no row, so they are zero
// after decoding and after encoding alike.
const FAnimFSMRecordField kHeaderFields[] = {
    AFF_FIELD(AnimFSMMachineData, ActiveByDefault, AFF_U8, 0),
    AFF_FIELD(AnimFSMMachineData, Private, AFF_U8, 1),
    AFF_FIELD(AnimFSMMachineData, IgnoreTransitionsWhenInactive, AFF_U8, 2),
    AFF_FIELD(AnimFSMMachineData, IncludeInGlobalMachine, AFF_U8, 3),
    AFF_FIELD(AnimFSMMachineData, NumStates, AFF_U32, 4),
    AFF_FIELD(AnimFSMMachineData, NumTransitions, AFF_U32, 8),
    AFF_FIELD(AnimFSMMachineData, BlendStyle, AFF_U32, 12),
    AFF_FIELD(AnimFSMMachineData, StartingState, AFF_U32, 16),
    AFF_FIELD(AnimFSMMachineData, Template, AFF_U32, 20),
    AFF_FIELD(AnimFSMMachineData, CharacterTemplate, AFF_U32, 24),
};

// The rows fill all 64 bytes without a gap, the last one-byte field sitting at 63. Members that
// share a union need a single row, because they occupy the same bytes: the AttackType row also
// carries NumSlaveTriggers.
const FAnimFSMRecordField kStateFields[] = {
    AFF_FIELD(AnimFSMStateData, CharacterCollisionType, AFF_U8, 0),
    AFF_FIELD(AnimFSMStateData, ReactionState, AFF_U8, 1),
    AFF_FIELD(AnimFSMStateData, StateType, AFF_U8, 2),
    AFF_FIELD(AnimFSMStateData, UseTimerExpiredTrigger, AFF_U8, 3),
    AFF_FIELD(AnimFSMStateData, ImpactAmount, AFF_U32, 4),
    AFF_FIELD(AnimFSMStateData, TimerLength, AFF_F32, 8),
    AFF_FIELD(AnimFSMStateData, CurrentAnimTreeIndex, AFF_U8x4, 12),
    AFF_FIELD(AnimFSMStateData, DamageBody, AFF_U32, 16),
    AFF_FIELD(AnimFSMStateData, DamageHead, AFF_U16, 20),
    AFF_FIELD(AnimFSMStateData, DamageArms, AFF_U16, 22),
    AFF_FIELD(AnimFSMStateData, DamageLegs, AFF_U16, 24),
    AFF_FIELD(AnimFSMStateData, AttackType, AFF_U16, 26),
    AFF_FIELD(AnimFSMStateData, IsThreeCountPin, AFF_U16, 28),
    AFF_FIELD(AnimFSMStateData, bApplyEnergyCostAttempt, AFF_U16, 30),
    AFF_FIELD(AnimFSMStateData, bApplyEnergyCostSuccess, AFF_U16, 32),
    AFF_FIELD(AnimFSMStateData, CombatType, AFF_U8, 34),
    AFF_FIELD(AnimFSMStateData, AttackCategory, AFF_U8, 35),
    AFF_FIELD(AnimFSMStateData, SlaveTargetType, AFF_U32, 36),
    AFF_FIELD(AnimFSMStateData, NumSlaveTriggerNames, AFF_U32, 40),
    AFF_FIELD(AnimFSMStateData, AttackTrigger, AFF_U32, 44),
    AFF_FIELD(AnimFSMStateData, StunDamage, AFF_U32, 48),
    AFF_FIELD(AnimFSMStateData, NumAnimTrees, AFF_S32, 52),
    AFF_FIELD(AnimFSMStateData, StylePoints, AFF_U8, 56),
    AFF_FIELD(AnimFSMStateData, isGhost, AFF_U8, 57),
    AFF_FIELD(AnimFSMStateData, NumInTransitions, AFF_U16, 58),
    AFF_FIELD(AnimFSMStateData, NumOutTransitions, AFF_U16, 60),
    AFF_FIELD(AnimFSMStateData, bApplyFinisherCostAttempt, AFF_U8, 62),
    AFF_FIELD(AnimFSMStateData, bHasAimData, AFF_U8, 63),
};

// The rows end with the four bytes at 44, so bytes 48 to 63, the reserved tail, come out as zero
// in both directions.
const FAnimFSMRecordField kTransitionFields[] = {
    AFF_FIELD(AnimFSMTransitionData, bUserSetStartSide, AFF_U8, 0),
    AFF_FIELD(AnimFSMTransitionData, bUserSetEndSide, AFF_U8, 1),
    AFF_FIELD(AnimFSMTransitionData, Synchronize, AFF_U8, 2),
    AFF_FIELD(AnimFSMTransitionData, Disable, AFF_U8, 3),
    AFF_FIELD(AnimFSMTransitionData, BlendTime, AFF_F32, 4),
    AFF_FIELD(AnimFSMTransitionData, Priority, AFF_S32, 8),
    AFF_FIELD(AnimFSMTransitionData, nStartSide, AFF_U32, 12),
    AFF_FIELD(AnimFSMTransitionData, nEndSide, AFF_U32, 16),
    AFF_FIELD(AnimFSMTransitionData, fPercentStartSide, AFF_F32, 20),
    AFF_FIELD(AnimFSMTransitionData, fPercentEndSide, AFF_F32, 24),
    AFF_FIELD(AnimFSMTransitionData, CurveType, AFF_U32, 28),
    AFF_FIELD(AnimFSMTransitionData, TargetStateIndex, AFF_U32, 32),
    AFF_FIELD(AnimFSMTransitionData, SourceStateIndex, AFF_U32, 36),
    AFF_FIELD(AnimFSMTransitionData, NumTriggers, AFF_S32, 40),
    AFF_FIELD(AnimFSMTransitionData, OrigName, AFF_S32, 44),
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table is counted
// in its layout with no number to keep in step.
template <size_t N>
constexpr int32_t Count(const FAnimFSMRecordField (&)[N]) {
    return int32_t(N);
}

}  // namespace

// A const object at namespace scope is private to its file by default; the extern declarations in
// the header are what make these layouts visible elsewhere.
const FAnimFSMRecordLayout GAnimFSMHeaderLayout = {"AnimFSMMachineData", ANIMFSM_HEADER_BYTES, kHeaderFields,
                                                   Count(kHeaderFields)};
const FAnimFSMRecordLayout GAnimFSMStateLayout = {"AnimFSMStateData", ANIMFSM_STATE_BYTES, kStateFields,
                                                  Count(kStateFields)};
const FAnimFSMRecordLayout GAnimFSMTransitionLayout = {"AnimFSMTransitionData", ANIMFSM_TRANSITION_BYTES,
                                                       kTransitionFields, Count(kTransitionFields)};

// Bytes must hold at least Layout.Bytes bytes, and Record must be the struct the layout was built
// for, because the rows reach its members by raw offset.
void AnimFSMDecodeRecord(const FAnimFSMRecordLayout& Layout, const uint8_t* Bytes, void* Record) {
    uint8_t* Out = static_cast<uint8_t*>(Record);
    // Layout.Bytes is also the size of the struct, as the static_asserts in the header ensure, so
    // this clears the whole record and nothing past it.
    std::memset(Out, 0, Layout.Bytes);
    for (int32_t i = 0; i < Layout.NumFields; ++i) {
        const FAnimFSMRecordField& F = Layout.Fields[i];
        const uint8_t* In = Bytes + F.FileOffset;
        uint8_t* M = Out + F.MemberOffset;
        switch (F.Kind) {
            case AFF_U8: *M = *In; break;
            // Four separate bytes have no byte order, so they are copied as they stand. Reading
            // them as one big-endian word would reverse the slots on a little-endian machine.
            case AFF_U8x4: std::memcpy(M, In, 4); break;
            case AFF_U16: {
                // Bytes 01 02 become 0x0102, or 258, whatever the machine's own byte order. The
                // memcpy then stores the value without needing a typed pointer at a raw offset.
                const uint16_t v = BeRead16(In);
                std::memcpy(M, &v, 2);
                break;
            }
            // Signed and unsigned words share this path because only their 32 bits are moved; the
            // sign matters only when the field is read as a number.
            case AFF_U32:
            case AFF_S32: {
                const uint32_t v = BeRead32(In);
                std::memcpy(M, &v, 4);
                break;
            }
            case AFF_F32: {
                const float v = BeReadF32(In);
                std::memcpy(M, &v, 4);
                break;
            }
        }
    }
}

// Mirrors AnimFSMDecodeRecord row by row, with the two offsets swapping roles. A new field kind
// needs a case in both functions, or its bytes stay zero.
void AnimFSMEncodeRecord(const FAnimFSMRecordLayout& Layout, const void* Record, uint8_t* Bytes) {
    const uint8_t* In = static_cast<const uint8_t*>(Record);
    std::memset(Bytes, 0, Layout.Bytes);
    for (int32_t i = 0; i < Layout.NumFields; ++i) {
        const FAnimFSMRecordField& F = Layout.Fields[i];
        const uint8_t* M = In + F.MemberOffset;
        uint8_t* Out = Bytes + F.FileOffset;
        switch (F.Kind) {
            case AFF_U8: *Out = *M; break;
            case AFF_U8x4: std::memcpy(Out, M, 4); break;
            case AFF_U16: {
                uint16_t v;
                std::memcpy(&v, M, 2);
                BeWrite16(Out, v);
                break;
            }
            case AFF_U32:
            case AFF_S32: {
                uint32_t v;
                std::memcpy(&v, M, 4);
                BeWrite32(Out, v);
                break;
            }
            case AFF_F32: {
                float v;
                std::memcpy(&v, M, 4);
                BeWriteF32(Out, v);
                break;
            }
        }
    }
}

// Searches the rows in order with an exact, case-sensitive comparison. A union is found only under
// the name its row uses, so AttackType is found and NumSlaveTriggers is not. The result points
// into the layout's own table and is not the caller's to free.
const FAnimFSMRecordField* AnimFSMFindRecordField(const FAnimFSMRecordLayout& Layout, const char* Name) {
    for (int32_t i = 0; i < Layout.NumFields; ++i)
        if (std::strcmp(Layout.Fields[i].Name, Name) == 0) return &Layout.Fields[i];
    return nullptr;
}

// Whole-number kinds go through int64_t first, which drops the fraction and lets the narrower cast
// wrap: 2.9 is stored as 2, and in an AFF_U8 field -1 becomes 255 and 300 becomes 44. For those
// kinds Value must fit an int64_t.
void AnimFSMSetRecordField(const FAnimFSMRecordField& Field, void* Record, double Value) {
    uint8_t* M = static_cast<uint8_t*>(Record) + Field.MemberOffset;
    switch (Field.Kind) {
        case AFF_U8: *M = uint8_t(int64_t(Value)); break;
        // One number fills all four slots with the same byte.
        case AFF_U8x4: std::memset(M, uint8_t(int64_t(Value)), 4); break;
        case AFF_U16: {
            const uint16_t v = uint16_t(int64_t(Value));
            std::memcpy(M, &v, 2);
            break;
        }
        case AFF_U32:
        case AFF_S32: {
            const uint32_t v = uint32_t(int64_t(Value));
            std::memcpy(M, &v, 4);
            break;
        }
        case AFF_F32: {
            const float v = float(Value);
            std::memcpy(M, &v, 4);
            break;
        }
    }
}

// A double holds each 8-, 16- and 32-bit integer and each float exactly, so nothing is rounded.
// For AFF_U8x4 only the first slot is returned, so slots that differ do not show.
double AnimFSMGetRecordField(const FAnimFSMRecordField& Field, const void* Record) {
    const uint8_t* M = static_cast<const uint8_t*>(Record) + Field.MemberOffset;
    switch (Field.Kind) {
        case AFF_U8:
        case AFF_U8x4: return *M;
        case AFF_U16: {
            uint16_t v;
            std::memcpy(&v, M, 2);
            return v;
        }
        case AFF_U32: {
            uint32_t v;
            std::memcpy(&v, M, 4);
            return v;
        }
        // Here the signed kind parts from the unsigned one: the bits FFFFFFFF read as -1, not
        // 4294967295.
        case AFF_S32: {
            int32_t v;
            std::memcpy(&v, M, 4);
            return v;
        }
        case AFF_F32: {
            float v;
            std::memcpy(&v, M, 4);
            return v;
        }
    }
    // Reached only when Kind is none of the enumerators.
    return 0;
}
