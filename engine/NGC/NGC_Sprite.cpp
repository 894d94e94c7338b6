// The console half of sprites: the "SPR" loader with its checks, the single-sprite calls, and the
// drawing routines of the sprite-group kinds.
#include "engine/NGC/NGC_Sprite.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

namespace {

// Testing offset first keeps size - offset from wrapping, and the 64-bit length lets callers
// multiply a 32-bit count by a record size without overflow. With size 100, offset 90 and length
// 20 only 10 bytes are left, so the answer is false.
bool Fits(uint32_t offset, uint64_t length, uint32_t size) { return offset <= size && length <= size - offset; }

// A bump allocator over one block that holds every native record of a set.
struct Arena {
    // Next free byte. Take moves it on without checking for an end, so the block must be sized
    // from BuildSet's counting pass beforehand.
    uint8_t* at;
    template <class T>
    T* Take(size_t n) {
        // Records are handed out uninitialised, and each request is rounded up to 16 bytes so that
        // the next one starts aligned: a request of 20 bytes moves the pointer by 32.
        T* p = reinterpret_cast<T*>(at);
        at += (n * sizeof(T) + 15) & ~size_t(15);
        return p;
    }
};

// Walks the chunk once to check it and count the native bytes, and a second time to build the records.
// Returns false when a count or an offset leaves the chunk.
bool BuildSet(const uint8_t* base, uint32_t size, s_sprite_set* set, Arena* arena, size_t* bytes) {
    // With a null set this is the checking pass, which writes nothing but the byte count; with a
    // set and an arena it fills the records. Both passes run the same checks in the same order.
    size_t need = 0;
    auto take = [&](size_t n) { need += (n + 15) & ~size_t(15); };
    // The fixed fields are read straight after this, so a chunk that ends before the sprite table
    // is refused first.
    if (size < SPR_SPRITES) return false;
    const int32_t numAnimation = BeReadS32(base + SPR_NUM_ANIMATION);
    const uint32_t animations = BeRead32(base + SPR_ANIMATIONS);
    const int32_t numTexture = BeReadS32(base + SPR_NUM_TEXTURE);
    const uint32_t textures = BeRead32(base + SPR_TEXTURES);
    const int32_t numSprite = BeReadS32(base + SPR_NUM_SPRITE);
    // Negative counts must go before the casts below, which would turn them into huge unsigned
    // numbers.
    if (numAnimation < 0 || numTexture < 0 || numSprite < 0) return false;
    if (!Fits(SPR_SPRITES, uint64_t(numSprite) * 4, size)) return false;
    if (!Fits(textures, uint64_t(numTexture) * TEXTURE_DEF_SIZE, size)) return false;
    // The animation offset matters only when there are animations; the texture offset must lie
    // within the chunk even when the texture count is zero.
    if (numAnimation && !Fits(animations, uint64_t(numAnimation) * 4, size)) return false;
    take(sizeof(s_texture_def) * size_t(numTexture));
    take(sizeof(s_sprite_uv*) * size_t(numSprite));
    take(sizeof(s_sprite_uv) * size_t(numSprite));
    take(sizeof(s_sanim_data*) * size_t(numAnimation));
    if (set) {
        set->flags = BeRead32(base + SPR_FLAGS);
        set->numAnimation = numAnimation;
        set->numTexture = numTexture;
        set->numSprite = numSprite;
        set->textures = arena->Take<s_texture_def>(size_t(numTexture));
        set->sprites = arena->Take<s_sprite_uv*>(size_t(numSprite));
        set->animations = arena->Take<s_sanim_data*>(size_t(numAnimation));
        auto* uvs = arena->Take<s_sprite_uv>(size_t(numSprite));
        for (int32_t i = 0; i < numTexture; ++i) {
            // The 16 name bytes are copied as they are and may lack a terminator. The texture
            // pointer stays null until SpriteLoad looks the name up.
            std::memcpy(set->textures[i].name, base + textures + uint32_t(i) * TEXTURE_DEF_SIZE, 16);
            set->textures[i].texture = nullptr;
        }
        // The pointer table has to be filled before the next loop, which writes each sprite
        // through it. The sprites themselves lie in one array.
        for (int32_t i = 0; i < numSprite; ++i) set->sprites[i] = &uvs[i];
    }
    for (int32_t i = 0; i < numSprite; ++i) {
        // Table entries are offsets from the start of the chunk, not from the table, and so are
        // the animation and frame offsets further down.
        const uint32_t at = BeRead32(base + SPR_SPRITES + 4 * uint32_t(i));
        if (!Fits(at, SPR_SPRITE_UV_SIZE, size)) return false;
        const uint16_t textureId = BeRead16(base + at + 2);
        // SpriteTexture indexes with this id unchecked, so it is settled here. A set with sprites
        // but no textures fails at its first sprite.
        if (textureId >= numTexture) return false;
        if (set) {
            s_sprite_uv& s = *set->sprites[i];
            s.flags = BeRead16(base + at);
            s.textureId = textureId;
            for (int k = 0; k < 4; ++k) {
                // The four u, v pairs follow the two 16-bit fields, 8 bytes apart: corner 2 has
                // its u at byte 20 of the record and its v at byte 24.
                s.uv[k].u = BeReadF32(base + at + 4 + 8 * k);
                s.uv[k].v = BeReadF32(base + at + 8 + 8 * k);
            }
        }
    }
    for (int32_t a = 0; a < numAnimation; ++a) {
        const uint32_t at = BeRead32(base + animations + 4 * uint32_t(a));
        if (!Fits(at, 4, size)) return false;
        const uint16_t numFrame = BeRead16(base + at + 2);
        // The check above has shown that at + 4 is at most size, so this sum cannot wrap.
        if (!Fits(at + 4, uint64_t(numFrame) * 4, size)) return false;
        take(sizeof(s_sanim_data) + sizeof(s_sanim_frame*) * numFrame);
        s_sanim_data* anim = nullptr;
        if (set) {
            anim = arena->Take<s_sanim_data>(1);
            anim->flags = BeRead16(base + at);
            anim->numFrame = numFrame;
            anim->frames = arena->Take<s_sanim_frame*>(numFrame);
            set->animations[a] = anim;
        }
        for (uint32_t f = 0; f < numFrame; ++f) {
            const uint32_t fat = BeRead32(base + at + 4 + 4 * f);
            if (!Fits(fat, 4, size)) return false;
            const int32_t numSprites = BeReadS32(base + fat);
            // The sign test comes first because a negative count would be widened to an enormous
            // unsigned one in the product.
            if (numSprites < 0 || !Fits(fat + 4, uint64_t(numSprites) * SPR_PIECE_SIZE, size)) return false;
            take(sizeof(s_sanim_frame) + sizeof(s_sanim_sprite) * size_t(numSprites));
            s_sanim_frame* frame = nullptr;
            if (set) {
                frame = arena->Take<s_sanim_frame>(1);
                frame->numSprites = numSprites;
                frame->sprites = arena->Take<s_sanim_sprite>(size_t(numSprites));
                anim->frames[f] = frame;
            }
            for (int32_t p = 0; p < numSprites; ++p) {
                const uint8_t* piece = base + fat + 4 + SPR_PIECE_SIZE * uint32_t(p);
                const int32_t id = BeReadS32(piece);
                // The drawing routines use a piece's id as a sprite index without testing it
                // again, so one bad id rejects the whole set.
                if (id < 0 || id >= numSprite) return false;
                // The checking pass has no frame to write to, but it still goes through every
                // piece to test its id.
                if (!set) continue;
                s_sanim_sprite& s = frame->sprites[p];
                s.id = id;
                for (int k = 0; k < 4; ++k) {
                    const uint8_t* v = piece + 4 + 16 * k;
                    // A vertex takes 16 bytes: three floats for the position, then a colour word.
                    // The first one starts after the piece's 4-byte id.
                    s.vertices[k] = {BeReadF32(v), BeReadF32(v + 4), BeReadF32(v + 8), BeRead32(v + 12)};
                }
            }
        }
    }
    if (bytes) *bytes = need;
    return true;
}

void* SpriteWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // One byte longer than the longest name and zeroed, so that a name filling its whole field is
    // still terminated.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return SpriteLoad(name, data, header->size);
}

