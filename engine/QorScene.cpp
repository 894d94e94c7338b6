#include "engine/QorScene.h"

CQorScene QorScene;

e_error_code CQorScene::ColdReset() { return RET_NO_ERROR; }
e_error_code CQorScene::WarmReset() { return RET_NO_ERROR; }
