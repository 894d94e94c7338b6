// The pawn's reaction states: the posture the current animation state gives it (its state data's
// ReactionState, copied to CurrentReactionState on entry). The list is kept in value order; the
// debug overlay's name table is generated from it, so each name is spelled as its enumerator.
// Values that no code or data of this game gives a meaning carry their number (EReact_UNNAMED_n).
#pragma once

#include <cstdint>

#define EREACTION_STATES(X)                                                                                     \
    X(IDLE) X(RUNNING) X(UNNAMED_2) X(UNNAMED_3) X(UNNAMED_4) X(IDLE_TURNBUCKLE) X(UNNAMED_6)                  \
    X(IDLE_ON_APRON) X(UNNAMED_8) X(UNNAMED_9) X(FACE_UP_ON_GROUND) X(FACE_DOWN_ON_GROUND) X(BACK_GRAPPLE)     \
    X(UNNAMED_13) X(UNNAMED_14) X(IN_AIR) X(NONE) X(UNNAMED_17) X(UNNAMED_18) X(UNNAMED_19)                    \
    X(IDLE_ON_X_CABLE) X(STANDING_LOCKUP) X(UNNAMED_22) X(UNNAMED_23) X(UNNAMED_24) X(UNNAMED_25)              \
    X(UNNAMED_26) X(PIN_MASTER) X(PIN_SLAVE) X(FACEDOWNONGROUND_AFTERHIT) X(UNNAMED_30) X(UNNAMED_31)          \
    X(ON_GROUND_AFTER_WEAPON_HIT) X(UNNAMED_33) X(UNNAMED_34) X(UNNAMED_35) X(UNNAMED_36) X(UNNAMED_37)        \
    X(IDLE_CAGE) X(CLIMB_ONTO_CAGE) X(FATIGUED_IDLE_CAGE) X(IDLE_CAGE_TOP) X(FRONT_HEADLOCK)                   \
    X(SIDE_HEADLOCK) X(UNNAMED_44) X(UNNAMED_45) X(UNNAMED_46) X(UNNAMED_47) X(UNNAMED_48) X(UNNAMED_49)       \
    X(CAGE_TOP_STAGE1) X(CAGE_TOP_STAGE2) X(CAGE_TOP_STAGE3) X(CAGE_TOP_STRADDLE) X(CAGE_HOLDINGIDLE)          \
    X(MRVN_CAGEGUTTER) X(MRVN_CLIMBINGCAGE) X(MRVN_CAGETOPIDLE) X(UNNAMED_58) X(UNNAMED_59) X(UNNAMED_60)      \
    X(UNNAMED_61) X(UNNAMED_62) X(UNNAMED_63) X(ELIM_ELIMINATED) X(RUN_IRISHWHIP) X(UNNAMED_66)                \
    X(UNNAMED_67) X(UNNAMED_68) X(UNNAMED_69) X(FACE_DOWN_IN_AIR)

#define EREACTION_STATE_ENUMERATOR(name) EReact_##name,
enum EReactionState : uint8_t { EREACTION_STATES(EREACTION_STATE_ENUMERATOR) EReact_MAX };
#undef EREACTION_STATE_ENUMERATOR

// The values other records and files rely on.
static_assert(EReact_RUNNING == 1 && EReact_IDLE_TURNBUCKLE == 5 && EReact_IDLE_ON_APRON == 7);
static_assert(EReact_FACE_UP_ON_GROUND == 10 && EReact_IN_AIR == 15 && EReact_NONE == 16);
static_assert(EReact_IDLE_ON_X_CABLE == 20 && EReact_PIN_MASTER == 27 && EReact_ON_GROUND_AFTER_WEAPON_HIT == 32);
static_assert(EReact_IDLE_CAGE == 38 && EReact_SIDE_HEADLOCK == 43 && EReact_CAGE_TOP_STAGE1 == 50);
static_assert(EReact_MRVN_CAGETOPIDLE == 57 && EReact_ELIM_ELIMINATED == 64 && EReact_FACE_DOWN_IN_AIR == 70);
static_assert(EReact_MAX == 71);
