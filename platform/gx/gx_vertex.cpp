// Graphics processor stand-in: vertex descriptors and formats, immediate vertex data and display lists.
//
// Immediate data is stored as the processor would receive it (big-endian bytes) and decoded at GXEnd by
// the same decoder that reads display lists and indexed arrays, so both paths give the same vertices.
// Fixed-point components are value / 2^frac; normals take their scale from the type (S8: / 64,
// S16: / 16384). A colour the descriptor lacks reads as opaque white; a missing normal or texture
// coordinate reads as zero. Indexed attributes read element `index` (8 or 16 bits, big-endian) of the
// array set with GXSetArray, at base + index * stride; the caller keeps its indices inside its arrays.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/gx/gx_internal.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/HostAllocator.h"

namespace gx {
namespace {

struct Immediate {
    bool open = false;
    uint8_t prim = 0, fmt = 0;
    uint16_t count = 0;
    // In the host's heap: they grow whenever a primitive is larger than any before it. The primitive's
    // vertex data are the first `used` bytes.
    std::vector<uint8_t, HostAllocator<uint8_t>> bytes;
    size_t used = 0;
    std::vector<Vertex, HostAllocator<Vertex>> verts;
};
Immediate s_Imm;

int CompSize(uint8_t type) {
    switch (type) {
        case GX_U8: case GX_S8: return 1;
        case GX_U16: case GX_S16: return 2;
        default: return 4;
    }
}

int ColorSize(uint8_t type) {
    switch (type) {
        case GX_RGB565: case GX_RGBA4: return 2;
        case GX_RGB8: case GX_RGBA6: return 3;
        default: return 4;
    }
}

// Bytes of one attribute's data as stored directly (in a vertex or in an array element).
int DirectSize(int attr, const AttrFmt& f) {
    if (attr == GX_VA_PNMTXIDX) return 1;
    if (attr == GX_VA_POS) return CompSize(f.type) * (f.cnt == GX_POS_XYZ ? 3 : 2);
    if (attr == GX_VA_NRM) return CompSize(f.type) * 3;
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorSize(f.type);
    return CompSize(f.type) * (f.cnt == GX_TEX_ST ? 2 : 1);
}

bool IsAttr(int attr) { return attr == GX_VA_PNMTXIDX || (attr >= GX_VA_POS && attr < GX_VA_MAX_ATTR); }

float ReadComp(const uint8_t* p, uint8_t type, uint8_t frac) {
    if (type == GX_F32) return BeReadF32(p);
    const float scale = 1.0f / float(1u << frac);
    switch (type) {
        case GX_U8: return float(p[0]) * scale;
        case GX_S8: return float(int8_t(p[0])) * scale;
        case GX_U16: return float(BeRead16(p)) * scale;
        default: return float(BeReadS16(p)) * scale;
    }
}

void ReadColor(const uint8_t* p, uint8_t type, uint8_t out[4]) {
    switch (type) {
        case GX_RGB565: {
            const uint16_t v = BeRead16(p);
            const int r = v >> 11, gr = (v >> 5) & 63, b = v & 31;
            out[0] = uint8_t((r << 3) | (r >> 2)), out[1] = uint8_t((gr << 2) | (gr >> 4));
            out[2] = uint8_t((b << 3) | (b >> 2)), out[3] = 255;
            break;
        }
        case GX_RGB8: out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255; break;
        case GX_RGBX8: out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255; break;
        case GX_RGBA4: {
            const uint16_t v = BeRead16(p);
            for (int i = 0; i < 4; ++i) out[i] = uint8_t(((v >> (12 - 4 * i)) & 15) * 17);
            break;
        }
        case GX_RGBA6: {
            const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            for (int i = 0; i < 4; ++i) {
                const int c = (v >> (18 - 6 * i)) & 63;
                out[i] = uint8_t((c << 2) | (c >> 4));
            }
            break;
        }
        default: out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3]; break;
    }
}

void ReadAttr(int attr, const AttrFmt& f, const uint8_t* p, Vertex* v) {
    if (attr == GX_VA_PNMTXIDX) {
        v->mtxIdx = p[0];
    } else if (attr == GX_VA_POS) {
        const int n = f.cnt == GX_POS_XYZ ? 3 : 2, sz = CompSize(f.type);
        for (int i = 0; i < n; ++i) v->pos[i] = ReadComp(p + i * sz, f.type, f.frac);
    } else if (attr == GX_VA_NRM) {
        const int sz = CompSize(f.type);
        const uint8_t frac = f.type == GX_S8 ? 6 : (f.type == GX_S16 ? 14 : 0);
        for (int i = 0; i < 3; ++i) v->nrm[i] = ReadComp(p + i * sz, f.type, frac);
    } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
        ReadColor(p, f.type, v->clr[attr - GX_VA_CLR0]);
    } else {
        const int n = f.cnt == GX_TEX_ST ? 2 : 1, sz = CompSize(f.type);
        float* t = v->tex[attr - GX_VA_TEX0];
        for (int i = 0; i < n; ++i) t[i] = ReadComp(p + i * sz, f.type, f.frac);
    }
}

