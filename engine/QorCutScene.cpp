// The cut-scene player.
#include "engine/QorCutScene.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/Data.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/DrawSort.h"
#include "engine/ParticleSystem.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SceneLights.h"
#include "engine/Sfx.h"
#include "engine/Shadow.h"
#include "engine/SoftAssert.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/World.h"

// Plays a cut scene by reading a header, definition and instance lists and then a stream of timed
// commands, from a file or a memory image, and running the commands as the scene clock reaches
// them. QorCutScenePlay builds the shared s_qor_cut_scene record and starts two threads.
// QorCutSceneThread reads ahead through a state machine, queues commands and executes those due,
// while QorCutSceneRenderThread updates and submits the objects they created. Execution and
// drawing both wait for CS_FLAG_PreLoadDone. END merely changes the state; QorCutSceneStop
// releases the memory, the file and both threads.
const s_cs_cmd_type_name CutSceneCommandTypes[CS_CMD_TYPE_COUNT + 1] = {
    {CS_CMD_TYPE_NOP, "NOP", "Nop"},
    {CS_CMD_TYPE_END, "END", "End"},
    {CS_CMD_TYPE_LOAD_TEXTURE, "LOAD_TEXTURE", "Load Texture"},
    {CS_CMD_TYPE_FREE_TEXTURE, "FREE_TEXTURE", "Free Texture"},
    {CS_CMD_TYPE_LOAD_MODEL, "LOAD_MODEL", "Load Model"},
    {CS_CMD_TYPE_FREE_MODEL, "FREE_MODEL", "Free Model"},
    {CS_CMD_TYPE_LOAD_ANIM, "LOAD_ANIM", "Load Anim"},
    {CS_CMD_TYPE_FREE_ANIM, "FREE_ANIM", "Free Anim"},
    {CS_CMD_TYPE_LOAD_PARTICLE, "LOAD_PARTICLE", "Load Particle"},
    {CS_CMD_TYPE_FREE_PARTICLE, "FREE_PARTICLE", "Free Particle"},
    {CS_CMD_TYPE_LOAD_SPRITE, "LOAD_SPRITE", "Load Sprite"},
    {CS_CMD_TYPE_FREE_SPRITE, "FREE_SPRITE", "Free Sprite"},
    {CS_CMD_TYPE_LOAD_SFX_BANK, "LOAD_SFX_BANK", "Load Sfx Bank"},
    {CS_CMD_TYPE_FREE_SFX_BANK, "FREE_SFX_BANK", "Free Sfx Bank"},
    {CS_CMD_TYPE_SET_CAMERA, "SET_CAMERA", "Set Camera"},
    {CS_CMD_TYPE_DRAW_TRILIST_2D, "DRAW_TRILIST_2D", "Draw 2d Triangles"},
    {CS_CMD_TYPE_FADE_IN, "FADE_IN", "Fade In"},
    {CS_CMD_TYPE_FADE_OUT, "FADE_OUT", "Fade Out"},
    {CS_CMD_TYPE_SET_FADE, "SET_FADE", "SET_FADE"},
    {CS_CMD_TYPE_PLAY_STREAM, "PLAY_STREAM", "Play Stream"},
    {CS_CMD_TYPE_STOP_STREAM, "STOP_STREAM", "Stop Stream"},
    {CS_CMD_TYPE_PLAY_SFX, "PLAY_SFX", "Play Sfx"},
    {CS_CMD_TYPE_STOP_SFX, "STOP_SFX", "Stop Sfx"},
    {CS_CMD_TYPE_PLAY_PARTICLE, "PLAY_PARTICLE", "Play Particle"},
    {CS_CMD_TYPE_STOP_PARTICLE, "STOP_PARTICLE", "Stop Particle"},
    {CS_CMD_TYPE_OBJECT_CREATE, "OBJECT_CREATE", "Object Create"},
    {CS_CMD_TYPE_OBJECT_DESTROY, "OBJECT_DESTROY", "Object Destroy"},
    {CS_CMD_TYPE_OBJECT_SET_POS, "OBJECT_SET_POS", "Object Set Position"},
    {CS_CMD_TYPE_OBJECT_PLAY_ANIM, "OBJECT_PLAY_ANIM", "Object Play Anim"},
    {CS_CMD_TYPE_OBJECT_STOP_ANIM, "OBJECT_STOP_ANIM", "Object Stop Anim"},
    {CS_CMD_TYPE_OBJECT_FADE_IN, "OBJECT_FADE_IN", "Object Fade In"},
    {CS_CMD_TYPE_OBJECT_FADE_OUT, "OBJECT_FADE_OUT", "Object Fade Out"},
    {CS_CMD_TYPE_GAME_GAMESTATE_SET, "GAME_GAMESTATE_SET", "GameState Set"},
    {CS_CMD_TYPE_GAME_GAMESTATE_CLEAR, "GAME_GAMESTATE_CLEAR", "GameState Clear"},
    {CS_CMD_TYPE_GAME_OBJECT_CREATE, "GAME_OBJECT_CREATE", "Game Object Create"},
    {CS_CMD_TYPE_GAME_OBJECT_PLAY_ANIM, "GAME_OBJECT_PLAY_ANIM", "Game Object Play Anim"},
    {CS_CMD_TYPE_GAME_OBJECT_SET_POSITION, "GAME_OBJECT_SET_POSITION", "Game Object Set Position"},
    {CS_CMD_TYPE_GAME_OBJECT_HIDE, "GAME_OBJECT_HIDE", "Game Object Hide"},
    {CS_CMD_TYPE_GAME_OBJECT_SHOW, "GAME_OBJECT_SHOW", "Game Object Show"},
    {CS_CMD_TYPE_GAME_WARP, "GAME_WARP", "Warp"},
    {CS_CMD_TYPE_GAME_LEVEL_HIDE, "GAME_LEVEL_HIDE", "Level Hide"},
    {CS_CMD_TYPE_GAME_LEVEL_SHOW, "GAME_LEVEL_SHOW", "Level Show"},
    {CS_CMD_TYPE_GAME_END_MISSION, "GAME_END_MISSION", "End Mission"},
    {CS_CMD_TYPE_GAME_PLAYER_SET_POSITION, "GAME_PLAYER_SET_POSITION", "Player Set Position"},
    {CS_CMD_TYPE_SPEECH, "SPEECH", "Play Speech"},
    {CS_CMD_TYPE_SFX, "SFX", "Play Sfx"},
    {CS_CMD_TYPE_GAME_PLAY_PARTICLE, "GAME_PLAY_PARTICLE", "Play Particle"},
    {CS_CMD_TYPE_CHANGE_INTRO_ANIM, "CHANGE_INTRO_ANIM", "CHANGE_INTRO_ANIM"},
    {CS_CMD_TYPE_ANIM_SPOOL_LOAD, "ANIM_SPOOL_LOAD", "ANIM_SPOOL_LOAD"},
    {CS_CMD_TYPE_ANIM_SPOOL_WAIT_FOR_LOAD, "ANIM_SPOOL_WAIT_FOR_LOAD", "ANIM_SPOOL_WAIT_FOR_LOAD"},
    {CS_CMD_TYPE_ANIM_SPOOL_FREE, "ANIM_SPOOL_FREE", "ANIM_SPOOL_FREE"},
    {CS_CMD_TYPE_ANIM_SPOOL_FREE_ALL, "ANIM_SPOOL_FREE_ALL", "ANIM_SPOOL_FREE_ALL"},
    {CS_CMD_TYPE_START_EMITTER, "START_EMITTER", "START_EMITTER"},
    {CS_CMD_TYPE_STOP_EMITTER, "STOP_EMITTER", "STOP_EMITTER"},
    {0, nullptr, nullptr},
};

