// Sprites and text: one frame's worth of 2D drawing into the software frame buffer, 1,000 screen sprites
// and 200 lines of text (a menu-heavy screen draws far fewer; the console shows 60 frames/s); and the
// same 1,000 quads drawn straight through the graphics processor with one modulating stage, the pair's
// baseline (run last: it sets the graphics processor up afresh).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/QorLib.h"
#include "platform/gx/gx.h"
#include "tests/support/GxOrthoScene.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/FontBaker.h"

namespace {

constexpr u_video_mode kVideoMode640x480 = 0x507A3400;

void* Block(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Bench", "sprite", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

s_sprite_set* s_Set = nullptr;
std::vector<uint8_t> s_Tiles;  // the sprites' texture as the graphics processor reads it
s_font* s_Font = nullptr;

void StartEngine() {
    if (s_Set) return;
    QorlibColdReset(kVideoMode640x480, nullptr);
    QorlibWarmReset(kVideoMode640x480, nullptr);
    std::vector<uint32_t> texels(64 * 64);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i & 8) ? 0xFF8040FF : 0x2040FF80;
    TimSpec tim;
    TimMapSpec map;
    map.width = map.height = 64;
    map.image = TileRgba8(texels, 64, 64);
    s_Tiles = map.image;
    tim.maps.push_back(map);
    const std::vector<uint8_t> t = TimBytes(tim);
    TextureLoad("BENCHTEX", Block(t), uint32_t(t.size()));
    SprSpec spr;
    spr.textures = {"BENCHTEX"};
    for (int q = 0; q < 4; ++q) {
        const float u0 = float(q % 2) * 0.5f, v0 = float(q / 2) * 0.5f;
        SprSprite s;
        s.uv = {{{u0, v0}, {u0 + 0.5f, v0}, {u0 + 0.5f, v0 + 0.5f}, {u0, v0 + 0.5f}}};
        spr.sprites.push_back(s);
    }
    const std::vector<uint8_t> s = SprBytes(spr);
    s_Set = SpriteLoad("BENCHSPR", Block(s), uint32_t(s.size()));
    BakedFont font;
    std::string error;
    if (BakeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11, "BENCHFNT", AsciiGlyphs(), &font, &error)) {
        TextureLoad("BENCHFNT", Block(font.tim), uint32_t(font.tim.size()));
        s_Font = FontLoad("BENCHFNT", Block(font.fnt), uint32_t(font.fnt.size()));
    }
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
}

void BM_Sprites1000(benchmark::State& state) {
    StartEngine();
    const s_Vector2 size{24, 24};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            s_Vector3 pos{float(20 + (i * 37) % 600), float(20 + (i * 53) % 400), 0, 0};
            SpriteDrawSprite2Flip(s_Set, i & 3, &pos, &size, uint32_t(i & 3), 255);
        }
        DrawFlush();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Sprites1000)->Unit(benchmark::kMillisecond);

void BM_TextLines200(benchmark::State& state) {
    StartEngine();
    FontSet(s_Font);
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            FontDrawString(float(10 + (i % 4) * 150), float(14 + (i / 4) * 8), "Torvane 0123 AVWA", 0);
        DrawFlush();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextLines200)->Unit(benchmark::kMillisecond);

// The baseline: the sprites' quads (same places, sizes, texture quarters, white and opaque) through the
// graphics processor with one stage modulating the texture by the vertex colour, alpha blending, no fog.
void BM_Quads1000FastPath(benchmark::State& state) {
    StartEngine();
    DrawFlush();
    alignas(32) static uint8_t fifo[64 * 1024];
    GxSetUpOrthoScene(fifo, sizeof fifo);
    GXTexObj obj;
    GxModulateMap(&obj, s_Tiles.data(), 64, 64, GX_TF_RGBA8, GX_CLAMP);
    GXSetNumTevStages(1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const float x = float(20 + (i * 37) % 600), y = float(20 + (i * 53) % 400);
            const float u0 = float(i & 1) * 0.5f, v0 = float((i & 3) / 2) * 0.5f;
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            GxOrthoVertex(x, y, 0.0f, 0xFFFFFFFF, u0, v0);
            GxOrthoVertex(x + 24, y, 0.0f, 0xFFFFFFFF, u0 + 0.5f, v0);
            GxOrthoVertex(x + 24, y + 24, 0.0f, 0xFFFFFFFF, u0 + 0.5f, v0 + 0.5f);
            GxOrthoVertex(x, y + 24, 0.0f, 0xFFFFFFFF, u0, v0 + 0.5f);
            GXEnd();
        }
        GXDrawDone();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Quads1000FastPath)->Unit(benchmark::kMillisecond);

}  // namespace