void SpriteWadFree(void* set) { SpriteFree(static_cast<s_sprite_set*>(set)); }

// Neither the set nor the index is tested here; callers pass an index that ValidIndex, a range
// test of their own or BuildSet has already accepted.
s_texture* SpriteTexture(const s_sprite_set* set, int32_t index) {
    return set->textures[set->sprites[index]->textureId].texture;
}

// Sends one vertex through the context's shared vertex and leaves its colour alone, so the colour
// must be set before the call and carries over to the vertices that follow.
void Vertex(float x, float y, float z, float u, float v) {
    s_draw_vertex& vx = DrawContext.vertex;
    vx.coord = {x, y, z, 1.0f};
    vx.u = u;
    vx.v = v;
    DrawVertex(&vx);
}

// Corner (x, y, 0) turned to face the camera.
s_Vector3 FaceCamera(float x, float y) {
    // The sprite's position plays no part here; callers add it to the turned corner themselves.
    s_Vector3 in{x, y, 0.0f, 0.0f}, out;
    Matrix4BackRotPoint(&DrawContext.viewport->cameraMatrix, &out, &in);
    return out;
}

// Entry k of a row names the corner that receives the sprite's k-th texture coordinate. Row 1
// mirrors left and right, row 2 top and bottom, row 3 both: in row 1 coordinate 0, normally at the
// left, goes to corner 1 at the right.
const uint8_t kFlipOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
// Flags of 4 or more fall back to the unflipped order instead of reading past the table.
const uint8_t* FlipOrder(uint32_t flags) { return kFlipOrder[flags < 4 ? flags : 0]; }

