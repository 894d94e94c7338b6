// 3D fonts: the "F3D" chunks of archives, naming the hierarchical model that draws each character, kept
// in a list with one current 3D font, and the 3D pen state with its spacing and wave steps.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_hmodel;

struct s_DATA_ENTRY;

// ---- The "F3D" chunk as stored (big-endian, offsets from the chunk's start) ----
constexpr uint32_t F3D_SPACING = 12, F3D_SPACE_WIDTH = 16, F3D_WIDTH = 20, F3D_NUM_CHARS = 24, F3D_MODELS = 28,
                   F3D_CHAR_INDEX = 32;
constexpr uint32_t F3D_HEADER_SIZE = 288;
constexpr uint32_t F3D_CHAR_SIZE = 24;

struct s_font3d_char {
    char FileName[16];
    s_hmodel* hmodel;  // the loaded model, or NULL
    float HalfWidth;
};

struct s_font3d {
    s_font3d* next;
    s_font3d* prev;
    s_DATA_ENTRY* dataEntry;
    float spacing;
    float spaceWidth;
    float width;
    int32_t numChars;
    s_font3d_char* models;
    int8_t charIndex[256];
};

enum e_font3d_coordinate_mode { F3D_COORDINATE_3D = 0, F3D_COORDINATE_ORTHO = 1 };
typedef void (*Font3DFunc)();

extern s_font3d* Fonts3D;
extern s_font3d* CurrentFont3D;
extern int32_t Font3DMode;
extern int32_t Font3DJustification;
extern s_Vector3 Font3DPenLoc, Font3DSpacing, Font3DRight, Font3DOffset;
extern s_Matrix4 Font3DMatrix;
extern float Font3DScaleX, Font3DScaleY;
extern int32_t Font3DCoordinateMode;
extern Font3DFunc Font3DSpacingFunc;
extern Font3DFunc Font3DPostCharFunc;
extern float YSineAngle;

long Font3DWarmReset();
// Loads or shares the "F3D" chunk `name` and makes it current; with `data` (now owned by the loader)
// `size` is the chunk's length, and a damaged chunk takes the failure path (a message, NULL).
s_font3d* Font3DLoad(const char* name, void* data, uint32_t size = 0);
void Font3DFree(s_font3d* font3d);
int32_t Font3DSetCoordinateMode(int32_t mode);
void Font3DSetSpacingFunc(Font3DFunc func);
void Font3DResetOffset();
void Font3DStandardSpacing();
void Font3DStepY();
