// Primitives drawn one after another under one state: what is worked out from the registers for the first is
// taken again by those that follow on one graphics thread, so every register it reads, changed between two
// primitives, must reach the next one. Each case draws primitives under a base state (a filtered map modulated
// by the vertex colour, a second stage scaling the colour by a konstant and the alpha by a register, alpha
// blending, a lit channel without lights), changes one register, draws again, puts the base state back and
// draws once more; the quads and triangles of each step differ in their vertex count (a small map is decoded
// for four vertices and read in place for three), their colours (one colour at every corner or one a
// corner) and the texels they read (some read one value of the map alone). The reference is the general
// pipeline's pixels with every step preceded by a primitive (outside the pixels compared) under registers the
// cases leave alone, set to other values and back, so that nothing is taken from before the step; the fast
// paths at one and four graphics threads and the general pipeline without those primitives must give it.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

struct StateChange {
    std::string name;
    std::function<void()> change;
};
void PrintTo(const StateChange& c, std::ostream* os) { *os << c.name; }

constexpr int kPeekW = 256, kPeekH = 192;
constexpr GXTevStageID kStage1 = GXTevStageID(1);
constexpr GXColor kKonst = {200, 180, 160, 255}, kRegister = {0, 0, 0, 200};

class GxStateChange : public GxScene, public ::testing::WithParamInterface<StateChange> {
public:
    void TearDown() override {
        GXHostSetThreads(1);
        GXHostEnableFastPaths(GX_TRUE);
    }

