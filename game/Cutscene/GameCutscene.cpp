// The game's side of cut scenes.
#include "game/Cutscene/GameCutscene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "engine/SceneLights.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"

namespace {

// Ties a playing cut scene to the wrestler's model, his items and a per-frame task, all through
// the shared state G. GameCutscenePlay selects the entrance record, hooks two handlers into the
// scene and inserts the task; GameCutsceneSetModel then supplies the model and loads the items, at
// once or in a later call. The handlers react to scene commands: they set the camera, stream
// animations in and switch them, while the task advances whatever is playing and places the items.
// RenderCutsceneItems draws the items once after each task update. GameCutsceneStop undoes all of
// it, whereas GameCutsceneFlush removes just the task.
constexpr uint32_t SPOTLIGHT_FLAG = 0x00400000u;
// The id of the one entrance that hides the ropes and plays its items only in the first section.
constexpr int32_t ROPELESS_ENTRANCE = 8;
// The entrance whose items wait for the second section.
constexpr int32_t LATE_ITEMS_ENTRANCE = 1;

GameCutsceneState G;

// Runs 0, 1, 2 and back to 0. Spool-load and animation-change commands both read the counter first
// and then advance it, so between commands it names the section of the next command. Three loads
// in a row therefore bring it back to 0, ready for the first change.
void AdvanceSection() { G.currentAnimSection = (G.currentAnimSection + 1) % 3; }

bool ItemsFollow() { return !(G.cutsceneInfoId == ROPELESS_ENTRANCE && G.currentAnimSection != 0); }

// Returns null when the model has no matrices to animate, so callers may pass an item that failed
// to load. Clearing blendTime makes the new animation start without a blend from the old pose.
s_hanim* PlayOn(s_hmodel* model, uint32_t id) {
    if (!model || !model->hmatrix) return nullptr;
    s_hanim* a = HAnimPlay(id, 1.0f, 0, 0, model->hmatrix, nullptr, model->fmatrix, model, 0);
    if (a) a->blendTime = 0.0f;
    return a;
}

// Takes the pointer by reference so that the slot in G is emptied along with the stop; a second
// call on the same slot does nothing.
void StopAnim(s_hanim*& a) {
    if (a) HAnimStop(a);
    a = nullptr;
}

// May be called repeatedly: Play, Flush and Stop all use it, and the cleared pointer keeps a task
// from being killed twice.
void KillTask() {
    if (G.RenderThread) ThreadKill(G.RenderThread);
    G.RenderThread = nullptr;
}

// The offset of an entrance's items towards the camera, by roster slot.
float ItemOffset(int32_t slot) {
    switch (slot) {
        case 3: case 6: case 20: case 23: case 27: case 28: return 0.07f;
        case 4: case 9: return 0.04f;
        case 15: return -0.02f;
        default: return 0.0f;
    }
}

void PlaceItem(int32_t i) {
    s_Matrix4 m = IDMatrix4;
    const float offset = ItemOffset(G.cutsceneInfoId + 1);
    if (offset != 0.0f && G.cinHModel) {
        s_Vector3 hips;
        HModelGetBonePosition(G.cinHModel, 1, &hips);
        s_Vector3 d = {G.currentCameraPos.x - hips.x, G.currentCameraPos.y - hips.y, G.currentCameraPos.z - hips.z, 0};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A camera exactly on the bone gives a length of zero; the item then stays unshifted
        // instead of dividing by zero.
        const float k = len > 0.0f ? offset / len : 0.0f;
        m.element[3] = d.x * k;
        m.element[7] = d.y * k;
        m.element[11] = d.z * k;
    }
    Matrix4RotateY(&m, 1.5708f);
    const s_Vector3 scale = {0.01f, 0.01f, 0.01f, 0.0f};
    HModelUpdateMatrixAndScale(G.cinHModelItems[i], &m, &scale);
}

}  // namespace

const GameCutsceneState& GameCutsceneGetState() { return G; }

s_qor_cut_scene* GameOpenCutscene(const char* name) { return QorCutScenePlay(name, 2.0f, 0, 1.0f); }