// An attribute the vertices of a primitive hold, in the order of their data: how it is given (directly or by
// an 8- or 16-bit index), its format and its bytes in the vertex.
// `read` names the few formats the draw layer and the models give, read by code of their own; the others
// go through ReadAttr.
enum AttrRead : uint8_t { READ_ANY, READ_F32, READ_S16, READ_S8, READ_RGBA8, READ_MTX };
struct AttrPlan {
    int attr;
    uint8_t desc;
    const AttrFmt* f;
    int size;
    AttrRead read;
    uint8_t n;      // components (READ_F32, READ_S16, READ_S8)
    uint16_t at;    // the vertex's bytes they go to (offsetof Vertex)
    float scale;    // 1 / 2^frac (READ_S16, READ_S8)
};

// How attribute `attr` of format `f` is read, and into which bytes of a vertex.
void PlanRead(int attr, const AttrFmt& f, AttrPlan* a) {
    a->read = READ_ANY, a->n = 0, a->at = 0, a->scale = 1.0f;
    if (attr == GX_VA_PNMTXIDX) {
        a->read = READ_MTX;
        return;
    }
    int n = 0;
    uint8_t frac = f.frac;
    if (attr == GX_VA_POS) {
        n = f.cnt == GX_POS_XYZ ? 3 : 2, a->at = uint16_t(offsetof(Vertex, pos));
    } else if (attr == GX_VA_NRM) {
        n = 3, a->at = uint16_t(offsetof(Vertex, nrm));
        frac = f.type == GX_S8 ? 6 : (f.type == GX_S16 ? 14 : 0);
    } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
        if (f.type == GX_RGBA8)
            a->read = READ_RGBA8, a->at = uint16_t(offsetof(Vertex, clr) + 4 * (attr - GX_VA_CLR0));
        return;
    } else {
        n = f.cnt == GX_TEX_ST ? 2 : 1, a->at = uint16_t(offsetof(Vertex, tex) + 8 * (attr - GX_VA_TEX0));
    }
    a->n = uint8_t(n);
    a->scale = 1.0f / float(1u << frac);  // as ReadComp's
    if (f.type == GX_F32) a->read = READ_F32;
    else if (f.type == GX_S16) a->read = READ_S16;
    else if (f.type == GX_S8) a->read = READ_S8;
}

// ReadAttr for the formats PlanRead names: the same values (the same conversions and products).
__attribute__((always_inline)) inline void ReadPlanned(const AttrPlan& a, const uint8_t* p, Vertex* v) {
    uint8_t* const base = reinterpret_cast<uint8_t*>(v);
    switch (a.read) {
        case READ_F32: {
            float* to = reinterpret_cast<float*>(base + a.at);
            for (int i = 0; i < a.n; ++i) to[i] = BeReadF32(p + 4 * i);
            break;
        }
        case READ_S16: {
            float* to = reinterpret_cast<float*>(base + a.at);
            for (int i = 0; i < a.n; ++i) to[i] = float(BeReadS16(p + 2 * i)) * a.scale;
            break;
        }
        case READ_S8: {
            float* to = reinterpret_cast<float*>(base + a.at);
            for (int i = 0; i < a.n; ++i) to[i] = float(int8_t(p[i])) * a.scale;
            break;
        }
        case READ_RGBA8: std::memcpy(base + a.at, p, 4); break;
        case READ_MTX: v->mtxIdx = p[0]; break;
        default: ReadAttr(a.attr, *a.f, p, v); break;
    }
}

