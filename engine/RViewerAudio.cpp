// The resource viewer's sound, stream and cut-scene views: the sounds of a loaded bank listed by name and
// played one at a time; the tracks of a stream file played once or looping; a cut-scene file played over
// a floor grid, with heap tracking around each playback started from the pad.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/Heap.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorCutScene.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"
#include "engine/SceneLights.h"
#include "engine/Sfx.h"
#include "engine/Stream.h"

// Plays sounds, streams and cut scenes from small tool dialogs, each view looping one frame at a
// time until RViewerCancel is set. Dialog callbacks and view loops meet in the globals below: the
// sound buttons play the bank index held in SfxIndex directly, while the stream buttons leave a
// request that the loop collects once per frame. Each view stops playback before it frees the
// bank, file or lights it used. The sound view also puts back the default bank it replaced, and
// the cut-scene view the engine's scene lights.
const char** SfxStrings = nullptr;
// Runs parallel to SfxStrings: row i of the list shows SfxStrings[i] and plays SfxRemap[i].index.
s_sfx_remap_rviewer* SfxRemap = nullptr;
// A position in the bank, not a row of the sorted list.
long SfxIndex = 0;
s_listbox SfxListBox = {0, 0, nullptr, 0, 220, 10};
s_window_obj* StreamFileDialog = nullptr;
s_scrollbar_obj* StreamPlayScrollbar = nullptr;
e_stream_file_dialog_state StreamFileDialogState = STREAM_FILE_DIALOG_IDLE;
s_stream_file* StreamFile = nullptr;
int StreamLooping = 0;
s_stream* RViewerStream = nullptr;
s_qor_cut_scene* RViewerCutScene = nullptr;
char RViewerCutSceneName[16] = {};

s_menu_item CutSceneMenuItems[2] = {
    {MENU_ITEM_ENABLED, 0, "Play", {}, PlayCutSceneMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, 1, "Stop", {}, StopCutSceneMenuFunc, 0, 0},
};
s_menu CutSceneMenus[2] = {
    {"File", {}, 2, DefaultFileMenuItems},
    {"CutScene", {}, 2, CutSceneMenuItems},
};

namespace {

constexpr uint32_t SFX_PRIORITY = 0x7FFF;
constexpr uint32_t STREAM_PLAY_LOOP = 2;
constexpr s_VOLUME_MIX FRONT_MIX = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// SfxListBox.items points at the same array as SfxStrings, so it is cleared along with it and the
// list box description is left with no rows.
void FreeSfxLists() {
    QorMallocFree(SfxStrings);
    QorMallocFree(SfxRemap);
    SfxStrings = nullptr;
    SfxRemap = nullptr;
    SfxListBox.items = nullptr;
    SfxListBox.numItems = 0;
}

}  // namespace

// ---- Sound view ----

int SfxNameSort(const void* a, const void* b) {
    // Orders by name without regard to ASCII case, then by bank index. Bank entries "b", "A", "a"
    // at 0, 1, 2 sort to indices 1, 2, 0. A missing name counts as empty and comes first.
    const auto* x = static_cast<const s_sfx_remap_rviewer*>(a);
    const auto* y = static_cast<const s_sfx_remap_rviewer*>(b);
    const char* p = x->name ? x->name : "";
    const char* q = y->name ? y->name : "";
    for (;; ++p, ++q) {
        // Read as unsigned, so bytes above 127 sort after the ASCII letters whether or not char is
        // signed.
        int c = uint8_t(*p), d = uint8_t(*q);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (d >= 'A' && d <= 'Z') d += 'a' - 'A';
        if (c != d) return c < d ? -1 : 1;
        if (!c) break;
    }
    // Names equal but for case keep their bank order, so every run lists them alike.
    return x->index < y->index ? -1 : x->index > y->index ? 1 : 0;
}

// Runs for the list's events and translates the current row to a bank index each time, so the Play
// button needs to know nothing about the list. A row outside 0 to numItems - 1 leaves the previous
// index in place.
int SfxListFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    const auto* list = reinterpret_cast<s_listbox_obj*>(obj);
    if (SfxRemap && list->index >= 0 && list->index < list->numItems) SfxIndex = long(SfxRemap[list->index].index);
    // A double click on a row plays it at once; SfxIndex was already updated on the line above.
    if (type == UI_OBJ_EVENT_USER && (Mouse.buttonDoubleClick & 3)) PlaySfxButtonFunc(nullptr);
    return 0;
}

