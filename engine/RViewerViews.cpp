// The resource viewer's 2D views: a texture on a box the developer turns, moves and zooms, with its
// format data and a mip-bias control; every character of a font with a sample sentence; one sprite,
// sprite-animation frame or quad of a sprite set with a play dialog that steps or plays the frames.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/OpenFileDialog.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TrackBall.h"

// Runs three blocking views on one pattern: load an asset into a global, start a drawing task that
// reads it, then loop on EventWait and turn input into changes of the globals the task draws from.
// The task must be killed before its asset is freed, because it holds no reference of its own. The
// texture loop lasts as long as the file dialog or until UIQuitFlag, and the font and sprite loops
// last until RViewerCancel. In the sprite view the scroll bar holds the frame: playback moves the
// bar, PlayDialogQuery copies its value into RVSpriteNum, and the task draws that number.
s_texture* RVTexture = nullptr;
// K is edited by the controls and sent to the texture by the drawing task; L is only read back or
// restored.
float TextureLODBiasK = 0.0f;
float TextureLODBiasL = 0.0f;
// The values found when the texture was loaded, which a reset brings back.
float TextureLODBiasKOrig = 0.0f;
float TextureLODBiasLOrig = 0.0f;
s_Matrix4 BoxMatrix = IDMatrix4;
s_font* RVFont = nullptr;
s_sprite_set* RVSpriteSet = nullptr;
long RVSpriteNum = 0;
s_Vector3 RVSpritePos = {0.0f, 0.0f, -4.0f, 0.0f};
// Screen units per world unit at the sprite's depth, from the last projection that gave a positive
// result. The mouse drag divides by it, so it starts at 1 and not at 0.
float RVSpriteQ = 1.0f;
e_sprite_draw_function RViewerSpriteDrawFunction = SPRITE_FUNCTION_DRAW_SPRITE;
e_sprite_projection_mode RViewerSpriteDrawMode = SPRITE_PROJECTION_3D;

s_window_obj* PlayDialog = nullptr;
s_scrollbar_obj* PlayScrollbar = nullptr;
// Holds the last button press until PlayDialogQuery takes it; a second press before that replaces
// the first.
e_play_dialog_state PlayDialogState = PLAY_DIALOG_IDLE;
// The scroll bar value as of the last PlayDialogQuery, kept for the dialog's draw event.
long PlayDialogValue = 0;
const char* PlayDialogString = "";

// Each id is the enum value itself, which lets ProjMenuFunc hand it straight to ProjMenuSet. The
// item checked here must match the initial RViewerSpriteDrawMode.
s_menu_item ProjMenuItems[2] = {
    {MENU_ITEM_ENABLED, SPRITE_PROJECTION_ORTHO, "2D Orthographic", {}, ProjMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED | MENU_ITEM_CHECKED, SPRITE_PROJECTION_3D, "3D Perspective", {}, ProjMenuFunc, 0, 0},
};
s_menu_item FuncMenuItems[4] = {
    {MENU_ITEM_ENABLED | MENU_ITEM_CHECKED, SPRITE_FUNCTION_DRAW_SPRITE, "SpriteDrawSprite", {}, FuncMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, SPRITE_FUNCTION_DRAW_PARTICLE, "SpriteDrawParticle", {}, FuncMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, SPRITE_FUNCTION_DRAW_ANIM_FRAME, "SpriteDrawAnimFrame", {}, FuncMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, SPRITE_FUNCTION_DRAW_QUAD, "SpriteDrawQuad", {}, FuncMenuFunc, 0, 0},
};
// The counts are written by hand and must follow the sizes of the item arrays, 2 for Proj and 4
// for Func.
s_menu ViewSpriteMenus[4] = {
    {"File", {}, 2, DefaultFileMenuItems},
    {"View", {}, 1, DefaultViewMenuItems},
    {"Proj", {}, 2, ProjMenuItems},
    {"Func", {}, 4, FuncMenuItems},
};

