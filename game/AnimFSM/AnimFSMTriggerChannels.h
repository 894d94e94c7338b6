// The event channels of the animation state machine's triggers (`nTriggerType`): an event is offered to
// the triggers of its channel. The first nine are the channels code sends events on; the last two are
// the channels of the combat-type and counter-type triggers.
#pragma once

#include <cstdint>

constexpr uint8_t ANIMFSM_CHANNEL_NAMED_EVENT = 0;
constexpr uint8_t ANIMFSM_CHANNEL_BUTTON = 1;
constexpr uint8_t ANIMFSM_CHANNEL_REACTION_SET = 3;
constexpr uint8_t ANIMFSM_CHANNEL_HIT_DIRECTION = 5;
constexpr uint8_t ANIMFSM_CHANNEL_BODY_PART_HIT = 6;
constexpr uint8_t ANIMFSM_CHANNEL_STATE_TIMER_EXPIRED = 8;
constexpr uint8_t ANIMFSM_CHANNEL_CROSSWIRE_METER_FULL = 26;
constexpr uint8_t ANIMFSM_CHANNEL_UNINTERRUPTED_HIT = 40;
constexpr uint8_t ANIMFSM_CHANNEL_METRONOME_STAGE = 43;
constexpr uint8_t ANIMFSM_CHANNEL_COMBAT_TYPE = 7;
constexpr uint8_t ANIMFSM_CHANNEL_COUNTER_TYPE = 18;