namespace {

// Minimum and maximum corners of a box 10 units on a side, handed to the collision cache together
// with an object's position.
const s_Vector3 QorCutScenePolyCacheBounds[2] = {{-5.0f, -5.0f, -5.0f, 0.0f}, {5.0f, 5.0f, 5.0f, 0.0f}};

// A scene has one source for its whole life: fmdata is set by QorCutScenePlay for a memory image
// and stays null for a file.
bool FileMode(const s_qor_cut_scene* cs) { return cs->fmdata == nullptr; }

// Starts a read of `length` bytes at the read position into `out`, then waits for it in WAIT_IO with
// `next` to follow. The caller has checked that the bytes lie inside the file.
void StartRead(s_qor_cut_scene* cs, void* out, uint32_t length, e_cs_state next) {
    // A length of zero starts no read but still passes through WAIT_IO, so the caller's next state
    // follows in either case.
    if (FileMode(cs)) {
        if (length) FileReadBytesAsync(cs->fid, out, length);
    } else if (length) {
        // The copy is complete at once, which is why WAIT_IO lets a memory scene straight through.
        std::memcpy(out, cs->fmdata + cs->fmoffset, length);
    }
    // The offset counts bytes asked for, not bytes arrived, so it moves on before an asynchronous
    // read has finished. The buffer behind out must stay allocated until WAIT_IO has passed.
    cs->fmoffset += length;
    cs->nextState = next;
    cs->state = CS_STATE_WAIT_IO;
}

// The first test keeps the unsigned subtraction from wrapping when the offset lies beyond the
// size. With a size of 100 and an offset of 90, a length of 10 fits and 11 does not.
bool Remains(const s_qor_cut_scene* cs, uint64_t length) {
    return cs->fmoffset <= cs->filesize && length <= uint64_t(cs->filesize - cs->fmoffset);
}

void CloseFile(s_qor_cut_scene* cs) {
    // Pending reads are flushed before the handle they use is closed.
    if (cs->fid > 0) {
        FileIoFlush();
        FileClose(cs->fid);
    }
    // Zero stands for no open file. QorCutSceneUpdateIo comes here on every pass in its end
    // states, and this makes the later calls do nothing.
    cs->fid = 0;
}

// Only records the failure. The state machine's ERROR case then closes the file, and the
// allocations stay until QorCutSceneStop.
void Error(s_qor_cut_scene* cs, const char* why) {
    DEBUG_PRINT("QorCutScene: %s - %s!\n", cs->filename, why);
    cs->state = CS_STATE_ERROR;
}

// The end of the file without END: an END of its own at the last command's time ends the scene.
void QueueMadeUpEnd(s_qor_cut_scene* cs) {
    DEBUG_PRINT("QorCutScene: %s ends without END!\n", cs->filename);
    QorFree(cs->cmdData);
    cs->cmdData = nullptr;
    // The made-up command goes through the queue like a stored one, so the commands ahead of it
    // still run. If the last command read stood at 12.5 seconds, the scene ends when its clock
    // gets there.
    cs->cmd = s_cs_cmd{CS_CMD_TYPE_END, cs->lastCmdTime, 0, 0};
    cs->state = CS_STATE_QUEUE_CMD;
}

// The stored definitions and instances, once they have arrived, become native records.
void ConvertLists(s_qor_cut_scene* cs) {
    // Runs once, on the first pass through READ_CMD: clearing listBytes at the end is what keeps
    // later passes out. The stored layout is all definitions followed by all instances.
    const s_cs_header& h = cs->header;
    for (int32_t i = 0; i < h.numData; ++i) {
        csf::Read(cs->listBytes + i * csf::DATA_DEF_SIZE, cs->dataList[i]);
        // The name is used as a C string from here on, so its last byte is forced to zero whatever
        // the file holds.
        cs->dataList[i].name[csf::NAME_LENGTH - 1] = 0;
        // Must start null, because FreeData takes any other value for a loaded asset.
        cs->dataList[i].data = nullptr;
    }
    for (int32_t i = 0; i < h.numObjects; ++i)
        csf::Read(cs->listBytes + h.numData * csf::DATA_DEF_SIZE + i * csf::INSTANCE_SIZE, cs->instanceList[i]);
    QorFree(cs->listBytes);
    cs->listBytes = nullptr;
}

const char* ModelNameOf(const s_hmodel* h) {
    return h && h->model && h->model->dataEntry ? h->model->dataEntry->name : "";
}

// Adds at the tail, so the queue keeps the order of the file and is not sorted by time.
void Append(s_qor_cut_scene* cs, s_cs_cmd_queue* e) {
    e->next = nullptr;
    e->prev = cs->queueTail;
    if (cs->queueTail) cs->queueTail->next = e;
    else cs->queueHead = e;
    cs->queueTail = e;
}

// Takes the entry out of the list but frees nothing; the caller still owns the record and its data
// and must release both.
void Unlink(s_qor_cut_scene* cs, s_cs_cmd_queue* e) {
    if (e->prev) e->prev->next = e->next;
    else cs->queueHead = e->next;
    if (e->next) e->next->prev = e->prev;
    else cs->queueTail = e->prev;
}

// The extension is the only record of what the untyped data pointer really is, so it selects the
// matching release function. Comparing four characters includes the terminator, so "PHM" matches
// but a longer text starting with it does not.
void FreeData(s_cs_data_def& d) {
    if (!d.data) return;
    if (!std::strncmp(d.ext, "PHM", 4)) ModelFree(static_cast<s_model*>(d.data));
    else if (!std::strncmp(d.ext, "PHA", 4)) HAnimFree(static_cast<s_hanim_header*>(d.data));
    else if (!std::strncmp(d.ext, "TIM", 4)) TextureFree(static_cast<s_texture*>(d.data));
    else if (!std::strncmp(d.ext, "SPR", 4)) SpriteFree(static_cast<s_sprite_set*>(d.data));
    else if (!std::strncmp(d.ext, "SFX", 4)) SfxFree(static_cast<s_sfx_bank*>(d.data));
    else if (!std::strncmp(d.ext, "PAT", 4)) ParticleSystemAttrFree(static_cast<s_PARTSYS_ATTR*>(d.data));
    // Clearing the pointer lets a free command, a reload and QorCutSceneStop all reach the same
    // definition without releasing it twice.
    d.data = nullptr;
}

// Turns the bytes of one load command into an asset and returns it untyped. CommandValid has
// already matched the command type to the definition's extension; without that, FreeData would
// later pick the wrong release function.
void* LoadData(int32_t type, const char* name, uint8_t* data, uint32_t size) {
    switch (type) {
        case CS_CMD_TYPE_LOAD_TEXTURE: return TextureLoad(name, data, size);
        case CS_CMD_TYPE_LOAD_MODEL: return ModelLoad(name, data, size);
        case CS_CMD_TYPE_LOAD_ANIM: return HAnimLoad(name, data, 0, size);
        case CS_CMD_TYPE_LOAD_PARTICLE: return ParticleSystemAttrLoad(name, data, 0, size);
        case CS_CMD_TYPE_LOAD_SPRITE: return SpriteLoad(name, data, size);
        case CS_CMD_TYPE_LOAD_SFX_BANK: return SfxLoadSized(name, data, size);
        default: return nullptr;
    }
}

// Decodes a command's data record; false (out untouched) when the size or the buffer does not fit. CommandValid
// has checked the size of every command Execute runs, and data of that size is always read in, so Execute's
// reads succeed; Execute skips the command if one ever fails.
template <class R> bool ReadData(const s_cs_cmd_queue* e, R& out) {
    if (e->cmd.size != int32_t(csf::RecordSize<R>()) || !e->data) return false;
    csf::Read(e->data, out);
    return true;
}

// The index comes from the file as an unsigned number, so one upper bound is enough: 0xFFFFFFFF
// fails like any other index that is too large. It also fails while no list has been allocated.
bool ObjectIndex(const s_qor_cut_scene* cs, uint32_t i) { return cs->objectList && i < uint32_t(cs->header.numObjects); }
bool DataIndex(const s_qor_cut_scene* cs, uint32_t i) { return cs->dataList && i < uint32_t(cs->header.numData); }

// A definition of the extension a load or free command needs.
bool DataOfExt(const s_qor_cut_scene* cs, uint32_t i, const char* ext) {
    // The bounds test has to come first, as the comparison reads the list entry.
    return DataIndex(cs, i) && !std::strncmp(cs->dataList[i].ext, ext, csf::EXT_LENGTH);
}

// Checks a command's sizes and indices before it runs; false for a damaged one.
bool CommandValid(const s_qor_cut_scene* cs, const s_cs_cmd_queue* e) {
    const s_cs_cmd& c = e->cmd;
    // Rules out types outside the enumeration before they are used to look up sizes and names.
    if (c.type < 0 || c.type >= CS_CMD_TYPE_COUNT) return false;
    // A negative result means the type has no fixed data size. For the others the size must match
    // exactly, and the direct reads from e->data further down rely on that.
    const int32_t need = csf::CommandDataSize(c.type);
    if (need >= 0 && c.size != need) return false;
    // A load needs actual bytes for its loader and a definition of the right kind to store the
    // result in.
    if (csf::IsLoad(c.type)) return c.size > 0 && DataOfExt(cs, c.parm, csf::CommandExt(c.type));
    if (csf::IsFree(c.type)) return DataOfExt(cs, c.parm, csf::CommandExt(c.type));
    switch (c.type) {
        case CS_CMD_TYPE_OBJECT_CREATE: case CS_CMD_TYPE_OBJECT_DESTROY: case CS_CMD_TYPE_OBJECT_FADE_IN:
        case CS_CMD_TYPE_OBJECT_FADE_OUT:
            // The stored record begins with the object index, read here straight from its
            // big-endian bytes.
            return ObjectIndex(cs, BeRead32(e->data));
        case CS_CMD_TYPE_OBJECT_SET_POS:
            // Both words are checked against the object count, since the instance list holds one
            // entry per object.
            return ObjectIndex(cs, BeRead32(e->data)) && ObjectIndex(cs, BeRead32(e->data + 4));
        case CS_CMD_TYPE_OBJECT_PLAY_ANIM:
            return ObjectIndex(cs, BeRead32(e->data)) && DataOfExt(cs, BeRead32(e->data + 4), "PHA");
        case CS_CMD_TYPE_OBJECT_STOP_ANIM:
            // This command carries its object index in parm, not in a data record.
            return ObjectIndex(cs, c.parm);
        default:
            // The remaining types have had only their type and size checked. What game commands
            // hold is left to the handler that receives them.
            return true;
    }
}

// Fills the object slot from the instance of the same index. On failure the slot is left without a
// model, a state the other object functions test for and treat as empty.
void ObjectCreate(s_qor_cut_scene* cs, uint32_t index) {
    s_cs_object* o = &cs->objectList[index];
    const s_cs_instance* inst = &cs->instanceList[index];
    // A second create for a slot still in use releases the old model, animation, shadow and
    // collision cache first, as their pointers are about to be overwritten.
    if (o->hmodel) QorCutSceneObjectFree(o);
    // CommandValid checked the object index only; the definition number inside the instance comes
    // from the file too and is checked here.
    if (!DataIndex(cs, inst->dataId)) {
        DEBUG_PRINT("QorCutScene: %s - object %u names definition %u!\n", cs->filename, unsigned(index),
                    unsigned(inst->dataId));
        return;
    }
    const char* name = GetHModelName(cs->dataList[inst->dataId].name, 0);
    o->hmodel = HModelLoad(name, 0);
    if (!o->hmodel) return;
    DEBUG_PRINT("%s\n", name);
    // A negative root bone becomes a very large unsigned number. It then fails the bone count test
    // in QorCutSceneObjectUpdateCenter, which falls back to the object's own matrix.
    o->centerBone = uint32_t(o->hmodel->rootBone);
    o->ambientLight = CS_AMBIENT_LIGHT_OBJECT;
    // Setting the position does nothing without a model, so it follows the load, and the centre is
    // computed from the matrix it writes.
    QorCutSceneObjectSetPos(o, inst);
    QorCutSceneObjectUpdateCenter(o);
    // Allocated ahead of the shadow, which is given the cache. It may be null, and the later uses
    // test for that.
    o->collision = PolyCollideCacheAllocDebug("QorCutScene", 1239);
    s_Vector3 pos = {inst->pos.x, inst->pos.y, inst->pos.z, 0.0f};
    if (o->collision) PolyCollideCache(o->collision, &pos, QorCutScenePolyCacheBounds);
    const float radius = o->hmodel->model ? o->hmodel->model->radius : 0.0f;
    o->shadow = ShadowAlloc(&pos, radius, o->hmodel, o->hmodel->model, o->collision);
}

// Runs one command that has already left the queue. The caller releases e->data afterwards, so a
// case that gives the buffer away must clear the pointer.
void Execute(s_qor_cut_scene* cs, s_cs_cmd_queue* e) {
    const s_cs_cmd& c = e->cmd;
    const int32_t frame = QorCutSceneFrame(c.time);
    // A damaged command is reported and skipped, and the scene carries on with the next one. The
    // cases below use their indices without further tests because of this check.
    if (!CommandValid(cs, e)) {
        DEBUG_PRINT("QorCutScene: %s - bad command [%d] type %d size %d parm %u skipped!\n", cs->filename, int(frame),
                    int(c.type), int(c.size), unsigned(c.parm));
        return;
    }
    if (c.type != CS_CMD_TYPE_SET_CAMERA && c.type != CS_CMD_TYPE_DRAW_TRILIST_2D && c.type != CS_CMD_TYPE_SET_FADE) {
        if (csf::IsLoad(c.type))
            DEBUG_PRINT("  [%d] %s %s\n", int(frame), QorCutSceneCommandName(c.type), cs->dataList[c.parm].name);
        else
            DEBUG_PRINT("  [%d] %s\n", int(frame), QorCutSceneCommandName(c.type));
    }
    switch (c.type) {
        case CS_CMD_TYPE_END:
            // Reading has already stopped at EOF by the time a queued END runs, so nothing
            // overwrites this state. Both threads return early from the next pass on.
            cs->state = CS_STATE_DONE;
            break;
        case CS_CMD_TYPE_LOAD_TEXTURE: case CS_CMD_TYPE_LOAD_MODEL: case CS_CMD_TYPE_LOAD_ANIM:
        case CS_CMD_TYPE_LOAD_PARTICLE: case CS_CMD_TYPE_LOAD_SPRITE: case CS_CMD_TYPE_LOAD_SFX_BANK: {
            s_cs_data_def& d = cs->dataList[c.parm];
            // Loading into a definition that still holds an asset replaces it.
            FreeData(d);
            // The loader owns the buffer from here on (it frees it itself when the data is refused).
            d.data = LoadData(c.type, d.name, e->data, uint32_t(c.size));
            // Without this the caller would free a buffer that now belongs to the loader.
            e->data = nullptr;
            break;
        }
        case CS_CMD_TYPE_FREE_TEXTURE: case CS_CMD_TYPE_FREE_MODEL: case CS_CMD_TYPE_FREE_ANIM:
        case CS_CMD_TYPE_FREE_PARTICLE: case CS_CMD_TYPE_FREE_SPRITE: case CS_CMD_TYPE_FREE_SFX_BANK:
            FreeData(cs->dataList[c.parm]);
            break;
        case CS_CMD_TYPE_SET_CAMERA: {
            s_CS_CMD_SET_CAMERA cam;
            if (!ReadData(e, cam)) break;
            s_Matrix4 m;
            s_Vector3 p;
            // The drawing side wants both the view matrix and the camera's position in the world,
            // so both come out of one call.
            QorCutSceneCameraView(cam, &m, &p);
            DrawSetCamera(&m, &p, nullptr);
            DrawSetFOV(cam.fov);
            break;
        }
        case CS_CMD_TYPE_FADE_IN: {
            s_CS_CMD_FADE_IN f;
            if (!ReadData(e, f)) break;
            DrawFade(FADE_IN, f.time, 0, 0);
            break;
        }
        case CS_CMD_TYPE_FADE_OUT: {
            s_CS_CMD_FADE_OUT f;
            if (!ReadData(e, f)) break;
            DrawFade(FADE_OUT, f.time, f.color, 0);
            break;
        }
        case CS_CMD_TYPE_SET_FADE: {
            s_CS_CMD_SET_FADE f;
            if (!ReadData(e, f)) break;
            // The fade level goes into the low byte with the other bits zero: an alpha of 0.5
            // gives 127.5, cut to 127. The step through int32_t is there because converting a
            // negative float straight to an unsigned type is undefined.
            if (DrawContext.viewport) DrawContext.viewport->fadeColor = uint32_t(int32_t(255.0f * f.alpha));
            break;
        }
        case CS_CMD_TYPE_OBJECT_CREATE:
            ObjectCreate(cs, BeRead32(e->data));
            break;
        case CS_CMD_TYPE_OBJECT_DESTROY: {
            s_cs_object* o = &cs->objectList[BeRead32(e->data)];
            if (o->hmodel) DEBUG_PRINT("%s\n", ModelNameOf(o->hmodel));
            QorCutSceneObjectFree(o);
            break;
        }
        case CS_CMD_TYPE_OBJECT_SET_POS: {
            s_CS_CMD_OBJECT_SET_POS s;
            if (!ReadData(e, s)) break;
            // Moves the object to the pose stored for another instance; the model it shows stays
            // the same.
            QorCutSceneObjectSetPos(&cs->objectList[s.instance], &cs->instanceList[s.newInstance]);
            break;
        }
        case CS_CMD_TYPE_OBJECT_PLAY_ANIM: {
            s_CS_CMD_OBJECT_PLAY_ANIM a;
            if (!ReadData(e, a)) break;
            s_cs_object* o = &cs->objectList[a.instance];
            if (o->hanim) HAnimFree(o->hanim);
            o->hanim = nullptr;
            // With no model there is nothing to animate, and the slot is left with no animation.
            if (!o->hmodel) break;
            const s_cs_data_def& d = cs->dataList[a.anim];
            DEBUG_PRINT("%s - %s\n", ModelNameOf(o->hmodel), d.name);
            // Fetched by name, with no buffer passed. The object keeps the result in its own hanim
            // and releases it on the next play, stop or destroy, separately from the definition's
            // data pointer.
            o->hanim = HAnimLoad(d.name, nullptr, 0);
            if (o->hanim) HModelPlayAnimFromBankAndId(o->hmodel, o->hanim, 0, a.timeScale, 0, 0);
            HModelSetAnimEventFunc(o->hmodel, cs->eventHandler, o);
            o->hmodel->lastTime = 0.0f;
            // Brings the matrices up to date here, without waiting for the next pass of the render
            // thread.
            HModelUpdateMatrix(o->hmodel, &o->matrix);
            break;
        }
        case CS_CMD_TYPE_OBJECT_STOP_ANIM: {
            s_cs_object* o = &cs->objectList[c.parm];
            // The model stops playing before the animation is released.
            if (o->hmodel) HModelStopAnim(o->hmodel);
            if (o->hanim) HAnimFree(o->hanim);
            o->hanim = nullptr;
            break;
        }
        case CS_CMD_TYPE_OBJECT_FADE_IN: {
            s_CS_CMD_OBJECT_FADE_IN f;
            if (!ReadData(e, f)) break;
            // Only starts the fade; QorCutSceneFadeParmsUpdate carries it on from the render
            // thread.
            QorCutSceneObjectFade(&cs->objectList[f.instance].fadeParms, FADE_IN, f.time);
            break;
        }
        case CS_CMD_TYPE_OBJECT_FADE_OUT: {
            s_CS_CMD_OBJECT_FADE_OUT f;
            if (!ReadData(e, f)) break;
            QorCutSceneObjectFade(&cs->objectList[f.instance].fadeParms, FADE_OUT, f.time);
            break;
        }
        default:
            // Types from CS_CMD_TYPE_GAME_GAMESTATE_SET upwards go to the game's handler, and a
            // return value of 0 brings up the message. Lower types without a case of their own,
            // and game types while no handler is set, pass without effect.
            if (c.type >= CS_CMD_TYPE_GAME_GAMESTATE_SET && cs->cmdHandler &&
                cs->cmdHandler(cs, e, CS_FUNC_CMD, &e->cmd) == 0)
                DEBUG_PRINT("  Error: No game specific command handler registered!\n");
            break;
    }
}

}  // namespace

