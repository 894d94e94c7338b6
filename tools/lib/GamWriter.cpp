// The level data chunk writer.
#include "tools/lib/GamWriter.h"

#include "engine/GameDataFile.h"
#include "engine/InstanceList.h"
#include "game/InstanceSceneLight.h"
#include "tools/lib/BeWriter.h"

namespace {

// Records are reserved zero-filled and their fields patched at the loader's offsets.
class Out {
public:
    // Returns an offset, not a pointer, because later appends may move the buffer. Records start
    // on four-byte bounds: after 10 bytes the next one begins at 12. A size of zero still gives a
    // usable offset, the one where the next record will start.
    uint32_t Reserve(uint32_t size) {
        w.Align(4);
        const uint32_t at = uint32_t(w.Size());
        w.Zeros(size);
        return at;
    }
    // The setters overwrite bytes that already exist, so `at` must lie inside a range handed out
    // by Reserve. They never make the chunk longer.
    void U32(uint32_t at, uint32_t v) { BeWrite32(&w.Bytes()[at], v); }
    void U16(uint32_t at, uint16_t v) { BeWrite16(&w.Bytes()[at], v); }
    void U8(uint32_t at, uint8_t v) { w.Bytes()[at] = v; }
    void F32(uint32_t at, float v) { BeWriteF32(&w.Bytes()[at], v); }
    void V4(uint32_t at, const GamVec4& v) {
        for (uint32_t k = 0; k < 4; ++k) F32(at + k * 4, v[k]);
    }
    // Longer names are cut at the field's size; shorter ones keep the zeros of Reserve behind
    // them. A name that fills the field has no ending zero.
    void Name16(uint32_t at, const std::string& s) {
        for (size_t k = 0; k < s.size() && k < gam::NAME_SIZE; ++k) w.Bytes()[at + k] = uint8_t(s[k]);
    }
    // A zero-terminated text appended to the chunk; its offset.
    uint32_t Text(const std::string& s) {
        // Text is not aligned, and its ending zero is counted: "ab" takes three bytes. The next
        // Reserve restores the alignment.
        const uint32_t at = uint32_t(w.Size());
        w.Raw(s.c_str(), s.size() + 1);
        return at;
    }
    BeWriter w;
};

// Fills one reserved record: the common fields first, then those of the instance's kind. The
// record at `r` must have been reserved at the size of that same kind, or the later offsets would
// run into what follows it. The name's offset is left to GamBytes, since the text goes behind the
// record.
void WriteInstance(Out& o, uint32_t r, const GamInstance& in) {
    using namespace gam;
    o.V4(r + I_POS, in.pos);
    o.V4(r + I_QUAT, in.quat);
    o.U32(r + I_TYPE, in.type);
    o.F32(r + I_RADIUS, in.radius);
    o.U32(r + I_GROUP_ID, in.groupId);
    o.U32(r + I_SYS_FLAGS, in.sysFlags);
    switch (KindOfType(in.type)) {
        case KIND_OBJECT:
            o.V4(r + O_SCALE, in.scale);
            o.V4(r + O_CENTER_OFFSET, in.centerOffset);
            o.Name16(r + O_DATA_NAME, in.dataName);
            o.U32(r + O_DATA_TYPE, in.dataType);
            o.U32(r + O_DATA_COUNT, uint32_t(in.dataCount));
            o.U32(r + O_DATA_FLAGS, in.dataFlags);
            o.U32(r + O_BASE_OBJECT_ID, in.baseObjectId);
            o.U32(r + O_INST_OBJ_FLAGS, in.instObjFlags);
            o.F32(r + O_CAMERA_NEAR_DIST_SQ, in.cameraNearDistSq);
            o.F32(r + O_CAMERA_FAR_DIST_SQ, in.cameraFarDistSq);
            o.F32(r + O_REGEN_TIMER, in.regenTimer);
            o.U32(r + O_REGEN_COUNT, uint32_t(in.regenCount));
            o.F32(r + O_REGEN_DELAY, in.regenDelay);
            o.U32(r + O_LUA_USER_DATA, in.luaUserData);
            o.U32(r + O_LUA_EVENT_MASK, in.luaEventMask);
            o.U32(r + O_TEXTURE_VARIANT, uint32_t(in.textureVariant));
            // The glance state is seven consecutive words from O_GLANCE, floats and integers
            // mixed, so the order of these lines' offsets is the layout: two times, the count, two
            // timers, the counter and the state.
            o.F32(r + O_GLANCE, in.glanceTime);
            o.F32(r + O_GLANCE + 4, in.glanceResetTime);
            o.U32(r + O_GLANCE + 8, uint32_t(in.glanceCount));
            o.F32(r + O_GLANCE + 12, in.glanceTimer);
            o.F32(r + O_GLANCE + 16, in.glanceResetTimer);
            o.U32(r + O_GLANCE + 20, uint32_t(in.glanceCounter));
            o.U32(r + O_GLANCE + 24, uint32_t(in.glanceState));
            break;
        case KIND_SCENE_LIGHT: {
            // The light proper is a block inside the record. LL_ offsets count from the block at
            // `q`, L_ offsets from the record at `r`; mixing the two bases would overwrite other
            // fields.
            const uint32_t q = r + L_LIGHT;
            o.V4(q + LL_DIFFUSE, in.diffuse);
            o.V4(q + LL_SPECULAR, in.specular);
            o.V4(q + LL_DIRECTION, in.direction);
            o.V4(q + LL_POSITION, in.lightPosition);
            o.V4(q + LL_END_POSITION, in.endPosition);
            o.U32(q + LL_TYPE, in.lightType);
            o.U32(q + LL_FLAGS, in.lightFlags);
            o.F32(q + LL_ANGLE, in.lightAngle);
            o.F32(q + LL_FALL_OFF, in.fallOff);
            o.F32(q + LL_RADIUS, in.lightRadius);
            o.F32(q + LL_INTENSITY, in.intensity);
            o.F32(q + LL_ATTENUATION, in.attenuation);
            o.U32(q + LL_PRIORITY, in.priority);
            o.Name16(q + LL_TEXTURE_NAME, in.textureName);
            o.Name16(q + LL_MAP1, in.map1);
            o.Name16(q + LL_MAP2, in.map2);
            o.F32(q + LL_SHADOW_INTENSITY, in.shadowIntensity);
            o.U32(q + LL_SHADOW_TYPE, in.shadowType);
            o.U32(r + L_LOCAL_FLAGS, in.localFlags);
            o.U32(r + L_CHECK_GAME_STATE_FLAGS, in.checkGameStateFlags);
            o.U32(r + L_CHECK_GAME_STATE, uint32_t(in.checkGameState));
            o.Name16(r + L_DATA_NAME, in.dataName);
            o.U32(r + L_DATA_TYPE, in.dataType);
            o.F32(r + L_REGEN_TIMER, in.regenTimer);
            o.U32(r + L_REGEN_COUNT, uint32_t(in.regenCount));
            o.F32(r + L_REGEN_DELAY, in.regenDelay);
            o.V4(r + L_SCENE_AMBIENT, in.sceneAmbient);
            break;
        }
        case KIND_TEXTURE_PROJECT:
            o.U32(r + T_PROJECT_FLAGS, in.projectFlags);
            o.F32(r + T_ANGLE, in.projectAngle);
            o.F32(r + T_ASPECT_RATIO, in.aspectRatio);
            o.Name16(r + T_MATERIAL_NAME, in.materialName);
            o.U32(r + T_COLOR, in.color);
            o.F32(r + T_DISTANCE, in.distance);
            // This field is 16 bits wide; a U32 here would also overwrite the two bytes after it.
            o.U16(r + T_TEXTURE_MOVIE_SIZE, in.textureMovieSize);
            o.Name16(r + T_DATA_NAME, in.dataName);
            o.U32(r + T_DATA_TYPE, in.dataType);
            o.F32(r + T_REGEN_TIMER, in.regenTimer);
            o.U32(r + T_REGEN_COUNT, uint32_t(in.regenCount));
            o.F32(r + T_REGEN_DELAY, in.regenDelay);
            o.U32(r + T_ENABLE_GAME_STATE, uint32_t(in.enableGameState));
            break;
        // Other types carry the common fields alone; whatever else their record holds stays zero.
        default:
            break;
    }
}

// Items are added in the order of the instances, so an item's index in the tree is also its index
// in the offset table that GamBytes writes. Only x, y and z of the position count.
Octree InstanceTree(const GamSpec& desc) {
    std::vector<OctreeItem> items;
    for (const GamInstance& in : desc.instances) items.push_back({{in.pos[0], in.pos[1], in.pos[2]}, in.radius});
    return OctreeBuild(items, desc.leafSize);
}

}  // namespace