void GameCutscenePlay(s_qor_cut_scene* cutscene, s_hmodel* model, int playerId) {
    if (!cutscene) return;
    HeapPrintAvail("GameCutscene IN");
    // A task left by a scene that was stopped without a flush goes first.
    KillTask();
    G.RenderThread = ThreadInsertPriorityDebug("GameCutsceneThread", nullptr, nullptr, GameCutsceneThread, nullptr, 5200);
    QorCutSceneSetPreCmdCallback(cutscene, GameCutsceneCmdPreHandler);
    QorCutSceneSetCmdCallback(cutscene, GameCutsceneCmdHandler);
    // Roster slots count from 1 and records from 0, so slot 9 uses record 8. The last record is
    // empty, so index 30 and above become -1, which means an entrance without items.
    G.cutsceneInfoId = playerId - 1;
    if (G.cutsceneInfoId >= CUTSCENE_DATA_SET_COUNT - 1) G.cutsceneInfoId = -1;
    G.currentItemCount = 0;
    if (G.cutsceneInfoId >= 0) {
        const int32_t n = CutsceneDataSet[G.cutsceneInfoId].itemCount;
        // Clamped to the size of the record's items array, because later loops index that array
        // with this count.
        G.currentItemCount = n < 0 ? 0 : n > CUTSCENE_MAX_ITEMS ? CUTSCENE_MAX_ITEMS : n;
    }
    if (!G.FXWad) G.FXWad = WadLoad("PARTICLE/FX.WAD", 0);
    G.currentAnimSection = 0;
    // Comes last because GameCutsceneSetModel relies on the record index and item count set above.
    // Without a model, the caller can hand one over later through the same function.
    if (model) GameCutsceneSetModel(model);
}

void GameCutsceneSetModel(s_hmodel* introModel) {
    if (!introModel) return;
    const s_Vector3 at = {0.0f, 100.0f, 0.0f, 0.0f};
    const s_Vector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    // A second call replaces the light, so G never holds more than one.
    if (G.spotlight) SceneLightsFree(G.spotlight);
    G.spotlight = SceneLightsAddPoint(&at, &white, 100000.0f, 0.0f, 32767);
    if (G.spotlight) G.spotlight->flags |= SPOTLIGHT_FLAG;
    G.cinHModel = introModel;
    HModelStopAnim(introModel);
    // A positive count also guarantees a valid record index, which the table lookup below depends
    // on.
    if (G.currentItemCount <= 0) return;
    const s_cutscene_info& info = CutsceneDataSet[G.cutsceneInfoId];
    char wadName[96];
    // The precision limits the read to the 64-byte name field even if it has no terminator. The
    // longest result is 6 + 64 + 4 characters plus the terminator, 75 bytes, which fits the
    // buffer.
    std::snprintf(wadName, sizeof wadName, "CHARS/%.64s.WAD", info.wadName);
    s_wad* wad = WadLoad(wadName, 0);
    // The models are loaded while their WAD is open; it is released straight afterwards.
    for (int32_t i = 0; i < G.currentItemCount; ++i) G.cinHModelItems[i] = HModelLoad(info.items[i].modelName, 0);
    if (wad) WadFree(wad);
    if (G.cinHModelItems[0]) {
        s_Matrix4 m = IDMatrix4;
        Matrix4RotateY(&m, 1.5708f);
        const s_Vector3 scale = {0.01f, 0.01f, 0.01f, 0.0f};
        HModelUpdateMatrixAndScale(G.cinHModelItems[0], &m, &scale);
    }
}

int32_t QorCSCmdSetCamera(s_qor_cut_scene*, s_cs_cmd_queue* queue, s_cs_cmd*) {
    s_CS_CMD_SET_CAMERA cam;
    // The record size is compared before reading, so a command of another layout leaves the camera
    // and the stored position untouched.
    if (!queue || !queue->data || queue->cmd.size != int32_t(csf::RecordSize<s_CS_CMD_SET_CAMERA>())) return 0;
    csf::Read(queue->data, cam);
    s_Matrix4 m;
    s_Vector3 p;
    QorCutSceneCameraView(cam, &m, &p);
    DrawSetCamera(&m, &p, nullptr);
    DrawSetHorizontalFOV(cam.fov);
    // Kept for PlaceItem, which shifts items towards this point.
    G.currentCameraPos = p;
    return 0;
}

// Takes camera commands on both their first call and their updates, and answers 1 for them
// whatever QorCSCmdSetCamera returned. Everything else gets 0 and is left to the scene player.
int32_t GameCutsceneCmdPreHandler(s_qor_cut_scene* cutscene, s_cs_cmd_queue* queue, e_cs_func_type type, s_cs_cmd* cmd) {
    if ((type == CS_FUNC_CMD || type == CS_FUNC_UPDATE) && queue && queue->cmd.type == CS_CMD_TYPE_SET_CAMERA) {
        QorCSCmdSetCamera(cutscene, queue, cmd);
        return 1;
    }
    return 0;
}