// What the vertex descriptor and format `fmt`'s attributes make of a vertex: the attributes its data give,
// in order, its bytes and where its matrix index lies in them (-1: it has none). It is kept with the
// descriptor and attribute formats it was worked out from, and worked out again only where either differs
// from them: the draw layer clears and sets the descriptor for each of its draws, mostly to what it was.
struct VertexLayout {
    bool made = false;
    uint8_t desc[GX_VA_MAX_ATTR];
    AttrFmt fmt[GX_VA_MAX_ATTR];
    AttrPlan plan[GX_VA_MAX_ATTR];
    int attrs = 0;
    int size = 0;
    int mtxAt = -1;
    // The draw layer's vertex: a float position (x, y, z), a float normal and an RGBA8 colour, with or
    // without one float (s, t) pair, each direct and nothing else; decoded by DecodeDrawLayerVertices.
    bool drawLayer = false, drawLayerTex = false;
};

// Whether the attributes `l` holds are the draw layer's vertex, with or without its texture coordinates.
bool IsDrawLayerVertex(const VertexLayout& l, bool* tex) {
    if (l.attrs != 3 && l.attrs != 4) return false;
    const int attr[4] = {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0};
    const AttrRead read[4] = {READ_F32, READ_F32, READ_RGBA8, READ_F32};
    const int n[4] = {3, 3, 0, 2};
    for (int k = 0; k < l.attrs; ++k) {
        const AttrPlan& a = l.plan[k];
        if (a.attr != attr[k] || a.desc != GX_DIRECT || a.read != read[k] || a.n != n[k]) return false;
    }
    *tex = l.attrs == 4;
    return true;
}
VertexLayout s_Layouts[GX_MAX_VTXFMT];

const VertexLayout& LayoutOf(int fmt) {
    VertexLayout& l = s_Layouts[fmt];
    if (l.made && std::memcmp(l.desc, g->vtxDesc, sizeof l.desc) == 0 &&
        std::memcmp(l.fmt, g->vtxFmt[fmt], sizeof l.fmt) == 0)
        return l;
    std::memcpy(l.desc, g->vtxDesc, sizeof l.desc);
    std::memcpy(l.fmt, g->vtxFmt[fmt], sizeof l.fmt);
    l.attrs = 0, l.size = 0, l.mtxAt = -1;
    for (int a = 0; a < GX_VA_MAX_ATTR; ++a) {
        const uint8_t desc = l.desc[a];
        if (desc == GX_NONE) continue;
        const AttrFmt& f = l.fmt[a];
        const int size = desc == GX_DIRECT ? DirectSize(a, f) : (desc == GX_INDEX8 ? 1 : 2);
        if (a == GX_VA_PNMTXIDX) l.mtxAt = l.size;
        AttrPlan& plan = l.plan[l.attrs++];
        plan.attr = a, plan.desc = desc, plan.f = &f, plan.size = size;
        PlanRead(a, f, &plan);
        l.size += size;
    }
    l.drawLayer = IsDrawLayerVertex(l, &l.drawLayerTex);
    l.made = true;
    return l;
}

// The array an indexed attribute reads; the program stops where none is set.
const uint8_t* ArrayOf(const char* call, int attr) {
    if (!g->arrayBase[attr]) Fail(call, "no array set for attribute %d\n", attr);
    return g->arrayBase[attr];
}

// Decodes one vertex of layout `l` from `p` (its l.size bytes) over `blank`, a vertex of no attributes: zeros,
// opaque white colours and the current matrix.
void DecodeVertex(const char* call, const VertexLayout& l, const Vertex& blank, const uint8_t* p, Vertex* v) {
    std::memcpy(v, &blank, sizeof(*v));
    for (int k = 0; k < l.attrs; ++k) {
        const AttrPlan& a = l.plan[k];
        if (a.desc == GX_DIRECT) {
            ReadPlanned(a, p, v);
            p += a.size;
            continue;
        }
        const uint32_t index = a.desc == GX_INDEX8 ? p[0] : BeRead16(p);
        p += a.size;
        ReadPlanned(a, ArrayOf(call, a.attr) + size_t(index) * g->arrayStride[a.attr], v);
    }
}

