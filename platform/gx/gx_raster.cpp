// Graphics processor stand-in: transformation, lighting, texture-coordinate generation, clipping, the
// rasteriser and the per-pixel pipeline.
//
// Exact arithmetic (tests expect these bytes):
// - Lighting is evaluated per vertex in float: out = material * clamp01(ambient + sum of lights), each
//   channel converted to a byte as int(v * 255 + 0.5). A disabled channel passes the material colour.
// - Window position: x = vx + vw/2 (1 + x/w), y = vy + vh/2 (1 - y/w), snapped to 1/16 pixel (round half
//   up). Depth: (near + (far - near)(1 + z/w)) * 0xFFFFFF rounded, interpolated linearly on the screen.
// - Pixels are sampled at their centres with the top-left rule; edge values are exact integers.
// - Colours and texture coordinates are interpolated perspective-correct in float; a colour becomes a
//   byte as int(v + 0.5) clamped to 0..255.
// - TEV, per component: a, b, c are 8-bit (low 8 bits), c' = c + (c >> 7);
//   r = d +/- ((a (256 - c') + b c' + 128) >> 8), then + bias (0, +128, -128), then scale (x1, x2, x4,
//   or >> 1), then clamp to 0..255 (clamp on) or -1024..1023 (clamp off). The last stage's result, clamped
//   to 0..255, leaves the environment.
// - Fog: ze = near far / (far - d (far - near)) (perspective) or near + d (far - near) (orthographic), with
//   d the normalised depth 0..1; x = clamp01((ze - start) / (end - start)) (start = end: 1 when ze >= end,
//   else 0); linear f = x, exp 1 - 2^(-8x), exp2 1 - 2^(-8x^2), reverse exp 2^(-8(1-x)), reverse exp2
//   2^(-8(1-x)^2); F = int(f 256 + 0.5); out = c + (((fog - c) F + 128) >> 8).
// - Blend: factors f' = f + (f >> 7); out = min(255, (s fs' + d fd' + 128) >> 8). Subtract: max(0, d - s).
// - Order per pixel: scissor, depth (when compared before texturing), texture environment, fog, alpha
//   compare, depth (when compared after texturing), blend, colour and alpha update masks. Depth compared
//   before texturing is also written then, so a pixel that later fails the alpha compare still writes its
//   depth; compared after texturing, such a pixel writes neither colour nor depth.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_pool.h"
#include "platform/gx/gx_row_span.h"
#include "platform/gx/gx_sample.h"
#include "platform/os/HostAllocator.h"

namespace gx {
namespace {

constexpr int kMaxAttr = 2 * 4 + 8 * 3;  // two colour channels, eight (s, t, q) coordinates

// A vertex after transformation: clip position and the attributes the pixel stages read.
struct XVertex {
    float clip[4];
    float attr[kMaxAttr];
};

// A vertex on the screen: fixed-point position, depth and perspective-divided attributes.
struct SVertex {
    int32_t x, y;    // 1/16 pixel
    float depth;     // window depth 0..1
    float dn;        // normalised depth 0..1 (before the viewport's depth range)
    float invW;
    float attr[kMaxAttr];  // attribute / w
};

// A texture-environment stage with its inputs resolved for the current primitive. Inputs are read from
// per-pixel arrays: 0 PREV, 1..3 registers 0..2, 4 texture, 5 rasterised, 6 konst, 7 one, 8 half, 9 zero.
struct Arg {
    uint8_t array;
    bool alpha;  // the array's alpha in every component
};
struct CompiledStage {
    Arg c[4];
    uint8_t a[4];
    int konst[4];
    int8_t chan;      // rasterised channel 0 or 1, -1 for none
    int8_t map;       // texture map, -1 for none
    uint8_t coord;
    uint8_t rasSwap[4];
    uint8_t texSwap[4];
};

struct Layout {
    int numAttr;      // attributes transformed: colours then texture coordinates
    int texBase;      // index of texture coordinate 0
    bool project[8];  // texture coordinate divides by q per pixel
    int numUsed;      // attributes the pixels read
    uint8_t used[kMaxAttr];
    CompiledStage stage[16];
};
// What is prepared for the primitives being drawn (s_Layout and the other s_ variables marked thread_local
// below) is each thread's own: the graphics thread prepares the next primitives while the workers draw a
// batch of earlier ones with the copy recorded with that batch (Batch).
thread_local Layout s_Layout;

inline uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return uint8_t(int(v * 255.0f + 0.5f));
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

void MulPoint(const float m[3][4], const float in[3], float w, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * w;
}

// Light contribution factor (without colour) of light `l` at eye position `p` with eye normal `n`.
float LightFactor(const Chan& c, const GXLightObj& l, const float p[3], const float n[3]) {
    float L[3] = {l.pos[0] - p[0], l.pos[1] - p[1], l.pos[2] - p[2]};
    const float d2 = L[0] * L[0] + L[1] * L[1] + L[2] * L[2];
    const float d = std::sqrt(d2);
    if (d > 0.0f) L[0] /= d, L[1] /= d, L[2] /= d;
    const float nl = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
    float diffuse = 1.0f;
    if (c.diffFn == GX_DF_SIGN) diffuse = nl;
    else if (c.diffFn == GX_DF_CLAMP) diffuse = nl > 0.0f ? nl : 0.0f;
    float attn = 1.0f;
    if (c.attnFn == GX_AF_SPOT) {
        const float cosA = -(L[0] * l.dir[0] + L[1] * l.dir[1] + L[2] * l.dir[2]);
        float a = l.a[0] + l.a[1] * cosA + l.a[2] * cosA * cosA;
        if (a < 0.0f) a = 0.0f;
        const float k = l.k[0] + l.k[1] * d + l.k[2] * d2;
        attn = k > 0.0f ? a / k : 0.0f;
    } else if (c.attnFn == GX_AF_SPEC) {
        if (nl <= 0.0f) return 0.0f;
        float h = n[0] * l.dir[0] + n[1] * l.dir[1] + n[2] * l.dir[2];
        if (h < 0.0f) h = 0.0f;
        float a = l.a[0] + l.a[1] * h + l.a[2] * h * h;
        if (a < 0.0f) a = 0.0f;
        const float k = l.k[0] + l.k[1] * h + l.k[2] * h * h;
        attn = k > 0.0f ? a / k : 0.0f;
    }
    return diffuse * attn;
}

// One colour or alpha channel: component indices [first, first + count).
void LightChannel(const Chan& c, int pair, int first, int count, const Vertex& v, const float p[3],
                  const float n[3], uint8_t out[4]) {
    const uint8_t* matSrc = c.matSrc == GX_SRC_VTX ? v.clr[pair] : &g->matColor[pair].r;
    if (!c.enable) {
        for (int i = first; i < first + count; ++i) out[i] = matSrc[i];
        return;
    }
    const uint8_t* ambSrc = c.ambSrc == GX_SRC_VTX ? v.clr[pair] : &g->ambColor[pair].r;
    float lit[4];
    for (int i = first; i < first + count; ++i) lit[i] = float(ambSrc[i]) / 255.0f;
    for (int li = 0; li < 8; ++li) {
        if (!(c.lightMask & (1u << li))) continue;
        const GXLightObj& l = g->lights[li];
        const float f = LightFactor(c, l, p, n);
        const uint8_t* lc = &l.color.r;
        for (int i = first; i < first + count; ++i) lit[i] += float(lc[i]) / 255.0f * f;
    }
    for (int i = first; i < first + count; ++i) out[i] = ToByte(float(matSrc[i]) / 255.0f * Clamp01(lit[i]));
}

// The position/normal matrix slot of a vertex (its matrix id must name one).
uint32_t MatrixSlot(const Vertex& v) { return MatrixSlotOf(v.mtxIdx); }

// A channel without lights gives each component from its material and ambient bytes alone:
// ToByte(material / 255 * Clamp01(ambient / 255)), as LightChannel works it out. The table holds that byte
// for every pair, row `ambient`, column `material`; it is made once, by the same expression.
const uint8_t* UnlitChannelTable() {
    static const uint8_t* const table = [] {
        static uint8_t t[256 * 256];
        for (int a = 0; a < 256; ++a)
            for (int m = 0; m < 256; ++m) t[a * 256 + m] = ToByte(float(m) / 255.0f * Clamp01(float(a) / 255.0f));
        return t;
    }();
    return table;
}

// How the vertices of one primitive take a colour or alpha channel: the state they read does not change
// within a primitive, so what of it is the same for every vertex is worked out once.
enum ChannelWay : uint8_t {
    CHANNEL_VALUE,     // the same bytes for every vertex (`value`)
    CHANNEL_VERTEX,    // the vertex's own colour (no lighting, the material from the vertex)
    CHANNEL_UNLIT,     // lighting on without lights: the unlit table, each source the vertex or a register
    CHANNEL_LIGHTS     // lights: LightChannel
};
struct ChannelPlan {
    ChannelWay way = CHANNEL_VALUE;
    bool ambVtx = false, matVtx = false;
    uint8_t value[4] = {0, 0, 0, 0};  // CHANNEL_VALUE's bytes; CHANNEL_UNLIT's register sources (ambient)
    uint8_t mat[4] = {0, 0, 0, 0};    // CHANNEL_UNLIT's register material
};
struct TransformPlan {
    bool normals = false;     // some channel has lights: the eye normal is needed
    ChannelPlan chan[4];      // colour 0, colour 1, alpha 0, alpha 1
    const uint8_t* unlit = nullptr;
};

void PlanChannel(const Chan& c, int pair, int first, int count, ChannelPlan* out, TransformPlan* t) {
    const bool matVtx = c.matSrc == GX_SRC_VTX, ambVtx = c.ambSrc == GX_SRC_VTX;
    if (c.enable && c.lightMask) {
        out->way = CHANNEL_LIGHTS;
        t->normals = true;
    } else if (!c.enable && matVtx) {
        out->way = CHANNEL_VERTEX;
    } else if (c.enable && (matVtx || ambVtx)) {
        out->way = CHANNEL_UNLIT;
        out->matVtx = matVtx, out->ambVtx = ambVtx;
        for (int i = first; i < first + count; ++i)
            out->value[i] = (&g->ambColor[pair].r)[i], out->mat[i] = (&g->matColor[pair].r)[i];
        t->unlit = UnlitChannelTable();
    } else {
        // Registers alone: the bytes LightChannel gives (the material unlit, or the unlit table's byte).
        out->way = CHANNEL_VALUE;
        const uint8_t* amb = &g->ambColor[pair].r;
        const uint8_t* mat = &g->matColor[pair].r;
        const uint8_t* unlit = c.enable ? UnlitChannelTable() : nullptr;
        for (int i = first; i < first + count; ++i) out->value[i] = unlit ? unlit[amb[i] * 256 + mat[i]] : mat[i];
    }
}

void PlanTransform(TransformPlan* t) {
    *t = TransformPlan{};
    for (int ch = 0; ch < 2; ++ch) {
        if (ch >= g->numChans) continue;  // CHANNEL_VALUE of zeros
        PlanChannel(g->chan[ch], ch, 0, 3, &t->chan[ch], t);
        PlanChannel(g->chan[2 + ch], ch, 3, 1, &t->chan[2 + ch], t);
    }
}

// The registers PlanTransform reads: the channel count, the channels and their ambient and material colours.
constexpr size_t kChannelRegsBegin = offsetof(State, numChans), kChannelRegsEnd = offsetof(State, lights);
// The plan of the last primitive, taken again while those registers hold what they held for it.
const TransformPlan& KeptTransformPlan() {
    static TransformPlan plan;
    static unsigned char regs[kChannelRegsEnd - kChannelRegsBegin];
    static bool held = false;
    const unsigned char* live = reinterpret_cast<const unsigned char*>(g) + kChannelRegsBegin;
    if (!held || std::memcmp(regs, live, sizeof regs) != 0) {
        PlanTransform(&plan);
        std::memcpy(regs, live, sizeof regs);
        held = true;
    }
    return plan;
}

// Channel `cp`'s components [first, first + count) for vertex `v`, each in its byte of the word (component i
// in bits 8i..8i+7, the others 0). The word is made in registers: the four bytes are read back as one word,
// and bytes stored one by one would stall that read.
__attribute__((always_inline)) inline uint32_t RunChannel(const TransformPlan& t, const ChannelPlan& cp, const Chan& c,
                                                          int pair, int first, int count, const Vertex& v,
                                                          const float p[3], const float n[3]) {
    const uint32_t mask = count == 3 ? 0x00FFFFFFu : 0xFF000000u;
    switch (cp.way) {
        case CHANNEL_VALUE: {
            uint32_t word;
            std::memcpy(&word, cp.value, 4);
            return word & mask;
        }
        case CHANNEL_VERTEX: {
            uint32_t word;
            std::memcpy(&word, v.clr[pair], 4);
            return word & mask;
        }
        case CHANNEL_UNLIT: {
            uint32_t word = 0;
            for (int i = first; i < first + count; ++i) {
                const uint8_t a = cp.ambVtx ? v.clr[pair][i] : cp.value[i];
                const uint8_t m = cp.matVtx ? v.clr[pair][i] : cp.mat[i];
                word |= uint32_t(t.unlit[a * 256 + m]) << (8 * i);
            }
            return word;
        }
        default: {
            uint8_t out[4] = {0, 0, 0, 0};
            LightChannel(c, pair, first, count, v, p, n, out);
            uint32_t word = 0;
            for (int i = first; i < first + count; ++i) word |= uint32_t(out[i]) << (8 * i);
            return word;
        }
    }
}

// A matrix's columns, a vector each (lane i: row i), so a product of a matrix and a point is four vector
// products and sums in the order the rows' scalar expressions take them: ((m0 x + m1 y) + m2 z) + m3 w.
struct Columns {
    __m128 c[4];
};
inline void ColumnsOf(const float (*m)[4], int rows, Columns* out) {
    for (int j = 0; j < 4; ++j)
        out->c[j] = _mm_setr_ps(m[0][j], m[1][j], m[2][j], rows > 3 ? m[3][j] : 0.0f);
}
inline __m128 Apply(const Columns& m, __m128 x, __m128 y, __m128 z, __m128 w) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[0], x), _mm_mul_ps(m.c[1], y)), _mm_mul_ps(m.c[2], z)),
                      _mm_mul_ps(m.c[3], w));
}
// The position matrix's columns (the slot they were made for, -1 before the first) and the projection's,
// kept for the vertices of one primitive; and for each channel pair (colour and alpha 0, then 1) whose two
// channels light nothing (`vertexOnly`: each is a function of the vertex's colour of that pair alone), the
// last vertex colour it was worked out for and its four floats, taken again for a vertex of the same colour
// (a quad of one colour at every corner).
struct PrimitiveColumns {
    int slot = -1;
    Columns pos, proj;
    bool vertexOnly[2] = {false, false};
    bool held[2] = {false, false};
    uint32_t colour[2] = {0, 0};
    __m128 floats[2];
};

// Four colour bytes (component i in bits 8i..8i+7) as the four floats of the attributes (exact: every byte
// is a float).
inline __m128 BytesToFloats(uint32_t word) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_cvtsi32_si128(int32_t(word));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero));
}

void Transform(const TransformPlan& t, PrimitiveColumns& cols, const Vertex& v, XVertex* x) {
    const uint32_t mi = MatrixSlot(v);
    if (int(mi) != cols.slot) ColumnsOf(g->posMtx[mi], 3, &cols.pos), cols.slot = int(mi);
    const __m128 e = Apply(cols.pos, _mm_set1_ps(v.pos[0]), _mm_set1_ps(v.pos[1]), _mm_set1_ps(v.pos[2]),
                           _mm_set1_ps(1.0f));
    float eye[4];
    _mm_storeu_ps(eye, e);
    _mm_storeu_ps(x->clip, Apply(cols.proj, _mm_shuffle_ps(e, e, 0x00), _mm_shuffle_ps(e, e, 0x55),
                                 _mm_shuffle_ps(e, e, 0xAA), _mm_set1_ps(1.0f)));

    float n[3] = {0, 0, 0};
    if (t.normals) {
        const float(*N)[3] = g->nrmMtx[mi];
        for (int i = 0; i < 3; ++i) n[i] = N[i][0] * v.nrm[0] + N[i][1] * v.nrm[1] + N[i][2] * v.nrm[2];
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0.0f) n[0] /= len, n[1] /= len, n[2] /= len;
    }
    for (int ch = 0; ch < 2; ++ch) {
        uint32_t colour;
        std::memcpy(&colour, v.clr[ch], 4);
        if (cols.vertexOnly[ch] && cols.held[ch] && colour == cols.colour[ch]) {
            _mm_storeu_ps(x->attr + ch * 4, cols.floats[ch]);
            continue;
        }
        const uint32_t c = RunChannel(t, t.chan[ch], g->chan[ch], ch, 0, 3, v, eye, n) |
                           RunChannel(t, t.chan[2 + ch], g->chan[2 + ch], ch, 3, 1, v, eye, n);
        const __m128 floats = BytesToFloats(c);
        _mm_storeu_ps(x->attr + ch * 4, floats);
        cols.held[ch] = true, cols.colour[ch] = colour, cols.floats[ch] = floats;
    }

    for (int tc = 0; tc < g->numTexGens; ++tc) {
        const TexGen& tg = g->texGen[tc];
        float src[4];
        if (tg.src == GX_TG_POS) src[0] = v.pos[0], src[1] = v.pos[1], src[2] = v.pos[2], src[3] = 1.0f;
        else if (tg.src == GX_TG_NRM) src[0] = v.nrm[0], src[1] = v.nrm[1], src[2] = v.nrm[2], src[3] = 1.0f;
        else if (tg.src >= GX_TG_TEX0) {
            const float* tcs = v.tex[tg.src - GX_TG_TEX0];
            src[0] = tcs[0], src[1] = tcs[1], src[2] = 1.0f, src[3] = 1.0f;
        } else {
            src[0] = src[1] = src[2] = 0.0f, src[3] = 1.0f;
        }
        float out[3];
        if (tg.mtx == GX_IDENTITY) {
            out[0] = src[0], out[1] = src[1], out[2] = src[2];
        } else {
            const float(*M)[4] = tg.mtx >= GX_TEXMTX0 ? g->texMtx[(tg.mtx - GX_TEXMTX0) / 3] : g->posMtx[tg.mtx / 3];
            MulPoint(M, src, src[3], out);
        }
        if (tg.type == GX_TG_MTX2x4) out[2] = 1.0f;
        if (tg.normalize) {
            const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            if (len > 0.0f) out[0] /= len, out[1] /= len, out[2] /= len;
        }
        if (tg.postMtx != GX_PTIDENTITY) {
            float in[3] = {out[0], out[1], out[2]};
            MulPoint(g->postMtx[(tg.postMtx - GX_PTTEXMTX0) / 3], in, 1.0f, out);
        }
        float* a = x->attr + 8 + tc * 3;
        a[0] = out[0], a[1] = out[1], a[2] = out[2];
    }
}

// ---- Clipping ----------------------------------------------------------------------------------------------

// Planes in clip space: near z >= -w, far z <= 0, w >= eps, and a guard band |x|, |y| <= 16 w that keeps
// fixed-point window coordinates small.
constexpr int kPlanes = 7;
constexpr float kGuard = 16.0f;
constexpr float kMinW = 1e-5f;

float PlaneDist(int plane, const float c[4]) {
    switch (plane) {
        case 0: return c[2] + c[3];
        case 1: return -c[2];
        case 2: return c[3] - kMinW;
        case 3: return kGuard * c[3] - c[0];
        case 4: return kGuard * c[3] + c[0];
        case 5: return kGuard * c[3] - c[1];
        default: return kGuard * c[3] + c[1];
    }
}

XVertex Lerp(const XVertex& a, const XVertex& b, float t, int numAttr) {
    XVertex r;
    for (int i = 0; i < 4; ++i) r.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
    for (int i = 0; i < numAttr; ++i) r.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
    return r;
}

// ---- Screen mapping --------------------------------------------------------------------------------------

void ToScreen(const XVertex& x, SVertex* s) {
    const State& r = *g;
    const int numAttr = s_Layout.numAttr;
    const float iw = 1.0f / x.clip[3];
    const float nx = x.clip[0] * iw, ny = x.clip[1] * iw, nz = x.clip[2] * iw;
    const float sx = r.vpX + r.vpW * 0.5f * (1.0f + nx);
    const float sy = r.vpY + r.vpH * 0.5f * (1.0f - ny);
    const float dn = Clamp01(1.0f + nz);
    const float depth = r.vpNear + (r.vpFar - r.vpNear) * dn;
    s->x = int32_t(std::floor(sx * 16.0f + 0.5f));
    s->y = int32_t(std::floor(sy * 16.0f + 0.5f));
    s->dn = dn;
    s->depth = depth;
    s->invW = iw;
    const __m128 w4 = _mm_set1_ps(iw);
    const int whole = numAttr & ~3;
    for (int i = 0; i < whole; i += 4) _mm_storeu_ps(s->attr + i, _mm_mul_ps(_mm_loadu_ps(x.attr + i), w4));
    if (numAttr & 3) {
        // The last one to three attributes as one product of four lanes, those past numAttr (which nothing
        // reads, and which the vertex need not have set) taken as 0: the array has room for the four.
        static_assert(kMaxAttr % 4 == 0, "the attributes are whole groups of four");
        alignas(16) static const uint32_t kTail[4][4] = {
            {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}};
        const __m128 tail = _mm_and_ps(_mm_loadu_ps(x.attr + whole),
                                       _mm_load_ps(reinterpret_cast<const float*>(kTail[numAttr & 3])));
        _mm_storeu_ps(s->attr + whole, _mm_mul_ps(tail, w4));
    }
}

