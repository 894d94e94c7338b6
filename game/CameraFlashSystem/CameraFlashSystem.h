// The audience's camera flashes while the match is introduced: three slots each show a short white
// flash, wait a moment and place the next one in one of 36 fixed boxes of the stands, tried in a
// shuffled order and skipped when off screen. The task "CameraFlashUpdateThread" advances and draws them.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Sprite.h"

struct s_texture;
struct s_thread;

constexpr int32_t CAMERA_FLASH_SLOTS = 3;
constexpr int32_t CAMERA_FLASH_SECTIONS = 36;

struct FCameraFlash {
    s_Vector3 Position;
    s_Vector3 coords[4];
    s_uv uvs[4];
    float Lifetime;          // seconds still shown; falls on below 0 while the slot waits
    uint32_t Color;          // RGBA, red in the top byte
    float Alpha;             // opacity of the last draw
    float TimeTilNextFlash;  // wait after the flash before the slot places the next
};

class CameraFlashSystem {
public:
    CameraFlashSystem();
    ~CameraFlashSystem();
    CameraFlashSystem(const CameraFlashSystem&) = delete;
    CameraFlashSystem& operator=(const CameraFlashSystem&) = delete;

    // True starts the flashes, false freezes every slot where it is.
    void SetLowFlashes(bool val) { bIsLowOn = val; }
    void Update();
    void CreateFlashLow(FCameraFlash& newFlash);
    void RenderFlash(FCameraFlash& cameraFlash);

    FCameraFlash mActiveCameraFlashes[CAMERA_FLASH_SLOTS];
    bool bIsLowOn;
    bool bIsHighOn;
};

// The match's flashes; null when there are none.
extern CameraFlashSystem* CameraFlashSys;
extern s_texture* G_FlashMaterialLow;
extern s_texture* G_FlashMaterialHigh;

void CameraFlashStartup();
void CameraFlashShutdown();
// Fills the order in which the sections are tried: 36 independent draws, repeats allowed.
void GetRandomSelectionOrder();
// How far a screen point lies beyond the screen on each axis (0 on screen).
void GetScreenPositionOffsets(s_Vector3 screenPos, float& outX, float& outY);
void CameraFlashUpdateThread(s_thread* thread, void* record);

// The box of a section: its two corners.
void CameraFlashSectionCorners(int32_t section, s_Vector3* c0, s_Vector3* c1);
// The section order and the place in it, which outlive a match (tests set them).
int32_t CameraFlashSectionOrderAt(int32_t index);
void CameraFlashSetSectionOrder(const int32_t order[CAMERA_FLASH_SECTIONS]);
int32_t CameraFlashCurrentSection();
void CameraFlashSetCurrentSection(int32_t section);
