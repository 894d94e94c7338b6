// Sprite sets (the "SPR" chunks of archives: named rectangles of textures and sprite animations made of
// pieces), the single-sprite drawing calls, and sprite groups: blocks of 16 elements of one kind that
// their owners queue each frame and four sprite tasks draw in passes (opaque, alpha, frame buffer,
// particles), or that the draw sort draws in depth order. The drawing of each kind is NGC/NGC_Sprite.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_DATA_ENTRY;
struct s_texture;
struct s_texture_def;

// ---- The "SPR" chunk as stored (big-endian, offsets from the chunk's start) ----
constexpr uint32_t SPR_FLAGS = 4, SPR_NUM_ANIMATION = 8, SPR_ANIMATIONS = 12, SPR_NUM_TEXTURE = 16,
                   SPR_TEXTURES = 20, SPR_NUM_SPRITE = 24, SPR_SPRITES = 28;
constexpr uint32_t SPR_SPRITE_UV_SIZE = 36;
constexpr uint32_t SPR_PIECE_SIZE = 68;

struct s_uv {
    float u, v;
};
struct s_sprite_uv {
    uint16_t flags;
    uint16_t textureId;
    s_uv uv[4];  // top-left, top-right, bottom-right, bottom-left
};
static_assert(sizeof(s_sprite_uv) == SPR_SPRITE_UV_SIZE, "a sprite record is 36 bytes");
struct s_sanim_vertex {
    float x, y, z;
    uint32_t color;  // red in the most significant byte
};
struct s_sanim_sprite {
    int32_t id;
    s_sanim_vertex vertices[4];
};
static_assert(sizeof(s_sanim_sprite) == SPR_PIECE_SIZE, "a piece is 68 bytes");
struct s_sanim_frame {
    int32_t numSprites;
    s_sanim_sprite* sprites;
};
struct s_sanim_data {
    uint16_t flags;
    uint16_t numFrame;
    s_sanim_frame** frames;
};

// A loaded sprite set: the stored values with every offset resolved, in native records beside the chunk.
struct s_sprite_set {
    s_DATA_ENTRY* dataEntry;
    uint32_t flags;
    int32_t numAnimation;
    s_sanim_data** animations;
    int32_t numTexture;
    s_texture_def* textures;
    int32_t numSprite;
    s_sprite_uv** sprites;
};

// A sprite animation in play (the pool is made; nothing plays them yet).
struct s_sanim {
    s_sanim* next;
    s_sanim* prev;
    uint32_t flags, sysFlags;
    float time, timeScale, timeStart, timeEnd, frameRate;
    s_sprite_set* spriteSet;
    s_sanim_data* data;
    int32_t animNum;
};

// ---- Sprite groups ----
enum e_SPRITE_TYPE {
    SPRITE_TYPE_NONE = 0, SPRITE_TYPE_POINT, SPRITE_TYPE_LINE, SPRITE_TYPE_PARTICLE, SPRITE_TYPE_SPRITE,
    SPRITE_TYPE_SPRITE4, SPRITE_TYPE_QUAD, SPRITE_TYPE_CROWD_SPRITE, SPRITE_TYPE_COUNT
};
constexpr uint32_t SPRITE_GROUP_TYPE_MASK = 0x7;
constexpr uint32_t SPRITE_GROUP_ALPHA = 0x10;
constexpr uint32_t SPRITE_GROUP_FRAME_BUFFER = 0x20;
constexpr uint32_t SPRITE_GROUP_FRAME_FILTER = 0x100;
constexpr uint32_t SPRITE_GROUP_CLAMP = 0x200;
constexpr int32_t SPRITE_GROUP_BLOCK = 16;

struct s_group_header;
typedef void (*SpriteGroupRenderFunc)(s_group_header* group, const s_Vector3* pos);
// What the sprite passes read of an owning particle system.
struct s_sprite_psys {
    s_Vector3 pos;
    SpriteGroupRenderFunc renderFunc;
};

