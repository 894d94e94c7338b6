/*
 * Runs the in-game debug editor, a menu bar whose items flip global switches and call into the
 * level manager, crowd, bloom and drawing code. GameEditStartup starts the editor thread and opens
 * the bar, while GameEditShutdown stops the editor's threads and closes the UI. A mode is
 * requested through GameEditNewMode, and GameEditThread carries it into GameEditMode on its next
 * step. Handlers receive the chosen menu item, whose check mark often serves as the state they
 * toggle. The bloom editor runs on a thread of its own, edits its values as text and writes them
 * back as floats.
 */
#include "game/GameEdit.h"

#include "engine/ParticleSystemEditor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorScene.h"
#include "engine/QorThread.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/LevelMgr.h"
#include "game/Object.h"

int GameEditEnabled = 0;
e_edit_mode GameEditMode = EDIT_MODE_NONE, GameEditNewMode = EDIT_MODE_NONE;
e_debug_mode GameEditDebugMode = DEBUG_MODE_NONE;
s_menubar_obj* GameEditMenuBar = nullptr;
s_thread* GameEditThreadPtr = nullptr;
s_thread* GameEditDrawTitleSafeThreadPtr = nullptr;
s_thread* GameEditDrawGridThreadPtr = nullptr;
s_thread* GameEditDrawTextureThreadPtr = nullptr;
// Used in two places: GameEditInit starts the title-safe thread if it is set, and that thread
// draws nothing while it is zero.
int TitleSafeDebugActive = 0;
int ScreenshotState = 0;
// Starts at 1 to agree with the HUD item, which starts out checked.
int HUDState = 1;
s_edit_bloom EditBloom = {};
s_edit_camera EditCamera = {};
s_edit_octtree EditOctTree = {};
// Ties a float to its label and to the text being edited. The empty text tells EditBloomUpdate
// that the values still have to be formatted.
ItemInfo Items[EDIT_BLOOM_ROWS] = {
    {&BloomScaleX, "ScaleX", ""},      {&BloomScaleY, "ScaleY", ""},   {&BloomAttenuation, "Attenu", ""},
    {&BloomBrightness, "Bright", ""}, {&BloomFogFar, "FadeFar", ""}, {&BloomFogNear, "FadeNear", ""},
};
long selectedItem = 0, selectedItemDigit = 0;

// A sample record for the structure editor; no menu opens an editor on it.
s_struct_var GameEditVars[6] = {
    {TYPE_STRUCT, 0, 0, "Object Stats", {1, 5, 0}},   {TYPE_FLOAT32, 0, 16, "Health", {0, 0, 0}},
    {TYPE_FLOAT32, 0, 20, "Strength", {0, 0, 0}},     {TYPE_FLOAT32, 0, 24, "Endurance", {0, 0, 0}},
    {TYPE_FLOAT32, 0, 28, "Stamina", {0, 0, 0}},      {TYPE_VECTOR3, 0, 0, "Scale", {0, 0, 0}},
};

