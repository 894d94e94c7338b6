#include "engine/InstanceList.h"

namespace {
int s_Enabled = 0;
}

e_error_code CInstanceList::ColdReset() {
    s_Enabled = 0;
    return RET_NO_ERROR;
}

e_error_code CInstanceList::WarmReset() {
    s_Enabled = 0;
    return RET_NO_ERROR;
}

int CInstanceList::Enable(int enable) {
    int old = s_Enabled;
    s_Enabled = enable;
    return old;
}