// ---- Per-pixel pipeline --------------------------------------------------------------------------------------

struct Pixel {
    float depth;
    float dn;
    float invW;
    float attr[kMaxAttr];  // divided by w: true values
};

inline uint32_t DepthValue(float depth) {
    float d = depth * 16777215.0f + 0.5f;
    if (!(d > 0.0f)) return 0;
    if (d >= 16777215.0f) return 0xFFFFFF;
    return uint32_t(d);
}

inline bool Compare(uint8_t func, uint32_t a, uint32_t b) {
    switch (func) {
        case GX_NEVER: return false;
        case GX_LESS: return a < b;
        case GX_EQUAL: return a == b;
        case GX_LEQUAL: return a <= b;
        case GX_GREATER: return a > b;
        case GX_NEQUAL: return a != b;
        case GX_GEQUAL: return a >= b;
        default: return true;
    }
}

inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline int KonstFraction(int sel) { return sel == 0 ? 255 : (8 - sel) * 32; }

void KonstColor(const TevStage& t, int out[4]) {
    const int kc = t.kcsel;
    if (kc <= GX_TEV_KCSEL_1_8) {
        out[0] = out[1] = out[2] = KonstFraction(kc);
    } else if (kc <= GX_TEV_KCSEL_K3) {
        const GXColor& k = g->kColor[kc - GX_TEV_KCSEL_K0];
        out[0] = k.r, out[1] = k.g, out[2] = k.b;
    } else {
        const int comp = (kc - GX_TEV_KCSEL_K0_R) / 4;
        const GXColor& k = g->kColor[(kc - GX_TEV_KCSEL_K0_R) % 4];
        out[0] = out[1] = out[2] = (&k.r)[comp];
    }
    const int ka = t.kasel;
    if (ka <= GX_TEV_KASEL_1_8) {
        out[3] = KonstFraction(ka);
    } else {
        const int comp = (ka - GX_TEV_KASEL_K0_R) / 4;
        out[3] = (&g->kColor[(ka - GX_TEV_KASEL_K0_R) % 4].r)[comp];
    }
}

inline int TevCombine(int a, int b, int c, int d, int op, int bias, int scale, bool clamp) {
    a &= 255, b &= 255, c &= 255;
    const int cc = c + (c >> 7);
    const int lerp = (a * (256 - cc) + b * cc + 128) >> 8;
    int r = op == GX_TEV_SUB ? d - lerp : d + lerp;
    if (bias == GX_TB_ADDHALF) r += 128;
    else if (bias == GX_TB_SUBHALF) r -= 128;
    switch (scale) {
        case GX_CS_SCALE_2: r *= 2; break;
        case GX_CS_SCALE_4: r *= 4; break;
        case GX_CS_DIVIDE_2: r >>= 1; break;
        default: break;
    }
    return clamp ? ClampI(r, 0, 255) : ClampI(r, -1024, 1023);
}

// Texture level of detail at a pixel from the screen-space derivatives of the coordinate.
float TexLod(int map, float s, float t, float sdx, float tdx, float sdy, float tdy) {
    const TexMap& m = Regs().texMap[map];
    const float w = m.obj.width, h = m.obj.height;
    const float ux = (sdx - s) * w, vx = (tdx - t) * h, uy = (sdy - s) * w, vy = (tdy - t) * h;
    const float lx = ux * ux + vx * vx, ly = uy * uy + vy * vy;
    const float l = lx > ly ? lx : ly;
    return l > 0.0f ? 0.5f * std::log2(l) : -16.0f;
}

void RunPixel(int px, int py, const Pixel& p, const Pixel* pdx, const Pixel* pdy);

// The fog's state as the pixels read it, taken once per primitive (RunPixel and the fast loops share it).
struct FogSetup {
    bool ortho = false, step = false;  // step: start = end
    uint8_t kind = 0;                  // the fog type's function (the low three bits)
    float nearZ = 0, farZ = 1, range = 1, nearFar = 0;  // range: far - near; nearFar: near far
    float start = 0, end = 0, span = 0;                 // span: end - start
    int atZero = 0, atOne = 0;                          // the weights at x = 0 and x = 1
};
thread_local FogSetup s_Fog;

// The eye depth ze at normalised depth d, and the fog's x (0..1) at ze, in their two forms each.
inline float FogZOrtho(const FogSetup& f, float d) { return f.nearZ + d * f.range; }
inline float FogZPersp(const FogSetup& f, float d) { return f.nearFar / (f.farZ - d * f.range); }
inline float FogXStep(const FogSetup& f, float ze) { return ze >= f.end ? 1.0f : 0.0f; }
inline float FogXRamp(const FogSetup& f, float ze) { return Clamp01((ze - f.start) / f.span); }

// The fog's x at normalised depth d.
inline float FogX(const FogSetup& f, float d) {
    const float ze = f.ortho ? FogZOrtho(f, d) : FogZPersp(f, d);
    return f.step ? FogXStep(f, ze) : FogXRamp(f, ze);
}

// The weight (0..256) of fog of value f.
inline int FogWeightOf(float f) { return int(Clamp01(f) * 256.0f + 0.5f); }

// The fog's weight at x.
int FogWeight(const FogSetup& fog, float x) {
    float f;
    switch (fog.kind) {
        case 4: f = 1.0f - std::exp2(-8.0f * x); break;
        case 5: f = 1.0f - std::exp2(-8.0f * x * x); break;
        case 6: f = std::exp2(-8.0f * (1.0f - x)); break;
        case 7: f = std::exp2(-8.0f * (1.0f - x) * (1.0f - x)); break;
        default: f = x; break;
    }
    return FogWeightOf(f);
}

void SetUpFog() {
    const State& s = *g;
    FogSetup& f = s_Fog;
    f.ortho = s.fogType >= GX_FOG_ORTHO_LIN;
    f.step = s.fogEnd == s.fogStart;
    f.kind = uint8_t(s.fogType & 7);
    f.nearZ = s.fogNear, f.farZ = s.fogFar, f.range = s.fogFar - s.fogNear, f.nearFar = s.fogNear * s.fogFar;
    f.start = s.fogStart, f.end = s.fogEnd, f.span = s.fogEnd - s.fogStart;
    if (s.fogType != GX_FOG_NONE) f.atZero = FogWeight(f, 0.0f), f.atOne = FogWeight(f, 1.0f);
}

// The fog's weight (0..256) at normalised depth d.
int FogFactor(float d) { return FogWeight(s_Fog, FogX(s_Fog, d)); }

// Whether the texture stage needs screen-space derivatives (mip-mapping or distinct filters).
thread_local bool s_NeedLod = false;

// Fast paths: a first stage that passes or modulates the rasterised colour of channel 0 (by one texture read
// without level of detail: a map without mip-maps whose two filters agree, any format, any wrap mode, an
// unswapped texel and a coordinate not divided by q), or takes such a read as it is (modulated by opaque white,
// s_FirstWhite); then any number of stages that multiply the previous
// colour and alpha by a constant (a map that is not loaded reads as white, a register no stage writes, a
// konstant, one, half, zero, an absent rasterised colour) -- the engine's sprite, font and UI states, whose
// second stage is the stencil layer with no stencil map loaded; any fog (over a triangle of one depth, as in
// 2D drawing, its weight is taken once per triangle; otherwise per pixel); a colour frame buffer without
// alpha, colour writes on, and no blending or a blend whose two factors are each zero, one, the source
// alpha or its inverse (source-alpha blending, the glow passes' additive blending, and the lit arena's
// one-and-zero blend, which writes the source as it is); any depth and alpha compare. They compute exactly
// what RunPixel computes for such state, whole triangles at a time (FastTriangle) with the decisions taken
// once per primitive; RunPixel stays the reference (the tests compare both). The map is read through a
// level-0 sampler: decoded once for the primitive when it is small for the primitive's vertices or its
// pixels (DecodeWherePays), else read in place (RGBA8 straight from its tiles, other formats through
// FetchTexel).
//
// Stage chains (FAST_CHAIN) take what the first kind does not: any number of stages, all writing the
// previous register, whose inputs are each stage's own texel (its map and coordinate, read as above, with
// any swap; a coordinate divided by q per pixel too), its rasterised colour (with its swap), constants
// (konstants, registers no stage writes, one, half, zero, the white of a stage without a map, the zero of a
// stage without a rasterised channel) and the previous stage's result -- sums and products of texels and
// constant colours, as the glow's blur quads draw them, or a mesh's lit colour plus a projected map scaled
// by its alpha -- with any operation, bias, scale and clamp, under the same blends, fog, depth and alpha
// compares. The alpha chain is computed only where something reads it (the alpha compare, the source-alpha
// blend, a colour input).
enum FastKind { FAST_NONE, FAST_PASS, FAST_MODULATE, FAST_CHAIN };
bool s_FastEnabled = true;
thread_local FastKind s_Fast = FAST_NONE;
thread_local bool s_FastBlend = false;
// The fast blends: factors one and one, the source alpha and its inverse, or others of zero, one, the source
// alpha and its inverse, each factor as fs = one 256 + alpha a' + inverse (255 - a)' (weights 0 or 1, with
// a' = a + (a >> 7)).
enum FastBlendKind { BLEND_ADD, BLEND_ALPHA, BLEND_FACTORS };
struct BlendFactors {
    int32_t one, alpha, inverse;
};
thread_local FastBlendKind s_FastBlendKind = BLEND_ALPHA;
thread_local BlendFactors s_BlendSrc = {}, s_BlendDst = {};
thread_local bool s_AlphaPass[256];
// The same table as bits: alpha a passes where bit a % 32 of word a / 32 is set (a vector loop picks each
// lane's word by a permute and its bit by a shift).
thread_local uint32_t s_AlphaBits[8];
thread_local bool s_AlphaAll = false;  // every alpha passes the compare
// The constant stages after the first, as the lerp weight (c + c / 128) of each channel R, G, B, A.
thread_local int s_PostWeight[16][4];
thread_local int s_PostStages = 0;
// The first stage takes the map as it is (GX_REPLACE's inputs): FAST_MODULATE with the rasterised colour taken
// as opaque white at every pixel, whatever the vertices hold (a map times white is the map: (t 256 + 128) >> 8
// is t), as the movies' frames are drawn.
thread_local bool s_FirstWhite = false;
thread_local bool s_FastFog = false;


void RunPixel(int px, int py, const Pixel& p, const Pixel* pdx, const Pixel* pdy) {
    State& s = *g;  // the frame buffer
    const State& rg = Regs();
    const size_t index = size_t(py) * kEfbWidth + px;
    const uint32_t z = DepthValue(p.depth);
    if (rg.zEnable && rg.zBeforeTex) {
        if (!Compare(rg.zFunc, z, s.efbDepth[index])) return;
        if (rg.zUpdate) s.efbDepth[index] = z, MarkDepthWritten(py, px, px);
    }

    // Texture environment.
    int in[10][4];
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 4; ++i) in[r][i] = rg.tevReg[r][i];
    for (int i = 0; i < 4; ++i) in[7][i] = 255, in[8][i] = 128, in[9][i] = 0;
    int last = 0, lastA = 0;
    for (int st = 0; st < rg.numTevStages; ++st) {
        const CompiledStage& cs = s_Layout.stage[st];
        const TevStage& t = rg.tev[st];
        if (cs.map >= 0) {
            const float* a = p.attr + s_Layout.texBase + cs.coord * 3;
            float u = a[0], v = a[1];
            if (s_Layout.project[cs.coord] && a[2] != 0.0f) u /= a[2], v /= a[2];
            float lod = 0.0f;
            if (s_NeedLod && pdx && pdy) {
                const float* ax = pdx->attr + s_Layout.texBase + cs.coord * 3;
                const float* ay = pdy->attr + s_Layout.texBase + cs.coord * 3;
                float ux = ax[0], vx = ax[1], uy = ay[0], vy = ay[1];
                if (s_Layout.project[cs.coord]) {
                    if (ax[2] != 0.0f) ux /= ax[2], vx /= ax[2];
                    if (ay[2] != 0.0f) uy /= ay[2], vy /= ay[2];
                }
                lod = TexLod(cs.map, u, v, ux, vx, uy, vy);
            }
            uint8_t texel[4];
            SampleTexture(cs.map, u, v, lod, texel);
            for (int i = 0; i < 4; ++i) in[4][i] = texel[cs.texSwap[i]];
        } else {
            in[4][0] = in[4][1] = in[4][2] = in[4][3] = 255;
        }
        if (cs.chan >= 0) {
            const float* rc = p.attr + cs.chan * 4;
            int ras[4];
            for (int i = 0; i < 4; ++i) ras[i] = ClampI(int(rc[i] + 0.5f), 0, 255);
            for (int i = 0; i < 4; ++i) in[5][i] = ras[cs.rasSwap[i]];
        } else {
            in[5][0] = in[5][1] = in[5][2] = in[5][3] = 0;
        }
        for (int i = 0; i < 4; ++i) in[6][i] = cs.konst[i];
        int outC[3];
        for (int i = 0; i < 3; ++i) {
            int v[4];
            for (int k = 0; k < 4; ++k) v[k] = in[cs.c[k].array][cs.c[k].alpha ? 3 : i];
            outC[i] = TevCombine(v[0], v[1], v[2], v[3], t.cop, t.cbias, t.cscale, t.cclamp);
        }
        const int outA = TevCombine(in[cs.a[0]][3], in[cs.a[1]][3], in[cs.a[2]][3], in[cs.a[3]][3], t.aop, t.abias,
                                    t.ascale, t.aclamp);
        for (int i = 0; i < 3; ++i) in[t.cout][i] = outC[i];
        in[t.aout][3] = outA;
        last = t.cout, lastA = t.aout;
    }
    int (&reg)[10][4] = in;
    int c[4] = {ClampI(reg[last][0], 0, 255), ClampI(reg[last][1], 0, 255), ClampI(reg[last][2], 0, 255),
                ClampI(reg[lastA][3], 0, 255)};

    // Fog.
    if (rg.fogType != GX_FOG_NONE) {
        const int F = FogFactor(p.dn);
        const uint8_t* fc = &rg.fogColor.r;
        for (int i = 0; i < 3; ++i) c[i] += ((fc[i] - c[i]) * F + 128) >> 8;
    }

    // Alpha compare.
    if (!s_AlphaPass[c[3]]) return;

    if (rg.zEnable && !rg.zBeforeTex) {
        if (!Compare(rg.zFunc, z, s.efbDepth[index])) return;
        if (rg.zUpdate) s.efbDepth[index] = z, MarkDepthWritten(py, px, px);
    }

    // Blend.
    const uint32_t dstWord = s.efbColor[index];
    const int dst[4] = {int(dstWord >> 24), int((dstWord >> 16) & 255), int((dstWord >> 8) & 255),
                        rg.pixelFmt == GX_PF_RGBA6_Z24 ? int(dstWord & 255) : 255};
    int out[4];
    switch (rg.blendType) {
        case GX_BM_BLEND: {
            for (int i = 0; i < 4; ++i) {
                auto factor = [&](int f, bool source) -> int {
                    switch (f) {
                        case GX_BL_ZERO: return 0;
                        case GX_BL_ONE: return 255;
                        case GX_BL_SRCCLR: return source ? dst[i] : c[i];
                        case GX_BL_INVSRCCLR: return 255 - (source ? dst[i] : c[i]);
                        case GX_BL_SRCALPHA: return c[3];
                        case GX_BL_INVSRCALPHA: return 255 - c[3];
                        case GX_BL_DSTALPHA: return dst[3];
                        default: return 255 - dst[3];
                    }
                };
                int fs = factor(rg.blendSrc, true), fd = factor(rg.blendDst, false);
                fs += fs >> 7, fd += fd >> 7;
                const int v = (c[i] * fs + dst[i] * fd + 128) >> 8;
                out[i] = v > 255 ? 255 : v;
            }
            break;
        }
        case GX_BM_SUBTRACT:
            for (int i = 0; i < 4; ++i) out[i] = ClampI(dst[i] - c[i], 0, 255);
            break;
        case GX_BM_LOGIC:
            for (int i = 0; i < 4; ++i) {
                const int sv = c[i], dv = dst[i];
                int v;
                switch (rg.logicOp) {
                    case GX_LO_CLEAR: v = 0; break;
                    case GX_LO_AND: v = sv & dv; break;
                    case GX_LO_REVAND: v = sv & ~dv; break;
                    case GX_LO_COPY: v = sv; break;
                    case GX_LO_INVAND: v = ~sv & dv; break;
                    case GX_LO_NOOP: v = dv; break;
                    case GX_LO_XOR: v = sv ^ dv; break;
                    case GX_LO_OR: v = sv | dv; break;
                    case GX_LO_NOR: v = ~(sv | dv); break;
                    case GX_LO_EQUIV: v = ~(sv ^ dv); break;
                    case GX_LO_INV: v = ~dv; break;
                    case GX_LO_REVOR: v = sv | ~dv; break;
                    case GX_LO_INVCOPY: v = ~sv; break;
                    case GX_LO_INVOR: v = ~sv | dv; break;
                    case GX_LO_NAND: v = ~(sv & dv); break;
                    default: v = 255; break;
                }
                out[i] = v & 255;
            }
            break;
        default:
            for (int i = 0; i < 4; ++i) out[i] = c[i];
            break;
    }
    if (rg.dstAlphaEnable) out[3] = rg.dstAlpha;

    // Store in the pixel format, under the update masks.
    uint32_t word = dstWord;
    if (rg.colorUpdate) {
        int r = out[0], gr = out[1], b = out[2];
        if (rg.pixelFmt == GX_PF_RGBA6_Z24) {
            r = (r & 0xFC) | (r >> 6), gr = (gr & 0xFC) | (gr >> 6), b = (b & 0xFC) | (b >> 6);
        } else if (rg.pixelFmt == GX_PF_RGB565_Z16) {
            r = (r & 0xF8) | (r >> 5), gr = (gr & 0xFC) | (gr >> 6), b = (b & 0xF8) | (b >> 5);
        }
        word = (uint32_t(r) << 24) | (uint32_t(gr) << 16) | (uint32_t(b) << 8) | (word & 255);
    }
    if (rg.pixelFmt == GX_PF_RGBA6_Z24) {
        if (rg.alphaUpdate) word = (word & ~255u) | uint32_t((out[3] & 0xFC) | (out[3] >> 6));
    } else {
        word |= 255;
    }
    s.efbColor[index] = word;
}


// ---- Triangle set-up and scan ------------------------------------------------------------------------------

inline int64_t Edge(const SVertex& a, const SVertex& b, int64_t px, int64_t py) {
    return int64_t(b.x - a.x) * (py - a.y) - int64_t(b.y - a.y) * (px - a.x);
}

inline bool TopLeft(const SVertex& a, const SVertex& b) {
    const int dy = b.y - a.y, dx = b.x - a.x;
    return dy < 0 || (dy == 0 && dx > 0);
}

// Attribute planes of a triangle: value = v0 + b1 (v1 - v0) + b2 (v2 - v0), each divided by the
// interpolated 1/w (a triangle with w = 1 everywhere needs no division: dividing by 1 changes nothing).
struct Planes {
    float depth[3], dn[3], invW[3];
    float a0[kMaxAttr], d1[kMaxAttr], d2[kMaxAttr];
    bool perspective;
};

void SetUpPlanes(const SVertex* v[3], Planes* pl) {
    pl->depth[0] = v[0]->depth, pl->depth[1] = v[1]->depth - v[0]->depth, pl->depth[2] = v[2]->depth - v[0]->depth;
    pl->dn[0] = v[0]->dn, pl->dn[1] = v[1]->dn - v[0]->dn, pl->dn[2] = v[2]->dn - v[0]->dn;
    pl->invW[0] = v[0]->invW, pl->invW[1] = v[1]->invW - v[0]->invW, pl->invW[2] = v[2]->invW - v[0]->invW;
    pl->perspective = !(v[0]->invW == 1.0f && v[1]->invW == 1.0f && v[2]->invW == 1.0f);
    for (int k = 0; k < s_Layout.numUsed; ++k) {
        const int i = s_Layout.used[k];
        pl->a0[i] = v[0]->attr[i], pl->d1[i] = v[1]->attr[i] - v[0]->attr[i], pl->d2[i] = v[2]->attr[i] - v[0]->attr[i];
    }
}

inline void Interpolate(const Planes& pl, double b1, double b2, Pixel* out) {
    const float f1 = float(b1), f2 = float(b2);
    out->depth = pl.depth[0] + f1 * pl.depth[1] + f2 * pl.depth[2];
    out->dn = pl.dn[0] + f1 * pl.dn[1] + f2 * pl.dn[2];
    if (pl.perspective) {
        const float iw = pl.invW[0] + f1 * pl.invW[1] + f2 * pl.invW[2];
        out->invW = iw;
        const float w = iw != 0.0f ? 1.0f / iw : 0.0f;
        for (int k = 0; k < s_Layout.numUsed; ++k) {
            const int i = s_Layout.used[k];
            out->attr[i] = (pl.a0[i] + f1 * pl.d1[i] + f2 * pl.d2[i]) * w;
        }
    } else {
        out->invW = 1.0f;
        for (int k = 0; k < s_Layout.numUsed; ++k) {
            const int i = s_Layout.used[k];
            out->attr[i] = pl.a0[i] + f1 * pl.d1[i] + f2 * pl.d2[i];
        }
    }
}