struct s_group_header {
    uint32_t flags;
    s_group_header* next;
    s_group_header* prev;
    s_texture* texture;
    uint32_t combineMode;
    float depthOffset;
    s_sprite_psys* psysPtr;
};

struct s_sprite_header {
    s_Vector3 baseCoord;
    int32_t count;
    uint32_t flags;
};
struct s_particle_header {
    s_Vector3 baseCoord;
    int32_t count;
    uint32_t flags;
    float u0, v0, u1, v1;
};
struct s_crowd_header {
    s_Vector3 baseCoord;
    int32_t count;
    uint32_t flags;
    float topRatio;
};

struct alignas(16) s_point {
    s_Vector3 coord;
    s_Vector4 rgba;
};
struct alignas(16) s_line {
    s_Vector3 coord0;
    s_Vector4 rgba0;
    s_Vector3 coord1;
    s_Vector4 rgba1;
};
struct alignas(16) s_particle {
    s_Vector3 coord;
    s_Vector4 rgba;
    s_Vector2 size;
};
struct alignas(16) s_sprite {
    s_Vector3 coord;
    s_Vector4 rgba;
    s_Vector2 size;
    float u0, v0, u1, v1;
};
struct alignas(16) s_sprite4 {
    s_Vector3 coord;
    s_Vector4 rgba;
    s_Vector2 size;
    float x0, y0, x1, y1, x2, y2, x3, y3;
    float u0, v0, u1, v1, u2, v2, u3, v3;
    s_Vector4 rgba0, rgba1, rgba2, rgba3;
};
struct alignas(16) s_quad {
    s_Vector4 rgba;
    float x0, y0, z0, u0;
    float x1, y1, z1, v0;
    float x2, y2, z2, u1;
    float x3, y3, z3, v1;
};
struct alignas(16) s_crowd_sprite {
    s_Vector3 coord;
    s_Vector4 rgba;
    s_Vector2 size;
    float bottomv0, bottomv1;
    float u0, v0, u1, v1;
};
static_assert(sizeof(s_point) == 32 && sizeof(s_line) == 64 && sizeof(s_particle) == 48 && sizeof(s_sprite) == 64 &&
                  sizeof(s_sprite4) == 176 && sizeof(s_quad) == 80,
              "element records keep their sizes");

template <class Header, class Element>
struct s_group_block {
    s_group_header group;
    Header header;
    Element elements[SPRITE_GROUP_BLOCK];
};
typedef s_group_block<s_sprite_header, s_point> s_point_group;
typedef s_group_block<s_sprite_header, s_line> s_line_group;
typedef s_group_block<s_particle_header, s_particle> s_particle_group;
typedef s_group_block<s_sprite_header, s_sprite> s_sprite_group;
typedef s_group_block<s_sprite_header, s_sprite4> s_sprite4_group;
typedef s_group_block<s_sprite_header, s_quad> s_quad_group;
typedef s_group_block<s_crowd_header, s_crowd_sprite> s_crowd_sprite_group;

struct s_group_draw {
    s_Vector3 pos;
    s_group_header* group;
    s_Matrix4* matrix;
};
struct s_sprite_group_draw_sort {
    s_Vector3 pos;
    s_group_header* header;
};

extern s_group_draw* SpriteGroupDrawList;
extern s_Matrix4* SpriteGroupMatrixList;
extern int32_t SpriteGroupDrawCount;
extern int32_t SpriteMaxGroupDrawCount;
extern s_sprite_group_draw_sort* SpriteGroupDrawSortArray;
extern int32_t SpriteGroupDrawSortCount;

long SpriteWarmReset(uint32_t maxSpriteAnim, uint32_t maxSpriteDrawGroup);