namespace {

constexpr uint32_t E = MENU_ITEM_ENABLED, EC = MENU_ITEM_ENABLED | MENU_ITEM_CHECKED;
constexpr uint32_t kLastRow = EDIT_BLOOM_ROWS - 1, kLastDigit = 5;
// Pad bits that raise (kPadC) and lower (kPadZ) the selected digit in EditBloomUpdate.
constexpr uint32_t kPadC = 1u << 19, kPadZ = 1u << 9;
// The six editable characters of "000.000": the point is skipped.
constexpr int kDigitChar[6] = {0, 1, 2, 4, 5, 6};

s_menu_item FileItems[] = {
    {E, 2, "Screenshots", {}, ScreenshotToggleMenuFunc, 0, 0},
    {EC, 2, "HUD", {}, HUDToggleMenuFunc, 0, 0},
};
s_menu_item CameraItems[] = {
    {E, 0, "Free", {}, FreeCameraToggleMenuFunc, 0, 0},
    {E, 1, "Free Locked w-Input", {}, FreeCameraToggleMenuFunc, 0, 0},
    {E, 2, "Pause", {}, FreeCameraToggleMenuFunc, 0, 0},
};
// Ids mean two things here. For the first three they are the polygon mode given to
// DrawSetPolygonMode; for the others they are bit numbers in g_PawnMenuOptions. Those bits are
// shared with PawnItems and the last cheat, so a new PawnMenuFunc item needs an unused id from 0
// to 31.
s_menu_item ViewItems[] = {
    {EC, 2, "Polygons", {}, ViewModeMenuFunc, 0, 0},
    {E, 1, "PolyLines", {}, ViewModeMenuFunc, 0, 0},
    {E, 0, "Points", {}, ViewModeMenuFunc, 0, 0},
    {E, 27, "Chair Collision", {}, PawnMenuFunc, 0, 0},
    {E, 17, "Volume Splines", {}, PawnMenuFunc, 0, 0},
    {E, 18, "Capsule Collision", {}, PawnMenuFunc, 0, 0},
    {E, 19, "Sphere Collision", {}, PawnMenuFunc, 0, 0},
    {E, 20, "Rope Collision", {}, PawnMenuFunc, 0, 0},
    {E, 21, "Targetting", {}, PawnMenuFunc, 0, 0},
    {E, 22, "Proximity Volumes", {}, PawnMenuFunc, 0, 0},
    {E, 23, "World Points", {}, PawnMenuFunc, 0, 0},
    {E, 26, "Camera Sphere", {}, PawnMenuFunc, 0, 0},
};
s_menu_item PawnItems[] = {
    {E, 0, "Position Locator", {}, PawnMenuFunc, 0, 0},
    {E, 1, "Rotation", {}, PawnMenuFunc, 0, 0},
    {E, 2, "Position", {}, PawnMenuFunc, 0, 0},
    {E, 3, "BZD", {}, PawnMenuFunc, 0, 0},
    {E, 4, "LeapAt", {}, PawnMenuFunc, 0, 0},
    {E, 5, "LeapAt Spline", {}, PawnMenuFunc, 0, 0},
    {E, 6, "Last Export Trans", {}, PawnMenuFunc, 0, 0},
    {E, 7, "AnimTime", {}, PawnMenuFunc, 0, 0},
    {E, 8, "AnimFSM", {}, PawnMenuFunc, 0, 0},
    {E, 9, "Animation", {}, PawnMenuFunc, 0, 0},
    {E, 10, "AnimLastTransition", {}, PawnMenuFunc, 0, 0},
    {E, 15, "EReact", {}, PawnMenuFunc, 0, 0},
    {E, 11, "AI", {}, PawnMenuFunc, 0, 0},
    {0, 12, "Draw Pawn?", {}, PawnMenuFunc, 0, 0},
    {EC, 13, "Pawn 1", {}, PawnMenuFunc, 0, 0},
    {EC, 14, "Pawn 2", {}, PawnMenuFunc, 0, 0},
};
s_menu_item CrowdItems[] = {
    {EC, 0, "Enabled", {}, CrowdToggleMenuFunc, 0, 0},
    {EC, 0, "Lighting", {}, CrowdLightingMenuFunc, 0, 0},
};
s_menu_item BloomItems[] = {
    {E, 0, "Edit..", {}, EditBloomMenuFunc, 0, 0},
    {E, 1, "Disable", {}, BloomDisableMenuFunc, 0, 0},
    {E, 2, "Source", {}, BloomSourceMenuFunc, 0, 0},
};

template <size_t N>
constexpr int32_t Count(const s_menu_item (&)[N]) {
    return int32_t(N);
}

bool Checked(const s_menu_item* item) { return (item->flags & MENU_ITEM_CHECKED) != 0; }
void Check(s_menu_item* item, bool on) {
    if (on) item->flags |= MENU_ITEM_CHECKED;
    else item->flags &= ~MENU_ITEM_CHECKED;
}

// Takes the pointer by reference so that the owner's copy is cleared along with the thread. Null
// is accepted, so a second call does nothing.
void KillTask(s_thread*& task) {
    if (task) ThreadKill(task);
    task = nullptr;
}

// The pawn slots that hold a pawn, in slot order.
template <typename F>
void ForEachPawn(F f) {
    for (AGamePawn* pawn : g_Pawns)
        if (pawn) f(pawn);
}

// A row that is not selected is drawn as one string. The selected row goes character by character,
// so that the digit being edited can have its own colour.
void DrawBloomRow(int row, float x, float y) {
    const ItemInfo& item = Items[row];
    char text[64];
    if (row != selectedItem) {
        std::snprintf(text, sizeof text, "%s: %s", item.itemDesc, item.itemText);
        UISetFlatColor(0xFFFFFFFFu);
        UIFontDrawString(x, y, text);
        return;
    }
    std::snprintf(text, sizeof text, "%s: ", item.itemDesc);
    UIFontDrawString(x, y, text);
    size_t used = std::strlen(text);
    for (int k = 0; k < 7 && item.itemText[k] != '\0'; ++k) {
        // The lookup skips the decimal point: digit 3 is character 4 of "001.500", the first one
        // after the point.
        UISetFlatColor(k == kDigitChar[selectedItemDigit] ? 0xFF0000FFu : 0x00FF00FFu);
        UIFontDrawChar(x + FontStringWidth(text), y, item.itemText[k]);
        // The text grows with the characters drawn, so its width gives the position of the next
        // one. The test keeps a byte free for the terminator.
        if (used + 1 < sizeof text) {
            text[used++] = item.itemText[k];
            text[used] = '\0';
        }
    }
}

}  // namespace