    // Map 0: 32 x 32 RGBA8 texels, random but for its top-left 8 x 8, which is one colour; map 1: 64 x 64
    // random RGB565 texels.
    static void MakeMaps() {
        std::mt19937 r(5);
        m_Map0.resize(GXGetTexBufferSize(32, 32, GX_TF_RGBA8, GX_FALSE, 0));
        for (auto& b : m_Map0) b = uint8_t(r());
        // RGBA8 tiles of 4 x 4 texels, 64 bytes each (alpha and red, then green and blue): the first two tiles
        // of the first two tile rows are the top-left 8 x 8.
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx) {
                uint8_t* tile = m_Map0.data() + (ty * 8 + tx) * 64;
                for (int i = 0; i < 16; ++i) tile[2 * i] = 0xE0, tile[2 * i + 1] = 0x50, tile[32 + 2 * i] = 0x90, tile[33 + 2 * i] = 0x30;
            }
        m_Map1.resize(GXGetTexBufferSize(64, 64, GX_TF_RGB565, GX_FALSE, 0));
        for (auto& b : m_Map1) b = uint8_t(r());
    }

    static void LoadMap(std::vector<uint8_t>& bytes, uint16_t size, GXTexFmt format, GXTexWrapMode wrap,
                        GXTexFilter filter, GXTexMapID id) {
        GXTexObj obj;
        GXInitTexObj(&obj, bytes.data(), size, size, format, wrap, wrap, GX_FALSE);
        GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, id);
    }

    static void BaseState() {
        LoadMap(m_Map0, 32, GX_TF_RGBA8, GX_REPEAT, GX_LINEAR, GX_TEXMAP0);
        LoadMap(m_Map1, 64, GX_TF_RGB565, GX_REPEAT, GX_LINEAR, GX_TEXMAP1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(2);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
        GXSetTevOrder(kStage1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevColorIn(kStage1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
        GXSetTevAlphaIn(kStage1, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        GXSetTevColorOp(kStage1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(kStage1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevKColor(GX_KCOLOR0, kKonst);
        GXSetTevKColorSel(kStage1, GX_TEV_KCSEL_K0);
        GXSetTevColor(GX_TEVREG0, kRegister);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetColorUpdate(GX_TRUE);
        GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1, GXColor{0, 0, 0, 0});
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{230, 210, 190, 240});
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetTevKColor(GX_KCOLOR3, GXColor{0, 0, 0, 0});
    }

    // A triangle outside the pixels compared, drawn with the second channel and the fourth konstant (which no
    // stage reads) set to other values, which are then put back.
    static void Apart() {
        GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetTevKColor(GX_KCOLOR3, GXColor{1, 2, 3, 4});
        const float apart[3][2] = {{600, 400}, {630, 400}, {600, 430}};
        Triangle(apart, 0.5f, 0xFFFFFFFFu);
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetTevKColor(GX_KCOLOR3, GXColor{0, 0, 0, 0});
    }

    // A step's primitives, shifted by `step` so that each step's overlap the last's: a quad of one colour over
    // the map's one-colour corner, a quad of four colours over its random texels, a triangle (three vertices:
    // the map read in place), a strip of four quads at depths that fall, and a quad whose corners' colours
    // differ from the last corner's in one byte each.
    static void Draw(int step) {
        const float x = 10.0f + 24.0f * float(step), y = 8.0f + 20.0f * float(step);
        Quad(x, y, x + 48, y + 40, 0.5f, 0xF0C08080u, 0.02f, 0.02f, 0.2f, 0.2f);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(x + 50, y, 0.4f, 0xFF2040C0u, 0.1f, 0.3f);
        Vertex(x + 120, y + 6, 0.4f, 0x80FF4020u, 1.7f, 0.2f);
        Vertex(x + 116, y + 70, 0.6f, 0x40A0FFFFu, 1.9f, 2.1f);
        Vertex(x + 54, y + 64, 0.6f, 0xC0FFFF60u, 0.3f, 1.8f);
        GXEnd();
        const float tri[3][2] = {{x, y + 50}, {x + 60, y + 58}, {x + 20, y + 110}};
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int i = 0; i < 3; ++i) Vertex(tri[i][0], tri[i][1], 0.3f, 0xA0E0C0FFu - 0x100u * uint32_t(i), tri[i][0] / 31, tri[i][1] / 29);
        GXEnd();
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 10);
        for (int i = 0; i < 10; ++i)
            Vertex(x + 64 + 12 * float(i / 2), y + 80 + 24 * float(i % 2), 0.9f - 0.08f * float(i), 0xFFFFFFFFu - 0x10203u * uint32_t(i),
                   0.15f * float(i), 0.5f * float(i % 2));
        GXEnd();
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(x + 130, y + 10, 0.2f, 0x80C0E0FFu, 0.4f, 0.1f);
        Vertex(x + 170, y + 10, 0.2f, 0x80C0E040u, 1.4f, 0.1f);
        Vertex(x + 170, y + 50, 0.2f, 0x30C0E040u, 1.4f, 1.1f);
        Vertex(x + 130, y + 50, 0.2f, 0x30C0F040u, 0.4f, 1.1f);
        GXEnd();
    }

    std::vector<uint32_t> Render(int threads, bool fast, bool apart) {
        GXHostSetThreads(threads);
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GxSetUpOrthoScene(m_Fifo, sizeof(m_Fifo));
        Clear({20, 40, 60, 255}, 0xFFFFFF);
        MakeMaps();
        BaseState();
        for (int step = 0; step < 5; ++step) {
            if (step == 2) GetParam().change();
            if (step == 4) BaseState();
            if (apart) Apart();
            Draw(step);
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < kPeekH; ++y)
            for (int x = 0; x < kPeekW; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        return out;
    }

    // The maps' bytes (the loaded maps point into them).
    inline static std::vector<uint8_t> m_Map0, m_Map1;
};
class GxRewrittenMap : public GxStateChange {};

TEST_P(GxStateChange, PrimitivesAfterTheChangeSeeIt) {
    const std::vector<uint32_t> reference = Render(1, false, true);
    struct Run {
        int threads;
        bool fast;
    };
    for (const Run run : {Run{1, false}, Run{1, true}, Run{4, true}}) {
        const std::vector<uint32_t> got = Render(run.threads, run.fast, false);
        ASSERT_EQ(got.size(), reference.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], reference[i]) << (run.fast ? "fast paths, " : "general pipeline, ") << run.threads
                                            << " graphics threads, " << (i % 2 ? "depth" : "colour") << " at "
                                            << (i / 2) % kPeekW << ", " << (i / 2) / kPeekW;
    }
}

const Mtx kShift = {{1, 0, 0, 0.25f}, {0, 1, 0, -0.5f}, {0, 0, 1, 0}};
// q = 0.3 s + 1: the coordinate is divided by q at every pixel.
const Mtx kProject = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0.3f, 0, 1, 0}};

