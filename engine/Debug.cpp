// The debug module: the debug assets, the display slot cycled from the first controller, the bar panel
// and the memory display, the 3D debug shapes, and the number formatter. Everything runs on the main thread, in the task
// list or in the callers' own drawing code.
#include "engine/Debug.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/Pad.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"

// Fills, draws with and releases the debug globals below. A cold reset empties the display list
// and enters the memory display first; a warm reset loads the assets and inserts the thread that
// calls the selected entry. Both displays here paint in a fixed order: PanelBegin sets draw state
// and layout, PanelFill paints the background, PanelRow one row at a time, PanelEnd puts the Z
// mode and font scale back. The 3D shapes are separate and set projection, texture and colour
// themselves on each call.
s_wad* DebugWad = nullptr;
s_wad* SystemWad = nullptr;
s_font* DebugFont = nullptr;
s_font* DebugFontLarge = nullptr;
s_font* DebugIconFont = nullptr;
s_model* DebugSphere = nullptr;
DebugTimingFunc DebugTimingFuncList[DEBUG_MAX_TIMING_FUNCS] = {};
long NumDebugTimingFunc = 0;
long DebugTimingFuncIndex = -1;
s_thread* DebugTimingThreadPtr = nullptr;
long DebugTimingDisplay = 0;
s_heap_def HeapDefs[2] = {{"Main Heap", 0xFF0000FF, MainHeapMemoryInfo},
                          {"MEM2 Heap", 0x00FF00FF, ExtraHeapMemoryInfo}};
int HeapDefIndex = 0;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GREY = 0x808080FF;
constexpr uint32_t YELLOW = 0xFFFF00FF;
constexpr uint32_t BEVEL_LIGHT = 0x808080FF;
constexpr uint32_t BEVEL_DARK = 0x404040FF;
constexpr uint32_t TIMING_PANEL_COLOR = 0x202020B4;
constexpr uint32_t MEMORY_PANEL_COLOR = 0x000064C8;
constexpr size_t DIRECTORY_SIZE = 256;

// The whole part of a drawing measure; values beyond the screen's coordinate range (or NaN, from a
// time that was never written) saturate instead of wrapping.
int32_t Whole(float value) {
    // NaN fails any ordered comparison, so the negated test catches it along with the low values,
    // and `value != value` then tells the two apart. In range the cast drops the fraction: 12.9
    // gives 12, -12.9 gives -12.
    if (!(value > -32768.0f)) return value != value ? 0 : -32768;
    if (value > 32767.0f) return 32767;
    return int32_t(value);
}

// True on the frame the first controller, holding the debug shift button, newly presses `button`.
bool DebugShiftPressed(uint32_t button) {
    return (Pad[0].bdown & DEBUG_SHIFT_BUTTON) && (Pad[0].shift.bnew & button);
}

// What the bar panel and the memory display share: the render state, the debug font, and the panel's
// rows laid out on the bottom edge of the title-safe area.
struct s_panel {
    uint32_t oldZMode;
    float textScaleX, textScaleY;
    int32_t lineHeight;
    s_Irect16 rect;     // the whole panel
    s_Irect16 bar;      // the bar of the current row (x, w and h fixed, y per row)
    int32_t barWidth;   // the full bar's width
    int32_t labelX;
};

// One row more than asked is laid out, because row 0 is the header the display prints itself. With
// 2 rows and a line height of 14 the panel is 42 high and row 1 starts 14 below its top.
s_panel PanelBegin(long rows, float lineGap) {
    s_panel p;
    p.oldZMode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    FontSetDefaults(DebugFont);
    // Read after FontSetDefaults, so PanelEnd puts back the scale in force at this point, not one
    // the caller had set earlier.
    FontGetScale(&p.textScaleX, &p.textScaleY);

    float spriteX = 1.0f, spriteY = 1.0f;
    DrawGetSpriteScale(&spriteX, &spriteY);
    const s_S32Vector2 safe = DrawContext.screenTitleSafe;
    p.lineHeight = Whole(FontCharHeight() + lineGap);
    const int32_t height = Whole(float(rows + 1) * float(p.lineHeight));
    p.rect.x = int16_t(Whole(float(safe.x) * spriteX));
    p.rect.y = int16_t(Whole(float(DrawContext.screenSize.y - safe.y - height)));
    p.rect.w = int16_t(Whole(float(DrawContext.screenSize.x) - 2.0f * float(safe.x) * spriteX));
    p.rect.h = int16_t(height);

    p.bar = p.rect;
    p.bar.x = int16_t(Whole(float(p.rect.x) + float(Whole(160.0f * p.textScaleX + 4.0f * spriteX))));
    p.bar.h = int16_t(Whole(16.0f * spriteY));
    // At scales of 1 the bar starts 164 into the panel, leaving room for label and percentage. A
    // panel 576 wide gets a bar of 404, which ends at 568, the same 8 from the edge as the label
    // on the left.
    p.barWidth = Whole(float(p.rect.w) - 172.0f * p.textScaleX);
    p.labelX = Whole(float(p.rect.x) + 8.0f * spriteX);
    return p;
}

