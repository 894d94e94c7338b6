// Sprite groups: allocation in blocks of 16, the element setters, the per-frame draw list and sort
// array, and the four sprite passes.
#include "engine/Sprite.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Sprite.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/Texture.h"

// Allocates sprite groups as chains of 16-element blocks, fills their elements and draws them.
// Owners queue a group each frame either on the draw list, which the passes walk, or through
// SpriteGroupSortInsert, which hands an entry to the draw sort and gets it back in
// SpriteGroupDrawSort. Both ways end in SpriteDrawGroup. SpriteWarmReset must run first, because
// the capacity is zero until then and queueing drops everything. The particle pass must come last
// in the frame, since it empties both queues.
s_group_draw* SpriteGroupDrawList = nullptr;
// Runs parallel to the draw list: entry i keeps its matrix, if it has one, in slot i.
s_Matrix4* SpriteGroupMatrixList = nullptr;
int32_t SpriteGroupDrawCount = 0;
// Capacity of the draw list, the matrix list and the sort array alike. Zero turns queueing off.
int32_t SpriteMaxGroupDrawCount = 0;
s_sprite_group_draw_sort* SpriteGroupDrawSortArray = nullptr;
int32_t SpriteGroupDrawSortCount = 0;

namespace {

s_stdrec* SpriteAnimRecords = nullptr;
s_mem_type MemTypeSprite = {"MEM_SPRITE"};

// The kind sits in the low three bits below the option flags: flags of 0x13 give 3, a particle
// group, with the alpha bit 0x10 masked away.
uint32_t Kind(const s_group_header* g) { return g->flags & SPRITE_GROUP_TYPE_MASK; }

// Makes one allocation for the whole chain and links the blocks inside it, so blocks are never
// freed singly. Block has to start with a group header, because callers hold and cast only that
// pointer. Returns null when the allocation fails.
template <class Block>
s_group_header* AllocBlocks(int32_t count, uint32_t type) {
    // Rounds up to whole blocks: 16 elements give 31 / 16 = 1 block, 17 give 32 / 16 = 2. Zero or
    // a negative count still gets one block.
    const uint32_t blocks = uint32_t(count < 1 ? 1 : (count + SPRITE_GROUP_BLOCK - 1) / SPRITE_GROUP_BLOCK);
    // The loop below leaves psysPtr, depthOffset and the elements unset, so they depend on this
    // memory arriving zeroed. SpriteDrawGroup follows psysPtr whenever it is not null.
    auto* all = static_cast<Block*>(QorCalloc(blocks, uint32_t(sizeof(Block)), "Calloc", "Sprite", __LINE__));
    if (!all) return nullptr;
    for (uint32_t i = 0; i < blocks; ++i) {
        s_group_header& g = all[i].group;
        g.flags = type;
        g.next = i + 1 < blocks ? &all[i + 1].group : nullptr;
        g.prev = i ? &all[i - 1].group : nullptr;
        g.texture = nullptr;
        g.combineMode = DC_COMBINE_ALPHA;
        // Each block reports all 16 elements, whatever count was asked for: a request for 17 gives
        // two blocks of 16.
        all[i].header.count = SPRITE_GROUP_BLOCK;
        all[i].header.baseCoord = {0, 0, 0, 0};
    }
    return &all[0].group;
}

// Splits a packed colour with red in the top byte into floats from 0 to 1: 0xFF8000FF becomes 1,
// 128 / 255 (about 0.5), 0, 1.
s_Vector4 Unpack(uint32_t c) {
    return {float(c >> 24) / 255.0f, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
            float(c & 0xFF) / 255.0f};
}

bool IsParticle(const s_group_header* g) { return Kind(g) == SPRITE_TYPE_PARTICLE; }
bool IsAlpha(const s_group_header* g) { return g->flags & SPRITE_GROUP_ALPHA; }
bool IsFrameBuffer(const s_group_header* g) { return g->flags & SPRITE_GROUP_FRAME_BUFFER; }

// Pairs with FrameFilterOff around a single group, so the filter does not carry over to the next
// one.
void FrameFilterOn(const s_group_header* g) {
    if (g->flags & SPRITE_GROUP_FRAME_FILTER) DrawFrameFilterEnable(255);
}
void FrameFilterOff(const s_group_header* g) {
    if (g->flags & SPRITE_GROUP_FRAME_FILTER) DrawFrameFilterEnable(0);
}

void DrawEntry(const s_group_draw& e) {
    // Push and pop hang on the same test, which keeps the matrix stack balanced for entries
    // without a matrix.
    if (e.matrix) DrawPushMatrix(e.matrix);
    SpriteDrawGroup(e.group, &e.pos);
    if (e.matrix) DrawPopMatrix();
}

// The opaque and alpha passes: the entries `alpha` selects, drawn in the order queued.
void DrawPass(bool alpha) {
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    // Read straight from the context because the mode changes with each group drawn. It is put
    // back once, after the loop.
    const uint32_t oldCombine = DrawContext.combineMode;
    for (int32_t i = 0; i < SpriteGroupDrawCount; ++i) {
        const s_group_draw& e = SpriteGroupDrawList[i];
        s_group_header* g = e.group;
        FrameFilterOn(g);
        // Particle groups are passed over here and wait for SpriteDrawParticlesThread.
        if (!IsFrameBuffer(g) && !IsParticle(g) && IsAlpha(g) == alpha) {
            uint32_t oldWrap = 0;
            // Wrapping is chosen per group in the opaque pass only. The alpha pass draws with
            // whatever wrap mode is already set.
            if (!alpha)
                oldWrap = DrawSetTextureWrapMode((g->flags & SPRITE_GROUP_CLAMP) ? DC_TEXTURE_WRAP_CLAMP
                                                                                 : DC_TEXTURE_WRAP_TILE);
            SpriteBindTexture(g->texture);
            DrawSetCombineMode(g->combineMode);
            DrawSetDepthOffset(g->depthOffset, 0.0f);
            DrawEntry(e);
            if (!alpha) DrawSetTextureWrapMode(oldWrap);
        }
        FrameFilterOff(g);
    }
    // The depth offset goes back to zero, not to an earlier value, so code that needs another
    // offset must set it after the pass.
    DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetCombineMode(oldCombine);
}

}  // namespace

