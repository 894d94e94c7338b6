// Level data: checking a "GAM" chunk and building its native records, the registry glue and the name
// table of paths, areas, grids and graphs.
#include "engine/GameData.h"

#include <cstring>
#include <new>

#include "engine/ChunkView.h"
#include "engine/Data.h"
#include "engine/GameDataFile.h"
#include "engine/ModelCheck.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorNamePtrTable.h"
#include "engine/Wad.h"
#include "engine/World.h"

namespace {

// Checks a "GAM" chunk and converts it into native instances, placeholders, paths, areas, grids
// and graphs, then wraps them in a shared CGameData. GameDataLoad looks for a registered copy
// first; otherwise GameDataBuild runs the Build functions in order, and the result is registered
// and given to a new object. The builders raise their counts as they go, so GameDataFreeRecords
// can clean up after a failure at any stage. Placeholders have to be built before graphs, whose
// nodes are linked to them by name. The registry entry holds the chunk and the reference count,
// and GameDataFree goes through it to decide when the object is deleted.
bool Fail(const char** why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// Asks for at least one element, so a null result means no memory and never just an empty table.
// The builders rely on the zeroed memory: counters start at 0 and optional pointers at null.
template <typename T>
T* Alloc(int32_t count) {
    return static_cast<T*>(QorCalloc(uint32_t(count > 0 ? count : 1), uint32_t(sizeof(T)), "Calloc", "GameData", __LINE__));
}

s_Vector4 V4(const ChunkView& c, uint32_t at) { return {c.F32(at), c.F32(at + 4), c.F32(at + 8), c.F32(at + 12)}; }
s_Quaternion Quat(const ChunkView& c, uint32_t at) { return {c.F32(at), c.F32(at + 4), c.F32(at + 8), c.F32(at + 12)}; }

// `dst` needs NAME_SIZE + 1 bytes, since a stored name may fill its field. The offset isn't
// checked here; the caller must have checked the enclosing record.
void Name16(char* dst, const ChunkView& c, uint32_t at) {
    std::memcpy(dst, c.base + at, gam::NAME_SIZE);
    dst[gam::NAME_SIZE] = 0;
}

// A table of `count` 32-bit entries at `at`, checked; false for a negative count.
bool Table(const ChunkView& c, int32_t count, uint32_t at, uint32_t stride) {
    // `stride` is the size of one entry, which callers set to 4 for offset tables or to a whole
    // record size. An empty table passes whatever its offset is, because nothing will be read from
    // it.
    return count >= 0 && (count == 0 || c.HasArray(at, uint32_t(count), stride));
}

// Offset 0 stands for "no name" and gives an empty string, so callers can treat a null result as a
// damaged name.
const char* Text(const ChunkView& c, uint32_t at) { return at ? ChunkText(c, at) : ""; }

// BuildInstances allocates by this size and then casts the base pointer to the matching type. A
// kind with its own record type therefore needs a case here, or its reader would write past the
// allocation.
size_t NativeSize(gam::Kind kind) {
    switch (kind) {
        case gam::KIND_OBJECT: return sizeof(s_INSTANCE_OBJECT);
        case gam::KIND_SCENE_LIGHT: return sizeof(s_INSTANCE_SCENE_LIGHT);
        case gam::KIND_TEXTURE_PROJECT: return sizeof(s_INSTANCE_TEXTURE_PROJECT);
        default: return sizeof(s_INSTANCE);
    }
}

// Reads at fixed offsets without checks of its own; BuildInstances has already verified that the
// chunk holds the full record for this kind. The data name is copied as raw bytes with no
// terminator added, unlike names that go through Name16.
void ReadObject(const ChunkView& c, uint32_t r, s_INSTANCE_OBJECT* o) {
    using namespace gam;
    o->scale = V4(c, r + O_SCALE);
    o->centerOffset = V4(c, r + O_CENTER_OFFSET);
    std::memcpy(o->dataName, c.base + r + O_DATA_NAME, NAME_SIZE);
    o->dataType = c.U32(r + O_DATA_TYPE);
    o->dataCount = c.S32(r + O_DATA_COUNT);
    o->dataFlags = c.U32(r + O_DATA_FLAGS);
    o->baseObjectId = c.U32(r + O_BASE_OBJECT_ID);
    o->instObjFlags = c.U32(r + O_INST_OBJ_FLAGS);
    o->cameraNearDistSq = c.F32(r + O_CAMERA_NEAR_DIST_SQ);
    o->cameraFarDistSq = c.F32(r + O_CAMERA_FAR_DIST_SQ);
    o->regenTimer = c.F32(r + O_REGEN_TIMER);
    o->regenCount = c.S32(r + O_REGEN_COUNT);
    o->regenDelay = c.F32(r + O_REGEN_DELAY);
    o->luaUserData = c.U32(r + O_LUA_USER_DATA);
    o->luaEventMask = c.U32(r + O_LUA_EVENT_MASK);
    o->textureVariant = c.S32(r + O_TEXTURE_VARIANT);
    // The glance state is seven consecutive 4-byte fields, at offsets 0 to 24 from O_GLANCE,
    // mixing floats and integers.
    s_GLANCE_CTRL& g = o->glanceController;
    g.glanceTime = c.F32(r + O_GLANCE);
    g.glanceResetTime = c.F32(r + O_GLANCE + 4);
    g.glanceCount = c.S32(r + O_GLANCE + 8);
    g.glanceTimer = c.F32(r + O_GLANCE + 12);
    g.glanceResetTimer = c.F32(r + O_GLANCE + 16);
    g.glanceCounter = c.S32(r + O_GLANCE + 20);
    g.glanceState = c.S32(r + O_GLANCE + 24);
}

// Like ReadObject, depends on the record size check made by BuildInstances.
void ReadSceneLight(const ChunkView& c, uint32_t r, s_INSTANCE_SCENE_LIGHT* l) {
    using namespace gam;
    // Two bases are in use: `q` for the nested light block with the LL_ offsets, `r` for the
    // instance record with the L_ offsets. Mixing them would read unrelated fields.
    const uint32_t q = r + L_LIGHT;
    s_QOR_LIGHT& light = l->light;
    light.diffuse = V4(c, q + LL_DIFFUSE);
    light.specular = V4(c, q + LL_SPECULAR);
    light.direction = V4(c, q + LL_DIRECTION);
    light.position = V4(c, q + LL_POSITION);
    light.endPosition = V4(c, q + LL_END_POSITION);
    light.type = c.U32(q + LL_TYPE);
    light.flags = c.U32(q + LL_FLAGS);
    light.angle = c.F32(q + LL_ANGLE);
    light.fallOff = c.F32(q + LL_FALL_OFF);
    light.radius = c.F32(q + LL_RADIUS);
    light.intensity = c.F32(q + LL_INTENSITY);
    light.attenuation = c.F32(q + LL_ATTENUATION);
    light.priority = c.U32(q + LL_PRIORITY);
    std::memcpy(light.textureName, c.base + q + LL_TEXTURE_NAME, NAME_SIZE);
    std::memcpy(light.map1, c.base + q + LL_MAP1, NAME_SIZE);
    std::memcpy(light.map2, c.base + q + LL_MAP2, NAME_SIZE);
    light.shadowIntensity = c.F32(q + LL_SHADOW_INTENSITY);
    light.shadowType = c.U32(q + LL_SHADOW_TYPE);
    l->sceneLightLocalFlags = c.U32(r + L_LOCAL_FLAGS);
    l->checkGameStateFlags = c.U32(r + L_CHECK_GAME_STATE_FLAGS);
    l->checkGameState = c.S32(r + L_CHECK_GAME_STATE);
    std::memcpy(l->dataName, c.base + r + L_DATA_NAME, NAME_SIZE);
    l->dataType = c.U32(r + L_DATA_TYPE);
    l->regenTimer = c.F32(r + L_REGEN_TIMER);
    l->regenCount = c.S32(r + L_REGEN_COUNT);
    l->regenDelay = c.F32(r + L_REGEN_DELAY);
    l->SceneAmbient = V4(c, r + L_SCENE_AMBIENT);
}

// Also depends on the earlier record size check. The movie size is stored in 16 bits, unlike the
// numeric fields around it.
void ReadTextureProject(const ChunkView& c, uint32_t r, s_INSTANCE_TEXTURE_PROJECT* t) {
    using namespace gam;
    t->projectFlags = c.U32(r + T_PROJECT_FLAGS);
    t->angle = c.F32(r + T_ANGLE);
    t->aspectRatio = c.F32(r + T_ASPECT_RATIO);
    std::memcpy(t->materialName, c.base + r + T_MATERIAL_NAME, NAME_SIZE);
    t->color = c.U32(r + T_COLOR);
    t->distance = c.F32(r + T_DISTANCE);
    t->textureMovieSize = c.U16(r + T_TEXTURE_MOVIE_SIZE);
    std::memcpy(t->dataName, c.base + r + T_DATA_NAME, NAME_SIZE);
    t->dataType = c.U32(r + T_DATA_TYPE);
    t->regenTimer = c.F32(r + T_REGEN_TIMER);
    t->regenCount = c.S32(r + T_REGEN_COUNT);
    t->regenDelay = c.F32(r + T_REGEN_DELAY);
    t->enableGameState = c.S32(r + T_ENABLE_GAME_STATE);
}

// Follows a table of offsets to separately placed records, whose length depends on the instance
// type. On failure it returns at once and leaves what was built to GameDataBuild, which frees it.
bool BuildInstances(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    s_INSTANCE_LIST& list = h->instanceHeader;
    const int32_t n = c.S32(H_NUM_INSTANCE);
    const uint32_t table = c.U32(H_INSTANCE_LIST);
    if (!Table(c, n, table, 4)) return Fail(why, "instance table");
    list.instanceList = Alloc<s_INSTANCE*>(n);
    if (!list.instanceList) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = c.U32(table + uint32_t(i) * 4);
        // The common part is checked first because the type must be read from it; only then is the
        // real record length known and checked below.
        if (!c.Has(r, INSTANCE_SIZE)) return Fail(why, "instance");
        const uint32_t type = c.U32(r + I_TYPE);
        // Must come before KindOfType, so that an out-of-range type from the chunk never reaches
        // it.
        if (type >= NUM_TYPES) return Fail(why, "instance type");
        const Kind kind = KindOfType(type);
        if (!c.Has(r, RecordSize(kind))) return Fail(why, "instance record");
        const char* name = Text(c, c.U32(r + I_NAME));
        if (!name) return Fail(why, "instance name");
        s_INSTANCE* in = static_cast<s_INSTANCE*>(QorCalloc(1, uint32_t(NativeSize(kind)), "Calloc", "GameData", __LINE__));
        if (!in) return Fail(why, "no memory");
        // The count rises only once the record is stored. If the fourth of ten records fails,
        // numInstance is 3 and exactly those three are freed.
        list.instanceList[list.numInstance++] = in;
        in->pos = V4(c, r + I_POS);
        in->quat = Quat(c, r + I_QUAT);
        in->type = type;
        // Keeps the pointer that Text returned; GameDataFreeRecords frees the record but not the
        // name.
        in->name = name;
        in->radius = c.F32(r + I_RADIUS);
        in->groupId = c.U32(r + I_GROUP_ID);
        // Run-time states of dynamic instances never come from data: a placed record is not freed.
        in->sysFlags = c.U32(r + I_SYS_FLAGS) & ~(INSTANCE_DYNAMIC | INSTANCE_RIP);
        in->record = nullptr;
        // At most one of these three matches. Instances of other kinds have just the common
        // fields.
        if (kind == KIND_OBJECT) ReadObject(c, r, static_cast<s_INSTANCE_OBJECT*>(in));
        if (kind == KIND_SCENE_LIGHT) ReadSceneLight(c, r, static_cast<s_INSTANCE_SCENE_LIGHT*>(in));
        if (kind == KIND_TEXTURE_PROJECT) ReadTextureProject(c, r, static_cast<s_INSTANCE_TEXTURE_PROJECT*>(in));
    }
    // Offset 0 means the level has no octree. On failure `why` is left to OctTreeRemap, which
    // receives it, so there is no Fail call here.
    if (const uint32_t tree = c.U32(H_OCT_TREE)) {
        list.octtree = OctTreeRemap(c, tree, uint32_t(n), why);
        if (!list.octtree) return false;
    }
    return true;
}

// Uses an offset table like the instances, but with records of one fixed size. BuildGraphs later
// searches this list, so it must be complete by then.
bool BuildPlaceholders(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    const int32_t n = c.S32(H_NUM_PLACEHOLDER);
    const uint32_t table = c.U32(H_PLACEHOLDER_LIST);
    if (!Table(c, n, table, 4)) return Fail(why, "placeholder table");
    h->placeHolderList = Alloc<s_PLACEHOLDER*>(n);
    if (!h->placeHolderList) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = c.U32(table + uint32_t(i) * 4);
        if (!c.Has(r, PLACEHOLDER_SIZE)) return Fail(why, "placeholder");
        const char* name = Text(c, c.U32(r + P_NAME));
        if (!name) return Fail(why, "placeholder name");
        s_PLACEHOLDER* p = Alloc<s_PLACEHOLDER>(1);
        if (!p) return Fail(why, "no memory");
        // Stored and counted before being filled, so a later failure still frees this record.
        h->placeHolderList[h->numPlaceHolder++] = p;
        p->name = name;
        p->pos = V4(c, r + P_POS);
        p->quat = Quat(c, r + P_QUAT);
        p->radius = c.F32(r + P_RADIUS);
        p->type = c.U32(r + P_TYPE);
        p->index = c.U32(r + P_INDEX);
        p->flags = c.U32(r + P_FLAGS);
    }
    return true;
}