void PanelFill(const s_panel& p, uint32_t color) {
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(color);
    DrawSetConstantZ(0.0f);
    DrawBeveledIrect(&p.rect, BEVEL_LIGHT, BEVEL_DARK);
}

// Row `row` (1 upwards): its label, its percentage right-justified before the bar, and (when `fill` is
// not negative) the bar filled `fill` pixels in `color` with its outline over the full width.
void PanelRow(s_panel* p, long row, const char* label, uint32_t textColor, const char* percent, int32_t fill,
              uint32_t color) {
    p->bar.y = int16_t(Whole(float(p->rect.y) + float(row) * float(p->lineHeight)));
    const float textY = float(p->rect.y) + float(row + 1) * float(p->lineHeight);
    DrawSetFlatColor(textColor);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontPrintf(float(p->labelX), textY, "%s", label);
    // Without a percentage the row is its label alone, with neither bar nor outline.
    if (!percent) return;
    FontSetJustification(FONT_JUSTIFY_RIGHT);
    FontPrintf(float(p->bar.x - 8), textY, "%s", percent);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    // Cleared again after the text, so the bar and its outline are drawn without a texture.
    DrawSetTexture(nullptr, 0);
    s_Irect16 filled = p->bar;
    filled.w = int16_t(fill < 0 ? 0 : fill);
    DrawSetFlatColor(color);
    if (filled.w > 0) DrawFilledIrect(&filled);
    s_Irect16 outline = p->bar;
    outline.w = int16_t(p->barWidth);
    DrawSetFlatColor(GREY);
    DrawIrect(&outline);
}

// Projection, texture and combine mode stay as the display left them, so later drawing has to set
// its own.
void PanelEnd(const s_panel& p) {
    FontSetScale(p.textScaleX, p.textScaleY);
    DrawSetFlatColor(WHITE);
    DrawSetZBufferMode(p.oldZMode);
}

}  // namespace

// ---- Life cycle ----

long DebugColdReset() {
    if (DebugHardwareColdReset() != 0) return RET_ERROR;
    std::memset(DebugTimingFuncList, 0, sizeof DebugTimingFuncList);
    // The count must be zero before the call below, which appends at that index; the memory
    // display thus becomes entry 0.
    NumDebugTimingFunc = 0;
    DebugTimingAddFunc(DebugDrawMemory);
    return RET_NO_ERROR;
}

long DebugWarmReset() {
    char saved[DIRECTORY_SIZE];
    FileGetDirectory(saved);
    // The directory is changed just for the two archive loads and is back in place before the
    // fonts and the model are loaded.
    FileChangeDirectory("");
    // None of the assets outlives a reset: without the archive they all stay unset.
    DebugFont = DebugFontLarge = DebugIconFont = nullptr;
    DebugSphere = nullptr;
    DebugWad = WadLoad("DEBUG", WAD_FLAG_OVERRIDE);
    SystemWad = WadLoad("SYSTEM", WAD_FLAG_OVERRIDE);
    FileChangeDirectory(saved);
    if (DebugWad) {
        DebugFont = FontLoad("ARIAL10", nullptr);
        DebugFontLarge = FontLoad("ARIAL20", nullptr);
        DebugIconFont = FontLoad("SYSICONS", nullptr);
        DebugSphere = ModelLoad("SPHERE", nullptr);
    }
    // Nothing is shown until the cycle button is pressed. The function list is not touched here,
    // so displays registered before a warm reset stay in it.
    DebugTimingFuncIndex = -1;
    DebugTimingThreadPtr =
        ThreadInsertPriorityDebug("DebugTimingThread", nullptr, nullptr, DebugTimingThread, nullptr, 4000);
    return RET_NO_ERROR;
}