// Creates the animation pool, the queues and the four pass tasks. The result reports the animation
// pool alone; a failed queue allocation shows as a capacity of zero instead.
long SpriteWarmReset(uint32_t maxSpriteAnim, uint32_t maxSpriteDrawGroup) {
    SpriteMaxGroupDrawCount = int32_t(maxSpriteDrawGroup);
    SpriteAnimRecords = RecordCreate(maxSpriteAnim, uint32_t(sizeof(s_sanim)));
    // Keeps the requests below from being for zero bytes. The capacity itself stays zero in that
    // case, so the spare entry is not used.
    const uint32_t n = maxSpriteDrawGroup ? maxSpriteDrawGroup : 1;
    MemTypePush(&MemTypeSprite);
    SpriteGroupDrawList = static_cast<s_group_draw*>(
        QorAlignedMalloc(uint32_t(n * sizeof(s_group_draw)), 32, "Malloc", "Sprite", __LINE__));
    SpriteGroupMatrixList =
        static_cast<s_Matrix4*>(QorAlignedMalloc(uint32_t(n * sizeof(s_Matrix4)), 32, "Malloc", "Sprite", __LINE__));
    MemTypePop();
    SpriteGroupDrawSortArray = static_cast<s_sprite_group_draw_sort*>(
        QorMalloc(uint32_t(n * sizeof(s_sprite_group_draw_sort)), "Malloc", "Sprite", __LINE__));
    // With one array missing, a zero capacity makes the queueing calls return before they touch a
    // null pointer.
    if (!SpriteGroupDrawList || !SpriteGroupMatrixList || !SpriteGroupDrawSortArray) SpriteMaxGroupDrawCount = 0;
    SpriteGroupDrawCount = 0;
    SpriteGroupDrawSortCount = 0;
    SpriteSetWarmReset();
    // The priorities fall in the order the passes need: opaque first, then alpha so that it blends
    // over the opaque picture, and particles last because that task clears the list the others
    // read.
    ThreadInsertPriorityDebug("SpriteDrawOpaqueThread", nullptr, nullptr, SpriteDrawOpaqueThread, nullptr, 5200);
    ThreadInsertPriorityDebug("SpriteDrawAlphaThread", nullptr, nullptr, SpriteDrawAlphaThread, nullptr, 5100);
    ThreadInsertPriorityDebug("SpriteDrawFrameBufferThread", nullptr, nullptr, SpriteDrawFrameBufferThread, nullptr,
                              5099);
    ThreadInsertPriorityDebug("SpriteDrawParticlesThread", nullptr, nullptr, SpriteDrawParticlesThread, nullptr, 5098);
    return SpriteAnimRecords != nullptr;
}

