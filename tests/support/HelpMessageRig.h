// The running match's help message manager for a test: made and set up for a match on construction,
// deleted with GMessageManager cleared at the end of the scope.
#pragma once

#include "game/HelpSystem/IngameMessageManager.h"

class FScopedHelpManager {
public:
    FScopedHelpManager() {
        GMessageManager = new IngameMessageManager;
        GMessageManager->Init();
    }
    ~FScopedHelpManager() {
        delete GMessageManager;
        GMessageManager = nullptr;
    }
    FScopedHelpManager(const FScopedHelpManager&) = delete;
    FScopedHelpManager& operator=(const FScopedHelpManager&) = delete;

    IngameMessageManager& operator*() const { return *GMessageManager; }
    IngameMessageManager* operator->() const { return GMessageManager; }
    GameMatchNamedFlags& Flags(int player) const { return GMessageManager->ConditionManager.flags[player]; }
    GameNamedTimers& Timers(int player) const { return GMessageManager->ConditionManager.timers[player]; }
};