// The order matters: GameEditInit and ViewModeMenuFunc reach the View menu as entry 2.
s_menu PlayModeMenus[GAME_EDIT_MENUS] = {
    {"File", {}, Count(FileItems), FileItems},    {"Camera", {}, Count(CameraItems), CameraItems},
    {"View", {}, Count(ViewItems), ViewItems},    {"Pawn", {}, Count(PawnItems), PawnItems},
    {"Crowd", {}, Count(CrowdItems), CrowdItems}, {"Bloom", {}, Count(BloomItems), BloomItems},
};

// For the damage items the id selects the factor in SetPawnDamage, and for the last item it is a
// bit number in g_PawnMenuOptions.
s_menu_item CheatMenuItems[GAME_EDIT_CHEATS] = {
    {E, 0, "Player Wins All", {}, PlayerWinsAllToggleMenuFunc, 0, 0},
    {E, 1, "Fill Impact", {}, SetPawnImpactToFull, 0, 0},
    {E, 0, "Damage to Critial", {}, SetPawnDamage, 0, 0},
    {E, 1, "Damage to Severe", {}, SetPawnDamage, 0, 0},
    {E, 2, "Damage to Slight", {}, SetPawnDamage, 0, 0},
    {E, 3, "Damage to Healthy", {}, SetPawnDamage, 0, 0},
    {E, 4, "Reset Damage", {}, SetPawnDamage, 0, 0},
    {E, 2, "Add Chair", {}, AddWeapon, 0, 0},
    {E, 16, "Simon Says X", {}, PawnMenuFunc, 0, 0},
};

// ---- Lifecycle ----

void GameEditWarmReset() {
    GameEditEnabled = 0;
    GameEditDebugMode = DEBUG_MODE_NONE;
    GameEditMenuBar = nullptr;
    Check(&FileItems[0], false);
    StructEditWarmReset();
    // The count must match the number of entries in GameEditVars.
    StructEditStartup(GameEditVars, 6);
}

void GameEditStartup() {
    // A second call must stop here, or it would start another editor thread and lose the pointer
    // to the first.
    if (GameEditEnabled) return;
    GameEditEnabled = 1;
    GameEditThreadPtr = ThreadInsertPriorityDebug("GameEditThread", nullptr, nullptr, GameEditThread, nullptr, 5500);
    ObjectDebugTimePtr = nullptr;
    GameEditInit();
}