// Stops whatever is sounding first, so sounds never overlap, then takes a channel and plays
// SfxIndex on it.
int PlaySfxButtonFunc(s_ui_object*) {
    SfxStopAll();
    const s_VOLUME_MIX mix = FRONT_MIX;
    const int32_t channel = AudioAllocChannel(SFX_PRIORITY);
    if (channel < 0) return 1;
    if (SfxPlayChannel(int32_t(SfxIndex), &mix, SFX_PRIORITY, uint32_t(channel)) == -1) {
        // Nothing was started on the channel, so it is handed back here; otherwise each failed
        // attempt would keep one.
        AudioFreeChannel(uint32_t(channel));
        return 0;
    }
    return 1;
}

int StopSfxButtonFunc(s_ui_object*) {
    SfxStopAll();
    return 1;
}

int CloseSfxButtonFunc(s_ui_object*) {
    SfxDialogClose();
    return 1;
}

// Also reached from the Close button, which belongs to this very window, so the close is requested
// rather than carried out on the spot. Clearing PlayDialog lets another dialog open and makes a
// second call do nothing.
void SfxDialogClose() {
    if (PlayDialog) UIObjectRequestClose(&PlayDialog->obj);
    PlayDialog = nullptr;
}

int SfxDialogEventFunc(s_ui_object*, e_ui_obj_event_type) { return 0; }

// Builds the sorted name list, then a window around it whose centre is at x, y. It returns null if
// a dialog is already open, there is no bank, or memory, window or list cannot be had. Lists left
// after a failed window are freed when the view ends.
s_window_obj* SfxDialogOpen(int32_t x, int32_t y, s_sfx_bank* bank) {
    if (PlayDialog || !bank) return nullptr;
    RViewerDebugFont();
    FreeSfxLists();
    // A negative count is treated as zero; the dialog then opens with an empty list and no arrays.
    const int32_t count = bank->numSfx > 0 ? bank->numSfx : 0;
    if (count) {
        SfxStrings = static_cast<const char**>(
            QorAlignedMalloc(uint32_t(count * sizeof(*SfxStrings)), 32, "Malloc", "RViewer", __LINE__));
        SfxRemap = static_cast<s_sfx_remap_rviewer*>(
            QorAlignedMalloc(uint32_t(count * sizeof(*SfxRemap)), 32, "Malloc", "RViewer", __LINE__));
        if (!SfxStrings || !SfxRemap) {
            FreeSfxLists();
            return nullptr;
        }
        // The bank index is recorded before sorting, since afterwards it cannot be told from the
        // position.
        for (int32_t i = 0; i < count; ++i) SfxRemap[i] = {bank->sfxList[i].name, uint32_t(i)};
        std::qsort(SfxRemap, size_t(count), sizeof(*SfxRemap), SfxNameSort);
        // Only pointers are copied, so the names must stay in memory while the list box shows
        // them.
        for (int32_t i = 0; i < count; ++i) SfxStrings[i] = SfxRemap[i].name ? SfxRemap[i].name : "";
    }
    SfxListBox.items = SfxStrings;
    SfxListBox.numItems = count;
    // Matches the row selected below, so Play works before the list has reported any event.
    SfxIndex = count ? long(SfxRemap[0].index) : 0;

    const s_Irect16 rect = {int16_t(x), int16_t(y), 0, 0};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, "Select Sfx to play", SfxDialogEventFunc);
    if (!win) return nullptr;
    s_listbox_obj* list = ListboxOpen(10, 28, &SfxListBox, SfxListFunc);
    if (!list) {
        UIObjectClose(&win->obj);
        return nullptr;
    }
    UIObjectLink(&win->obj, &list->obj);
    ListboxSetSelection(list, 0);
    // The window is sized from the list: a list 220 wide gives a window 240 wide, with Close at x
    // = 180. The buttons sit at the height reached so far, and the height then grows by one button
    // plus 8.
    win->obj.rect.w = int16_t(list->obj.rect.w + 20);
    win->obj.rect.h = int16_t(list->obj.rect.h + 36);
    RViewerLinkButton(win, win->obj.rect.w - 60, win->obj.rect.h, "Close", 0x800, CloseSfxButtonFunc);
    // The next two labels are opened under the icon font, and the debug font is restored right
    // after them.
    FontSet(DebugIconFont);
    FontSetScale(0.75f, 0.75f);
    RViewerLinkButton(win, 10, win->obj.rect.h, "O", 0x400, StopSfxButtonFunc);
    s_button_obj* play = RViewerLinkButton(win, 40, win->obj.rect.h, "H", 0x2000, PlaySfxButtonFunc);
    RViewerDebugFont();
    win->obj.rect.h = int16_t(win->obj.rect.h + (play ? play->obj.rect.h : 0) + 8);
    // Done last, because the final size is known only now: with x = 320 and a width of 240 the
    // left edge becomes 200.
    win->obj.rect.x = int16_t(win->obj.rect.x - win->obj.rect.w / 2);
    win->obj.rect.y = int16_t(win->obj.rect.y - win->obj.rect.h / 2);
    PlayDialog = win;
    return win;
}