namespace {

constexpr uint32_t PAD_ZOOM_IN = 0x00040000;
constexpr uint32_t PAD_ZOOM_OUT = 0x00000100;
constexpr uint32_t PAD_RESET = 0x00200000;
constexpr uint32_t PAD_BIAS_UP = 0x00000800;
constexpr uint32_t PAD_BIAS_DOWN = 0x00000400;
constexpr float VIEW_SPEED = 3.0f;
constexpr float TRACKBALL_SIZE = 0.4f;

// The tasks get a null record, so whatever they draw has to be in globals before they first run.
s_thread* StartTask(const char* name, ThreadFunc func) {
    return ThreadInsertPriorityDebug(name, nullptr, nullptr, func, nullptr, RVIEWER_VIEW_TASK_PRIORITY);
}

// Takes the handle by reference and clears it, so a second call does nothing.
void KillTask(s_thread*& task) {
    if (task) ThreadKill(task);
    task = nullptr;
}

void LookAt(const s_Vector3& eye, const s_Vector3& target) {
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &target);
    DrawSetCamera(&camera, &eye, &target);
}

void ReadBias(s_texture* texture) {
    TextureGetLODBias(texture, &TextureLODBiasK, &TextureLODBiasL);
    TextureLODBiasKOrig = TextureLODBiasK;
    TextureLODBiasLOrig = TextureLODBiasL;
}

// The 16-bit entries of a palette lie in two planes of 512 bytes: alpha and red pairs in the first,
// green and blue pairs in the second.
uint32_t PaletteColor(const s_texture_map& map, uint32_t index) {
    // Entry 3, for example, uses bytes 6 and 7 of each plane. The stored alpha, ar[0], is left out
    // and the low byte is set to 0xFF, so transparent entries still show as opaque swatches.
    const uint8_t* ar = map.palette + 2 * index;
    const uint8_t* gb = map.palette + TEXTURE_PALETTE_PLANE + 2 * index;
    return (uint32_t(ar[1]) << 24) | (uint32_t(gb[0]) << 16) | (uint32_t(gb[1]) << 8) | 0xFF;
}

// A box from (-1, -1, -1) to (1, 1, 1) with the whole bound texture on every face.
void DrawTexturedBox() {
    // The corner index is three bits: 4 selects +x, 2 selects +y and 1 selects +z, so corner 5 is
    // (1, -1, 1).
    static const float kCorners[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                         {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
    // The four side faces start with their two lower corners, which get v = 1 from kUV, so the
    // picture stands upright on them. A change to the corner order turns or mirrors the texture on
    // that face.
    static const uint8_t kFaces[6][4] = {{1, 5, 7, 3}, {4, 0, 2, 6}, {5, 4, 6, 7},
                                         {0, 1, 3, 2}, {3, 7, 6, 2}, {0, 4, 5, 1}};
    static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    DrawBegin(PRIM_QUAD);
    for (const auto& f : kFaces)
        for (int i = 0; i < 4; ++i) {
            // Starts from the context's current vertex, so the fields not set below keep their
            // current values.
            s_draw_vertex v = DrawContext.vertex;
            v.coord = {kCorners[f[i]][0], kCorners[f[i]][1], kCorners[f[i]][2], 1.0f};
            v.u = kUV[i][0];
            v.v = kUV[i][1];
            DrawVertex(&v);
        }
    DrawEnd();
}

// The palette grid only shows palettes the size of a row of eight or more.
float TitleSafeBottom() { return float(DrawContext.screenSize.y - DrawContext.screenTitleSafe.y); }

}  // namespace

// ---- Texture view ----

void RViewerDrawPalette(s_texture* texture) {
    // A size of 0 means the texture has no palette, and nothing is drawn.
    const uint32_t bytes = TextureGetClutSize(texture);
    if (!bytes || !texture->file.maps || !texture->file.maps[0].palette) return;
    const s_texture_map& map = texture->file.maps[0];
    // Eight columns at 4 bytes an entry make 32 bytes a row: 1024 bytes give 32 rows and 256
    // cells, 64 bytes give 2 rows and 16 cells.
    const uint32_t rows = bytes / 32;
    const uint32_t count = map.paletteSize;
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t j = 0; j < rows; ++j) {
            // Entries run down the columns: with 32 rows, column 1 starts at entry 32.
            const uint32_t index = i * rows + j;
            // Leaves only the current column, but the index grows with every cell, so the later
            // columns stop at their first one. This keeps the reads inside the palette when the
            // grid has more cells than entries.
            if (index >= count) break;
            DrawSetFlatColor(PaletteColor(map, index));
            const s_Vector3 centre = {float(DrawContext.screenCenter.x) + 210.0f + 12.0f * float(i),
                                      48.0f + 12.0f * float(j), 0.0f, 0.0f};
            DrawFilledSquare(&centre, 12.0f);
        }
    DrawSetFlatColor(0xFFFFFFFF);
}

