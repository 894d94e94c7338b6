// The cloth background: the six screen textures hung on a 50 x 35 cloth pinned at its border, rippled by
// random drops pushed into it.
#pragma once

#include <cstdint>

#include "engine/Cloth.h"

struct s_thread;

extern s_cloth Cloth;
extern s_cloth_collision ClothCollision;
extern int32_t LastConstraintId;
extern float ClothButtonTimer;

void DrawScreenClothStart();
void DrawScreenClothThread(s_thread* thread, void* textures);
void DrawScreenClothFree();
void ResetClothPosition(s_cloth* cloth);
void DrawClothBkgGetDrop(float* start, float* end);  // the next drop window (seconds of cloth time)