INSTANTIATE_TEST_SUITE_P(
    EachRegister, GxStateChange,
    ::testing::Values(
        StateChange{"Nothing", [] {}},
        StateChange{"TexGenCount",
                    [] {
                        GXLoadTexMtxImm(kShift, GX_TEXMTX0, GX_MTX2x4);
                        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
                        GXSetNumTexGens(2);
                        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP0, GX_COLOR0A0);
                    }},
        StateChange{"ThirdTexGenProjected",
                    [] {
                        // 17 attributes: the third coordinate's q is the last, alone in its group of four.
                        GXLoadTexMtxImm(kProject, GX_TEXMTX0, GX_MTX3x4);
                        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                        GXSetTexCoordGen(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX0);
                        GXSetNumTexGens(3);
                        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD2, GX_TEXMAP0, GX_COLOR0A0);
                    }},
        StateChange{"TexGenProjected",
                    [] {
                        GXLoadTexMtxImm(kProject, GX_TEXMTX0, GX_MTX3x4);
                        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX0);
                    }},
        StateChange{"StageOp", [] { GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE); }},
        StateChange{"StagePassesColour", [] { GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR); }},
        StateChange{"StageColourInputs",
                    [] { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO); }},
        StateChange{"StageAlphaInputs",
                    [] { GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO); }},
        StateChange{"StageScale",
                    [] { GXSetTevColorOp(kStage1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV); }},
        StateChange{"Konstant", [] { GXSetTevKColor(GX_KCOLOR0, GXColor{90, 250, 30, 255}); }},
        StateChange{"KonstantSelection", [] { GXSetTevKColorSel(kStage1, GX_TEV_KCSEL_3_4); }},
        StateChange{"Register", [] { GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 90}); }},
        StateChange{"SwapTable", [] { GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_RED, GX_CH_ALPHA); }},
        StateChange{"StageCount", [] { GXSetNumTevStages(1); }},
        StateChange{"StageMap", [] { GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0); }},
        StateChange{"StageChannel", [] { GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL); }},
        StateChange{"MapFilter",
                    [] { GxStateChange::LoadMap(GxStateChange::m_Map0, 32, GX_TF_RGBA8, GX_REPEAT, GX_NEAR, GX_TEXMAP0); }},
        StateChange{"MapWrap",
                    [] { GxStateChange::LoadMap(GxStateChange::m_Map0, 32, GX_TF_RGBA8, GX_CLAMP, GX_LINEAR, GX_TEXMAP0); }},
        StateChange{"MapImage",
                    [] { GxStateChange::LoadMap(GxStateChange::m_Map1, 64, GX_TF_RGB565, GX_MIRROR, GX_LINEAR, GX_TEXMAP0); }},
        StateChange{"AlphaCompare", [] { GXSetAlphaCompare(GX_GREATER, 120, GX_AOP_AND, GX_ALWAYS, 0); }},
        StateChange{"BlendAdd", [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY); }},
        StateChange{"BlendOff", [] { GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY); }},
        StateChange{"BlendGeneral", [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCALPHA, GX_LO_COPY); }},
        StateChange{"DepthCompare", [] { GXSetZMode(GX_TRUE, GX_GREATER, GX_FALSE); }},
        StateChange{"DepthOff", [] { GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE); }},
        StateChange{"ColourWrites", [] { GXSetColorUpdate(GX_FALSE); }},
        StateChange{"Fog", [] { GXSetFog(GX_FOG_ORTHO_LIN, 0.2f, 0.7f, 0.0f, 1.0f, GXColor{250, 20, 90, 255}); }},
        StateChange{"ChannelUnlit", [] { GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE); }},
        StateChange{"ChannelMaterial", [] { GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE); }},
        StateChange{"AmbientColour", [] { GXSetChanAmbColor(GX_COLOR0A0, GXColor{90, 140, 250, 130}); }},
        StateChange{"MaterialColour",
                    [] {
                        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
                        GXSetChanMatColor(GX_COLOR0A0, GXColor{250, 90, 40, 200});
                    }},
        StateChange{"ChannelCount", [] { GXSetNumChans(0); }}),
    [](const ::testing::TestParamInfo<StateChange>& info) { return info.param.name; });

// The map's texels rewritten in place between two primitives under the same registers, the texture cache
// invalidated as a game does: the primitives after it read the new texels.
TEST_F(GxRewrittenMap, PrimitivesAfterTheInvalidationReadTheNewTexels) {
    auto render = [this](int threads, bool fast) {
        GXHostSetThreads(threads);
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GxSetUpOrthoScene(m_Fifo, sizeof(m_Fifo));
        Clear({20, 40, 60, 255}, 0xFFFFFF);
        MakeMaps();
        BaseState();
        Draw(0);
        for (size_t i = 0; i < m_Map0.size(); i += 3) m_Map0[i] = uint8_t(m_Map0[i] * 7 + 1);
        GXInvalidateTexAll();
        Draw(1);
        std::vector<uint32_t> out;
        for (int y = 0; y < kPeekH; ++y)
            for (int x = 0; x < kPeekW; ++x) out.push_back(Peek(x, y));
        return out;
    };
    const std::vector<uint32_t> general = render(1, false);
    for (const int threads : {1, 4}) {
        const std::vector<uint32_t> fast = render(threads, true);
        ASSERT_EQ(fast.size(), general.size());
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], general[i]) << threads << " graphics threads at " << i % kPeekW << ", " << i / kPeekW;
    }
}

