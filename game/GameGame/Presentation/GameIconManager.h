// The hook through which buffs ask for a status icon over a player; no icon is shown.
#pragma once

class GameIconManager {
public:
    enum Game_ICON_ID {
        Game_ICON_ID__2X_DAMAGE = 0,
        Game_ICON_ID__3X_DAMAGE = 1,
        Game_ICON_ID__CAN_ENTER_RING = 2,
        Game_ICON_ID__COUNTER_WINDOW = 3,
        Game_ICON_ID__MAX = 4,
    };

    // Does nothing.
    static void AddIcon(int player, Game_ICON_ID icon);
};
