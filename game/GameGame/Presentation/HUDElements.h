// The placed pieces every presentation screen is built from: a sprite of a set at a position and size, a
// looping run of sprite frames, and a line of text with its height. The HUD, the loading screen and the
// popup dialog lay themselves out in these.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct HUD_SpriteElement {
    s_Vector3 m_Position = {0.0f, 0.0f, 0.0f, 0.0f};  // a screen position, or an offset from the owner's origin
    s_Vector2 m_Size = {0.0f, 0.0f};
    uint32_t m_SpriteIndex = 0;

    void Set(float x, float y, float w, float h, uint32_t sprite) {
        m_Position = {x, y, 0.0f, 0.0f};
        m_Size = {w, h};
        m_SpriteIndex = sprite;
    }
};

// A sprite element whose sprite runs through the frames m_LoopStart..m_LoopEnd at m_AnimationSpeed
// frames per tick.
struct HUD_AnimatedElement : HUD_SpriteElement {
    int32_t m_LoopStart = 0;
    int32_t m_LoopEnd = 0;
    int32_t m_NumFrames = 0;
    float m_AnimationSpeed = 0.0f;
    float m_CurrentFrame = 0.0f;
    int32_t m_Active = 0;
    int32_t m_Looped = 0;

    void SetLoop(int32_t first, int32_t frames) {
        m_LoopStart = first;
        m_NumFrames = frames;
        m_LoopEnd = first + frames - 1;
        m_CurrentFrame = float(first);
    }
};

constexpr int32_t HUD_TEXT_LENGTH = 50;

struct HUD_TextElement {
    s_Vector3 m_Position = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_TextSize = 0.0f;
    char m_Text[HUD_TEXT_LENGTH + 1] = {};
};

// The text of a string symbol (its number, without the top bit), or null when the symbol table cannot
// translate it: such a text is simply not drawn.
const char* HUDSymbolString(uint32_t symbolNumber);

struct s_thread;
// True when the registry still holds `record` under that name and type: after an engine reset a kept
// pointer is stale and the art has to be found again.
bool HUDArtHeld(const void* record, const char* name, const char* type);
// True when `task` is still a live task running `func`.
bool HUDTaskAlive(const s_thread* task, void (*func)(s_thread*, void*));