// DecodeVertex for the draw layer's vertices (VertexLayout::drawLayer): the same values, read in their fixed
// order without the attribute loop.
void DecodeDrawLayerVertices(const VertexLayout& l, const Vertex& blank, const uint8_t* p, uint32_t count, Vertex* v) {
    const bool tex = l.drawLayerTex;
    for (uint32_t i = 0; i < count; ++i, ++v, p += l.size) {
        std::memcpy(v, &blank, sizeof(*v));
        for (int k = 0; k < 3; ++k) v->pos[k] = BeReadF32(p + 4 * k);
        for (int k = 0; k < 3; ++k) v->nrm[k] = BeReadF32(p + 12 + 4 * k);
        std::memcpy(v->clr[0], p + 24, 4);
        if (tex) v->tex[0][0] = BeReadF32(p + 28), v->tex[0][1] = BeReadF32(p + 32);
    }
}

// With pixels off nothing of a primitive is drawn, so what drawing it would observe is only what stops the
// program, checked here in the order drawing checks it: the first vertex's indexed attributes need their
// arrays (as it is decoded), the stages their texture coordinates (as the primitive's layout is prepared),
// and every vertex's matrix index must name a matrix slot (as it is transformed). The vertices are not
// decoded: a vertex's matrix index is its first byte where the layout gives one, else the current matrix.
void CheckUndrawn(const char* call, const VertexLayout& l, uint32_t count, const uint8_t* data) {
    for (int k = 0; k < l.attrs; ++k)
        if (l.plan[k].desc != GX_DIRECT) ArrayOf(call, l.plan[k].attr);
    CheckStageCoords();
    if (l.mtxAt < 0) {
        MatrixSlotOf(uint8_t(g->currentMtx));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) MatrixSlotOf(data[size_t(i) * l.size + l.mtxAt]);
}

bool ValidPrimitive(uint8_t prim) {
    switch (prim) {
        case GX_QUADS: case GX_TRIANGLES: case GX_TRIANGLESTRIP: case GX_TRIANGLEFAN: case GX_LINES:
        case GX_LINESTRIP: case GX_POINTS: return true;
        default: return false;
    }
}

void DecodeAndDraw(const char* call, uint8_t prim, const VertexLayout& l, uint32_t count, const uint8_t* data) {
    if (count == 0) return;
    if (!PixelsOn()) {
        CheckUndrawn(call, l, count, data);
        return;
    }
    s_Imm.verts.resize(count);
    Vertex blank;
    std::memset(&blank, 0, sizeof blank);
    for (int c = 0; c < 4; ++c) blank.clr[0][c] = blank.clr[1][c] = 255;
    blank.mtxIdx = uint8_t(g->currentMtx);
    if (l.drawLayer) DecodeDrawLayerVertices(l, blank, data, count, s_Imm.verts.data());
    else
        for (uint32_t i = 0; i < count; ++i) DecodeVertex(call, l, blank, data + size_t(i) * l.size, &s_Imm.verts[i]);
    DrawPrimitive(prim, s_Imm.verts.data(), int(count));
}

// Makes room for n more bytes of the primitive's vertex data and returns where they go; the callers write
// them there directly. A value is never staged in a local array first: in a sanitized build every such
// array is a guarded stack frame of its own (poisoned and unpoisoned on every call), and these calls come
// for every component of every vertex.
template <size_t n>
__attribute__((always_inline)) inline uint8_t* Put() {
    if (!s_Imm.open) Fail("GXBegin", "vertex data written outside GXBegin/GXEnd\n");
    if (s_Imm.used + n > s_Imm.bytes.size()) s_Imm.bytes.resize(std::max(2 * s_Imm.bytes.size(), s_Imm.used + n));
    uint8_t* to = s_Imm.bytes.data() + s_Imm.used;
    s_Imm.used += n;
    return to;
}
void Put8(uint8_t v) { *Put<1>() = v; }
void Put16(uint16_t v) { BeWrite16(Put<2>(), v); }
void PutF(float f) { BeWriteF32(Put<4>(), f); }
// A position's, normal's or texture coordinate's components, the most frequent calls: room is made once.
void PutF2(float a, float b) {
    uint8_t* to = Put<8>();
    BeWriteF32(to, a), BeWriteF32(to + 4, b);
}
void PutF3(float a, float b, float c) {
    uint8_t* to = Put<12>();
    BeWriteF32(to, a), BeWriteF32(to + 4, b), BeWriteF32(to + 8, c);
}

}  // namespace
}  // namespace gx