// Path records lie back to back in the chunk, so one table check covers them all and record `i`
// starts at `list + i * PATH_SIZE`. Points and point data are separate optional arrays that share
// the path's count.
bool BuildPaths(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    const int32_t n = c.S32(H_NUM_PATHS);
    const uint32_t list = c.U32(H_PATH_LIST);
    if (!Table(c, n, list, PATH_SIZE)) return Fail(why, "path table");
    h->pathList = Alloc<s_PATH>(n);
    if (!h->pathList) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = list + uint32_t(i) * PATH_SIZE;
        // Counted before its arrays exist: if the point data can't be allocated, the points
        // already allocated for this path are still found and freed.
        s_PATH& p = h->pathList[h->numPaths++];
        Name16(p.name, c, r + PA_NAME);
        p.flags = c.U32(r + PA_FLAGS);
        p.count = c.S32(r + PA_COUNT);
        p.min = c.F32(r + PA_MIN);
        p.max = c.F32(r + PA_MAX);
        p.springFactor = c.F32(r + PA_SPRING_FACTOR);
        const uint32_t points = c.U32(r + PA_POINTS), data = c.U32(r + PA_POINT_DATA);
        // The negative count needs its own test, because with both offsets at 0 neither Table call
        // would run.
        if (p.count < 0 || (points && !Table(c, p.count, points, PATH_POINT_SIZE)) ||
            (data && !Table(c, p.count, data, PATH_POINT_DATA_SIZE)))
            return Fail(why, "path points");
        if (points) {
            if (!(p.points = Alloc<s_PATH_POINTS>(p.count))) return Fail(why, "no memory");
            for (int32_t k = 0; k < p.count; ++k) {
                const uint32_t q = points + uint32_t(k) * PATH_POINT_SIZE;
                p.points[k] = {V4(c, q + PP_POS), V4(c, q + PP_DIR), c.F32(q + PP_LENGTH)};
            }
        }
        // Each point has four 32-bit words, kept as raw integers. Word 3 of point 2 is read at
        // `data + 2 * PATH_POINT_DATA_SIZE + 12`.
        if (data) {
            if (!(p.pointData = Alloc<s_PATH_POINT_DATA>(p.count))) return Fail(why, "no memory");
            for (int32_t k = 0; k < p.count; ++k)
                for (uint32_t w = 0; w < 4; ++w) p.pointData[k].data[w] = c.U32(data + uint32_t(k) * PATH_POINT_DATA_SIZE + w * 4);
        }
    }
    return true;
}