void RViewerViewTextureThread(s_thread*, void*) {
    if (!RVTexture) return;
    DrawSetProjection(DC_PROJ_3D);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    DrawEnableTexture(1);
    DrawSetTexture(RVTexture, 0);
    DrawSetFlatColor(0xFFFFFFFF);
    // K is applied again every frame, which is how a change made by the controls or a newly loaded
    // texture takes effect. Reading both values back makes the text below show what the texture
    // reports.
    TextureSetLODBias(RVTexture, TextureLODBiasK);
    TextureGetLODBias(RVTexture, &TextureLODBiasK, &TextureLODBiasL);
    DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
    DrawPushMatrix(&BoxMatrix);
    DrawTexturedBox();
    DrawPopMatrix();
    DrawSetTexture(nullptr, 0);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    if (TextureGetClutSize(RVTexture)) RViewerDrawPalette(RVTexture);

    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    RViewerDebugFont();
    FontSetJustification(FONT_JUSTIFY_LEFT);
    const float x = float(DrawContext.screenTitleSafe.x) + 2.0f;
    // Screen y grows downward, so the text lines are placed by subtracting from the bottom of the
    // title-safe area.
    const float b = TitleSafeBottom();
    const s_texture_map* map0 = RVTexture->file.maps;
    const char* name = RVTexture->dataEntry ? RVTexture->dataEntry->name : "";
    FontPrintf(x, b - 100.0f, "%.16s", name);
    FontPrintf(x, b - 80.0f, "Number of MipMaps: %d", int(TextureGetNumMips(RVTexture)));
    FontPrintf(x, b - 60.0f, "MipMap bias K: %2.1f", double(TextureLODBiasK));
    if (map0)
        FontPrintf(x, b - 20.0f, "Size: %dx%d (%d bit)", int(map0->width), int(map0->height), int(map0->depth));
    const bool alpha = RVTexture->flags & (TF_Has_Alpha | TF_Has_Transparent);
    FontPrintf(x, b, "Format: %s, Has Alpha = %s ", TextureGetFormatName(RVTexture), alpha ? "Yes" : "No");

    FontSetJustification(FONT_JUSTIFY_RIGHT);
    const float rx = float(DrawContext.screenSize.x - DrawContext.screenTitleSafe.x) - 2.0f;
    // These controls are read only when no mouse is connected. The three lines after this block
    // stay in both cases, since the bias and reset buttons are read from the pad either way.
    if (!Mouse.connected) {
        FontDrawString(rx, b - 200.0f, "\x93 / \x92 : Select", 0);
        FontDrawString(rx, b - 180.0f, "\x9f : Close", 0);
        FontDrawString(rx, b - 160.0f, "Left Thumbstick : Move", 0);
        FontDrawString(rx, b - 140.0f, "Right Thumbstick : Rotate", 0);
        FontDrawString(rx, b - 120.0f, "\x86 : Zoom In", 0);
        FontDrawString(rx, b - 100.0f, "\x88 : Zoom Out", 0);
    }
    FontDrawString(rx, b - 80.0f, "\x81 : Increase K Value", 0);
    FontDrawString(rx, b - 60.0f, "\x80 : Decrease K Value", 0);
    FontDrawString(rx, b, "\x9a : Reset", 0);
    FontSetJustification(FONT_JUSTIFY_LEFT);
}