// What the vertices of one primitive share is worked out once a primitive, and a vertex's colour is taken
// again for a vertex of the same colour: points (each drawn as a square of its vertex alone) in one primitive
// give what the same points give one a primitive. The points' colours differ from the last point's in one
// byte each, or not at all while their positions and normals differ, blended by their alpha; channels unlit
// from the vertex, lit without lights (the ambient a register) and lit by a point light; a third texture
// coordinate divided by q (17 attributes, the last alone in its group of four) read from a point-sampled map,
// against the same coordinate divided beforehand.
struct PointsCase {
    std::string name;
    bool enable;
    uint32_t lightMask;
};
void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.name; }

class GxPointsOfOnePrimitive : public GxScene, public ::testing::WithParamInterface<PointsCase> {
public:
    static constexpr int kPoints = 12;

    void SetUp() override {
        GxScene::SetUp();
        std::mt19937 r(9);
        m_Map.resize(GXGetTexBufferSize(16, 16, GX_TF_RGBA8, GX_FALSE, 0));
        for (auto& b : m_Map) b = uint8_t(r());
        GXTexObj obj;
        GXInitTexObj(&obj, m_Map.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD2, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetNumTexGens(3);
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetPointSize(36, 0);  // six pixels
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        const PointsCase& c = GetParam();
        GXSetChanCtrl(GX_COLOR0A0, c.enable ? GX_TRUE : GX_FALSE, GX_SRC_REG, GX_SRC_VTX, c.lightMask, GX_DF_CLAMP,
                      GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{60, 90, 120, 200});
        GXLightObj light;
        GXInitLightPos(&light, 300.0f, 100.0f, 200.0f);
        GXInitLightColor(&light, GXColor{250, 200, 150, 255});
        GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
    }

    // Point i's vertex; with `divided`, its third coordinate as the map reads it after the division by q.
    static void Point(int i, bool divided) {
        static const uint32_t kColours[kPoints] = {0x80C0E0FFu, 0x80C0E040u, 0x30C0E040u, 0x30C0F040u, 0x30D0F040u,
                                                   0x30D0F040u, 0x30D0F040u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x01020304u,
                                                   0x01020305u, 0x01020305u};
        const float x = 20.0f + 30.0f * float(i), y = 40.0f + 7.0f * float(i % 5);
        const float s = 0.37f * float(i) + 0.11f, t = 0.23f * float(i % 4) + 0.05f, q = 0.3f * s + 1.0f;
        GXPosition3f32(x, y, -0.5f);
        GXNormal3f32(0.3f * float(i % 3), 0.4f * float(i % 2) - 0.2f, 1.0f);
        GXColor1u32(kColours[i]);
        if (divided) GXTexCoord2f32(s / q, t / q);
        else GXTexCoord2f32(s, t);
    }

    std::vector<uint32_t> Render(bool together, bool divided) {
        Clear({20, 40, 60, 255}, 0xFFFFFF);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetNumTexGens(3);
        if (divided) {
            GXSetTexCoordGen(GX_TEXCOORD2, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        } else {
            const Mtx project = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0.3f, 0, 1, 0}};
            GXLoadTexMtxImm(project, GX_TEXMTX0, GX_MTX3x4);
            GXSetTexCoordGen(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX0);
        }
        if (together) GXBegin(GX_POINTS, GX_VTXFMT0, kPoints);
        for (int i = 0; i < kPoints; ++i) {
            if (!together) GXBegin(GX_POINTS, GX_VTXFMT0, 1);
            Point(i, divided);
            if (!together) GXEnd();
        }
        if (together) GXEnd();
        std::vector<uint32_t> out;
        for (int y = 30; y < 80; ++y)
            for (int x = 10; x < 380; ++x) out.push_back(Peek(x, y));
        return out;
    }

    std::vector<uint8_t> m_Map;
};

TEST_P(GxPointsOfOnePrimitive, GiveWhatThePointsGiveOneAPrimitive) {
    const std::vector<uint32_t> apart = Render(false, true);
    for (const bool divided : {true, false}) {
        const std::vector<uint32_t> together = Render(true, divided);
        ASSERT_EQ(together.size(), apart.size());
        for (size_t i = 0; i < together.size(); ++i)
            ASSERT_EQ(together[i], apart[i]) << (divided ? "divided beforehand" : "divided by q") << ", at "
                                             << 10 + i % 370 << ", " << 30 + i / 370;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, GxPointsOfOnePrimitive,
                         ::testing::Values(PointsCase{"FromTheVertex", false, 0}, PointsCase{"LitWithoutLights", true, 0},
                                           PointsCase{"LitByALight", true, GX_LIGHT0}),
                         [](const ::testing::TestParamInfo<PointsCase>& info) { return info.param.name; });

}  // namespace
