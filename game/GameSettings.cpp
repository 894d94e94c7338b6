#include "game/GameSettings.h"

CGameSettings g_GameSettings;

void CGameSettings::SetDefault() { m_Current.bPlayMovies = 1; }
