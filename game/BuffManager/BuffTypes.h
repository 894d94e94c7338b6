// The shared enumerations of the pooled buffs: the kinds (also the index of a kind's holder in a
// wrestler's buff node and the type code of its parameter record), the status of a pooled buff and
// the events delivered to a wrestler's buffs.
#pragma once

#include <cstdint>

enum BuffTypes : int32_t {
    BT_INVALID = 0,
    BT_OUTGOING_DAMAGE = 1,
    BT_INCOMING_DAMAGE = 2,
    BT_INSTANT_STUN = 3,
    BT_DOT = 4,
    BT_IMPACT = 5,
    BT_IMPACT_READY = 6,
    BT_IRISH = 7,
    BT_MOMENTUM_DAMAGE = 8,
    BT_MOMENTUM_REVERSAL = 9,
    BT_MOMENTUM_WALK_SPEED = 10,
    BT_PIN_GAME = 11,
    BT_REACTION_COUNTER = 12,
    BT_STUN_GAME = 13,
    BT_SUBMISSION_GAME = 14,
    BT_TAG_TEAM = 15,
    BT_TAUNT = 16,
    BT_CROSSWIRE = 17,
    BT_WEAPON = 18,
    BT_WEAPON_BREAK = 19,
    BT_CAGE_SHAKE = 20,
    BT_STUN_NATIVE = 21,
    BT_SEND_TRIGGER = 22,
    BT_METRONOME_GAME = 23,
    BT_MOMENTUM_CHANGE = 24,
    BT_TAG_PARTNER = 25,
    BT_BUILD_UP = 26,
    BT_BUTTONMASH_GAME = 27,
    BT_PIN_COCKY = 28,
    BT_MOD_ATTR = 29,
    BT_GRAB_GAME = 30,
    BT_MAX = 31,
};

enum BuffStatus : int32_t {
    BuffStatus_Inactive = 0,
    BuffStatus_Active = 1,
    BuffStatus_CoolingDown = 2,
};

enum EBuffEventType : int32_t {
    BuffEvent_TOOK_HIT = 0,
    BuffEvent_RESET_MINI_GAME = 1,
    BuffEvent_WEAPON_DETATCHED = 2,
    BuffEvent_BUTTON_PRESS = 3,
    BuffEvent_COUNTER_VOLUME_HIT = 4,
    BuffEvent_ANIM_FINISHED_SENT = 5,
    BuffEvent_STATE_END = 6,
    BuffEvent_HIT_SUCCEEDED = 7,
    BuffEvent_END_CROSSWIRE_MINIGAME = 8,
    BuffEvent_PUPPET_BREAKUP = 9,
    BuffEvent_PIN_SUCCEEDED = 10,
    BuffEvent_PLAYER_UNSTUNNED = 11,
    BuffEvent_CROSSWIRE_MATCH_WON = 12,
    BuffEvent_CAGE_SHAKE = 13,
    BuffEvent_CAGE_SHAKE_REMOVE = 14,
    BuffEvent_ROPE_BREAK = 15,
    BuffEvent_ROPE_BREAK_BEGIN = 16,
    BuffEvent_STUN_MINIGAME_WON = 17,
    BuffEvent_CAGE_CLIMB_ON = 18,
    BuffEvent_CAGE_DISMOUNT = 19,
    BuffEvent_END_METRONOME_MINIGAME = 20,
    BuffEvent_METRONOME_MATCH_WON = 21,
    BuffEvent_MAX = 22,
};