// The pixels of a triangle: the edge values step exactly in integers; `fn` gets each covered pixel with its
// barycentric weights of vertices 1 and 2.
struct Scan {
    int x0, x1, y0, y1;
    // The columns and rows whose centres lie within the vertices' extent (every pixel drawn is among them;
    // the box has a column and a row to spare on each side, and may be cut by the scissor).
    int cx0, cx1, cy0, cy1;
    int64_t bias[3], stepX[3], stepY[3], rowStart[3];
    double invArea;
};

template <typename Fn>
inline void ScanTriangle(const Scan& sc, Fn&& fn) {
    int64_t row[3] = {sc.rowStart[0], sc.rowStart[1], sc.rowStart[2]};
    for (int y = sc.y0; y <= sc.y1; ++y) {
        int64_t e0 = row[0], e1 = row[1], e2 = row[2];
        for (int x = sc.x0; x <= sc.x1; ++x) {
            if ((e0 | e1 | e2) >= 0)
                fn(x, y, double(e1 - sc.bias[1]) * sc.invArea, double(e2 - sc.bias[2]) * sc.invArea);
            e0 += sc.stepX[0], e1 += sc.stepX[1], e2 += sc.stepX[2];
        }
        row[0] += sc.stepY[0], row[1] += sc.stepY[1], row[2] += sc.stepY[2];
    }
}

// The columns [*k0, *k1] (relative to the box's left column) of a row whose edge values at the left column
// are `row`: exactly the pixels whose three edge values are not negative.
inline bool RowSpan(const Scan& sc, const int64_t row[3], int* k0, int* k1) {
    return RowColumns(row, sc.stepX, sc.x1 - sc.x0, k0, k1);
}