// Carries out one frame of input. The position lives in pos and is copied into the matrix at the
// end; the rotation is rebuilt from rot with the pad, but builds up in the matrix itself with the
// mouse.
void RViewerViewTextureUI(s_texture*, s_Vector3* pos, s_Vector3* rot, float* newz, s_Matrix4* matrix) {
    s_Vector3 centre = {matrix->element[3], matrix->element[7], matrix->element[11], 0.0f};
    s_Vector3 screen = {0.0f, 0.0f, 0.0f, 0.0f};
    // q converts mouse travel to world units at the box's depth: with q = 100, a drag of 50 moves
    // the box 0.5. The negated test also catches NaN, and 1 then stands in so the divisions below
    // stay finite.
    float q = DrawWorld2Screen(&screen, &centre);
    if (!(q > 0.0f)) q = 1.0f;
    const s_pad& pad = Pad[0];
    // Scaled by the frame time, so speed does not depend on the frame rate: a frame of 1/60 second
    // gives a step of 0.05.
    const float step = VIEW_SPEED * RealDeltaTime;
    bool reset = false;
    if (!Mouse.connected) {
        s_Vector3 left, right, normal;
        PadAnalogToVectorXZ(&pad, 4, &left, &normal);
        PadAnalogToVectorXZ(&pad, 14, &right, &normal);
        pos->x -= step * left.x;
        pos->y += step * left.z;
        rot->x -= step * right.z;
        rot->y -= step * right.x;
        // With both zoom buttons held, zoom in wins.
        if (pad.bdown & PAD_ZOOM_IN)
            pos->z -= step;
        else if (pad.bdown & PAD_ZOOM_OUT)
            pos->z += step;
        Matrix4CreateXYZ(matrix, rot->x, rot->y, rot->z);
        reset = pad.bnew & PAD_RESET;
    } else {
        s_window_obj* list = OpenFileDialogPtrGet();
        // While the pointer is over the file list, the mouse belongs to the list: dragging or
        // scrolling there must not move the box. The reset button is not read then either.
        const bool overList = list && UIMouseWithin(&list->obj.rect);
        if (!overList) {
            TrackballUpdate(matrix, &screen, TRACKBALL_SIZE);
            if (pad.bnew & PAD_RESET) {
                reset = true;
            } else {
                *newz -= 0.25f * float(Mouse.analog[2]);
                // Moves a quarter of the remaining way to the target on each call, which smooths
                // the zoom: from 0 towards 1 it passes 0.25, 0.4375 and 0.578.
                pos->z += 0.25f * (*newz - pos->z);
                if (Mouse.buttonDown & 2) {
                    pos->x += float(Mouse.analog[4]) / q;
                    // Subtracted because screen y grows downward and world y upward.
                    pos->y -= float(Mouse.analog[5]) / q;
                }
            }
        }
    }
    if (reset) {
        // Everything that feeds the box's placement is reset together. newz has to match pos->z,
        // or the smoothing would pull the box back towards the old zoom on the following frames.
        TrackballInit(TRACKBALL_SIZE);
        *matrix = IDMatrix4;
        *pos = {0.0f, 0.0f, 0.0f, 0.0f};
        *rot = {0.0f, 0.0f, 0.0f, 0.0f};
        *newz = pos->z;
        TextureLODBiasK = TextureLODBiasKOrig;
        TextureLODBiasL = TextureLODBiasLOrig;
    } else {
        // Written after the rotation step, so the position holds whichever branch produced the
        // matrix. A reset skips this, as the identity matrix already has a zero translation.
        matrix->element[3] = pos->x;
        matrix->element[7] = pos->y;
        matrix->element[11] = pos->z;
    }
    // K moves in steps of 0.1 and is held between -10 and 10, so 9.95 goes to 10. This runs after
    // the reset, so a bias press in the same frame acts on the restored value.
    if (pad.brepeat & PAD_BIAS_UP) TextureLODBiasK = std::fmin(TextureLODBiasK + 0.1f, 10.0f);
    if (pad.brepeat & PAD_BIAS_DOWN) TextureLODBiasK = std::fmax(TextureLODBiasK - 0.1f, -10.0f);
}