// Areas hold no further offsets, so the table check is enough to make all the field reads below
// stay inside the chunk.
bool BuildAreas(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    const int32_t n = c.S32(H_NUM_AREAS);
    const uint32_t list = c.U32(H_AREA_LIST);
    if (!Table(c, n, list, AREA_SIZE)) return Fail(why, "area table");
    if (!(h->areaList = Alloc<s_AREA>(n))) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = list + uint32_t(i) * AREA_SIZE;
        s_AREA& a = h->areaList[h->numAreas++];
        Name16(a.name, c, r + AR_NAME);
        a.center = V4(c, r + AR_CENTER);
        a.radius = c.F32(r + AR_RADIUS);
        a.flags = c.U32(r + AR_FLAGS);
    }
    return true;
}

// Works in two passes: the first reads the grids with their cell tables and connections, the
// second checks where the connections lead.
bool BuildGrids(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    const int32_t n = c.S32(H_NUM_GRIDS);
    const uint32_t list = c.U32(H_GRID_LIST);
    if (!Table(c, n, list, GRID_SIZE)) return Fail(why, "grid table");
    if (!(h->gridList = Alloc<s_GRID>(n))) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = list + uint32_t(i) * GRID_SIZE;
        s_GRID& g = h->gridList[h->numGrids++];
        Name16(g.name, c, r + G_NAME);
        g.corner = V4(c, r + G_CORNER);
        g.stepSizeX = c.F32(r + G_STEP_SIZE_X);
        g.stepSizeZ = c.F32(r + G_STEP_SIZE_Z);
        g.sizeX = c.U16(r + G_SIZE_X);
        g.sizeZ = c.U16(r + G_SIZE_Z);
        g.numConnections = c.U8(r + G_NUM_CONNECTIONS);
        g.flags = c.U32(r + G_FLAGS);
        // Widening before the multiplication matters: two 16-bit sizes would otherwise be
        // multiplied as signed int and could overflow. The largest product, 65535 * 65535, still
        // fits in 32 unsigned bits.
        const uint32_t cells = uint32_t(g.sizeX) * g.sizeZ;
        const uint32_t table = c.U32(r + G_GRID_TABLE), conn = c.U32(r + G_CONNECTIONS);
        // The cell table is optional and has one byte per cell; a grid without one keeps a null
        // gridTable.
        if (table) {
            if (!c.Has(table, cells)) return Fail(why, "grid table");
            if (!(g.gridTable = Alloc<uint8_t>(int32_t(cells)))) return Fail(why, "no memory");
            std::memcpy(g.gridTable, c.base + table, cells);
        }
        if (g.numConnections) {
            // A grid that claims connections must have an offset for them; with a count of 0 the
            // offset is ignored.
            if (!conn || !c.HasArray(conn, g.numConnections, GRID_CONNECT_SIZE)) return Fail(why, "grid connections");
            if (!(g.connections = Alloc<s_GRID_CONNECT>(g.numConnections))) return Fail(why, "no memory");
            for (uint32_t k = 0; k < g.numConnections; ++k) {
                const uint32_t q = conn + k * GRID_CONNECT_SIZE;
                g.connections[k] = {c.U32(q + GC_CELL), c.U32(q + GC_TARGET_GRID), c.U32(q + GC_TARGET_CELL)};
            }
        }
    }
    // Connections name cells of this grid and of another one: both must exist.
    for (int32_t i = 0; i < h->numGrids; ++i) {
        // This can't be done while reading, since a connection may lead to a grid later in the
        // list whose size isn't known yet.
        const s_GRID& g = h->gridList[i];
        for (uint32_t k = 0; k < g.numConnections; ++k) {
            const s_GRID_CONNECT& cn = g.connections[k];
            // The target grid index is tested before it is used to look up that grid's size, so
            // the order of these conditions matters. A 10 by 8 grid has cells 0 to 79, and a
            // connection naming cell 80 is rejected.
            if (cn.cell >= uint32_t(g.sizeX) * g.sizeZ || cn.targetGrid >= uint32_t(h->numGrids) ||
                cn.targetCell >= uint32_t(h->gridList[cn.targetGrid].sizeX) * h->gridList[cn.targetGrid].sizeZ)
                return Fail(why, "grid connection");
        }
    }
    return true;
}

