// The post-match statistics screen: one board per wrestler of the match with the wrestler's name, a
// board in the team colour, three rows of up to five stars (defense, offense, technique), a medal, a
// winner or loser plate and a ready mark, over a black backdrop with slowly turning smoke. Each human
// player confirms on his own controller; when every board is ready the end-of-match menu asks whether to
// play the match again or to end it. Before it starts the match's result goes to the unlock counters.
// Layout values are in the 1280 x 720 design space (top-left corners); board offsets in screen units.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/AnimTimeValuePair.h"

struct s_wad;
struct s_texture;
struct s_font;
struct s_thread;

// One animated element: its tracks are evaluated at the owner's time minus m_TimeStart.
struct PostGameStats_Animation {
    PostGameStats_Animation() { m_Alpha.SetStatic(255.0f); }
    // The local time at `now`; restarts the element when it has reached its repeat time.
    float LocalTime(float now);

    Anim_TimeValuePair_Vector2 m_Position;
    Anim_TimeValuePair_Vector2 m_Size;
    Anim_TimeValuePair m_Rotation;
    Anim_TimeValuePair m_Alpha;
    float m_TimeStart = 0.0f;   // -1: not started, not drawn
    float m_TimeReset = -1.0f;  // repeat time; -1: no repeat
};

struct PostGameStats_TextureAnimation {
    PostGameStats_Animation m_Anim;
    uint32_t m_Color = 0xFFFFFFFFu;
    int32_t m_TextureIndex = -1;
};

struct PostGameStats_Text {
    int16_t m_BB[4] = {0, 0, 0, 0};  // x, y, w, h in design units
    float m_FontHeight = 0.0f;
    uint32_t m_Color = 0xFFFFFFFFu;
    int32_t m_StringID = 0;
    int m_Active = 0;
};

class PlayerStatsBoard_Resources {
public:
    static constexpr int kNumTextures = 16;
    static PlayerStatsBoard_Resources* GetInstance();
    static void DestroyInstance();
    void InitResources();
    void FreeResources();

    s_wad* m_Wad = nullptr;
    const char* m_TextureName[kNumTextures];
    s_texture* m_Texture[kNumTextures] = {};
    s_font* m_StatsFont = nullptr;

private:
    PlayerStatsBoard_Resources();
    static PlayerStatsBoard_Resources* m_Instance;
};

class PlayerStatsBoard {
public:
    enum eRatingType : int32_t { PSB_RATING_DEFENSE = 0, PSB_RATING_OFFENSE = 1, PSB_RATING_TECHNIQUE = 2, eRatingType_NUM = 3 };
    enum eTeamColor {
        PSB_TEAMCOLOR_BLUE = 0,
        PSB_TEAMCOLOR_RED = 1,
        PSB_TEAMCOLOR_GREEN = 2,
        PSB_TEAMCOLOR_YELLOW = 3,
        eTeamColor_NUM = 4
    };
    enum eMedalRanking {
        PSB_MEDAL_RANKING_RUSTY = 0,
        PSB_MEDAL_RANKING_BRONZE = 1,
        PSB_MEDAL_RANKING_SILVER = 2,
        PSB_MEDAL_RANKING_GOLD = 3,
        PSB_MEDAL_RANKING_TORVANE = 4,
        eMedalRanking_NUM = 5
    };
    static constexpr int kNumSlots = 7;
    static constexpr int kNumTwinkles = 16;
    static constexpr int kNumStars = 5;
    static constexpr int kNumTexts = 5;

    void Init();
    void Deinit() {}  // the textures belong to PlayerStatsBoard_Resources
    void Render(float frameTime);
    void Start();
    void Reset();
    void SetOffset(float x, float y);
    void SetPlayerName(long player);
    void SetTeamColor(eTeamColor color);
    void ResetStarRatings();
    void ShowStarRatings(int show, float delay);
    void SetStarRating(eRatingType type, long count);
    void SetMedalRanking(eMedalRanking rank);
    void SetIsWinner(int winner);
    void SetReady(int ready);

