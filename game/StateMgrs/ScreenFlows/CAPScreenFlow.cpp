// The create-a-player screen.
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameData.h"
#include "engine/InstanceList.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "engine/QorScene.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/InstanceSceneLight.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenDraw.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"

// Runs the create-a-player screen as a state machine. Each call of run advances the clock, handles
// one state and publishes the result in CAPScreenRenderState, which the render task reads to
// decide whether to draw. initResources has to come before the first run, because Idle, the camera
// and the drawing rely on the menu, view and layout it prepares. Init loads the set, Idle handles
// input, and leaving passes through TransitionOut, after the save states if the player saves. None
// then releases the set and returns 1, while textures and fonts stay until freeResources.
CAPScreenFlow* CAPScreenFlow::mScreen = nullptr;
s_texture* CAPScreenFlow::g_Texture[kCAPScreenTextures] = {};
// Written by run and read by render. Init and None both lie outside the range that render draws,
// so nothing appears before the set is loaded or after the screen has finished.
int32_t CAPScreenRenderState = eCAPScreen_Init;
s_thread* CAPScreenThread = nullptr;
s_font* capFont = nullptr;
s_font* capTitleFont = nullptr;

// Indexed by eCAPCamera_t, so the order must stay head, full, feet.
const s_Vector3 CAP_CameraLocations[eCAPCamera_Num] = {
    {2.6f, 3.6f, 25.7f, 0.0f}, {4.0f, 3.0f, 21.5f, 0.0f}, {2.85f, 2.25f, 24.7f, 0.0f}};

// The order is tied to ECAPTexture and kCAPFirstIconTexture: inserting a name shifts every later
// index. Icon 0, for example, is entry 41, ICONSTYLETEMPLT. A name may occur twice, as ICON_SKIN
// does at 52 and 63; each place is loaded and freed on its own.
const char* const CAPScreenFlow::g_TextureNames[kCAPScreenTextures] = {
    "VIGNETTE",         "SCALE_BG",         "ICONHOLDRNSLCTD",  "ICONHOLDERSLCTD", "ICON_INFO",
    "ICONHEADNDFCLRG",  "ICON_BODY_LARGE",  "ICONCLOTHINGLRG",  "ICON_FINALIZE",   "GOLD_BAR",
    "GOLDBARDESATRTD",  "NAME_SHADING",     "YELLOWSTRIPENEW",  "NAME_BG",         "CAP_ARROW",
    "MENU_BASE",        "CAPSHARDSSTS_I59", "CAPSHARDSSTS_I71", "CAPSHARDSSTS_I3C", "SLIDER_BG",
    "COLORBACKGROUND",  "COLRBRGHTNSSHLD",  "COLOR_FILL",       "COLOR_SWATCH",    "COLOR_RETICLE",
    "CAP_UP_ARROW",     "CAPEDITCOLOR_IA",  "IGSHAREDART_IE4",  "MOVIE_LOCK",      "MOVIE_WINDOW",
    "SEL_ICON_HOLDER",  "THUMBNAIL_GLOW",   "THUMBNAILEXTNTS",  "THUMBNAILGRADNT", "ICONBODYSHPCHST",
    "SCROLLBAR_ARROW",  "SCROLLBAR_BG",     "SCROLLBAR_PILL",   "WII_ICONS_BASE",  "WII_ICONS_CC",
    "WII_ICONS_GC",     "ICONSTYLETEMPLT",  "ICONSTYLEFINSHR",  "ICONSTYLE_INTRO", "INFO_NICKNAME2",
    "ICONBODYHEIGHT",   "ICON_SKIN_SCAR",   "ICONSCALEWIDTH",   "ICONSCALEDEPTH",  "ICONSCALEHEIGTH",
    "ICONOVERALLSCAL",  "ICONHEADSIZING",   "ICON_SKIN",        "ICONEYEBROWSSHP", "ICON_COLOR2",
    "ICONHAIRSTLSLNG",  "ICONHARSTLSSHRT",  "ICON_GOATEE",      "ICON_MOUSTACHE",  "ICON_SIDEBURNS",
    "ICON_STUBBLE",     "ICONFACIALHAIR",   "ICONFACEPAINT2",   "ICON_SKIN",       "ICONSKINDEFINTN",
    "ICONBODYSHPCHST",  "ICONBDSHPSHLDRS",  "ICONBODYSHPBDMN",  "ICONBODYSHAPWST", "ICONBODYSHAPRMS",
    "ICONBODYSHPHNDS",  "ICONBODYSHAPLGS",  "ICONBODYSHAPEFT",  "ICON_BODY_TYPE",  "ICONBODYHAIRTRS",
    "ICONBODYHAIRBCK",  "ICONBODYHAIRRMS",  "ICONBODYHAIRLGS",  "ICON_BODY_HAIR",  "ICONBODYTTTSTRS",
    "ICONBODYTTTSBCK",  "ICONBODYTTTSRMS",  "ICONBODYTTTSLGS",  "ICONBODYTATTOOS", "ICNCLTHNGHDWRHT",
    "ICNCLTHNGHDWRGL",  "ICNCLTHNGHDWRM0",  "ICONCLOTHNGHDWR",  "ICNCLTHNGWRSTLN", "ICNCLTHNGSKNTGH",
    "ICNCLTHNGRMWRLB",  "ICNCLTHNGRMWRHN",  "ICNCLTHNGRMWRWR",  "ICNCLTHNGRMWRCC", "ICONCLOTHNGRMWR",
    "ICONCLOTHINGTPS",  "ICONCLOTHNGTFTS",  "ICNCLTHNGNCKLCS",  "ICONCLOTHINGTPS", "ICNCLTHNGLWRBDT",
    "ICNCLTHNGLWRBDW",  "ICNCLTHNGLWRBD1",  "ICNCLTHNGLWRBDK",  "ICNCLTHNGLWRBD2", "ICNCLTHNGLWRBDF",
    "ICNCLTHNGLWRBDF",  "ICNCLTHNGLWRBD0",  "ICNCLTHNGDCLSBD",  "ICNCLTHNGDCLSLB", "ICNCLTHNGDCLSHN",
    "ICNCLTHNGDCLSKN",  "ICONCLOTHNGDCLS",  "ICON_SAVE_CAP",    "ICON_DONTSAVE"};