void RViewerViewTexture(char* name, long*) {
    RViewerDebugFont();
    MenubarOpen(2, DefaultMenus, 0);
    RViewerCancel = 0;
    RViewerFixName(name);
    RVTexture = TextureLoad(name, nullptr);
    if (!RVTexture) RViewerLoadFailed(name);
    ReadBias(RVTexture);
    // With the eye at z = 4, the box's front face at z = 1 starts 3 units away.
    LookAt({0.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    BoxMatrix = IDMatrix4;
    TrackballInit(TRACKBALL_SIZE);
    s_Vector3 pos = {0.0f, 0.0f, 0.0f, 0.0f}, rot = {0.0f, 0.0f, 0.0f, 0.0f};
    float newz = 0.0f;
    s_thread* task = StartTask("RViewerViewTextureThread", RViewerViewTextureThread);
    // The list row on show. Row 0 is taken as already loaded, so the first query that gives
    // another row triggers a load.
    long loaded = 0;
    while (OpenFileDialogExists()) {
        EventWait(1);
        RViewerViewTextureUI(RVTexture, &pos, &rot, &newz, &BoxMatrix);
        int32_t row = 0;
        ListDialogQuery(OpenFileDialogPtrGet(), &row);
        long at = row;
        // Loads only when the row has changed and the list has an entry for it; otherwise the
        // present texture stays.
        if (at != loaded && OpenFileDialogFileListGet(&at)) {
            if (RVTexture) TextureFree(RVTexture);
            char next[RVIEWER_NAME_LENGTH];
            // RViewerFixName takes a writable string, so the list's entry is copied first. Longer
            // names are cut to fit, with the terminator kept.
            std::snprintf(next, sizeof next, "%s", OpenFileDialogFileListGet(&at));
            RViewerFixName(next);
            RVTexture = TextureLoad(next, nullptr);
            if (!RVTexture) RViewerLoadFailed(next);
            ReadBias(RVTexture);
            loaded = at;
        }
        if (UIQuitFlag) break;
    }
    // The task reads RVTexture on every frame, so it has to end before the texture is freed.
    KillTask(task);
    if (RVTexture) {
        TextureSetLODBias(RVTexture, 0.0f);
        TextureFree(RVTexture);
    }
    RVTexture = nullptr;
    // Needed because UIQuitFlag can end the loop while the dialog is still open.
    OpenFileDialogShutdown();
    UIObjectCloseAll();
}

// ---- Font view ----

void RViewerFontLayout(float margin, float cellWidth, float cellHeight, float screenWidth, s_Vector2* out) {
    const float right = screenWidth - (margin + 40.0f);
    float x = margin + 40.0f, y = margin + 80.0f;
    for (int i = 0; i < RVIEWER_FONT_CHAR_COUNT; ++i) {
        out[i] = {x, y};
        x += cellWidth;
        if (x >= right) {
            x = margin + 40.0f;
            y += cellHeight;
        }
    }
}

void RViewerViewFontThread(s_thread*, void*) {
    if (!RVFont) return;
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetConstantZ(10.0f);
    FontSetDefaults(RVFont);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetMode(0);
    // Point filtering shows the glyph texels without blending. The setting outlasts this function,
    // so linear filtering is put back at the end.
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_POINT);
    DrawSetFlatColor(0xFFFFFFFF);
    s_Vector2 at[RVIEWER_FONT_CHAR_COUNT];
    RViewerFontLayout(float(DrawContext.screenTitleSafe.x), float(RVFont->width), float(RVFont->height),
                      float(DrawContext.screenSize.x), at);
    for (int i = 0; i < RVIEWER_FONT_CHAR_COUNT; ++i) {
        FontMoveTo(at[i].x, at[i].y);
        // The codes run from 32 to 159; the unsigned cast keeps those above 127 from turning
        // negative.
        FontDrawChar(uint8_t(RVIEWER_FONT_FIRST_CHAR + i));
    }
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetMode(1);
    const float cx = float(DrawContext.screenCenter.x);
    FontDrawString(cx, 340.0f, "The quick brown fox jumps", 0);
    FontDrawString(cx, 340.0f + FontCharHeight(), "over the lazy dog", 0);
    DrawSetTextureFilterMode(DC_TEXTURE_FILTER_LINEAR);
}

void RViewerViewFont(char* name) {
    RViewerDebugFont();
    MenubarOpen(2, DefaultMenus, 0);
    RViewerCancel = 0;
    RViewerFixName(name);
    RVFont = FontLoad(name, nullptr);
    // No task has been started yet, so only the menu bar needs closing.
    if (!RVFont) {
        RViewerLoadFailed(name);
        UIObjectCloseAll();
        return;
    }
    s_thread* task = StartTask("RViewerViewFontThread", RViewerViewFontThread);
    while (!RViewerCancel) EventWait(1);
    KillTask(task);
    FontFree(RVFont);
    RVFont = nullptr;
    // The drawing task made RVFont the current font. With that font freed, DebugFont has to take
    // its place before more text is drawn.
    FontSetDefaults(DebugFont);
    UIObjectCloseAll();
}

// ---- Play dialog ----

int PlayButtonFunc(s_ui_object*) {
    PlayDialogState = PLAY_DIALOG_PLAY;
    return 1;
}

int StopButtonFunc(s_ui_object*) {
    PlayDialogState = PLAY_DIALOG_STOP;
    return 1;
}

// Handles the draw event alone. The number is the one PlayDialogQuery last stored, so it changes
// only while a view keeps querying.
int PlayDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type == UI_OBJ_EVENT_DRAW) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %ld", PlayDialogString, PlayDialogValue);
        UISetFlatColor(0x000000FF);
        UIFontDrawStringRelative(&obj->rect, 8.0f, 44.0f, text);
    }
    return 0;
}