// Samplers the fast paths specialise on.
enum SamplerKind {
    SAMPLE_WHITE,
    SAMPLE_RGBA8_NEAR,
    SAMPLE_RGBA8_LINEAR,
    SAMPLE_ANY_NEAR,
    SAMPLE_ANY_LINEAR,
    SAMPLE_DECODED_NEAR,
    SAMPLE_DECODED_LINEAR
};
thread_local LevelSampler s_Sampler;
thread_local SamplerKind s_SamplerKind = SAMPLE_WHITE;
// A buffer of the host's heap whose new elements are left unset when it grows (every user writes what it
// reads: a decoded map is written whole before it is sampled).
template <class T>
struct UnsetHostAllocator : HostAllocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetHostAllocator<U>;
    };
    UnsetHostAllocator() = default;
    template <class U>
    UnsetHostAllocator(const UnsetHostAllocator<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using HostBuffer = std::vector<T, UnsetHostAllocator<T>>;
// Level 0 of the primitive's map decoded for the primitive (texels as lanes R, G, B, A, rows of w texels),
// and the same texels packed as bytes R, G, B, A (R lowest), the form the triangle loop reads. They live in
// the buffers of the batch the primitive is recorded in (Batch).
thread_local const uint64_t* s_DecodedLanes = nullptr;
thread_local const uint32_t* s_PackedTexels = nullptr;
// The channels of a decoded map that hold one value over the whole map: byte i of `same` is 0xFF when
// channel i of every texel equals that of `first`. A sample of such channels is that value wherever it is
// taken (the filter of four equal texels is the texel), so the fast paths skip the coordinates and reads.
struct MapValues {
    uint32_t first = 0, same = 0;
    // Whether the channels of `channels` (bit i: channel i of R, G, B, A) are each one value over the map.
    bool Uniform(unsigned channels) const {
        uint32_t mask = 0;
        for (int i = 0; i < 4; ++i)
            if (channels & (1u << i)) mask |= 255u << (8 * i);
        return (same & mask) == mask;
    }
    // Channel i of the first texel (the map's value where the channel is one value).
    int32_t Channel(int i) const { return int32_t((first >> (8 * i)) & 255); }
};
// The values of s_PackedTexels.
thread_local MapValues s_PackedValues;
// The channels of one value over the texels the primitive's samples of the first stage's map can read, where
// the map is read in place and that footprint was bounded and read (FlatFootprint); PlanSpans takes them as
// the texel. Each primitive reads its own footprint, so a batch holding such a verdict takes no other
// primitive (s_FootprintUsed, also set for a chain's taps).
thread_local MapValues s_FootprintValues;
thread_local bool s_FootprintUsed = false;
// A filtered map clamped both ways whose channels but one are each one value over the map (the smoke's and
// the shadows' white discs vary in alpha alone): the four texels a sample filters of that channel, packed
// in one word, so that a sample reads one word instead of four. Word (X, Y) of rows of w + 1 holds the
// channel at columns X - 1, X and rows Y - 1, Y, each clamped into the map (bytes 0 .. 3: the top left, top
// right, bottom left and bottom right texel); a sample at texel column and row (x, y), before clamping,
// reads word (x + 1, y + 1) clamped to 0 .. w and 0 .. h. A map repeating both ways at power-of-two sizes
// (the blob shadows' discs) has rows of w instead: word (X, Y) holds columns X, X + 1 and rows Y, Y + 1, each
// wrapped into the map, and a sample at (x, y) reads word (x mod w, y mod h). Null where the map does not
// qualify.
thread_local const uint32_t* s_QuadTexels = nullptr;
thread_local int s_QuadChannel = 0;  // the channel that varies (0 .. 3: R, G, B, A)
// Where the channel that varies is the alpha: the sample positions whose word is not 0, bounded by an octagon.
// A sample at texel column and row (x, y) (the filter's coordinates, before flooring) reads the word of the
// cell holding it, so the cells of the words that are not 0, each the square [X - 1, X] x [Y - 1, Y], hold
// every position whose four texels are not all 0; their x, y, x + y and x - y lie in [lo[i], hi[i]]
// (i = 0 .. 3). Outside it every sample filters four texels of alpha 0, which filter to 0. `bounded`: no
// word of the border (whose cells reach past the map) is other than 0 (and, as the alpha varies, some word
// inside is).
struct QuadBound {
    bool bounded = false;
    int32_t lo[4] = {}, hi[4] = {};
};
thread_local QuadBound s_QuadBound;
thread_local bool s_QuadBoundMade = false;  // s_QuadBound is worked out (the first time a triangle asks)

// s_QuadBound of s_QuadTexels, a map of w x h texels whose alpha alone varies.
const QuadBound& QuadBoundOf(int w, int h) {
    if (s_QuadBoundMade) return s_QuadBound;
    s_QuadBoundMade = true;
    const uint32_t* const quads = s_QuadTexels;
    const int rowLen = w + 1;
    // Each row's first and last word that is not 0 give its cells' extremes in all four directions (x + y and
    // x - y grow with x along a row), found by scanning in from both ends.
    QuadBound b;
    b.bounded = true;
    int32_t lo[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, hi[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    for (int y = 0; y <= h; ++y) {
        const uint32_t* row = quads + size_t(y) * rowLen;
        if (row[0] != 0 || row[w] != 0) {
            b.bounded = false;
            break;
        }
        int first = 1;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        if (y == 0 || y == h) {
            b.bounded = false;
            break;
        }
        int last = w - 1;
        while (row[last] == 0) --last;
        // The cells' corners: x - 1 .. x across, y - 1 .. y down.
        lo[0] = std::min(lo[0], first - 1), hi[0] = std::max(hi[0], last);
        lo[1] = std::min(lo[1], y - 1), hi[1] = std::max(hi[1], y);
        lo[2] = std::min(lo[2], first + y - 2), hi[2] = std::max(hi[2], last + y);
        lo[3] = std::min(lo[3], first - y - 1), hi[3] = std::max(hi[3], last - y + 1);
    }
    for (int i = 0; i < 4; ++i) b.lo[i] = lo[i], b.hi[i] = hi[i];
    s_QuadBound = b;
    return s_QuadBound;
}
// A map is decoded for a primitive when it has at most this many texels per vertex of the primitive, which
// keeps the decoding a small part of the primitive's work.
constexpr uint32_t kDecodeTexelsPerVertex = 256;

template <SamplerKind kSampler>
inline void FastSample(float u, float v, uint8_t texel[4]) {
    switch (kSampler) {
        case SAMPLE_ANY_NEAR: SampleAnyFormat<false>(s_Sampler, u, v, texel); break;
        case SAMPLE_ANY_LINEAR: SampleAnyFormat<true>(s_Sampler, u, v, texel); break;
        default: texel[0] = texel[1] = texel[2] = texel[3] = 255; break;
    }
}

// Byte offset of texel (x, y) in an RGBA8 image: a row part and a column part.
inline int Rgba8Row(int y, int tileRowBytes) { return (y >> 2) * tileRowBytes + ((y & 3) << 3); }
inline int Rgba8Col(int x) { return ((x >> 2) << 6) + ((x & 3) << 1); }

// The depth function as three bits: whether it passes below (bit 0), at (bit 1) and above (bit 2) the stored
// value; a comparison then needs no branch.
inline unsigned DepthPassBits(uint8_t func) {
    return unsigned(Compare(func, 0, 1)) | (unsigned(Compare(func, 1, 1)) << 1) | (unsigned(Compare(func, 2, 1)) << 2);
}

// 1 when depth z passes the compare against the stored depth, with the function as DepthPassBits' three bits
// (below, at, above: 0 or 1 each); else 0. Every depth is a 24-bit value (DepthValue's, or a clear's, which
// GXSetCopyClear holds to 24 bits), so signed compares order them as unsigned ones would, and a vectorised
// loop takes each compare as one instruction.
inline int32_t DepthPasses(uint32_t z, uint32_t stored, int32_t below, int32_t at, int32_t above) {
    const int32_t a = int32_t(z), b = int32_t(stored);
    return (int32_t(a < b) & below) | (int32_t(a == b) & at) | (int32_t(a > b) & above);
}

// The nearest and farthest of a tile's depths (`rows`: its first row in the depth buffer).
void TileDepthRange(const uint32_t* rows, uint32_t* nearest, uint32_t* farthest) {
    uint32_t lo[kDepthTile], hi[kDepthTile];
    for (int j = 0; j < kDepthTile; ++j) lo[j] = hi[j] = rows[j];
    for (int r = 1; r < kDepthTile; ++r)
        for (int j = 0; j < kDepthTile; ++j) {
            const uint32_t z = rows[size_t(r) * kEfbWidth + j];
            lo[j] = z < lo[j] ? z : lo[j];
            hi[j] = z > hi[j] ? z : hi[j];
        }
    uint32_t a = lo[0], b = hi[0];
    for (int j = 1; j < kDepthTile; ++j) a = std::min(a, lo[j]), b = std::max(b, hi[j]);
    *nearest = a, *farthest = b;
}

#if defined(__SSE2__)
GX_AVX2_BEGIN
static_assert(kDepthTile == 8 && kEfbWidth % 8 == 0, "a tile's row is one 256-bit vector, a buffer row whole ones");
__attribute__((target("avx2"))) void TileDepthRangeAvx2(const uint32_t* rows, uint32_t* nearest, uint32_t* farthest) {
    // The eight rows joined in a tree: no loop, and no chain of eight dependent steps.
    const __m256i* const p = reinterpret_cast<const __m256i*>(rows);
    constexpr size_t kRow = kEfbWidth / 8;  // a row of the buffer in 256-bit vectors
    const __m256i z0 = _mm256_loadu_si256(p), z1 = _mm256_loadu_si256(p + kRow), z2 = _mm256_loadu_si256(p + 2 * kRow),
                  z3 = _mm256_loadu_si256(p + 3 * kRow), z4 = _mm256_loadu_si256(p + 4 * kRow),
                  z5 = _mm256_loadu_si256(p + 5 * kRow), z6 = _mm256_loadu_si256(p + 6 * kRow),
                  z7 = _mm256_loadu_si256(p + 7 * kRow);
    const __m256i l8 = _mm256_min_epu32(_mm256_min_epu32(_mm256_min_epu32(z0, z1), _mm256_min_epu32(z2, z3)),
                                        _mm256_min_epu32(_mm256_min_epu32(z4, z5), _mm256_min_epu32(z6, z7)));
    const __m256i h8 = _mm256_max_epu32(_mm256_max_epu32(_mm256_max_epu32(z0, z1), _mm256_max_epu32(z2, z3)),
                                        _mm256_max_epu32(_mm256_max_epu32(z4, z5), _mm256_max_epu32(z6, z7)));
    __m128i l = _mm_min_epu32(_mm256_castsi256_si128(l8), _mm256_extracti128_si256(l8, 1));
    __m128i h = _mm_max_epu32(_mm256_castsi256_si128(h8), _mm256_extracti128_si256(h8, 1));
    l = _mm_min_epu32(l, _mm_shuffle_epi32(l, 0x4E)), h = _mm_max_epu32(h, _mm_shuffle_epi32(h, 0x4E));
    l = _mm_min_epu32(l, _mm_shuffle_epi32(l, 0xB1)), h = _mm_max_epu32(h, _mm_shuffle_epi32(h, 0xB1));
    *nearest = uint32_t(_mm_cvtsi128_si32(l)), *farthest = uint32_t(_mm_cvtsi128_si32(h));
}
GX_AVX2_END
#endif

// Works out tile t's exact depth bound from the buffer.
inline void SettleDepthTile(int t, bool avx2) {
    State& s = *g;
    const int tx = t % kDepthTilesX, ty = t / kDepthTilesX;
    const uint32_t* rows = s.efbDepth + size_t(ty) * kDepthTile * kEfbWidth + size_t(tx) * kDepthTile;
#if defined(__SSE2__)
    if (avx2) TileDepthRangeAvx2(rows, &s.depthTileMin[t], &s.depthTileMax[t]);
    else TileDepthRange(rows, &s.depthTileMin[t], &s.depthTileMax[t]);
#else
    (void)avx2;
    TileDepthRange(rows, &s.depthTileMin[t], &s.depthTileMax[t]);
#endif
    s.depthTileState[t] = kDepthTileExact;
}

// The depth tiles of columns x0..x1 of row y may take depth z (and no other) where their pixels are written: a
// known bound widens to hold z, loose unless every depth in the tile is z already; a stale one stays stale.
inline void WidenDepthTiles(int y, int x0, int x1, uint32_t z) {
    State& s = *g;
    for (int t = (y / kDepthTile) * kDepthTilesX + x0 / kDepthTile, end = t + x1 / kDepthTile - x0 / kDepthTile; t <= end; ++t) {
        if (s.depthTileState[t] == kDepthTileStale) continue;
        if (s.depthTileMin[t] == z && s.depthTileMax[t] == z) continue;
        s.depthTileMin[t] = std::min(s.depthTileMin[t], z), s.depthTileMax[t] = std::max(s.depthTileMax[t], z);
        s.depthTileState[t] = kDepthTileLoose;
    }
}

// The rows of a triangle cut into runs of columns by depth tile: a tile whose stored depths no pixel of the
// triangle can pass (from the tile's depth bound, the depth function and the triangle's depth over the tile)
// is skipped before any of its pixels is worked out, and a triangle whose every tile is skipped before its
// set-up; such pixels would all fail the depth compare, which writes nothing. The triangle's depth over a
// tile is bounded from its plane at the tile's corners, in double, widened by a margin that covers the float
// arithmetic that gives each pixel its depth; a triangle of one depth is exact. A tile the triangle may write
// depth in is marked stale when it is first asked about.
class DepthTiles {
public:
    // The rows of box `sc` of a triangle with depth planes `depth` (normalised: 0 .. 1 for 0 .. 0xFFFFFF)
    // under the current depth state; `test`: whether its tiles are tested at all. The flat layers drawn
    // without perspective (the glow, the fades, the 2D drawing) are seldom behind anything, and asking about
    // their many tiles costs more than it saves.
    DepthTiles(const Scan& sc, const float depth[3], bool test) : x0_(sc.x0), y0_(sc.y0), x1_(sc.x1), y1_(sc.y1) {
        const State& s = Regs();
        write_ = s.zEnable && s.zUpdate;
        const unsigned pass = DepthPassBits(s.zFunc);
        below_ = pass & 1, at_ = (pass >> 1) & 1, above_ = pass >> 2;
        // With depth off or a function that passes every depth, nothing is skipped.
        test_ = test && s.zEnable && pass != 7u;
        // A triangle of one depth writes that depth alone: the tiles it writes keep their bounds, widened to it.
        flat_ = depth[1] == 0.0f && depth[2] == 0.0f;
        if (flat_ && write_) flatZ_ = DepthValue(depth[0]);
        if (!test_) return;
        avx2_ = UseAvx2();
        constexpr double kUnits = 16777215.0;
        if (depth[1] == 0.0f && depth[2] == 0.0f) {
            // One depth over the triangle: every pixel's is this value.
            z00_ = zMin_ = zMax_ = DepthValue(depth[0]);
        } else {
            const double d0 = depth[0], d1 = depth[1], d2 = depth[2];
            const double b1 = double(sc.rowStart[1] - sc.bias[1]), b2 = double(sc.rowStart[2] - sc.bias[2]);
            z00_ = (d0 + (b1 * d1 + b2 * d2) * sc.invArea) * kUnits;
            dx_ = (double(sc.stepX[1]) * d1 + double(sc.stepX[2]) * d2) * sc.invArea * kUnits;
            dy_ = (double(sc.stepY[1]) * d1 + double(sc.stepY[2]) * d2) * sc.invArea * kUnits;
            zMin_ = std::min({d0, d0 + d1, d0 + d2}) * kUnits, zMax_ = std::max({d0, d0 + d1, d0 + d2}) * kUnits;
            // A pixel's depth is float arithmetic on weights rounded to float (a few units of error at most at
            // these magnitudes), scaled, offset by a half and truncated: 16 times what the rounding can reach.
            margin_ = 2.0 + (std::fabs(d0) + std::fabs(d1) + std::fabs(d2)) * kUnits * 0x1p-19;
        }
        test_ = std::isfinite(z00_) && std::isfinite(dx_) && std::isfinite(dy_) && std::isfinite(zMin_) &&
                std::isfinite(zMax_);
        if (!test_) return;
        tx0_ = x0_ / kDepthTile, ty0_ = y0_ / kDepthTile;
        cols_ = x1_ / kDepthTile - tx0_ + 1;
        std::memset(hidden_, -1, size_t(cols_) * size_t(y1_ / kDepthTile - ty0_ + 1));
    }

    // Whether every tile of the box of `sc` (the scan this was made for) that may hold a pixel of the triangle
    // lies behind the stored depths. The tile in the middle of the vertices' extent, where most triangles have
    // pixels, is asked first: most triangles are not hidden, and the rows ask about that tile too. After it, a
    // tile holds no pixel where it has no column or row of the extent, or where some edge's value is negative at
    // the tile's corner pixel towards which the edge rises (the largest of its values over the tile; the values
    // are exact integers). Such a tile is not asked about: the rows never reach it, and asking would only make
    // its bound loose for nothing.
    bool AllHidden(const Scan& sc) {
        if (!test_) return false;
        const int cx0 = std::max(x0_, sc.cx0), cx1 = std::min(x1_, sc.cx1);
        const int cy0 = std::max(y0_, sc.cy0), cy1 = std::min(y1_, sc.cy1);
        if (cx0 > cx1 || cy0 > cy1) return true;  // no pixel centre: nothing is drawn
        // The extent's columns and rows are never negative: a tile's index is its column or row shifted.
        const int tx0 = int(unsigned(cx0) / kDepthTile), tx1 = int(unsigned(cx1) / kDepthTile);
        const int ty0 = int(unsigned(cy0) / kDepthTile), ty1 = int(unsigned(cy1) / kDepthTile);
        if (!Hidden((tx0 + tx1) >> 1, (ty0 + ty1) >> 1)) return false;
        // Edge i at the corner pixel of tile (tx, ty): c[i] + tx kx[i] + ty ky[i].
        int64_t c[3], kx[3], ky[3];
        for (int i = 0; i < 3; ++i) {
            const int64_t sx = sc.stepX[i], sy = sc.stepY[i];
            kx[i] = sx * kDepthTile, ky[i] = sy * kDepthTile;
            c[i] = sc.rowStart[i] - x0_ * sx - y0_ * sy + (sx > 0 ? sx * (kDepthTile - 1) : 0) +
                   (sy > 0 ? sy * (kDepthTile - 1) : 0);
        }
        for (int ty = ty0; ty <= ty1; ++ty) {
            int64_t e0 = c[0] + tx0 * kx[0] + ty * ky[0], e1 = c[1] + tx0 * kx[1] + ty * ky[1], e2 = c[2] + tx0 * kx[2] + ty * ky[2];
            for (int tx = tx0; tx <= tx1; ++tx, e0 += kx[0], e1 += kx[1], e2 += kx[2])
                if ((e0 | e1 | e2) >= 0 && !Hidden(tx, ty)) return false;
        }
        return true;
    }

    // The runs of row y whose tiles may pass, in order: StartRow(y), then NextRun until it returns false.
    void StartRow(int y) {
        if (!test_ && write_ && y / kDepthTile != markedRow_) {
            // Nothing is skipped; the row of tiles may be written.
            markedRow_ = y / kDepthTile;
            if (flat_) WidenDepthTiles(y, x0_, x1_, flatZ_);
            else MarkDepthWritten(y, x0_, x1_);
        }
        ty_ = y / kDepthTile;
        rowBase_ = (ty_ - ty0_) * cols_ - tx0_;
    }
    // The next run [*r0, *r1] of the columns [*k, k1] (relative to the box's left column); *k moves past it.
    // Every tile the columns touch is asked about, from the left, until the run ends: the hidden ones before
    // it, its own, and the hidden one after it. The walk goes by tile column (the box's columns are never
    // negative, so a column's tile is its column shifted). Tile columns [visLo_, visHi_] of tile row visRow_
    // were all asked about and none is hidden: columns inside them are one run, and asking again about their
    // tiles would give the same answers, so they are not walked.
    __attribute__((always_inline)) bool NextRun(int* k, int k1, int* r0, int* r1) {
        int at = *k;
        if (at > k1) return false;
        if (test_) {
            int tc = int(unsigned(x0_ + at) / kDepthTile);
            const int last = int(unsigned(x0_ + k1) / kDepthTile);
            if (ty_ == visRow_ && tc >= visLo_ && last <= visHi_) {
                *r0 = at, *r1 = k1, *k = k1 + 1;
                return true;
            }
            const int first = tc;
            if (HiddenInRow(tc)) {
                do {
                    if (++tc > last) return false;
                } while (HiddenInRow(tc));
                at = tc * kDepthTile - x0_;
            }
            int end = tc;
            while (end < last && !HiddenInRow(end + 1)) ++end;
            *r0 = at, *r1 = std::min(k1, (end + 1) * kDepthTile - 1 - x0_);
            if (tc == first && end == last) {
                // One run over every tile the columns touch: kept with the row's, where the two meet.
                if (ty_ != visRow_ || first > visHi_ + 1 || last < visLo_ - 1) visRow_ = ty_, visLo_ = first, visHi_ = last;
                else visLo_ = std::min(visLo_, first), visHi_ = std::max(visHi_, last);
            }
        } else {
            *r0 = at, *r1 = k1;
        }
        *k = *r1 + 1;
        return true;
    }

private:
    // Whether tile (tx, ty) of the box holds depths no pixel of the triangle passes.
    __attribute__((always_inline)) bool Hidden(int tx, int ty) {
        const int8_t h = hidden_[(ty - ty0_) * cols_ + (tx - tx0_)];
        return h >= 0 ? h : WorkOut(tx, ty);
    }
    // Hidden for tile column tx of the row StartRow began.
    __attribute__((always_inline)) bool HiddenInRow(int tx) {
        const int8_t h = hidden_[rowBase_ + tx];
        return h >= 0 ? h : WorkOut(tx, ty_);
    }
    bool WorkOut(int tx, int ty) {
        State& s = *g;
        const int t = ty * kDepthTilesX + tx;
        if (s.depthTileState[t] == kDepthTileStale) SettleDepthTile(t, avx2_);
        // The box's columns and rows inside the tile, relative to the box.
        const double ca = std::max(tx * kDepthTile, x0_) - x0_, cb = std::min(tx * kDepthTile + kDepthTile - 1, x1_) - x0_;
        const double ra = std::max(ty * kDepthTile, y0_) - y0_, rb = std::min(ty * kDepthTile + kDepthTile - 1, y1_) - y0_;
        // Every stored depth and every pixel's depth is in 0 .. 0xFFFFFF.
        double lo = std::max(zMin_, z00_ + std::min(dx_ * ca, dx_ * cb) + std::min(dy_ * ra, dy_ * rb)) - margin_;
        double hi = std::min(zMax_, z00_ + std::max(dx_ * ca, dx_ * cb) + std::max(dy_ * ra, dy_ * rb)) + margin_;
        lo = std::clamp(lo, 0.0, 16777215.0), hi = std::clamp(hi, 0.0, 16777215.0);
        double n = s.depthTileMin[t], f = s.depthTileMax[t];
        bool passes = (below_ && lo < f) || (at_ && lo <= f && hi >= n) || (above_ && hi > n);
        // A loose bound's nearest is at most the nearest stored depth and its farthest at least the farthest:
        // where some pixel would pass against those two alone, it passes against the exact bound too; else the
        // exact bound may say otherwise.
        if (passes && s.depthTileState[t] == kDepthTileLoose &&
            !((below_ && lo < n) || (at_ && lo <= n && hi >= f) || (above_ && hi > f))) {
            SettleDepthTile(t, avx2_);
            n = s.depthTileMin[t], f = s.depthTileMax[t];
            passes = (below_ && lo < f) || (at_ && lo <= f && hi >= n) || (above_ && hi > n);
        }
        hidden_[(ty - ty0_) * cols_ + (tx - tx0_)] = passes ? 0 : 1;
        if (passes && write_) {
            // The pixels written take depths in [lo, hi], and only where they pass: a function that passes
            // nothing above the stored depth never moves the farthest out, one that passes nothing below never
            // moves the nearest in.
            if (below_) s.depthTileMin[t] = std::min(s.depthTileMin[t], uint32_t(lo));
            if (above_) s.depthTileMax[t] = std::max(s.depthTileMax[t], uint32_t(std::ceil(hi)));
            s.depthTileState[t] = kDepthTileLoose;
        }
        return !passes;
    }

    int x0_, y0_, x1_, y1_;
    int tx0_ = 0, ty0_ = 0, cols_ = 0, ty_ = 0, rowBase_ = 0, markedRow_ = -1;
    int visRow_ = -1, visLo_ = 0, visHi_ = -1;
    double z00_ = 0, dx_ = 0, dy_ = 0, zMin_ = 0, zMax_ = 0, margin_ = 0;
    bool write_ = false, test_ = false, avx2_ = false, flat_ = false;
    uint32_t flatZ_ = 0;
    bool below_ = false, at_ = false, above_ = false;
    // Per tile of the box (rows of cols_): -1 not yet worked out, 1 hidden, 0 not.
    int8_t hidden_[kDepthTilesX * kDepthTilesY];
};

// The triangle loop takes a row's pixels eight at a time, each value of the eight in a vector of lanes:
// eight 32-bit lanes (VecI, VecU, VecF; a 256-bit register where the host has AVX2, two 128-bit ones in the
// portable build) or four doubles (VecD). The stage chains work on batches of as many pixels in arrays.
constexpr int kLanes = 8;
constexpr int kBatch = kLanes;
typedef int32_t VecI __attribute__((vector_size(32)));
typedef uint32_t VecU __attribute__((vector_size(32)));
typedef float VecF __attribute__((vector_size(32)));
typedef float VecF4 __attribute__((vector_size(16)));
typedef double VecD __attribute__((vector_size(32)));
// The loops' helpers pass these by value inside this file, inlined: how a call would pass them between builds
// for other targets (the compilers' ABI warnings, given where a function is finished) does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
// Loops over a group's channels, unrolled so that each channel's vector stays in a register.
#define GX_LANES_UNROLL _Pragma("GCC unroll 4")

// Whether a coordinate of the batch is past +/-65536 or not a number: !(|c| <= 65536) as an integer compare
// of the magnitude's bits (NaN's are above infinity's), which vectorises where the float compare does not.
template <int kB>
inline bool OddCoords(const float* u, const float* v) {
    constexpr uint32_t kLimit = 0x47800000u;  // 65536.0f
    uint32_t odd = 0;
    for (int j = 0; j < kB; ++j)
        odd |= uint32_t((std::bit_cast<uint32_t>(u[j]) & 0x7FFFFFFFu) > kLimit) |
               uint32_t((std::bit_cast<uint32_t>(v[j]) & 0x7FFFFFFFu) > kLimit);
    return odd != 0;
}

// A stage chain as the triangle loop runs it. Each input of a stage's combine is a row of kBatch values: a
// constant's row, a channel of a tap's texels, a channel of the previous result, or a rasterised colour's
// channel.
enum ChainSource : uint8_t { CHAIN_CONST, CHAIN_TEX, CHAIN_PREV, CHAIN_RAS };
struct ChainInput {
    uint8_t source;
    // CONST: row of s_ChainConst; TEX: tap * 4 + channel; PREV: channel; RAS: the colour attribute read
    // (colour channel * 4 + component, after the stage's swap).
    uint8_t index;
};
// One channel of a stage: r = d + (lerp ^ neg) - neg, then (r + bias) * mul >> shr, clamped to lo..hi.
struct ChainOp {
    ChainInput in[4];  // a, b, c, d
    int32_t neg, bias, mul, shr, lo, hi;
    bool plain;  // a is zero, no bias and no scale (the blur's stages)
};
// A texture read: a map through a coordinate (the chain's stages share a tap when they read the same map
// through the same coordinate).
enum TapKind : uint8_t { TAP_DECODED, TAP_RGBA8, TAP_ANY };
struct ChainTap {
    LevelSampler ls;
    const uint32_t* packed;  // TAP_DECODED: the map's level 0, texels packed R, G, B, A (R lowest)
    MapValues values;        // TAP_DECODED: the channels of one value over the map; `flat`: over the footprint
    uint8_t kind;
    bool flat;         // every texel the primitive's samples can read is one value in `channels`
    uint8_t map;
    uint8_t coord;
    uint8_t channels;  // bit i: the stages read channel i
    bool project;      // the coordinate divides by q per pixel
};
// Whether every sample the tap takes is one value in the channels the stages read.
inline bool TapIsUniform(const ChainTap& tap) {
    return (tap.kind == TAP_DECODED || tap.flat) && tap.values.Uniform(tap.channels);
}
constexpr int kMaxTaps = 16;
struct Chain {
    int stages = 0, taps = 0;
    int channels = 3;  // 4 when the alpha chain is read
    int32_t prev[4];   // the previous register before the first stage
    uint8_t ras = 0;   // bit i: a stage reads colour attribute i (colour channel * 4 + component)
    ChainTap tap[kMaxTaps];
    ChainOp op[16][4];
};
thread_local Chain s_Chain;
constexpr int kMaxChainConst = 16 * 4 * 4;
alignas(32) thread_local int32_t s_ChainConst[kMaxChainConst][kBatch];

// Where every tap of s_Chain is one value over its map (the glow's blur of its black picture), every pixel's
// colour and alpha before fog are one value: `out`, the chain's stages worked out once as the triangle loop
// works them out for each pixel (GX_FAST_CHAIN; alpha 255 where nothing reads it). False where a tap varies.
bool ChainConstant(int32_t out[4]) {
    const Chain& ch = s_Chain;
    if (ch.ras) return false;  // the rasterised colours vary
    for (int t = 0; t < ch.taps; ++t)
        if (!TapIsUniform(ch.tap[t])) return false;
    int32_t prev[2][4];
    for (int i = 0; i < ch.channels; ++i) prev[0][i] = ch.prev[i];
    int cur = 0;
    for (int st = 0; st < ch.stages; ++st) {
        for (int i = 0; i < ch.channels; ++i) {
            const ChainOp& op = ch.op[st][i];
            int32_t in[4];
            for (int k = 0; k < 4; ++k) {
                const ChainInput& x = op.in[k];
                in[k] = x.source == CHAIN_CONST ? s_ChainConst[x.index][0]
                        : x.source == CHAIN_TEX ? int32_t(ch.tap[x.index >> 2].values.Channel(x.index & 3))
                                                : prev[cur][x.index];
            }
            const int32_t a = in[0] & 255, b = in[1] & 255, c = in[2] & 255, cc = c + (c >> 7);
            int32_t r;
            if (op.plain) {
                r = in[3] + ((((b * cc + 128) >> 8) ^ op.neg) - op.neg);
            } else {
                const int32_t lerp = (a * (256 - cc) + b * cc + 128) >> 8;
                r = (((in[3] + ((lerp ^ op.neg) - op.neg)) + op.bias) * op.mul) >> op.shr;
            }
            prev[cur ^ 1][i] = r < op.lo ? op.lo : (r > op.hi ? op.hi : r);
        }
        cur ^= 1;
    }
    for (int i = 0; i < ch.channels; ++i) out[i] = prev[cur][i] < 0 ? 0 : (prev[cur][i] > 255 ? 255 : prev[cur][i]);
    if (ch.channels == 3) out[3] = 255;
    return true;
}
thread_local int s_ChainConstCount = 0;

// What a triangle's batches of a stage chain work in: the taps' texels, the rasterised colours' channels and
// the previous register (two rows of buffers, the one a stage reads and the one it writes: stage st reads
// prev[st & 1]), with each stage's inputs (a, b, c, d of each channel) resolved to their rows once a triangle.
struct ChainScratch {
    alignas(32) int32_t texel[kMaxTaps][4][kBatch];
    alignas(32) int32_t ras[8][kBatch];
    alignas(32) int32_t prev[2][4][kBatch];
    const int32_t* in[std::extent_v<decltype(Chain::op)>][4][4];  // per stage, channel and input
};
struct NoChainScratch {};

void ResolveChainInputs(ChainScratch* sc) {
    const Chain& ch = s_Chain;
    for (int st = 0; st < ch.stages; ++st)
        for (int i = 0; i < ch.channels; ++i)
            for (int k = 0; k < 4; ++k) {
                const ChainInput& x = ch.op[st][i].in[k];
                sc->in[st][i][k] = x.source == CHAIN_CONST ? s_ChainConst[x.index]
                                   : x.source == CHAIN_TEX ? sc->texel[x.index >> 2][x.index & 3]
                                   : x.source == CHAIN_RAS ? sc->ras[x.index]
                                                           : sc->prev[st & 1][x.index];
            }
}

// The bilinear filter of one channel, ((c00 (256 - fx) + c10 fx)(256 - fy) + (c01 (256 - fx) + c11 fx) fy
// + 32768) >> 16 (below 2^24: unsigned 32-bit lanes hold it exactly).
inline int32_t BilinearChannel(int32_t c00, int32_t c10, int32_t c01, int32_t c11, int32_t fx, int32_t fy) {
    const uint32_t gx = uint32_t(fx), gy = uint32_t(fy);
    const uint32_t top = uint32_t(c00) * (256 - gx) + uint32_t(c10) * gx, bottom = uint32_t(c01) * (256 - gx) + uint32_t(c11) * gx;
    return int32_t((top * (256 - gy) + bottom * gy + 32768) >> 16);
}

// The filter along one axis, where the other axis' weight is 0: (c0 (256 - f) + c1 f + 128) >> 8, which is
// BilinearChannel's value then ((x 256 + 32768) >> 16 is (x + 128) >> 8; with both weights 0 it is c00).
inline int32_t LinearChannel(int32_t c0, int32_t c1, int32_t f) {
    return int32_t((uint32_t(c0) * (256 - uint32_t(f)) + uint32_t(c1) * uint32_t(f) + 128) >> 8);
}

// Texel columns or rows wrapped into a map of `size`: clamped or masked in straight loops, other modes one by one.
template <int kB>
inline void WrapIndices(int32_t* idx, int size, uint8_t mode) {
    if (mode == GX_CLAMP) {
        for (int j = 0; j < kB; ++j) idx[j] = idx[j] < 0 ? 0 : (idx[j] >= size ? size - 1 : idx[j]);
    } else if (mode == GX_REPEAT && (size & (size - 1)) == 0) {
        for (int j = 0; j < kB; ++j) idx[j] &= size - 1;
    } else {
        for (int j = 0; j < kB; ++j) idx[j] = WrapTexel(idx[j], size, mode);
    }
}

// For each tap of the chain, an earlier tap whose columns (rows) are the same over a triangle: the same
// kind of read, map size, wrap and filter, and a coordinate plane of the same values (the blur's taps share
// their rows or their columns). -1: none.
struct ChainShare {
    int8_t cols[kMaxTaps], rows[kMaxTaps];
};

void FindChainShare(const Planes& pl, ChainShare* share) {
    const Chain& ch = s_Chain;
    auto samePlane = [&](int p, int q) {
        return std::bit_cast<uint32_t>(pl.a0[p]) == std::bit_cast<uint32_t>(pl.a0[q]) &&
               std::bit_cast<uint32_t>(pl.d1[p]) == std::bit_cast<uint32_t>(pl.d1[q]) &&
               std::bit_cast<uint32_t>(pl.d2[p]) == std::bit_cast<uint32_t>(pl.d2[q]);
    };
    for (int t = 0; t < ch.taps; ++t) {
        const ChainTap& tap = ch.tap[t];
        const int p = s_Layout.texBase + tap.coord * 3;
        share->cols[t] = share->rows[t] = -1;
        // A projected tap's columns and rows depend on its q as well: it shares none.
        for (int o = 0; o < t && !tap.project; ++o) {
            const ChainTap& other = ch.tap[o];
            if (other.project) continue;
            if (other.kind != tap.kind || tap.kind == TAP_ANY || other.ls.linear != tap.ls.linear) continue;
            if (other.ls.w != tap.ls.w) continue;
            const int q = s_Layout.texBase + other.coord * 3;
            if (share->cols[t] < 0 && other.ls.wrapS == tap.ls.wrapS && samePlane(p, q)) share->cols[t] = int8_t(o);
            if (share->rows[t] < 0 && other.ls.h == tap.ls.h && other.ls.wrapT == tap.ls.wrapT && samePlane(p + 1, q + 1))
                share->rows[t] = int8_t(o);
        }
    }
}

// The weights f1 and f2 at every pixel a triangle draws lie within these bounds. A pixel is drawn where its
// three edge values e are at least 0; the weights are taken from E = e - bias (bias 0 or -1), so E >= -bias at
// every drawn pixel, and the three E sum to one value K over the whole triangle (the steps of the three edges
// cancel), so E1 <= K + bias0 + bias2 and E2 <= K + bias0 + bias1. Each weight is float(double(E) * invArea),
// a rounding of a product, which keeps the order of E: the weights at the bounds of E bound the weights.
//
// These proofs (the bounds, PlaneRange, ConstantFogWeight, FlatPerspectiveColours) are inlined into each build of
// the triangle loop, so that the AVX2 build works them out with its own instructions: a call from it to code
// built for the older vector instructions, with the upper halves of its registers in use, stalls on the switch
// (tens of cycles on this host's cores), and every perspective triangle took several.
struct WeightBounds {
    float lo1, hi1, lo2, hi2;
};
__attribute__((always_inline)) inline bool TriangleWeightBounds(const Scan& sc, WeightBounds* b) {
    if (sc.stepX[0] + sc.stepX[1] + sc.stepX[2] != 0 || sc.stepY[0] + sc.stepY[1] + sc.stepY[2] != 0) return false;
    const int64_t k = (sc.rowStart[0] - sc.bias[0]) + (sc.rowStart[1] - sc.bias[1]) + (sc.rowStart[2] - sc.bias[2]);
    auto weight = [&](int64_t e) { return float(double(e) * sc.invArea); };
    const float a1 = weight(-sc.bias[1]), b1 = weight(k + sc.bias[0] + sc.bias[2]);
    const float a2 = weight(-sc.bias[2]), b2 = weight(k + sc.bias[0] + sc.bias[1]);
    b->lo1 = std::min(a1, b1), b->hi1 = std::max(a1, b1), b->lo2 = std::min(a2, b2), b->hi2 = std::max(a2, b2);
    return b->lo1 == b->lo1 && b->hi1 == b->hi1 && b->lo2 == b->lo2 && b->hi2 == b->hi2;
}

// The least and the greatest value of p0 + f1 p1 + f2 p2 in float, as the pixels work it out, over weights
// within the bounds: each product keeps or reverses the order of its weight, and each sum keeps the order of
// its terms, so the smaller product at either bound gives the least sum.
__attribute__((always_inline)) inline void PlaneRange(const float p[3], const WeightBounds& b, float* lo, float* hi) {
    const float x1 = b.lo1 * p[1], y1 = b.hi1 * p[1], x2 = b.lo2 * p[2], y2 = b.hi2 * p[2];
    *lo = p[0] + std::min(x1, y1) + std::min(x2, y2);
    *hi = p[0] + std::max(x1, y1) + std::max(x2, y2);
}

// The fog's weight where it is one value at every pixel of a triangle whose depth varies, else -1. The weight
// at normalised depth d (FogFactor, which the pixels' lanes work out with the same operations) keeps the
// order of d wherever the perspective fog's denominator keeps its sign, so the weights at the least and the
// greatest depth the pixels can have bound every pixel's. The exponential kinds are taken only where the fog's
// x is one value.
__attribute__((always_inline)) inline int ConstantFogWeight(const Planes& pl, const WeightBounds& b) {
    const FogSetup& fog = s_Fog;
    float lo, hi;
    PlaneRange(pl.dn, b, &lo, &hi);
    if (!(lo <= hi)) return -1;
    if (!fog.ortho) {
        const float dlo = fog.farZ - lo * fog.range, dhi = fog.farZ - hi * fog.range;
        if (!((dlo > 0.0f && dhi > 0.0f) || (dlo < 0.0f && dhi < 0.0f))) return -1;
    }
    const float xlo = FogX(fog, lo), xhi = FogX(fog, hi);
    if (xlo != xlo || xhi != xhi) return -1;
    if (fog.kind >= 4) return xlo == xhi ? FogWeight(fog, xlo) : -1;
    const int wlo = FogWeightOf(xlo), whi = FogWeightOf(xhi);
    return wlo == whi ? wlo : -1;
}

// The rasterised colour's channels of a perspective triangle that round to one byte at every pixel it draws
// (a mesh lit flat, or not lit: the same colour C at its three corners), with those bytes in `value`. A pixel
// works out c = (a0 + f1 d1 + f2 d2) / (p0 + f1 q1 + f2 q2) in float (the channel's planes over w's planes,
// the division as a reciprocal and a product) and takes int(c + 0.5) clamped. With T the exact value of the
// denominator's planes and R = (a0 - C p0) + f1 (d1 - C q1) + f2 (d2 - C q2), the numerator's exact value is
// C T + R; each of the two sums is off its exact value by at most 3 roundings (u = 2^-24) of the sum of its
// terms' magnitudes (Sc, Sw), the reciprocal and the product by two more, so
//   |c - C| <= (|R| + 4u Sc + 4u C Sw) / (T - 4u Sw) (1 + 3u) + 3u C,
// T at its least over the weights' bounds (T is linear in them). Where that is at most 1/4, c + 0.5 lies
// strictly between C and C + 1 and every pixel takes C. The bound is worked out in double with a margin.
__attribute__((always_inline)) inline unsigned FlatPerspectiveColours(const Planes& pl, const WeightBounds& b, int channels,
                                                                      int value[4]) {
    constexpr double u = 1.0 / 16777216.0;
    const double l1 = b.lo1, h1 = b.hi1, l2 = b.lo2, h2 = b.hi2;
    const double f1 = std::max(std::fabs(l1), std::fabs(h1)), f2 = std::max(std::fabs(l2), std::fabs(h2));
    const double p0 = pl.invW[0], q1 = pl.invW[1], q2 = pl.invW[2];
    const double sw = std::fabs(p0) + f1 * std::fabs(q1) + f2 * std::fabs(q2);
    const double tlo = p0 + std::min(q1 * l1, q1 * h1) + std::min(q2 * l2, q2 * h2);
    const double den = tlo - 4 * u * sw - 1e-12 * sw;
    if (!(den > 0.0) || !(p0 > 0.0)) return 0;
    unsigned mask = 0;
    for (int i = 0; i < channels; ++i) {
        const double a0 = pl.a0[i], d1 = pl.d1[i], d2 = pl.d2[i];
        const double c = std::nearbyint(a0 / p0);
        if (!(c >= 0.0 && c <= 255.0)) continue;
        const double sc = std::fabs(a0) + f1 * std::fabs(d1) + f2 * std::fabs(d2);
        const double r = std::fabs(a0 - c * p0) + f1 * std::fabs(d1 - c * q1) + f2 * std::fabs(d2 - c * q2);
        const double e = (r + 4 * u * sc + 4 * u * c * sw) / den;
        const double bound = (e * (1 + 3 * u) + 3 * u * c) * (1 + 1e-6);
        if (!(bound <= 0.25)) continue;
        mask |= 1u << i;
        value[i] = int(c);
    }
    return mask;
}

// Four bytes of an image as a little-endian word.
inline uint32_t LoadLe32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// RGBA8 texels at tile offsets ys[j] + xs[j], packed R, G, B, A (R lowest): A R at a texel's offset, G B 32
// bytes on (read as the top half of the word two bytes before, which stays inside the tile).
template <int kB>
inline void FetchRgba8Words(const uint8_t* image, const int32_t* xs, const int32_t* ys, uint32_t* dst) {
    for (int j = 0; j < kB; ++j) {
        const int off = ys[j] + xs[j];
        const uint32_t ar = LoadLe32(image + off), gb = LoadLe32(image + off + 30);
        dst[j] = ((ar >> 8) & 255) | ((gb >> 8) & 0xFFFF00) | (ar << 24);
    }
}

// Each build of the loops lives in a namespace of its own (their small vector helpers share names).
namespace fast_portable {
#define GX_FAST_TRIANGLE FastTriangle
#define GX_FAST_CHAIN FastChain
#define GX_FAST_WIDE false
#define GX_FAST_INTRINSICS 0
#include "platform/gx/gx_fast_triangle.inc"
#undef GX_FAST_INTRINSICS
#undef GX_FAST_WIDE
#undef GX_FAST_CHAIN
#undef GX_FAST_TRIANGLE
}  // namespace fast_portable

GX_AVX2_BEGIN
namespace fast_avx2 {
#define GX_FAST_TRIANGLE FastTriangleAvx2
#define GX_FAST_CHAIN FastChainAvx2
#define GX_FAST_WIDE true
// AVX2's own instructions (the lanes' word loads, the mask test) where the compiler builds this region for AVX2 (g++).
#if defined(__clang__) || !defined(__SSE2__)
#define GX_FAST_INTRINSICS 0
#else
#define GX_FAST_INTRINSICS 1
#endif
#include "platform/gx/gx_fast_triangle.inc"
#undef GX_FAST_INTRINSICS
#undef GX_FAST_WIDE
#undef GX_FAST_CHAIN
#undef GX_FAST_TRIANGLE
}  // namespace fast_avx2
GX_AVX2_END
using fast_avx2::FastTriangleAvx2;
using fast_portable::FastTriangle;

// ---- Flat screen rectangles --------------------------------------------------------------------------------
// A triangle without perspective, of one depth (or with depth off) and one rasterised colour, whose stages are
// the fast path's first kind: a passed colour (the fade), or a map read with point sampling one texel per
// pixel along the rows (the saved frame put back, the loading screen's picture), RGBA8 or decoded for the
// primitive. SpanRows draws it in straight loops over row spans; the values equal the triangle loop's.

constexpr int kSpanChunk = 64;
enum SpanBlend : uint8_t { SPAN_NONE, SPAN_ADD, SPAN_ALPHA, SPAN_FACTORS };

struct SpanPlan {
    bool mapped = false;    // a map's texels; else one colour
    bool decoded = false;   // the map decoded for the primitive (s_PackedTexels); else RGBA8 read in place
    bool modulate = false;  // the texels times the rasterised colour (it is not opaque white)
    bool fog = false;       // the texels' colours take fog of weight fogF
    int32_t colour[4] = {};  // mapped: the rasterised colour; else the colour after the stages and fog
    int32_t fogColour[3] = {}, fogF = 0;
    int postStages = 0;
    LevelSampler ls;
    const uint32_t* packed = nullptr;
    // The texel of the box's pixel (x0 + k, y0 + dy): column texX + k, row texY + dy texStepY.
    int texX = 0, texY = 0, texStepY = 0;
    bool alphaAll = true, zOn = false, zWrite = false;
    uint8_t blendKind = SPAN_NONE;
    // The colours are the texels as they are (or one colour, `word`, packed as a texel), every alpha passes
    // the compare, and there is no blend or the alpha blend.
    bool words = false;
    uint32_t word = 0;
    uint32_t z = 0;
    int32_t zBelow = 1, zAt = 1, zAbove = 1, zEarly = 0;
    BlendFactors bs = {}, bd = {};
};

// The texel column (or row) that the triangle loop takes at each pixel of the box of `sc`: value
// c + ax dx + ay dy at the box's pixel (x0 + dx, y0 + dy), where c is a whole number. The loop computes
// floor(size (s0 + f1 s1 + f2 s2)) in float from weights f1, f2 in 0..1 rounded from double; the exact
// value differs from that by at most `err`, and from c + ax dx + ay dy by at most the steps' distance from
// whole numbers over the box, so when c's fraction keeps clear of both, every pixel's floor is known.
bool WholeTexelSteps(const Scan& sc, const Planes& pl, int attr, float size, int* c, int* ax, int* ay) {
    const double s0 = pl.a0[attr], s1 = pl.d1[attr], s2 = pl.d2[attr];
    const double sum = std::fabs(s0) + std::fabs(s1) + std::fabs(s2);
    if (!(sum < 16384.0)) return false;  // far from the coordinates the loop wraps first (and not NaN)
    const double ia = sc.invArea, r1 = double(sc.rowStart[1] - sc.bias[1]), r2 = double(sc.rowStart[2] - sc.bias[2]);
    const double at = size * (s0 + (r1 * s1 + r2 * s2) * ia);
    const double gx = size * ((double(sc.stepX[1]) * s1 + double(sc.stepX[2]) * s2) * ia);
    const double gy = size * ((double(sc.stepY[1]) * s1 + double(sc.stepY[2]) * s2) * ia);
    const double rx = std::nearbyint(gx), ry = std::nearbyint(gy);
    const double drift = std::fabs(gx - rx) * (sc.x1 - sc.x0) + std::fabs(gy - ry) * (sc.y1 - sc.y0);
    const double err = size * sum * 0x1p-20 + 1e-6;
    const double whole = std::floor(at), frac = at - whole;
    if (!(frac > drift + err && frac < 1.0 - drift - err)) return false;
    if (std::fabs(rx) > 4096.0 || std::fabs(ry) > 4096.0 || std::fabs(whole) > 1e6) return false;
    *c = int(whole), *ax = int(rx), *ay = int(ry);
    return true;
}

// Whether the triangle's rows of `sc` can be drawn by SpanRows; fills `p`.
bool PlanSpans(const Scan& sc, const Planes& pl, SpanPlan* p) {
    if (pl.perspective || s_NeedLod) return false;
    // The texel the first stage modulates where every pixel takes the same one: opaque white without a map,
    // or a decoded map's one value in the channels read (the alpha is read by the alpha compare and every
    // blend but the additive one).
    MapValues texel{0xFFFFFFFFu, 0xFFFFFFFFu};
    // A stage chain whose taps are each one value gives every pixel one colour.
    int32_t chainColour[4];
    const bool chain = s_Fast == FAST_CHAIN && ChainConstant(chainColour);
    if (chain) {
    } else if (s_Fast == FAST_MODULATE && s_SamplerKind != SAMPLE_WHITE) {
        const bool decoded = s_SamplerKind == SAMPLE_DECODED_NEAR || s_SamplerKind == SAMPLE_DECODED_LINEAR;
        const bool alphaRead = !s_AlphaAll || (s_FastBlend && s_FastBlendKind != BLEND_ADD);
        if (decoded && s_PackedValues.Uniform(alphaRead ? 0xF : 0x7)) {
            texel = s_PackedValues;
        } else if (s_FootprintValues.Uniform(alphaRead ? 0xF : 0x7)) {
            texel = s_FootprintValues;
        } else {
            if (s_SamplerKind != SAMPLE_RGBA8_NEAR && s_SamplerKind != SAMPLE_DECODED_NEAR) return false;
            p->mapped = true;
        }
    } else if (s_Fast != FAST_PASS && s_Fast != FAST_MODULATE) {
        return false;
    }
    const State& s = Regs();
    for (int i = 0; i < 4 && !chain && !s_FirstWhite; ++i)
        if (pl.d1[i] != 0.0f || pl.d2[i] != 0.0f) return false;
    if (s.zEnable && (pl.depth[1] != 0.0f || pl.depth[2] != 0.0f)) return false;
    if (s_FastFog && (pl.dn[1] != 0.0f || pl.dn[2] != 0.0f)) return false;
    int32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = chain ? 0 : s_FirstWhite ? 255 : ClampI(int(pl.a0[i] + 0.5f), 0, 255);
    const int fogF = s_FastFog ? FogFactor(pl.dn[0]) : 0;
    const int fogC[3] = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
    if (p->mapped) {
        const CompiledStage& cs = s_Layout.stage[0];
        const int attr = s_Layout.texBase + cs.coord * 3;
        const LevelSampler& ls = s_Sampler;
        int cu, ux, uy, cv, vx, vy;
        if (!WholeTexelSteps(sc, pl, attr, float(ls.w), &cu, &ux, &uy) ||
            !WholeTexelSteps(sc, pl, attr + 1, float(ls.h), &cv, &vx, &vy))
            return false;
        // Columns one texel a pixel along the row, rows one texel row a screen row; every texel inside the
        // map, so no wrap mode changes an index.
        if (ux != 1 || uy != 0 || vx != 0) return false;
        // The columns and rows the triangle covers (its box has a column and a row to spare on each side).
        int first = -1, last = -1, left = sc.x1 - sc.x0, right = 0;
        int64_t row[3] = {sc.rowStart[0], sc.rowStart[1], sc.rowStart[2]};
        for (int y = 0; y <= sc.y1 - sc.y0; ++y, row[0] += sc.stepY[0], row[1] += sc.stepY[1], row[2] += sc.stepY[2]) {
            int k0, k1;
            if (!RowSpan(sc, row, &k0, &k1)) continue;
            if (first < 0) first = y;
            last = y, left = std::min(left, k0), right = std::max(right, k1);
        }
        if (first < 0) return false;
        const int topV = cv + vy * first, bottomV = cv + vy * last;
        if (cu + left < 0 || cu + right >= ls.w || std::min(topV, bottomV) < 0 || std::max(topV, bottomV) >= ls.h)
            return false;
        p->ls = ls;
        p->decoded = s_SamplerKind == SAMPLE_DECODED_NEAR;
        p->packed = s_PackedTexels;
        p->texX = cu, p->texY = cv, p->texStepY = vy;
        for (int i = 0; i < 4; ++i) p->colour[i] = c[i], p->modulate = p->modulate || c[i] != 255;
        p->postStages = s_PostStages;
        p->fog = fogF != 0, p->fogF = fogF;
        for (int i = 0; i < 3; ++i) p->fogColour[i] = fogC[i];
    } else {
        // The first stage's result (a missing map reads as opaque white), the constant stages, the fog.
        for (int i = 0; i < 4; ++i) {
            int v = c[i];
            if (chain) v = chainColour[i];
            else if (s_Fast == FAST_MODULATE) v = (texel.Channel(i) * (v + (v >> 7)) + 128) >> 8;
            for (int st = 0; st < s_PostStages && !chain; ++st) v = (v * s_PostWeight[st][i] + 128) >> 8;
            if (i < 3 && fogF) v += ((fogC[i] - v) * fogF + 128) >> 8;
            p->colour[i] = v;
        }
    }
    p->alphaAll = s_AlphaAll;
    p->zOn = s.zEnable, p->zWrite = s.zEnable && s.zUpdate;
    p->z = DepthValue(pl.depth[0]);
    const unsigned zPass = s.zEnable ? DepthPassBits(s.zFunc) : 7u;
    p->zBelow = int32_t(zPass & 1), p->zAt = int32_t((zPass >> 1) & 1), p->zAbove = int32_t(zPass >> 2);
    p->zEarly = s.zEnable && s.zBeforeTex;
    p->blendKind = !s_FastBlend                        ? SPAN_NONE
                   : s_FastBlendKind == BLEND_ADD   ? SPAN_ADD
                   : s_FastBlendKind == BLEND_ALPHA ? SPAN_ALPHA
                                                    : SPAN_FACTORS;
    p->bs = s_BlendSrc, p->bd = s_BlendDst;
    p->words = p->alphaAll && (p->blendKind == SPAN_NONE || p->blendKind == SPAN_ALPHA) &&
               (!p->mapped || (!p->modulate && !p->postStages && !p->fog));
    for (int i = 0; i < 4 && !p->mapped; ++i) p->word |= uint32_t(p->colour[i]) << (8 * i);
    return true;
}

// The depth tiles of row of tiles `ty`, columns tx0 .. tx1 (at most 128), against every stored depth of which
// the compare passes at the plan's depth, as bits from tx0 (bit k: tile tx0 + k): the tile holds an exact or a
// loose bound (both hold every depth stored in the tile) such that a depth above z has the pass below, z
// itself the pass at, a depth below z the pass above. A stale tile says nothing. Pixels in such tiles need no
// depth read (a drawing that writes depth finds them before its writes).
unsigned __int128 SpanPassingTiles(const SpanPlan& p, int ty, int tx0, int tx1) {
    const State& s = *g;
    const uint32_t z = p.z;
    unsigned __int128 bits = 0;
    for (int tx = tx0; tx <= tx1; ++tx) {
        const int t = ty * kDepthTilesX + tx;
        const uint32_t nearest = s.depthTileMin[t], farthest = s.depthTileMax[t];
        const bool passes = s.depthTileState[t] != kDepthTileStale && (farthest <= z || p.zBelow) &&
                            (z < nearest || z > farthest || p.zAt) && (nearest >= z || p.zAbove);
        bits |= (unsigned __int128)(passes ? 1 : 0) << (tx - tx0);
    }
    return bits;
}

#define GX_FAST_SPAN_NAME(name) Span##name
#include "platform/gx/gx_fast_span.inc"
#undef GX_FAST_SPAN_NAME

// The AVX2 build's byte shuffles (SSSE3, which AVX2 includes; GCC's target pragma defines no macro for it, and
// clang builds the loops for the baseline).
GX_AVX2_BEGIN
#define GX_FAST_SPAN_NAME(name) Span##name##Avx2
#if defined(__SSE2__) && !defined(__clang__)
#define GX_FAST_SPAN_SHUFFLE 1
#endif
#include "platform/gx/gx_fast_span.inc"
#undef GX_FAST_SPAN_SHUFFLE
#undef GX_FAST_SPAN_NAME
GX_AVX2_END

// Whether row spans of one colour leave every pixel as it was: they write no depth, every stored alpha is
// already the 255 they store, and the blend gives the stored colour back -- an add of black, the alpha blend
// of a colour of alpha 0, or factors that weigh the source 0 and the stored colour 1 at the colour's alpha
// (the glow's add of its black picture, a fade at its clear end). Pixels that fail a compare write nothing.
bool SpansChangeNothing(const SpanPlan& p) {
    if (p.mapped || p.zWrite || !Regs().efbAlphaOpaque) return false;
    const int32_t a = p.colour[3], sa = a + (a >> 7), ia = (255 - a) + ((255 - a) >> 7);
    switch (p.blendKind) {
        case SPAN_ADD: return p.colour[0] == 0 && p.colour[1] == 0 && p.colour[2] == 0;
        case SPAN_ALPHA: return a == 0;
        case SPAN_FACTORS:
            return p.bs.one * 256 + p.bs.alpha * sa + p.bs.inverse * ia == 0 &&
                   p.bd.one * 256 + p.bd.alpha * sa + p.bd.inverse * ia == 256;
        default: return false;
    }
}

// Draws the rows of `sc` as flat row spans when the triangle allows it.
bool FastSpans(const Scan& sc, const Planes& pl, DepthTiles& tiles) {
    SpanPlan p;
    if (!PlanSpans(sc, pl, &p)) return false;
    if (SpansChangeNothing(p)) return true;
    if (UseAvx2()) SpanRowsAvx2(sc, p, tiles);
    else SpanRows(sc, p, tiles);
    return true;
}

using FastTriangleFn = void (*)(const Scan&, const Planes&, DepthTiles&);

template <FastKind kKind, bool kBlend, SamplerKind kSampler>
FastTriangleFn PickPersp(bool persp) {
    if (UseAvx2())
        return persp ? &FastTriangleAvx2<kKind, kBlend, kSampler, true> : &FastTriangleAvx2<kKind, kBlend, kSampler, false>;
    return persp ? &FastTriangle<kKind, kBlend, kSampler, true> : &FastTriangle<kKind, kBlend, kSampler, false>;
}

template <FastKind kKind, bool kBlend>
FastTriangleFn PickSampler(bool persp) {
    // A pass of the rasterised colour reads no map: only its white sampler is built.
    if constexpr (kKind == FAST_PASS) return PickPersp<kKind, kBlend, SAMPLE_WHITE>(persp);
    else switch (s_SamplerKind) {
        case SAMPLE_RGBA8_NEAR: return PickPersp<kKind, kBlend, SAMPLE_RGBA8_NEAR>(persp);
        case SAMPLE_RGBA8_LINEAR: return PickPersp<kKind, kBlend, SAMPLE_RGBA8_LINEAR>(persp);
        case SAMPLE_ANY_NEAR: return PickPersp<kKind, kBlend, SAMPLE_ANY_NEAR>(persp);
        case SAMPLE_ANY_LINEAR: return PickPersp<kKind, kBlend, SAMPLE_ANY_LINEAR>(persp);
        case SAMPLE_DECODED_NEAR: return PickPersp<kKind, kBlend, SAMPLE_DECODED_NEAR>(persp);
        case SAMPLE_DECODED_LINEAR: return PickPersp<kKind, kBlend, SAMPLE_DECODED_LINEAR>(persp);
        default: return PickPersp<kKind, kBlend, SAMPLE_WHITE>(persp);
    }
}

FastTriangleFn PickFastTriangle(bool persp) {
    if (s_Fast == FAST_CHAIN)
        return s_FastBlend ? PickPersp<FAST_CHAIN, true, SAMPLE_WHITE>(persp) : PickPersp<FAST_CHAIN, false, SAMPLE_WHITE>(persp);
    if (s_Fast == FAST_PASS) return s_FastBlend ? PickSampler<FAST_PASS, true>(persp) : PickSampler<FAST_PASS, false>(persp);
    return s_FastBlend ? PickSampler<FAST_MODULATE, true>(persp) : PickSampler<FAST_MODULATE, false>(persp);
}

// Rows are split into bands of this many; the pool hands bands out one at a time. A band is drawn whole by
// one thread, its rows of every queued triangle in submission order, so a pixel sees the same triangles in
// the same order at any worker count.
constexpr int kBandRows = 16;
constexpr int kBands = (kEfbHeight + kBandRows - 1) / kBandRows;
// Below this many pixels in the boxes of the queued triangles, the graphics thread draws them alone.
constexpr int64_t kPoolMinPixels = 4096;
// At most this many triangles are queued at once; a longer run of one state is drawn in parts.
constexpr size_t kMaxQueued = 8192;

struct QueuedTriangle {
    Scan sc;
    Planes planes;
};

// What is prepared for a batch's primitives, as the thread_local variables above hold it.
struct Prepared {
    Layout layout;
    FogSetup fog;
    bool needLod;
    FastKind fast;
    bool fastBlend;
    FastBlendKind fastBlendKind;
    BlendFactors blendSrc, blendDst;
    bool alphaPass[256];
    uint32_t alphaBits[8];
    bool alphaAll;
    uint8_t alphaMadeFor[5];
    bool alphaMade;
    int postWeight[16][4];
    int postStages;
    bool firstWhite;
    bool fastFog;
    LevelSampler sampler;
    SamplerKind samplerKind;
    const uint64_t* decodedLanes;
    const uint32_t* packedTexels;
    MapValues packedValues;
    MapValues footprintValues;
    bool footprintUsed;
    const uint32_t* quadTexels;
    int quadChannel;
    QuadBound quadBound;
    bool quadBoundMade;
    Chain chain;
    int chainConstCount;
    alignas(32) int32_t chainConst[kMaxChainConst][kBatch];
};

// The alpha compare's table is made again only when the compare changed since the last primitive.
thread_local uint8_t s_AlphaMadeFor[5];
thread_local bool s_AlphaMade = false;

// Copies the thread's prepared state into `p` (`save`) or `p` into the thread's.
void CopyPrepared(Prepared& p, bool save) {
    auto copy = [save](auto& mine, auto& kept) {
        static_assert(sizeof mine == sizeof kept, "the same variable");
        if (save) std::memcpy(&kept, &mine, sizeof mine);
        else std::memcpy(&mine, &kept, sizeof mine);
    };
    copy(s_Layout, p.layout), copy(s_Fog, p.fog), copy(s_NeedLod, p.needLod), copy(s_Fast, p.fast);
    copy(s_FastBlend, p.fastBlend), copy(s_FastBlendKind, p.fastBlendKind);
    copy(s_BlendSrc, p.blendSrc), copy(s_BlendDst, p.blendDst);
    copy(s_AlphaPass, p.alphaPass), copy(s_AlphaBits, p.alphaBits), copy(s_AlphaAll, p.alphaAll);
    copy(s_AlphaMadeFor, p.alphaMadeFor), copy(s_AlphaMade, p.alphaMade);
    copy(s_PostWeight, p.postWeight), copy(s_PostStages, p.postStages), copy(s_FastFog, p.fastFog);
    copy(s_FirstWhite, p.firstWhite);
    copy(s_Sampler, p.sampler), copy(s_SamplerKind, p.samplerKind);
    copy(s_DecodedLanes, p.decodedLanes), copy(s_PackedTexels, p.packedTexels), copy(s_PackedValues, p.packedValues);
    copy(s_FootprintValues, p.footprintValues), copy(s_FootprintUsed, p.footprintUsed);
    copy(s_QuadTexels, p.quadTexels), copy(s_QuadChannel, p.quadChannel), copy(s_QuadBound, p.quadBound);
    copy(s_QuadBoundMade, p.quadBoundMade);
    copy(s_Chain, p.chain), copy(s_ChainConstCount, p.chainConstCount);
    const size_t rows = size_t(save ? s_ChainConstCount : p.chainConstCount) * sizeof s_ChainConst[0];
    if (save) std::memcpy(p.chainConst, s_ChainConst, rows);
    else std::memcpy(s_ChainConst, p.chainConst, rows);
}

// A batch: primitives drawn under one state, set up and queued for the workers, with everything their pixels
// read that the graphics thread may change before they are drawn -- the registers of that state (texture
// coordinates' kinds, texture environment, maps, pixel pipeline), what was prepared from them and the maps
// decoded for them. While the workers draw the batches started before (up to kPoolQueue of them, in
// order), the graphics thread records the next into another, so a primitive never sees the state or a map
// of a later one. Everything lives in the host's heap (std::malloc, std::realloc): operator new is the
// game's heap. Each batch has cache lines of its own: the graphics thread writes the one it records into
// for every triangle while the workers read the others.
struct alignas(64) Batch {
    uint64_t id = 0;  // a new one each time the batch is recorded
    uint32_t ticket = 0;  // the pool's job drawing it (0: none)
    QueuedTriangle* queue = nullptr;
    size_t count = 0, capacity = 0;
    int64_t pixels = 0;  // in the boxes of the queued triangles
    State* regs = nullptr;  // the registers' state the batch was recorded under (its kBatchState ranges)
    Prepared* prepared = nullptr;
    HostBuffer<uint64_t> decoded;  // the primitive's map, as lanes, where the portable loop filters from them
    HostBuffer<uint32_t> packed;   // the primitive's map, packed
    HostBuffer<uint32_t> quads;    // its filtered samples' texels of the one channel that varies (s_QuadTexels)
    HostBuffer<uint32_t> chainPacked[8];  // level 0 of each map a chain decodes
    // What `packed` and `quads` were last decoded from (DecodeForPrimitive): the sampler and its map's
    // registers, a copy of the image's bytes, and what the decoding found; `packedKept` false when none.
    bool packedKept = false;
    LevelSampler packedSampler;
    TexMap packedMap;
    HostBuffer<uint8_t> packedBytes;
    MapValues packedValues;
    bool packedQuads = false;
    int packedQuadChannel = 0;
};
// One batch more than the pool queues: the one being recorded is never being drawn.
constexpr int kBatches = kPoolQueue + 1;
Batch s_Batches[kBatches];
int s_Recording = 0;       // the batch primitives are recorded into (and maps decoded into)
bool s_BatchOpen = false;  // it holds primitives
bool s_InFlight = false;   // other batches are being drawn by the workers (or were, and were not waited for)
uint32_t s_LastTicket = 0;  // the job of the batch started last
bool s_Queueing = false;   // triangles go to the recorded batch, not straight to the pixels
uint64_t s_NextBatchId = 1;

// The batch whose prepared state the thread holds (0: none, or the one it is preparing).
thread_local uint64_t s_HeldBatch = 0;

Batch& RecordingBatch() { return s_Batches[s_Recording]; }

// Consecutive primitives drawn under one state share a batch, so that many small ones (the arena's meshes,
// each a few hundred pixels) make one job for the pool instead of each being drawn by the graphics thread
// alone. The state the queued triangles' pixels read: the texture coordinates' count and kinds, the texture
// environment, the maps and the pixel pipeline. A primitive drawn under the same state as the open batch's
// joins it (and takes its layout and decoded maps); any other starts a new batch. Whatever reads or writes the
// frame buffer or texture memory, or tells the game that drawing is done, waits for every batch to be drawn
// (FlushDraws). They read the maps' texels when they are drawn, as the hardware reads them after the commands
// are sent: a game that changes a map in memory invalidates the texture cache.
struct StateRange {
    size_t begin, end;
};
constexpr StateRange kBatchState[] = {
    {offsetof(State, numTexGens), offsetof(State, numChans)},
    {offsetof(State, numTevStages), offsetof(State, tmem)},
    {offsetof(State, blendType), offsetof(State, dispSrc)},
};

// Copies the current registers' kBatchState ranges into `kept`.
void KeepBatchState(State* kept) {
    for (const StateRange& r : kBatchState)
        std::memcpy(reinterpret_cast<unsigned char*>(kept) + r.begin,
                    reinterpret_cast<const unsigned char*>(g) + r.begin, r.end - r.begin);
}

bool SameBatchState(const State& kept) {
    for (const StateRange& r : kBatchState)
        if (std::memcmp(reinterpret_cast<const unsigned char*>(g) + r.begin,
                        reinterpret_cast<const unsigned char*>(&kept) + r.begin, r.end - r.begin) != 0)
            return false;
    return true;
}

// Opens the recording batch for primitives drawn under the current registers and what the graphics thread
// has prepared for them.
void OpenBatch() {
    Batch& b = RecordingBatch();
    if (!b.regs) {
        b.regs = static_cast<State*>(std::malloc(sizeof(State)));
        b.prepared = static_cast<Prepared*>(std::aligned_alloc(alignof(Prepared), sizeof(Prepared)));
        if (!b.regs || !b.prepared) Fail("GXEnd", "out of host memory for a batch of primitives\n");
    }
    KeepBatchState(b.regs);
    b.regs->efbAlphaOpaque = g->efbAlphaOpaque;
    CopyPrepared(*b.prepared, true);
    // The samplers name their map's registers: the batch's own copy of them.
    auto rebase = [&](const TexMap*& map) {
        if (map >= g->texMap && map < g->texMap + 8) map = b.regs->texMap + (map - g->texMap);
    };
    rebase(b.prepared->sampler.map);
    for (int t = 0; t < b.prepared->chain.taps; ++t) rebase(b.prepared->chain.tap[t].ls.map);
    // The thread's own prepared state still names the live registers: whichever thread draws the batch,
    // the graphics thread too, takes the copy first.
    b.id = s_NextBatchId++;
    b.count = 0, b.pixels = 0;
    s_BatchOpen = true;
}

// Makes the thread's prepared state and registers those of batch `b`, for drawing its pixels.
void EnterBatch(const Batch& b) {
    if (s_HeldBatch != b.id) {
        CopyPrepared(*b.prepared, false);
        s_HeldBatch = b.id;
    }
    t_BatchRegs = b.regs;
}

void RasterRows(const Scan& whole, const Planes& planes, int y0, int y1);
void DrawRecordedNow();

void EmitTriangle(const Scan& sc, const Planes& planes) {
    if (!s_Queueing) {
        RasterRows(sc, planes, sc.y0, sc.y1);
        return;
    }
    Batch& b = RecordingBatch();
    // A long run of primitives under one state is drawn in parts.
    if (b.count == kMaxQueued) DrawRecordedNow();
    if (b.count == b.capacity) {
        const size_t capacity = b.capacity ? b.capacity * 2 : 1024;
        void* grown = std::realloc(b.queue, capacity * sizeof(QueuedTriangle));
        if (!grown) Fail("GXEnd", "out of host memory for %zu triangles\n", capacity);
        b.queue = static_cast<QueuedTriangle*>(grown);
        b.capacity = capacity;
    }
    b.queue[b.count++] = QueuedTriangle{sc, planes};
    b.pixels += int64_t(sc.x1 - sc.x0 + 1) * (sc.y1 - sc.y0 + 1);
}

// Band `band` of a batch's triangles: its rows of every triangle, in submission order.
void RasterBand(void* context, int band) {
    const Batch& b = *static_cast<const Batch*>(context);
    EnterBatch(b);
    const int b0 = band * kBandRows, b1 = b0 + kBandRows - 1;
    for (size_t i = 0; i < b.count; ++i) {
        const QueuedTriangle& t = b.queue[i];
        if (t.sc.y1 < b0 || t.sc.y0 > b1) continue;
        RasterRows(t.sc, t.planes, std::max(t.sc.y0, b0), std::min(t.sc.y1, b1));
    }
    t_BatchRegs = nullptr;
}

// Waits for the batches the workers are drawing, taking their bands that no worker has taken yet.
void FinishInFlight() {
    if (!s_InFlight) return;
    FinishPool();
    for (Batch& b : s_Batches) b.ticket = 0;
    s_InFlight = false;
}

// Draws the recorded batch with the graphics thread taking part, after the ones in flight, and leaves it
// empty and open (a long run of one state drawn in parts).
void DrawRecordedNow() {
    FinishInFlight();
    Batch& b = RecordingBatch();
    if (b.pixels >= kPoolMinPixels) {
        RunPool(RasterBand, &b, kBands);
    } else {
        EnterBatch(b);
        for (size_t i = 0; i < b.count; ++i) RasterRows(b.queue[i].sc, b.queue[i].planes, b.queue[i].sc.y0, b.queue[i].sc.y1);
        t_BatchRegs = nullptr;
    }
    b.count = 0, b.pixels = 0;
}

// Closes the recorded batch: queued after the ones in flight, the workers draw it when they come to it and
// the graphics thread goes on recording into the next batch, once the workers are done with that one. A
// small batch the graphics thread draws itself when nothing is left in flight. With `wait`, it takes part
// and returns once the batch is drawn.
void CloseBatch(bool wait) {
    s_BatchOpen = false;
    Batch& b = RecordingBatch();
    if (wait || (b.pixels < kPoolMinPixels && PoolJobDone(s_LastTicket))) {
        DrawRecordedNow();
        return;
    }
    b.ticket = s_LastTicket = StartPool(RasterBand, &b, kBands);
    s_InFlight = true;
    s_Recording = (s_Recording + 1) % kBatches;
    Batch& next = RecordingBatch();
    if (next.ticket) WaitPool(next.ticket), next.ticket = 0;
}

// Rasterises a screen triangle; `cull` applies the cull mode (lines and points are never culled).
void RasterTriangle(const SVertex& a, const SVertex& b, const SVertex& c, bool cull) {
    int64_t area = Edge(a, b, c.x, c.y);
    if (area == 0) return;
    // Clockwise on the screen (y down) gives a positive area: a front face.
    if (cull) {
        if (g->cullMode == GX_CULL_ALL) return;
        if (g->cullMode == GX_CULL_FRONT && area > 0) return;
        if (g->cullMode == GX_CULL_BACK && area < 0) return;
    }
    const SVertex* v[3] = {&a, &b, &c};
    if (area < 0) {
        v[1] = &c, v[2] = &b;
        area = -area;
    }
    int minX = std::min({v[0]->x, v[1]->x, v[2]->x}), maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
    int minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
    int x0 = std::max({(minX >> 4) - 1, g->scX0, 0}), x1 = std::min({(maxX >> 4) + 1, g->scX1 - 1, kEfbWidth - 1});
    int y0 = std::max({(minY >> 4) - 1, g->scY0, 0}), y1 = std::min({(maxY >> 4) + 1, g->scY1 - 1, kEfbHeight - 1});
    if (x0 > x1 || y0 > y1) return;
    MarkColorDrawn(x0, y0, x1, y1);

    // Edge i is opposite vertex i; a centre on a non top-left edge is outside.
    const SVertex* ea[3] = {v[1], v[2], v[0]};
    const SVertex* eb[3] = {v[2], v[0], v[1]};
    int64_t bias[3], stepX[3], stepY[3], rowStart[3];
    const int64_t sx0 = int64_t(x0) * 16 + 8, sy0 = int64_t(y0) * 16 + 8;
    for (int i = 0; i < 3; ++i) {
        bias[i] = TopLeft(*ea[i], *eb[i]) ? 0 : -1;
        stepX[i] = -int64_t(eb[i]->y - ea[i]->y) * 16;
        stepY[i] = int64_t(eb[i]->x - ea[i]->x) * 16;
        rowStart[i] = Edge(*ea[i], *eb[i], sx0, sy0) + bias[i];
    }
    const double invArea = 1.0 / double(area);
    Planes planes;
    SetUpPlanes(v, &planes);
    Scan sc;
    sc.x0 = x0, sc.x1 = x1, sc.y0 = y0, sc.y1 = y1, sc.invArea = invArea;
    sc.cx0 = (minX + 7) >> 4, sc.cx1 = (maxX - 8) >> 4, sc.cy0 = (minY + 7) >> 4, sc.cy1 = (maxY - 8) >> 4;
    for (int i = 0; i < 3; ++i)
        sc.bias[i] = bias[i], sc.stepX[i] = stepX[i], sc.stepY[i] = stepY[i], sc.rowStart[i] = rowStart[i];
    EmitTriangle(sc, planes);
}

// The rows y0..y1 of a triangle (inside its box).
void RasterRows(const Scan& whole, const Planes& planes, int y0, int y1) {
    Scan sc = whole;
    for (int i = 0; i < 3; ++i) sc.rowStart[i] += int64_t(y0 - whole.y0) * sc.stepY[i];
    sc.y0 = y0, sc.y1 = y1;
    if (s_Fast != FAST_NONE) {
        DepthTiles tiles(sc, planes.depth, planes.perspective);
        if (tiles.AllHidden(sc)) return;
        if (FastSpans(sc, planes, tiles)) return;
        PickFastTriangle(planes.perspective)(sc, planes, tiles);
        return;
    }
    const double invArea = sc.invArea;
    Pixel p, pdx, pdy;
    ScanTriangle(sc, [&](int x, int y, double b1, double b2) {
        Interpolate(planes, b1, b2, &p);
        if (s_NeedLod) {
            Interpolate(planes, b1 + double(sc.stepX[1]) * invArea, b2 + double(sc.stepX[2]) * invArea, &pdx);
            Interpolate(planes, b1 + double(sc.stepY[1]) * invArea, b2 + double(sc.stepY[2]) * invArea, &pdy);
            RunPixel(x, y, p, &pdx, &pdy);
        } else {
            RunPixel(x, y, p, nullptr, nullptr);
        }
    });
}

// The clip planes vertex `v` lies outside of (bit p: plane p).
int OutsidePlanes(const XVertex& v) {
    const float* c = v.clip;
    // PlaneDist's seven distances written out, compared without a branch each.
    return int(c[2] + c[3] < 0.0f) | int(-c[2] < 0.0f) << 1 | int(c[3] - kMinW < 0.0f) << 2 |
           int(kGuard * c[3] - c[0] < 0.0f) << 3 | int(kGuard * c[3] + c[0] < 0.0f) << 4 |
           int(kGuard * c[3] - c[1] < 0.0f) << 5 | int(kGuard * c[3] + c[1] < 0.0f) << 6;
}

// A triangle some of whose vertices lie outside the planes of `outside` (the union of theirs), cut to the
// inside of every plane and drawn as a fan.
void DrawClippedTriangle(const XVertex& a, const XVertex& b, const XVertex& c, int outside) {
    const int n = s_Layout.numAttr;
    XVertex polyA[16], polyB[16];
    int count = 3;
    polyA[0] = a, polyA[1] = b, polyA[2] = c;
    XVertex* cur = polyA;
    XVertex* next = polyB;
    for (int pl = 0; pl < kPlanes && outside; ++pl) {
        if (!(outside & (1 << pl))) continue;
        int m = 0;
        for (int i = 0; i < count; ++i) {
            const XVertex& p = cur[i];
            const XVertex& q = cur[(i + 1) % count];
            const float dp = PlaneDist(pl, p.clip), dq = PlaneDist(pl, q.clip);
            if (dp >= 0.0f) next[m++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f)) next[m++] = Lerp(p, q, dp / (dp - dq), n);
        }
        std::swap(cur, next);
        count = m;
        if (count < 3) return;
    }
    SVertex s[16];
    for (int i = 0; i < count; ++i) ToScreen(cur[i], &s[i]);
    for (int i = 1; i + 1 < count; ++i) RasterTriangle(s[0], s[i], s[i + 1], true);
}

// Lines and points become screen rectangles drawn as two triangles. A line spans `width` pixels across its
// minor axis; a point is a square of `size` pixels centred on its position.
void DrawQuadOnScreen(const SVertex q[4]) {
    RasterTriangle(q[0], q[1], q[2], false);
    RasterTriangle(q[0], q[2], q[3], false);
}

bool InsideDepth(const XVertex& v) { return PlaneDist(0, v.clip) >= 0.0f && PlaneDist(1, v.clip) >= 0.0f &&
                                            PlaneDist(2, v.clip) >= 0.0f; }

void DrawLine(const XVertex& a, const XVertex& b) {
    if (!InsideDepth(a) || !InsideDepth(b)) return;
    SVertex s[2];
    ToScreen(a, &s[0]);
    ToScreen(b, &s[1]);
    const int half = g->lineWidth * 16 / 12;  // width in sixths of a pixel, half of it in 1/16 pixel
    const bool xMajor = std::abs(s[1].x - s[0].x) >= std::abs(s[1].y - s[0].y);
    SVertex q[4] = {s[0], s[1], s[1], s[0]};
    if (xMajor) q[0].y -= half, q[1].y -= half, q[2].y += half, q[3].y += half;
    else q[0].x -= half, q[1].x -= half, q[2].x += half, q[3].x += half;
    DrawQuadOnScreen(q);
}

void DrawPoint(const XVertex& a) {
    if (!InsideDepth(a)) return;
    SVertex s;
    ToScreen(a, &s);
    const int half = g->pointSize * 16 / 12;
    SVertex q[4] = {s, s, s, s};
    q[0].x -= half, q[0].y -= half, q[1].x += half, q[1].y -= half;
    q[2].x += half, q[2].y += half, q[3].x -= half, q[3].y += half;
    DrawQuadOnScreen(q);
}

Arg ColorArg(uint8_t arg) {
    switch (arg) {
        case GX_CC_CPREV: return {0, false};
        case GX_CC_APREV: return {0, true};
        case GX_CC_C0: return {1, false};
        case GX_CC_A0: return {1, true};
        case GX_CC_C1: return {2, false};
        case GX_CC_A1: return {2, true};
        case GX_CC_C2: return {3, false};
        case GX_CC_A2: return {3, true};
        case GX_CC_TEXC: return {4, false};
        case GX_CC_TEXA: return {4, true};
        case GX_CC_RASC: return {5, false};
        case GX_CC_RASA: return {5, true};
        case GX_CC_ONE: return {7, false};
        case GX_CC_HALF: return {8, false};
        case GX_CC_KONST: return {6, false};
        default: return {9, false};
    }
}

uint8_t AlphaArg(uint8_t arg) {
    switch (arg) {
        case GX_CA_APREV: return 0;
        case GX_CA_A0: return 1;
        case GX_CA_A1: return 2;
        case GX_CA_A2: return 3;
        case GX_CA_TEXA: return 4;
        case GX_CA_RASA: return 5;
        case GX_CA_KONST: return 6;
        default: return 9;
    }
}

// A stage input that is the same at every pixel of the primitive: its value (as the stage reads it) for
// channel i (3 = alpha).
bool ConstantInput(const CompiledStage& cs, uint8_t array, bool alpha, int i, int* value) {
    const int ch = alpha ? 3 : i;
    switch (array) {
        case 1:
        case 2:
        case 3: *value = g->tevReg[array][ch] & 255; return true;
        case 4: *value = 255; return cs.map < 0;  // no map: opaque white
        case 5: *value = 0; return cs.chan < 0;
        case 6: *value = cs.konst[ch]; return true;
        case 7: *value = 255; return true;
        case 8: *value = 128; return true;
        case 9: *value = 0; return true;
        default: return false;
    }
}

// Whether every stage after the first multiplies the previous colour and alpha by a constant (the lerp of
// zero and the previous value by the constant, added to zero, unscaled, into the previous register); their
// weights go to s_PostWeight.
bool ConstantStages() {
    s_PostStages = 0;
    for (int st = 1; st < g->numTevStages; ++st) {
        const TevStage& t = g->tev[st];
        const CompiledStage& cs = s_Layout.stage[st];
        if (t.cop != GX_TEV_ADD || t.aop != GX_TEV_ADD || t.cbias || t.abias || t.cscale || t.ascale) return false;
        if (t.cout != GX_TEVPREV || t.aout != GX_TEVPREV) return false;
        if (cs.c[0].array != 9 || cs.c[3].array != 9 || cs.c[1].array != 0 || cs.c[1].alpha) return false;
        if (cs.a[0] != 9 || cs.a[3] != 9 || cs.a[1] != 0) return false;
        for (int i = 0; i < 4; ++i) {
            int k;
            const bool constant = i < 3 ? ConstantInput(cs, cs.c[2].array, cs.c[2].alpha, i, &k)
                                        : ConstantInput(cs, cs.a[2], true, 3, &k);
            if (!constant) return false;
            s_PostWeight[st - 1][i] = k + (k >> 7);
        }
        ++s_PostStages;
    }
    return true;
}

// Level 0 of a prepared map (with an image), texels packed R, G, B, A (R lowest), row after row; returns
// which channels hold one value over the map (each row is looked at while it is still in the cache).
MapValues DecodePacked(const LevelSampler& ls, uint32_t* out) {
    uint32_t any = 0, all = ~0u;
    auto look = [&](const uint32_t* row) {
        for (int x = 0; x < ls.w; ++x) any |= row[x], all &= row[x];
    };
    if (ls.format != GX_TF_RGBA8) {
        for (int y = 0; y < ls.h; ++y) {
            uint32_t* row = out + size_t(y) * ls.w;
            for (int x = 0; x < ls.w; ++x) {
                uint8_t c[4];
                FetchTexel(*ls.map, ls.image, ls.w, ls.h, x, y, c);
                row[x] = uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) | (uint32_t(c[3]) << 24);
            }
            look(row);
        }
    } else {
        const auto rowWords = UseAvx2() ? SpanRowWordsAvx2 : SpanRowWords;
        for (int y = 0; y < ls.h; ++y) {
            uint32_t* row = out + size_t(y) * ls.w;
            rowWords(ls.image + Rgba8Row(y, ls.tilesX << 6), 0, ls.w, row);
            look(row);
        }
    }
    // A channel is one value where no texel has a bit set that another lacks.
    const uint32_t differ = any ^ all;
    MapValues v;
    v.first = out[0];
    for (int i = 0; i < 4; ++i)
        if (((differ >> (8 * i)) & 255) == 0) v.same |= 255u << (8 * i);
    return v;
}

// A map that repeats both ways at power-of-two sizes: its texel's wrap is a mask.
inline bool RepeatsPow2(const LevelSampler& ls) {
    return ls.wrapS == GX_REPEAT && ls.wrapT == GX_REPEAT && (ls.w & (ls.w - 1)) == 0 && (ls.h & (ls.h - 1)) == 0;
}

// s_QuadTexels and s_QuadChannel for a map decoded into `packed` with `values`, built in `quads` where the
// map qualifies.
void MakeQuads(const LevelSampler& ls, const uint32_t* packed, const MapValues& values, HostBuffer<uint32_t>& quads) {
    const bool clamp = ls.wrapS == GX_CLAMP && ls.wrapT == GX_CLAMP;
    const bool repeatPow2 = RepeatsPow2(ls);
    if (!ls.linear || !(clamp || repeatPow2)) return;
    int varying = -1;
    for (int i = 0; i < 4; ++i) {
        if (values.Uniform(1u << i)) continue;
        if (varying >= 0) return;
        varying = i;
    }
    if (varying < 0) return;
    const int w = ls.w, h = ls.h, rowLen = w + 1;
    const unsigned shift = unsigned(varying) * 8;
    auto word = [shift](uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
        return ((tl >> shift) & 255) | (((tr >> shift) & 255) << 8) | (((bl >> shift) & 255) << 16) |
               (((br >> shift) & 255) << 24);
    };
    if (repeatPow2) {
        quads.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const uint32_t* top = packed + size_t(y) * w;
            const uint32_t* bottom = packed + size_t((y + 1) & (h - 1)) * w;
            uint32_t* out = quads.data() + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                const int x1 = (x + 1) & (w - 1);
                out[x] = word(top[x], top[x1], bottom[x], bottom[x1]);
            }
        }
        s_QuadTexels = quads.data();
        s_QuadChannel = varying;
        return;
    }
    quads.resize(size_t(rowLen) * size_t(h + 1));
    for (int y = 0; y <= h; ++y) {
        const uint32_t* top = packed + size_t(std::max(y - 1, 0)) * w;
        const uint32_t* bottom = packed + size_t(std::min(y, h - 1)) * w;
        uint32_t* out = quads.data() + size_t(y) * rowLen;
        // The first and last words clamp their outer column; the others read columns x - 1 and x.
        out[0] = word(top[0], top[0], bottom[0], bottom[0]);
        for (int x = 1; x < w; ++x) out[x] = word(top[x - 1], top[x], bottom[x - 1], bottom[x]);
        out[w] = word(top[w - 1], top[w - 1], bottom[w - 1], bottom[w - 1]);
    }
    s_QuadTexels = quads.data();
    s_QuadChannel = varying;
}