// ---- Sprite sets ----
// Loads or shares the "SPR" chunk `name`; with `data` (now owned by the loader) `size` is the chunk's
// length, and a chunk whose counts or offsets leave it takes the failure path (a message, NULL).
s_sprite_set* SpriteLoad(const char* name, void* data, uint32_t size = 0);
void SpriteFree(s_sprite_set* set);
long SpriteGetSize(const s_sprite_set* set, int32_t id, s_Vector2* size);
void SpriteDrawSprite(s_sprite_set* set, int32_t index, const s_Vector3* pos, float size);
void SpriteDrawParticle(s_sprite_set* set, int32_t index, const s_Vector3* pos, float size);
void SpriteDrawSprite2(s_sprite_set* set, int32_t index, s_Vector3* pos, const s_Vector2* size, uint8_t alpha);
void SpriteDrawSprite2Flip(s_sprite_set* set, int32_t index, s_Vector3* pos, const s_Vector2* size, uint32_t flags,
                           uint8_t alpha);
void SpriteDrawSprite2Rot(s_sprite_set* set, int32_t index, const s_Vector3* pos, const s_Vector2* size, float rot,
                          uint8_t alpha);
void SpriteDrawSprite2FlipRot(s_sprite_set* set, int32_t index, const s_Vector3* pos, const s_Vector2* size, float rot,
                              uint32_t flags, uint8_t alpha, uint32_t color);
void SpriteDrawAnimFrame(s_sprite_set* set, int32_t animnum, int32_t framenum, const s_Vector3* pos, float size);
void SpriteDrawQuad(s_sprite_set* set, int32_t animnum, int32_t framenum, const s_Matrix4* matrix);

// ---- Sprite groups ----
s_group_header* SpriteGroupAlloc(uint32_t type, int32_t count);
s_group_header* SpriteAllocPointGroup(int32_t count);
s_group_header* SpriteAllocLineGroup(int32_t count);
s_group_header* SpriteAllocParticleGroup(int32_t count);
s_group_header* SpriteAllocSpriteGroup(int32_t count);
s_group_header* SpriteAllocSprite4Group(int32_t count);
s_group_header* SpriteAllocQuadGroup(int32_t count);
s_group_header* SpriteAllocCrowdSpriteGroup(int32_t count);
void SpriteGroupFree(s_group_header* group);
void* SpriteGroupGetElement(s_group_header* group, int32_t num);
uint32_t SpriteGroupGetElementRecSize(const s_group_header* group);
void SpriteGroupSetElementPos(void* elem, uint32_t type, const s_Vector3* pos);
void SpriteGroupSetElementSize(void* elem, uint32_t type, const s_Vector2* size);
void SpriteGroupSetElementColor(void* elem, uint32_t type, const s_Vector4* color);
void SpriteGroupSetElementSprite(void* elem, uint32_t type, const s_sprite_set* set, int32_t num);
void SpriteInitGroup(s_group_header* group, const s_sprite_set* set, int32_t num);
void SpriteGroupSetCombineMode(s_group_header* group, uint32_t mode);
void SpriteGroupSetDepthOffset(s_group_header* group, float offset);
void SpriteGroupDraw(s_group_header* group, const s_Vector3* pos);
void SpriteGroupDrawWithMatrix(s_group_header* group, const s_Vector3* pos, const s_Matrix4* matrix);
void SpriteGroupSortInsert(s_group_header* header, const s_Vector3* groupPos, const s_Vector3* worldPos);
void SpriteDrawGroup(s_group_header* group, const s_Vector3* pos);

// The passes (tasks of the frame) and the draw sort's callbacks.
struct s_thread;
void SpriteDrawOpaqueThread(s_thread* thread, void* data);
void SpriteDrawAlphaThread(s_thread* thread, void* data);
void SpriteDrawFrameBufferThread(s_thread* thread, void* data);
void SpriteDrawParticlesThread(s_thread* thread, void* data);
void SpriteGroupDrawSort(void* entry);
void SpriteDrawDrawSort(void* entry);

// Binds `texture` for drawing: the draw context's texture and the texture's maps.
void SpriteBindTexture(s_texture* texture);
