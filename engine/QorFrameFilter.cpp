#include "engine/QorFrameFilter.h"

CQorFrameFilter QorFrameFilter;

e_error_code CQorFrameFilter::ColdReset() { return RET_NO_ERROR; }
e_error_code CQorFrameFilter::WarmReset() { return RET_NO_ERROR; }