using namespace gx;

void GXClearVtxDesc() { std::memset(g->vtxDesc, 0, sizeof(g->vtxDesc)); }

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    if (!IsAttr(attr)) Fail("GXSetVtxDesc", "attribute %d\n", int(attr));
    if (uint32_t(type) > GX_INDEX16 || (attr == GX_VA_PNMTXIDX && type > GX_DIRECT))
        Fail("GXSetVtxDesc", "type %d for attribute %d\n", int(type), int(attr));
    g->vtxDesc[attr] = uint8_t(type);
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac) {
    const char* call = "GXSetVtxAttrFmt";
    if (uint32_t(fmt) >= GX_MAX_VTXFMT) Fail(call, "format slot %d\n", int(fmt));
    if (!IsAttr(attr) || attr == GX_VA_PNMTXIDX) Fail(call, "attribute %d\n", int(attr));
    if (frac > 31) Fail(call, "%u fraction bits\n", frac);
    bool ok;
    if (attr == GX_VA_POS) ok = cnt <= 1 && type <= GX_F32;
    else if (attr == GX_VA_NRM) ok = cnt == 0 && (type == GX_S8 || type == GX_S16 || type == GX_F32);
    else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) ok = cnt <= 1 && type <= GX_RGBA8;
    else ok = cnt <= 1 && type <= GX_F32;
    if (!ok) Fail(call, "count %d, type %d for attribute %d\n", int(cnt), int(type), int(attr));
    AttrFmt& f = g->vtxFmt[fmt][attr];
    f.cnt = uint8_t(cnt), f.type = uint8_t(type), f.frac = frac;
}

void GXSetArray(GXAttr attr, const void* base, uint8_t stride) {
    if (!IsAttr(attr) || attr == GX_VA_PNMTXIDX) Fail("GXSetArray", "attribute %d\n", int(attr));
    g->arrayBase[attr] = static_cast<const uint8_t*>(base);
    g->arrayStride[attr] = stride;
}

void GXBegin(GXPrimitive prim, GXVtxFmt fmt, uint16_t count) {
    if (s_Imm.open) Fail("GXBegin", "the previous primitive was not ended\n");
    if (!ValidPrimitive(uint8_t(prim))) Fail("GXBegin", "primitive 0x%02X\n", unsigned(prim));
    if (uint32_t(fmt) >= GX_MAX_VTXFMT) Fail("GXBegin", "format slot %d\n", int(fmt));
    s_Imm.open = true;
    s_Imm.prim = uint8_t(prim), s_Imm.fmt = uint8_t(fmt), s_Imm.count = count;
    s_Imm.used = 0;
}

void GXEnd() {
    if (!s_Imm.open) Fail("GXEnd", "no primitive begun\n");
    s_Imm.open = false;
    const VertexLayout& l = LayoutOf(s_Imm.fmt);
    const size_t want = size_t(l.size) * s_Imm.count;
    if (s_Imm.used != want)
        Fail("GXEnd", "%zu bytes of vertex data for %u vertices of format %u (%zu expected)\n", s_Imm.used,
             s_Imm.count, s_Imm.fmt, want);
    DecodeAndDraw("GXEnd", s_Imm.prim, l, s_Imm.count, s_Imm.bytes.data());
}

