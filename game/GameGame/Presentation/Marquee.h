// The match banner: a sprite composition (long bar, rails with travelling gleams, side plates, disc,
// emblem and, for the winner, a "WINNER" badge) with one or two lines of text that names the arena, a
// wrestler at his entrance, or the winner and how the match was won. It plays an intro after a delay,
// holds, and plays the intro backwards as its outro, drawn by its own task "MarqueeRenderThread".
#pragma once

#include <cstdint>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/AnimTimeValuePair.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameSettings.h"

struct s_font;
struct s_sprite_set;
struct s_thread;

struct Marquee_Animation {
    Anim_TimeValuePair_Vector2 m_Position, m_Size;
    Anim_TimeValuePair m_Rotation;  // radians
    Anim_TimeValuePair m_Alpha;     // 0 to 255

    Marquee_Animation() { m_Alpha.SetStatic(255.0f); }
    Marquee_Animation Reversed(float duration) const;
};

struct Marquee_SpriteElement {
    Marquee_Animation m_IntroAnim, m_OutroAnim;
    int32_t m_SpriteIndex = 0;  // into the "MARQUEE" sprite set
    uint8_t m_FlipFlag = 0;     // 1 mirrors the sprite left to right
};

struct Marquee_TextElement {
    Marquee_Animation m_IntroAnim, m_OutroAnim;
    int32_t m_StringID = 0;  // 0: no text
    s_font* m_Font = nullptr;
    float m_Offset[2] = {0.0f, 0.0f};  // design units
    float m_Scale[2] = {1.0f, 1.0f};
    uint32_t m_Color = 0xFFFFFFFF;  // RGBA, red in the top byte
};

enum eMarqueeState {
    MARQUEE_NOT_PLAYING = 0,
    MARQUEE_PLAYING_DELAYED = 1,
    MARQUEE_PLAYING_INTRO = 2,
    MARQUEE_PLAYING_IDLE = 3,
    MARQUEE_PLAYING_OUTRO = 4,
    eMarqueeState_NUM = 5
};

// The secondary line of the winner banner by `EMatchWinTypes` (symbolic string ids).
extern const int32_t MarqueeMatchWinTypeStringID[EMatchWinTypes_MAX];

class Marquee {
public:
    static constexpr int kNumSprites = 12;
    static constexpr int kRenderPriority = 4499;

    Marquee();

    // Prepares a banner: starts the task and loads the art when not done yet, lays the elements out and
    // clears both texts and the winner logo.
    void Init();
    // Kills the task and frees the sprite set and both fonts.
    void Deinit();
    // Plays the banner after `delay` seconds, holding it `idleTime` seconds between intro and outro.
    void Start(float delay, float idleTime);
    // The wrestler's name (-1: the created player's) or the arena's as the primary line.
    void SetPlayerName_PrimaryText(e_player_idx player);
    void SetArenaName_PrimaryText(e_arena_idx arena);
    void SetPrimaryText_StringID(long id);
    void SetSecondaryText_StringID(long id);
    void SetWinType_SecondayText(EMatchWinTypes winType);
    void ShowWinnerLogo(int show) { m_ShowWinnerLogo = show; }
    void SetState(eMarqueeState state);
    // One frame: the clock and the state advance, the banner is drawn.
    void Render();

    Marquee_SpriteElement m_SpriteElement[kNumSprites];
    Marquee_TextElement m_TextElement[2];  // primary, secondary
    float m_IntroAnimTimeStart = 0.0f;
    float m_OutroAnimTimeStart = 0.0f;
    float m_MaxIntroAnimTime = 0.0f;
    float m_MaxOutroAnimTime = 0.0f;
    float m_RailGleamAnimTimeStart = 0.0f;
    float m_MaxRailGleamAnimTime = 0.0f;
    float m_MaxIdleAnimTime = 0.0f;
    float m_StartDelayTime = 0.0f;
    float m_StartDelayTimeStart = 0.0f;
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    s_sprite_set* m_Sprites = nullptr;
    s_font* m_FontPrimary = nullptr;
    s_font* m_FontSecondary = nullptr;
    eMarqueeState m_State = MARQUEE_NOT_PLAYING;
    int32_t m_Finished = 0;
    int32_t m_ShowWinnerLogo = 0;
    float m_PrimaryTextOffsetX = 0.0f;
    s_thread* m_MarqueeThread = nullptr;
    char m_CapName[32] = {};
    int32_t m_UseCapName = 0;

private:
    void LayOut();
    void LayOutPrimaryText();
    void DrawSprite(const Marquee_SpriteElement& e, const Marquee_Animation& anim, float t, uint32_t color);
    void DrawText(const Marquee_TextElement& e, const Marquee_Animation& anim, float t, bool primary);
};

extern Marquee g_Marquee;

// The banner task's body.
void MarqueeRenderThread(s_thread*, void*);