void RViewerViewSfx(char* name) {
    RViewerOpenDefaultMenu();
    RViewerCancel = 0;
    RViewerFixName(name);
    s_sfx_bank* bank = SfxLoad(name, nullptr);
    if (!bank) {
        RViewerLoadFailed(name);
        UIObjectCloseAll();
        return;
    }
    // PlaySfxButtonFunc passes an index and no bank, so the loaded bank is made the default for as
    // long as the view runs.
    s_sfx_bank* oldDefault = SfxSetDefaultBank(bank);
    SfxDialogOpen(DrawContext.screenCenter.x, DrawContext.screenCenter.y, bank);
    while (!RViewerCancel) EventWait(1);
    SfxDialogClose();
    // Sounds are stopped before the bank is freed, so that no channel is still playing from it.
    SfxStopAll();
    // The default bank goes back to the one the program had before the view took it.
    SfxSetDefaultBank(oldDefault);
    SfxFree(bank);
    UIObjectCloseAll();
    FreeSfxLists();
}

// ---- Stream view ----

int StreamPlayButtonFunc(s_ui_object*) {
    StreamFileDialogState = STREAM_FILE_DIALOG_PLAY;
    return 1;
}

int StreamStopButtonFunc(s_ui_object*) {
    StreamFileDialogState = STREAM_FILE_DIALOG_STOP;
    return 1;
}

int StreamLoopButtonFunc(s_ui_object* button) {
    StreamLooping = CheckBoxGet(reinterpret_cast<s_checkbox_obj*>(button));
    return 1;
}

// Read when a stream starts, so ticking Loop during playback takes effect at the next Play.
uint32_t RViewerStreamPlayFlags() { return StreamLooping ? STREAM_PLAY_LOOP : 0; }

int StreamFileDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type == UI_OBJ_EVENT_DRAW) {
        char text[96];
        // Gives, for example, "MUSIC.ASF - track 3". The number is the one StreamFileDialogQuery
        // last read from the scrollbar, and longer text is cut to the buffer.
        std::snprintf(text, sizeof text, "%s - track %ld", PlayDialogString ? PlayDialogString : "", PlayDialogValue);
        UISetFlatColor(0x000000FF);
        UIFontDrawStringRelative(&obj->rect, 8.0f, 94.0f, text);
    }
    return 0;
}