namespace {

constexpr const char* kMenuFile = "SHELL/CAPMN_BE.BIN";
constexpr const char* kLevelWad = "LEVELS/CAPLVL1";
constexpr const char* kSceneName = "CAPLEVEL";
constexpr const char* kSceneData = "GDCAPLEVEL";
constexpr float kTitleFadeSeconds = 0.15f;
// Must agree with the time of the last key in ScalarAnimOffset, because Kick stops reading the
// curve at this point.
constexpr float kArrowKickSeconds = 0.15f;
constexpr float kCameraMoveSeconds = 1.0f;
constexpr float kPreviewTurn = 0.08f;
constexpr float kPreviewFOV = 42.0f;
constexpr float kFadeInSeconds = 0.5f;
constexpr float kLayoutWidth = 1280.0f;
constexpr float kScreenWidth = 640.0f, kScreenHeight = 480.0f;
constexpr uint32_t kPrevCategory = 0x100;
constexpr uint32_t kNextCategory = 0x40000;
constexpr uint32_t kAcceptPrompt = 0x80000000u | 2739u;
constexpr uint32_t kBackPrompt = 0x80000000u | 2740u;
// Ids such as kCAPAnimFromHead are stored without this top bit, so it has to be ORed in before
// they are passed on as animations or prompts.
constexpr uint32_t kSymbol = 0x80000000u;

// The arrows' kick after a category change.
const TimeValuePair ScalarAnimOffset[] = {{0.0f, 0.0f}, {0.0667f, 5.0f}, {0.15f, 0.0f}};

void Set(MenuElement& e, float x, float y, float w, float h) {
    e.m_Position = {x, y};
    e.m_Size = {w, h};
}

// Fraction of a fade that has passed, held within 0 to 1, so callers can keep asking long after it
// has ended. With a start of 1.0 and 0.15 seconds, a clock of 1.05 gives about 0.33. The duration
// must not be zero.
float Progress(float now, float start, float seconds) {
    const float p = (now - start) / seconds;
    return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

// Sideways offset of an arrow in layout units: it rises to 5 at 0.0667 seconds and is back at 0 by
// 0.15. A negative start means the arrow has not been kicked yet.
float Kick(float now, float start) {
    if (start < 0.0f || now - start >= kArrowKickSeconds) return 0.0f;
    return InterpValue(ScalarAnimOffset, now - start, kArrowKickSeconds, 3);
}

}  // namespace

CAPScreenFlow::CAPScreenFlow() {
    ScreenClaimInstance(mScreen, this, "CAPScreen", "CAPScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
}

// A screen released before it has finished takes its set, render task and resources with it.
CAPScreenFlow::~CAPScreenFlow() {
    // The render task has to end before freeResources, since it draws with the textures and fonts
    // freed there.
    Release();
    freeResources();
    mScreen = nullptr;
}

void CAPScreenFlow::initResources() {
    // Slots that are already filled are skipped, so a second call does not load a texture over one
    // still held.
    for (int i = 0; i < kCAPScreenTextures; ++i)
        if (!g_Texture[i]) g_Texture[i] = TextureLoad(g_TextureNames[i], nullptr);
    // Positions and sizes are in layout units on a 1280-wide layout. Bars, stripes and the name
    // background are placed by their top-left corner, while arrows, categories and tabs are placed
    // by their centre.
    Set(m_TitleBar, -20, 0, 1320, 50);
    Set(m_TitleBarShading, 0, 0, 250, 50);
    Set(m_TitleBarTop, -209, -7, 1698, 16);
    Set(m_TitleBarBottom, -209, 42, 1698, 16);
    Set(m_LeftArrow, 120, 25, 32, 64);
    Set(m_RightArrow, 646, 25, 32, 68);
    Set(m_NameBG, 656, -7, 570, 64);
    // Only a point and a text height: the name is centred on x 950, and the 16 is passed to
    // CAPDrawText as the font height.
    Set(m_Name, 950, 48, 0, 16);
    Set(m_MenuTop, 105, 170, 550, 16);
    Set(m_MenuBottom, 105, 570, 550, 16);
    const float categoryX[6] = {269, 324, 380, 436, 493, 521};
    for (int k = 0; k < 6; ++k) Set(m_Categories[k], categoryX[k], 25, 64, 64);
    Set(m_CategoryHighlight, 241, 29, 64, 64);
    Set(m_LeftTab, 175, 25, 64, 64);
    Set(m_RightTab, 590, 25, 64, 64);
    if (!capFont) capFont = FontLoad("EUROSTILE18", nullptr);
    if (!capTitleFont) capTitleFont = FontLoad("EUROSTILE26", nullptr);
    m_Menu.LoadCAPMenu(kMenuFile);
    m_Menu.setMenu(eCAPTopLevelMenu_Basic);
    m_CategorySelection = eCAPTopLevelMenu_Basic;
    // The first frame already stands at the full view.
    m_CurrentCamera = eCAPCamera_Head;
    m_CameraTarget = CAP_CameraLocations[eCAPCamera_Full];
    setCamera(eCAPCamera_Full);
    // Overrides the start time setCamera has just stored. With the clock at 0 the elapsed time is
    // 1 second, which tickCamera treats as a finished move, so the camera stands at its target
    // instead of travelling from the origin.
    m_CameraStartTime = -1.0f;
    m_CameraRotation = {0.0f, 2.91994f, 0.0f, 0.0f};
    CAPThumbnailWadID = 0;
    m_LeftArrowStartTime = m_RightArrowStartTime = -1.0f;
}

void CAPScreenFlow::freeResources() {
    // Iterating by reference lets each slot be nulled after its free, so a repeated call, such as
    // the one from the destructor, finds nothing left to free.
    for (s_texture*& texture : g_Texture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (capFont) FontFree(capFont);
    if (capTitleFont) FontFree(capTitleFont);
    capFont = capTitleFont = nullptr;
    // The thumbnail textures are released before the wad, and the wad id returns to 0 together
    // with the pointer, as initResources also sets it.
    for (s_texture*& texture : CAPThumbnailTextures) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (CAPThumbnailWad) WadFree(CAPThumbnailWad);
    CAPThumbnailWad = nullptr;
    CAPThumbnailWadID = 0;
}

// The new state is handled on the next run, because the switch has already picked its case. The
// end of the current run does see it, though, and publishes it to the render task.
void CAPScreenFlow::Go(State& state, int level, int next) { state.Set(kFlowName, level, next); }

// The set, the render task and the preview model go; nothing when they are already gone.
void CAPScreenFlow::Release() {
    if (m_GameData) GameDataFree(m_GameData);
    m_GameData = nullptr;
    // Taken before the thread is killed and the level pointer cleared, since both are evidence
    // that Init has run. Without either, the scene and instance lists are left alone.
    const bool hadSet = CAPScreenThread != nullptr || m_Level != nullptr;
    ScreenKillRenderTask(CAPScreenThread);
    FreeDebugCap();
    if (hadSet) {
        CInstanceSceneLight::ShutDown();
        CInstanceList::ShutDown();
        QorScene.SetEnable(0);
        QorScene.Shutdown();
        // Undoes the 0.3 set in TransitionIn, so the dimmer bloom does not carry over to later
        // screens.
        BloomBrightness = 1.0f;
    }
    // The level wad was loaded before the scene and the game data, and it is freed after both have
    // gone.
    if (m_Level) WadFree(m_Level);
    m_Level = nullptr;
}

void CAPScreenFlow::setCamera(eCAPCamera_t camera) {
    // Asking again for the current camera must not restart the move, and the range check protects
    // the lookup in CAP_CameraLocations.
    if (camera == m_CurrentCamera || camera < 0 || camera >= eCAPCamera_Num) return;
    m_CameraStartTime = m_Time;
    // Only a return to the full view starts an animation here. The choice depends on the view
    // being left, so it has to be made before m_CurrentCamera is overwritten.
    if (DebugCapModel && camera == eCAPCamera_Full) {
        if (m_CurrentCamera == eCAPCamera_Head)
            DebugCapModel->SetAnimationThenIdle(kSymbol | kCAPAnimFromHead);
        else if (m_CurrentCamera == eCAPCamera_Feet)
            DebugCapModel->SetAnimationThenIdle(kSymbol | kCAPAnimFromFeet);
        else
            DebugCapModel->SetAnimation(kSymbol | kCAPAnimToFull);
    }
    m_CurrentCamera = camera;
    // Starts from where the camera is now, not from the old view's location, so a change in the
    // middle of a move does not jump.
    m_CameraSource = m_CameraPosition;
    m_CameraTarget = CAP_CameraLocations[camera];
}

// Places the camera from the clock and the two end points alone. Both run and render reach it
// through ViewFromCamera, and a second call at the same m_Time gives the same position instead of
// moving further.
void CAPScreenFlow::tickCamera() {
    const float t = m_Time - m_CameraStartTime;
    if (t < kCameraMoveSeconds) {
        // Half a cosine wave eases the move in and out: s is about 0.15 at 0.25 seconds, 0.5 at
        // half a second and 1 at the end. From full to head, z is therefore 23.6 halfway between
        // 21.5 and 25.7. The cosine takes t in seconds unscaled, so it fits only a move of exactly
        // one second.
        const float s = 0.5f - 0.5f * MathCos(3.14159265f * t);
        m_CameraPosition.x = m_CameraSource.x + s * (m_CameraTarget.x - m_CameraSource.x);
        m_CameraPosition.y = m_CameraSource.y + s * (m_CameraTarget.y - m_CameraSource.y);
        m_CameraPosition.z = m_CameraSource.z + s * (m_CameraTarget.z - m_CameraSource.z);
    } else {
        m_CameraPosition = m_CameraTarget;
    }
}

// The view from the camera where it is at the screen's time.
void CAPScreenFlow::ViewFromCamera() {
    tickCamera();
    s_Matrix4 camera = IDMatrix4;
    Matrix4CreateCameraMatrix(&camera, &m_CameraPosition, &m_CameraRotation);
    DrawSetCamera(&camera, &m_CameraPosition, nullptr);
    DrawSetHorizontalFOV(kPreviewFOV);
}

void CAPScreenFlow::Idle(State& state, int level) {
    // The title bar hides while a value list is open and comes back with the navigation lists.
    if (m_Menu.m_NextAnim == eVerticalMenuAnim_OnLeft || m_Menu.m_NextAnim == eVerticalMenuAnim_OnRight) {
        const bool nav = m_Menu.m_NextMenu[0].m_Type == eCAPMenuItemType_Nav;
        // One of the two times is negative while the other marks the running or finished fade.
        // Testing them starts a fade once, although the menu's slide may last for many runs.
        if (!nav && m_TitleFadeInAnimTime >= 0.0f) {
            m_TitleFadeOutAnimTime = m_Time;
            m_TitleFadeInAnimTime = -1.0f;
        } else if (nav && m_TitleFadeOutAnimTime >= 0.0f) {
            m_TitleFadeInAnimTime = m_Time;
            m_TitleFadeOutAnimTime = -1.0f;
        }
    }
    const uint32_t pressed = Pad[0].bnew, held = Pad[0].bdown;
    bool changed = false;
    // Categories can be changed only while the title bar is shown or fading in, so the buttons do
    // nothing here while a value list is open.
    if (m_TitleFadeInAnimTime >= 0.0f) {
        int category = m_Menu.m_TopLevelSelection;
        if (pressed & kPrevCategory) {
            // The categories form a ring: previous from the first goes to Save, and next from Save
            // goes to the first.
            category = category == eCAPTopLevelMenu_Basic ? eCAPTopLevelMenu_Save : category - 1;
            m_LeftArrowStartTime = m_Time;
            changed = true;
        } else if (pressed & kNextCategory) {
            category = category == eCAPTopLevelMenu_Save ? eCAPTopLevelMenu_Basic : category + 1;
            m_RightArrowStartTime = m_Time;
            changed = true;
        }
        if (changed) m_Menu.setMenu(eCAPTopLevelMenu_t(category));
    }
    // The model turns by a fixed step on every run while a button is held, but not on the run that
    // changes category. An available GC pad takes precedence over the type of the other
    // controller, and types other than 0, 1 and 2 turn nothing.
    if (!changed && DebugCapModel) {
        const int type = ContGetType(0);
        const bool pad = ContGetGCAvailable(0) != 0;
        const bool turnLeft = pad ? (held & 0x1000) != 0
                                  : type == 2 ? (held & 0x200) != 0 : (type == 0 || type == 1) && (held & 0x200000) != 0;
        const bool turnRight = pad ? (held & 0x400) != 0
                                   : type == 2 ? (held & 0x80000) != 0 : (type == 0 || type == 1) && (held & 0x100000) != 0;
        if (turnLeft) DebugCapModel->AddRotation(-kPreviewTurn);
        if (turnRight) DebugCapModel->AddRotation(kPreviewTurn);
    }
    m_Menu.tickInput();
    // Read back after the menu has handled its input, so the category bar follows the menu's own
    // selection.
    m_CategorySelection = m_Menu.m_TopLevelSelection;
    // Saving wins over quitting, and quitting over a texture bake, if several flags are set on the
    // same run.
    if (m_Menu.m_SaveAndQuit) {
        Go(state, level, eCAPScreen_SaveAndQuitInit);
    } else if (m_Menu.m_QuitScreen) {
        Go(state, level, eCAPScreen_TransitionOut);
    } else if (m_Menu.m_TextureBakeRequired) {
        // Cleared before the state changes; otherwise Idle would ask for the same bake again as
        // soon as it resumed.
        m_Menu.m_TextureBakeRequired = 0;
        Go(state, level, eCAPScreen_TextureBake);
    }
}

int CAPScreenFlow::run(State& state, const int level) {
    m_Time += kScreenClockStep;
    switch (state.Get(level)) {
        case eCAPScreen_Init:
            if (!CAPScreenThread)
                CAPScreenThread = ScreenStartRenderTask("CAPScreenRenderThread", ScreenRenderTaskBody<CAPScreenFlow>,
                                                        kScreenRenderPriority);
            // The clock restarts here, which is what makes the title fade start time of 0 and the
            // camera start time of -1 come out right.
            m_Time = 0.0f;
            m_TitleFadeInAnimTime = 0.0f;
            m_TitleFadeOutAnimTime = -1.0f;
            Go(state, level, eCAPScreen_TransitionIn);
            // The home button stays off during the blocking loads below and is enabled again in
            // TransitionIn.
            HomeButtonEnable(0);
            g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreen, nullptr, 0);
            m_Level = WadLoadAsyncWait(kLevelWad, 1);
            QorScene.Startup(kSceneName, nullptr);
            QorScene.m_Ambient = 0xFFFFFFFF;
            m_GameData = GameDataLoad(kSceneData, nullptr, 0);
            CInstanceSceneLight::WarmReset();
            LoadDebugCap(1);
            g_LoadingScreen.EndScreen(true);
            break;

        case eCAPScreen_TransitionIn:
            DrawFade(FADE_IN, kFadeInSeconds, 0xFF, 0);
            QorScene.SetEnable(1);
            CInstanceList::Enable(1);
            BloomBrightness = 0.3f;
            HomeButtonEnable(1);
            Go(state, level, eCAPScreen_Idle);
            break;

        case eCAPScreen_Idle: Idle(state, level); break;

        // Takes a run of its own, in which the menu gets no input. The state lies within the drawn
        // range, so the screen stays visible.
        case eCAPScreen_TextureBake:
            if (DebugCapModel) DebugCapModel->BakeTextures();
            Go(state, level, eCAPScreen_Idle);
            break;

        case eCAPScreen_SaveAndQuitInit:
            // Only a save slot the main menu chose can take the record.
            QOR_ASSERT_MSG(CAPScreenSaveSlot >= 0 && CAPScreenSaveSlot < kCapSaveSlots,
                           "CAPScreenSaveSlot >= 0 && CAPScreenSaveSlot < 10", "CAPScreen", __LINE__,
                           "CAPScreenFlow: no save slot %ld to save the created player into.\n",
                           long(CAPScreenSaveSlot));
            // The record has to be in its slot before the next state starts the autosave. Quitting
            // without saving goes straight to TransitionOut and never reaches this call.
            g_LoadSave.StoreCapModelInfo(int(CAPScreenSaveSlot));
            Go(state, level, eCAPScreen_SaveAndQuitIdle);
            break;

        case eCAPScreen_SaveAndQuitIdle:
            // The nested flow keeps its state one level down and is called on every run until it
            // reports that it is done. The closing transition uses the same level later, once this
            // flow has finished.
            if (g_LoadSaveFlow.run(state, level + 1, SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All))
                Go(state, level, eCAPScreen_SaveAndQuitOut);
            break;

        case eCAPScreen_SaveAndQuitOut: Go(state, level, eCAPScreen_TransitionOut); break;

        case eCAPScreen_TransitionOut:
            if (RunSharedTransition(state, level + 1, false)) {
                // Set only when the transition is complete; until then mNextScreen keeps the
                // MenuDone from the constructor.
                mNextScreen = eMenuScreen_MainMenu;
                Go(state, level, eCAPScreen_None);
            }
            break;

        case eCAPScreen_None:
            Release();
            // This case returns before the common assignment below, so the render state has to be
            // published here.
            CAPScreenRenderState = eCAPScreen_None;
            Go(state, level, eCAPScreen_TransitionIn);
            return 1;

        default: break;
    }
    CAPScreenRenderState = state.Get(level);
    // The set draws in the scene's tasks, which run before the screen's render task: the view is set
    // here already, so that the set and the preview are seen from the same camera in every frame.
    if (CAPScreenRenderState >= eCAPScreen_TransitionIn && CAPScreenRenderState <= eCAPScreen_SaveAndQuitOut)
        ViewFromCamera();
    return 0;
}

void CAPScreenFlow::render() {
    // One copy is tested against both ends of the range, because run may publish a new state
    // between the comparisons.
    const int32_t shown = CAPScreenRenderState;
    if (!mScreen || shown < eCAPScreen_TransitionIn || shown > eCAPScreen_SaveAndQuitOut) return;
    DrawSetFlatColor(0xFFFFFFFF);
    ViewFromCamera();
    // The model is drawn before any of the layout, so the vignette, bars and menu lie over it.
    RenderDebugCap();
    ScreenDrawState2D drawState;
    const Transform2D identity;
    // Has to come before the button prompts, because renderScreen chooses the m_RotateString they
    // show.
    renderScreen(identity);
    FontSetCurrentIconController(0);
    if (m_Menu.ShowBackButton())
        DrawButtonPrompts(1, 0, 1, long(kAcceptPrompt), 0, long(m_RotateString), 1);
    else
        DrawButtonPrompts(1, 1, 1, long(kAcceptPrompt), long(kBackPrompt), long(m_RotateString), 1);
}

void CAPScreenFlow::renderScreen(const Transform2D& transform) {
    const uint32_t white = 0xFFFFFFFF;
    // Covers the whole 640 by 480 screen directly in screen units, without the layout conversion
    // the other elements use.
    DrawTransformedRect(white, g_Texture[kTexVignette], &transform, 0.0f, 0.0f, kScreenWidth, kScreenHeight, 0.0f,
                        0.0f, 1.0f, 1.0f, 1);

    // The title bar, fading between gold and grey as value lists open and close.
    float arrowAlpha = 255.0f;
    alpha = 255;
    auto bar = [&](int texture, float a) {
        CAPDrawCorner(g_Texture[texture], (white & 0xFFFFFF00u) | (uint32_t(int(a)) & 0xFF), transform,
                      m_TitleBar.m_Position.x, m_TitleBar.m_Position.y, m_TitleBar.m_Size.x, m_TitleBar.m_Size.y);
    };
    if (m_TitleFadeOutAnimTime >= 0.0f) {
        const float p = Progress(m_Time, m_TitleFadeOutAnimTime, kTitleFadeSeconds);
        // The grey bar comes up to 180 while the gold one goes down from 255. Halfway through a
        // fade-out, grey has alpha 90 and gold 127; the stripes and arrows take the gold bar's
        // alpha.
        bar(kTexGoldBarDesaturated, 180.0f * p);
        bar(kTexGoldBar, 255.0f - 255.0f * p);
        alpha = int32_t(255.0f - 255.0f * p);
        arrowAlpha = 255.0f - 255.0f * p;
    } else if (m_TitleFadeInAnimTime >= 0.0f) {
        const float p = Progress(m_Time, m_TitleFadeInAnimTime, kTitleFadeSeconds);
        bar(kTexGoldBarDesaturated, 180.0f - 180.0f * p);
        bar(kTexGoldBar, 255.0f * p);
        alpha = int32_t(255.0f * p);
        arrowAlpha = 255.0f * p;
    } else {
        bar(kTexGoldBar, 255.0f);
    }
    const uint32_t barColor = 0xFFFFFF00u | (uint32_t(alpha) & 0xFF);
    auto corner = [&](int texture, const MenuElement& e, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
                      float v1 = 1) {
        CAPDrawCorner(g_Texture[texture], color, transform, e.m_Position.x, e.m_Position.y, e.m_Size.x, e.m_Size.y, u0,
                      v0, u1, v1);
    };
    corner(kTexStripe, m_TitleBarTop, barColor);
    corner(kTexStripe, m_TitleBarBottom, barColor);
    for (int twice = 0; twice < 2; ++twice) {
        // The left shading is mirrored by running u from 1 to 0, and the right one is its
        // reflection about the layout's centre: 1280 - 0 - 250 puts it at x 1030.
        corner(kTexNameShading, m_TitleBarShading, white, 1, 0, 0, 1);
        MenuElement right = m_TitleBarShading;
        right.m_Position.x = kLayoutWidth - m_TitleBarShading.m_Position.x - m_TitleBarShading.m_Size.x;
        corner(kTexNameShading, right, white);
    }

    // The categories, the shown one in a lit holder.
    for (int k = 0; k < eCAPTopLevelMenu_Num; ++k) {
        const bool shown = k == m_CategorySelection;
        CAPDrawCentred(g_Texture[shown ? kTexHolderOn : kTexHolderOff], white, transform, m_Categories[k].m_Position.x,
                       m_CategoryHighlight.m_Position.y, m_CategoryHighlight.m_Size.x, m_CategoryHighlight.m_Size.y);
        // Category k uses texture 4 + k. ICON_FINALIZE at 8 is the last category icon, and the
        // gold bar follows at 9.
        CAPDrawCentred(g_Texture[kTexFirstCategory + k], shown ? white : 0x808080FF, transform,
                       m_Categories[k].m_Position.x, m_Categories[k].m_Position.y, m_Categories[k].m_Size.x,
                       m_Categories[k].m_Size.y);
    }
    const uint32_t arrowColor = 0xFFFFFF00u | (uint32_t(int(arrowAlpha)) & 0xFF);
    // The left arrow subtracts its kick and the right one adds it, so each moves away from the
    // categories. The same texture serves both, flipped for the left.
    CAPDrawCentred(g_Texture[kTexArrow], arrowColor, transform,
                   m_LeftArrow.m_Position.x - Kick(m_Time, m_LeftArrowStartTime), m_LeftArrow.m_Position.y,
                   m_LeftArrow.m_Size.x, m_LeftArrow.m_Size.y, 1, 0, 0, 1);
    CAPDrawCentred(g_Texture[kTexArrow], arrowColor, transform,
                   m_RightArrow.m_Position.x + Kick(m_Time, m_RightArrowStartTime), m_RightArrow.m_Position.y,
                   m_RightArrow.m_Size.x, m_RightArrow.m_Size.y);

    // The category buttons of the first controller and the rotate prompt that goes with them.
    int icons = kTexIconsBase;
    float w = 64, h = 64;
    // Texture cells of the left and right tab icons. They belong to the base icon sheet; the
    // classic and pad sheets use the cells copied over them below.
    float uv[2][4] = {{0.5f, 0.0f, 0.625f, 0.5f}, {0.625f, 0.0f, 0.75f, 0.5f}};
    uint32_t rotate = 45199;
    if (ContGetGCAvailable(0) || ContGetType(0) == 2) {
        const bool pad = ContGetGCAvailable(0) != 0;
        icons = pad ? kTexIconsPad : kTexIconsClassic;
        w = pad ? 96 : 80;
        h = pad ? 64 : 40;
        const float both[2][4] = {{0.0f, 0.5f, 0.25f, 0.75f}, {0.25f, 0.5f, 0.5f, 0.75f}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 4; ++j) uv[i][j] = both[i][j];
        rotate = pad ? 45200 : 45201;
    }
    m_RotateString = kSymbol | rotate;
    const MenuElement* tabs[2] = {&m_LeftTab, &m_RightTab};
    for (int i = 0; i < 2; ++i)
        CAPDrawCentred(g_Texture[icons], arrowColor, transform, tabs[i]->m_Position.x, tabs[i]->m_Position.y, w, h,
                       uv[i][0], uv[i][1], uv[i][2], uv[i][3]);

    // The wrestler's name.
    corner(kTexNameBG, m_NameBG, white);
    // One byte longer than the stored name and filled with zeros, so a name that takes up its
    // whole field still ends in a null.
    char name[sizeof g_GlobalCapModelInfo.modelName + 1] = {};
    for (size_t i = 0; i < sizeof g_GlobalCapModelInfo.modelName; ++i) name[i] = g_GlobalCapModelInfo.modelName[i];
    CAPDrawText(capFont, m_Name.m_Size.y, FONT_JUSTIFY_CENTER, white, transform, m_Name.m_Position.x,
                m_Name.m_Position.y, name);

    m_Menu.render(transform);
    // Drawn after the menu, so the stripes lie over any rows that reach its top or bottom edge.
    corner(kTexStripe, m_MenuTop, white);
    corner(kTexStripe, m_MenuBottom, white);
}