    s_Vector2 m_Offset = {0.0f, 0.0f};
    PostGameStats_TextureAnimation* m_pTextureAnim[kNumSlots] = {};
    PostGameStats_TextureAnimation m_BaseTextureAnim;
    PostGameStats_TextureAnimation m_GleamLeftTextureAnim;
    PostGameStats_TextureAnimation m_GleamRightTextureAnim;
    PostGameStats_TextureAnimation m_WinnerTextureAnim;
    PostGameStats_TextureAnimation m_LoserTextureAnim;
    PostGameStats_TextureAnimation m_StarTypeTextureAnim;
    PostGameStats_TextureAnimation m_StarTypeGlowTextureAnim;
    PostGameStats_TextureAnimation m_ReadyTextureAnim;
    TimeValuePair m_LoserHopAnim[3];
    float m_LoserHopAnimTimeStart = -1.0f;
    PostGameStats_TextureAnimation m_TwinkleAnim[kNumTwinkles];
    int m_TwinkleKeepAlive[kNumTwinkles] = {};
    PostGameStats_TextureAnimation m_StarRatingAnim[eRatingType_NUM][kNumStars];
    int32_t m_StarRating[eRatingType_NUM] = {};
    float m_StarRatingGleamTimeStart = -1.0f;
    TimeValuePair m_StarRatingGleamAnim[3];
    float m_StarRatingGleamAlpha = 0.0f;
    int m_IsWinner = 0;
    int m_IsReady = 0;
    PostGameStats_Text m_Text[kNumTexts];
    char m_Name[32] = {};
    float m_TextOffsetY = 4.0f;
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;

private:
    void DrawElement(PostGameStats_TextureAnimation& e, float yShift = 0.0f);
};

class PostGameStats {
public:
    static constexpr int kMaxBoards = 4;
    static constexpr int kSmoke00 = 36;
    static constexpr int kSmoke01 = 8;

    void Init();
    void PopulateAllStats();
    void PopulatePlayerStats(long player);
    void UpdateUnlockablesProgress();
    void Start();
    int Tick();
    void Render();
    void RenderSmoke();
    void Deinit();
    // The boards shown: slots below the match's player count that hold a pawn.
    static int NumPresentBoards();
    // When board p's intro slide ends, in seconds after the start, and whether it has.
    float IntroEndTime(int p) const;
    bool IntroEnded(int p) const;

    PlayerStatsBoard m_PlayerStatsBoard[kMaxBoards];
    Anim_TimeValuePair m_IntroAnim[kMaxBoards];
    float m_IntroAnimTimeStart = -1.0f;
    float m_IntroAnimTimeOffset = 0.2f;
    int16_t m_Background[4] = {0, 0, 640, 480};
    PostGameStats_TextureAnimation m_BackgroundBottom;
    PostGameStats_TextureAnimation m_SmokeLayer00[kSmoke00];
    PostGameStats_TextureAnimation m_SmokeLayer01[kSmoke01];
    s_Vector2 m_SmokeOffset = {-40.0f, 0.0f};
    int32_t m_SmokeAlpha00 = 128;
    int32_t m_SmokeAlpha01 = 255;
    const char* m_TextureName[3] = {"PGS_BG", "FOG2", "FOG2"};
    s_texture* m_Texture[3] = {};
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    int32_t m_NumReady = 0;
    int32_t m_ControllerId = 0;
    int32_t m_State = 0;  // 0 boards, 1 end-of-match menu
    s_thread* m_RenderTask = nullptr;
    s_thread* m_HideTask = nullptr;  // hides the match under the background (PostGameStats.cpp)
    int m_OwnsMenu = 0;  // the screen loaded the shared menu and frees it
};

extern PostGameStats PostGameStatsScreen;
