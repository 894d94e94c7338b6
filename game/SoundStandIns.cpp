// stand-in for the created players' nicknames (see the header).
#include "game/SoundStandIns.h"

int32_t g_CapNicknameStandIn[CAP_NICKNAME_SLOTS] = {};

int32_t CapNicknameOf(int32_t capIndex) {
    return capIndex >= 0 && capIndex < CAP_NICKNAME_SLOTS ? g_CapNicknameStandIn[capIndex] : 0;
}
