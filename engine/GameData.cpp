#include "engine/GameData.h"


e_error_code CGameData::ColdReset() { return RET_NO_ERROR; }
e_error_code CGameData::WarmReset() { return RET_NO_ERROR; }