// Reads three levels, graphs, their nodes and the nodes' edges, checking each table before walking
// it.
bool BuildGraphs(const ChunkView& c, s_GAME_DATA* h, const char** why) {
    using namespace gam;
    const int32_t n = c.S32(H_NUM_GRAPHS);
    const uint32_t list = c.U32(H_GRAPH_LIST);
    if (!Table(c, n, list, GRAPH_SIZE)) return Fail(why, "graph table");
    if (!(h->graphList = Alloc<s_GRAPH>(n))) return Fail(why, "no memory");
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t r = list + uint32_t(i) * GRAPH_SIZE;
        s_GRAPH& g = h->graphList[h->numGraphs++];
        Name16(g.name, c, r + GR_NAME);
        g.crowdType = c.U32(r + GR_CROWD_TYPE);
        // The pointers follow the order of the six consecutive floats in the chunk; reordering
        // them would swap the crowd values.
        float* crowd[6] = {&g.crowdSpacingScale, &g.crowdDepth, &g.crowdMinScaleX, &g.crowdMaxScaleX, &g.crowdMinScaleY, &g.crowdMaxScaleY};
        for (uint32_t k = 0; k < 6; ++k) *crowd[k] = c.F32(r + GR_CROWD_FLOATS + k * 4);
        const int32_t numNodes = c.S32(r + GR_NUM_NODES);
        const uint32_t nodes = c.U32(r + GR_NODE_LIST);
        if (!Table(c, numNodes, nodes, GRAPH_NODE_SIZE)) return Fail(why, "graph nodes");
        if (!(g.nodeList = Alloc<s_GRAPH_NODE>(numNodes))) return Fail(why, "no memory");
        for (int32_t k = 0; k < numNodes; ++k) {
            const uint32_t q = nodes + uint32_t(k) * GRAPH_NODE_SIZE;
            // g.numNodes grows with the loop, so on failure the cleanup visits just the nodes
            // reached, including the current one.
            s_GRAPH_NODE& node = g.nodeList[g.numNodes++];
            Name16(node.dataName, c, q + GN_DATA_NAME);
            // Links the node to the first placeholder of the same name; the search stops as soon
            // as `data` is set. A node without a match keeps a null `data`, and that isn't an
            // error.
            for (int32_t p = 0; p < h->numPlaceHolder && !node.data; ++p)
                if (std::strcmp(h->placeHolderList[p]->name, node.dataName) == 0) node.data = h->placeHolderList[p];
            const int32_t numEdges = c.S32(q + GN_NUM_EDGES);
            const uint32_t edges = c.U32(q + GN_EDGE_LIST);
            if (!Table(c, numEdges, edges, GRAPH_EDGE_SIZE)) return Fail(why, "graph edges");
            if (!(node.edgeList = Alloc<uint32_t>(numEdges))) return Fail(why, "no memory");
            for (int32_t e = 0; e < numEdges; ++e) {
                node.edgeList[e] = c.U32(edges + uint32_t(e) * 4);
                // An edge is an index into this graph's own nodes. It is compared with the full
                // stored count, not g.numNodes, because an edge may point to a node not read yet.
                if (node.edgeList[e] >= uint32_t(numNodes)) return Fail(why, "graph edge");
            }
            node.numEdges = numEdges;
        }
    }
    return true;
}