// Builds a world-to-camera matrix: the rotation comes from the quaternion, and the fourth column
// is the negated position turned by that rotation, so the camera's own position maps to the
// origin.
void QorCutSceneCameraView(const s_CS_CMD_SET_CAMERA& cam, s_Matrix4* view, s_Vector3* position) {
    *view = IDMatrix4;
    QuatToMatrix4(view, &cam.quat);
    const s_Vector3 p = {cam.position.x, cam.position.y, cam.position.z, 0.0f};
    // Elements 3, 7 and 11 receive the translation. With no rotation and a camera at (1, 2, 3)
    // they become -1, -2 and -3.
    for (int r = 0; r < 3; ++r)
        view->element[4 * r + 3] = -(view->element[4 * r] * p.x + view->element[4 * r + 1] * p.y + view->element[4 * r + 2] * p.z);
    *position = p;
}

// Converts seconds to a frame number at 60 per second. The small addition keeps a time just short
// of a frame from dropping to the one before: 0.04999 gives 2.9994, then about 3.0077, and so
// frame 3 instead of 2.
int32_t QorCutSceneFrame(float time) {
    // Times beyond the frame counter's range (or not numbers) stand at its ends.
    const float frame = 60.0f * time + 0.00833333f;
    // Written as a negated comparison so that a NaN lands here too. A command with such a time
    // therefore counts as due at once.
    if (!(frame > -2147483648.0f)) return INT32_MIN;
    // This limit is the largest float below 2^31; casting anything greater to int32_t would be
    // undefined.
    if (frame >= 2147483520.0f) return INT32_MAX;
    return int32_t(frame);
}