void DebugShutdown() {
    // Fonts and model go before the archives they were loaded alongside. Each pointer is cleared
    // once released, so a second call finds nothing to do.
    for (s_font** font : {&DebugFont, &DebugFontLarge, &DebugIconFont}) {
        if (*font) FontFree(*font);
        *font = nullptr;
    }
    if (DebugSphere) ModelFree(DebugSphere);
    DebugSphere = nullptr;
    for (s_wad** wad : {&DebugWad, &SystemWad}) {
        if (*wad) WadFree(*wad);
        *wad = nullptr;
    }
    if (DebugTimingThreadPtr) ThreadKill(DebugTimingThreadPtr);
    DebugTimingThreadPtr = nullptr;
}

// ---- The display slot ----

void DebugTimingAddFunc(DebugTimingFunc func) {
    if (NumDebugTimingFunc < DEBUG_MAX_TIMING_FUNCS) DebugTimingFuncList[NumDebugTimingFunc++] = func;
}

void DebugTimingThread(s_thread*, void*) {
    // The index moves only on a press, as && stops before the increment otherwise. With two
    // displays it runs -1, 0, 1, -1, and the new choice is drawn in this same call.
    if (DebugShiftPressed(DEBUG_CYCLE_BUTTON) && ++DebugTimingFuncIndex >= NumDebugTimingFunc)
        DebugTimingFuncIndex = -1;
    if (DebugTimingFuncIndex >= 0 && DebugTimingFuncList[DebugTimingFuncIndex])
        DebugTimingFuncList[DebugTimingFuncIndex]();
}

void DebugDrawTiming(s_Irect16* rect, const s_timing_list* list, long listSize) {
    s_panel p = PanelBegin(listSize, 1.0f);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    const float frameRate = ScreenFrameRate;
    *rect = p.rect;
    PanelFill(p, TIMING_PANEL_COLOR);
    for (long i = 1; i <= listSize; ++i) {
        const s_timing_list& row = list[i - 1];
        // At 60 frames a second, 0.025 seconds gives 1.5, so the text reads 150%. A row without a
        // variable shows 0%.
        const float v = (row.var ? *row.var : 0.0f) * frameRate;  // 1.0 = one whole frame
        char percent[16];
        std::snprintf(percent, sizeof percent, "%d%%", int(Whole(100.0f * v)));
        const float fill = float(p.barWidth) * v * 0.5f;
        // Halving makes a full bar two frames: 1.5 frames fill 303 of 404 pixels. Longer times
        // stop at the full width while the percentage keeps counting.
        PanelRow(&p, i, row.name, WHITE, percent, fill > float(p.barWidth) ? p.barWidth : Whole(fill), row.color);
    }
    // The one-frame mark: half way along the bars, over every row.
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(WHITE);
    // Starts one line down to leave the header row free for the caller's text.
    const s_Irect16 mark = {int16_t(p.bar.x + p.barWidth / 2), int16_t(p.rect.y + p.lineHeight), 1,
                            int16_t(p.lineHeight * listSize)};
    DrawFilledIrect(&mark);
    PanelEnd(p);
}

void DebugDrawMemory() {
    // Tested inside the display, so the heap button has no effect while another display, or none,
    // is selected.
    if (DebugShiftPressed(DEBUG_HEAP_BUTTON) && ++HeapDefIndex >= 2) HeapDefIndex = 0;
    s_panel p = PanelBegin(2, 2.0f);
    PanelFill(p, MEMORY_PANEL_COLOR);

    unsigned long avail = 0, total = 0;
    HeapDefs[HeapDefIndex].memoryInfo(&avail, &total);
    char freeText[16], totalText[16];
    DebugFormatSint32(freeText, int32_t(avail));
    DebugFormatSint32(totalText, int32_t(total));
    const float headerY = float(p.rect.y + p.lineHeight);
    DrawSetFlatColor(YELLOW);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontPrintf(float(p.labelX), headerY, "Memory Stats");
    FontSetJustification(FONT_JUSTIFY_RIGHT);
    FontPrintf(float(p.rect.x + p.rect.w), headerY, "%s (%s)", freeText, totalText);
    FontSetJustification(FONT_JUSTIFY_LEFT);

    for (int i = 1; i <= 2; ++i) {
        const s_heap_def& heap = HeapDefs[i - 1];
        // Queried again for each row, since the values read above belong to the selected heap and
        // serve the header only.
        heap.memoryInfo(&avail, &total);
        const uint32_t textColor = (i - 1 == HeapDefIndex) ? WHITE : GREY;
        // A heap that reports no memory gets a label only, which also keeps the division below
        // from a zero total.
        if (total == 0) {
            PanelRow(&p, i, heap.name, textColor, nullptr, 0, heap.color);
            continue;
        }
        // With 6 of 24 MB free this is 0.75: 75% and three quarters of the bar. Here a full bar is
        // the whole heap.
        const float used = 1.0f - float(avail) / float(total);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%d%%", int(Whole(100.0f * used)));
        PanelRow(&p, i, heap.name, textColor, percent, Whole(float(p.barWidth) * used), heap.color);
    }
    PanelEnd(p);
}