// The archive's name field may have no terminator, so it is copied into a zeroed buffer that is
// one byte longer. The chunk length comes from the header, not the unnamed last parameter.
void* GameDataWadLoad(const s_wad_header* header, void* data, uint32_t) {
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return GameDataLoad(name, data, header->size);
}

void GameDataWadFree(void* gameData) { GameDataFree(static_cast<CGameData*>(gameData)); }

}  // namespace

// Returns false with `*out` emptied and a reason in `why`, if given. It never frees `data`; that
// stays with the caller.
bool GameDataBuild(const void* data, uint32_t size, s_GAME_DATA* out, const char** why) {
    *out = {};
    const ChunkView c(data, size);
    if (!c.Has(0, gam::HEADER_SIZE)) return Fail(why, "header");
    out->pos = V4(c, gam::H_POS);
    // The chain stops at the first failure, so `why` keeps the reason for it. Later lists are then
    // still null with counts of 0, which the cleanup accepts.
    const bool ok = BuildInstances(c, out, why) && BuildPlaceholders(c, out, why) && BuildPaths(c, out, why) &&
                    BuildAreas(c, out, why) && BuildGrids(c, out, why) && BuildGraphs(c, out, why);
    // The four kinds share one name table of GAME_DATA_MAX_NAMES entries in CGameData, so their
    // sum is limited, not each count alone.
    if (ok && out->numPaths + out->numAreas + out->numGrids + out->numGraphs > GAME_DATA_MAX_NAMES) {
        GameDataFreeRecords(out);
        return Fail(why, "too many names");
    }
    if (!ok) GameDataFreeRecords(out);
    return ok;
}

