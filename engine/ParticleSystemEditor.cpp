/*
 * Mirrors an external tool's commands into running particle systems. ParSysEditorThread calls
 * ParSysEditorPoll at intervals; the poll reads "hostout.txt", and a command whose serial number
 * differs from the last one is passed to the start, stop, restart or list functions. In the viewer
 * each layer owns one attribute set and one system, kept at the same index of two arrays and
 * registered under a name made from the layer number. While serving a game the layers stay empty,
 * and a start command replaces an already registered set instead.
 */
#include "engine/ParticleSystemEditor.h"

#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/HostIO.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/ParticleSystem.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"

// Parallel to ParSysParticleSystem: a layer holds a system only while it also holds the attributes
// that system runs on.
s_PARTSYS_ATTR* ParSysAttr[PARSYS_EDITOR_LAYERS];
s_particle_system* ParSysParticleSystem[PARSYS_EDITOR_LAYERS];
char ParSysName[PARSYS_EDITOR_LAYERS][PARSYS_EDITOR_NAME_LENGTH + 1];
s_Vector3 ParSysPos;
s_thread* ParSysEditorThreadPtr;
float ParSysEditorTimer;
long ParSysEditorCmdId = -1;
int ParSysEditorInGame;
int ParSysEditorOn;

namespace {

// A layer keeps a bare pointer to its system and frees it itself, in ParSysEditorStop or
// ParSysEditorRestart.
constexpr uint32_t PARSYS_EDITOR_SYSTEM_FLAGS = PARTSYS_Dont_Free;

// Layer numbers arrive from the command text, so they are checked before they index an array.
bool ValidLayer(long layer) { return layer >= 0 && layer < PARSYS_EDITOR_LAYERS; }

// Layer 3 gives "TEMP03". Start registers the set under this name and Restart looks it up again,
// so both must build it here.
void LayerName(long layer, char* out, size_t size) { std::snprintf(out, size, "TEMP%02ld", layer); }

// Writes `size` bytes to a disc-root file; the disc takes no writes, so this ends with the open.
void WriteHostFile(const char* name, const void* data, uint32_t size) {
    const int32_t h = FileOpen(name, "WT");
    if (!h) return;
    FileWriteBytes(h, data, size);
    FileClose(h);
}

// Replaces the registered attributes of this name in place, keeping their data id and users.
void StartInGame(long layer, const char* name, void* data, uint32_t size) {
    char* stored = ParSysName[layer];
    // The name is cut to 16 characters and then upper-cased for the lookup: "spark01" is looked
    // for as "SPARK01".
    std::snprintf(stored, PARSYS_EDITOR_NAME_LENGTH + 1, "%s", name ? name : "");
    for (char* p = stored; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    s_DATA_ENTRY* entry = DataFindEntry(stored, "PAT");
    if (!entry || !entry->record) {
        // The chunk still belongs to this function here; once passed to ParticleSystemAttrLoad it
        // belongs to the loader, so the later failure path must not free it.
        QorFree(data);
        return;
    }
    // Copied out first, because the entry may not outlast the free below.
    const int32_t refCount = entry->refCount;
    const int32_t dataId = entry->dataId;
    // Makes the one free below count as the last user's, however many share the set.
    entry->refCount = 1;
    ParticleSystemAttrFree(static_cast<s_PARTSYS_ATTR*>(entry->record));
    s_PARTSYS_ATTR* attr = ParticleSystemAttrLoad(stored, data, 0, size);
    if (!attr) return;
    // Puts the new set under the old data id, so lookups by id still reach this name.
    DataRegister(stored, "PAT", dataId);
    if (attr->dataEntry) attr->dataEntry->refCount = refCount;
}

}  // namespace

// Drops the pointers without freeing anything, so what they held must already be gone.
// ParSysEditorShutdown is the path that frees.
void ParSysEditorWarmReset() {
    for (int i = 0; i < PARSYS_EDITOR_LAYERS; ++i) {
        ParSysAttr[i] = nullptr;
        ParSysParticleSystem[i] = nullptr;
        ParSysName[i][0] = '\0';
    }
    ParSysEditorThreadPtr = nullptr;
    ParSysEditorOn = 0;
}

// Does nothing when already on, so the mode chosen by inGame holds until a shutdown.
void ParSysEditorStartup(int inGame) {
    if (ParSysEditorOn) return;
    ParSysEditorOn = 1;
    ParSysEditorStopAll();
    ParSysPos = {0.0f, 0.0f, 0.0f, 0.0f};
    ParSysEditorThreadPtr = ThreadInsertPriorityDebug("ParSysEditorThread", nullptr, nullptr, ParSysEditorThread,
                                                      nullptr, PARSYS_EDITOR_TASK_PRIORITY);
    // Counting from now puts the first poll a full interval after startup.
    ParSysEditorTimer = GameTime;
    ParSysEditorCmdId = -1;
    ParSysEditorInGame = inGame;
}

void ParSysEditorShutdown() {
    if (!ParSysEditorOn) return;
    ParSysEditorOn = 0;
    ParSysEditorStopAll();
    if (ParSysEditorThreadPtr) ThreadKill(ParSysEditorThreadPtr);
    ParSysEditorThreadPtr = nullptr;
}

void ParSysEditorSetPosition(const s_Vector3* pos) {
    ParSysPos = *pos;
    for (s_particle_system* ps : ParSysParticleSystem)
        if (ps) ParticleSystemSetPosition(ps, &ParSysPos);
}

void ParSysEditorMove(const s_Vector3* delta) {
    s_Vector3 pos = ParSysPos;
    pos.x += delta->x * RealDeltaTime;
    pos.y += delta->y * RealDeltaTime;
    pos.z += delta->z * RealDeltaTime;
    ParSysEditorSetPosition(&pos);
}

void ParSysEditorGetPosition(s_Vector3* pos) { *pos = ParSysPos; }

// Frees the system before the attributes it points at. An empty layer is left as it is, so this
// also serves as cleanup after a failed start.
void ParSysEditorStop(long layer) {
    if (!ValidLayer(layer)) return;
    if (ParSysParticleSystem[layer]) ParticleSystemFree(ParSysParticleSystem[layer]);
    ParSysParticleSystem[layer] = nullptr;
    if (ParSysAttr[layer]) ParticleSystemAttrFree(ParSysAttr[layer]);
    ParSysAttr[layer] = nullptr;
}

void ParSysEditorStopAll() {
    for (long i = 0; i < PARSYS_EDITOR_LAYERS; ++i) ParSysEditorStop(i);
}

// The filename matters only in a running game, where it names the registered set to replace; the
// viewer uses the layer's own name. The data comes from "temp.pat" either way.
void ParSysEditorStart(long layer, const char* filename) {
    if (!ValidLayer(layer)) return;
    if (ParSysEditorInGame) {
        uint32_t size = 0;
        void* data = FileLoad("temp.pat", &size);
        if (data) StartInGame(layer, filename, data, size);
        return;
    }
    ParSysPos = {0.0f, 0.0f, 0.0f, 0.0f};
    // Must come before the load: a set still registered under this layer's name would be returned
    // in place of the new chunk.
    ParSysEditorStop(layer);
    uint32_t size = 0;
    void* data = FileLoad("temp.pat", &size);
    if (!data) return;
    char name[PARSYS_EDITOR_NAME_LENGTH + 1];
    LayerName(layer, name, sizeof name);
    ParSysAttr[layer] = ParticleSystemAttrLoad(name, data, 0, size);
    if (!ParSysAttr[layer]) return;
    // Set before the system is made, since systems are listed by priority; layers thus order as 0
    // to 7.
    ParSysAttr[layer]->priority = int32_t(layer);
    ParSysParticleSystem[layer] = ParticleSystemLoad(name, &ParSysPos, 0, PARSYS_EDITOR_SYSTEM_FLAGS);
    if (!ParSysParticleSystem[layer]) ParSysEditorStop(layer);
}

// Replays the effect from its beginning at the current ParSysPos, keeping the attributes. A layer
// without attributes stays empty.
void ParSysEditorRestart(long layer) {
    if (!ValidLayer(layer)) return;
    if (ParSysParticleSystem[layer]) ParticleSystemFree(ParSysParticleSystem[layer]);
    ParSysParticleSystem[layer] = nullptr;
    if (!ParSysAttr[layer]) return;
    char name[PARSYS_EDITOR_NAME_LENGTH + 1];
    LayerName(layer, name, sizeof name);
    ParSysParticleSystem[layer] = ParticleSystemLoad(name, &ParSysPos, 0, PARSYS_EDITOR_SYSTEM_FLAGS);
    if (!ParSysParticleSystem[layer]) ParSysEditorStop(layer);
}

void ParSysEditorRestartAll() {
    for (long i = 0; i < PARSYS_EDITOR_LAYERS; ++i) ParSysEditorRestart(i);
}

void ParSysEditorGetDataFiles() {
    static s_data_list_entry list[PARSYS_EDITOR_MAX_DATA_SETS];
    const int32_t count = DataGetList(list, "SPR", PARSYS_EDITOR_MAX_DATA_SETS);
    // Count line plus one name (16 characters and a line end) per set.
    static char text[16 + PARSYS_EDITOR_MAX_DATA_SETS * (PARSYS_EDITOR_NAME_LENGTH + 2)];
    // Two sets give "2", then one name per line. The buffer has 16 + 128 * 18 = 2320 bytes, and
    // cutting names at 16 characters keeps each line within its 18.
    int len = std::snprintf(text, sizeof text, "%d\n", int(count));
    for (int32_t i = 0; i < count; ++i)
        len += std::snprintf(text + len, sizeof text - size_t(len), "%.16s\n", list[i].name);
    WriteHostFile("hostdata.txt", text, uint32_t(len));
}

void ParSysEditorPoll() {
    char dir[256];
    // The working directory is switched to the root for the whole poll and restored on the last
    // line, so no path may return early.
    FileGetDirectory(dir);
    FileChangeDirectory("");
    ParSysEditorTimer = GameTime;
    char* text = nullptr;
    uint32_t size = 0;
    if (FileExist("hostout.txt")) {
        const int32_t h = FileOpen("hostout.txt", "RB");
        if (h) {
            size = FileGetSize(h);
            if (size > 0) {
                text = static_cast<char*>(QorMalloc(size + 1, "Malloc", "ParticleSystemEditor", __LINE__));
                // A short read counts as no command at all; the next poll tries again.
                if (text && FileReadBytes(h, text, size) == size) {
                    text[size] = '\0';
                } else {
                    QorFree(text);
                    text = nullptr;
                }
            }
            FileClose(h);
        }
    }
    if (text) {
        int32_t id = 0, layer = 0;
        char name[PARSYS_EDITOR_NAME_LENGTH + 1] = {};
        const e_host_cmd cmd = HostCmdParseFile(text, &id, &layer, name, sizeof name);
        // The file stays in place after it is read, so an unchanged number means the command was
        // already handled.
        if (id != ParSysEditorCmdId) {
            const long previous = ParSysEditorCmdId;
            ParSysEditorCmdId = id;
            switch (cmd) {
                case HOST_CMD_RESET:
                    DEBUG_PRINT("ParSysEditor: Command Reset\n");
                    ParSysEditorStopAll();
                    ParSysEditorGetDataFiles();
                    ParSysEditorCmdId = -1;
                    break;
                case HOST_CMD_START_PARTICLE:
                    DEBUG_PRINT("ParSysEditor: Start Particle System %d (%s)\n", int(layer), name);
                    ParSysEditorStart(layer, name);
                    break;
                case HOST_CMD_STOP_PARTICLE:
                    DEBUG_PRINT("ParSysEditor: Stop Particle System %d\n", int(layer));
                    // In a running game the layers hold nothing to stop, yet the number is still
                    // remembered.
                    if (!ParSysEditorInGame) ParSysEditorStop(layer);
                    break;
                case HOST_CMD_GET_DATA_SETS:
                    DEBUG_PRINT("ParSysEditor: Get Data Sets\n");
                    ParSysEditorGetDataFiles();
                    break;
                case HOST_CMD_START_ALL_PARTICLE:
                    DEBUG_PRINT("ParSysEditor: Restart All Particle Systems %d\n", int(layer));
                    if (ParSysEditorInGame)
                        ParSysEditorCmdId = previous;  // not carried out, so not remembered
                    else
                        ParSysEditorRestartAll();
                    break;
                case HOST_CMD_LOAD_PARTICLE:
                    DEBUG_PRINT("ParSysEditor: Load Particle System %d (%s)\n", int(layer), name);
                    break;
                default:
                    break;
            }
            // Echoes the command text unchanged, without the added terminator, for unknown
            // commands too.
            WriteHostFile("hostin.txt", text, size);
        }
        QorFree(text);
    }
    FileChangeDirectory(dir);
}

void ParSysEditorThread(s_thread*, void*) {
    // With the timer at 10.0, the next poll comes in the first frame after 10.5.
    if (GameTime - ParSysEditorTimer > PARSYS_EDITOR_POLL_TIME) ParSysEditorPoll();
}
