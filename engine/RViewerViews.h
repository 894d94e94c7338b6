// The state and steps of the resource viewer's texture, font, sprite, sound, stream and cut-scene views
// (their entry points are in RViewer.h).
#pragma once

#include <cstdint>

#include "engine/RViewer.h"

struct s_texture;
struct s_font;
struct s_sprite_set;
struct s_sfx_bank;
struct s_stream;
struct s_stream_file;
struct s_qor_cut_scene;
struct s_thread;

// DebugFont current at scale 1 by 1, as the viewer's menu bars and dialogs take it.
void RViewerDebugFont();
// A button with its pad key linked into `win`; NULL when no record was left for it.
s_button_obj* RViewerLinkButton(s_window_obj* win, int32_t x, int32_t y, const char* text, uint32_t key,
                                UIButtonFunc func);

// ---- Texture, font and sprite views ----

enum e_sprite_draw_function {
    SPRITE_FUNCTION_DRAW_SPRITE = 0,
    SPRITE_FUNCTION_DRAW_PARTICLE = 1,
    SPRITE_FUNCTION_DRAW_ANIM_FRAME = 2,
    SPRITE_FUNCTION_DRAW_QUAD = 3,
    SPRITE_FUNCTION_COUNT = 4
};
enum e_sprite_projection_mode { SPRITE_PROJECTION_ORTHO = 0, SPRITE_PROJECTION_3D = 1 };

extern s_texture* RVTexture;
extern float TextureLODBiasK, TextureLODBiasL;
extern float TextureLODBiasKOrig, TextureLODBiasLOrig;
extern s_Matrix4 BoxMatrix;
extern s_font* RVFont;
extern s_sprite_set* RVSpriteSet;
extern long RVSpriteNum;
extern s_Vector3 RVSpritePos;
extern float RVSpriteQ;
extern e_sprite_draw_function RViewerSpriteDrawFunction;
extern e_sprite_projection_mode RViewerSpriteDrawMode;
extern s_menu ViewSpriteMenus[4];
extern s_menu_item ProjMenuItems[2];
extern s_menu_item FuncMenuItems[4];

// One frame of the texture view's controls: pad sticks and buttons, or the pointer; the mip bias.
void RViewerViewTextureUI(s_texture* texture, s_Vector3* pos, s_Vector3* rot, float* newz, s_Matrix4* matrix);
void RViewerDrawPalette(s_texture* texture);
void RViewerViewTextureThread(s_thread* thread, void* record);
void RViewerViewFontThread(s_thread* thread, void* record);
void RViewerViewSpriteThread(s_thread* thread, void* record);
// The font view's character cells: characters 32 to 159 in fixed cells from (margin + 40, margin + 80),
// wrapping where a cell would start within margin + 40 of the right edge.
constexpr int RVIEWER_FONT_FIRST_CHAR = 32;
constexpr int RVIEWER_FONT_CHAR_COUNT = 128;
void RViewerFontLayout(float margin, float cellWidth, float cellHeight, float screenWidth, s_Vector2* out);
void ProjMenuSet(long id);
void FuncMenuSet(long id);
void ProjMenuFunc(s_menu_item* item);
void FuncMenuFunc(s_menu_item* item);
// The frames the sprite view steps through with this drawing function.
long RViewerSpriteFrameCount(const s_sprite_set* set, e_sprite_draw_function function);

// ---- Sound, stream and cut-scene views ----

struct s_sfx_remap_rviewer {
    const char* name;  // the sound's name in the bank
    uint32_t index;    // the sound's position in the bank
};

enum e_stream_file_dialog_state {
    STREAM_FILE_DIALOG_IDLE = 0,
    STREAM_FILE_DIALOG_PLAY = 1,
    STREAM_FILE_DIALOG_STOP = 2
};

extern const char** SfxStrings;
extern s_sfx_remap_rviewer* SfxRemap;
extern long SfxIndex;
extern s_listbox SfxListBox;
extern s_window_obj* StreamFileDialog;
extern s_scrollbar_obj* StreamPlayScrollbar;
extern e_stream_file_dialog_state StreamFileDialogState;
extern s_stream_file* StreamFile;
extern int StreamLooping;
extern s_stream* RViewerStream;
extern s_qor_cut_scene* RViewerCutScene;
extern char RViewerCutSceneName[16];
extern s_menu CutSceneMenus[2];
extern s_menu_item CutSceneMenuItems[2];

// Orders sound entries by name without regard to case; equal names by bank position.
int SfxNameSort(const void* a, const void* b);
s_window_obj* SfxDialogOpen(int32_t x, int32_t y, s_sfx_bank* bank);
void SfxDialogClose();
int SfxListFunc(s_ui_object* obj, e_ui_obj_event_type type);
int PlaySfxButtonFunc(s_ui_object* button);
int StopSfxButtonFunc(s_ui_object* button);
int CloseSfxButtonFunc(s_ui_object* button);
int SfxDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);

s_window_obj* StreamFileDialogOpen(int32_t x, int32_t y, const char* title);
e_stream_file_dialog_state StreamFileDialogQuery(long* value);
void StreamPlayResetScrollbar(int32_t max, int32_t value);
int StreamPlayButtonFunc(s_ui_object* button);
int StreamStopButtonFunc(s_ui_object* button);
int StreamLoopButtonFunc(s_ui_object* button);
int StreamFileDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
// The play flags a track starts with: 2 (loop) while the Loop box is checked.
uint32_t RViewerStreamPlayFlags();

void PlayCutSceneMenuFunc(s_menu_item* item);
void StopCutSceneMenuFunc(s_menu_item* item);
void RViewerCutsceneThread(s_thread* thread, void* record);