// Works on complete and partly built data alike, as the counts cover just the records that were
// reached. Inner arrays go before the lists that hold their pointers. The struct is cleared at the
// end, so a second call finds nothing to free.
void GameDataFreeRecords(s_GAME_DATA* h) {
    s_INSTANCE_LIST& list = h->instanceHeader;
    if (list.instanceList)
        for (int32_t i = 0; i < list.numInstance; ++i) QorFree(list.instanceList[i]);
    QorFree(list.instanceList);
    OctTreeFree(list.octtree);
    if (h->placeHolderList)
        for (int32_t i = 0; i < h->numPlaceHolder; ++i) QorFree(h->placeHolderList[i]);
    QorFree(h->placeHolderList);
    for (int32_t i = 0; h->pathList && i < h->numPaths; ++i) {
        QorFree(h->pathList[i].points);
        QorFree(h->pathList[i].pointData);
    }
    QorFree(h->pathList);
    QorFree(h->areaList);
    for (int32_t i = 0; h->gridList && i < h->numGrids; ++i) {
        QorFree(h->gridList[i].gridTable);
        QorFree(h->gridList[i].connections);
    }
    QorFree(h->gridList);
    for (int32_t i = 0; h->graphList && i < h->numGraphs; ++i) {
        for (int32_t k = 0; k < h->graphList[i].numNodes; ++k) QorFree(h->graphList[i].nodeList[k].edgeList);
        QorFree(h->graphList[i].nodeList);
    }
    QorFree(h->graphList);
    *h = {};
}

