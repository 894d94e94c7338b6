// Shared inside the hierarchical animation module (HAnim*.cpp).
#pragma once

#include <cstdint>

#include "engine/HAnim.h"
#include "engine/HAnimFormat.h"
#include "engine/NGC/NGC_Debug.h"

namespace hanim_local {

constexpr const char* NEED_TYPE = "Need to implement anim type!!!!\n";

[[noreturn]] void NeedType();
[[noreturn]] void NeedTypeFramed(uint32_t type);

// The animation id an id stands for (a symbolic id through the symbol table); false when it cannot be
// translated.
bool TranslateId(uint32_t id, uint32_t* out);

enum e_kind { KIND_NONE, KIND_ROTATION, KIND_TRANSLATION, KIND_SCALE };
e_kind KindOf(uint32_t type);
// Writes a decoded value into the part of a pose its kind drives; the fatal assertion for other types.
void WriteKind(s_QuatCoordSys* pose, uint32_t type, const s_Vector4& v);
uint32_t ChangedFlagOf(uint32_t type);

// Checks an animation's channel stream at `stream` (`bytes` long, starting at chunk offset `offset`):
// every channel before the first one the stream cannot walk lies inside, and framed channels have a
// valid rate. False with a message otherwise.
bool CheckStream(const uint8_t* stream, uint32_t bytes, uint32_t offset, uint32_t count, const char* what);

// The spool module's part of the warm reset and of a bank's last release.
void SpoolWarmReset();
void SpoolBankReleased(s_hanim_header* bank);

// The interpolating decoders over a native-order copy of a channel's elements (the baseline of the
// decoding benchmark).
void ExtractValueNativeOrder(s_hchannel* hchannel, float time);

}  // namespace hanim_local
