// The resource viewer's entry, frame loop, menu bars and dispatch. ViewResource runs its own loop (one
// engine frame per EventWait) until Quit; the menu callbacks run inside the tool kit's task and only set
// flags, which the loops read after the frame.
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"

#include <cstdio>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/OpenFileDialog.h"
#include "engine/SceneLights.h"
#include "engine/Wad.h"
#include "engine/World.h"

// Runs a nested frame loop that turns menu choices into archive loads, colour changes and resource
// views. A menu callback posts one request in a global; the loop takes it after a frame and
// dispatches it, and a view then runs frames of its own inside that dispatch. Two flags unwind the
// nesting: RViewerCancel ends the current view, and UIQuitFlag also ends the list it came from and
// the main loop. Start-up has to run first, because it saves the directory that shut-down restores
// and clears a quit flag left from an earlier run.
e_rv_event RViewerEvent = RV_EVENT_NONE;
int RViewerCancel = 0;
s_wad* RViewerWad[RVIEWER_MAX_WADS] = {};
long RViewerWadCount = 0;
uint32_t RViewerBkgColor = 0x20202000;
char AppDir[256] = {};
s_draw_light RViewerLight = {{0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
                             {-1.0f, 0.0f, -1.0f, 0.0f}, LF_light_diffuse | LF_light_directional, 0.0f, 1.0f,
                             0.0f, 0, 0.0f};
s_Vector4 RViewerAmbient = {0.2f, 0.2f, 0.2f, 1.0f};

namespace {

// The second light of the viewer's set-up.
s_draw_light TestLight = {{0.8f, 0.8f, 0.8f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
                          {1.0f, -1.0f, -1.0f, 0.0f}, LF_light_diffuse | LF_light_directional, 0.0f, 1.0f,
                          0.0f, 0, 0.0f};

constexpr int MOUSE_CURSOR_BUSY = 66;

// Folds only ASCII A to Z before comparing, so ".WAD" equals ".wad"; other bytes have to match
// exactly.
bool SameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    // The loop also stops when just one string ends. For ".wa" and ".wad" this compares the
    // terminator with 'd' and gives false, so a prefix does not count as a match.
    return *a == *b;
}

}  // namespace

// Font and scale are set together because both are global state; the sound dialog, for one,
// switches to another font at scale 0.75 and calls this to get back.
void RViewerDebugFont() {
    FontSet(DebugFont);
    FontSetScale(1.0f, 1.0f);
}

// Opens a button and links it to win, which must not be null. When the button does not open
// nothing is linked and the result is null, so a caller that reads the button's size has to test
// it first.
s_button_obj* RViewerLinkButton(s_window_obj* win, int32_t x, int32_t y, const char* text, uint32_t key,
                                UIButtonFunc func) {
    s_button_obj* b = ButtonOpen(x, y, text, func);
    if (!b) return nullptr;
    b->padKey = key;
    UIObjectLink(&win->obj, &b->obj);
    return b;
}

// ---- Menus ----

s_menu_item RViewerFileMenuItems[4] = {
    {MENU_ITEM_ENABLED, RV_EVENT_OPEN_WAD, "Open . . .", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_CLOSE_WAD, "Close All", {}, EventMenuFunc, 0, 0},
    {0, 0, "-", {}, nullptr, 0, 0},
    {MENU_ITEM_ENABLED, 0, "Quit", {}, QuitMenuFunc, 0, 0},
};
s_menu_item RViewerEditMenuItems[2] = {
    {MENU_ITEM_ENABLED, RV_EVENT_EDIT_PARSYS, "Particle Editor", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_SET_BKG_COLOR, "Background Color", {}, EventMenuFunc, 0, 0},
};
// EventMenuFunc posts the id of the chosen row, and Dispatch looks that id up in ListViews. A new
// row therefore needs an entry there too, or choosing it does nothing.
s_menu_item RViewerViewMenuItems[8] = {
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_FONT, "Font", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_MODEL, "Model", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_MODEL_GROUP, "Model Group", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_PARSYS, "Particle System", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_SFX, "Sound Effect", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_SPRITE, "Sprite", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_TEXTURE, "Texture", {}, EventMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EVENT_VIEW_WORLD, "World", {}, EventMenuFunc, 0, 0},
};
s_menu RViewerMenus[3] = {
    {"File", {}, 4, RViewerFileMenuItems},
    {"Edit", {}, 2, RViewerEditMenuItems},
    {"View", {}, 8, RViewerViewMenuItems},
};