s_window_obj* StreamFileDialogOpen(int32_t x, int32_t y, const char* title) {
    RViewerDebugFont();
    const s_Irect16 rect = {int16_t(x), int16_t(y), 280, 160};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, title, StreamFileDialogEventFunc);
    if (!win) return nullptr;
    const s_Irect16 barRect = {8, 98, 264, 20};
    // Opens with a range of zero because the number of tracks may not be known yet; the view
    // replaces the bar once it is.
    StreamPlayScrollbar = ScrollbarOpen(&barRect, SCROLLBAR_FLAG_HORIZONTAL, 1, 0, 0);
    if (StreamPlayScrollbar) UIObjectLink(&win->obj, &StreamPlayScrollbar->obj);
    RViewerLinkButton(win, win->obj.rect.w - 128, win->obj.rect.h - 32, "Play", 0x2000, StreamPlayButtonFunc);
    RViewerLinkButton(win, win->obj.rect.w - 64, win->obj.rect.h - 32, "Stop", 0x400, StreamStopButtonFunc);
    // Starts unticked, in step with the StreamLooping = 0 set by the view.
    if (s_checkbox_obj* loop = CheckBoxOpen(8, win->obj.rect.h - 32, "Loop", 0, StreamLoopButtonFunc)) {
        loop->padKey = 0x800;
        UIObjectLink(&win->obj, &loop->obj);
    }
    StreamFileDialog = win;
    StreamFileDialogState = STREAM_FILE_DIALOG_IDLE;
    return win;
}

// Returns the pending request and resets it to idle, so one press starts or stops a stream once
// and not on every frame. It also refreshes the track number shown in the window; without a dialog
// or scrollbar, *value is left as it was.
e_stream_file_dialog_state StreamFileDialogQuery(long* value) {
    const e_stream_file_dialog_state state = StreamFileDialogState;
    StreamFileDialogState = STREAM_FILE_DIALOG_IDLE;
    if (StreamFileDialog && StreamPlayScrollbar) {
        PlayDialogValue = long(StreamPlayScrollbar->value);
        if (value) *value = PlayDialogValue;
    }
    return state;
}

void StreamPlayResetScrollbar(int32_t max, int32_t value) {
    if (!StreamFileDialog) return;
    s_Irect16 rect = {8, 98, 264, 20};
    if (StreamPlayScrollbar) {
        // The old bar's rectangle has to be copied before the bar is closed, so that the new one
        // appears in the same place.
        rect = StreamPlayScrollbar->obj.rect;
        UIObjectClose(&StreamPlayScrollbar->obj);
    }
    StreamPlayScrollbar = ScrollbarOpen(&rect, SCROLLBAR_FLAG_HORIZONTAL, 1, max, value);
    if (StreamPlayScrollbar) UIObjectLink(&StreamFileDialog->obj, &StreamPlayScrollbar->obj);
}