// Uses the type as a direct index, so the rows of CutSceneCommandTypes must stay in the order of
// the enumeration values. Types outside it give "?", so messages can name any value.
const char* QorCutSceneCommandName(int32_t type) {
    return type >= 0 && type < CS_CMD_TYPE_COUNT ? CutSceneCommandTypes[type].displayName : "?";
}

// Hands back the pointer it was given and ignores the second argument, so the result lives only as
// long as the caller's string.
const char* GetHModelName(const char* name, int32_t) { return name; }

// The sign of queueTime selects the source: zero or more means name is a file name without its
// extension, and a negative value means name points at a scene image in memory. Nothing is read
// yet; the first pass of QorCutSceneThread starts that. A null result means that whatever had been
// allocated is released again.
s_qor_cut_scene* QorCutScenePlay(const char* name, float queueTime, uint32_t flags, float timeScale) {
    auto* cs = static_cast<s_qor_cut_scene*>(QorCalloc(1, sizeof(s_qor_cut_scene), "Calloc", "QorCutScene", __LINE__));
    if (!cs) {
        SoftAssert("QorCutscenePlay: Unable to allocate Cutscene\n", "QorCutScene", __LINE__);
        DEBUG_PRINT("QorCutScenePlay: Unable to allocate QOR_CUT_SCENE!\n");
        return nullptr;
    }
    cs->queueAheadTime = queueTime;
    cs->flags = flags;
    cs->timeScale = timeScale;
    cs->queue = RecordCreate(CS_QUEUE_SIZE, sizeof(s_cs_cmd_queue));
    if (!cs->queue) {
        SoftAssert("QorCutscenePlay: Unable to allocate CS_CMD_QUEUE!\n", "QorCutScene", __LINE__);
        DEBUG_PRINT("QorCutScenePlay: Unable to allocate CS_CMD_QUEUE!\n");
        QorFree(cs);
        return nullptr;
    }
    if (queueTime >= 0.0f) {
        std::snprintf(cs->filename, sizeof cs->filename, "%s.CSF", name);
        // Tested here so that a missing file gives the caller null at once, where a failed open
        // would only show later as the ERROR state.
        if (!FileExist(cs->filename)) {
            DEBUG_PRINT("QorCutScenePlay: File '%s' not found!\n", cs->filename);
            QorFree(cs->queue);
            QorFree(cs);
            return nullptr;
        }
        DEBUG_PRINT("QorCutScenePlay: Starting cutscene %s\n", cs->filename);
    } else {
        // The image is used in place and not copied, so it must stay valid for as long as the
        // scene reads from it.
        cs->fmdata = reinterpret_cast<const uint8_t*>(name);
        cs->fmoffset = 0;
        // The negative argument served only as a marker, so a read-ahead of 2 seconds takes its
        // place.
        cs->queueAheadTime = 2.0f;
        std::snprintf(cs->filename, sizeof cs->filename, "(memory)");
    }
    cs->state = CS_STATE_START;
    cs->nextState = CS_STATE_INVALID;
    // Both threads are given the record itself, so it has to stay allocated until they have been
    // killed.
    cs->thread = ThreadInsertPriorityDebug("QorCutSceneThread", nullptr, cs, QorCutSceneThread, nullptr, 5590);
    cs->renderThread =
        ThreadInsertPriorityDebug("QorCutSceneRenderThread", nullptr, cs, QorCutSceneRenderThread, nullptr, 5200);
    return cs;
}

