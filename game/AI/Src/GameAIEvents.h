// The names of the AI events the game controller raises (or declares for state-machine data to name),
// in the controller's order.
#pragma once

#include <cstdint>

constexpr int32_t GAME_AI_EVENT_COUNT = 26;
extern const char* const GGameAIEventNames[GAME_AI_EVENT_COUNT];