// ---- Allocation ----
s_group_header* SpriteAllocPointGroup(int32_t n) { return AllocBlocks<s_point_group>(n, SPRITE_TYPE_POINT); }
s_group_header* SpriteAllocLineGroup(int32_t n) { return AllocBlocks<s_line_group>(n, SPRITE_TYPE_LINE); }
s_group_header* SpriteAllocParticleGroup(int32_t n) {
    return AllocBlocks<s_particle_group>(n, SPRITE_TYPE_PARTICLE);
}
s_group_header* SpriteAllocSpriteGroup(int32_t n) { return AllocBlocks<s_sprite_group>(n, SPRITE_TYPE_SPRITE); }
s_group_header* SpriteAllocSprite4Group(int32_t n) { return AllocBlocks<s_sprite4_group>(n, SPRITE_TYPE_SPRITE4); }
s_group_header* SpriteAllocQuadGroup(int32_t n) { return AllocBlocks<s_quad_group>(n, SPRITE_TYPE_QUAD); }
s_group_header* SpriteAllocCrowdSpriteGroup(int32_t n) {
    return AllocBlocks<s_crowd_sprite_group>(n, SPRITE_TYPE_SPRITE);
}

// The count is in elements, not blocks. Release the result with SpriteGroupFree.
s_group_header* SpriteGroupAlloc(uint32_t type, int32_t count) {
    switch (type) {
        case SPRITE_TYPE_POINT: return SpriteAllocPointGroup(count);
        case SPRITE_TYPE_LINE: return SpriteAllocLineGroup(count);
        case SPRITE_TYPE_PARTICLE: return SpriteAllocParticleGroup(count);
        case SPRITE_TYPE_SPRITE: return SpriteAllocSpriteGroup(count);
        case SPRITE_TYPE_SPRITE4: return SpriteAllocSprite4Group(count);
        case SPRITE_TYPE_QUAD: return SpriteAllocQuadGroup(count);
        // Kinds without a case end here, SPRITE_TYPE_CROWD_SPRITE among them; crowd blocks come
        // from calling SpriteAllocCrowdSpriteGroup directly.
        default: return nullptr;
    }
}

// Takes any block of a chain and releases all of it, so pointers to its other blocks and elements
// die too. A queued group must not be freed before its pass has run, because the queues hold the
// bare pointer.
void SpriteGroupFree(s_group_header* group) {
    if (!group) return;
    while (group->prev) group = group->prev;  // the allocation begins with the first block
    QorFree(group);
}

