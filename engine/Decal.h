// Decals: groups of sprite quads that fade out with age, aged by "DecalUpdateThread" and handed to the
// sprite passes by "DecalRenderThread".
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Record.h"
#include "engine/Sprite.h"
#include "engine/TimeSlice.h"

constexpr uint32_t DECAL_AlwaysOn = 0x80000000u;

struct s_decal_elem {
    float alpha;  // the element's full alpha
    float age;    // seconds
};

struct s_decal_group {
    s_decal_group* next;
    s_decal_group* prev;
    uint32_t flags;
    int32_t numElement;
    s_Vector4 color;
    float elemMaxAge;  // seconds; 0: the group does not age
    int32_t elemIndex;
    int32_t spriteGroupCounter;
    s_time_slice timeSlice;
    s_quad* spriteElemPtr;
    s_quad_group* spriteGroupPtr;
    s_quad_group* spriteGroup;
    s_sprite_set* spriteSet;
    s_decal_elem* elements;  // numElement, allocated with the group
};

long DecalWarmReset();
// A group of `count` elements (quads cleared, element alpha 1, age 0) added to the decal list; NULL when
// memory runs out.
s_decal_group* DecalGroupAlloc(int32_t count, float elemMaxAge, s_sprite_set* spriteSet);
void DecalGroupFree(s_decal_group* group);
// The quad of element `index` (NULL outside the group).
s_quad* DecalGroupQuad(s_decal_group* group, int32_t index);