// The handler is called with a null command for PRELOAD_DONE and UPDATE, and with the queue entry
// for game commands. It must therefore look at the function code before touching the entry.
void QorCutSceneSetCmdCallback(s_qor_cut_scene* cutscene, QorCutSceneCmdFunc func) {
    if (cutscene) cutscene->cmdHandler = func;
}

// This handler sees each due command before it is checked or run. Returning 1 suppresses the
// built-in action, and that includes END, without which the state would not become DONE.
void QorCutSceneSetPreCmdCallback(s_qor_cut_scene* cutscene, QorCutSceneCmdFunc func) {
    if (cutscene) cutscene->cmdPreHandler = func;
}

// A failed scene counts as finished. EOF still counts as playing, because the whole file may be
// queued while its commands are yet to run.
int QorCutScenePlaying(const s_qor_cut_scene* cutscene) {
    return cutscene && cutscene->state != CS_STATE_DONE && cutscene->state != CS_STATE_ERROR;
}

// Runs the state machine as far as it can in one call: START, header, lists, then command, command
// data and queueing in turn. Reads go through WAIT_IO, and the call returns while one is pending.
// A memory scene has no pending reads, so one call can fill the whole read-ahead window.
void QorCutSceneUpdateIo(s_qor_cut_scene* cs) {
    for (;;) {
        switch (cs->state) {
            case CS_STATE_WAIT_IO:
                if (!FileMode(cs) || FileIoStatus(cs->fid)) {
                    cs->state = cs->nextState;
                    cs->nextState = CS_STATE_INVALID;
                    break;
                }
                // The clock is running but no command is queued and the next one is still being
                // read, so playback has caught up with the reading.
                if (!cs->queueHead && (cs->flags & CS_FLAG_PreLoadDone)) DEBUG_PRINT("Cutscene starved!\n");
                return;
            case CS_STATE_START:
                if (FileMode(cs)) {
                    cs->fid = FileOpen(cs->filename, "rb");
                    if (cs->fid <= 0) {
                        // A failed open may return a negative number; zero is the value the
                        // closing code takes for no file.
                        cs->fid = 0;
                        cs->state = CS_STATE_ERROR;
                        break;
                    }
                }
                cs->state = CS_STATE_READ_HEADER;
                break;
            case CS_STATE_READ_HEADER:
                if (FileMode(cs)) {
                    cs->filesize = FileGetSize(cs->fid);
                    if (cs->filesize < csf::HEADER_SIZE) {
                        Error(cs, "file shorter than its header");
                        break;
                    }
                } else {
                    // The image's size stands in the header itself.
                    cs->filesize = csf::HEADER_SIZE;
                }
                StartRead(cs, cs->headerBytes, csf::HEADER_SIZE, CS_STATE_READ_DATA_LIST);
                break;
            case CS_STATE_READ_DATA_LIST: {
                csf::Read(cs->headerBytes, cs->header);
                s_cs_header& h = cs->header;
                // A stored size smaller than the header, or negative, becomes 0 and is refused by
                // the test below.
                if (!FileMode(cs)) cs->filesize = h.size < int32_t(csf::HEADER_SIZE) ? 0u : uint32_t(h.size);
                // Computed in 64 bits before the counts are checked. A negative count gives a
                // meaningless sum, but the range tests that follow reject it before the sum is
                // used.
                const uint64_t listBytes = uint64_t(int64_t(h.numData)) * csf::DATA_DEF_SIZE +
                                           uint64_t(int64_t(h.numObjects)) * csf::INSTANCE_SIZE;
                if (h.numData < 0 || h.numData > csf::MAX_DATA || h.numObjects < 0 || h.numObjects > csf::MAX_OBJECTS ||
                    cs->filesize < csf::HEADER_SIZE || !Remains(cs, listBytes)) {
                    // With the counts at zero, ObjectIndex and DataIndex refuse every index.
                    h.numData = h.numObjects = 0;
                    Error(cs, "bad header");
                    break;
                }
                if (h.numObjects > 0) {
                    // Zeroed memory gives each slot null pointers, which is how an empty object is
                    // recognised.
                    cs->objectList = static_cast<s_cs_object*>(
                        QorCalloc(uint32_t(h.numObjects), sizeof(s_cs_object), "Calloc", "QorCutScene", __LINE__));
                    QOR_ASSERT_MSG(cs->objectList, "cutscene->objectList", "QorCutScene", __LINE__,
                                   "CUTSCENE: Object List not created!\n");
                }
                if (listBytes == 0) {
                    cs->state = CS_STATE_READ_CMD;
                    break;
                }
                // One block holds both lists, with the instances directly behind the definitions.
                // instanceList therefore points into it and must not be freed by itself.
                cs->dataList = static_cast<s_cs_data_def*>(
                    QorCalloc(1, uint32_t(h.numData) * sizeof(s_cs_data_def) + uint32_t(h.numObjects) * sizeof(s_cs_instance),
                              "Calloc", "QorCutScene", __LINE__));
                QOR_ASSERT_MSG(cs->dataList, "cutscene->dataList", "QorCutScene", __LINE__,
                               "CutScene: Unable to allocate header data!\n");
                cs->instanceList = reinterpret_cast<s_cs_instance*>(cs->dataList + h.numData);
                // The stored records are read into a buffer of their own, because ConvertLists has
                // to turn them into the native ones.
                cs->listBytes = static_cast<uint8_t*>(QorMalloc(uint32_t(listBytes), "Malloc", "QorCutScene", __LINE__));
                QOR_ASSERT_MSG(cs->listBytes, "cutscene->dataList", "QorCutScene", __LINE__,
                               "CutScene: Unable to allocate header data!\n");
                StartRead(cs, cs->listBytes, uint32_t(listBytes), CS_STATE_READ_CMD);
                break;
            }
            case CS_STATE_READ_CMD:
                // Converts the lists on the first arrival; later commands find listBytes null.
                if (cs->listBytes) ConvertLists(cs);
                if (!Remains(cs, csf::CMD_SIZE)) {
                    QueueMadeUpEnd(cs);
                    break;
                }
                StartRead(cs, cs->cmdBytes, csf::CMD_SIZE, CS_STATE_READ_CMD_DATA);
                break;
            case CS_STATE_READ_CMD_DATA:
                csf::Read(cs->cmdBytes, cs->cmd);
                // A value differs from itself only when it is NaN. Leaving those out means a
                // made-up END always has a real time.
                if (cs->cmd.time == cs->cmd.time) cs->lastCmdTime = cs->cmd.time;
                // Checked before allocating, so a damaged size can neither ask for a huge buffer
                // nor read past the end of the source.
                if (cs->cmd.size < 0 || cs->cmd.size > csf::MAX_CMD_DATA || !Remains(cs, uint32_t(cs->cmd.size))) {
                    DEBUG_PRINT("QorCutScene: %s - command data of %d bytes at %u leaves the file!\n", cs->filename,
                                int(cs->cmd.size), unsigned(cs->fmoffset));
                    QueueMadeUpEnd(cs);
                    break;
                }
                if (cs->cmd.size == 0) {
                    cs->state = CS_STATE_QUEUE_CMD;
                    break;
                }
                // This buffer travels with the command: from cmdData to the queue entry, then to a
                // loader, or to QorFree once the command has run.
                cs->cmdData = static_cast<uint8_t*>(
                    QorAlignedMalloc(uint32_t(cs->cmd.size), 32, "Malloc", "QorCutScene", __LINE__));
                QOR_ASSERT_MSG(cs->cmdData, "data", "QorCutScene", __LINE__,
                               "CutScene: Unable to allocate command data buffer!\n");
                StartRead(cs, cs->cmdData, uint32_t(cs->cmd.size), CS_STATE_QUEUE_CMD);
                break;
            case CS_STATE_QUEUE_CMD:
                // The window is scaled like the clock, so queueAheadTime stands for unscaled
                // seconds. At a clock of 3, with 2 seconds ahead and a scale of 0.5, commands up
                // to time 4 are queued. A NaN time would fail the comparison for good, so it is
                // let in explicitly.
                if (cs->cmd.time <= cs->time + cs->queueAheadTime * cs->timeScale || !(cs->cmd.time == cs->cmd.time)) {
                    auto* e = static_cast<s_cs_cmd_queue*>(RecordAlloc(cs->queue));
                    if (!e) return;
                    e->cmd = cs->cmd;
                    e->data = cs->cmdData;
                    // The entry owns the data now; a pointer left here would be freed a second
                    // time by QorCutSceneStop.
                    cs->cmdData = nullptr;
                    Append(cs, e);
                    // Anything stored behind END is not read.
                    cs->state = cs->cmd.type == CS_CMD_TYPE_END ? CS_STATE_EOF : CS_STATE_READ_CMD;
                    break;
                }
                // The first command beyond the window shows that enough is queued to begin. The
                // flag is set just after the call, so the handler is told only once.
                if (cs->cmdHandler && !(cs->flags & CS_FLAG_PreLoadDone))
                    cs->cmdHandler(cs, nullptr, CS_FUNC_PRELOAD_DONE, nullptr);
                cs->flags |= CS_FLAG_PreLoadDone;
                return;
            case CS_STATE_DONE:
            case CS_STATE_EOF:
            case CS_STATE_ERROR:
                // A short scene can reach its end without meeting a command beyond the window.
                // Unless the flag were set here as well, QorCutSceneThread would not run what is
                // queued.
                cs->flags |= CS_FLAG_PreLoadDone;
                CloseFile(cs);
                return;
            case CS_STATE_SUSPEND:
            default:
                return;
        }
    }
}

