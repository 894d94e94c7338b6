// The game's settings: the selected characters, controllers, arena and options.
#pragma once

struct FGameSettingsData {
    int bPlayMovies;
};

class CGameSettings {
public:
    void SetDefault();

    FGameSettingsData m_Current;
};

extern CGameSettings g_GameSettings;