namespace {

s_scrollbar_obj* OpenPlayScrollbar(s_window_obj* win, const s_Irect16& rect, int32_t max, int32_t value) {
    // Turns a frame count into the bar's top value: 10 frames give 9, while 1 and 0 are passed as
    // they are. The sprite loop computes the same range to detect a change, so the two formulas
    // must stay alike.
    s_scrollbar_obj* bar = ScrollbarOpen(&rect, SCROLLBAR_FLAG_HORIZONTAL, 1, max > 1 ? max - 1 : max, value);
    if (bar && win) UIObjectLink(&win->obj, &bar->obj);
    return bar;
}

}  // namespace

// Returns null and leaves the dialog globals as they were if the window cannot be opened. The name
// is kept as a pointer and not copied, so it must outlive the dialog; the sprite view passes a
// literal.
s_window_obj* PlayDialogOpen(int32_t x, int32_t y, int32_t max, int32_t value, const char* title, const char* name) {
    RViewerDebugFont();
    const s_Irect16 rect = {int16_t(x), int16_t(y), 250, 110};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, title, nullptr);
    if (!win) return nullptr;
    UIObjectSetEventFunc(&win->obj, PlayDialogEventFunc);
    PlayScrollbar = OpenPlayScrollbar(win, {8, 48, 234, 20}, max, value);
    RViewerLinkButton(win, win->obj.rect.w - 128, win->obj.rect.h - 32, "Play", 0x2000, PlayButtonFunc);
    RViewerLinkButton(win, win->obj.rect.w - 64, win->obj.rect.h - 32, "Stop", 0x400, StopButtonFunc);
    PlayDialog = win;
    PlayDialogString = name;
    PlayDialogState = PLAY_DIALOG_IDLE;
    return win;
}

// Reading a press also clears it, so each one is reported once and later calls return idle. The
// value is refreshed on every call, pressed or not; without a dialog or scroll bar, *value is left
// alone.
e_play_dialog_state PlayDialogQuery(long* value) {
    const e_play_dialog_state state = PlayDialogState;
    PlayDialogState = PLAY_DIALOG_IDLE;
    if (PlayDialog && PlayScrollbar) {
        PlayDialogValue = long(PlayScrollbar->value);
        if (value) *value = PlayDialogValue;
    }
    return state;
}

void PlayDialogSetValue(long value) {
    // Only the bar moves here. The new value reaches PlayDialogValue and the caller's frame number
    // at the next PlayDialogQuery.
    if (PlayScrollbar) ScrollbarSetValue(PlayScrollbar, int32_t(value));
}