// Copies the header struct with its pointers, so from here on the object owns the records and the
// caller must not free them through its own copy.
CGameData::CGameData(const s_GAME_DATA& header, s_DATA_ENTRY* entry, const char* name) {
    m_Header = header;
    QOR_ASSERT_MSG(std::strlen(name) < MAX_LONG_NAME_SIZE, "strlen(name) < MAX_LONG_NAME_SIZE", "GameData", __LINE__,
                   "GameData name too long!!!\n");
    std::strcpy(m_Name, name);
    m_DataEntry = entry;
    // Either allocation may fail without failing the object: it then reports no instances, or has
    // no name table.
    m_InstanceList = new (std::nothrow) CInstanceList(this, m_Header.instanceHeader, m_Header.pos, name);
    m_NameTable = new (std::nothrow) CNamePtrTable(GAME_DATA_MAX_NAMES);
    if (!m_NameTable) return;
    // The stored value is the index within the item's own list, so path 0 and grid 0 are both
    // added with 0.
    for (int32_t i = 0; i < m_Header.numPaths; ++i) m_NameTable->Add(m_Header.pathList[i].name, i);
    for (int32_t i = 0; i < m_Header.numAreas; ++i) m_NameTable->Add(m_Header.areaList[i].name, i);
    for (int32_t i = 0; i < m_Header.numGrids; ++i) m_NameTable->Add(m_Header.gridList[i].name, i);
    for (int32_t i = 0; i < m_Header.numGraphs; ++i) m_NameTable->Add(m_Header.graphList[i].name, i);
}