s_menu_item DefaultFileMenuItems[2] = {
    {MENU_ITEM_ENABLED, 0, "Cancel", {}, CancelMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, 0, "Quit", {}, QuitMenuFunc, 0, 0},
};
// The id is not posted as a request: this item's callback works on the flags alone.
s_menu_item DefaultViewMenuItems[1] = {
    {MENU_ITEM_ENABLED, 6, "Timing", {}, ViewTimingMenuFunc, 0, 0},
};
s_menu DefaultMenus[2] = {
    {"File", {}, 2, DefaultFileMenuItems},
    {"View", {}, 1, DefaultViewMenuItems},
};

// There is a single slot, not a queue: a second choice made before the loop reads the first
// replaces it.
void EventMenuFunc(s_menu_item* item) { RViewerEvent = e_rv_event(item->id); }

void CancelMenuFunc(s_menu_item*) { RViewerCancel = 1; }

// Both flags are needed. RViewerCancel gets the running view out of its loop, and UIQuitFlag then
// stops ListAndView and ViewResource from carrying on.
void QuitMenuFunc(s_menu_item*) {
    RViewerCancel = 1;
    UIQuitFlag = 1;
}

void ViewTimingMenuFunc(s_menu_item* item) {
    item->flags ^= MENU_ITEM_CHECKED;
    DebugTimingDisplay = (item->flags & MENU_ITEM_CHECKED) ? 1 : 0;
}

void RViewerOpenMenubar() {
    RViewerDebugFont();
    MenubarOpen(3, RViewerMenus, 0);
}

void RViewerOpenDefaultMenu() {
    RViewerDebugFont();
    // The check mark is rebuilt from DebugTimingDisplay at each opening, so it agrees with the
    // display even if the variable was changed by something other than this menu item.
    if (DebugTimingDisplay)
        DefaultViewMenuItems[0].flags |= MENU_ITEM_CHECKED;
    else
        DefaultViewMenuItems[0].flags &= ~MENU_ITEM_CHECKED;
    MenubarOpen(2, DefaultMenus, 0);
}

// ---- Names ----

