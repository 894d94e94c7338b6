// Model groups: loading a "GRP" chunk, choosing a level of detail, and loading on-demand models.
#include "engine/ModelGroup.h"

#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Model.h"
#include "engine/ModelCheck.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"

// Builds native groups from stored chunks, chooses among a group's models by type and distance,
// and brings in models from their own archives in the background. ModelGroupWarmReset has to run
// first, as it creates the record pool, the polling thread and the chunk type registration. When a
// choice finds its model absent, Pick queues a request and returns a substitute; ModelGroupThread
// later fills in the model, so that a later choice finds it. While a request is open, the
// definition's wadStatus and a record in ModelGroupLoadingList exist together, and both must end
// together.
s_stdrec* ModelGroupLoadingList = nullptr;
s_thread* ModelGroupThreadPtr = nullptr;

namespace {

// The top bit marks an id that has to be looked up: 0x80000012 asks for symbol 0x12, while 0x12 is
// returned unchanged.
int32_t Translate(int32_t id) { return (uint32_t(id) & 0x80000000u) ? SymbolTransLookup(uint32_t(id) & 0x7FFFFFFFu) : id; }

void* GroupWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // The extra zeroed byte ends the text even when the header's name fills its whole field.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return ModelGroupLoad(name, data, header->size);
}

void GroupWadFree(void* group) { ModelGroupFree(static_cast<s_model_group*>(group)); }

// Joins the neighbours to each other. A definition in no list has two null links and passes
// through unchanged, so ModelGroupFreeModel can call this in every case.
void Unlink(s_model_def* def) {
    if (def->prev) def->prev->next = def->next;
    if (def->next) def->next->prev = def->prev;
    def->next = def->prev = nullptr;
}

// The loading record of `def`, returned to the pool.
void FinishLoad(s_loading_stat* rec) {
    // Taken off the list before it goes back to the pool, so that the list does not hold a record
    // that may be handed out again.
    RecordRemoveList(rec);
    RecordFree(ModelGroupLoadingList, rec);
}

void Choose(s_model_group* g, int32_t i, int32_t* prevIndex) {
    g->index = i;
    if (prevIndex) *prevIndex = i;
}

// Steps 3 to 6 of a choice: the candidate `i` when its model is there, else a substitute while it loads.
s_model* Pick(s_model_group* g, int32_t i, uint32_t type, int32_t* prevIndex, bool anyType) {
    s_model_def& d = g->models[i];
    // A wadIndex of -1 means the model is loaded directly by name. This tries again if the preload
    // got nothing.
    if (!d.model && d.wadIndex == -1) d.model = ModelLoad(d.name, nullptr);
    if (d.model) {
        Choose(g, i, prevIndex);
        if (d.wadIndex != -1) d.timeStamp = GameTime;
        return d.model;
    }
    // Reached on each choice while the model is missing; ModelGroupLoadModel returns at once if a
    // request is already open.
    ModelGroupLoadModel(&d);
    // The model shown last is preferred, and neither index changes, so `*prevIndex` still names
    // what is returned.
    if (prevIndex && *prevIndex >= 0 && *prevIndex < g->numModels && g->models[*prevIndex].model)
        return g->models[*prevIndex].model;
    // Looks downward for the nearest loaded model: for candidate 3 with models at 0 and 1, it
    // returns 1.
    for (int32_t j = i - 1; j >= 0; --j)
        if (g->models[j].model && (anyType || g->models[j].type == type)) {
            Choose(g, j, prevIndex);
            return g->models[j].model;
        }
    // Nothing suitable is loaded. The -1 stops the next choice from treating slot 0 as the
    // previous model, and the result may be null.
    g->index = 0;
    if (prevIndex) *prevIndex = -1;
    return g->models[0].model;
}

}  // namespace

long ModelGroupWarmReset() {
    ModelGroupLoadingList = RecordCreate(MODEL_GROUP_LOADING_RECORDS, uint32_t(sizeof(s_loading_stat)));
    ModelGroupThreadPtr = ThreadInsertPriorityDebug("ModelGroupThread", nullptr, nullptr, ModelGroupThread, nullptr, 3500);
    WadRegisterType(FourCC("GRP"), GroupWadLoad, GroupWadFree);
    return 0;
}

