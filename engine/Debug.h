// The debug module: the debug assets (archives, fonts, the sphere model), one on-screen display slot
// that the first controller cycles through the registered display functions (the memory display of
// this module and the frame-timing display of the draw layer), the bar panel those displays paint, the
// immediate 3D debug shapes, and the number formatter with thousands separators.
#pragma once

#include <cstdint>

struct s_font;
struct s_model;
struct s_thread;
struct s_wad;
struct s_Irect16;
struct s_Vector3;
struct s_CoordSys3;

// One row of a bar panel: its label, the time in seconds it shows (read every frame), the bar's colour.
struct s_timing_list {
    char name[32];
    float* var;
    uint32_t color;
};

// One heap of the memory display: its name, colour and the function that reports its free and total bytes.
struct s_heap_def {
    const char* name;
    uint32_t color;
    void (*memoryInfo)(unsigned long* availSize, unsigned long* maxSize);
};

typedef void (*DebugTimingFunc)();

constexpr int DEBUG_MAX_TIMING_FUNCS = 4;
constexpr uint32_t DEBUG_SHIFT_BUTTON = 0x00200000;   // held on the first controller: the debug layer
constexpr uint32_t DEBUG_CYCLE_BUTTON = 0x00040000;   // with it: the next display
constexpr uint32_t DEBUG_HEAP_BUTTON = 0x00002000;    // with it, in the memory display: the next heap

extern s_wad* DebugWad;
extern s_wad* SystemWad;
extern s_font* DebugFont;       // "ARIAL10": the text font of every debug and tool drawing
extern s_font* DebugFontLarge;  // "ARIAL20"
extern s_font* DebugIconFont;   // "SYSICONS": icon glyphs of the tool windows and the mouse cursor
extern s_model* DebugSphere;    // "SPHERE"
extern DebugTimingFunc DebugTimingFuncList[DEBUG_MAX_TIMING_FUNCS];
extern long NumDebugTimingFunc;
extern long DebugTimingFuncIndex;  // the display shown each frame; -1 = none
extern s_thread* DebugTimingThreadPtr;
extern long DebugTimingDisplay;  // the resource viewer's own timing view switch, only held here
extern s_heap_def HeapDefs[2];
extern int HeapDefIndex;  // the heap selected in the memory display

long DebugColdReset();
long DebugWarmReset();
void DebugShutdown();

// Appends a display function; a fifth and later one is ignored.
void DebugTimingAddFunc(DebugTimingFunc func);
void DebugTimingThread(s_thread* thread, void* arg);
// Paints a panel of `listSize` labelled bars on the bottom edge of the title-safe area (a full bar is
// two frames, a white mark at one frame) and writes the panel's rectangle to `rect`, so the caller can
// print its own text into the panel's first row.
void DebugDrawTiming(s_Irect16* rect, const s_timing_list* list, long listSize);
// The memory display: how full the main and the MEM2 heap are.
void DebugDrawMemory();
void MainHeapMemoryInfo(unsigned long* availSize, unsigned long* maxSize);
void ExtraHeapMemoryInfo(unsigned long* availSize, unsigned long* maxSize);

// Immediate 3D shapes in a flat colour (packed RGBA), drawn with the 3D projection and no texture.
// An axis-aligned wire cube of edge `length` centred on `worldPos`.
void DebugDrawCube(const s_Vector3* worldPos, float length, uint32_t color);
// A ring of `segments` lines. With an orientation (three Euler angles) it is turned by them about
// `worldPos`; without one it lies flat at height 0 around the position's x and z.
void DebugDrawCircle(const s_Vector3* worldPos, float radius, const s_Vector3* orientation, uint32_t color,
                     uint8_t segments);
// A wire sphere: one flat ring and `count` upright rings turning about the vertical with the game time.
void DebugDrawSphere(const s_Vector3* worldPos, float radius, uint32_t color, uint8_t count, uint8_t segments);
// The sphere model scaled to `radius`; nothing without the model.
void DebugDrawFillSphere(const s_Vector3* pos, float radius, uint32_t color);
// The frame's forward (red), right (green) and up (blue) axes, only for a point up to 20 units ahead.
void DebugDrawCoord(const s_Vector3* worldPos, const s_CoordSys3* coord, float length);
// A line from `worldPos` along `vector` scaled by `length`.
void DebugDrawVector(const s_Vector3* worldPos, const s_Vector3* vector, float length, uint32_t color);
// A checkerboard on the plane y = 0, `divisions` squares a side, each size / (divisions / 2) wide:
// `color0` on odd squares, `color1` on even ones. Nothing with fewer than 2 divisions.
void DebugDrawFilledGrid(int32_t divisions, float size, uint32_t color0, uint32_t color1);

// Writes `value` with ',' between groups of three digits into `buffer` (at least 16 characters) and
// returns it. The units group always has three digits: 1234567 gives "1,234,567", 5 gives "005".
char* DebugFormatSint32(char* buffer, int32_t value);