// The index counts within this one block and does not follow next: element 20 of a chain is
// element 4 of the second block. Anything outside 0 to 15 gives null.
void* SpriteGroupGetElement(s_group_header* g, int32_t num) {
    if (!g || num < 0 || num >= SPRITE_GROUP_BLOCK) return nullptr;
    switch (Kind(g)) {
        // The casts work because the group header is the first member of every block type.
        case SPRITE_TYPE_POINT: return &reinterpret_cast<s_point_group*>(g)->elements[num];
        case SPRITE_TYPE_LINE: return &reinterpret_cast<s_line_group*>(g)->elements[num];
        case SPRITE_TYPE_PARTICLE: return &reinterpret_cast<s_particle_group*>(g)->elements[num];
        case SPRITE_TYPE_SPRITE: return &reinterpret_cast<s_sprite_group*>(g)->elements[num];
        case SPRITE_TYPE_SPRITE4: return &reinterpret_cast<s_sprite4_group*>(g)->elements[num];
        case SPRITE_TYPE_QUAD: return &reinterpret_cast<s_quad_group*>(g)->elements[num];
        default: return nullptr;
    }
}

// Gives the step between neighbouring elements, so a caller can walk a block from element 0
// without knowing its kind. Zero means a null group or a kind without a case.
uint32_t SpriteGroupGetElementRecSize(const s_group_header* g) {
    if (!g) return 0;
    switch (Kind(g)) {
        case SPRITE_TYPE_POINT: return sizeof(s_point);
        case SPRITE_TYPE_LINE: return sizeof(s_line);
        case SPRITE_TYPE_PARTICLE: return sizeof(s_particle);
        case SPRITE_TYPE_SPRITE: return sizeof(s_sprite);
        case SPRITE_TYPE_SPRITE4: return sizeof(s_sprite4);
        case SPRITE_TYPE_QUAD: return sizeof(s_quad);
        default: return 0;
    }
}

// ---- Element setters ----
void SpriteGroupSetElementPos(void* elem, uint32_t type, const s_Vector3* pos) {
    // The element pointer carries no type, so the type passed must be the one it was allocated as;
    // a mismatch writes fields at the wrong offsets.
    switch (type) {
        case SPRITE_TYPE_POINT: static_cast<s_point*>(elem)->coord = *pos; break;
        case SPRITE_TYPE_PARTICLE: static_cast<s_particle*>(elem)->coord = *pos; break;
        case SPRITE_TYPE_SPRITE: static_cast<s_sprite*>(elem)->coord = *pos; break;
        case SPRITE_TYPE_SPRITE4: static_cast<s_sprite4*>(elem)->coord = *pos; break;
        // A line reads two vectors, so pos must point to an array of both end points, not to a
        // single position.
        case SPRITE_TYPE_LINE:
            static_cast<s_line*>(elem)->coord0 = pos[0];
            static_cast<s_line*>(elem)->coord1 = pos[1];
            break;
        // A quad has four corners and no single position, so it is left unchanged.
        default: break;
    }
}

// Kinds without a case here are ignored without notice; points, lines and quads have no size field
// to set.
void SpriteGroupSetElementSize(void* elem, uint32_t type, const s_Vector2* size) {
    switch (type) {
        case SPRITE_TYPE_PARTICLE: static_cast<s_particle*>(elem)->size = *size; break;
        case SPRITE_TYPE_SPRITE: static_cast<s_sprite*>(elem)->size = *size; break;
        case SPRITE_TYPE_SPRITE4: static_cast<s_sprite4*>(elem)->size = *size; break;
        default: break;
    }
}

void SpriteGroupSetElementColor(void* elem, uint32_t type, const s_Vector4* color) {
    switch (type) {
        case SPRITE_TYPE_POINT: static_cast<s_point*>(elem)->rgba = *color; break;
        case SPRITE_TYPE_PARTICLE: static_cast<s_particle*>(elem)->rgba = *color; break;
        case SPRITE_TYPE_SPRITE: static_cast<s_sprite*>(elem)->rgba = *color; break;
        // Sets the overall colour only. The four corner colours are written by
        // SpriteGroupSetElementSprite.
        case SPRITE_TYPE_SPRITE4: static_cast<s_sprite4*>(elem)->rgba = *color; break;
        case SPRITE_TYPE_QUAD: static_cast<s_quad*>(elem)->rgba = *color; break;
        // Both ends get the same colour; a gradient along the line needs rgba0 and rgba1 written
        // directly.
        case SPRITE_TYPE_LINE:
            static_cast<s_line*>(elem)->rgba0 = *color;
            static_cast<s_line*>(elem)->rgba1 = *color;
            break;
        default: break;
    }
}

