// The loading screen: a full-screen picture with a spinning logo and the word for loading in the
// bottom-right corner and, by type, a gameplay tip or a campaign progress panel. A flow calls
// StartScreen before a long load and EndScreen after it; meanwhile the screen's task draws every frame
// over the picture's task. `g_LoadingScreenTextWidget` is the smaller pulsing text of the story flow.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameSettings.h"

struct s_font;
struct s_sprite_set;
struct s_texture;
struct s_thread;
struct s_wad;

enum eLoadScreenType {
    eLoadScreen_RandomLoadScreen = 0,
    eLoadScreen_RandomLoadScreenWithTip = 1,
    eLoadScreen_SpecificLoadScreen = 2,
    eLoadScreen_StoryProgress = 3,
    eLoadScreen_Blank = 4,
    eLoadScreen_LastUsed = 5,
    eLoadScreen_Max = 6,
};

// The coaching tips: 43 tips whose string symbols run from 46660, each tip's title followed by its
// description (three descriptions, one per controller kind, for the tips of the controller-specific
// table), then the next tip's title. Ids are whole symbolic ids (top bit set).
constexpr int NUM_COACHING_TIPS = 43;
constexpr int NUM_CONTROLLER_SPECIFIC_TIPS = 10;
extern const uint32_t (&CoachingTips_Title_StringId)[NUM_COACHING_TIPS];
extern const uint32_t (&CoachingTips_Description_StringId)[NUM_COACHING_TIPS];  // the first description
extern const int32_t (&CoachingTips_Wii_ControllerSpecific_Idx)[NUM_CONTROLLER_SPECIFIC_TIPS];
// Entry 3k + v: variant v of tip CoachingTips_Wii_ControllerSpecific_Idx[k] (0 remote, 1 GameCube
// pad, 2 classic controller).
extern const uint32_t (&CoachingTips_Description_Wii_ControllerSpecific_StringId)[3 * NUM_CONTROLLER_SPECIFIC_TIPS];

// The number-picture prefixes of the three campaign stories (12 characters each; the picture's name is
// the prefix followed by the number of matches remaining).
extern const char* const StoryProgressNumberPrefix[3];

class LoadingScreenClass {
public:
    LoadingScreenClass();
    ~LoadingScreenClass();

    // Shows a loading screen of that type (the picture name for a specific or story progress screen);
    // returns once it has faded in. The third argument is not used.
    void StartScreen(eLoadScreenType type, const char* name, int unused);
    // With `fade`, fades to black over 1 s first; then stops the picture and the task.
    void EndScreen(bool fade);
    void Init();
    void Deinit();
    void Tick();
    void Render();

    HUD_AnimatedElement m_SpinningLogo;
    HUD_SpriteElement m_KRXLogo;
    HUD_TextElement m_LoadingText;
    float m_LoadingLength = 0.0f;
    s_Irect16 m_CoachingTipTitleSpace{};
    s_Irect16 m_CoachingTipDescriptionSpace{};
    float m_CoachingTipDescScaleY = 4.0f;
    int32_t m_RandomCoachingTipIdx = 0;
    char m_DescriptionTextWrapped[256] = {};
    int32_t m_NumLines = 0;
    int32_t m_ControllerTypeAvailable[3] = {};
    uint32_t m_PadType = 0;
    int32_t m_PadResult = 0;
    int32_t m_UseControllerSpecificCoachingTip = 0;
    int32_t m_RandomCoachingTipDescIdx = 0;
    MenuElement m_AXQUpNext, m_AXQMatchType, m_AXQOpponents[3], m_AXQMatchesRemaining, m_AXQHalfTone, m_AXQNumMatches;
    s_texture* m_AXQHalfToneTexture = nullptr;
    s_texture* m_AXQNumMatchesTexture = nullptr;
    uint32_t m_AXQOpponentTextColor = 0;
    e_player_idx m_AXQOpponentsPlayerIdx[3] = {};
    uint32_t m_AXQMatchTypeStringId = 0;  // a symbol number
    float m_fTime = 0.0f;
    eLoadScreenType m_ScreenType = eLoadScreen_RandomLoadScreen;
    char m_ScreenName[16] = {};
    int32_t m_StoryProgressLeftSide = 1;
    s_wad* m_Wad = nullptr;
    uint32_t oldProjMode = 0, oldCombMode = 0, oldColor = 0;
    s_font* oldFont = nullptr;
    s_Vector3 m_RenderPosition{};
    s_Vector2 m_RenderSize{};
    s_Vector3 m_Vect3{};
    int32_t m_Enabled = 0;

private:
    void ChooseTip();
    void SetUpStoryProgress(bool keepPicture, const char* name);
    void RenderTip();
    void RenderStoryProgress();
};

class LoadingTextWidget {
public:
    ~LoadingTextWidget();
    // Copies a text shorter than 32 characters; a pulse speed of 0 shows it at once.
    void Init(const char* text, long PulseSpeed);
    void Deinit();

    int32_t m_Enabled = 0;
    float m_ChevronTime = 0.0f;
    float m_ChevronWrapAmount = 0.0f;
    float m_TextAlpha = 0.0f;
    float m_TextAlphaDelta = 0.0f;
    HUD_TextElement m_Text;
    HUD_SpriteElement m_BGSprite, m_ChevronSprite;
    s_Vector3 coords[4] = {};
    s_Vector2 uvs[4] = {};
    s_texture* m_Chevron = nullptr;
    s_texture* m_TextBG = nullptr;
    uint32_t oldProjMode = 0, oldCombMode = 0, oldColor = 0;
    s_font* oldFont = nullptr;
};

extern LoadingScreenClass g_LoadingScreen;
extern LoadingTextWidget g_LoadingScreenTextWidget;
extern s_sprite_set* loadsprites;  // "LOAD0_POF"
extern s_font* loadfont;           // "EUROSTILE22"
extern s_thread* loadthread;       // the task "LoadingScreenRenderThread"

// The task's body: draws the loading screen unless a disc or hardware error message has the screen.
void LoadingScreenRenderThread(s_thread* thread, void* record);
