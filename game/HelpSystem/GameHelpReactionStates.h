// The pawn reaction states the help conditions and rules look for.
#pragma once

#include <cstdint>

constexpr int32_t EReact_RUNNING = 1;
constexpr int32_t EReact_IDLE_TURNBUCKLE = 5;
constexpr int32_t EReact_BACK_GRAPPLE = 12;
constexpr int32_t EReact_STANDING_LOCKUP = 21;
constexpr int32_t EReact_PIN_SLAVE = 28;
constexpr int32_t EReact_CLIMB_ONTO_CAGE = 39;
constexpr int32_t EReact_FRONT_HEADLOCK = 42;
constexpr int32_t EReact_SIDE_HEADLOCK = 43;
constexpr int32_t EReact_CAGE_TOP_STRADDLE = 53;
constexpr int32_t EReact_RUN_IRISHWHIP = 65;