// The meaning of num depends on the type: a sprite index for sprites and crowd sprites, a frame of
// the set's first animation for SPRITE4. An index out of range leaves the element as it was. The
// group's texture is not touched; SpriteInitGroup sets that.
void SpriteGroupSetElementSprite(void* elem, uint32_t type, const s_sprite_set* set, int32_t num) {
    if (!set || num < 0) return;
    if (type == SPRITE_TYPE_SPRITE && num < set->numSprite) {
        auto* s = static_cast<s_sprite*>(elem);
        const s_uv* uv = set->sprites[num]->uv;
        // Corners 0 and 2 are top-left and bottom-right, which is all an upright rectangle needs.
        s->u0 = uv[0].u, s->v0 = uv[0].v, s->u1 = uv[2].u, s->v1 = uv[2].v;
    } else if (type == SPRITE_TYPE_CROWD_SPRITE && num < set->numSprite) {
        auto* s = static_cast<s_crowd_sprite*>(elem);
        const s_uv* uv = set->sprites[num]->uv;
        s->u0 = uv[0].u, s->v0 = uv[0].v, s->u1 = uv[2].u, s->v1 = uv[2].v;
    } else if (type == SPRITE_TYPE_SPRITE4 && set->numAnimation > 0 && num < set->animations[0]->numFrame) {
        const s_sanim_frame* frame = set->animations[0]->frames[num];
        if (frame->numSprites < 1) return;
        // Only the first piece of the frame is used, as one element has room for just four
        // corners.
        const s_sanim_sprite& piece = frame->sprites[0];
        const s_uv* uv = set->sprites[piece.id]->uv;
        auto* s = static_cast<s_sprite4*>(elem);
        // Tables of pointers let one loop fill fields that have separate names. The stored z of
        // each corner is not used.
        float* xy[4][2] = {{&s->x0, &s->y0}, {&s->x1, &s->y1}, {&s->x2, &s->y2}, {&s->x3, &s->y3}};
        float* st[4][2] = {{&s->u0, &s->v0}, {&s->u1, &s->v1}, {&s->u2, &s->v2}, {&s->u3, &s->v3}};
        s_Vector4* rgba[4] = {&s->rgba0, &s->rgba1, &s->rgba2, &s->rgba3};
        for (int k = 0; k < 4; ++k) {
            *st[k][0] = uv[k].u, *st[k][1] = uv[k].v;
            *xy[k][0] = piece.vertices[k].x, *xy[k][1] = piece.vertices[k].y;
            *rgba[k] = Unpack(piece.vertices[k].color);
        }
    }
}

// Changes just the block it is given, so the later blocks of a chain need a call each. A bad
// sprite index leaves the group alone, while a texture number outside the set clears the texture
// to null.
void SpriteInitGroup(s_group_header* group, const s_sprite_set* set, int32_t num) {
    if (!group || !set || num < 0 || num >= set->numSprite) return;
    const s_sprite_uv* s = set->sprites[num];
    group->texture = s->textureId < set->numTexture ? set->textures[s->textureId].texture : nullptr;
    // Particles have no texture coordinates of their own, so the whole block shares one rectangle
    // kept in its header.
    if (Kind(group) == SPRITE_TYPE_PARTICLE) {
        s_particle_header& h = reinterpret_cast<s_particle_group*>(group)->header;
        h.u0 = s->uv[0].u, h.v0 = s->uv[0].v, h.u1 = s->uv[2].u, h.v1 = s->uv[2].v;
    }
}

