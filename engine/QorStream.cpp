#include "engine/QorStream.h"

CQorStreamManager QorStreamManager;

e_error_code CQorStreamManager::ColdReset() { return RET_NO_ERROR; }
e_error_code CQorStreamManager::WarmReset() { return RET_NO_ERROR; }