// Level 0 of a prepared map decoded for the primitive into the recording batch's buffers, packed (at
// s_PackedTexels, its values in s_PackedValues), and as lanes (at s_DecodedLanes) where the portable loop filters from them (a filtered map repeating at
// power-of-two sizes).
void DecodeForPrimitive(const LevelSampler& ls) {
    Batch& b = RecordingBatch();
    HostBuffer<uint32_t>& packed = b.packed;
    const size_t texels = size_t(ls.w) * size_t(ls.h);
    const bool repeatPow2 = RepeatsPow2(ls);
    const bool lanes = !UseAvx2() && ls.linear && repeatPow2;
    // A map without a palette whose registers and image bytes are the ones the batch's packed texels were
    // decoded from decodes to those texels again (the strips of one model's material, one after another):
    // they are taken as they are.
    const bool paletted = ls.format == GX_TF_C4 || ls.format == GX_TF_C8 || ls.format == GX_TF_C14X2;
    const size_t bytes = paletted || lanes ? 0 : GXGetTexBufferSize(uint16_t(ls.w), uint16_t(ls.h), ls.format, GX_FALSE, 0);
    s_QuadBound = {}, s_QuadBoundMade = false;
    if (bytes && b.packedKept && b.packedSampler.image == ls.image && b.packedSampler.w == ls.w &&
        b.packedSampler.h == ls.h && b.packedSampler.tilesX == ls.tilesX && b.packedSampler.wrapS == ls.wrapS &&
        b.packedSampler.wrapT == ls.wrapT && b.packedSampler.format == ls.format &&
        b.packedSampler.linear == ls.linear && std::memcmp(&b.packedMap, ls.map, sizeof(TexMap)) == 0 &&
        b.packedBytes.size() == bytes && std::memcmp(b.packedBytes.data(), ls.image, bytes) == 0) {
        s_PackedTexels = packed.data();
        s_PackedValues = b.packedValues;
        s_QuadTexels = b.packedQuads ? b.quads.data() : nullptr;
        if (b.packedQuads) s_QuadChannel = b.packedQuadChannel;
        return;
    }
    packed.resize(texels);
    s_PackedTexels = packed.data();
    s_PackedValues = {};
    s_QuadTexels = nullptr;
    s_PackedValues = DecodePacked(ls, packed.data());
    MakeQuads(ls, packed.data(), s_PackedValues, b.quads);
    b.packedKept = bytes != 0;
    if (b.packedKept) {
        b.packedSampler = ls, b.packedMap = *ls.map, b.packedValues = s_PackedValues;
        b.packedBytes.resize(bytes);
        std::memcpy(b.packedBytes.data(), ls.image, bytes);
        b.packedQuads = s_QuadTexels != nullptr, b.packedQuadChannel = s_QuadChannel;
    }
    if (!lanes) return;
    b.decoded.resize(texels);
    for (size_t i = 0; i < texels; ++i) {
        const uint32_t t = packed[i];
        b.decoded[i] = Lanes(t & 255, (t >> 8) & 255, (t >> 16) & 255, t >> 24);
    }
    s_DecodedLanes = b.decoded.data();
}