// Applies to this block only, not to the blocks linked after it.
void SpriteGroupSetCombineMode(s_group_header* group, uint32_t mode) {
    if (group) group->combineMode = mode;
}
void SpriteGroupSetDepthOffset(s_group_header* group, float offset) {
    if (group) group->depthOffset = offset;
}

// ---- Queueing ----
void SpriteGroupDrawWithMatrix(s_group_header* group, const s_Vector3* pos, const s_Matrix4* matrix) {
    // A full list drops the group for this frame without a message.
    if (!group || SpriteGroupDrawCount >= SpriteMaxGroupDrawCount) return;
    const int32_t i = SpriteGroupDrawCount++;
    s_group_draw& e = SpriteGroupDrawList[i];
    // The position is copied, so the caller's vector may change at once. The group is kept by
    // pointer, so element changes made before the pass still show.
    e.pos = *pos;
    e.group = group;
    e.matrix = nullptr;
    if (matrix) {
        // Copied for the same reason: the pass reads the matrix later in the frame, when the
        // caller's own may be gone.
        SpriteGroupMatrixList[i] = *matrix;
        e.matrix = &SpriteGroupMatrixList[i];
    }
}

void SpriteGroupDraw(s_group_header* group, const s_Vector3* pos) { SpriteGroupDrawWithMatrix(group, pos, nullptr); }

// Takes two positions: groupPos is where the group is drawn, worldPos is only what the draw sort
// is given to order it by.
void SpriteGroupSortInsert(s_group_header* header, const s_Vector3* groupPos, const s_Vector3* worldPos) {
    QOR_ASSERT_MSG(header, "header", "Sprite", __LINE__, "SpriteGroupSortInsert: NULL group header.\n");
    // Frame buffer groups bypass depth sorting and go to the draw list.
    if (IsFrameBuffer(header)) {
        SpriteGroupDraw(header, groupPos);
        return;
    }
    if (SpriteGroupDrawSortCount >= SpriteMaxGroupDrawCount) return;
    // The draw sort receives the address of this entry, so it must stay in place until the
    // callback. The array has a fixed size and is not reused until the particle pass resets the
    // count.
    s_sprite_group_draw_sort& e = SpriteGroupDrawSortArray[SpriteGroupDrawSortCount++];
    e.header = header;
    e.pos = *groupPos;
    const s_draw_sort_flags flags = IsAlpha(header) ? DSF_Has_Alpha : 0;
    DrawSortAddDataPos(&e, SpriteGroupDrawSort, worldPos, &flags, 0);
}

// Called back by the draw sort with an entry from SpriteGroupSortInsert. It sits among unrelated
// drawing, so it sets its state for one group and undoes it afterwards.
void SpriteGroupDrawSort(void* data) {
    auto* e = static_cast<s_sprite_group_draw_sort*>(data);
    s_group_header* g = e->header;
    SpriteBindTexture(g->texture);
    const uint32_t oldCombine = DrawSetCombineMode(g->combineMode);
    DrawSetDepthOffset(g->depthOffset, 0.0f);
    uint32_t oldCull = 0;
    int oldWrite = 0;
    // Transparent groups are drawn from both sides and write no depth, so they cannot hide
    // something drawn later behind them.
    if (IsAlpha(g)) {
        oldCull = DrawSetCullMode(DC_CULL_NONE);
        oldWrite = DrawSetZBufferWrite(0);
    }
    SpriteDrawGroup(g, &e->pos);
    DrawSetCombineMode(oldCombine);
    DrawSetDepthOffset(0.0f, 0.0f);
    // Must give the same answer as the test above. If a render function changed the alpha flag in
    // between, the old modes would be lost or the zero defaults would be set.
    if (IsAlpha(g)) {
        DrawSetCullMode(oldCull);
        DrawSetZBufferWrite(oldWrite);
    }
}

