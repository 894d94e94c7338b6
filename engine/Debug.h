// The debug module: the debug assets (archives, fonts, the sphere model), one on-screen display slot
// that the first controller cycles through the registered display functions (the memory display of
// this module and the frame-timing display of the draw layer), the bar panel those displays paint, and
// the number formatter with thousands separators.
#pragma once

#include <cstdint>

struct s_font;
struct s_model;
struct s_thread;
struct s_wad;
struct s_Irect16;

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

// Writes `value` with ',' between groups of three digits into `buffer` (at least 16 characters) and
// returns it. The units group always has three digits: 1234567 gives "1,234,567", 5 gives "005".
char* DebugFormatSint32(char* buffer, int32_t value);