// Fields not set here keep the defaults of GamInstance. The direction is stored as given and is
// not normalised.
GamInstance GamDirectionalLight(const std::string& name, const GamVec4& at, const GamVec4& unitDirection,
                                const GamVec4& colour, const GamVec4& ambient) {
    GamInstance light;
    light.type = INSTANCE_TYPE_INSTANCE_SCENE_LIGHT;
    light.name = name;
    light.pos = light.lightPosition = at;
    light.radius = 100.0f;  // any non-zero radius makes the instance a light
    // The level's placed lights number their types apart from the renderer's: this is the level's
    // directional light.
    light.lightType = LIGHT_TYPE_DIRECTIONAL;
    light.direction = unitDirection;
    light.diffuse = colour;
    light.intensity = 1.0f;
    // This is the light's own reach, stored in the light block; the `radius` of 100 above is the
    // instance's and sizes its item in the octree.
    light.lightRadius = 1000000.0f;
    light.sceneAmbient = ambient;
    return light;
}

// The tree is built even when `desc.octree` is false; the other overload then leaves it out of the
// chunk.
std::vector<uint8_t> GamBytes(const GamSpec& desc) { return GamBytes(desc, InstanceTree(desc)); }

// Lays the chunk out front to back and patches each offset as soon as its target has a place.
// Offsets count from the start of the chunk, and 0 stands for no data. `tree` must have been built
// over `desc.instances` in the same order. At the end the chunk is filled with zeros to a multiple
// of 32 bytes, so 100 bytes become 128.
std::vector<uint8_t> GamBytes(const GamSpec& desc, const Octree& tree) {
    using namespace gam;
    Out o;
    // The header must be reserved first: it then lies at offset 0, which lets the H_ constants be
    // used as positions in the chunk without a base.
    o.Reserve(HEADER_SIZE);
    o.V4(H_POS, desc.pos);

    // Instances: the table of offsets, then each record at its kind's size, then the names.
    const uint32_t numInstance = uint32_t(desc.instances.size());
    o.U32(H_NUM_INSTANCE, numInstance);
    // The table is reserved at its full size before any record, one word per instance, so three
    // instances take 12 bytes. Records differ in size by kind, so a reader can only find them
    // through it.
    const uint32_t table = o.Reserve(numInstance * 4);
    o.U32(H_INSTANCE_LIST, table);
    for (uint32_t i = 0; i < numInstance; ++i) {
        const GamInstance& in = desc.instances[i];
        const uint32_t r = o.Reserve(RecordSize(KindOfType(in.type)));
        o.U32(table + i * 4, r);
        WriteInstance(o, r, in);
        // Text runs before U32 takes its address in the buffer, so the growth it causes cannot
        // leave that address stale. Each name thus lies directly behind its own record.
        o.U32(r + I_NAME, o.Text(in.name));
    }

    // Same arrangement as the instances: a table of offsets, then each record with its name behind
    // it.
    const uint32_t numPlaceholder = uint32_t(desc.placeholders.size());
    o.U32(H_NUM_PLACEHOLDER, numPlaceholder);
    const uint32_t ptable = o.Reserve(numPlaceholder * 4);
    o.U32(H_PLACEHOLDER_LIST, ptable);
    for (uint32_t i = 0; i < numPlaceholder; ++i) {
        const GamPlaceholder& p = desc.placeholders[i];
        const uint32_t r = o.Reserve(PLACEHOLDER_SIZE);
        o.U32(ptable + i * 4, r);
        o.V4(r + P_POS, p.pos);
        o.V4(r + P_QUAT, p.quat);
        o.F32(r + P_RADIUS, p.radius);
        o.U32(r + P_TYPE, p.type);
        o.U32(r + P_INDEX, p.index);
        o.U32(r + P_FLAGS, p.flags);
        o.U32(r + P_NAME, o.Text(p.name));
    }

    // Unlike instances, paths are one unbroken array of equal records, found by index times
    // PATH_SIZE. The whole array has to be reserved before any points, or the points would land
    // between two records.
    o.U32(H_NUM_PATHS, uint32_t(desc.paths.size()));
    const uint32_t paths = o.Reserve(uint32_t(desc.paths.size()) * PATH_SIZE);
    o.U32(H_PATH_LIST, paths);
    for (uint32_t i = 0; i < desc.paths.size(); ++i) {
        const GamPath& p = desc.paths[i];
        const uint32_t r = paths + i * PATH_SIZE;
        o.Name16(r + PA_NAME, p.name);
        o.U32(r + PA_FLAGS, p.flags);
        o.U32(r + PA_COUNT, uint32_t(p.points.size()));
        o.F32(r + PA_MIN, p.min);
        o.F32(r + PA_MAX, p.max);
        o.F32(r + PA_SPRING_FACTOR, p.springFactor);
        // A path without points keeps the zero offset it was reserved with.
        if (!p.points.empty()) {
            const uint32_t points = o.Reserve(uint32_t(p.points.size()) * PATH_POINT_SIZE);
            o.U32(r + PA_POINTS, points);
            for (uint32_t k = 0; k < p.points.size(); ++k) {
                const uint32_t q = points + k * PATH_POINT_SIZE;
                o.V4(q + PP_POS, p.points[k].pos);
                o.V4(q + PP_DIR, p.points[k].dir);
                o.F32(q + PP_LENGTH, p.points[k].length);
            }
        }
        // No count is written for this list. PA_COUNT holds the number of points, so the list must
        // be empty or have exactly as many entries as `points`.
        if (!p.pointData.empty()) {
            const uint32_t data = o.Reserve(uint32_t(p.pointData.size()) * PATH_POINT_DATA_SIZE);
            o.U32(r + PA_POINT_DATA, data);
            for (uint32_t k = 0; k < p.pointData.size(); ++k)
                for (uint32_t w = 0; w < 4; ++w) o.U32(data + k * PATH_POINT_DATA_SIZE + w * 4, p.pointData[k][w]);
        }
    }

    o.U32(H_NUM_AREAS, uint32_t(desc.areas.size()));
    const uint32_t areas = o.Reserve(uint32_t(desc.areas.size()) * AREA_SIZE);
    o.U32(H_AREA_LIST, areas);
    for (uint32_t i = 0; i < desc.areas.size(); ++i) {
        const GamArea& a = desc.areas[i];
        const uint32_t r = areas + i * AREA_SIZE;
        o.Name16(r + AR_NAME, a.name);
        o.V4(r + AR_CENTER, a.center);
        o.F32(r + AR_RADIUS, a.radius);
        o.U32(r + AR_FLAGS, a.flags);
    }

    // The grid records form one array as the paths do, with the cells and connections of each grid
    // placed behind it.
    o.U32(H_NUM_GRIDS, uint32_t(desc.grids.size()));
    const uint32_t grids = o.Reserve(uint32_t(desc.grids.size()) * GRID_SIZE);
    o.U32(H_GRID_LIST, grids);
    for (uint32_t i = 0; i < desc.grids.size(); ++i) {
        const GamGrid& g = desc.grids[i];
        const uint32_t r = grids + i * GRID_SIZE;
        o.Name16(r + G_NAME, g.name);
        o.V4(r + G_CORNER, g.corner);
        o.F32(r + G_STEP_SIZE_X, g.stepSizeX);
        o.F32(r + G_STEP_SIZE_Z, g.stepSizeZ);
        o.U16(r + G_SIZE_X, g.sizeX);
        o.U16(r + G_SIZE_Z, g.sizeZ);
        // The count is a single byte, so a grid can have at most 255 connections.
        o.U8(r + G_NUM_CONNECTIONS, uint8_t(g.connections.size()));
        o.U32(r + G_FLAGS, g.flags);
        // Cells take one byte each and their number is not stored; it has to equal sizeX * sizeZ.
        // A 5 x 3 grid takes 15 bytes, and the next Reserve skips one to get back to a four-byte
        // bound.
        if (!g.cells.empty()) {
            const uint32_t cells = o.Reserve(uint32_t(g.cells.size()));
            for (uint32_t k = 0; k < g.cells.size(); ++k) o.U8(cells + k, g.cells[k]);
            o.U32(r + G_GRID_TABLE, cells);
        }
        if (!g.connections.empty()) {
            const uint32_t conn = o.Reserve(uint32_t(g.connections.size()) * GRID_CONNECT_SIZE);
            o.U32(r + G_CONNECTIONS, conn);
            // Each connection is written as three words, taken from the array in the order cell,
            // target grid, target cell.
            for (uint32_t k = 0; k < g.connections.size(); ++k) {
                o.U32(conn + k * GRID_CONNECT_SIZE + GC_CELL, g.connections[k][0]);
                o.U32(conn + k * GRID_CONNECT_SIZE + GC_TARGET_GRID, g.connections[k][1]);
                o.U32(conn + k * GRID_CONNECT_SIZE + GC_TARGET_CELL, g.connections[k][2]);
            }
        }
    }

    o.U32(H_NUM_GRAPHS, uint32_t(desc.graphs.size()));
    const uint32_t graphs = o.Reserve(uint32_t(desc.graphs.size()) * GRAPH_SIZE);
    o.U32(H_GRAPH_LIST, graphs);
    for (uint32_t i = 0; i < desc.graphs.size(); ++i) {
        const GamGraph& g = desc.graphs[i];
        const uint32_t r = graphs + i * GRAPH_SIZE;
        o.Name16(r + GR_NAME, g.name);
        o.U32(r + GR_NUM_NODES, uint32_t(g.nodes.size()));
        o.U32(r + GR_CROWD_TYPE, g.crowdType);
        // The six floats keep the order of `GamGraph::crowd`.
        for (uint32_t k = 0; k < 6; ++k) o.F32(r + GR_CROWD_FLOATS + k * 4, g.crowd[k]);
        // A graph without nodes, or a node without edges, still gets a nonzero offset here, unlike
        // an empty path; the count beside it is what tells that the list is empty.
        const uint32_t nodes = o.Reserve(uint32_t(g.nodes.size()) * GRAPH_NODE_SIZE);
        o.U32(r + GR_NODE_LIST, nodes);
        for (uint32_t k = 0; k < g.nodes.size(); ++k) {
            const uint32_t q = nodes + k * GRAPH_NODE_SIZE;
            o.Name16(q + GN_DATA_NAME, g.nodes[k].dataName);
            o.U32(q + GN_NUM_EDGES, uint32_t(g.nodes[k].edges.size()));
            // The node array is already complete at this point, so edge lists follow it one after
            // another. Edges are plain words, four bytes apart.
            const uint32_t edges = o.Reserve(uint32_t(g.nodes[k].edges.size()) * GRAPH_EDGE_SIZE);
            o.U32(q + GN_EDGE_LIST, edges);
            for (uint32_t e = 0; e < g.nodes[k].edges.size(); ++e) o.U32(edges + e * 4, g.nodes[k].edges[e]);
        }
    }

    o.w.Align(4);
    // The buffer is moved out of `o`, so nothing may be written through `o` from here on. That is
    // why the tree's offset is patched straight into `bytes`.
    std::vector<uint8_t> bytes = std::move(o.w.Bytes());
    // The tree goes last, behind all the records. Without instances, or when it is switched off,
    // the header keeps the zero from its reservation.
    if (desc.octree && !desc.instances.empty()) {
        const uint32_t at = OctreeAppend(bytes, tree);
        BeWrite32(&bytes[H_OCT_TREE], at);
    }
    while (bytes.size() % 32) bytes.push_back(0);
    return bytes;
}