// Changes the range by replacing the bar. The old rectangle is copied before the bar is closed, so
// the new one appears in the same place; without an old bar, the position used by PlayDialogOpen
// applies.
void PlayResetScrollbar(int32_t max, int32_t value) {
    if (!PlayDialog) return;
    s_Irect16 rect = {8, 48, 234, 20};
    if (PlayScrollbar) {
        rect = PlayScrollbar->obj.rect;
        UIObjectClose(&PlayScrollbar->obj);
    }
    PlayScrollbar = OpenPlayScrollbar(PlayDialog, rect, max, value);
}

// ---- Sprite view ----

void ProjMenuSet(long id) {
    // Keeps the check marks exclusive, like radio buttons. An id that matches no item clears them
    // all but is still stored as the mode.
    for (s_menu_item& item : ProjMenuItems) {
        if (long(item.id) == id)
            item.flags |= MENU_ITEM_CHECKED;
        else
            item.flags &= ~MENU_ITEM_CHECKED;
    }
    RViewerSpriteDrawMode = e_sprite_projection_mode(id);
}

void FuncMenuSet(long id) {
    for (s_menu_item& item : FuncMenuItems) {
        if (long(item.id) == id)
            item.flags |= MENU_ITEM_CHECKED;
        else
            item.flags &= ~MENU_ITEM_CHECKED;
    }
    RViewerSpriteDrawFunction = e_sprite_draw_function(id);
}

void ProjMenuFunc(s_menu_item* item) { ProjMenuSet(long(item->id)); }
void FuncMenuFunc(s_menu_item* item) { FuncMenuSet(long(item->id)); }

long RViewerSpriteFrameCount(const s_sprite_set* set, e_sprite_draw_function function) {
    if (!set) return 0;
    // These two functions draw animation 0, so its length counts, or 0 if the set has no
    // animation. The other functions step through the set's sprites.
    if (function == SPRITE_FUNCTION_DRAW_ANIM_FRAME || function == SPRITE_FUNCTION_DRAW_QUAD)
        return set->numAnimation > 0 && set->animations && set->animations[0] ? set->animations[0]->numFrame : 0;
    return set->numSprite;
}

void RViewerViewSpriteThread(s_thread*, void*) {
    if (!RVSpriteSet) return;
    s_Vector3 screen = {0.0f, 0.0f, 0.0f, 0.0f};
    float q = DrawWorld2Screen(&screen, &RVSpritePos);
    // A result that is not positive is dropped and the last good scale kept, so the mouse drag
    // always has a positive divisor.
    if (q > 0.0f) RVSpriteQ = q;
    s_Vector3 at = RVSpritePos;
    float size = 1.0f;
    if (RViewerSpriteDrawMode == SPRITE_PROJECTION_ORTHO) {
        DrawSetProjection(DC_PROJ_ORTHO);
        // Orthographic drawing works in screen units, so the projected position and scale replace
        // the world ones. With a scale of 120, the size becomes 120 in place of 1, which keeps the
        // sprite's place and apparent size when the mode is switched.
        at = screen;
        size = RVSpriteQ;
    } else {
        DrawSetProjection(DC_PROJ_3D);
    }
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSquare(&at, size);
    const int32_t n = int32_t(RVSpriteNum);
    switch (RViewerSpriteDrawFunction) {
        case SPRITE_FUNCTION_DRAW_SPRITE: SpriteDrawSprite(RVSpriteSet, n, &at, size); break;
        case SPRITE_FUNCTION_DRAW_PARTICLE: SpriteDrawParticle(RVSpriteSet, n, &at, size); break;
        case SPRITE_FUNCTION_DRAW_ANIM_FRAME:
            // The Func menu allows this choice for a set without animations; then only the square
            // is drawn.
            if (RVSpriteSet->numAnimation > 0) SpriteDrawAnimFrame(RVSpriteSet, 0, n, &at, size);
            break;
        case SPRITE_FUNCTION_DRAW_QUAD: {
            s_Matrix4 m;
            // Using the game time as the angle about z keeps the quad turning. The position is
            // written afterwards, into the translation elements.
            Matrix4CreateXYZ(&m, 0.0f, 0.0f, GameTime);
            m.element[3] = at.x, m.element[7] = at.y, m.element[11] = at.z;
            if (RVSpriteSet->numAnimation > 0) SpriteDrawQuad(RVSpriteSet, 0, n, &m);
            break;
        }
        default: break;
    }
}