// The first kind of fast path: a first stage that passes or modulates the rasterised colour (the stages after
// it are constant, as ConstantStages found). Sets s_Fast when it applies. What the primitive's vertex count
// decides of its map is DecodeForVertices'.
void PrepareFirstStage() {
    const TevStage& t = g->tev[0];
    const CompiledStage& cs = s_Layout.stage[0];
    const uint8_t identity[4] = {0, 1, 2, 3};
    if (t.cop != GX_TEV_ADD || t.aop != GX_TEV_ADD || t.cbias || t.abias || t.cscale || t.ascale) return;
    if (t.cout != GX_TEVPREV || t.aout != GX_TEVPREV) return;
    // The map as it is reads no rasterised colour: any channel, any swap.
    const bool replace = t.ca == GX_CC_ZERO && t.cb == GX_CC_ZERO && t.cc == GX_CC_ZERO && t.cd == GX_CC_TEXC &&
                         t.aa == GX_CA_ZERO && t.ab == GX_CA_ZERO && t.ac == GX_CA_ZERO && t.ad == GX_CA_TEXA;
    if (!replace && (cs.chan != 0 || std::memcmp(cs.rasSwap, identity, 4) != 0)) return;
    const bool pass = t.ca == GX_CC_ZERO && t.cb == GX_CC_ZERO && t.cc == GX_CC_ZERO && t.cd == GX_CC_RASC &&
                      t.aa == GX_CA_ZERO && t.ab == GX_CA_ZERO && t.ac == GX_CA_ZERO && t.ad == GX_CA_RASA;
    const bool modulate = t.ca == GX_CC_ZERO && t.cb == GX_CC_TEXC && t.cc == GX_CC_RASC && t.cd == GX_CC_ZERO &&
                          t.aa == GX_CA_ZERO && t.ab == GX_CA_TEXA && t.ac == GX_CA_RASA && t.ad == GX_CA_ZERO;
    if (pass) {
        s_Fast = FAST_PASS;
    } else if (modulate || replace) {
        s_SamplerKind = SAMPLE_WHITE;
        if (cs.map >= 0) {
            if (std::memcmp(cs.texSwap, identity, 4) != 0 || s_Layout.project[cs.coord]) return;
            if (!PrepareLevelSampler(cs.map, &s_Sampler)) return;
            if (s_Sampler.image) {
                const bool rgba8 = s_Sampler.format == GX_TF_RGBA8;
                s_SamplerKind = s_Sampler.linear ? (rgba8 ? SAMPLE_RGBA8_LINEAR : SAMPLE_ANY_LINEAR)
                                                 : (rgba8 ? SAMPLE_RGBA8_NEAR : SAMPLE_ANY_NEAR);
            }
        }
        s_FirstWhite = replace;
        s_Fast = FAST_MODULATE;
    }
}

