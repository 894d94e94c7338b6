// The character panels and the class badge of the player select screen.
#include "game/StateMgrs/ScreenFlows/CharacterSelect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"

namespace {

// Drives one player's panel on the select screen: the wrestler model, name plate, class badge and
// created-player selector. SetCharacter and SwitchOutfit only record what is wanted and build the
// archive and model names; tickModel, called once per frame, releases the old model, loads the
// archive in the background and builds the new one. m_CurrentCharacter is the cell under the
// cursor and m_LoadingCharacter the cell being loaded, and tickModel brings them together when
// they differ. A panel's init must run before it is drawn. Badge and selector animations are timed
// from PlayerSelectScreenTime.
constexpr float kPi = 3.14159265358979f;
constexpr long kDelayFrames = 2;
constexpr float kReadySeconds = 0.3f;
constexpr float kSelectorSeconds = 0.4f;
constexpr uint32_t kPoseFlags = 0x8000;
constexpr uint32_t kReadyTextId = 0x80008B9F;
constexpr uint32_t kLockedTextId = 0x80000B61;

// Pairs of seconds and value. The last time in each table, 0.25 opening and 0.15 closing, is also
// the limit in CharacterBadge::tick and the length passed to InterpValue, so these must change
// together.
const TimeValuePair kHolderIn[3] = {{0.0f, 0.6f}, {0.1167f, 1.5f}, {0.25f, 1.2f}};
const TimeValuePair kBadgeIn[4] = {{0.0f, 0.88f}, {0.1167f, 0.76f}, {0.2f, 0.6f}, {0.25f, 0.7f}};
const TimeValuePair kBadgeFlash[4] = {{0.0f, 0.0f}, {0.0167f, 255.0f}, {0.1167f, 0.0f}, {0.25f, 0.0f}};
const TimeValuePair kHolderOut[2] = {{0.0f, 1.2f}, {0.15f, 0.6f}};
const TimeValuePair kBadgeOut[2] = {{0.0f, 0.7f}, {0.15f, 0.5f}};

// An index outside the texture table gives null instead of reading past it.
s_texture* Tex(long index) { return index >= 0 && index < kPlayerSelectTextureCount ? PlayerSelectScreenFlow::g_Texture[index] : nullptr; }

// Drops a pending archive load: an arrived archive is freed as any other, one still in flight is stopped.
void ForgetLoad(s_wad_status*& status) {
    if (!status) return;
    // WadLoadStatus hands over an arrived archive, which then has to be freed here; a load that
    // has not arrived has nothing to free and is aborted.
    if (status->state == WAD_STATE_DONE) {
        if (s_wad* wad = WadLoadStatus(status)) WadFree(wad);
    } else {
        WadLoadAbort(status);
    }
    status = nullptr;
}

// Wrestler numbers start at 1. The range test comes first, so the unlock manager is not asked
// about 0 or a number beyond the roster.
bool WrestlerUnlocked(int w) { return w >= 1 && w <= ROSTER_WRESTLER_COUNT && g_UnlockManager.IsWrestlerUnlocked(w); }

s_draw_light MakeLight(float diffuse, bool specular, s_Vector4 direction) {
    s_draw_light light = {};
    light.diffuse = {diffuse, diffuse, diffuse, 1.0f};
    light.specular = specular ? s_Vector4{1.0f, 1.0f, 1.0f, 1.0f} : s_Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    light.direction = direction;
    light.flags = LF_light_in_use | LF_light_diffuse | LF_light_directional | (specular ? LF_light_specular : 0u);
    light.intensity = 1.0f;
    return light;
}

const s_draw_light PlayerSelectLight = MakeLight(1.0f, true, {0.0f, 0.0f, 1.0f, 0.0f});
const s_draw_light PlayerLockedLight = MakeLight(0.9f, false, {0.0f, -1.25f, -1.0f, 0.0f});

// A rectangle of the layout space through the transform; `mirror` runs U from 1 to 0.
void DrawElement(uint32_t color, s_texture* texture, const Transform2D& t, float x, float y, float w, float h,
                 bool mirror = false) {
    DrawTransformedRect(color, texture, &t, LayoutToScreenX(x), LayoutToScreenY(y), LayoutToScreenW(w),
                        LayoutToScreenH(h), mirror ? 1.0f : 0.0f, 0.0f, mirror ? 0.0f : 1.0f, 1.0f, 1);
}

void DrawElement(uint32_t color, s_texture* texture, const Transform2D& t, const MenuElement& e, bool mirror = false) {
    DrawElement(color, texture, t, e.m_Position.x, e.m_Position.y, e.m_Size.x, e.m_Size.y, mirror);
}

// Takes the element's position as its centre, so scaling grows it evenly on both sides. A 256-unit
// holder at scale 1.2 is 307.2 wide and starts 153.6 left of the centre.
void DrawCentred(uint32_t color, s_texture* texture, const Transform2D& t, const MenuElement& e, float scale = 1.0f,
                 bool mirror = false) {
    const float w = e.m_Size.x * scale, h = e.m_Size.y * scale;
    DrawElement(color, texture, t, e.m_Position.x - 0.5f * w, e.m_Position.y - 0.5f * h, w, h, mirror);
}

// Centred text with a black shadow one unit right and down.
void DrawShadowedText(float x, float y, float height, const char* text, uint32_t color) {
    if (!text || !playerSelectFont) return;
    s_font* oldFont = CurrentFont;
    FontSet(playerSelectFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(height);
    // Keeps only the colour's alpha and makes the rest black, so the shadow fades with the text:
    // 0xFFCC0080 gives 0x00000080.
    DrawSetFlatColor(0x000000FF & (color | 0xFFFFFF00));
    FontDrawString(x + 1.0f, y + 1.0f, text, 0);
    DrawSetFlatColor(color);
    FontDrawString(x, y, text, 0);
    FontSet(oldFont);
}

}  // namespace

// Maps a grid cell to a wrestler number. A cell outside the table gives 0, which the range tests
// of the callers treat as no roster wrestler.
int PlayerSelectWrestler(long cell) {
    return cell >= 0 && cell < PLAYER_SELECT_ENTRY_COUNT ? int(PlayerSelectIndex[cell]) : 0;
}

// ---- The class badge ----

void CharacterBadge::init(long x, long y, unsigned long style) {
    switch (style) {
        case 0x10: m_ClassID = 0x8000E8DA, m_ClassIcon = 52; break;
        case 0x20: m_ClassID = 0x8000E8D8, m_ClassIcon = 54; break;
        case 0x40: m_ClassID = 0x8000E8D9, m_ClassIcon = 55; break;
        case 0x80: m_ClassID = 0x8000E8DB, m_ClassIcon = 53; break;
        default: break;
    }
    m_Holder = {{float(x), float(y)}, {256.0f, 256.0f}};
    m_Badge = m_Holder;
    m_ClassNamePlate = {{float(x), 24.0f}, {300.0f, 40.0f}};
    m_ClassName = {{float(x), 70.0f}, {0.0f, 18.0f}};
    m_bIsInitialized = 1;
}

// Does nothing when the badge is already open or opening, so repeated calls do not restart the
// animation. A closing badge still counts as showing and cannot reopen until tick has finished the
// closing.
void CharacterBadge::show(float t) {
    if (!m_bIsInitialized || m_bShowing || m_bIsOpening) return;
    m_StartTime = t;
    m_bIsOpening = 1;
}

// Works only on a fully open badge; during the opening the request is ignored, and the caller has
// to ask again later.
void CharacterBadge::hide(float t) {
    if (!m_bIsInitialized || !m_bShowing || m_bIsClosing || m_bIsOpening) return;
    m_StartTime = t;
    m_bIsClosing = 1;
}

// Ends the animations. m_bShowing becomes 1 when the opening is over and stays 1 through the
// closing, which keeps the badge drawn until it has shrunk.
void CharacterBadge::tick() {
    const float d = PlayerSelectScreenTime() - m_StartTime;
    if (m_bIsOpening && d > 0.25f) {
        m_bIsOpening = 0;
        m_bShowing = 1;
    }
    if (m_bIsClosing && d > 0.15f) {
        m_bIsClosing = 0;
        m_bShowing = 0;
    }
}

void CharacterBadge::render(const Transform2D& t) {
    if (!m_bIsInitialized || !(m_bIsOpening || m_bShowing)) return;
    deltaTime = PlayerSelectScreenTime() - m_StartTime;
    float holder, badge;
    if (m_bIsClosing) {
        holder = InterpValue(kHolderOut, deltaTime, 0.15f, 2);
        badge = InterpValue(kBadgeOut, deltaTime, 0.15f, 2);
        alpha = 0.0f;
    } else {
        // Once open, the time is held at the last key, so the holder rests at scale 1.2 and the
        // badge at 0.7 without any flash.
        const float d = m_bIsOpening ? deltaTime : 0.25f;
        holder = InterpValue(kHolderIn, d, 0.25f, 3);
        badge = InterpValue(kBadgeIn, d, 0.25f, 4);
        alpha = m_bIsOpening ? InterpValue(kBadgeFlash, d, 0.25f, 4) : 0.0f;
    }
    scale = badge;
    DrawCentred(0xFFFFFFFF, Tex(60), t, m_Holder, holder);
    // While opening, the icon, plate and label are left out at time zero and at the peak of the
    // flash, when alpha is 255. At other moments they are drawn under the fading flash.
    if (m_bIsClosing || (deltaTime > 0.0f && alpha < 255.0f)) {
        DrawCentred(0xFFFFFFFF, Tex(m_ClassIcon), t, m_Badge, badge);
        // Offsets and sizes follow the badge's scale so the group keeps its shape. At 0.7 the
        // plate is 210 by 28, starting 16.8 below the centre, and the text is 12.6 high at 49
        // below.
        const float w = 300.0f * badge, h = 40.0f * badge;
        DrawElement(0xFFFFFFFF, Tex(61), t, m_Badge.m_Position.x - 0.5f * w, m_Badge.m_Position.y + 24.0f * badge, w, h);
        DrawShadowedText(LayoutToScreenX(m_Badge.m_Position.x), LayoutToScreenY(m_Badge.m_Position.y + 70.0f * badge),
                         LayoutToScreenH(18.0f * badge), MenuStringText(long(m_ClassID)), 0xFFFFFFFF);
    }
    // The flash texture of a class stands four places after its icon, so icon 52 flashes with 56.
    // The interpolated value becomes the alpha byte.
    if (m_bIsOpening)
        DrawCentred(0xFFFFFF00 | (uint32_t(alpha) & 0xFF), Tex(m_ClassIcon + 4), t, m_Badge, badge);
}

// ---- The panel ----

struct CharacterSelect::Layout {
    // The init functions fill this by position, so their brace lists must keep this order;
    // swapping two members here would silently swap two elements on screen.
    MenuElement nameText, ready, namePlate, leftFrame, rightFrame, frame, selectorText, gleam, icon, iconGlow,
        leftArrow, rightArrow, bg, shadow;
};

CharacterSelect::CharacterSelect() { Matrix4CreateScale(&m_WorldMatrix, 1.0f, 1.0f, 1.0f, 1.0f); }

// The model goes first, while m_PlayerID and m_ModelIsCap still tell how to release it; then the
// archive and any load that is still pending.
CharacterSelect::~CharacterSelect() {
    ReleaseModel();
    if (m_ModelWad) WadFree(m_ModelWad);
    m_ModelWad = nullptr;
    ForgetLoad(m_ModelWadStatus);
}

void CharacterSelect::ReleaseModel() {
    if (!m_hModel) return;
    // A created player's model belongs to its cooked slot; any other is ours to free.
    if (m_ModelIsCap)
        FreeCapHModel(m_PlayerID);
    else
        HModelFree(m_hModel);
    m_hModel = nullptr;
    m_ModelIsCap = false;
}

// Moves the layout, written for a panel at the origin, to the panel's place and resets the
// selection state. A loaded model is not released here.
void CharacterSelect::ApplyLayout(const Layout& l, long playerID, long x, long y, long barTexture) {
    auto at = [&](MenuElement e) {
        e.m_Position.x += float(x);
        e.m_Position.y += float(y);
        return e;
    };
    m_NameText = at(l.nameText);
    m_Ready = at(l.ready);
    m_NamePlate = at(l.namePlate);
    m_SelectorLeftFrame = at(l.leftFrame);
    m_SelectorRightFrame = at(l.rightFrame);
    m_SelectorFrame = at(l.frame);
    m_SelectorText = at(l.selectorText);
    m_SelectorGleam = at(l.gleam);
    m_SelectorIcon = at(l.icon);
    m_SelectorIconGlow = at(l.iconGlow);
    m_SelectorLeftArrow = at(l.leftArrow);
    m_SelectorRightArrow = at(l.rightArrow);
    m_SelectorBG = at(l.bg);
    m_SelectorShadow = at(l.shadow);
    m_PlayerID = playerID;
    m_NamePlateTexture = barTexture;
    m_TransitionStartTime = -1.0f;
    m_ReadyStartTime = -1.0f;
    m_Selected = 0;
    m_CurrentCharacter = 0;
    m_LoadingCharacter = 0;
}

// The name area's width (for word wrapping) is the plate's: 250 layout units small, 377 large.
void CharacterSelect_Small::init(long playerID, long x, long y, long barTexture) {
    const Layout l = {{{151, 434}, {250, 28}}, {{136, 309}, {256, 128}}, {{87, 388}, {128, 64}},
                      {{77, 328}, {64, 64}},   {{161, 328}, {64, 64}},   {{141, 328}, {20, 64}},
                      {{151, 392}, {0, 16}},   {{85, 334}, {132, 40}},   {{151, 296}, {128, 128}},
                      {{23, 172}, {256, 256}}, {{31, 372}, {64, 72}},    {{271, 372}, {64, 72}},
                      {{85, 334}, {132, 50}},  {{69, 330}, {164, 80}}};
    ApplyLayout(l, playerID, x, y, barTexture);
}

void CharacterSelect_Large::init(long playerID, long x, long y, long barTexture) {
    const Layout l = {{{334.5f, 432}, {377, 36}},  {{307, 280}, {256, 128}},     {{146, 382}, {377, 64}},
                      {{260.5f, 322}, {64, 64}},   {{344.5f, 322}, {64, 64}},    {{324.5f, 322}, {20, 64}},
                      {{334.5f, 386}, {0, 16}},    {{268.5f, 328}, {132, 40}},   {{334.5f, 290}, {128, 128}},
                      {{206.5f, 166}, {256, 256}}, {{214.5f, 366}, {64, 72}},    {{454.5f, 366}, {64, 72}},
                      {{268.5f, 328}, {132, 50}},  {{252.5f, 324}, {164, 80}}};
    ApplyLayout(l, playerID, x, y, barTexture);
    // Three 64-unit badges side by side run from 238.5 to 430.5, centred on the name at 334.5.
    // Story mode must already be active when init runs, because render tests the same flag and
    // then relies on these positions.
    if (g_StoryModeManager.m_StoryActive) {
        const float bx[3] = {238.5f, 302.5f, 366.5f};
        for (int b = 0; b < 3; ++b) m_Badges[b] = {{bx[b] + float(x), 318.0f + float(y)}, {64.0f, 64.0f}};
    }
}

// Records the cell under the cursor and starts a load if none is pending. Cells outside the grid
// are ignored.
void CharacterSelect::SetCharacter(long cell) {
    if (cell < 0 || cell >= kGridCells) return;
    m_CurrentCharacter = cell;
    // With a load pending just the wanted cell changes. tickModel compares it with the loaded cell
    // when the archive arrives and starts again if they differ, so quick cursor moves do not queue
    // up loads.
    if (m_ModelWadStatus || m_ModelWad) return;
    m_LoadingCharacter = cell;
    m_AlternateOutfitNumber = -1;
    m_LoadingOutfitNumber = -1;
    SwitchOutfit();
}

// Steps to the wrestler's next outfit and prepares its names. While a load is pending a roster
// wrestler's outfit number still moves but the names stay, since they belong to the archive in
// flight.
void CharacterSelect::SwitchOutfit() {
    const int w = PlayerSelectWrestler(m_CurrentCharacter);
    const bool free = !m_ModelWadStatus && !m_ModelWad;
    m_LoadFailed = false;
    if (w == kRandomWrestler) {
        m_AlternateOutfitNumber = 0;
        if (free) {
            std::snprintf(m_ModelWadName, sizeof m_ModelWadName, "CHARS/%s%d.WAD", PlayerDataSet[0].wadName, 1);
            std::snprintf(m_ModelName, sizeof m_ModelName, "%s%c", PlayerDataSet[0].modelName, 'A');
            m_LoadingOutfitNumber = 0;
        }
    } else if (w == kCreatedPlayerWrestler || w < 1 || w > ROSTER_WRESTLER_COUNT) {
        // Empty names keep tickModel from loading an archive: a created player is baked instead,
        // and other numbers have no model.
        m_ModelWadName[0] = 0;
        m_ModelName[0] = 0;
    } else {
        const s_player_info& info = PlayerDataSet[w - 1];
        const long models = info.modelCount < 1 ? 1 : info.modelCount;
        // Starting from -1 gives outfit 0, and the last outfit wraps back to 0. With three models
        // the order is 0, 1, 2, 0. Outfit 1 uses the archive ending in 2 and the model ending in
        // B.
        m_AlternateOutfitNumber = m_AlternateOutfitNumber + 1 >= models ? 0 : m_AlternateOutfitNumber + 1;
        if (free) {
            std::snprintf(m_ModelWadName, sizeof m_ModelWadName, "CHARS/%s%ld.WAD", info.wadName,
                          m_AlternateOutfitNumber + 1);
            std::snprintf(m_ModelName, sizeof m_ModelName, "%s%c", info.modelName, char('A' + m_AlternateOutfitNumber));
            m_LoadingOutfitNumber = m_AlternateOutfitNumber;
        }
    }
    // Arms the release of the old model. With 2, two ticks count down, the third releases it, and
    // the fourth can start the archive load.
    if (free) m_LoadDelayTimer = kDelayFrames;
}

void CharacterSelect::ClearModelForCap() {
    m_AlternateOutfitNumber = 0;
    m_CurrentCharacter = kCreatedPlayerCell;
}

// Plays the cell's idle or ready animation from its start, depending on m_Selected. A cell out of
// range falls back to cell 0 so the table lookup stays in bounds.
void CharacterSelect::StartPose() {
    if (!m_hModel) return;
    const long cell = m_CurrentCharacter >= 0 && m_CurrentCharacter < kGridCells ? m_CurrentCharacter : 0;
    if (s_hanim* anim = HModelPlayAnim(m_hModel, PlayerSelectAnims[cell][m_Selected ? 1 : 0], 1.0f, kPoseFlags, 0))
        anim->time = 0.0f;
}

// The animation changes only when the state does, but the time is taken on each call, so calling
// again with 1 restarts the wait in IsReady.
void CharacterSelect::SetReady(int ready) {
    const long cell = m_CurrentCharacter >= 0 && m_CurrentCharacter < kGridCells ? m_CurrentCharacter : 0;
    if (m_Selected && !ready && m_hModel)
        HModelPlayAnim(m_hModel, PlayerSelectAnims[cell][0], 1.0f, kPoseFlags, 0);
    else if (!m_Selected && ready && m_hModel)
        HModelPlayAnim(m_hModel, PlayerSelectAnims[cell][1], 1.0f, kPoseFlags, 0);
    m_Selected = ready;
    m_ReadyStartTime = PlayerSelectScreenTime();
}

// Ready counts only with a model on show and 0.3 seconds after SetReady: a call at 10.0 takes
// effect at 10.3.
int CharacterSelect::IsReady() const {
    return m_Selected && m_hModel && PlayerSelectScreenTime() - m_ReadyStartTime >= kReadySeconds ? 1 : 0;
}

// Uses the loaded cell rather than the cursor's, so the badge matches the model just built. It
// only prepares the badge; ShowClassBadge opens it. For a locked wrestler or a cell off the roster
// the badge is closed.
void CharacterSelect::SetBadgeForLoadedModel() {
    const int w = PlayerSelectWrestler(m_LoadingCharacter);
    if (w >= 1 && w <= ROSTER_WRESTLER_COUNT && WrestlerUnlocked(w))
        m_ClassBadge.init(long(m_NameText.m_Position.x), long(m_NamePlate.m_Position.y - 125.0f),
                          PlayerDataSet[w - 1].playerStyle);
    else
        m_ClassBadge.hide(PlayerSelectScreenTime());
}

void CharacterSelect::ShowClassBadge(int show) {
    if (renderState != eCharacterSelectState_Normal) return;
    const int w = PlayerSelectWrestler(m_CurrentCharacter);
    const bool roster = m_CurrentCharacter != kCreatedPlayerCell && m_CurrentCharacter != kRandomCell;
    // The cursor's cell must equal the loaded one, or the badge would open with the class of the
    // previous wrestler while the new one is still on its way.
    if (show && roster && WrestlerUnlocked(w) && m_CurrentCharacter == m_LoadingCharacter)
        m_ClassBadge.show(PlayerSelectScreenTime());
    else
        m_ClassBadge.hide(PlayerSelectScreenTime());
}

// Opens from the normal state only, so a second call cannot restart the fade. The selector begins
// at the first used save slot.
void CharacterSelect::ShowCAPSelector() {
    if (renderState != eCharacterSelectState_Normal) return;
    m_CapSlot = g_LoadSave.GetFirstUsedCapModel();
    m_TransitionStartTime = PlayerSelectScreenTime();
    renderState = eCharacterSelectState_TransitionCAPIn;
}

// Accepts the slot shown and returns 1 once its model has been requested. It returns 0 during a
// fade, when nothing changes, and also when no slot is selected, though the selector then still
// fades out.
int CharacterSelect::CloseCAPSelector() {
    if (renderState != eCharacterSelectState_CAPIdle) return 0;
    m_TransitionStartTime = PlayerSelectScreenTime();
    renderState = eCharacterSelectState_TransitionCAPOut;
    if (m_CapSlot < 0) return 0;
    SetCharacter(kCreatedPlayerCell);
    return 1;
}

// Like closing, but it drops the slot, so tickModel has nothing to bake and no character is
// requested.
void CharacterSelect::CancelCAPSelector() {
    if (renderState != eCharacterSelectState_CAPIdle) return;
    m_TransitionStartTime = PlayerSelectScreenTime();
    renderState = eCharacterSelectState_TransitionCAPOut;
    m_CapSlot = -1;
}

// Two different slots meet here: `slot` is the save slot that is read, m_PlayerID the cooked slot
// that is written. Baking must come before the model is created from it. m_ModelIsCap makes
// ReleaseModel use the matching free.
void CharacterSelect::LoadCapModel(long slot) {
    BakeCapModel(g_LoadSave.GetCapModelInfo(int(slot)), int32_t(m_PlayerID));
    m_hModel = CreateCapHModel(m_PlayerID);
    m_ModelIsCap = m_hModel != nullptr;
}

// Does one step of loading per call, in order: count down, release the old model, start the
// archive load, poll it, build the model. The early returns keep the steps apart, so it has to be
// called on each frame.
void CharacterSelect::tickModel() {
    if (m_LoadDelayTimer > 0) {
        --m_LoadDelayTimer;
        return;
    }
    // Zero is the release step and -1 means no release is pending. Setting -1 first lets the
    // following ticks go on to the loading steps.
    if (m_LoadDelayTimer == 0) {
        m_LoadDelayTimer = -1;
        ReleaseModel();
        if (m_ModelWad) WadFree(m_ModelWad);
        m_ModelWad = nullptr;
        ForgetLoad(m_ModelWadStatus);
        if (m_LoadingCharacter != kCreatedPlayerCell && m_ModelName[0]) {
            // Tries for the model by name before any archive is requested. If that succeeds, the
            // later ticks stop at the loaded-model test and no load starts; if not, they fetch the
            // archive.
            m_hModel = HModelLoad(m_ModelName, 0);
            if (m_hModel) {
                SetBadgeForLoadedModel();
                StartPose();
            }
        }
        return;
    }
    if (m_LoadingCharacter == kCreatedPlayerCell) {
        // A negative outfit number marks a created player not yet built. Setting it to 0 below
        // makes the bake happen once, even when no slot was chosen or no model came back.
        if (m_LoadingOutfitNumber < 0) {
            if (m_CapSlot >= 0) LoadCapModel(m_CapSlot);
            m_LoadingOutfitNumber = 0;
            StartPose();
        }
        return;
    }
    if (m_hModel) {
        // A roster model still shown on the created-player cell goes two frames later.
        if (m_CurrentCharacter == kCreatedPlayerCell) m_LoadDelayTimer = kDelayFrames;
        return;
    }
    // After a failure the request is not repeated on each tick; SwitchOutfit clears the flag when
    // another character or outfit is chosen. An empty name means there is no archive to load.
    if (m_ModelWad || m_LoadFailed || !m_ModelWadName[0]) return;
    if (!m_ModelWadStatus) {
        m_ModelWadStatus = WadLoadAsync(m_ModelWadName, 0);
        if (!m_ModelWadStatus) m_LoadFailed = true;
        return;
    }
    if (m_ModelWadStatus->state == WAD_STATE_ERROR) {
        // The archive cannot be read: the panel stays without a model until the cursor moves on.
        WadLoadAbort(m_ModelWadStatus);
        m_ModelWadStatus = nullptr;
        m_LoadFailed = true;
        return;
    }
    // Gives null until the archive has arrived, and the next tick asks again. Once it is handed
    // over, the status is dropped and the archive must be freed on both paths below.
    s_wad* wad = WadLoadStatus(m_ModelWadStatus);
    if (!wad) return;
    m_ModelWadStatus = nullptr;
    // The archive is used only if cell and outfit are still the wanted ones; either may have
    // changed since the load began.
    if (m_LoadingCharacter == m_CurrentCharacter && m_LoadingOutfitNumber == m_AlternateOutfitNumber) {
        m_hModel = HModelLoad(m_ModelName, 0);
        // Freed after the model has been built from it, and whether or not that worked.
        WadFree(wad);
        if (m_hModel) {
            s_Matrix4 identity;
            Matrix4CreateScale(&identity, 1.0f, 1.0f, 1.0f, 1.0f);
            HModelInitMatrix(m_hModel, &identity);
            SetBadgeForLoadedModel();
            StartPose();
        } else {
            m_LoadFailed = true;
        }
        return;
    }
    // The cursor has moved on (or the outfit changed) while loading: load what is wanted now.
    WadFree(wad);
    // The cursor is on another cell, so its first outfit is wanted: -1 becomes 0 when SwitchOutfit
    // steps forward.
    if (m_LoadingCharacter != m_CurrentCharacter) {
        m_LoadingCharacter = m_CurrentCharacter;
        m_AlternateOutfitNumber =
            m_CurrentCharacter == kCreatedPlayerCell && m_AlternateOutfitNumber == 0 ? 0 : -1;
    } else {
        // Cancels the step that SwitchOutfit is about to make. If outfit 2 is wanted, 2 becomes 1
        // here and 2 again there.
        m_AlternateOutfitNumber -= 1;
    }
    // Marks the new request as not yet loaded; a created player is baked only while this is
    // negative.
    m_LoadingOutfitNumber = -1;
    SwitchOutfit();
}

// Draws nothing while a release is pending, so a model about to be freed is no longer on screen.
// The matrix and lights are set up again on each call.
void CharacterSelect::renderModel() {
    if (!m_hModel || m_LoadDelayTimer >= 0) return;
    const long cell = m_CurrentCharacter >= 0 && m_CurrentCharacter < kGridCells ? m_CurrentCharacter : 0;
    const int w = PlayerSelectWrestler(cell);
    DrawResetLights();
    DrawEnableLight(1);
    // Random and locked wrestlers get the weaker light without highlights and a black ambient;
    // created players and unlocked wrestlers get the bright set.
    if (cell == kRandomCell || (cell != kCreatedPlayerCell && !WrestlerUnlocked(w))) {
        DrawSetLight(&PlayerLockedLight, 0);
        DrawSetAmbientLight(0x000000FF);
    } else {
        DrawSetLight(&PlayerSelectLight, 0);
        DrawSetAmbientLight(0x808080FF);
    }
    const float factor = PlayerSelectScale[cell];
    const s_Vector3 scale = {0.01f * factor, 0.01f * factor, 0.01f * factor, 0.0f};
    Matrix4CreateScale(&m_WorldMatrix, 1.0f, 1.0f, 1.0f, 1.0f);
    Matrix4RotateY(&m_WorldMatrix, kPi);
    // The position is written after the turn of half a circle, so the rotation does not affect it.
    m_WorldMatrix.element[3] = m_ModelPosition.x;
    m_WorldMatrix.element[7] = m_ModelPosition.y;
    m_WorldMatrix.element[11] = m_ModelPosition.z;
    const uint32_t oldCombine = DrawSetCombineMode(0);
    HModelUpdateMatrixAndScale(m_hModel, &m_WorldMatrix, &scale);
    HModelDraw(m_hModel);
    DrawSetCombineMode(1);
    (void)oldCombine;
}

// Also moves the selector between its states: a fade ends only when this runs, and until then the
// panel does not return to normal. That in turn holds back ShowClassBadge and ShowCAPSelector.
void CharacterSelect::renderCAPSelector(Transform2D t) {
    if (renderState == eCharacterSelectState_Normal) return;
    deltaTime = PlayerSelectScreenTime() - m_TransitionStartTime;
    if (deltaTime > kSelectorSeconds) {
        if (renderState == eCharacterSelectState_TransitionCAPIn) renderState = eCharacterSelectState_CAPIdle;
        else if (renderState == eCharacterSelectState_TransitionCAPOut) renderState = eCharacterSelectState_Normal;
    }
    // Tested again because the fade-out may have ended just above; without it the selector would
    // be drawn at full strength for one more frame.
    if (renderState == eCharacterSelectState_Normal) return;
    float a = 255.0f;
    const float d = deltaTime > kSelectorSeconds ? kSelectorSeconds : deltaTime < 0.0f ? 0.0f : deltaTime;
    // Linear fade over 0.4 seconds. After 0.1 seconds the alpha is 63 on the way in and 191 on the
    // way out.
    if (renderState == eCharacterSelectState_TransitionCAPIn) a = 255.0f * d / kSelectorSeconds;
    if (renderState == eCharacterSelectState_TransitionCAPOut) a = 255.0f - 255.0f * d / kSelectorSeconds;
    const uint32_t alpha = uint32_t(long(a)) & 0xFF;
    const uint32_t white = 0xFFFFFF00 | alpha, black = alpha;
    DrawElement(black, Tex(62), t, m_SelectorIconGlow);
    DrawElement(white, Tex(63), t, m_SelectorIconGlow);
    DrawCentred(white, Tex(64), t, m_SelectorIcon);
    DrawElement(white, Tex(68), t, m_SelectorShadow);
    DrawCentred(white, Tex(65), t, m_SelectorLeftArrow, 1.0f, true);
    DrawCentred(white, Tex(65), t, m_SelectorRightArrow);
    DrawElement(black, nullptr, t, m_SelectorBG);
    // Slots count from zero, so one is added for display. After a cancel the slot is -1 and the
    // buffer keeps its last text, which stays readable while the selector fades out.
    if (m_CapSlot >= 0)
        std::snprintf(m_SelectorBuffer, sizeof m_SelectorBuffer, "%ld/%d", m_CapSlot + 1,
                      g_LoadSave.GetNumOfUsedCapModels());
    DrawShadowedText(LayoutToScreenX(m_SelectorText.m_Position.x), LayoutToScreenY(m_SelectorText.m_Position.y),
                     LayoutToScreenH(16.0f), m_SelectorBuffer, 0xFFCC0000 | alpha);
    DrawElement(white, Tex(69), t, m_SelectorGleam);
    DrawElement(white, Tex(66), t, m_SelectorLeftFrame);
    DrawElement(white, Tex(66), t, m_SelectorRightFrame, true);
    DrawElement(white, Tex(67), t, m_SelectorFrame);
}

void CharacterSelect::RenderPlateBadgeAndSelector(const Transform2D& t) {
    const MenuElement& p = m_NamePlate;
    const float hgt = p.m_Size.y;
    // The square end caps overlap the plate by one unit to leave no gap. For the large plate at
    // 146, 377 wide and 64 high, the left cap covers 83 to 147 and the right one 522 to 586. One
    // texture, mirrored on the left, serves both.
    DrawElement(0xFFFFFFFF, Tex(m_NamePlateTexture + 1), t, p.m_Position.x - hgt + 1.0f, p.m_Position.y, hgt, hgt, true);
    DrawElement(0xFFFFFFFF, Tex(m_NamePlateTexture + 1), t, p.m_Position.x + p.m_Size.x - 1.0f, p.m_Position.y, hgt,
                hgt);
    DrawElement(0xFFFFFFFF, Tex(m_NamePlateTexture), t, p);
    m_ClassBadge.render(t);
    renderCAPSelector(t);
}

// The first case that applies wins: the ready text, the name of the created player in the open
// selector, the locked text, then the cell's own name. Just the last two are word-wrapped.
void CharacterSelect::RenderName(const Transform2D&) {
    const long cell = m_CurrentCharacter >= 0 && m_CurrentCharacter < kGridCells ? m_CurrentCharacter : 0;
    const int w = PlayerSelectWrestler(cell);
    const char* text;
    bool wrap = true;
    if (m_Selected) {
        text = MenuStringText(long(kReadyTextId));
        wrap = false;
    } else if (cell == kCreatedPlayerCell && IsCapSelectorOpen() && !IsCAPSelectorTransitioning()) {
        const CAPModelInfo* info = g_LoadSave.GetCapModelInfo(int(m_CapSlot));
        text = info ? info->modelName : nullptr;
        wrap = false;
    } else if (cell != kRandomCell && cell != kCreatedPlayerCell && !WrestlerUnlocked(w)) {
        text = MenuStringText(long(kLockedTextId));
    } else {
        text = MenuStringText(long(PlayerSelectPortraitIndex[cell]));
    }
    if (!text || !playerSelectFont) return;
    const float height = LayoutToScreenH(m_NameText.m_Size.y);
    // A local copy, cut to 127 characters, so that the line limit below can write into it without
    // touching the source string.
    char shown[128];
    std::snprintf(shown, sizeof shown, "%s", text);
    if (wrap) {
        s_font* oldFont = CurrentFont;
        // The font and height have to be set before wrapping, because the line breaks depend on
        // the width of the text as it will be drawn. The previous font is put back afterwards.
        FontSet(playerSelectFont);
        FontSetHeight(height);
        int32_t lines = 0;
        if (const char* wrapped = FontWordWrapStringMetaNoAlloc(shown, LayoutToScreenW(m_NameText.m_Size.x), &lines, 1)) {
            std::snprintf(shown, sizeof shown, "%s", wrapped);
            // At most two lines.
            if (char* nl = std::strchr(shown, '\n'))
                if (char* second = std::strchr(nl + 1, '\n')) *second = 0;
        }
        FontSet(oldFont);
    }
    DrawShadowedText(LayoutToScreenX(m_NameText.m_Position.x), LayoutToScreenY(m_NameText.m_Position.y), height, shown,
                     0xFFFFFFFF);
}

void CharacterSelect_Small::render(Transform2D t) {
    RenderPlateBadgeAndSelector(t);
    RenderName(t);
}

// Adds the story badges between the plate and the name, so the name is drawn last and lies on top.
void CharacterSelect_Large::render(Transform2D t) {
    RenderPlateBadgeAndSelector(t);
    if (g_StoryModeManager.m_StoryActive && m_CurrentCharacter != kRandomCell) {
        for (int b = 0; b < 3; ++b) {
            bool has;
            // A created player's badges are looked up by the index selected in the game settings
            // for player 0, a roster wrestler's by wrestler number. Badge b uses texture 49 + b.
            if (m_CurrentCharacter == kCreatedPlayerCell)
                has = g_OfflineBeltBadgeManager.GetCAPPlayerHasBadge(g_GameSettings.GetSelectedCAPIndex(0), b) != 0;
            else
                has = g_OfflineBeltBadgeManager.GetPlayerHasBadge(PlayerSelectWrestler(m_CurrentCharacter), b) != 0;
            if (has) DrawElement(0xFFFFFFFF, Tex(49 + b), t, m_Badges[b]);
        }
    }
    RenderName(t);
}