void RViewerViewSprite3D(char* name) {
    LookAt({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -4.0f, 0.0f});
    RViewerCancel = 0;
    RViewerFixName(name);
    // The position is a global that survives the view, so the last session's drag is undone here,
    // putting the sprite 4 units in front of the eye.
    RVSpritePos = {0.0f, 0.0f, -4.0f, 0.0f};
    RVSpriteSet = SpriteLoad(name, nullptr);
    // Returns before the menu bar, task and dialog exist, so there is nothing to take down.
    if (!RVSpriteSet) {
        RViewerLoadFailed(name);
        return;
    }
    RViewerDebugFont();
    MenubarOpen(4, ViewSpriteMenus, 0);
    // Choice and check mark also persist between visits, so both menus are set again. A set with
    // animations opens on its frames, any other on its sprites.
    FuncMenuSet(RVSpriteSet->numAnimation > 0 ? SPRITE_FUNCTION_DRAW_ANIM_FRAME : SPRITE_FUNCTION_DRAW_SPRITE);
    ProjMenuSet(SPRITE_PROJECTION_3D);
    s_thread* task = StartTask("RViewerViewSpriteThread", RViewerViewSpriteThread);
    RVSpriteNum = 0;
    // Opened with an empty range; the first pass of the loop below replaces the bar if the set has
    // frames.
    PlayDialogOpen(DrawContext.screenTitleSafe.x, DrawContext.screenSize.y - DrawContext.screenTitleSafe.y - 108, 0,
                   0, "Play Animation", "Frame: ");
    float frame = 0.0f;
    bool playing = false;
    while (!RViewerCancel) {
        EventWait(1);
        const long count = RViewerSpriteFrameCount(RVSpriteSet, RViewerSpriteDrawFunction);
        // The scroll bar's range for `count` frames, as the play dialog gives it.
        const float range = float(count > 1 ? count - 1 : count);
        // Choosing another item in the Func menu can change the frame count. Going from 12 sprites
        // to 8 animation frames changes the range from 11 to 7, so the bar is rebuilt and the view
        // restarts at frame 0, before an old number can exceed the new range.
        if (PlayScrollbar && PlayScrollbar->maxValue != range) {
            PlayResetScrollbar(int32_t(count), 0);
            RVSpriteNum = 0;
            frame = 0.0f;
        }
        // RVSpriteNum is updated even when no button was pressed, so dragging the bar while
        // stopped shows that frame. Play starts from the bar's present position.
        switch (PlayDialogQuery(&RVSpriteNum)) {
            case PLAY_DIALOG_PLAY:
                playing = true;
                frame = float(RVSpriteNum);
                break;
            case PLAY_DIALOG_STOP: playing = false; break;
            default: break;
        }
        if (playing && count > 0) {
            // Playback runs at 20 frames a second. The fraction is kept in frame because the bar
            // receives whole numbers: at 60 passes a second each adds a third, so the picture
            // changes about every third pass.
            frame += 20.0f * RealDeltaTime;
            if (frame > float(count)) frame -= float(count);
            PlayDialogSetValue(long(frame));
        }
        if (Mouse.connected && !UIDisableMouse) {
            if (Mouse.buttonDown & 3) {
                // Dividing by the scale makes the sprite follow the pointer at any depth.
                RVSpritePos.x += float(Mouse.analog[4]) / RVSpriteQ;
                RVSpritePos.y -= float(Mouse.analog[5]) / RVSpriteQ;
            }
            RVSpritePos.z -= float(Mouse.analog[2]);
        }
    }
    KillTask(task);
    SpriteFree(RVSpriteSet);
    RVSpriteSet = nullptr;
    // The pointers are cleared before the objects are closed, so the play dialog functions find
    // null and do nothing rather than use a closed window or bar.
    PlayDialog = nullptr;
    PlayScrollbar = nullptr;
    UIObjectCloseAll();
}