void GameEditInit() {
    MenuSetSelected(&PlayModeMenus[2], 0, 2, 2);
    GameEditInitPlay();
    // GameEditInitPlay has just set play mode, but the request is reset to none, so the first
    // GameEditThread step leaves play mode while the menu bar stays open. A later request for play
    // opens a new bar.
    GameEditNewMode = EDIT_MODE_NONE;
    EditCamera.height = 20.0f;
    EditOctTree.cellLevel = 0;
    // Testing the pointer as well as the switch prevents a second drawing thread when one is
    // already running.
    if (TitleSafeDebugActive && !GameEditDrawTitleSafeThreadPtr)
        GameEditDrawTitleSafeThreadPtr = ThreadInsertPriorityDebug("GameEditDrawTitleSafeThread", nullptr, nullptr,
                                                                   GameEditDrawTitleSafeThread, nullptr, 4000);
}

void GameEditInitPlay() {
    FontSet(DebugFont);
    FontSetScale(1.0f, 1.0f);
    GameEditOpenMenubar(GAME_EDIT_MENUS, PlayModeMenus);
    GameEditMode = EDIT_MODE_PLAY;
}

// Closes the bar that is open before storing the new one, since GameEditMenuBar can hold only one
// and the old pointer would be lost.
void GameEditOpenMenubar(long size, s_menu* menu) {
    GameEditCloseMenubar();
    FontSet(DebugFont);
    FontSetScale(1.0f, 1.0f);
    GameEditMenuBar = MenubarOpen(int32_t(size), menu, MENUBAR_FLAG_FADE);
}

void GameEditCloseMenubar() {
    if (GameEditMenuBar) UIObjectClose(&GameEditMenuBar->obj);
    GameEditMenuBar = nullptr;
}

void GameEditShutdown() {
    if (GameEditEnabled) {
        GameEditEnabled = 0;
        CutSceneDialogClose();
        KillTask(GameEditThreadPtr);
        KillTask(GameEditDrawTitleSafeThreadPtr);
        KillTask(GameEditDrawGridThreadPtr);
        KillTask(GameEditDrawTextureThreadPtr);
        ObjectDebugTimePtr = nullptr;
        // The pointer is dropped without a separate close because UIObjectCloseAll follows;
        // GameEditCloseMenubar then finds null and does nothing.
        GameEditMenuBar = nullptr;
        UIObjectCloseAll();
    }
    // Stands outside the test, so the particle editor is shut down even if this editor was never
    // started.
    ParSysEditorShutdown();
}

// Play mode has no step of its own: the game runs as it does outside the editor.
void GameEditPlay() {}

void GameEditThread(s_thread*, void*) {
    // The bar is built only on the change into play mode. The comparison must come before the copy
    // below, which makes the two modes equal.
    if (GameEditNewMode != GameEditMode && GameEditNewMode == EDIT_MODE_PLAY) GameEditInitPlay();
    GameEditMode = GameEditNewMode;
    if (GameEditMode == EDIT_MODE_PLAY) GameEditPlay();
}

void GameEditDrawTitleSafeThread(s_thread*, void*) {
    if (!TitleSafeDebugActive) return;
    // The previous projection and depth mode are kept and put back at the end, so that later
    // drawing is not affected.
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetConstantZ(1.0f);
    const uint32_t z = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFFFF00FFu);
    const s_S32Vector2 safe = DrawContext.screenTitleSafe, size = DrawContext.screenSize;
    // The margin comes off both sides: a 640 x 480 screen with margins of 32 and 24 gives a frame
    // at 32, 24 measuring 576 x 432.
    const s_Irect16 frame = {int16_t(safe.x), int16_t(safe.y), int16_t(size.x - 2 * safe.x), int16_t(size.y - 2 * safe.y)};
    DrawIrect(&frame);
    DrawSetZBufferMode(z);
    DrawSetConstantZ(0.0f);
    DrawSetProjection(projection);
}

// ---- The bloom editor ----