void RViewerFixName(char* name) {
    if (!name) return;
    // Cuts at the first dot, not the last: "level1.old.wad" becomes "LEVEL1". The caller's buffer
    // is changed, so it must be writable.
    if (char* dot = std::strchr(name, '.')) *dot = 0;
    for (char* p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

void RViewerLoadFailed(const char* name) { DEBUG_PRINT("RViewer: unable to load %s\n", name ? name : ""); }

// ---- Start-up and shut-down ----

void RViewerStartup() {
    // The directory has to be saved before the next line changes it; RViewerShutdown goes back to
    // AppDir.
    FileGetDirectory(AppDir);
    FileChangeDirectory("");
    const s_Vector3 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    DrawSetCamera(&IDMatrix4, &zero, &zero);
    DrawSetFog(0xFFFFFF00, 65535.0f, 65535.0f);
    DrawFadeClearColor(RViewerBkgColor, 0.25f);
    DrawResetLights();
    DrawSetAmbientLightV(&RViewerAmbient);
    DrawAddLight(&RViewerLight);
    DrawFade(FADE_IN, 0.5f, 0x000000FF, 0);
    RViewerOpenMenubar();
    // A quit flag still set from an earlier run would end the loop in ViewResource before its
    // first frame.
    UIQuitFlag = 0;
    RViewerWadCount = 0;
    DrawAddLight(&TestLight);
    DrawLightsOff();
}

long RViewerSceneLightsBegin() {
    // The size has to be read before the pool is shut down and restarted with one light, as it is
    // the only record of what to restore.
    const long engineLights = SceneLightsGetMax();
    SceneLightsShutdown();
    SceneLightsWarmReset(1);
    return engineLights;
}

void RViewerSceneLightsEnd(long engineLights) {
    SceneLightsShutdown();
    // A size of zero means there was no pool to give back, so the lights stay shut down.
    if (engineLights > 0) SceneLightsWarmReset(engineLights);
}

namespace {

// Frees the archives in load order and clears each slot, then the count. A second call, such as
// Close All followed by shut-down, finds a count of zero and frees nothing twice.
void FreeWads() {
    for (long i = 0; i < RViewerWadCount; ++i) {
        if (RViewerWad[i]) WadFree(RViewerWad[i]);
        RViewerWad[i] = nullptr;
    }
    RViewerWadCount = 0;
}

}  // namespace

void RViewerShutdown() {
    FileChangeDirectory(AppDir);
    FreeWads();
}

// ---- Dispatch ----

namespace {

// State that lasts for one run of ViewResource and is shared by its dialogs. The colour dialog is
// handed the address of newColor and the loop polls that field later, so this object must outlive
// the dialog; ViewResource closes all tool windows before it returns.
struct ViewerLocals {
    long fileSelection = 0;
    long dataSelection = 0;
    uint32_t newColor = 0;
    char filename[RVIEWER_NAME_LENGTH] = {};
    char directory[RVIEWER_NAME_LENGTH] = {};
    char ext[RVIEWER_NAME_LENGTH] = {};
};

// Chooses the action by extension: an archive is added to the loaded set and the main menu stays
// open, while a cut scene or stream takes over the screen, so the tool windows are closed first
// and the main menu bar is reopened afterwards.
void OpenFile(ViewerLocals& v) {
    if (!OpenFileDialog(v.directory, v.filename, v.ext, "Select File To Open:", &v.fileSelection)) return;
    EventWait(2);
    FileChangeDirectory(v.directory);
    if (SameNoCase(v.ext, ".wad")) {
        // The slots run from 0 to 15, so with 16 archives loaded the next one is refused here,
        // before any loading starts.
        if (RViewerWadCount >= RVIEWER_MAX_WADS) {
            DEBUG_PRINT("RViewer: %d archives are loaded already, %s%s is not loaded\n", int(RVIEWER_MAX_WADS),
                        v.filename, v.ext);
            return;
        }
        const int oldCursor = MouseSetCursor(MOUSE_CURSOR_BUSY);
        s_wad* wad = WadLoadAsyncWait(v.filename, 0);
        // The count grows only on success, so a failed load leaves no empty slot. The cursor is
        // restored either way.
        if (wad) RViewerWad[RViewerWadCount++] = wad;
        MouseSetCursor(oldCursor);
    } else if (!std::strcmp(v.ext, ".csf")) {
        UIObjectCloseAll();
        RViewerViewCutscene(v.filename);
        RViewerOpenMenubar();
    } else if (SameNoCase(v.ext, ".asf")) {
        UIObjectCloseAll();
        RViewerOpenDefaultMenu();
        RViewerViewStream(v.filename);
        RViewerOpenMenubar();
    } else {
        DEBUG_PRINT("Unsupported file type %s%s!\n", v.filename, v.ext);
    }
}

// Ties a menu request to the data type its list shows and to the title of that list.
struct ListView {
    e_rv_event event;
    const char* type;
    const char* title;
};

const ListView ListViews[] = {
    {RV_EVENT_VIEW_MODEL, "PHM", "Select Model To View:"},
    {RV_EVENT_VIEW_MODEL_GROUP, "GRP", "Select Model Group To View:"},
    {RV_EVENT_VIEW_WORLD, "WRL", "Select World To View:"},
    {RV_EVENT_VIEW_TEXTURE, "TIM", "Select Texture To View:"},
    {RV_EVENT_VIEW_SPRITE, "SPR", "Select Sprite To View:"},
    {RV_EVENT_VIEW_FONT, "FNT", "Select Font To View:"},
    {RV_EVENT_VIEW_PARSYS, "PAT", "Select Particle System To View:"},
    {RV_EVENT_VIEW_SFX, "SFX", "Select Sound Effect To View:"},
};

// One pick from the list of `view`'s type and the view of the chosen entry; false when the list closed.
bool PickAndView(const ListView& view, ViewerLocals& v) {
    if (view.event == RV_EVENT_VIEW_TEXTURE) {
        // Puts the list below the menu bar: with a title-safe top of 24 and a character height of
        // 12, it opens at y = 24 + 12 + 12 = 48.
        const s_Vector2 at = {float(DrawContext.screenTitleSafe.x),
                              float(DrawContext.screenTitleSafe.y) + FontCharHeight() + 12.0f};
        if (!OpenDataDialogAtPoint(v.filename, view.title, view.type, &v.dataSelection, at)) return false;
        RViewerOpenDefaultMenu();
        RViewerViewTexture(v.filename, &v.dataSelection);
        // The texture view ends when its list is closed. The live list would report its row as chosen
        // again as soon as it reopened, so closing it once is what leaves for the main menu bar.
        if (!UIQuitFlag) RViewerOpenMenubar();
        return false;
    }
    if (!OpenDataDialog(v.filename, view.title, view.type, &v.dataSelection)) return false;
    UIObjectCloseAll();
    switch (view.event) {
        case RV_EVENT_VIEW_MODEL:
        case RV_EVENT_VIEW_MODEL_GROUP: RViewerViewModel(v.filename); break;
        // The world view takes no name; the pick only decides that the view is opened.
        case RV_EVENT_VIEW_WORLD: RViewerViewWorld(); break;
        case RV_EVENT_VIEW_SPRITE: RViewerViewSprite3D(v.filename); break;
        case RV_EVENT_VIEW_FONT:
            RViewerOpenDefaultMenu();
            RViewerViewFont(v.filename);
            break;
        case RV_EVENT_VIEW_PARSYS: RViewerViewParSys(v.filename, 0); break;
        case RV_EVENT_VIEW_SFX:
            RViewerOpenDefaultMenu();
            RViewerViewSfx(v.filename);
            break;
        default: break;
    }
    return true;
}

void ListAndView(const ListView& view, ViewerLocals& v) {
    // Reset once per menu choice and not per pass, so the list starts at the first row but comes
    // back at the row last viewed.
    v.dataSelection = 0;
    while (!UIQuitFlag && PickAndView(view, v)) {
        UIObjectCloseAll();
        // After Quit in a view, the main menu bar is not opened again just to be closed by
        // ViewResource.
        if (UIQuitFlag) break;
        RViewerOpenMenubar();
    }
}

void Dispatch(e_rv_event event, ViewerLocals& v) {
    switch (event) {
        case RV_EVENT_NONE: return;
        case RV_EVENT_OPEN_WAD: OpenFile(v); return;
        case RV_EVENT_CLOSE_WAD: FreeWads(); return;
        case RV_EVENT_EDIT_PARSYS:
            UIObjectCloseAll();
            RViewerViewParSys(v.filename, 1);
            RViewerOpenMenubar();
            return;
        case RV_EVENT_SET_BKG_COLOR:
            RViewerDebugFont();
            RGBADialogOpen(DrawContext.screenCenter.x, DrawContext.screenCenter.y, "Background Color", &v.newColor);
            return;
        // The remaining requests are list views and are matched by event in the table below, so
        // the order of ListViews does not matter.
        default: break;
    }
    for (const ListView& view : ListViews)
        if (view.event == event) ListAndView(view, v);
}

}  // namespace

long ViewResource() {
    RViewerStartup();
    ViewerLocals v;
    // Starting from the current colour keeps the first comparison in the loop from seeing a change
    // that nobody made.
    v.newColor = RViewerBkgColor;
    WorldEnableRender(0);
    while (!UIQuitFlag) {
        EventWait(1);
        if (v.newColor != RViewerBkgColor) {
            RViewerBkgColor = v.newColor;
            DrawFadeClearColor(RViewerBkgColor, 0.25f);
        }
        const e_rv_event event = RViewerEvent;
        // Cleared before the dispatch, because a view or list runs many frames inside it. A menu
        // choice made during those frames stays posted and is handled on the next pass.
        RViewerEvent = RV_EVENT_NONE;
        Dispatch(event, v);
    }
    DrawFade(FADE_OUT, 0.5f, 0x000000FF, 0);
    // The fade needs frames to finish, so it is waited for before the windows are closed and the
    // archives freed.
    DrawWaitFade();
    UIObjectCloseAll();
    RViewerShutdown();
    WorldEnableRender(1);
    return -1;
}