// Runs queued commands from the head until one belongs to a later frame. Only the head is
// examined, so an entry with an earlier time waits behind a later one that precedes it in the
// file.
void QorCutSceneExecuteCommands(s_qor_cut_scene* cs) {
    const int32_t now = QorCutSceneFrame(cs->time);
    while (s_cs_cmd_queue* e = cs->queueHead) {
        // Frames are compared, not raw times: at a clock of 0.0333 a command at 0.035 is due, as
        // both fall in frame 2.
        if (QorCutSceneFrame(e->cmd.time) > now) break;
        Unlink(cs, e);
        if (!(cs->cmdPreHandler && cs->cmdPreHandler(cs, e, CS_FUNC_CMD, &e->cmd) == 1)) Execute(cs, e);
        // A load that ran has passed its buffer on and left null here. The data of other commands,
        // and of loads that were skipped or suppressed, is released now.
        QorFree(e->data);
        e->data = nullptr;
        RecordFree(cs->queue, e);
        if (cs->state == CS_STATE_DONE) break;
    }
}

void QorCutSceneThread(s_thread*, void* record) {
    auto* cs = static_cast<s_qor_cut_scene*>(record);
    // While the hardware error message is up, reading, execution and the clock all stand still.
    if (IsHardwareErrorMsgOn() || cs->state == CS_STATE_DONE) return;
    QorCutSceneUpdateIo(cs);
    // Until enough is queued the clock stays at its start, and the handler gets no UPDATE calls.
    if (!(cs->flags & CS_FLAG_PreLoadDone)) return;
    // A pause stops only the commands and the clock. Reading ahead has already happened above, and
    // the handler is still called below.
    if (!GamePaused() && !(cs->flags & CS_FLAG_Paused)) {
        QorCutSceneExecuteCommands(cs);
        // Advanced after execution, so commands at time 0 run on the first pass that plays.
        cs->time += DeltaTime * cs->timeScale;
    }
    if (cs->cmdHandler) cs->cmdHandler(cs, nullptr, CS_FUNC_UPDATE, nullptr);
}

