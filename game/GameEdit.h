// The game's edit menu bar: during a match a developer menu bar of the tool window kit over the play
// screen. Its menus switch the debug camera and the game pause, the HUD and screenshot capture, the
// draw layer's polygon mode, the crowd's update and lighting, the bloom effect and an on-screen bloom
// parameter editor, and the pawn debug displays whose bits the pawn overlay reads. The bar is seen and
// used only while the kit is enabled (the first controller's minus button toggles it).
#pragma once

#include <cstdint>

#include "engine/StructEdit.h"
#include "engine/UIObject.h"

struct s_thread;
struct s_window_obj;
struct s_object;

enum e_edit_mode { EDIT_MODE_PLAY = 0, EDIT_MODE_CAMERA = 1, EDIT_MODE_OBJECT = 2, EDIT_MODE_INIT = 3, EDIT_MODE_NONE = 4 };
enum e_debug_mode {
    DEBUG_MODE_NONE = 0,
    DEBUG_MODE_PLAYER = 2,
    DEBUG_MODE_OBJECT = 3,
    DEBUG_MODE_CAMERA = 4,
    DEBUG_MODE_CAMERA_COLLISION = 5,
    DEBUG_MODE_CAMERA_NUM = 6,
    DEBUG_MODE_CUTSCENE = 7,
    DEBUG_MODE_LIGHTS = 8,
    DEBUG_MODE_OCTTREE = 9,
    DEBUG_MODE_TEXTURE = 10,
    DEBUG_MODE_TRIGGERS = 11,
    DEBUG_MODE_ASTAR_GRID = 12,
    DEBUG_MODE_GAMESTATES = 13,
    DEBUG_MODE_TITLE_SAFE = 14
};

struct s_edit_bloom {
    s_thread* updateThread;  // the bloom editor's task
    s_window_obj* win;
    float scaleX, scaleY, attenuation;
};
struct s_edit_camera {
    float height;
};
struct s_edit_octtree {
    long cellLevel;
};

// One row of the bloom editor: the value, its label and the value as editable text.
struct ItemInfo {
    float* item;
    const char* itemDesc;
    char itemText[32];
};
constexpr int EDIT_BLOOM_ROWS = 6;

constexpr int GAME_EDIT_MENUS = 6;
constexpr int GAME_EDIT_CHEATS = 9;

extern int GameEditEnabled;
extern e_edit_mode GameEditMode, GameEditNewMode;
extern e_debug_mode GameEditDebugMode;
extern s_menubar_obj* GameEditMenuBar;
extern s_thread* GameEditThreadPtr;
extern s_thread* GameEditDrawTitleSafeThreadPtr;
extern s_thread* GameEditDrawGridThreadPtr;
extern s_thread* GameEditDrawTextureThreadPtr;
extern int TitleSafeDebugActive;
extern int ScreenshotState;
extern int HUDState;
extern s_edit_bloom EditBloom;
extern s_edit_camera EditCamera;
extern s_edit_octtree EditOctTree;
extern ItemInfo Items[EDIT_BLOOM_ROWS];
extern long selectedItem, selectedItemDigit;
extern s_struct_var GameEditVars[6];
extern s_menu PlayModeMenus[GAME_EDIT_MENUS];
extern s_menu_item CheatMenuItems[GAME_EDIT_CHEATS];

void GameEditWarmReset();
// Match start: the task and the bar (once until the next shut-down).
void GameEditStartup();
// Match end: the tasks, the bar and every tool window go.
void GameEditShutdown();
void GameEditInit();
void GameEditInitPlay();
void GameEditOpenMenubar(long size, s_menu* menu);
void GameEditCloseMenubar();
void GameEditPlay();
void GameEditThread(s_thread* thread, void* record);
void GameEditDrawTitleSafeThread(s_thread* thread, void* record);

// The bloom parameter editor, run every frame while "Edit.." is checked.
void EditBloomUpdate();
void EditBloomUpdateThread(s_thread* thread, void* record);

// Menu handlers of the bar (the kit's menu items return nothing).
void ScreenshotToggleMenuFunc(s_menu_item* item);
void HUDToggleMenuFunc(s_menu_item* item);
void FreeCameraToggleMenuFunc(s_menu_item* item);
void ViewModeMenuFunc(s_menu_item* item);
void PawnMenuFunc(s_menu_item* item);
void CrowdToggleMenuFunc(s_menu_item* item);
void CrowdLightingMenuFunc(s_menu_item* item);
void EditBloomMenuFunc(s_menu_item* item);
void BloomDisableMenuFunc(s_menu_item* item);
void BloomSourceMenuFunc(s_menu_item* item);
// The cheat items' handlers; no menu of the bar shows them.
void PlayerWinsAllToggleMenuFunc(s_menu_item* item);
void SetPawnImpactToFull(s_menu_item* item);
void SetPawnDamage(s_menu_item* item);
void AddWeapon(s_menu_item* item);

// The object whose debug flags ObjectViewMenuFunc sets (nothing selects one in this program), and that
// handler: it flips the item's check and copies it into the object's debug flags by the item's id.
extern s_object* SelectedObject;
void ObjectViewMenuFunc(s_menu_item* item);

void CutSceneDialogClose();