// Takes over `data`: failure paths that hold a chunk free it, and so does finding the group
// already loaded, which adds a reference instead. A null `data` can therefore still fetch a loaded
// group by name.
s_model_group* ModelGroupLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, "GRP")) {
        QorFree(data);
        if (!e->record) return nullptr;
        ++e->refCount;
        return static_cast<s_model_group*>(e->record);
    }
    if (!data) return nullptr;
    const ChunkView c(data, size);
    const char* why = nullptr;
    if (!GrpCheck(c, &why)) {
        DEBUG_PRINT("ModelGroupLoad: Damaged model group %.16s (%s)!\n", name, why);
        QorFree(data);
        return nullptr;
    }
    // Zeroed memory gives every definition null model, archive and status pointers, which the
    // later tests for a missing model rely on.
    s_model_group* g = static_cast<s_model_group*>(QorCalloc(1, uint32_t(sizeof(s_model_group)), "Calloc", "ModelGroup", __LINE__));
    if (!g) {
        QorFree(data);
        return nullptr;
    }
    // Registered only after the check and the allocation, so those failures leave no entry behind.
    // The chunk must stay in memory from here on, because the group and definition names point
    // into it.
    s_DATA_ENTRY* entry = DataLoad(name, "GRP", data, -1);
    if (!entry) {
        QorFree(g);
        QorFree(data);
        return nullptr;
    }
    using namespace grp;
    const uint32_t at = c.U32(4);
    g->dataEntry = entry;
    entry->record = g;
    g->numModels = c.S32(at + G_NUM_MODELS);
    if (g->numModels < 0 || g->numModels > MODEL_GROUP_MAX_DEFS) {
        DEBUG_PRINT("ModelGroupLoad: %.16s has %d models, using %d\n", name, int(g->numModels), int(MODEL_GROUP_MAX_DEFS));
        g->numModels = g->numModels < 0 ? 0 : MODEL_GROUP_MAX_DEFS;
    }
    g->groupId = Translate(c.S32(at + G_GROUP_ID));
    g->index = c.S32(at + G_INDEX);
    g->type = c.U32(at + G_TYPE);
    g->name = ChunkText(c, c.U32(at + G_NAME));
    // All slots are filled, even those past numModels, but names are followed just for the used
    // ones, since GrpCheck has not examined the others.
    for (int32_t i = 0; i < MODEL_GROUP_MAX_DEFS; ++i) {
        s_model_def& d = g->models[i];
        const uint32_t r = at + G_MODELS + uint32_t(i) * DEF_SIZE;
        d.modelId = c.S32(r + D_MODEL_ID);
        d.type = c.U32(r + D_TYPE);
        d.subType = c.U32(r + D_SUB_TYPE);
        d.lodLevel = c.U32(r + D_LOD_LEVEL);
        d.lodMinDist = c.F32(r + D_LOD_MIN_DIST);
        d.lodMaxDist = c.F32(r + D_LOD_MAX_DIST);
        d.flags = c.U32(r + D_FLAGS);
        d.wadIndex = c.S32(r + D_WAD_INDEX);
        if (i < g->numModels) {
            d.name = ChunkText(c, c.U32(r + D_NAME));
            d.modelId = Translate(d.modelId);
        }
    }
    ModelGroupPreload(g);
    return g;
}

void ModelGroupPreload(s_model_group* group) {
    for (int32_t i = 0; i < group->numModels; ++i)
        if (group->models[i].wadIndex == -1) group->models[i].model = ModelLoad(group->models[i].name, nullptr);
}

void ModelGroupFree(s_model_group* group) {
    if (!group) return;
    // Fetched before the group can be freed, as DataRemove needs it afterwards. DataRemove runs
    // whether or not the group itself goes.
    s_DATA_ENTRY* entry = group->dataEntry;
    if (DataRemoveCheck(entry)) {
        ModelGroupFreeResources(group);
        // Cleared so that a lookup cannot return the freed group.
        if (entry) entry->record = nullptr;
        QorFree(group);
    }
    DataRemove(entry);
}

void ModelGroupFreeResources(s_model_group* group) {
    for (int32_t i = 0; i < group->numModels; ++i) ModelGroupFreeModel(&group->models[i]);
}

void ModelGroupFreeModel(s_model_def* def) {
    if (def->wadStatus && ModelGroupLoadingList) {
        // A load still in flight: its record goes, and the archive with it.
        for (s_loading_stat* r = reinterpret_cast<s_loading_stat*>(ModelGroupLoadingList->head.next); r; r = r->next)
            if (r->def == def) {
                // The request is aborted while its status is still known. The loop must stop after
                // FinishLoad, because the record's link can no longer be followed.
                WadLoadAbort(def->wadStatus);
                FinishLoad(r);
                break;
            }
        def->wadStatus = nullptr;
    }
    // The model goes before the archive that was opened for it, and clearing both pointers lets
    // the definition be loaded again.
    if (def->model) ModelFree(def->model);
    if (def->wad) WadFree(def->wad);
    def->model = nullptr;
    def->wad = nullptr;
    Unlink(def);
}

s_model_group* ModelGroupFind(int32_t groupId) {
    s_DATA_ENTRY* e = DataGetEntry(Translate(groupId));
    // Comparing four characters includes the terminator, so a longer type that begins with GRP
    // does not match.
    return e && std::strncmp(e->type, "GRP", 4) == 0 ? static_cast<s_model_group*>(e->record) : nullptr;
}

s_model* ModelGroupGet(int32_t groupId, int32_t index) {
    s_model_group* g = ModelGroupFind(groupId);
    // The limit is the number of slots, not of models; unused slots give null.
    return g && index >= 0 && index < MODEL_GROUP_MAX_DEFS ? g->models[index].model : nullptr;
}

