// The AI named-trigger store.
#include "game/AI/Src/AINamedTriggersManager.h"

#include "engine/NGC/NGC_Debug.h"

// Holds, for each player slot, the raised names with the seconds they have left, in a store made
// on first use. AddTrigger puts a name in, a successful IsNamedTriggerActive takes it out, and
// Tick drops those whose time has run out. After Release the next GetInstance makes an empty
// store, so keep no pointer across it.
AINamedTriggersManager* AINamedTriggersManager::s_instance = nullptr;

AINamedTriggersManager* AINamedTriggersManager::GetInstance() {
    if (!s_instance) s_instance = new AINamedTriggersManager;
    return s_instance;
}

void AINamedTriggersManager::Release() {
    delete s_instance;
    s_instance = nullptr;
}

void AINamedTriggersManager::AddTrigger(int playerNum, FName& name, float lifetime) {
    QOR_ASSERT(playerNum >= 0 && playerNum < MAX_NUM_PLAYERS, "\"playerNum >= 0 && playerNum < MAX_NUM_PLAYERS\"",
               "AINamedTriggersManager", __LINE__);
    m_triggers[playerNum].Set(name, lifetime);
}

bool AINamedTriggersManager::IsNamedTriggerActive(int playerNum, FName& name) {
    // A slot out of range is simply answered with false here, whereas AddTrigger asserts on it.
    if (playerNum < 0 || playerNum >= MAX_NUM_PLAYERS) return false;
    if (!m_triggers[playerNum].Find(name)) return false;
    // Removing relaxes the bucket table.
    m_triggers[playerNum].Remove(name);
    return true;
}

void AINamedTriggersManager::Tick(float dt, int) {
    for (TMap<FName, float, 8>& Map : m_triggers) {
        bool Removed = false;
        for (int32_t i = 0; i < Map.Pairs.Num();) {
            Map.Pairs(i).Value -= dt;
            if (Map.Pairs(i).Value <= 0.0f) {
                // The index stays put after a removal, because the next pair now sits at i.
                Map.Pairs.Remove(i);
                Removed = true;
            } else {
                ++i;
            }
        }
        // One relax after the loop serves all of the removals.
        if (Removed) Map.Relax();
    }
}