int32_t GameCutsceneCmdHandler(s_qor_cut_scene* cutscene, s_cs_cmd_queue* queue, e_cs_func_type type, s_cs_cmd*) {
    if (type == CS_FUNC_UPDATE) return 1;
    if (type != CS_FUNC_CMD || !queue) return 0;
    switch (queue->cmd.type) {
        case CS_CMD_TYPE_CHANGE_INTRO_ANIM: {
            s_CS_CMD_CHANGE_INTRO_ANIM c;
            if (queue->cmd.size != int32_t(csf::RecordSize<s_CS_CMD_CHANGE_INTRO_ANIM>()) || !queue->data) return 0;
            csf::Read(queue->data, c);
            // A scene without a wrestler (the arena intro) has nothing to animate; the sections still advance.
            if (G.cinHModel) {
                StopAnim(G.cinAnim);
                G.cinAnim = PlayOn(G.cinHModel, uint32_t(c.id));
                // When this is false, the items keep the animation they already have instead of
                // being stopped.
                if (ItemsFollow()) {
                    for (int32_t i = 0; i < G.currentItemCount; ++i) {
                        StopAnim(G.cinAnimItems[i]);
                        // The section is read before AdvanceSection runs. An own id of 0 means
                        // that the item plays the wrestler's animation id.
                        const int32_t own = CutsceneDataSet[G.cutsceneInfoId].items[i].animIds[G.currentAnimSection];
                        G.cinAnimItems[i] = PlayOn(G.cinHModelItems[i], uint32_t(own ? own : c.id));
                    }
                }
            }
            AdvanceSection();
            return 1;
        }
        case CS_CMD_TYPE_ANIM_SPOOL_LOAD: {
            s_CS_CMD_ANIM_SPOOL_LOAD c;
            if (queue->cmd.size != int32_t(csf::RecordSize<s_CS_CMD_ANIM_SPOOL_LOAD>()) || !queue->data) return 0;
            csf::Read(queue->data, c);
            // The spool file stays open across the wrestler's load and those of his items, and is
            // closed only after the last wait has ended.
            HAnimOpenSpoolFile("ANIM/CUTSANIM.WAD");
            const uint32_t id = uint32_t(SymbolTransDataId(uint32_t(c.id)));
            DEBUG_PRINT("Spooling - Bank %d, Anim %d (%d)\n", int(id >> 16), int(id & 0xFFFF),
                        int(uint32_t(c.id) & 0x7FFFFFFFu));
            LoadSpooledAnim(cutscene, c.id);
            if (ItemsFollow()) {
                for (int32_t i = 0; i < G.currentItemCount; ++i) {
                    const int32_t own = CutsceneDataSet[G.cutsceneInfoId].items[i].animIds[G.currentAnimSection];
                    if (own) LoadSpooledAnim(cutscene, own);
                }
            }
            AdvanceSection();
            // LoadSpooledAnim suspends the scene's thread for each load; it is released here once,
            // after the items have arrived too, so the scene doesn't run on with half of its
            // animations.
            if (cutscene && cutscene->thread) cutscene->thread->suspend = 0;
            HAnimCloseSpoolFile();
            return 1;
        }
        // Accepted without doing anything; spooled animations stay loaded until GameCutsceneStop
        // frees them.
        case CS_CMD_TYPE_ANIM_SPOOL_FREE_ALL:
        case CS_CMD_TYPE_START_EMITTER:
        case CS_CMD_TYPE_STOP_EMITTER:
            return 1;
        default:
            return 0;
    }
}

