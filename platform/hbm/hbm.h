// Home-button menu stand-in: a panel over the game with three boxes ("system menu", "reset", "close")
// that the remotes' cursors point at. It is built from the data the game loads from "HomeButton2":
// the layout (after decompression it starts with "HBLY"), the speaker sounds ("HBSP"), the texts and
// the configuration (used as read), and the menu sound ("HBSD").
//   HBMCalc: while open, -1; a new B or HOME on a remote (or the classic controller's B or HOME) closes
//   with selection 0; a new A with the slot's cursor inside a box closes with that box's selection:
//   system menu 1 at (-0.5, 0), reset 2 at (0.5, 0), close 0 at (0, -0.8), each +-(0.2, 0.1).
#pragma once

#include <cstdint>

#include "platform/kpad/kpad.h"

constexpr uint32_t HBM_LAYOUT_MAGIC = 0x48424C59;   // "HBLY"
constexpr uint32_t HBM_SPEAKER_MAGIC = 0x48425350;  // "HBSP"
constexpr uint32_t HBM_SOUND_MAGIC = 0x48425344;    // "HBSD"

struct HBMDataInfo {
    void* layoutBuf;
    void* spkSeBuf;
    void* msgBuf;
    void* configBuf;
    void* mem;
    int (*sound_callback)(int event, int id);
    int backFlag;
    int region;
    int cursor;
    int messageFlag;
    uint32_t configBufSize;
    uint32_t memSize;
    float frameDelta;
    KPADVec2 adjust;
    void* pAllocator;
};

struct HBMKPadData {
    KPADStatus* kpad;
    KPADVec2 pos;
    uint32_t use_devtype;
};

struct HBMControllerData {
    HBMKPadData wiiCon[4];
};

enum { HBM_SELECT_NULL = -1, HBM_SELECT_CLOSE = 0, HBM_SELECT_HOMEMENU = 1, HBM_SELECT_RESET = 2 };

// FALSE when a buffer is missing or not ours; the menu then cannot open.
int HBMCreate(const HBMDataInfo* info);
void HBMDelete();
void HBMSetAdjustFlag(int flag);
int HBMCreateSound(void* soundData, void* memBuf, uint32_t memSize);
void HBMDeleteSound();
void HBMInit();
int HBMCalc(const HBMControllerData* controllers);
int HBMGetSelectBtnNum();
void HBMStartBlackOut();
void HBMDraw();
void HBMUpdateSound();

// Host: for tests.
int HBMHostIsCreated();
int HBMHostIsOpen();
int HBMHostAdjustFlag();
