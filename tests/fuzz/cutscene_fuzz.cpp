// libFuzzer target: cut-scene files, played from the disc and from memory through the player with the
// game's handlers on, for a bounded number of frames, then stopped. Seeds are the sample cut scenes as
// csfc compiles them, and a scene that loads a model, places it, animates and fades it.
#include <cstdlib>
#include <cstring>

#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/FMatrix.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/PolyCollide.h"
#include "engine/QorCutScene.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/Texture.h"
#include "game/Cutscene/GameCutscene.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/CsfSource.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/PhaWriter.h"
#include "tools/lib/ArenaBuilder.h"

namespace {

// Caps the frames played per scene, so a file that never ends cannot hold up the run. At the
// DeltaTime of 1/60 set at start-up, 240 frames come to 4 seconds.
constexpr int FRAMES = 240;

// Builds the hand-made seed. The order of the definitions matters: the load commands carry 0 for
// the box model and 1 for the animation bank, matching their places in the list. The commands
// stand in rising time from 0.0 to 1.0, which is about 60 frames at 1/60 each, well inside FRAMES.
std::vector<uint8_t> ObjectScene() {
    CsfScene s;
    s.definitions = {{"BOX", "PHM"}, {"BANK", "PHA"}};
    s_cs_instance at{};
    at.pos = {1, 0, 2, 0};
    at.quat = {0, 0, 0, 1};
    s.instances = {at, at};
    // The second instance is the first mirrored in x, at (-1, 0, 2) instead of (1, 0, 2), so the
    // two places differ.
    s.instances[1].pos.x = -1;
    PhaBank bank;
    bank.anims.push_back({"A", 0, 0.0f, 1.0f, 0.0f, {}});
    s.commands = {
        CsfCommand{CS_CMD_TYPE_LOAD_MODEL, 0.0f, 0, PhmBytes(ArenaBoxModel({0, 0, 0}, {1, 1, 1}, 0xFF0000))},
        CsfCommand{CS_CMD_TYPE_LOAD_ANIM, 0.0f, 1, PhaBytes(bank)},
        CsfMake(CS_CMD_TYPE_OBJECT_CREATE, 0.0f, s_CS_CMD_OBJECT_CREATE{0}),
        CsfMake(CS_CMD_TYPE_OBJECT_FADE_IN, 0.0f, s_CS_CMD_OBJECT_FADE_IN{0, 0.5f}),
        CsfMake(CS_CMD_TYPE_OBJECT_PLAY_ANIM, 0.1f, s_CS_CMD_OBJECT_PLAY_ANIM{0, 1, 1.0f}),
        CsfMake(CS_CMD_TYPE_OBJECT_SET_POS, 0.2f, s_CS_CMD_OBJECT_SET_POS{0, 1}),
        CsfMake(CS_CMD_TYPE_SET_CAMERA, 0.2f, s_CS_CMD_SET_CAMERA{{0, 2, 6}, 50, {0, 0, 0, 1}}),
        CsfMake(CS_CMD_TYPE_CHANGE_INTRO_ANIM, 0.3f, s_CS_CMD_CHANGE_INTRO_ANIM{0x10000, 0}),
        CsfMake(CS_CMD_TYPE_START_EMITTER, 0.3f, s_CS_CMD_START_EMITTER{1, 0, 0, 0, 1, 1, 7}),
        CsfMake(CS_CMD_TYPE_OBJECT_FADE_OUT, 0.4f, s_CS_CMD_OBJECT_FADE_OUT{0, 0.0f}),
        CsfCommand{CS_CMD_TYPE_OBJECT_STOP_ANIM, 0.5f, 0, {}},
        CsfMake(CS_CMD_TYPE_OBJECT_DESTROY, 0.6f, s_CS_CMD_OBJECT_DESTROY{0}),
        CsfCommand{CS_CMD_TYPE_FREE_MODEL, 0.7f, 0, {}},
        CsfCommand{CS_CMD_TYPE_END, 1.0f, 0, {}},
    };
    return CsfBuild(s);
}

// Runs one scene to its end or to the frame cap, whichever comes first. A null scene, from a file
// that did not open, is skipped. The stop calls after the loop run in both cases, because a scene
// cut off by the cap is still playing and the next input uses the same engine state.
void Play(s_qor_cut_scene* cs) {
    if (!cs) return;
    GameCutscenePlay(cs, nullptr, 1);
    for (int f = 0; f < FRAMES && QorCutScenePlaying(cs); ++f) {
        QorCutSceneThread(nullptr, cs);
        QorCutSceneRenderThread(nullptr, cs);
        GameCutsceneThread(nullptr, nullptr);
        // What the render task queued is left undrawn: the frame's sort list starts empty again.
        DrawSortList = nullptr;
        DrawSortIndex = 0;
    }
    GameCutsceneFlush();
    GameCutsceneStop(cs);
    QorCutSceneStop(cs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSeeds seeds;
    GameManifest manifest;
    std::vector<CsfSourceScene> scenes;
    std::string error;
    // The manifest has to load first, since reading the scenes takes it as input; the || keeps
    // that order and skips the second load if the first fails.
    if (!GameManifestLoad(TORVANE_DATA_DIR, &manifest, &error) ||
        !CsfSourceLoadFolder(std::string(TORVANE_DATA_DIR) + "/cutscenes", manifest, &scenes, &error))
        std::abort();
    for (const CsfSourceScene& s : scenes) seeds.push_back(CsfBuild(s.scene));
    seeds.push_back(ObjectScene());
    FuzzInitialize(argc, argv, seeds);
    FuzzEngineStart();
    DrawWarmReset(VIDEO_MODE_640x480);
    DrawSortWarmReset();
    FMatrixWarmReset();
    HAnimWarmReset(32, 1024);
    HModelWarmReset(16, 1024);
    ModelWarmReset();
    TextureWarmReset(64);
    SceneLightsWarmReset(64);
    ShadowWarmReset(16);
    PolyCollideWarmReset(1024, 1024, 16, 1024);
    DeltaTime = RealDeltaTime = 1.0f / 60.0f;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("F.CSF", data, size);
    Play(QorCutScenePlay("F", 2.0f, 0, 1.0f));
    // Memory mode: the image carries its size in its header.
    if (size >= csf::HEADER_SIZE) {
        // A copy, because libFuzzer's data must not be changed and the size is patched in below.
        // It has to outlive Play, which stops the scene before the vector is freed.
        std::vector<uint8_t> image(data, data + size);
        // The call below passes no length, so the size in the header must be the real one, or the
        // player could read past the buffer. A 100-byte input gets 00 00 00 64 at bytes 12 to 15.
        BeWrite32(image.data() + 12, uint32_t(size));
        Play(QorCutScenePlay(reinterpret_cast<const char*>(image.data()), -1.0f, 0, 1.0f));
    }
    return 0;
}