// Requests one animation and waits until it has arrived or the frame limit is reached. The
// translated id holds the bank in its upper 16 bits and the index in the lower: 0x00030005 is
// animation 5 of bank 3, which needs at least 6 animations there. A refused id is neither listed
// nor waited for.
void LoadSpooledAnim(s_qor_cut_scene* cutscene, int animId) {
    QOR_ASSERT_MSG(G.SpooledAnimCount < MAX_SPOOLED_ANIMS, "SpooledAnimCount<MAX_SPOOLED_ANIMS", "GameCutscene",
                   __LINE__, "Need to increase SpooledAnimCount!\n");
    // The streamer stops the program on an animation of no loaded bank: a scene's damaged id is refused
    // here instead.
    const int32_t id = SymbolTransDataId(uint32_t(animId));
    const s_hanim_header* bank = id < 0 ? nullptr : HAnimGetBank(uint32_t(id) >> 16);
    if (!bank || int32_t(id & 0xFFFF) >= bank->numAnim) {
        DEBUG_PRINT("GameCutscene: animation %d is not loaded, not spooled!\n", animId);
        return;
    }
    // Listed before the wait, so GameCutsceneStop also frees an animation whose wait was given up.
    G.SpooledAnims[G.SpooledAnimCount++] = uint32_t(animId);
    G.AnimSpoolQueue = HAnimLoadSpooledAnim(uint32_t(animId));
    if (cutscene && cutscene->thread) cutscene->thread->suspend = 1;
    int32_t frames = 0;
    while (G.AnimSpoolQueue && !HAnimLoadSpoolFinished(G.AnimSpoolQueue)) {
        if (frames++ >= CUTSCENE_SPOOL_WAIT_FRAMES) {
            DEBUG_PRINT("GameCutscene: animation %d did not arrive, giving up!\n", animId);
            std::memset(G.AnimSpoolQueue, 0, sizeof *G.AnimSpoolQueue);
            G.AnimSpoolQueue = nullptr;
            break;
        }
        EventWait(1);
    }
}

void UpdateLoopedParticles() {
    // Nothing of this build adds looped particles, so there is nothing to walk.
}

void GameCutsceneThread(s_thread*, void*) {
    if (GamePaused() || !G.cinAnim) return;
    UpdateLoopedParticles();
    // The wrestler is updated before the items, since PlaceItem reads one of his bones.
    if (G.cinHModel && G.cinHModel->hmatrix) HAnimUpdate(G.cinAnim, G.cinHModel->hmatrix, G.cinHModel->fmatrix, 0);
    if (G.cutsceneInfoId == LATE_ITEMS_ENTRANCE && G.currentAnimSection == 0) return;
    for (int32_t i = 0; i < G.currentItemCount && G.cinAnimItems[i]; ++i) {
        s_hmodel* item = G.cinHModelItems[i];
        if (item && item->hmatrix) HAnimUpdate(G.cinAnimItems[i], item->hmatrix, item->fmatrix, 0);
        if (item) PlaceItem(i);
        // Lets the next RenderCutsceneItems call draw again; without a fresh update, repeated
        // calls draw nothing.
        G.bRendered = 0;
    }
}

void RenderCutsceneItems() {
    if (G.bRendered) return;
    const uint32_t fade = DrawContext.viewport ? DrawContext.viewport->fadeColor : 0;
    // The items are left out once the low byte of the fade colour reaches 250. The frame still
    // counts as rendered.
    if ((fade & 0xFFu) < 250u)
        for (int32_t i = 0; i < G.currentItemCount; ++i)
            if (G.cinHModelItems[i]) HModelDraw(G.cinHModelItems[i]);
    G.bRendered = 1;
}

void GameCutsceneFlush() { KillTask(); }

void GameCutsceneStop(s_qor_cut_scene* cutscene) {
    if (!cutscene) return;
    // The handlers are detached first, so no scene command can reach the models and animations
    // released below.
    QorCutSceneSetPreCmdCallback(cutscene, nullptr);
    QorCutSceneSetCmdCallback(cutscene, nullptr);
    if (G.cinHModel) HModelStopAnim(G.cinHModel);
    // The wrestler's model is only let go, not freed: it came from the caller. The item models
    // were loaded here and are freed here.
    G.cinHModel = nullptr;
    StopAnim(G.cinAnim);
    for (int32_t i = 0; i < G.currentItemCount; ++i) {
        if (G.cinHModelItems[i]) {
            HModelStopAnim(G.cinHModelItems[i]);
            HModelFree(G.cinHModelItems[i]);
        }
        G.cinHModelItems[i] = nullptr;
        StopAnim(G.cinAnimItems[i]);
    }
    if (G.spotlight) SceneLightsFree(G.spotlight);
    G.spotlight = nullptr;
    while (G.SpooledAnimCount > 0) HAnimFreeSpooledAnim(G.SpooledAnims[--G.SpooledAnimCount]);
    HAnimFreeAllSpooledAnims();
    if (G.AnimSpoolQueue) std::memset(G.AnimSpoolQueue, 0, sizeof *G.AnimSpoolQueue);
    G.AnimSpoolQueue = nullptr;
    if (G.FXWad) WadFree(G.FXWad);
    G.FXWad = nullptr;
    KillTask();
    HeapPrintAvail("GameCutscene OUT");
}
