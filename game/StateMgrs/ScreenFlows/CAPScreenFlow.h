// The create-a-player screen: the created wrestler's preview model turning and animating in a small lit
// set with a moving camera, the category bar across the top, the wrestler's name and the menu on the
// left. The main menu flow makes it for create or edit, runs it until it returns 1 and releases it; save
// and leave writes the record into its save slot through the load/save flow first.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/CAPVerticalMenu.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_font;
struct s_texture;
struct s_thread;
struct s_wad;
class CGameData;

enum eCAPScreen_t {
    eCAPScreen_Init = 0,
    eCAPScreen_TransitionIn = 1,
    eCAPScreen_Idle = 2,
    eCAPScreen_TransitionOut = 3,
    eCAPScreen_TextureBake = 4,
    eCAPScreen_SaveAndQuitInit = 5,
    eCAPScreen_SaveAndQuitIdle = 6,
    eCAPScreen_SaveAndQuitOut = 7,
    eCAPScreen_None = 8,
};

enum eCAPCamera_t {
    eCAPCamera_Head = 0,
    eCAPCamera_Full = 1,
    eCAPCamera_Feet = 2,
    eCAPCamera_Num = 3,
};

// The preview cameras' positions in the set.
extern const s_Vector3 CAP_CameraLocations[eCAPCamera_Num];

constexpr int kCAPScreenTextures = 114;
// The screen's textures by their place in the texture table, for the screen, its menu rows and its list.
enum ECAPTexture {
    kTexVignette = 0,
    kTexScaleBG = 1,
    kTexHolderOff = 2,
    kTexHolderOn = 3,
    kTexHolderSelected = 3,
    kTexFirstCategory = 4,
    kTexGoldBar = 9,
    kTexGoldBarDesaturated = 10,
    kTexNameShading = 11,
    kTexStripe = 12,
    kTexNameBG = 13,
    kTexArrow = 14,
    kTexMenuBase = 15,
    kTexSliderBG = 19,
    kTexColorBackground = 20,
    kTexBrightnessShield = 21,
    kTexColorFill = 22,
    kTexColorSwatch = 23,
    kTexColorReticle = 24,
    kTexEditColor = 26,
    kTexMovieLock = 28,
    kTexMovieWindow = 29,
    kTexIconHolder = 30,
    kTexThumbnailGlow = 31,
    kTexThumbnailExtents = 32,
    kTexThumbnailGradient = 33,
    kTexPlaceholder = 34,
    kTexScrollArrow = 35,
    kTexScrollBG = 36,
    kTexScrollPill = 37,
    kTexIconsBase = 38,
    kTexIconsClassic = 39,
    kTexIconsPad = 40,
};
// Where the menu icons start in the texture table: icon n is texture kCAPFirstIconTexture + n.
constexpr int kCAPFirstIconTexture = 41;

// Symbols of the preview's animations when the camera comes back to the full view from the head view,
// from the feet view and from elsewhere.
constexpr uint32_t kCAPAnimFromHead = 30419;
constexpr uint32_t kCAPAnimFromFeet = 6097;
constexpr uint32_t kCAPAnimToFull = 6098;

class CAPScreenFlow {
public:
    static constexpr const char* kFlowName = "CAPScreenFlow";

    CAPScreenFlow();
    ~CAPScreenFlow();
    CAPScreenFlow(const CAPScreenFlow&) = delete;
    CAPScreenFlow& operator=(const CAPScreenFlow&) = delete;

    void initResources();
    void freeResources();
    int run(State& state, const int level);
    void render();
    void renderScreen(const Transform2D& transform);
    void tickCamera();
    void setCamera(eCAPCamera_t camera);
    const s_Vector3& getCameraLocation() const { return m_CameraPosition; }
    const s_Vector3& getCameraRotation() const { return m_CameraRotation; }

    static CAPScreenFlow* mScreen;
    static const char* const g_TextureNames[kCAPScreenTextures];
    static s_texture* g_Texture[kCAPScreenTextures];

    float m_Time = 0.0f;
    float m_LeftArrowStartTime = -1.0f, m_RightArrowStartTime = -1.0f;
    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    int32_t m_CategorySelection = eCAPTopLevelMenu_Basic;
    MenuElement m_TitleBar, m_TitleBarShading, m_TitleBarTop, m_TitleBarBottom, m_Categories[6], m_CategoryHighlight,
        m_LeftArrow, m_RightArrow, m_LeftTab, m_RightTab, m_Name, m_NameBG, m_MenuTop, m_MenuBottom;
    float m_TitleFadeOutAnimTime = -1.0f, m_TitleFadeInAnimTime = 0.0f;
    uint32_t m_RotateString = 0;
    eCAPCamera_t m_CurrentCamera = eCAPCamera_Head;
    s_Vector3 m_CameraSource = {}, m_CameraTarget = {}, m_CameraPosition = {}, m_CameraRotation = {};
    float m_CameraStartTime = -1.0f;
    CAPVerticalMenu m_Menu;
    s_wad* m_Level = nullptr;
    CGameData* m_GameData = nullptr;
    float animPercent = 0.0f;
    int32_t alpha = 255;

private:
    void Go(State& state, int level, int next);
    void Idle(State& state, int level);
    void Release();
    void ViewFromCamera();
};

// The state the render task draws (the screen's state at its last run).
extern int32_t CAPScreenRenderState;
extern s_thread* CAPScreenThread;
extern s_font* capFont;
extern s_font* capTitleFont;
