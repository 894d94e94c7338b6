// The resource viewer: a development screen with its own frame loop that loads WAD archives from the disc,
// lists the loaded resources of one kind and shows the chosen one in a view of its own, plays stream and
// cut-scene files straight from the disc, and opens the particle editor.
//
// Every view follows one protocol: it clears RViewerCancel, opens its menu bar, turns the name it is given
// into a resource name (RViewerFixName), loads the resource through the engine's loader for its kind
// (reporting RViewerLoadFailed and returning at once when the loader gives nothing), starts its drawing
// task at RVIEWER_VIEW_TASK_PRIORITY, runs frames (EventWait(1)) until RViewerCancel is non-zero, kills its
// tasks, frees what it loaded and closes its tool windows (UIObjectCloseAll). ViewResource then reopens the
// list the resource was picked from.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/UIObject.h"

struct s_wad;

// The requests of the main menu bar; the ids of its items are these values.
enum e_rv_event {
    RV_EVENT_NONE = 0,
    RV_EVENT_OPEN_WAD = 1,
    RV_EVENT_CLOSE_WAD = 2,
    RV_EVENT_VIEW_MODEL = 3,
    RV_EVENT_VIEW_MODEL_GROUP = 4,
    RV_EVENT_VIEW_TEXTURE = 5,
    RV_EVENT_VIEW_SPRITE = 6,
    RV_EVENT_VIEW_FONT = 7,
    RV_EVENT_VIEW_PARSYS = 8,
    RV_EVENT_VIEW_SFX = 9,
    RV_EVENT_VIEW_WORLD = 10,
    RV_EVENT_EDIT_PARSYS = 11,
    RV_EVENT_SET_BKG_COLOR = 12
};

// The drawing tasks of the views run at this priority.
constexpr uint32_t RVIEWER_VIEW_TASK_PRIORITY = 5100;
constexpr int32_t RVIEWER_MAX_WADS = 16;
constexpr uint32_t RVIEWER_NAME_LENGTH = 256;  // the viewer's file and data name buffers

// ---- Viewer state ----

extern e_rv_event RViewerEvent;  // posted by the main menu bar, read and reset once per frame
extern int RViewerCancel;        // set by Cancel and Quit; every view runs until it is non-zero
extern s_wad* RViewerWad[RVIEWER_MAX_WADS];
extern long RViewerWadCount;
extern uint32_t RViewerBkgColor;  // 0xRRGGBBAA, kept for the next time the viewer runs
extern char AppDir[256];           // the disc directory current when the viewer started
extern s_draw_light RViewerLight;  // the key light every view starts from
extern s_Vector4 RViewerAmbient;

// ---- Menus ----

// The main menu bar: File, Edit, View.
extern s_menu RViewerMenus[3];
extern s_menu_item RViewerFileMenuItems[4];
extern s_menu_item RViewerEditMenuItems[2];
extern s_menu_item RViewerViewMenuItems[8];
// The simple views' menu bar: File (Cancel, Quit) and View (Timing). Views with menu bars of their own
// build them from DefaultFileMenuItems (and DefaultViewMenuItems) plus menus of their own.
extern s_menu DefaultMenus[2];
extern s_menu_item DefaultFileMenuItems[2];
extern s_menu_item DefaultViewMenuItems[1];

// Menu callbacks.
void EventMenuFunc(s_menu_item* item);       // RViewerEvent = the item's id
void CancelMenuFunc(s_menu_item* item);      // RViewerCancel = 1
void QuitMenuFunc(s_menu_item* item);        // RViewerCancel = 1 and UIQuitFlag = 1
void ViewTimingMenuFunc(s_menu_item* item);  // toggles the check mark and DebugTimingDisplay

// DebugFont at scale 1 by 1, then the main menu bar.
void RViewerOpenMenubar();
// DebugFont at scale 1 by 1, the Timing check mark from DebugTimingDisplay, then DefaultMenus.
void RViewerOpenDefaultMenu();

// ---- Entry ----

// Runs the viewer until Quit; returns -1.
long ViewResource();
void RViewerStartup();
void RViewerShutdown();

// Turns a file or data name into a resource name in place: cut at the first '.', ASCII upper case.
void RViewerFixName(char* name);
// A view whose resource did not load reports it with this line and returns to its list.
void RViewerLoadFailed(const char* name);
// A view that lights its own scene takes the engine's pool of scene lights down and starts a pool of one
// light; the returned size goes back to RViewerSceneLightsEnd, which gives the engine its pool back, so a
// level started after the viewer can still light its scene.
long RViewerSceneLightsBegin();
void RViewerSceneLightsEnd(long engineLights);

// ---- Views ----

// Texture view: runs while the data list opened beside it exists (it follows the list's row), not until
// RViewerCancel. `selection` is the list's position, not used.
void RViewerViewTexture(char* name, long* selection);
void RViewerViewFont(char* name);
void RViewerViewSprite3D(char* name);
void RViewerViewSfx(char* name);
// Stream and cut-scene views take the base name of a file chosen in the file dialog (no extension).
void RViewerViewStream(char* filename);
void RViewerViewCutscene(char* filename);
// Model and model-group view (data types "PHM" and "GRP") and the world view.
void RViewerViewModel(char* name);
void RViewerViewWorld();
// Particle view; `edit` non-zero opens the particle editor on a particle system of its own (name unused).
void RViewerViewParSys(char* name, int edit);

// ---- Play dialog (the sprite view's; the model viewer's second play dialog shares its buttons) ----

enum e_play_dialog_state { PLAY_DIALOG_IDLE = 0, PLAY_DIALOG_PLAY = 1, PLAY_DIALOG_STOP = 2 };

extern s_window_obj* PlayDialog;  // the open play or sound dialog (at most one of them is open)
extern s_scrollbar_obj* PlayScrollbar;
extern e_play_dialog_state PlayDialogState;
extern long PlayDialogValue;
extern const char* PlayDialogString;

s_window_obj* PlayDialogOpen(int32_t x, int32_t y, int32_t max, int32_t value, const char* title, const char* name);
e_play_dialog_state PlayDialogQuery(long* value);
void PlayDialogSetValue(long value);
void PlayResetScrollbar(int32_t max, int32_t value);
int PlayButtonFunc(s_ui_object* button);  // PlayDialogState = PLAY_DIALOG_PLAY
int StopButtonFunc(s_ui_object* button);  // PlayDialogState = PLAY_DIALOG_STOP
int PlayDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