// Common last step of queued and sorted drawing. Texture, combine mode and depth offset must
// already be set by the caller.
void SpriteDrawGroup(s_group_header* g, const s_Vector3* pos) {
    FrameFilterOn(g);
    DrawSetFlatColor(0xFFFFFFFF);
    // A particle system's own render function replaces the built-in drawing. It gets the position
    // as an argument, and baseCoord is then not updated.
    if (g->psysPtr && g->psysPtr->renderFunc) {
        g->psysPtr->renderFunc(g, pos);
    } else {
        // Every kind's header begins with baseCoord right after the group header.
        reinterpret_cast<s_point_group*>(g)->header.baseCoord = *pos;
        SpriteDrawKind(g);
    }
    FrameFilterOff(g);
}

// ---- The passes ----
void SpriteDrawOpaqueThread(s_thread*, void*) {
    if (SpriteGroupDrawCount) DrawPass(false);
}

void SpriteDrawAlphaThread(s_thread*, void*) {
    if (!SpriteGroupDrawCount) return;
    // Depth writes stay off for the whole pass, so overlapping groups blend in the order they were
    // queued instead of blocking one another.
    const int oldWrite = DrawSetZBufferWrite(0);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawPass(true);
    DrawSetZBufferWrite(oldWrite);
    DrawSetCullMode(oldCull);
}

void SpriteDrawFrameBufferThread(s_thread*, void*) {
    if (!SpriteGroupDrawCount) return;
    const uint32_t oldProj = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t oldColor = DrawSetFlatColor(0xFFFFFFFF);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    const uint32_t oldFilter = DrawSetTextureFilterMode(DC_TEXTURE_FILTER_POINT);
    const uint32_t oldZMode = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    const int oldWrite = DrawSetZBufferWrite(0);
    DrawSetProjection(oldProj);
    DrawSetFlatColor(oldColor);
    DrawSetCullMode(oldCull);
    DrawSetTextureFilterMode(oldFilter);
    DrawSetZBufferMode(oldZMode);
    DrawSetZBufferWrite(oldWrite);
    DrawSetTexture(nullptr, 0);
}

void SpriteDrawParticlesThread(s_thread*, void*) {
    if (SpriteGroupDrawCount) {
        const uint32_t oldCombine = DrawContext.combineMode;
        for (int32_t i = 0; i < SpriteGroupDrawCount; ++i) {
            const s_group_draw& e = SpriteGroupDrawList[i];
            s_group_header* g = e.group;
            if (!IsParticle(g) || IsFrameBuffer(g)) continue;
            // The sort's flushes of this frame have run by now (alpha at 5099, and the opaque flush
            // skips alpha entries), so a queued group would never be drawn: particle groups are drawn
            // here at once.
            SpriteBindTexture(g->texture);
            DrawSetCombineMode(g->combineMode);
            DrawSetDepthOffset(g->depthOffset, 0.0f);
            DrawEntry(e);
        }
        DrawSetDepthOffset(0.0f, 0.0f);
        DrawSetCombineMode(oldCombine);
    }
    // Stands outside the test above so that the sort count is cleared even in a frame where groups
    // went only to the draw sort.
    SpriteGroupDrawCount = 0;
    SpriteGroupDrawSortCount = 0;
}

// The draw sort callback for an s_group_draw entry. Unlike SpriteGroupDrawSort it applies the
// entry's matrix, turns depth writes off whatever the alpha flag says, and leaves culling alone.
void SpriteDrawDrawSort(void* data) {
    auto* e = static_cast<s_group_draw*>(data);
    s_group_header* g = e->group;
    DrawSetFlatColor(0xFFFFFFFF);
    const uint32_t oldCombine = DrawSetCombineMode(g->combineMode);
    DrawSetDepthOffset(g->depthOffset, 0.0f);
    const int oldWrite = DrawSetZBufferWrite(0);
    SpriteBindTexture(g->texture);
    DrawEntry(*e);
    DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetCombineMode(oldCombine);
    DrawSetZBufferWrite(oldWrite);
}