// Display lists hold primitives (0x80..0xBF: primitive | format slot, a 16-bit vertex count, the vertices),
// no-operation bytes (0x00, the padding to 32 bytes) and vertex-cache invalidations (0x48).
void GXCallDisplayList(const void* list, uint32_t nbytes) {
    const char* call = "GXCallDisplayList";
    if (s_Imm.open) Fail(call, "called inside GXBegin/GXEnd\n");
    const uint8_t* p = static_cast<const uint8_t*>(list);
    if (!p && nbytes) Fail(call, "no list\n");
    uint32_t pos = 0;
    while (pos < nbytes) {
        const uint8_t op = p[pos];
        if (op == 0x00 || op == 0x48) {
            ++pos;
            continue;
        }
        if (!ValidPrimitive(op & 0xF8)) Fail(call, "unsupported opcode 0x%02X at %u\n", op, pos);
        if (nbytes - pos < 3) Fail(call, "list ends inside the primitive at %u\n", pos);
        const uint32_t count = BeRead16(p + pos + 1);
        const VertexLayout& l = LayoutOf(op & 7);
        const uint64_t size = uint64_t(l.size) * count;
        if (uint64_t(nbytes - pos - 3) < size) Fail(call, "list ends inside the primitive at %u\n", pos);
        DecodeAndDraw(call, op & 0xF8, l, count, p + pos + 3);
        pos += 3 + uint32_t(size);
    }
}

void GXSetLineWidth(uint8_t width, uint32_t) { g->lineWidth = width; }
void GXSetPointSize(uint8_t size, uint32_t) { g->pointSize = size; }

void GXPosition3f32(float x, float y, float z) { PutF3(x, y, z); }
void GXPosition2f32(float x, float y) { PutF2(x, y); }
void GXPosition3s16(int16_t x, int16_t y, int16_t z) { Put16(uint16_t(x)), Put16(uint16_t(y)), Put16(uint16_t(z)); }
void GXPosition3u16(uint16_t x, uint16_t y, uint16_t z) { Put16(x), Put16(y), Put16(z); }
void GXPosition3s8(int8_t x, int8_t y, int8_t z) { Put8(uint8_t(x)), Put8(uint8_t(y)), Put8(uint8_t(z)); }
void GXPosition2s16(int16_t x, int16_t y) { Put16(uint16_t(x)), Put16(uint16_t(y)); }
void GXPosition1x16(uint16_t index) { Put16(index); }
void GXPosition1x8(uint8_t index) { Put8(index); }
void GXNormal3f32(float x, float y, float z) { PutF3(x, y, z); }
void GXNormal3s16(int16_t x, int16_t y, int16_t z) { Put16(uint16_t(x)), Put16(uint16_t(y)), Put16(uint16_t(z)); }
void GXNormal3s8(int8_t x, int8_t y, int8_t z) { Put8(uint8_t(x)), Put8(uint8_t(y)), Put8(uint8_t(z)); }
void GXNormal1x16(uint16_t index) { Put16(index); }
void GXNormal1x8(uint8_t index) { Put8(index); }
void GXColor4u8(uint8_t r, uint8_t gr, uint8_t b, uint8_t a) { Put8(r), Put8(gr), Put8(b), Put8(a); }
void GXColor3u8(uint8_t r, uint8_t gr, uint8_t b) { Put8(r), Put8(gr), Put8(b); }
void GXColor1u32(uint32_t rgba) { BeWrite32(Put<4>(), rgba); }
void GXColor1u16(uint16_t c) { Put16(c); }
void GXColor1x16(uint16_t index) { Put16(index); }
void GXColor1x8(uint8_t index) { Put8(index); }
void GXTexCoord2f32(float s, float t) { PutF2(s, t); }
void GXTexCoord2s16(int16_t s, int16_t t) { Put16(uint16_t(s)), Put16(uint16_t(t)); }
void GXTexCoord2u16(uint16_t s, uint16_t t) { Put16(s), Put16(t); }
void GXTexCoord2s8(int8_t s, int8_t t) { Put8(uint8_t(s)), Put8(uint8_t(t)); }
void GXTexCoord2u8(uint8_t s, uint8_t t) { Put8(s), Put8(t); }
void GXTexCoord1f32(float s) { PutF(s); }
void GXTexCoord1x16(uint16_t index) { Put16(index); }
void GXTexCoord1x8(uint8_t index) { Put8(index); }
void GXMatrixIndex1x8(uint8_t index) { Put8(index); }
