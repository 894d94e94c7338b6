// stand-ins for the created-player builder, which the front end calls before it is built: the output
// buffers and preview model hold nothing.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"
#include "game/GameGame/StoryModeManager.h"
#include "game/StateMgrs/State.h"

struct s_hmodel;

constexpr int kCapOutputSlots = 4;

// The save slot 0-9 of the created player being created, edited or deleted; -1 for none.
extern long CAPScreenSaveSlot;

// stand-in: the shared output buffer of the four cooked slots; the calls keep only whether each slot has
// its area.
void AllocateCapOutputBuffers(int slot);
void DeallocateCapOutputBuffers();
void ResizeCapBuffers();
bool CapOutputSlotAllocated(int slot);

// stand-in: the preview builder's model; bakes do nothing.
class CapModel {
public:
    void BakeTextures() {}
    void BakeMeshes() {}
    void SetAnimation(uint32_t) {}
    void SetAnimationThenIdle(uint32_t) {}
    void AddRotation(float) {}

    int32_t m_cookedCapModelIndex = -1;
};

extern CapModel* DebugCapModel;
// stand-in: builds the preview model from g_GlobalCapModelInfo (an empty one).
void LoadDebugCap(int bake);
void FreeDebugCap();
void RenderDebugCap();
// stand-in: the animated model of a cooked slot; none can be made yet, so always null.
s_hmodel* CreateCapHModel(long slot);
void FreeCapHModel(long slot);

// The save record and its created-player slots.
#include "game/LoadSave/LoadSave.h"