void EditBloomUpdate() {
    // Formatting happens once, while the first row's text is still empty. From then on the text is
    // the master copy, and a value changed elsewhere is overwritten by the next update.
    if (Items[0].itemText[0] == '\0') {
        char format[16];
        // Builds the format "%07.3f", which turns 1.5 into "001.500": seven characters, with the
        // point where kDigitChar expects it.
        std::snprintf(format, sizeof format, "%%0%d.%df", 7, 3);
        for (ItemInfo& item : Items) std::snprintf(item.itemText, sizeof item.itemText, format, double(*item.item));
    }

    const uint32_t pressed = Pad[0].bnew;
    // Selection stops at the first and last row and does not wrap; the digit selection below
    // behaves the same way.
    if (pressed & PAD_UP) {
        if (selectedItem > 0) --selectedItem;
    } else if (pressed & PAD_DOWN) {
        if (selectedItem < long(kLastRow)) ++selectedItem;
    }
    if (pressed & PAD_RIGHT) {
        if (selectedItemDigit < long(kLastDigit)) ++selectedItemDigit;
    } else if (pressed & PAD_LEFT) {
        if (selectedItemDigit > 0) --selectedItemDigit;
    }
    // A reference into the row's text, so changing it edits the number in place. With digit 2 of
    // "001.500" selected, one step up gives "002.500".
    char& digit = Items[selectedItem].itemText[kDigitChar[selectedItemDigit]];
    // Digits stop at 9 and 0 without a carry, so a step never touches the neighbouring digit.
    if (pressed & kPadC) {
        if (digit < '9') ++digit;
    } else if (pressed & kPadZ) {
        if (digit > '0') --digit;
    }

    // If the font cannot be loaded, just the drawing is skipped; the input above and the
    // write-back below still take effect.
    if (s_font* font = FontLoad("EUROSTILE18", nullptr)) {
        s_font* oldFont = FontSet(font);
        FontSetHeight(18.0f);
        const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
        const float x = float(DrawContext.screenSize.x - 220);
        // On a screen 480 high the rows start at y 366 and follow 20 apart, so the sixth is at
        // 466.
        for (int row = 0; row < EDIT_BLOOM_ROWS; ++row)
            DrawBloomRow(row, x, float(DrawContext.screenSize.y - 114 + 20 * row));
        DrawSetProjection(projection);
        // The old font is restored before the loaded one is freed, so that the current font never
        // refers to a freed one.
        FontSet(oldFont);
        FontFree(font);
    }

    // The floats are rewritten on each update, whether or not a key was pressed.
    for (ItemInfo& item : Items) *item.item = float(std::atof(item.itemText));
    FontSetMode(1);
}

void EditBloomUpdateThread(s_thread*, void*) { EditBloomUpdate(); }

// ---- Menu handlers ----

void ScreenshotToggleMenuFunc(s_menu_item* item) {
    ScreenshotState = !ScreenshotState;
    ScreenShotEnable(ScreenshotState);
    Check(item, ScreenshotState != 0);
}

void HUDToggleMenuFunc(s_menu_item* item) {
    HUDState = !HUDState;
    HUD.m_Enabled = HUDState;
    Check(item, HUDState != 0);
}

void FreeCameraToggleMenuFunc(s_menu_item* item) {
    // Read before the mark changes, so the cases below act on the state the item had when it was
    // chosen.
    const bool on = Checked(item);
    switch (item->id) {
        case 0:
            Check(item, !on);
            if (GameLevelMgr) GameLevelMgr->SetDebugCameraMode(on ? DEBUG_CAMERA_MODE_NORMAL : DEBUG_CAMERA_MODE_FREE);
            break;
        case 1:
            // Once checked it stays checked: a second choice adds the input.
            Check(item, true);
            if (GameLevelMgr)
                GameLevelMgr->SetDebugCameraMode(on ? DEBUG_CAMERA_MODE_FREE_WITH_INPUT : DEBUG_CAMERA_MODE_FREE);
            break;
        case 2:
            Check(item, !on);
            SetGamePause(on ? 0 : 1);
            break;
        default: break;
    }
}

void ViewModeMenuFunc(s_menu_item* item) {
    // Passes the ids 0 to 2 of the three drawing modes, which leaves the other View items with
    // their own marks.
    MenuSetSelected(&PlayModeMenus[2], 0, 2, item->id);
    DrawSetPolygonMode(item->id);
}