// Draws one quad of sprite `index` with the corner positions `corners` in the order `order`.
void DrawSpriteQuad(const s_sprite_set* set, int32_t index, const s_Vector3 corners[4], const uint8_t* order) {
    SpriteBindTexture(SpriteTexture(set, index));
    const s_uv* uv = set->sprites[index]->uv;
    // The colour is saved over DrawBegin and written back, so the quad gets the colour its caller
    // chose whatever DrawBegin leaves in the vertex.
    const uint32_t color = DrawContext.vertex.color;
    DrawBegin(PRIM_QUAD);
    DrawContext.vertex.color = color;
    for (int k = 0; k < 4; ++k) {
        const s_Vector3& p = corners[order[k]];
        Vertex(p.x, p.y, p.z, uv[k].u, uv[k].v);
    }
    DrawEnd();
}

bool ValidIndex(const s_sprite_set* set, int32_t index) { return set && index >= 0 && index < set->numSprite; }

void Sprite2(const s_sprite_set* set, int32_t index, s_Vector3* pos, const s_Vector2* size, const uint8_t* order,
             uint8_t alpha) {
    if (!ValidIndex(set, index)) return;
    // This changes the caller's vector, which is why pos is not const here: the sprite is placed
    // at depth zero.
    pos->z = 0.0f;
    const float hx = size->x * 0.5f, hy = size->y * 0.5f;
    const float xy[4][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    s_Vector3 corners[4];
    const bool ortho = DrawContext.projectionMode == DC_PROJ_ORTHO;
    for (int k = 0; k < 4; ++k) {
        // In an orthographic projection the corners stay in the screen plane with y negated;
        // otherwise they are turned to the camera. For a 64 by 32 sprite at (100, 50), corner 0 is
        // (-32, 16), becomes (-32, -16) and ends at (68, 34).
        corners[k] = ortho ? s_Vector3{xy[k][0], -xy[k][1], 0.0f, 0.0f} : FaceCamera(xy[k][0], xy[k][1]);
        corners[k].x += pos->x, corners[k].y += pos->y, corners[k].z += pos->z;
    }
    // The corner order or a flip may turn the quad either way round, so culling is off while it is
    // drawn and the old mode is put back afterwards.
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    // The low byte of a colour is its alpha: 0x11223344 drawn with alpha 0x80 becomes 0x11223380.
    DrawContext.vertex.color = (DrawContext.color & 0xFFFFFF00u) | alpha;
    DrawSpriteQuad(set, index, corners, order);
    DrawSetCullMode(oldCull);
}

void Sprite2Rot(const s_sprite_set* set, int32_t index, const s_Vector3* pos, const s_Vector2* size, float rot,
                const uint8_t* order, uint32_t color) {
    if (!ValidIndex(set, index)) return;
    // The table lookups take a whole number, so the scaled angle is cut towards zero: 0.5 gives
    // 1303.
    const int32_t angle = int32_t(rot * 2607.5872f);
    const float c = MathTableCos(angle), s = MathTableSin(angle);
    const float hx = size->x * 0.5f, hy = size->y * 0.5f;
    // The corners start at negative y, matching what Sprite2 produces in an orthographic
    // projection, so the same flip orders apply.
    const float xy[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    s_Vector3 corners[4];
    for (int k = 0; k < 4; ++k) {
        const float x = xy[k][0], y = xy[k][1];
        // With c = 1 and s = 0 a corner is only moved by pos. With c = 0 and s = 1 the corner
        // (-32, -16) becomes (-16, 32) before the move. The depth comes from pos and nothing is
        // turned to the camera.
        corners[k] = {x * c + y * s + pos->x, y * c - x * s + pos->y, pos->z, 0.0f};
    }
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawContext.vertex.color = color;
    DrawSpriteQuad(set, index, corners, order);
    DrawSetCullMode(oldCull);
}

uint32_t Pack(const s_Vector4& c) {
    // Components are expected between 0 and 1, since nothing clamps them and just the low byte is
    // kept. The fraction is cut off: 1.0 gives 255 and 0.5 gives 127.
    auto byte = [](float f) { return uint32_t(f * 255.0f) & 0xFF; };
    return byte(c.x) << 24 | byte(c.y) << 16 | byte(c.z) << 8 | byte(c.w);
}

// A corner offset turned to face the camera through the inverse camera matrix.
s_Vector3 Facing(float x, float y) {
    const float* m = DrawContext.viewport->cameraMatrixInv.element;
    return {m[0] * x + m[4] * y, m[1] * x + m[5] * y, m[8] * x + m[9] * y, 0.0f};
}

// Valid only when g is the header at the start of a block of that kind. SpriteDrawKind ensures the
// match by choosing the routine from the type bits.
template <class Block>
Block* As(s_group_header* g) {
    return reinterpret_cast<Block*>(g);
}

// Keeps the element loops within one block: a negative count draws nothing and a larger one stops
// at SPRITE_GROUP_BLOCK.
int32_t Count(int32_t count) { return count < 0 ? 0 : count > SPRITE_GROUP_BLOCK ? SPRITE_GROUP_BLOCK : count; }

void DrawLines(s_group_header* g) {
    auto* b = As<s_line_group>(g);
    const s_Vector3& base = b->header.baseCoord;
    // Lines carry colours but no texture coordinates, so any texture left over from earlier
    // drawing is taken off first.
    DrawSetTexture(nullptr, 0);
    DrawBegin(PRIM_LINE);
    for (int32_t i = 0; i < Count(b->header.count); ++i) {
        const s_line& e = b->elements[i];
        // Each end has its own colour, which must be in the shared vertex before that end is sent.
        DrawContext.vertex.color = Pack(e.rgba0);
        Vertex(e.coord0.x + base.x, e.coord0.y + base.y, e.coord0.z + base.z, 0, 0);
        DrawContext.vertex.color = Pack(e.rgba1);
        Vertex(e.coord1.x + base.x, e.coord1.y + base.y, e.coord1.z + base.z, 0, 0);
    }
    DrawEnd();
}

// Sends only the four vertices, so the caller must have called DrawBegin for quads and chosen the
// colour. sx and sy are half extents: the quad is 2 * sx wide around at.
void FacingQuad(const s_Vector3& at, float sx, float sy, float u0, float v0, float u1, float v1) {
    const float xy[4][2] = {{-sx, sy}, {sx, sy}, {sx, -sy}, {-sx, -sy}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int k = 0; k < 4; ++k) {
        const s_Vector3 c = Facing(xy[k][0], xy[k][1]);
        Vertex(c.x + at.x, c.y + at.y, c.z + at.z, uv[k][0], uv[k][1]);
    }
}

void DrawParticles(s_group_header* g) {
    // Point groups have no sizes or rectangle: they draw nothing.
    if ((g->flags & SPRITE_GROUP_TYPE_MASK) != SPRITE_TYPE_PARTICLE) return;
    auto* b = As<s_particle_group>(g);
    const s_particle_header& h = b->header;
    SpriteBindTexture(g->texture);
    for (int32_t i = 0; i < Count(h.count); ++i) {
        const s_particle& e = b->elements[i];
        // One zero dimension is not enough to skip a particle, both must be zero; a zero alpha
        // skips it as well.
        if ((e.size.x == 0.0f && e.size.y == 0.0f) || e.rgba.w == 0.0f) continue;
        DrawSetFlatColor(Pack(e.rgba));
        const s_Vector3 at{h.baseCoord.x + e.coord.x, h.baseCoord.y + e.coord.y, h.baseCoord.z + e.coord.z, 0};
        DrawBegin(PRIM_QUAD);
        // The sizes go in as half extents, so a particle of size 4 spans 8 units, whereas
        // DrawSprites halves its sizes. The texture rectangle comes from the header and is shared
        // by the group.
        FacingQuad(at, e.size.x, e.size.y, h.u0, h.v0, h.u1, h.v1);
        DrawEnd();
    }
    DrawSetTexture(nullptr, 0);
}

void DrawSprites(s_group_header* g) {
    auto* b = As<s_sprite_group>(g);
    DrawSetFlatColor(0xFFFFFFFF);
    SpriteBindTexture(g->texture);
    for (int32_t i = 0; i < Count(b->header.count); ++i) {
        const s_sprite& e = b->elements[i];
        // Unlike particles, sprites with zero alpha are still sent; only an empty size skips them.
        if (e.size.x == 0.0f && e.size.y == 0.0f) continue;
        const s_Vector3& base = b->header.baseCoord;
        const s_Vector3 at{base.x + e.coord.x, base.y + e.coord.y, base.z + e.coord.z, 0};
        DrawBegin(PRIM_QUAD);
        DrawContext.vertex.color = Pack(e.rgba);
        FacingQuad(at, e.size.x * 0.5f, e.size.y * 0.5f, e.u0, e.v0, e.u1, e.v1);
        DrawEnd();
    }
    DrawSetTexture(nullptr, 0);
}

void DrawSprite4s(s_group_header* g) {
    auto* b = As<s_sprite4_group>(g);
    SpriteBindTexture(g->texture);
    // The first sprite that is drawn sets the colour for the group. In later ones only the alpha
    // still counts, where zero skips the sprite.
    bool colorSet = false;
    for (int32_t i = 0; i < Count(b->header.count); ++i) {
        const s_sprite4& e = b->elements[i];
        if ((e.size.x == 0.0f && e.size.y == 0.0f) || e.rgba.w == 0.0f) continue;
        if (!colorSet) {
            DrawSetFlatColor(Pack(e.rgba));
            colorSet = true;
        }
        const float xy[4][2] = {{e.x0, e.y0}, {e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}};
        const float uv[4][2] = {{e.u0, e.v0}, {e.u1, e.v1}, {e.u2, e.v2}, {e.u3, e.v3}};
        const s_Vector3& base = b->header.baseCoord;
        DrawBegin(PRIM_QUAD);
        for (int k = 0; k < 4; ++k) {
            // The element's corner values are multiples of its size: -0.5 with a size of 10 puts
            // the corner 5 units from the centre.
            const s_Vector3 c = FaceCamera(xy[k][0] * e.size.x, xy[k][1] * e.size.y);
            Vertex(c.x + base.x + e.coord.x, c.y + base.y + e.coord.y, c.z + base.z + e.coord.z, uv[k][0], uv[k][1]);
        }
        DrawEnd();
    }
}

void DrawQuads(s_group_header* g) {
    auto* b = As<s_quad_group>(g);
    DrawSetFlatColor(0xFFFFFFFF);
    SpriteBindTexture(g->texture);
    // All quads go out in one batch because they share a texture and a flat colour, and the colour
    // of each travels with its vertices.
    DrawBegin(PRIM_QUAD);
    for (int32_t i = 0; i < Count(b->header.count); ++i) {
        const s_quad& e = b->elements[i];
        DrawContext.vertex.color = Pack(e.rgba);
        // These corners are used as they stand: the header's base coordinate is not added and
        // nothing is turned to the camera.
        Vertex(e.x0, e.y0, e.z0, e.u0, e.v0);
        Vertex(e.x1, e.y1, e.z1, e.u1, e.v0);
        Vertex(e.x2, e.y2, e.z2, e.u1, e.v1);
        Vertex(e.x3, e.y3, e.z3, e.u0, e.v1);
    }
    DrawEnd();
}

void DrawCrowd(s_group_header* g) {
    auto* b = As<s_crowd_sprite_group>(g);
    const float* m = DrawContext.viewport->cameraMatrixInv.element;
    DrawSetFlatColor(0xFFFFFFFF);
    SpriteBindTexture(g->texture);
    for (int32_t i = 0; i < Count(b->header.count); ++i) {
        const s_crowd_sprite& e = b->elements[i];
        if (e.size.x == 0.0f && e.size.y == 0.0f) continue;
        const float hx = e.size.x * 0.5f, hy = e.size.y * 0.5f;
        const float xy[4][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
        const s_Vector3& base = b->header.baseCoord;
        s_Vector3 a[4];
        for (int k = 0; k < 4; ++k) {
            const float x = xy[k][0], y = xy[k][1];
            // The corner (x, y, 0) times the rows of the inverse camera matrix, then moved to the
            // element's place relative to the group's base.
            a[k] = {m[0] * x + m[1] * y + base.x + e.coord.x, m[4] * x + m[5] * y + base.y + e.coord.y,
                    m[8] * x + m[9] * y + base.z + e.coord.z, 0};
        }
        const float t = b->header.topRatio;
        auto lerp = [t](const s_Vector3& p, const s_Vector3& q) {
            return s_Vector3{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t, 0};
        };
        // The card is cut across at topRatio of the way from its top edge to its bottom edge: with
        // 0.25 and a height of 8 the cut lies 2 units below the top.
        const s_Vector3 m0 = lerp(a[0], a[3]), m1 = lerp(a[1], a[2]);
        // The lower part shows a strip as wide as the upper one, set against the texture's right
        // edge: u from 0.25 to 0.5 above gives 0.75 to 1.0 below.
        const float bu = 1.0f - (e.u1 - e.u0);
        DrawBegin(PRIM_QUAD);
        DrawContext.vertex.color = Pack(e.rgba);
        // Eight vertices make two quads. Both use the cut points m0 and m1, so the parts meet
        // without a gap while taking their v ranges from different places in the texture.
        Vertex(a[0].x, a[0].y, a[0].z, e.u0, e.v0);
        Vertex(a[1].x, a[1].y, a[1].z, e.u1, e.v0);
        Vertex(m1.x, m1.y, m1.z, e.u1, e.v1);
        Vertex(m0.x, m0.y, m0.z, e.u0, e.v1);
        Vertex(m0.x, m0.y, m0.z, bu, e.bottomv0);
        Vertex(m1.x, m1.y, m1.z, 1.0f, e.bottomv0);
        Vertex(a[2].x, a[2].y, a[2].z, 1.0f, e.bottomv1);
        Vertex(a[3].x, a[3].y, a[3].z, bu, e.bottomv1);
        DrawEnd();
    }
    DrawSetTexture(nullptr, 0);
}

}  // namespace

// Must run before a wad holding sprite sets is loaded, because it ties the "SPR" type to the load
// and free functions above.
void SpriteSetWarmReset() { WadRegisterType(FourCC("SPR"), SpriteWadLoad, SpriteWadFree); }

// A new texture is bound by the draw context; the one already current is bound again, so that sampler
// settings changed since it was set take effect.
void SpriteBindTexture(s_texture* texture) {
    const s_texture* previous = DrawSetTexture(texture, 0);
    if (texture && previous == texture && DrawContext.texture == texture) TextureBind(texture);
}

// Takes over data: the failing paths and the already-loaded path free it, and success hands it to
// DataLoad. With null data the call only finds a set that is already loaded.
s_sprite_set* SpriteLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    if (s_DATA_ENTRY* entry = DataFindEntry(name, "SPR")) {
        QorFree(data);
        // The loaded set is shared, so each successful load needs a SpriteFree of its own.
        ++entry->refCount;
        return static_cast<s_sprite_set*>(entry->record);
    }
    if (!data) return nullptr;
    const auto* base = static_cast<const uint8_t*>(data);
    size_t bytes = 0;
    // The whole chunk is checked before anything is allocated, which is why the second BuildSet
    // call can ignore its result.
    if (!BuildSet(base, size, nullptr, nullptr, &bytes)) {
        DEBUG_PRINT("SpriteLoad: Damaged sprite set %.16s!\n", name);
        QorFree(data);
        return nullptr;
    }
    // The extra 16 bytes cover rounding the set's own size up to a multiple of 16, where the arena
    // begins.
    auto* set = static_cast<s_sprite_set*>(
        QorAlignedMalloc(uint32_t(sizeof(s_sprite_set) + bytes + 16), 16, "Malloc", "NGC_Sprite", __LINE__));
    s_DATA_ENTRY* entry = set ? DataLoad(name, "SPR", data, -1) : nullptr;
    if (!entry) {
        QorFree(set);
        QorFree(data);
        return nullptr;
    }
    std::memset(set, 0, sizeof *set);
    Arena arena{reinterpret_cast<uint8_t*>(set) + ((sizeof(s_sprite_set) + 15) & ~size_t(15))};
    BuildSet(base, size, set, &arena, nullptr);
    // The set and its entry point at each other: SpriteFree gets from the set to the entry, and a
    // later SpriteLoad from the entry to the set.
    set->dataEntry = entry;
    entry->record = set;
    for (int32_t i = 0; i < set->numTexture; ++i) {
        // The seventeenth byte stays zero and terminates a name that uses all 16.
        char textureName[17] = {};
        std::memcpy(textureName, set->textures[i].name, 16);
        set->textures[i].texture = TextureLoad(textureName, nullptr);
    }
    return set;
}

void SpriteFree(s_sprite_set* set) {
    if (!set) return;
    // Kept in a local because the set may be freed before DataRemove needs the entry.
    s_DATA_ENTRY* entry = set->dataEntry;
    if (DataRemoveCheck(entry)) {
        // The textures are released first, since only the set holds their pointers. If
        // DataRemoveCheck refuses, the set stays whole and just DataRemove runs.
        for (int32_t i = 0; i < set->numTexture; ++i) TextureFree(set->textures[i].texture);
        entry->record = nullptr;
        QorFree(set);
    }
    DataRemove(entry);
}

long SpriteGetSize(const s_sprite_set* set, int32_t id, s_Vector2* size) {
    if (!set || id < 0 || id >= set->numSprite) return 0;
    const s_sprite_uv* s = set->sprites[id];
    const s_texture* t = SpriteTexture(set, id);
    // A sprite without a texture measures zero by zero, and the call still returns 1.
    const float w = t ? float(t->file.maps[0].width) : 0.0f, h = t ? float(t->file.maps[0].height) : 0.0f;
    // Corner 2 lies opposite corner 0, so their difference is the part of the texture covered: u
    // from 0.25 to 0.75 on a width of 128 gives 64.
    size->x = (s->uv[2].u - s->uv[0].u) * w;
    size->y = (s->uv[2].v - s->uv[0].v) * h;
    return 1;
}

void SpriteDrawSprite(s_sprite_set* set, int32_t index, const s_Vector3* pos, float size) {
    if (!ValidIndex(set, index)) return;
    const float h = size * 0.5f;
    const float xy[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    s_Vector3 corners[4];
    for (int k = 0; k < 4; ++k) {
        // Turned to the camera in every projection and placed at the full pos, depth included,
        // unlike Sprite2. The colour is whatever the shared vertex already holds.
        corners[k] = FaceCamera(xy[k][0], xy[k][1]);
        corners[k].x += pos->x, corners[k].y += pos->y, corners[k].z += pos->z;
    }
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawSpriteQuad(set, index, corners, FlipOrder(0));
    DrawSetCullMode(oldCull);
}

void SpriteDrawParticle(s_sprite_set* set, int32_t index, const s_Vector3* pos, float size) {
    SpriteDrawSprite(set, index, pos, size);
}

void SpriteDrawSprite2(s_sprite_set* set, int32_t index, s_Vector3* pos, const s_Vector2* size, uint8_t alpha) {
    Sprite2(set, index, pos, size, FlipOrder(0), alpha);
}

void SpriteDrawSprite2Flip(s_sprite_set* set, int32_t index, s_Vector3* pos, const s_Vector2* size, uint32_t flags,
                           uint8_t alpha) {
    Sprite2(set, index, pos, size, FlipOrder(flags), alpha);
}

void SpriteDrawSprite2Rot(s_sprite_set* set, int32_t index, const s_Vector3* pos, const s_Vector2* size, float rot,
                          uint8_t alpha) {
    Sprite2Rot(set, index, pos, size, rot, FlipOrder(0), (DrawContext.color & 0xFFFFFF00u) | alpha);
}

void SpriteDrawSprite2FlipRot(s_sprite_set* set, int32_t index, const s_Vector3* pos, const s_Vector2* size, float rot,
                              uint32_t flags, uint8_t alpha, uint32_t color) {
    // The low byte of color is replaced by alpha; SpriteDrawSprite2Rot takes its colour from the
    // draw context instead.
    Sprite2Rot(set, index, pos, size, rot, FlipOrder(flags), (color & 0xFFFFFF00u) | alpha);
}

void SpriteDrawAnimFrame(s_sprite_set* set, int32_t animnum, int32_t framenum, const s_Vector3* pos, float size) {
    if (!set || animnum < 0 || animnum >= set->numAnimation || framenum < 0 ||
        framenum >= set->animations[animnum]->numFrame)
        return;
    const s_sanim_frame* frame = set->animations[animnum]->frames[framenum];
    s_Matrix4 m;
    const float* c = DrawContext.viewport->cameraMatrix.element;
    // The transpose of a pure rotation is its inverse, so the matrix turns the pieces to face the
    // camera.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) m.element[r * 4 + k] = c[k * 4 + r];
    // Must follow the transpose, which fills these elements with other values. The bottom row is
    // then reset so that nothing of the camera's own translation remains.
    m.element[3] = pos->x, m.element[7] = pos->y, m.element[11] = pos->z;
    m.element[12] = m.element[13] = m.element[14] = 0.0f, m.element[15] = 1.0f;
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawPushMatrix(&m);
    DrawBegin(PRIM_QUAD);
    for (int32_t p = 0; p < frame->numSprites; ++p) {
        const s_sanim_sprite& piece = frame->sprites[p];
        SpriteBindTexture(SpriteTexture(set, piece.id));
        const s_uv* uv = set->sprites[piece.id]->uv;
        // Positions are scaled by size with y negated and depth dropped. The colours stored with
        // the vertices are not used here, unlike in SpriteDrawQuad.
        for (int k = 0; k < 4; ++k)
            Vertex(piece.vertices[k].x * size, -piece.vertices[k].y * size, 0.0f, uv[k].u, uv[k].v);
    }
    DrawEnd();
    DrawPopMatrix();
    DrawSetCullMode(oldCull);
}

// Draws the same frames as SpriteDrawAnimFrame, but placed by the caller's matrix alone, with no
// scaling or turning to the camera.
void SpriteDrawQuad(s_sprite_set* set, int32_t animnum, int32_t framenum, const s_Matrix4* matrix) {
    if (!set || animnum < 0 || animnum >= set->numAnimation || framenum < 0 ||
        framenum >= set->animations[animnum]->numFrame)
        return;
    const s_sanim_frame* frame = set->animations[animnum]->frames[framenum];
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawPushMatrix(matrix);
    for (int32_t p = 0; p < frame->numSprites; ++p) {
        const s_sanim_sprite& piece = frame->sprites[p];
        SpriteBindTexture(SpriteTexture(set, piece.id));
        const s_uv* uv = set->sprites[piece.id]->uv;
        DrawBegin(PRIM_QUAD);
        for (int k = 0; k < 4; ++k) {
            // Set after DrawBegin and for each corner, so a piece can shade between its four
            // stored colours.
            DrawContext.vertex.color = piece.vertices[k].color;
            Vertex(piece.vertices[k].x, -piece.vertices[k].y, 0.0f, uv[k].u, uv[k].v);
        }
        DrawEnd();
    }
    DrawPopMatrix();
    DrawSetCullMode(oldCull);
}

void SpriteDrawKind(s_group_header* g) {
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    // Points share the particle routine, which returns at once for them. An unknown type draws
    // nothing, and the cull mode is still restored.
    switch (g->flags & SPRITE_GROUP_TYPE_MASK) {
        case SPRITE_TYPE_POINT:
        case SPRITE_TYPE_PARTICLE: DrawParticles(g); break;
        case SPRITE_TYPE_LINE: DrawLines(g); break;
        case SPRITE_TYPE_SPRITE: DrawSprites(g); break;
        case SPRITE_TYPE_SPRITE4: DrawSprite4s(g); break;
        case SPRITE_TYPE_QUAD: DrawQuads(g); break;
        case SPRITE_TYPE_CROWD_SPRITE: DrawCrowd(g); break;
        default: break;
    }
    DrawSetCullMode(oldCull);
}