void QorCutSceneRenderThread(s_thread*, void* record) {
    auto* cs = static_cast<s_qor_cut_scene*>(record);
    if (cs->state == CS_STATE_DONE || !(cs->flags & CS_FLAG_PreLoadDone)) return;
    for (int32_t i = 0; cs->objectList && i < cs->header.numObjects; ++i) {
        s_cs_object* o = &cs->objectList[i];
        // The callback is chosen by the object's ambientLight value. Without one the object keeps
        // the ambient colour it had.
        if (cs->ambientCallback[o->ambientLight]) o->ambient = cs->ambientCallback[o->ambientLight]();
        QorCutSceneObjectUpdate(o);
    }
}

// Builds the object's matrix from the instance's quaternion and position. The bottom row is
// written out as 0, 0, 0, 1 after the rotation. An object without a model is left unchanged.
void QorCutSceneObjectSetPos(s_cs_object* object, const s_cs_instance* instance) {
    if (!object->hmodel) return;
    object->matrix = IDMatrix4;
    QuatToMatrix4(&object->matrix, &instance->quat);
    object->matrix.element[3] = instance->pos.x;
    object->matrix.element[7] = instance->pos.y;
    object->matrix.element[11] = instance->pos.z;
    object->matrix.element[12] = object->matrix.element[13] = object->matrix.element[14] = 0.0f;
    object->matrix.element[15] = 1.0f;
}

void QorCutSceneObjectUpdate(s_cs_object* object) {
    if (!object->hmodel) return;
    // A pause freezes the fade and the animation, but the object is still submitted below;
    // otherwise it would vanish from the picture.
    if (!GamePaused()) {
        QorCutSceneFadeParmsUpdate(&object->fadeParms);
        HModelUpdateMatrix(object->hmodel, &object->matrix);
    }
    const s_Vector3 p = {object->matrix.element[3], object->matrix.element[7], object->matrix.element[11], 0.0f};
    const float radius = object->hmodel->model ? object->hmodel->model->radius : 0.0f;
    // Submits the object for sorted drawing; its pointer comes back as the argument of
    // QorCutSceneObjectDraw.
    DrawSortAddDataOffset(object, QorCutSceneObjectDraw, &p, nullptr, 0, radius);
    if (object->collision) {
        if (WorldGetWorld()) PolyCollideCacheWorld(object->collision, &p, QorCutScenePolyCacheBounds);
        else PolyCollideCache(object->collision, &p, QorCutScenePolyCacheBounds);
    }
}

void QorCutSceneObjectDraw(void* record) {
    auto* object = static_cast<s_cs_object*>(record);
    // Tested again because drawing is a separate step from submission, and the model may be gone
    // by then.
    if (!object->hmodel) return;
    const uint32_t oldProjection = DrawSetProjection(1);
    const uint32_t oldAmbient = DrawSetAmbientLight(object->ambient);
    const int oldLighting = DrawEnableLight(1);
    DrawSetFlatColor(0xFFFFFFFFu);
    // Must come before the light search, which picks local lights by centerPos.
    QorCutSceneObjectUpdateCenter(object);
    scene_light* lights[SCENE_LIGHTS_MAX_LOCAL];
    const long count = SceneLightsGetLocal(lights, &object->centerPos, 31);
    SceneLightsSetDrawLights(lights, count, 0x80);
    switch (object->fadeParms.mode) {
        case FADE_FADED_IN:
            HModelDraw(object->hmodel);
            if (object->shadow) ShadowRender(object->shadow, DrawContext.lights, DrawContext.numLights);
            break;
        case FADE_FADING_IN:
        case FADE_FADING_OUT: {
            // Depth writes are off while the object is translucent, so it does not hide things
            // drawn after it that lie behind it.
            const int oldWrite = DrawSetZBufferWrite(0);
            // White with the fade level in the low byte: an alpha of 0.5 gives 0xFFFFFF7F. The
            // alpha must stay within 0 to 1, or it would spill into the colour bits.
            DrawSetFlatColor(0xFFFFFF00u | uint32_t(255.0f * object->fadeParms.alpha));
            HModelDraw(object->hmodel);
            DrawSetZBufferWrite(oldWrite);
            break;
        }
        // A fully faded-out object is not drawn at all, and neither is its shadow. The shadow is
        // also left out during a fade.
        default:
            break;
    }
    DrawEnableLight(oldLighting);
    DrawSetAmbientLight(oldAmbient);
    DrawSetProjection(oldProjection);
}