// The instance list owns the instances and octree once it exists, so the header's view of them is
// cleared to keep GameDataFreeRecords from freeing them twice. If the list was never created, they
// are still in the header and are freed there.
CGameData::~CGameData() {
    delete m_NameTable;
    if (m_InstanceList) {
        delete m_InstanceList;  // frees the instance records and octree
        m_Header.instanceHeader = {};
    }
    GameDataFreeRecords(&m_Header);
}

e_error_code CGameData::ColdReset() { return RET_NO_ERROR; }

// Registers the loader and the release function for "GAM" chunks; it has to run before an archive
// with level data is loaded.
e_error_code CGameData::WarmReset() {
    WadRegisterType(FourCC("GAM"), GameDataWadLoad, GameDataWadFree);
    return RET_NO_ERROR;
}

// Falls back to 0 when the constructor couldn't allocate the instance list.
int32_t CGameData::GetNumInstances() const { return m_InstanceList ? m_InstanceList->GetNumInstances() : 0; }

s_INSTANCE* CGameData::GetInstance(uint32_t index) const { return m_InstanceList ? m_InstanceList->GetInstance(index) : nullptr; }

// Takes over `data` on every path: it is freed here or passed to the registry entry. Each
// successful call counts as one reference and needs its own GameDataFree.
CGameData* GameDataLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, "GAM")) {
        QorFree(data);
        // An entry without a finished object gives no result and gains no reference.
        if (!e->record) return nullptr;
        ++e->refCount;
        return static_cast<CGameData*>(e->record);
    }
    if (!data) return nullptr;
    s_GAME_DATA header;
    const char* why = nullptr;
    // A failed build has already freed its own records, so only the chunk is left to release.
    if (!GameDataBuild(data, size, &header, &why)) {
        DEBUG_PRINT("GameDataLoad: Damaged level data %.16s (%s)!\n", name, why ? why : "?");
        QorFree(data);
        return nullptr;
    }
    s_DATA_ENTRY* entry = DataLoad(name, "GAM", data, -1);
    // Registration failed, so the native records and the chunk both still belong to this function.
    if (!entry) {
        GameDataFreeRecords(&header);
        QorFree(data);
        return nullptr;
    }
    CGameData* gameData = new (std::nothrow) CGameData(header, entry, name);
    // By now the entry has the chunk, so it is released through DataRemove; freeing `data`
    // directly as well would release it twice.
    if (!gameData) {
        GameDataFreeRecords(&header);
        DataRemove(entry);
        return nullptr;
    }
    entry->record = gameData;
    return gameData;
}

void GameDataFree(CGameData* gameData) {
    if (!gameData) return;
    // Read before the delete, since DataRemove still needs the entry afterwards.
    s_DATA_ENTRY* entry = gameData->m_DataEntry;
    // The object is deleted only when the registry's check allows it, while DataRemove runs for
    // each call. Clearing `record` first keeps the entry from pointing at a deleted object.
    if (DataRemoveCheck(entry)) {
        if (entry) entry->record = nullptr;
        delete gameData;
    }
    DataRemove(entry);
}