// A heap that does not exist reports 0 and 0, which the memory display takes as its sign to draw
// no bar.
void MainHeapMemoryInfo(unsigned long* availSize, unsigned long* maxSize) {
    *availSize = SystemHeap ? SystemHeap->mAvailMem : 0;
    *maxSize = SystemHeap ? SystemHeap->mTotalMem : 0;
}

void ExtraHeapMemoryInfo(unsigned long* availSize, unsigned long* maxSize) {
    *availSize = SystemExtraHeap ? SystemExtraHeap->mAvailMem : 0;
    *maxSize = SystemExtraHeap ? SystemExtraHeap->mTotalMem : 0;
}

// ---- Shapes ----

namespace {

void ShapeBegin(uint32_t color) {
    DrawSetProjection(DC_PROJ_3D);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(color);
    // ShapeVertex submits this one shared vertex again and again, changing only its coordinates,
    // so the colour has to be put in beforehand.
    DrawContext.vertex.color = DrawContext.color;
}

void ShapeVertex(float x, float y, float z) {
    s_draw_vertex& v = DrawContext.vertex;
    v.coord.x = x, v.coord.y = y, v.coord.z = z;
    DrawVertex(&v);
}

void ShapeLine(const s_Vector3* from, const s_Vector3* along, float length, uint32_t color) {
    ShapeBegin(color);
    // `along` is not normalised: (0, 0, 2) with a length of 3 ends 6 units away.
    const s_Vector3 to = {from->x + along->x * length, from->y + along->y * length, from->z + along->z * length, 0.0f};
    DrawLine(from, &to);
}

}  // namespace

void DebugDrawCube(const s_Vector3* worldPos, float length, uint32_t color) {
    ShapeBegin(color);
    const float h = length / 2.0f;
    const s_Vector3 mn = {worldPos->x - h, worldPos->y - h, worldPos->z - h, 0.0f};
    const s_Vector3 mx = {worldPos->x + h, worldPos->y + h, worldPos->z + h, 0.0f};
    DrawBox(&mn, &mx);
}

void DebugDrawCircle(const s_Vector3* worldPos, float radius, const s_Vector3* orientation, uint32_t color,
                     uint8_t segments) {
    if (segments == 0) return;  // no ring without segments (and no division by zero)
    ShapeBegin(color);
    if (orientation) {
        s_Matrix4 m;
        Matrix4CreateXYZ(&m, orientation->x, orientation->y, orientation->z);
        // The ring is built around the origin and moved by the matrix, whose translation sits in
        // elements 3, 7 and 11. The push needs the matching pop after DrawEnd, under the same
        // condition.
        m.element[3] = worldPos->x;
        m.element[7] = worldPos->y;
        m.element[11] = worldPos->z;
        DrawPushMatrix(&m);
    }
    DrawBegin(PRIM_LINE_STRIP);
    // One vertex more than segments, so that the last closes the ring. The counter is wider than
    // `segments` because a uint8_t could never exceed 255 and the loop would not end.
    for (uint32_t k = 0; k <= segments; ++k) {
        const float a = 6.283203125f * float(k) / float(segments);
        // Scales radians so that a full turn comes to about 16384; with 8 segments, k = 2 gives
        // about 4096.
        const int32_t index = MathTableIndex(a * 2607.587158203125f);
        const float c = radius * MathTableCos(index), s = radius * MathTableSin(index);
        if (orientation) ShapeVertex(c, 0.0f, s);
        else ShapeVertex(worldPos->x + c, 0.0f, worldPos->z + s);
    }
    DrawEnd();
    if (orientation) DrawPopMatrix();
}