// Computes the world position of the model's centre by sending centerOffset through the matrix of
// the centre bone, or through the object's own. Without a model centerPos keeps its last value.
void QorCutSceneObjectUpdateCenter(s_cs_object* object) {
    if (!object->hmodel || !object->hmodel->model) return;
    // A model without that bone (a rigid prop has none) is centred by its own matrix.
    const s_hmatrix* bones = object->hmodel->hmatrix;
    const s_hmatrix_bone* bone =
        bones && object->centerBone < uint32_t(bones->numBones) ? HModelFindBone(object->hmodel, object->centerBone) : nullptr;
    s_Matrix4 m = object->matrix;
    if (bone) Matrix4MultMatrix4x4(&m, &bone->localMatrix, &object->matrix);
    const s_Vector4& c = object->hmodel->model->centerOffset;
    // With no rotation, a translation of (10, 0, 0) and an offset of (0, 1, 0), the centre is (10,
    // 1, 0).
    object->centerPos.x = m.element[0] * c.x + m.element[1] * c.y + m.element[2] * c.z + m.element[3];
    object->centerPos.y = m.element[4] * c.x + m.element[5] * c.y + m.element[6] * c.z + m.element[7];
    object->centerPos.z = m.element[8] * c.x + m.element[9] * c.y + m.element[10] * c.z + m.element[11];
}

// Releases what the slot holds and leaves the pointers null, so it works on an empty slot and can
// be repeated. The slot itself belongs to objectList. Matrix and fade state are left as they were,
// so a later create in the same slot finds the old fade.
void QorCutSceneObjectFree(s_cs_object* object) {
    if (object->hmodel) HModelFree(object->hmodel);
    object->hmodel = nullptr;
    object->parList = nullptr;
    if (object->hanim) HAnimFree(object->hanim);
    object->hanim = nullptr;
    if (object->shadow) ShadowFree(object->shadow);
    object->shadow = nullptr;
    if (object->collision) PolyCollideCacheFree(object->collision);
    object->collision = nullptr;
}

// Starts a fade unless one in the same direction is running or complete, so a repeated command
// does not restart it. Any type other than FADE_OUT means fading in.
void QorCutSceneObjectFade(s_fade_parms* fade, int32_t type, float time) {
    if (type == FADE_OUT) {
        if (fade->mode == FADE_FADING_OUT || fade->mode == FADE_FADED_OUT) return;
        fade->time = fade->timer = time;
        fade->mode = FADE_FADING_OUT;
        // An instant fade-out stays in the fading mode for one more update, which then finds the
        // timer expired and completes it. The tiny time is there because that update divides by
        // it.
        if (time <= 0.0f) {
            fade->alpha = 0.0f;
            fade->timer = 0.0f;
            fade->time = 0.00001f;
        }
    } else {
        if (fade->mode == FADE_FADING_IN || fade->mode == FADE_FADED_IN) return;
        fade->time = fade->timer = time;
        fade->mode = FADE_FADING_IN;
        // An instant fade-in is finished here, so no update divides by its zero time.
        if (time <= 0.0f) {
            fade->mode = FADE_FADED_IN;
            fade->alpha = 1.0f;
            fade->timer = 0.0f;
        }
    }
}

// Moves alpha along half a sine wave, slow at both ends. For a fade-in of 2 seconds, a timer of 2
// gives 0, a timer of 1 gives 0.5 and a timer of 0 gives 1. Alpha follows from the timer alone, so
// reversing a fade midway starts from the new fade's beginning. DeltaTime is used unscaled, so
// timeScale does not affect fades.
void QorCutSceneFadeParmsUpdate(s_fade_parms* fade) {
    constexpr float kPi = 3.1416f, kHalfPi = 1.5708f;
    if (fade->mode == FADE_FADING_IN) {
        fade->timer -= DeltaTime;
        fade->alpha = 1.0f - (std::sin(kPi * fade->timer / fade->time - kHalfPi) + 1.0f) * 0.5f;
        // The timer can step past zero, where the curve would turn back, so the end values are set
        // exactly.
        if (fade->timer <= 0.0f || fade->alpha >= 1.0f) {
            fade->mode = FADE_FADED_IN;
            fade->alpha = 1.0f;
            fade->timer = 0.0f;
        }
    } else if (fade->mode == FADE_FADING_OUT) {
        fade->timer -= DeltaTime;
        fade->alpha = (std::sin(kPi * fade->timer / fade->time - kHalfPi) + 1.0f) * 0.5f;
        if (fade->timer <= 0.0f || fade->alpha <= 0.0f) {
            fade->mode = FADE_FADED_OUT;
            fade->alpha = 0.0f;
            fade->timer = 0.0f;
        }
    }
}

// Accepts null and can be called in any state, even in the middle of a read. The record is gone
// afterwards, so the caller must drop its pointer.
void QorCutSceneStop(s_qor_cut_scene* cs) {
    if (!cs) return;
    // An asynchronous read may still be writing into the record or one of its buffers, so it has
    // to finish before anything is freed.
    FileIoFlush();
    if (cs->fid > 0) FileClose(cs->fid);
    cs->fid = 0;
    // Commands that have not run still own their data, so the entries are emptied before the pool
    // that holds them goes.
    while (s_cs_cmd_queue* e = cs->queueHead) {
        Unlink(cs, e);
        QorFree(e->data);
        RecordFree(cs->queue, e);
    }
    QorFree(cs->queue);
    // Objects are released before the definitions whose models and animations they name.
    for (int32_t i = 0; cs->objectList && i < cs->header.numObjects; ++i) QorCutSceneObjectFree(&cs->objectList[i]);
    QorFree(cs->objectList);
    for (int32_t i = 0; cs->dataList && i < cs->header.numData; ++i) FreeData(cs->dataList[i]);
    // This block contains the instance list as well.
    QorFree(cs->dataList);
    // These two buffers are set only when the scene is stopped between reading them and handing
    // them on.
    QorFree(cs->listBytes);
    QorFree(cs->cmdData);
    // Both threads work on this record, so they are killed before it is freed.
    if (cs->thread) ThreadKill(cs->thread);
    if (cs->renderThread) ThreadKill(cs->renderThread);
    QorFree(cs);
}