// Plays tracks of one stream file. The dialog only posts requests; starting, stopping and freeing
// all happen in this function, so the stream and its file have a single owner.
void RViewerViewStream(char* filename) {
    RViewerOpenDefaultMenu();
    RViewerCancel = 0;
    RViewerStream = nullptr;
    StreamFile = nullptr;
    StreamLooping = 0;
    uint32_t known = 0;
    long track = 0;
    // Static because PlayDialogString keeps pointing at it, and that global still holds the
    // pointer after the view returns.
    static char name[RVIEWER_NAME_LENGTH];
    // The dialog's base name gets its extension back and is then upper-cased: "music" becomes
    // "MUSIC.ASF".
    std::snprintf(name, sizeof name, "%s.asf", filename);
    for (char* p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    StreamFile = StreamSetFile(name);
    StreamFileDialogOpen(DrawContext.screenCenter.x - 136, DrawContext.screenCenter.y - 100, "Select Stream To Play");
    PlayDialogString = name;
    PlayDialogValue = 0;
    while (!RViewerCancel) {
        EventWait(1);
        // The track count is compared every frame because it can change after StreamSetFile has
        // returned. With known at 0, a count that turns to 12 rebuilds the bar once with a maximum
        // of 12, and later frames leave it alone.
        if (StreamFile && StreamFile->numStreams != known) {
            known = StreamFile->numStreams;
            StreamPlayResetScrollbar(int32_t(known), 0);
        }
        switch (StreamFileDialogQuery(&track)) {
            case STREAM_FILE_DIALOG_PLAY:
                if (StreamFile) {
                    // The running stream is stopped first, because its handle is about to be
                    // overwritten and could not be stopped later.
                    if (RViewerStream) StreamStop(RViewerStream);
                    const s_VOLUME_MIX mix = FRONT_MIX;
                    RViewerStream = StreamStart(StreamFile, uint32_t(track), &mix, RViewerStreamPlayFlags());
                }
                break;
            case STREAM_FILE_DIALOG_STOP:
                if (StreamFile && RViewerStream) {
                    StreamStop(RViewerStream);
                    RViewerStream = nullptr;
                }
                break;
            default: break;
        }
    }
    if (RViewerStream) StreamStop(RViewerStream);
    RViewerStream = nullptr;
    // The file is freed only after the stream that plays from it has been stopped.
    if (StreamFile) StreamFreeFile(StreamFile);
    StreamFile = nullptr;
    // These point at windows that the UIObjectCloseAll below closes, so they are cleared and later
    // queries do not touch them.
    StreamFileDialog = nullptr;
    StreamPlayScrollbar = nullptr;
    UIObjectCloseAll();
}

// ---- Cut-scene view ----

namespace {

constexpr float CUT_SCENE_QUEUE_TIME = 2.0f;

// Clears the handle after stopping, so the menu, the frame loop and the end of the view can each
// call it without stopping the same playback twice.
void StopCutScene() {
    if (RViewerCutScene) QorCutSceneStop(RViewerCutScene);
    RViewerCutScene = nullptr;
}

}  // namespace

void StopCutSceneMenuFunc(s_menu_item*) { StopCutScene(); }

void PlayCutSceneMenuFunc(s_menu_item*) {
    // Play chosen during playback restarts the scene: the old one is stopped before its handle is
    // replaced.
    StopCutScene();
    RViewerCutScene = QorCutScenePlay(RViewerCutSceneName, CUT_SCENE_QUEUE_TIME, 0, 1.0f);
}

// Each run of the task draws the floor grid, which gives the scene a visible ground.
void RViewerCutsceneThread(s_thread*, void*) { DebugDrawFilledGrid(10, 20.0f, 0x202020FF, 0x303030FF); }

// Sets up camera, one global light and the grid task, then idles until the pad button or the menu
// starts the scene. When a scene finishes, the loop releases it and fades back in, ready to play
// again.
void RViewerViewCutscene(char* filename) {
    // The menu callback is given only its menu item, so the name is kept in a global for it.
    std::snprintf(RViewerCutSceneName, sizeof RViewerCutSceneName, "%s", filename);
    RViewerDebugFont();
    MenubarOpen(2, CutSceneMenus, 0);
    const s_Vector3 eye = {0.0f, 5.0f, -20.0f, 0.0f}, origin = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &origin);
    DrawSetCamera(&camera, &eye, &origin);
    DrawFadeClearColor(0x404040FF, 0.25f);
    DrawResetFade();
    DrawSetAmbientLight(0x666666FF);
    // Must come before SceneLightsAddGlobal, so that the light is added to the viewer's own pool
    // and not to the engine's.
    const long engineLights = RViewerSceneLightsBegin();
    const s_Vector3 dir = {0.5f, -1.0f, 0.5f, 0.0f};
    const s_Vector4 colour = {0.6f, 0.6f, 0.6f, 1.0f};
    scene_light* global = SceneLightsAddGlobal(&dir, &colour);
    s_thread* task = ThreadInsertPriorityDebug("RViewerCutsceneThread", nullptr, nullptr, RViewerCutsceneThread,
                                               nullptr, RVIEWER_VIEW_TASK_PRIORITY);
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
    SceneFlags = 0;
    RViewerCutScene = nullptr;
    RViewerCancel = 0;
    while (!RViewerCancel) {
        EventWait(1);
        if (!RViewerCutScene) {
            if (Pad[0].bnew & 0x2000) {
                // Tracking starts before the scene is opened, so that what opening it allocates is
                // included.
                HeapBeginTrack("CutScene-Start");
                RViewerCutScene = QorCutScenePlay(filename, CUT_SCENE_QUEUE_TIME, 0, 1.0f);
                // A cut scene that does not open ends the tracking begun for it.
                if (!RViewerCutScene) HeapEndTrack();
            }
        } else if (!QorCutScenePlaying(RViewerCutScene)) {
            StopCutScene();
            HeapEndTrack();
            DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
        }
    }
    StopCutScene();
    if (task) ThreadKill(task);
    // The light is freed while its pool still exists; the next line shuts that pool down.
    if (global) SceneLightsFree(global);
    RViewerSceneLightsEnd(engineLights);
    UIObjectCloseAll();
    HeapEndTrack();
}