void DebugDrawSphere(const s_Vector3* worldPos, float radius, uint32_t color, uint8_t count, uint8_t segments) {
    // A zero orientation, not a null one: it keeps the ring at the height of `worldPos`, where
    // null would put it at height 0.
    const s_Vector3 flat = {0.0f, 0.0f, 0.0f, 0.0f};
    DebugDrawCircle(worldPos, radius, &flat, color, segments);
    for (uint32_t j = 0; j < count; ++j) {
        // The first angle tips the ring up by a quarter turn. The second spreads the rings over
        // half a turn, enough because a ring turned by half a turn covers itself: 3 rings stand 60
        // degrees apart.
        const s_Vector3 upright = {1.57080078125f, GameTime + float(j) * 3.1416015625f / float(count), 0.0f, 0.0f};
        DebugDrawCircle(worldPos, radius, &upright, color, segments);
    }
}

void DebugDrawFillSphere(const s_Vector3* pos, float radius, uint32_t color) {
    if (!DebugSphere) return;
    ShapeBegin(color);
    s_Matrix4 m;
    Matrix4CreateScale(&m, radius, radius, radius, 1.0f);
    m.element[3] = pos->x;
    m.element[7] = pos->y;
    m.element[11] = pos->z;
    ModelDraw(DebugSphere, &m, nullptr, nullptr);
}

void DebugDrawCoord(const s_Vector3* worldPos, const s_CoordSys3* coord, float length) {
    // The point's depth in front of the camera: the w its projection divides by.
    const float* m = DrawContext.viewport->viewMatrix.element;
    const float depth = m[12] * worldPos->x + m[13] * worldPos->y + m[14] * worldPos->z + m[15];
    // Written as a negated range so that a NaN depth is rejected too, along with points behind the
    // camera.
    if (!(depth > 0.0f && depth <= 20.0f)) return;
    ShapeLine(worldPos, &coord->forward, length, 0xFF0000FF);
    ShapeLine(worldPos, &coord->right, length, 0x00FF00FF);
    ShapeLine(worldPos, &coord->up, length, 0x0000FFFF);
}

void DebugDrawVector(const s_Vector3* worldPos, const s_Vector3* vector, float length, uint32_t color) {
    ShapeLine(worldPos, vector, length, color);
}

void DebugDrawFilledGrid(int32_t divisions, float size, uint32_t color0, uint32_t color1) {
    // Fewer than 2 would make `h` zero or negative, and the step below divides by it.
    if (divisions < 2) return;
    const int32_t h = divisions / 2;
    const float step = size / float(h);
    DrawSetProjection(DC_PROJ_3D);
    DrawSetTexture(nullptr, 0);
    for (int32_t z = -h + 1; z <= h; ++z)
        for (int32_t x = -h + 1; x <= h; ++x) {
            // The low bit also tells odd from even for negative sums, so the pattern runs on
            // unbroken across the origin.
            DrawSetFlatColor(((x + z) & 1) ? color0 : color1);
            const float x0 = float(x) * step, x1 = float(x - 1) * step;
            const float z0 = float(z) * step, z1 = float(z + 1) * step;
            const s_Vector3 a = {x0, 0.0f, z0, 0.0f}, b = {x1, 0.0f, z0, 0.0f};
            const s_Vector3 c = {x1, 0.0f, z1, 0.0f}, d = {x0, 0.0f, z1, 0.0f};
            DrawQuad(&a, &b, &c, &d);
        }
}

// ---- Numbers ----

char* DebugFormatSint32(char* buffer, int32_t value) {
    char* out = buffer;
    // Held in 64 bits because the lowest int32_t has no positive counterpart in 32.
    int64_t magnitude = value;
    if (magnitude < 0) {
        *out++ = '-';
        magnitude = -magnitude;
    }
    // The first non-zero group takes all the digits above it; every group after it has three.
    bool leading = true;
    for (int64_t group : {int64_t(1000000), int64_t(1000)}) {
        const int64_t part = magnitude / group;
        magnitude %= group;
        // Only leading zero groups are dropped. 1000005 writes "1,", then "000," for the empty
        // thousands, then "005".
        if (leading && part == 0) continue;
        out += std::sprintf(out, leading ? "%d," : "%03d,", int(part));
        leading = false;
    }
    std::sprintf(out, "%03d", int(magnitude));
    return buffer;
}
