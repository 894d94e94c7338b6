#include "game/InstanceSceneLight.h"

e_error_code CInstanceSceneLight::ColdReset() { return RET_NO_ERROR; }
