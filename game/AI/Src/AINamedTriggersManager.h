// AI named triggers: short-lived named signals that a computer-controlled wrestler's AI raises for that
// wrestler's animation state machine, one map per player slot from name to remaining lifetime in
// seconds. Asking for a trigger consumes it; triggers nobody asks for expire. One store per match.
#pragma once

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnTemplate.h"

class AINamedTriggersManager {
public:
    static AINamedTriggersManager* GetInstance();
    static void Release();

    void AddTrigger(int playerNum, FName& name, float lifetime);
    bool IsNamedTriggerActive(int playerNum, FName& name);
    // Counts every trigger down by dt and removes those at or below zero. The level-tick kind is unused.
    void Tick(float dt, int levelTick);

    TMap<FName, float, 8> m_triggers[MAX_NUM_PLAYERS];

private:
    AINamedTriggersManager() {}
    static AINamedTriggersManager* s_instance;
};