// The first stage's map read in place (PrepareFirstStage) is decoded for the primitive where it has few texels
// for the primitive's `vertices`.
void DecodeForVertices(int vertices) {
    if (s_Fast != FAST_MODULATE) return;
    if (s_SamplerKind != SAMPLE_RGBA8_NEAR && s_SamplerKind != SAMPLE_RGBA8_LINEAR &&
        s_SamplerKind != SAMPLE_ANY_NEAR && s_SamplerKind != SAMPLE_ANY_LINEAR)
        return;
    const uint32_t texels = uint32_t(s_Sampler.w) * uint32_t(s_Sampler.h);
    if (texels > kDecodeTexelsPerVertex * uint32_t(vertices)) return;
    DecodeForPrimitive(s_Sampler);
    s_SamplerKind = s_Sampler.linear ? SAMPLE_DECODED_LINEAR : SAMPLE_DECODED_NEAR;
}

// The row of s_ChainConst holding `value` in every lane.
uint8_t ChainConst(int32_t value) {
    for (int i = 0; i < s_ChainConstCount; ++i)
        if (s_ChainConst[i][0] == value) return uint8_t(i);
    std::fill(std::begin(s_ChainConst[s_ChainConstCount]), std::end(s_ChainConst[s_ChainConstCount]), value);
    return uint8_t(s_ChainConstCount++);
}

// The input of stage `st` from array `array` (as CompiledStage numbers them) for component `comp` (3: alpha);
// `whole` for the d input, which reads registers without taking their low 8 bits. False when the chain
// cannot read it (a rasterised colour, a coordinate divided by q, a map the level-0 sampler cannot read).
bool ChainInputOf(const CompiledStage& cs, uint8_t array, int comp, bool whole, ChainInput* out) {
    Chain& ch = s_Chain;
    auto constant = [&](int32_t v) {
        *out = {CHAIN_CONST, ChainConst(v)};
        return true;
    };
    switch (array) {
        case 0: *out = {CHAIN_PREV, uint8_t(comp)}; return true;
        case 1:
        case 2:
        case 3: return constant(whole ? g->tevReg[array][comp] : g->tevReg[array][comp] & 255);
        case 4: break;
        case 5:
            if (cs.chan < 0) return constant(0);
            *out = {CHAIN_RAS, uint8_t(cs.chan * 4 + cs.rasSwap[comp])};
            ch.ras |= uint8_t(1u << out->index);
            return true;
        case 6: return constant(cs.konst[comp]);
        case 7: return constant(255);
        case 8: return constant(128);
        default: return constant(0);
    }
    if (cs.map < 0) return constant(255);
    int t = 0;
    while (t < ch.taps && (ch.tap[t].map != cs.map || ch.tap[t].coord != cs.coord)) ++t;
    if (t == ch.taps) {
        LevelSampler ls;
        if (!PrepareLevelSampler(cs.map, &ls)) return false;
        if (!ls.image) return constant(255);
        ChainTap& tap = ch.tap[ch.taps++];
        tap.ls = ls;
        tap.map = uint8_t(cs.map), tap.coord = cs.coord, tap.channels = 0;
        tap.project = s_Layout.project[cs.coord];
        tap.kind = ls.format == GX_TF_RGBA8 ? TAP_RGBA8 : TAP_ANY;
        tap.packed = nullptr, tap.values = {}, tap.flat = false;
    }
    const int channel = cs.texSwap[comp];
    ch.tap[t].channels |= uint8_t(1u << channel);
    *out = {CHAIN_TEX, uint8_t(t * 4 + channel)};
    return true;
}

// Whether the stages form a chain the triangle loop runs (see FAST_CHAIN); fills s_Chain.
bool PrepareChain(bool alphaBlend) {
    Chain& ch = s_Chain;
    ch.stages = g->numTevStages, ch.taps = 0, ch.ras = 0;
    s_ChainConstCount = 0;
    bool alpha = !s_AlphaAll || alphaBlend;
    for (int st = 0; st < ch.stages; ++st) {
        const TevStage& t = g->tev[st];
        if (t.cout != GX_TEVPREV || t.aout != GX_TEVPREV) return false;
        for (const Arg& a : s_Layout.stage[st].c) alpha |= a.array == 0 && a.alpha;
    }
    ch.channels = alpha ? 4 : 3;
    for (int i = 0; i < 4; ++i) ch.prev[i] = g->tevReg[0][i];
    for (int st = 0; st < ch.stages; ++st) {
        const TevStage& t = g->tev[st];
        const CompiledStage& cs = s_Layout.stage[st];
        for (int i = 0; i < ch.channels; ++i) {
            ChainOp& op = ch.op[st][i];
            for (int k = 0; k < 4; ++k) {
                const uint8_t array = i < 3 ? cs.c[k].array : cs.a[k];
                const int comp = i < 3 && !cs.c[k].alpha ? i : 3;
                if (!ChainInputOf(cs, array, comp, k == 3, &op.in[k])) return false;
            }
            const bool isAlpha = i == 3;
            const uint8_t bias = isAlpha ? t.abias : t.cbias, scale = isAlpha ? t.ascale : t.cscale;
            op.neg = (isAlpha ? t.aop : t.cop) == GX_TEV_SUB ? -1 : 0;
            op.bias = bias == GX_TB_ADDHALF ? 128 : (bias == GX_TB_SUBHALF ? -128 : 0);
            op.mul = scale == GX_CS_SCALE_2 ? 2 : (scale == GX_CS_SCALE_4 ? 4 : 1);
            op.shr = scale == GX_CS_DIVIDE_2 ? 1 : 0;
            const bool clamp = isAlpha ? t.aclamp : t.cclamp;
            op.lo = clamp ? 0 : -1024, op.hi = clamp ? 255 : 1023;
            op.plain = op.in[0].source == CHAIN_CONST && s_ChainConst[op.in[0].index][0] == 0 && op.bias == 0 &&
                       op.mul == 1 && op.shr == 0;
        }
    }
    return true;
}

// The pixels a primitive may cover, from its transformed vertices `xs`: their screen box inside the scissor
// (the whole scissor when a vertex is behind the eye or the box is huge).
int64_t PrimitivePixels(const XVertex* xs, int count) {
    const int64_t scissor = int64_t(std::max(0, g->scX1 - g->scX0)) * std::max(0, g->scY1 - g->scY0);
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int i = 0; i < count; ++i) {
        const float w = xs[i].clip[3];
        if (!(w >= kMinW)) return scissor;
        const float x = g->vpX + g->vpW * 0.5f * (1.0f + xs[i].clip[0] / w);
        const float y = g->vpY + g->vpH * 0.5f * (1.0f - xs[i].clip[1] / w);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    if (!(maxX - minX < 4096.0f && maxY - minY < 4096.0f)) return scissor;
    return std::min(scissor, int64_t(maxX - minX + 2.0f) * int64_t(maxY - minY + 2.0f));
}

// ---- Footprints: the texels a primitive's samples can read -------------------------------------------------

// The texel rectangle (columns box[0]..box[1], rows box[2]..box[3], inside the map) holding every texel a
// sample of map `ls` at level 0 through the coordinates of attribute `attr` can read in any triangle of the
// vertices `xs`. False where none is taken: a vertex whose w is not 1 (its triangles interpolate under
// perspective) or a coordinate that is not finite or is large.
bool FootprintBox(const XVertex* xs, int count, int attr, const LevelSampler& ls, int box[4]) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int i = 0; i < count; ++i) {
        if (xs[i].clip[3] != 1.0f) return false;
        for (int k = 0; k < 2; ++k) {
            const float c = xs[i].attr[attr + k];
            if (!(std::fabs(c) <= 4096.0f)) return false;
            lo[k] = std::min(lo[k], c), hi[k] = std::max(hi[k], c);
        }
    }
    const int size[2] = {ls.w, ls.h};
    const uint8_t wrap[2] = {ls.wrapS, ls.wrapT};
    for (int k = 0; k < 2; ++k) {
        // Without perspective a drawn pixel's coordinate is v0 + b1 (v1 - v0) + b2 (v2 - v0) in float, its
        // weights b1, b2 and 1 - b1 - b2 in 0..1 (exact edge values over the area): inside [lo, hi] but for
        // the rounding of the differences, the products, the sums and the scale to texels, each within
        // 2^-24 of the largest magnitude, which the margin exceeds many times. A clipped triangle's vertices
        // lie between the primitive's, their w 1 as well.
        const double n = size[k];
        const double margin = (std::fabs(double(lo[k])) + std::fabs(double(hi[k]))) * n * 0x1p-16 + 0x1p-8;
        const double half = ls.linear ? 0.5 : 0.0;
        const int first = int(std::floor(double(lo[k]) * n - half - margin));
        const int last = int(std::floor(double(hi[k]) * n - half + margin)) + (ls.linear ? 1 : 0);
        int a = 0, b = size[k] - 1;
        if (wrap[k] == GX_CLAMP) {
            a = std::clamp(first, 0, size[k] - 1), b = std::clamp(last, 0, size[k] - 1);
        } else if (last - first + 1 < size[k]) {
            // The texels of first..last are those between their wrapped ends where the ends are as far apart
            // as first and last (a repeat steps up by one between them, a mirror steps one way); a wrap or a
            // fold in between brings them closer, and then the whole size is taken.
            const int wa = WrapTexel(first, size[k], wrap[k]), wb = WrapTexel(last, size[k], wrap[k]);
            const bool straight = wrap[k] == GX_MIRROR ? std::abs(wb - wa) == last - first : wb - wa == last - first;
            if (straight) a = std::min(wa, wb), b = std::max(wa, wb);
        }
        box[2 * k] = a, box[2 * k + 1] = b;
    }
    return true;
}

inline int64_t BoxTexels(const int box[4]) { return int64_t(box[1] - box[0] + 1) * (box[3] - box[2] + 1); }

// The channels of one value over the texels of `box` (`same`, with the first texel as `first`), read row by
// row until a channel of `need` (bit i: channel i) is seen to differ; then none is.
MapValues BoxValues(const LevelSampler& ls, const int box[4], unsigned need) {
    uint32_t needMask = 0;
    for (int i = 0; i < 4; ++i)
        if (need & (1u << i)) needMask |= 255u << (8 * i);
    constexpr int kChunk = 256;
    uint32_t words[kChunk];
    uint32_t any = 0, all = ~0u, first = 0;
    const auto rowWords = UseAvx2() ? SpanRowWordsAvx2 : SpanRowWords;
    for (int y = box[2]; y <= box[3]; ++y) {
        for (int x = box[0]; x <= box[1]; x += kChunk) {
            const int n = std::min(kChunk, box[1] + 1 - x);
            if (ls.format == GX_TF_RGBA8) {
                rowWords(ls.image + Rgba8Row(y, ls.tilesX << 6), x, n, words);
            } else {
                for (int j = 0; j < n; ++j) {
                    uint8_t c[4];
                    FetchTexel(*ls.map, ls.image, ls.w, ls.h, x + j, y, c);
                    words[j] = uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) | (uint32_t(c[3]) << 24);
                }
            }
            if (y == box[2] && x == box[0]) first = words[0];
            for (int j = 0; j < n; ++j) any |= words[j], all &= words[j];
        }
        if ((any ^ all) & needMask) return {first, 0};
    }
    MapValues v;
    v.first = first;
    const uint32_t differ = any ^ all;
    for (int i = 0; i < 4; ++i)
        if (((differ >> (8 * i)) & 255) == 0) v.same |= 255u << (8 * i);
    return v;
}

