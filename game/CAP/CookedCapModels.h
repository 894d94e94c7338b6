// The four output slots of baked created players, one per player slot of a match: each holds a 512 x 512
// texture with its 10 mip levels and an engine model image, carved out of one buffer on the extra heap
// that the front end allocates on entry and shrinks to what was used when it hands over to a match. A
// slot's image becomes a drawable animated model on demand ("CAPModel0" to "CAPModel3" for the match).
#pragma once

#include <cstdint>

#include "engine/Model.h"

struct s_hmodel;
struct s_texture;

constexpr int kCapOutputSlots = 4;
constexpr uint32_t CAP_MODEL_AREA_SIZE = 1048576;
constexpr uint32_t CAP_TEXTURE_LEVELS = 10;

struct CookedCapModel {
    s_model m_model;              // the native model built beside the image
    s_hmodel* m_hmodel;           // the animated model made from it, or null
    uint8_t* m_ModelOutputBuffer;  // the slot's model image (1 MiB reserved until packed)
    uint8_t* m_TextureBufferStart;  // the slot's texture levels
    s_texture* m_texture;
    uint32_t m_totalSize;  // bytes of the model image, a multiple of 32; 0 while unbaked
    uint32_t m_combinedTextureHeight;  // rows of all mip levels (1,023)

    static uint8_t* m_FullOutputBuffer;
    static uint32_t m_FullOutputBufferSize;
};

extern CookedCapModel CookedCapModels[kCapOutputSlots];
extern bool CookedCapInit;

// Bytes of one slot's texture levels (1,398,400).
uint32_t ComputeRequiredBufferSize1X();
// Prepares slot 0-3; the first call allocates the full buffer.
void AllocateCapOutputBuffers(long slot);
// Releases every slot and the full buffer (the very first call only initialises the slots).
void DeallocateCapOutputBuffers();
// Packs the model images after the textures and shrinks the buffer to the packed end.
void ResizeCapBuffers();
// True when the slot has its texture and model area.
bool CapOutputSlotAllocated(int slot);

// The animated model of a baked slot; null when the slot holds no image.
s_hmodel* CreateCapHModel(long slot);
// Frees it; a later CreateCapHModel builds it again from the image.
void FreeCapHModel(long slot);
// Forgets it without freeing (the match's memory is released as a whole); the slot can make it again.
void UnRemapCapHModel(long slot);
