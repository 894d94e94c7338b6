// libFuzzer target: the crowd's outside data. An input holds a light map and a level's data: the level
// data is loaded, a crowd is built from its crowd graphs over two small sprite sets (rows, drawing
// order, sprite groups) and lit with the light map, then shut down. A light map that is colour-mapped
// or not plain 24-bit colour is one of the crowd's fatal stops, so such a map is not handed
// to the crowd (the parse that tells so still reads it). Given an empty corpus folder, it first fills it
// with a light map and level data our writers make.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/GameData.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "game/CrowdSystem/CrowdLightMapFormat.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/CrowdArt.h"
#include "tools/lib/GamWriter.h"

namespace {

void* Block(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.empty() ? 1 : bytes.size()), "Malloc", "crowd_fuzz", __LINE__);
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A set of `frames` frames side by side (its texture is not loaded: the sets have no pixel size).
void RegisterSet(const char* name, int frames) {
    const SprSpec spr = CrowdFrameStrip("CROWDFUZZTEX", frames, frames);
    const std::vector<uint8_t> bytes = SprBytes(spr);
    if (!SpriteLoad(name, Block(bytes), uint32_t(bytes.size()))) std::abort();
}

// Level data with a front and a back graph on two sides of the ring.
std::vector<uint8_t> SeedLevel() {
    GamSpec levelData;
    const float ends[4][3] = {{-10, 0.3f, 13}, {10, 0.3f, 13}, {13, 2, -8}, {13, 2, 9}};
    for (int i = 0; i < 4; ++i) {
        GamPlaceholder w;
        w.name = "CRWD" + std::to_string(i);
        w.pos = {ends[i][0], ends[i][1], ends[i][2], 1};
        w.type = PLACEHOLDER_TYPE_PLACEHOLDER_WAYPOINT;
        levelData.placeholders.push_back(w);
    }
    GamGraph front, back;
    front.name = "CROWDFRONT";
    front.crowd = {0.25f, 0.3f, 0.55f, 0.65f, 0.42f, 0.48f};
    front.nodes = {{"CRWD0", {}}, {"CRWD1", {}}};
    back.name = "CROWDBACK";
    back.crowdType = 2;
    back.crowd = {0.15f, 0.3f, 0.55f, 0.65f, 0.85f, 0.95f};
    back.nodes = {{"CRWD2", {}}, {"CRWD3", {}}};
    levelData.graphs = {front, back};
    return GamBytes(levelData);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    DrawContext.screenAspectRatio = {4.0f / 3.0f, 0.75f};
    RegisterSet("CRD_TM_F_T01A", 6);
    RegisterSet("CRD_TM_B_A01A", 1);
    ArenaDesc arena;
    arena.crowdShirts = {0xC03030, 0x3050C0};
    arena.crowdLightNear = 0xFFF0D8;
    arena.crowdLightFar = 0x8090B0;
    FuzzInitialize(argc, argv, {FuzzJoin({CrowdLightMapBytes(arena, 16, 20.0f), SeedLevel()})});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    const std::vector<std::vector<uint8_t>> parts = FuzzSplit(data, size, 2);
    FCrowdTargaImage image = {};
    const ECrowdTargaResult map = CrowdTargaParse(parts[0].data(), uint32_t(parts[0].size()), &image);
    const bool lit = map != CROWD_TARGA_COLOUR_MAPPED && map != CROWD_TARGA_NOT_RGB;
    FuzzWriteDiscFile("CRWD/FUZZ.TGA", parts[0]);
    CGameData* level = GameDataLoad("GDFUZZ", Block(parts[1]), uint32_t(parts[1].size()));
    if (level == nullptr) return 0;
    CrowdSystemStartup(1000, level, lit ? "FUZZ" : nullptr, 20.0f, 4);
    CrowdSystemShutdown();
    GameDataFree(level);
    return 0;
}