// Mark and option bit are flipped separately, so they agree only if they start out equal. Id 27
// flips 1 << 27, and the mask keeps the shift below 32.
void PawnMenuFunc(s_menu_item* item) {
    Check(item, !Checked(item));
    g_PawnMenuOptions ^= 1u << (item->id & 31u);
}

void CrowdToggleMenuFunc(s_menu_item* item) {
    Check(item, !Checked(item));
    // Uses the mark just changed above. Without a crowd system the mark still changes but nothing
    // is applied.
    if (CrowdSys) CrowdSys->m_UpdateEnabled = Checked(item) ? 1 : 0;
}

void CrowdLightingMenuFunc(s_menu_item* item) {
    Check(item, !Checked(item));
    if (CrowdSys) CrowdSys->m_LightingEnabled = Checked(item) ? 1 : 0;
}

// The mark decides between stopping and starting the editor thread. The texts in Items survive a
// stop, so a restart continues with the edited numbers.
void EditBloomMenuFunc(s_menu_item* item) {
    if (Checked(item)) {
        Check(item, false);
        KillTask(EditBloom.updateThread);
    } else {
        Check(item, true);
        if (!EditBloom.updateThread)
            EditBloom.updateThread =
                ThreadInsertPriorityDebug("EditBloomThread", nullptr, nullptr, EditBloomUpdateThread, nullptr, 4000);
    }
}

void BloomDisableMenuFunc(s_menu_item* item) {
    Check(item, !Checked(item));
    // Inverted on purpose of the label: the item reads "Disable", so a checked item means bloom is
    // off.
    BloomEnabled = Checked(item) ? 0 : 1;
}

void BloomSourceMenuFunc(s_menu_item* item) {
    Check(item, !Checked(item));
    BloomSourceEnabled = Checked(item) ? 1 : 0;
}

// ---- Cheats ----

// The "Player Wins All" cheat has no effect in this game.
void PlayerWinsAllToggleMenuFunc(s_menu_item*) {}

void SetPawnImpactToFull(s_menu_item*) {
    ForEachPawn([](AGamePawn* pawn) { pawn->m_Impact = pawn->MaximumImpact; });
}

void SetPawnDamage(s_menu_item* item) {
    static const float kFactor[5] = {0.185f, 0.39f, 0.59f, 0.79f, 1.0f};
    // Ids past the table fall back to entry 4, the full amount. The product is cut to a whole
    // number: a total of 101 at 0.59 is 59.59 and becomes 59.
    const float factor = kFactor[item->id < 5 ? item->id : 4];
    ForEachPawn([factor](AGamePawn* pawn) { pawn->m_Body.Current = int32_t(float(pawn->m_Body.total) * factor); });
}

void AddWeapon(s_menu_item*) {
    // The loop variable must be a reference, so that the new weapon is stored in the array itself.
    // The first empty slot is used; with no slot free nothing is created.
    for (AGameWeapon*& weapon : g_GameWeapons)
        if (!weapon) {
            weapon = new AGameWeapon();
            return;
        }
}

s_object* SelectedObject = nullptr;

void ObjectViewMenuFunc(s_menu_item* item) {
    // With no object selected even the check mark stays as it was.
    if (!SelectedObject) return;
    Check(item, !Checked(item));
    uint32_t bits = 0;
    // An id without a case, such as 7, leaves bits at 0, so the mark changes but no debug flag
    // does. Id 6 switches two flags together.
    switch (item->id) {
        case 0: bits = ODF_Hide_Object; break;
        case 1: bits = ODF_Show_Bounds_Rect; break;
        case 2: bits = ODF_Show_Bones; break;
        case 3: bits = ODF_Show_Collision_Spheres; break;
        case 4: bits = ODF_Show_Axis; break;
        case 5: bits = ODF_Show_Light_Sources; break;
        case 6: bits = ODF_Show_Collision_Cache | ODF_Show_Collision_Radius; break;
        case 8: bits = ODF_Show_Link_Points; break;
        default: break;
    }
    if (Checked(item)) SelectedObject->debugFlags |= bits;
    else SelectedObject->debugFlags &= ~bits;
}

// The editor has no cut-scene dialog, so there is none to close.
void CutSceneDialogClose() {}