s_model* ModelGroupFindModel(int32_t groupId, uint32_t type, uint32_t subType) {
    s_model_group* g = ModelGroupFind(groupId);
    if (!g) return nullptr;
    for (int32_t i = 0; i < g->numModels; ++i)
        if (g->models[i].type == type && g->models[i].subType == subType) return g->models[i].model;
    return nullptr;
}

s_model* ModelGroupGetModel(int32_t groupId, uint32_t type, uint32_t subType, const s_Vector3* pos, int32_t* prevIndex) {
    s_model_group* g = ModelGroupFind(groupId);
    if (!g) return nullptr;
    // Stays 0 without a viewport or a position, so just definitions with a minimum distance of 0
    // or less can match.
    float d = 0.0f;
    if (DrawContext.viewport && pos) {
        const s_Vector3& c = DrawContext.viewport->cameraPosition;
        const float dx = pos->x - c.x, dy = pos->y - c.y, dz = pos->z - c.z;
        d = QorSqrt(dx * dx + dy * dy + dz * dz);
    }
    for (int32_t i = 0; i < g->numModels; ++i) {
        const s_model_def& def = g->models[i];
        // The first match in stored order wins and lodMaxDist is not consulted, so larger minimums
        // must come first. With minimums 50, 20 and 0, a distance of 30 takes the second.
        if (def.lodMinDist <= d && def.type == type && def.subType == subType) return Pick(g, i, type, prevIndex, false);
    }
    Choose(g, 0, nullptr);
    if (prevIndex) *prevIndex = -1;
    return g->models[0].model;
}

s_model* ModelGroupGetModelLod(int32_t groupId, uint32_t type, uint32_t subType, int32_t* prevIndex) {
    s_model_group* g = ModelGroupFind(groupId);
    if (!g) return nullptr;
    // Ignores distance, and lets the substitute be of another type. Without a match it returns
    // null, not slot 0.
    for (int32_t i = 0; i < g->numModels; ++i)
        if (g->models[i].type == type && g->models[i].subType == subType) return Pick(g, i, type, prevIndex, true);
    return nullptr;
}

int32_t ModelGroupGetCurrent(s_model_group* group, s_model_def** def) {
    // The stored index may lie outside the slots until a choice sets it. The pointer then falls
    // back to slot 0, while the returned number stays as stored.
    if (def) *def = &group->models[group->index >= 0 && group->index < MODEL_GROUP_MAX_DEFS ? group->index : 0];
    return group->index;
}

void ModelGroupLoadModel(s_model_def* def) {
    // Nothing is queued for a request already open, a definition without an archive, or one that
    // has failed too often.
    if (def->wadStatus || !ModelGroupLoadingList || def->wadIndex < 0 || def->loadFailures >= MODEL_GROUP_MAX_LOAD_FAILURES)
        return;
    s_loading_stat* rec = static_cast<s_loading_stat*>(RecordAlloc(ModelGroupLoadingList));
    if (!rec) return;
    char name[32];
    // Archive 7 becomes CITY_7.
    std::snprintf(name, sizeof name, "%s_%d", "CITY", int(def->wadIndex));
    def->wadStatus = WadLoadAsync(name, 0);
    if (!def->wadStatus) {
        // The record was taken first, so it has to be given back when the load cannot start.
        RecordFree(ModelGroupLoadingList, rec);
        return;
    }
    // Set before the record joins the list, because the thread reads `def` from each listed
    // record.
    rec->def = def;
    RecordAppendList(ModelGroupLoadingList, rec);
}

int ModelGroupLoading() { return ModelGroupLoadingList && ModelGroupLoadingList->head.next ? 1 : 0; }

void ModelGroupThread(s_thread*, void*) {
    if (!ModelGroupLoadingList) return;
    s_loading_stat* next = nullptr;
    for (s_loading_stat* r = reinterpret_cast<s_loading_stat*>(ModelGroupLoadingList->head.next); r; r = next) {
        // Read before FinishLoad can return this record to the pool.
        next = r->next;
        s_model_def* def = r->def;
        if (def->wadStatus->state == WAD_STATE_ERROR) {
            // The archive could not be read: the request ends without a model, and may be made again.
            DEBUG_PRINT("  Load Model %s failed\n", def->name);
            WadLoadAbort(def->wadStatus);
            def->wadStatus = nullptr;
            // Counted so that ModelGroupLoadModel stops asking once the limit is reached.
            ++def->loadFailures;
            FinishLoad(r);
            continue;
        }
        // Still loading, so the record stays listed for the next pass.
        if (def->wadStatus->state != WAD_STATE_DONE) continue;
        // The archive is taken from the finished request before the status pointer is dropped, and
        // the model is then loaded by name.
        def->wad = WadLoadStatus(def->wadStatus);
        DEBUG_PRINT("  Load Model %s\n", def->name);
        def->wadStatus = nullptr;
        def->model = ModelLoad(def->name, nullptr);
        FinishLoad(r);
    }
}
