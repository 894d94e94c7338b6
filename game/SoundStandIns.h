// stand-in for the created players' records (CLoadSave::GetCapModelInfo into g_GlobalCapModelInfo),
// which the announcer reads a created player's nickname from; the save records are not loaded yet.
#pragma once

#include <cstdint>

constexpr int32_t CAP_NICKNAME_SLOTS = 10;
// The nickname (0 to 37) of the created player of each save slot; 0 unless set (tests set it).
extern int32_t g_CapNicknameStandIn[CAP_NICKNAME_SLOTS];

// stand-in: the nickname of the created player of a save slot; 0 for a slot outside 0 to 9.
int32_t CapNicknameOf(int32_t capIndex);
