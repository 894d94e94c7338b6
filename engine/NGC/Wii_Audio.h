// The console half of the audio channels: the mixer's voices behind the channels, the audio-frame
// callback that switches, pauses, resumes and frees them, and audio memory.
#pragma once

#include <cstdint>

#include "engine/Audio.h"

extern void* ARamZeroBuffer;

long AudioHardwareColdReset();
long AudioHardwareWarmReset();

void SfxVoiceSetup(s_channel_status* channelStatus, uint32_t channel);
void SfxVoiceOn(s_channel_status* channelStatus, uint32_t channel);
void SfxStop(uint32_t channel);
void SfxVoiceFree(uint32_t channel);
int32_t SfxGetKeyStatus(uint32_t channel);
void SfxSetPitch(uint32_t channel, float pitch);
void SfxSetVolume(uint32_t channel, const s_VOLUME_MIX* volumeMix);
void SfxGetVolume(uint32_t channel, float* VolumeLeft, float* VolumeRight);
void SfxPause();
void SfxResume();
// A block of audio memory (extra heap, 256-aligned), mapped for the voices; SfxFreeARAM gives it back.
void* SfxAllocARAM(uint32_t size);
void SfxFreeARAM(void* block);

// The audio-frame callback and the mixer's drop callback.
void SfxThread();
void callbackDropVoice(void* voice);

// The bank bound to a data id (the default bank for 0); `bound` says whether the registry holds an
// entry for the id at all.
s_sfx_bank* SfxBankById(int32_t dataId, bool* bound);
// The sound id of a symbol number (low 31 bits), -1 when it has none.
int32_t SfxTranslateSymbol(uint32_t number);