// Whether the primitive's triangles have what PlanSpans needs to draw them as row spans of one colour but
// the stages' colour: the attributes in `attrs` (bit i: attribute i) one value at every vertex, and the depth
// where it is compared or fog is on (z at w 1).
bool FlatVertices(const XVertex* xs, int count, uint32_t attrs) {
    const bool depth = g->zEnable || s_FastFog;
    for (int i = 1; i < count; ++i) {
        if (depth && xs[i].clip[2] != xs[0].clip[2]) return false;
        for (int k = 0; k < 8; ++k)
            if ((attrs >> k) & 1)
                if (xs[i].attr[k] != xs[0].attr[k]) return false;
    }
    return true;
}

inline bool TrianglePrimitive(uint8_t prim) {
    return prim == GX_TRIANGLES || prim == GX_TRIANGLESTRIP || prim == GX_TRIANGLEFAN || prim == GX_QUADS;
}

// Reading a footprint costs far less a texel than filtering costs a pixel; the footprint is read where it
// holds at most this many texels a pixel of the primitive's box (a magnified or halved map: one to four).
constexpr int64_t kFootprintTexelsPerPixel = 8;

// For a first stage modulating a map read in place: where every texel the primitive's samples can read is
// one value in the channels the pixels read, s_FootprintValues holds it and the row spans take it as the
// texel (a filter of equal texels gives the texel back: its weights sum to the normaliser at each step).
bool FlatFootprint(const XVertex* xs, int count, uint8_t prim, int64_t pixels) {
    if (!TrianglePrimitive(prim) || !s_Sampler.image) return false;
    uint32_t colours = 0;
    for (int k = 0; k < s_Layout.numUsed; ++k)
        if (s_Layout.used[k] < 8) colours |= 1u << s_Layout.used[k];
    if (!FlatVertices(xs, count, colours)) return false;
    int box[4];
    const CompiledStage& cs = s_Layout.stage[0];
    if (!FootprintBox(xs, count, s_Layout.texBase + cs.coord * 3, s_Sampler, box)) return false;
    if (BoxTexels(box) > kFootprintTexelsPerPixel * pixels) return false;
    const bool alphaRead = !s_AlphaAll || (s_FastBlend && s_FastBlendKind != BLEND_ADD);
    const unsigned need = alphaRead ? 0xF : 0x7;
    const MapValues v = BoxValues(s_Sampler, box, need);
    if (!v.Uniform(need)) return false;
    s_FootprintValues = v, s_FootprintUsed = true;
    return true;
}

// For a stage chain without rasterised colours: where every tap's footprint is one value in the channels
// the stages read (the union of the footprints of a map's taps read once), the taps are marked `flat` with
// those values and no map is decoded; ChainConstant then works the chain out once.
bool FlatChainFootprints(const XVertex* xs, int count, uint8_t prim) {
    Chain& ch = s_Chain;
    if (!TrianglePrimitive(prim) || ch.ras || ch.taps == 0 || !FlatVertices(xs, count, 0)) return false;
    int64_t pixels = -1;
    MapValues values[kMaxTaps];
    for (int t = 0; t < ch.taps; ++t) {
        const ChainTap& tap = ch.tap[t];
        if (tap.project || tap.packed) return false;
        int o = 0;
        while (ch.tap[o].map != tap.map) ++o;
        if (o < t) {
            values[t] = values[o];
            continue;
        }
        int box[4] = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        unsigned need = 0;
        int reads = 0;
        for (o = t; o < ch.taps; ++o) {
            if (ch.tap[o].map != tap.map) continue;
            int b[4];
            if (ch.tap[o].project || !FootprintBox(xs, count, s_Layout.texBase + ch.tap[o].coord * 3, tap.ls, b))
                return false;
            box[0] = std::min(box[0], b[0]), box[1] = std::max(box[1], b[1]);
            box[2] = std::min(box[2], b[2]), box[3] = std::max(box[3], b[3]);
            need |= ch.tap[o].channels, ++reads;
        }
        if (pixels < 0) pixels = PrimitivePixels(xs, count);
        if (BoxTexels(box) > kFootprintTexelsPerPixel * pixels * reads) return false;
        values[t] = BoxValues(tap.ls, box, need);
        if (!values[t].Uniform(need)) return false;
    }
    for (int t = 0; t < ch.taps; ++t) ch.tap[t].values = values[t], ch.tap[t].flat = true;
    s_FootprintUsed = true;
    return true;
}

// Maps read in place are decoded for the primitive where it samples enough to pay for it: when the map has
// at most kDecodeTexelsPerSample texels per sample the primitive may take of it (its pixels times the taps
// that read the map). The decoded texels are the same, so this changes speed only.
constexpr int64_t kDecodeTexelsPerSample = 4;
void DecodeWherePays(const XVertex* xs, int count, uint8_t prim) {
    if (s_Fast == FAST_MODULATE) {
        // A filtered RGBA8 map pays for it too (in place, each of a sample's four texels is two reads); a
        // point-sampled one costs as little in place as decoded, and the row spans read it in place.
        const bool inPlace = s_SamplerKind == SAMPLE_ANY_NEAR || s_SamplerKind == SAMPLE_ANY_LINEAR ||
                             s_SamplerKind == SAMPLE_RGBA8_LINEAR;
        if (!inPlace) return;
        const int64_t pixels = PrimitivePixels(xs, count);
        if (FlatFootprint(xs, count, prim, pixels)) return;
        const int64_t texels = int64_t(s_Sampler.w) * s_Sampler.h;
        if (texels > kDecodeTexelsPerSample * pixels) return;
        DecodeForPrimitive(s_Sampler);
        s_SamplerKind = s_Sampler.linear ? SAMPLE_DECODED_LINEAR : SAMPLE_DECODED_NEAR;
        return;
    }
    if (s_Fast != FAST_CHAIN) return;
    Chain& ch = s_Chain;
    if (FlatChainFootprints(xs, count, prim)) return;
    int64_t pixels = -1;
    for (int t = 0; t < ch.taps; ++t) {
        ChainTap& tap = ch.tap[t];
        if (tap.packed) continue;
        int reads = 0;
        for (int o = 0; o < ch.taps; ++o) reads += ch.tap[o].map == tap.map;
        if (pixels < 0) pixels = PrimitivePixels(xs, count);
        const int64_t texels = int64_t(tap.ls.w) * tap.ls.h;
        if (texels > kDecodeTexelsPerSample * pixels * reads) continue;
        HostBuffer<uint32_t>& packed = RecordingBatch().chainPacked[tap.map];
        packed.resize(size_t(texels));
        const MapValues values = DecodePacked(tap.ls, packed.data());
        for (int o = t; o < ch.taps; ++o)
            if (ch.tap[o].map == tap.map)
                ch.tap[o].packed = packed.data(), ch.tap[o].kind = TAP_DECODED, ch.tap[o].values = values;
    }
}

// A blend factor the fast paths take (zero, one, the source alpha or its inverse) as its weights.
bool FastBlendFactor(uint8_t factor, BlendFactors* out) {
    switch (factor) {
        case GX_BL_ZERO: *out = {0, 0, 0}; return true;
        case GX_BL_ONE: *out = {1, 0, 0}; return true;
        case GX_BL_SRCALPHA: *out = {0, 1, 0}; return true;
        case GX_BL_INVSRCALPHA: *out = {0, 0, 1}; return true;
        default: return false;
    }
}

// What PrepareLayout works out from the registers alone (the layout, fog, alpha compare, fast path, blend,
// stage chain). It reads the stages' texture coordinates, the texture environment, the maps' registers and
// the pixel pipeline (kBatchState's ranges, which a batch copies for the same reason) and the fast paths' and
// AVX2 switches; nothing of the vertices, nor of texture memory (maps are decoded after it, for each
// primitive: DecodeForVertices, DecodeWherePays).
void PrepareLayout() {
    CheckStageCoords();
    s_HeldBatch = 0;  // the thread's prepared state is this primitive's from here
    SetUpFog();
    s_Layout.numAttr = 8 + 3 * g->numTexGens;
    s_Layout.texBase = 8;
    s_NeedLod = false;
    bool usedAttr[kMaxAttr] = {};
    for (int t = 0; t < 8; ++t) s_Layout.project[t] = t < g->numTexGens && g->texGen[t].type == GX_TG_MTX3x4;
    for (int st = 0; st < g->numTevStages; ++st) {
        const TevStage& t = g->tev[st];
        CompiledStage& cs = s_Layout.stage[st];
        cs.c[0] = ColorArg(t.ca), cs.c[1] = ColorArg(t.cb), cs.c[2] = ColorArg(t.cc), cs.c[3] = ColorArg(t.cd);
        cs.a[0] = AlphaArg(t.aa), cs.a[1] = AlphaArg(t.ab), cs.a[2] = AlphaArg(t.ac), cs.a[3] = AlphaArg(t.ad);
        KonstColor(t, cs.konst);
        std::memcpy(cs.rasSwap, g->swapTable[t.rasSwap], 4);
        std::memcpy(cs.texSwap, g->swapTable[t.texSwap], 4);
        cs.chan = -1;
        if (t.chan == GX_COLOR0A0 || t.chan == GX_COLOR0 || t.chan == GX_ALPHA0) cs.chan = 0;
        else if (t.chan == GX_COLOR1A1 || t.chan == GX_COLOR1 || t.chan == GX_ALPHA1) cs.chan = 1;
        if (cs.chan >= 0)
            for (int i = 0; i < 4; ++i) usedAttr[cs.chan * 4 + i] = true;
        cs.map = -1;
        cs.coord = 0;
        if (t.texMap == GX_TEXMAP_NULL || t.texCoord == GX_TEXCOORD_NULL) continue;
        const TexMap& m = g->texMap[t.texMap & 7];
        if (!m.loaded) continue;  // reads as opaque white
        cs.map = int8_t(t.texMap & 7);
        cs.coord = t.texCoord;
        for (int i = 0; i < 3; ++i) usedAttr[8 + t.texCoord * 3 + i] = true;
        if (m.obj.mipmap || m.obj.minFilter != m.obj.magFilter) s_NeedLod = true;
    }
    s_Layout.numUsed = 0;
    for (int i = 0; i < s_Layout.numAttr; ++i)
        if (usedAttr[i]) s_Layout.used[s_Layout.numUsed++] = uint8_t(i);
    const uint8_t alphaCompare[5] = {g->alphaComp0, g->alphaRef0, g->alphaOp, g->alphaComp1, g->alphaRef1};
    if (!s_AlphaMade || std::memcmp(alphaCompare, s_AlphaMadeFor, sizeof alphaCompare) != 0) {
        for (int a = 0; a < 256; ++a) {
            const bool a0 = Compare(g->alphaComp0, uint32_t(a), g->alphaRef0);
            const bool a1 = Compare(g->alphaComp1, uint32_t(a), g->alphaRef1);
            switch (g->alphaOp) {
                case GX_AOP_AND: s_AlphaPass[a] = a0 && a1; break;
                case GX_AOP_OR: s_AlphaPass[a] = a0 || a1; break;
                case GX_AOP_XOR: s_AlphaPass[a] = a0 != a1; break;
                default: s_AlphaPass[a] = a0 == a1; break;
            }
        }
        s_AlphaAll = std::all_of(std::begin(s_AlphaPass), std::end(s_AlphaPass), [](bool p) { return p; });
        std::fill(std::begin(s_AlphaBits), std::end(s_AlphaBits), 0u);
        for (int a = 0; a < 256; ++a) s_AlphaBits[a >> 5] |= uint32_t(s_AlphaPass[a]) << (a & 31);
        std::memcpy(s_AlphaMadeFor, alphaCompare, sizeof alphaCompare);
        s_AlphaMade = true;
    }
    s_Fast = FAST_NONE;
    s_FirstWhite = false;
    s_FootprintValues = {}, s_FootprintUsed = false;
    if (!s_FastEnabled || g->pixelFmt != GX_PF_RGB8_Z24 || !g->colorUpdate || s_NeedLod) return;
    s_FastFog = g->fogType != GX_FOG_NONE;
    bool blend = false, blendReadsAlpha = false;
    if (g->blendType == GX_BM_BLEND) {
        BlendFactors src, dst;
        if (!FastBlendFactor(g->blendSrc, &src) || !FastBlendFactor(g->blendDst, &dst)) return;
        // Factors one and zero give (c 256 + 128) >> 8, the source itself: the same as no blending.
        blend = !(src.one && !dst.one && !dst.alpha && !dst.inverse);
        blendReadsAlpha = src.alpha || src.inverse || dst.alpha || dst.inverse;
        s_BlendSrc = src, s_BlendDst = dst;
        s_FastBlendKind = src.one && dst.one     ? BLEND_ADD
                          : src.alpha && dst.inverse ? BLEND_ALPHA
                                                     : BLEND_FACTORS;
    } else if (g->blendType != GX_BM_NONE) {
        return;
    }
    s_FastBlend = blend;
    if (ConstantStages()) PrepareFirstStage();
    if (s_Fast == FAST_NONE && PrepareChain(blend && blendReadsAlpha)) s_Fast = FAST_CHAIN;
}

// On one graphics thread primitives are drawn one at a time, and most follow one of the same state (the
// HUD's letters, a model's strips): what PrepareLayout worked out is kept and taken again while the registers
// it reads hold what they held then. The thread's prepared state is PrepareLayout's from then on but for
// what each primitive's own decoding changes (DecodeForVertices, DecodeWherePays and the triangle loops'
// QuadBoundOf): those variables are kept as PrepareLayout left them and put back, so the primitive decides
// them again as it would after PrepareLayout. Where batches are recorded for the workers (more than one
// graphics thread) a batch's primitives take its copy instead, and the thread's state is no longer the kept
// one (EnterBatch copies a batch's in).
struct KeptChainTap {
    const uint32_t* packed;
    MapValues values;
    uint8_t kind;
    bool flat;
};
struct KeptLayout {
    bool held = false;
    State* regs = nullptr;  // kBatchState's ranges as PrepareLayout read them
    SamplerKind samplerKind;
    const uint64_t* decodedLanes;
    const uint32_t* packedTexels;
    MapValues packedValues, footprintValues;
    bool footprintUsed;
    const uint32_t* quadTexels;
    int quadChannel;
    QuadBound quadBound;
    bool quadBoundMade;
    KeptChainTap tap[kMaxTaps];
};
KeptLayout s_Kept;

// Copies what a primitive's decoding changes into the kept layout (`save`) or back.
void CopyKeptDecoding(bool save) {
    KeptLayout& k = s_Kept;
    auto copy = [save](auto& mine, auto& kept) {
        if (save) kept = mine;
        else mine = kept;
    };
    copy(s_SamplerKind, k.samplerKind), copy(s_DecodedLanes, k.decodedLanes), copy(s_PackedTexels, k.packedTexels);
    copy(s_PackedValues, k.packedValues), copy(s_FootprintValues, k.footprintValues);
    copy(s_FootprintUsed, k.footprintUsed), copy(s_QuadTexels, k.quadTexels), copy(s_QuadChannel, k.quadChannel);
    copy(s_QuadBound, k.quadBound), copy(s_QuadBoundMade, k.quadBoundMade);
    for (int t = 0; t < s_Chain.taps; ++t) {
        ChainTap& tap = s_Chain.tap[t];
        copy(tap.packed, k.tap[t].packed), copy(tap.values, k.tap[t].values);
        copy(tap.kind, k.tap[t].kind), copy(tap.flat, k.tap[t].flat);
    }
}

// PrepareLayout for a primitive drawn on one graphics thread (nothing recorded for the workers): taken from
// the kept layout where the registers it reads are unchanged, else worked out and kept.
void PrepareLayoutAlone() {
    KeptLayout& k = s_Kept;
    if (k.held && SameBatchState(*k.regs)) {
        CopyKeptDecoding(false);
        s_HeldBatch = 0;
        return;
    }
    PrepareLayout();
    if (!k.regs) {
        k.regs = static_cast<State*>(std::malloc(sizeof(State)));
        if (!k.regs) Fail("GXEnd", "out of host memory for the kept layout\n");
    }
    KeepBatchState(k.regs);
    CopyKeptDecoding(true);
    k.held = true;
}

// Whether the pixel loops take their AVX2 forms: read for every row the workers draw and changed only
// between frames, so it has a cache line of its own, apart from what the graphics thread writes for every
// primitive (a worker reading a line the graphics thread keeps writing waits for it each time).
bool HostHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
struct alignas(64) SimdChoice {
    bool enabled;
    bool host;
};
SimdChoice s_Simd{true, HostHasAvx2()};

}  // namespace

__thread const State* t_BatchRegs = nullptr;

void FlushDraws() {
    if (s_BatchOpen) CloseBatch(true);
    FinishInFlight();
}

void SetFastPaths(bool enable) {
    FlushDraws();
    s_FastEnabled = enable;
    s_Kept.held = false;
}
void SetSimd(bool enable) {
    FlushDraws();
    s_Simd.enabled = enable;
    s_Kept.held = false;
}

bool UseAvx2() { return s_Simd.enabled && s_Simd.host; }

void DrawPrimitive(uint8_t prim, const Vertex* v, int count) {
    if (count <= 0) return;
    const bool queueing = PoolWorkers() > 1;
    const bool joins = queueing && s_BatchOpen && !RecordingBatch().prepared->footprintUsed &&
                       SameBatchState(*RecordingBatch().regs);
    if (!joins) {
        // A new state: the open batch goes to the workers while this one is recorded.
        if (queueing && s_BatchOpen) CloseBatch(false);
        else if (!queueing) FlushDraws();
        if (queueing) {
            s_Kept.held = false;
            PrepareLayout();
        } else {
            PrepareLayoutAlone();
        }
        DecodeForVertices(count);
    }
    // The transformed vertices, in the host's heap like the triangle queue.
    static XVertex* xs = nullptr;
    static uint8_t* outs = nullptr;
    static SVertex* screen = nullptr;
    static int capacity = 0;
    if (count > capacity) {
        std::free(xs), std::free(outs), std::free(screen);
        capacity = count < 1024 ? 1024 : count;
        xs = static_cast<XVertex*>(std::malloc(size_t(capacity) * sizeof(XVertex)));
        outs = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
        screen = static_cast<SVertex*>(std::malloc(size_t(capacity) * sizeof(SVertex)));
        if (!xs || !outs || !screen) Fail("GXEnd", "out of host memory for %d vertices\n", capacity);
    }
    const TransformPlan& plan = KeptTransformPlan();
    PrimitiveColumns cols;
    ColumnsOf(g->proj, 4, &cols.proj);
    for (int ch = 0; ch < 2; ++ch)
        cols.vertexOnly[ch] = plan.chan[ch].way != CHANNEL_LIGHTS && plan.chan[2 + ch].way != CHANNEL_LIGHTS;
    for (int i = 0; i < count; ++i) Transform(plan, cols, v[i], &xs[i]);
    if (!joins) DecodeWherePays(xs, count, prim);
    if (queueing && !joins) OpenBatch();
    s_Queueing = queueing;
    // Each vertex's planes outside and, inside them all, its place on the screen: worked out once for every
    // triangle that shares it (a strip's or fan's vertex serves up to three). A triangle whose three vertices
    // lie inside is drawn from them as they are, as clipping leaves it; the others are clipped.
    const bool triangles = TrianglePrimitive(prim);
    if (triangles) {
        for (int i = 0; i < count; ++i) {
            outs[i] = uint8_t(OutsidePlanes(xs[i]));
            if (!outs[i]) ToScreen(xs[i], &screen[i]);
        }
    }
    auto triangle = [&](int i, int j, int k) {
        const int outside = outs[i] | outs[j] | outs[k];
        if (outside) DrawClippedTriangle(xs[i], xs[j], xs[k], outside);
        else RasterTriangle(screen[i], screen[j], screen[k], true);
    };
    switch (prim) {
        case GX_TRIANGLES:
            for (int i = 0; i + 2 < count; i += 3) triangle(i, i + 1, i + 2);
            break;
        case GX_TRIANGLESTRIP:
            for (int i = 0; i + 2 < count; ++i) {
                if (i & 1) triangle(i + 1, i, i + 2);
                else triangle(i, i + 1, i + 2);
            }
            break;
        case GX_TRIANGLEFAN:
            for (int i = 1; i + 1 < count; ++i) triangle(0, i, i + 1);
            break;
        case GX_QUADS:
            for (int i = 0; i + 3 < count; i += 4) {
                triangle(i, i + 1, i + 2);
                triangle(i, i + 2, i + 3);
            }
            break;
        case GX_LINES:
            for (int i = 0; i + 1 < count; i += 2) DrawLine(xs[i], xs[i + 1]);
            break;
        case GX_LINESTRIP:
            for (int i = 0; i + 1 < count; ++i) DrawLine(xs[i], xs[i + 1]);
            break;
        case GX_POINTS:
            for (int i = 0; i < count; ++i) DrawPoint(xs[i]);
            break;
        default: break;
    }
    s_Queueing = false;
}

}  // namespace gx
