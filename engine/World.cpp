// Worlds: loading a "WRL" chunk, the octree and its walks, and the two world drawing tasks.
#include "engine/World.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Model.h"
#include "engine/ModelCheck.h"
#include "engine/ModelGroup.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"
#include "engine/WorldFile.h"

// Turns a "WRL" chunk into native records, finds what is in view through octrees and draws it in
// two passes. WorldLoad checks the chunk, copies atoms and octree out of its big-endian bytes and
// makes the result the current world. Each frame the opaque task walks that world's octree;
// AtomCallback picks a model per atom and, where the model has a mesh octree of its own, walks
// that too. Alpha parts go into WorldDrawList, which the alpha task draws and empties, so the
// opaque task has to come first. Queued entries point into the world's atoms, so freeing a world
// also drops the list.
s_world* World = nullptr;
int WorldRenderEnabled = 1;
s_world_render_list* WorldDrawList = nullptr;
int32_t NumWorldDraw = 0;
int WorldWaitingLoad = 0;
int32_t WorldAtomId = 0;
s_thread* WorldRenderThreadPtr = nullptr;
s_thread* WorldRenderAlphaThreadPtr = nullptr;
int32_t DebugOctTreeLevel = -1;
int DebugOctTreeShowLevelVisited = 0;
const uint32_t DebugOctTreeColors[8] = {0x0000FFFF, 0x00FF00FF, 0xFFFF00FF, 0xFF8080FF,
                                        0xFFA500FF, 0x8080FFFF, 0xFF0000FF, 0x80FF80FF};

namespace {

// ---- Octree ----

bool Fail(const char** why, const char* reason) {
    // Returning false lets a check set its reason and leave in one statement; callers that don't
    // want the reason may pass null for `why`.
    if (why) *why = reason;
    return false;
}

// Every node reachable from the root exactly once, no deeper than the limit, every range inside the
// index table.
bool CheckLinks(const s_octtree_map& t, const char** why) {
    // An empty tree passes here, before seen[0] and Nodes[0] are touched, neither of which exists
    // for it.
    if (t.NumNodes == 0) return true;
    std::vector<uint8_t> seen(t.NumNodes, 0);
    struct Item {
        int32_t node, depth;
    };
    // The pending nodes sit on an explicit stack because the links are not yet known to end;
    // recursion over a looping chain would have no bound.
    std::vector<Item> stack{{0, 0}};
    seen[0] = 1;
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const s_octtree_node& n = t.Nodes[it.node];
        // The sum is taken in 32 bits, so a start of 65535 with 10 atoms gives 65545 and is
        // compared as such, not as a wrapped 9.
        if (uint32_t(n.StartAtomId) + n.NumAtoms > t.NumBoneIndex) return Fail(why, "octree atom range");
        for (const int32_t next : {int32_t(n.ChildId), int32_t(n.SiblingId)}) {
            if (next < 0) continue;
            if (uint32_t(next) >= t.NumNodes) return Fail(why, "octree node link");
            // Reaching a node a second time means a loop or a node shared by two parents. A node
            // whose child and sibling are the same number fails here as well, on the second of the
            // two links.
            if (seen[next]) return Fail(why, "octree links loop");
            // A child lies one level below its parent, a sibling on the same level. The walks
            // recurse for children and loop over siblings, so this depth is also their recursion
            // depth.
            const int32_t depth = next == n.ChildId ? it.depth + 1 : it.depth;
            if (depth >= octtree::MAX_DEPTH) return Fail(why, "octree too deep");
            seen[next] = 1;
            stack.push_back({next, depth});
        }
    }
    return true;
}

// A wire sphere of `rings` x `segments` line strips (node centres are drawn where the walk saw them).
void DebugSphere(const s_Vector3& c, float r, int32_t rings, int32_t segments, uint32_t color) {
    const uint32_t projection = DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(color);
    // Ring 0 would be a single point at the pole, so the circles start at 1: with 8 rings, seven
    // are drawn, 22.5 degrees apart. The inner loop includes j == segments to close each strip,
    // giving 9 vertices for 8 segments.
    for (int32_t i = 1; i < rings; ++i) {
        const float a = 3.14159265f * float(i) / float(rings);
        DrawBegin(PRIM_LINE_STRIP);
        for (int32_t j = 0; j <= segments; ++j) {
            const float b = 6.2831853f * float(j) / float(segments);
            s_draw_vertex v;
            DrawInitVertex(&v);
            v.coord = {c.x + r * std::sin(a) * std::cos(b), c.y + r * std::cos(a), c.z + r * std::sin(a) * std::sin(b), 1.0f};
            v.color = color;
            DrawVertex(&v);
        }
        DrawEnd();
    }
    DrawSetProjection(projection);
}

// The spheres of the nodes at DebugOctTreeLevel.
void DebugLevel(const s_octtree_map& t, int32_t id, int32_t level) {
    // Siblings are handled by the loop and children by recursion, which stops at the wanted level.
    // No clipping is done, so nodes the frustum walk rejected are shown too.
    for (; id >= 0 && uint32_t(id) < t.NumNodes && level < octtree::MAX_DEPTH; id = t.Nodes[id].SiblingId) {
        if (level == DebugOctTreeLevel) DebugSphere(t.Nodes[id].Center, t.Nodes[id].Radius, 8, 8, 0xFFFFFFFF);
        else if (level < DebugOctTreeLevel) DebugLevel(t, t.Nodes[id].ChildId, level + 1);
    }
}

// Entries of -1 are passed on like the others, so a callback has to reject negative numbers
// itself. As a node's range covers the atoms below it, one call on an inner node reports its whole
// subtree.
void WalkReport(const s_cct_tree_args& a, const s_octtree_node& n, int32_t flag) {
    for (uint32_t i = 0; i < n.NumAtoms; ++i) a.func(a.octTree->BoneIndex[n.StartAtomId + i], a.data, flag, &n);
}

// The frustum walk of node `id` and its siblings.
void FrustumWalk(const s_cct_tree_args& a, int32_t id, int32_t level) {
    const s_octtree_map& t = *a.octTree;
    for (; id >= 0 && uint32_t(id) < t.NumNodes && level < octtree::MAX_DEPTH; id = t.Nodes[id].SiblingId) {
        const s_octtree_node& n = t.Nodes[id];
        s_Vector3 c = n.Center;
        // With a matrix, the centre is moved from the tree's own space into the space the view
        // clips in. The elements are read row by row, with the translation in 3, 7 and 11; the
        // radius stays as stored.
        if (a.matrix) {
            const float* m = a.matrix->element;
            c = {m[0] * n.Center.x + m[1] * n.Center.y + m[2] * n.Center.z + m[3],
                 m[4] * n.Center.x + m[5] * n.Center.y + m[6] * n.Center.z + m[7],
                 m[8] * n.Center.x + m[9] * n.Center.y + m[10] * n.Center.z + m[11], 0.0f};
        }
        // The slop makes each node's sphere larger for the tests, so nodes slightly outside the
        // view are still reported. The debug spheres keep the stored radius.
        const float r = n.Radius + a.slop;
        const uint32_t clip = DrawClipSphereInside(&c, r);
        // A rejected node takes its whole subtree with it, while `continue` still moves on to its
        // sibling.
        if (clip & 0x3F) continue;
        // Veils are tested only in walks without a matrix. Otherwise the value is 0, which neither
        // hides a node nor stops it from counting as wholly inside.
        const uint32_t veil = a.matrix ? 0 : DrawClipSphereInsideVeils(&c, r);
        if (veil & DC_CLIP_COMPLETELY_INSIDE_VEIL) continue;
        // Nothing below a node that is wholly inside and clear of veils needs testing, so its full
        // range is reported at once with flag 1. A node that is partly inside is descended into
        // instead, and its leaves report flag 0.
        if ((clip & DC_CLIP_COMPLETELY_INSIDE) && !(veil & DC_CLIP_VEIL)) {
            if (DebugOctTreeShowLevelVisited) DebugSphere(c, n.Radius, 8, 8, DebugOctTreeColors[level % 8]);
            WalkReport(a, n, 1);
        } else if (n.ChildId >= 0) {
            FrustumWalk(a, n.ChildId, level + 1);
        } else {
            if (DebugOctTreeShowLevelVisited) DebugSphere(c, n.Radius, 6, 8, DebugOctTreeColors[level % 8]);
            WalkReport(a, n, 0);
        }
    }
}

void SphereWalk(const s_cct_tree_args& a, int32_t id, int32_t level) {
    const s_octtree_map& t = *a.octTree;
    for (; id >= 0 && uint32_t(id) < t.NumNodes && level < octtree::MAX_DEPTH; id = t.Nodes[id].SiblingId) {
        const s_octtree_node& n = t.Nodes[id];
        const float dx = n.Center.x - a.pos[0].x, dy = n.Center.y - a.pos[0].y, dz = n.Center.z - a.pos[0].z;
        const float reach = a.radius + n.Radius;
        // Comparing squares avoids a square root. With radii 3 and 2 the reach is 5: a distance of
        // 4 gives 16 < 25 and the node is visited, while at exactly 5 the spheres just touch and
        // it is skipped.
        if (dx * dx + dy * dy + dz * dz < reach * reach) {
            if (n.ChildId >= 0) {
                SphereWalk(a, n.ChildId, level + 1);
            } else {
                if (DebugOctTreeShowLevelVisited) DebugSphere(n.Center, n.Radius, 8, 8, DebugOctTreeColors[0]);
                // Atoms are reported from leaves alone and with flag 0, even if the node lies
                // entirely within the query sphere. The callback does any exact test per atom.
                WalkReport(a, n, 0);
            }
        }
    }
}

s_cct_tree_args Args(const s_octtree_map* t, OctTreeFunc func, void* data) {
    // Zeroing matters: a null matrix and a slop of 0 are what the walks take as "no transform" and
    // "no margin".
    s_cct_tree_args a = {};
    a.octTree = t;
    a.func = func;
    a.data = data;
    return a;
}

// The walks begin at node 0, so a tree without nodes must be turned away here. A null tree counts
// as nothing to walk, which is how a world without an octree passes through the drawing task.
bool Walkable(const s_octtree_map* t, OctTreeFunc func) { return t && func && t->NumNodes > 0; }

// The frustum walks need a view to clip against.
bool HasView() { return DrawContext.viewport != nullptr; }

// ---- World ----

void* WorldWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // The name in the header has no terminator when it fills its field; the extra zeroed byte
    // supplies one.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return WorldLoad(name, data, header->size);
}

void WorldWadFree(void* world) { WorldFree(static_cast<s_world*>(world)); }

// The chunk's bytes are not released here: until registration they belong to WorldLoad, afterwards
// to the data registry.
void FreeWorldRecords(s_world* w) {
    OctTreeFree(w->octTree);
    QorFree(w->atomList);
    QorFree(w);
}

// ---- Drawing ----

// The octree of a model's meshes, built once per model the world draws (rebuilt when another model
// takes its place).
struct s_mesh_tree {
    const s_model* model;
    // The address of the octree inside the model's chunk. Compared with the model's current one,
    // it shows that another model now uses the same record address.
    const uint8_t* stored;
    // Null when the stored octree was damaged. The entry is kept all the same, so the failure is
    // not parsed and printed again each frame.
    s_octtree_map* tree;
};
std::vector<s_mesh_tree> MeshTrees;

const s_octtree_map* MeshTree(const s_model* model) {
    // Null sends the caller to drawing the model as a whole.
    if (!model->octTree || !model->staticPackets) return nullptr;
    for (s_mesh_tree& m : MeshTrees)
        if (m.model == model) {
            if (m.stored == model->octTree) return m.tree;
            OctTreeFree(m.tree);
            // The entry is reset before the new tree is built, so it never holds a freed pointer.
            // The search after the remap finds this entry again and fills it in.
            m = {model, model->octTree, nullptr};
            break;
        }
    const ChunkView c(model->staticPackets, model->chunkSize);
    const char* why = nullptr;
    // The mesh count is the limit for the index table, so each entry of this tree is a mesh number
    // or -1.
    s_octtree_map* t = OctTreeRemap(c, c.OffsetOf(model->octTree), uint32_t(model->numMeshes), &why);
    if (!t) DEBUG_PRINT("World: model mesh octree damaged (%s)\n", why);
    for (s_mesh_tree& m : MeshTrees)
        if (m.model == model) {
            m.tree = t;
            return t;
        }
    MeshTrees.push_back({model, model->octTree, t});
    return t;
}

// Unlike the reset, which just clears the vector, this frees the trees because their heap is still
// in use.
void ForgetMeshTrees() {
    for (s_mesh_tree& m : MeshTrees) OctTreeFree(m.tree);
    MeshTrees.clear();
}

void Queue(int32_t atom, s_model* model, const s_model_mesh* mesh) {
    // When the list is full the entry is dropped: that alpha part is missing for the frame, and
    // nothing is written past the end.
    if (NumWorldDraw >= WORLD_DRAW_LIST_SIZE) {
        DEBUG_PRINT("ModelBoneDrawFilterFunc: WorldDrawList overflow!\n");
        return;
    }
    // The matrix is referenced, not copied, so the atom array must stay alive until the alpha task
    // has run.
    WorldDrawList[NumWorldDraw++] = {atom, model, mesh, &World->atomList[atom].matrix};
}

void MeshCallback(int32_t m, void* data, int32_t, const s_octtree_node*) {
    s_model* model = static_cast<s_model*>(data);
    // Index entries of -1 end here.
    if (m < 0 || m >= model->numMeshes) return;
    const s_model_mesh* mesh = &model->meshList[m];
    if (mesh->materialFlags & MF_Has_Opaque) {
        QorMaterial.SetList(model->qorMaterialList, model->numQorMaterials);
        ModelDrawMesh(model, mesh, 0, nullptr);
    }
    // A mesh with both kinds of material is drawn now and queued as well; the model filter set by
    // each task selects the part that gets drawn. The walk's data pointer carries the model, so
    // the atom number comes through WorldAtomId.
    if (mesh->materialFlags & MF_Has_Alpha) Queue(WorldAtomId, model, mesh);
}

void AtomCallback(int32_t a, void*, int32_t, const s_octtree_node*) {
    if (!World || a < 0 || a >= World->numAtom) return;
    s_world_atom& atom = World->atomList[a];
    // The model is asked for even while WorldWaitingLoad is set; only the drawing below is held
    // back. prevModel goes in by address so that the choice carries over to the next frame.
    s_model* model = ModelGroupGetModel(int32_t(atom.groupId), MODEL_TYPE_NORMAL, MODEL_SUB_TYPE_NONE, &atom.center,
                                        &atom.prevModel);
    if (WorldWaitingLoad || !model) return;
    if (const s_octtree_map* tree = MeshTree(model)) {
        // MeshCallback reads this when it queues a mesh, so it must be set before the walk.
        WorldAtomId = a;
        DrawPushMatrix(&atom.matrix);
        // The atom's matrix is used twice: pushed for drawing the meshes, and given to the walk so
        // that the mesh nodes are clipped where the atom stands.
        OctTreeFrustumMatrix(tree, &atom.matrix, MeshCallback, model);
        DrawPopMatrix();
        return;
    }
    if (model->materialFlags & MF_Has_Opaque) ModelDraw(model, &atom.matrix, nullptr, nullptr);
    if (model->materialFlags & MF_Has_Alpha) Queue(a, model, nullptr);
}

}  // namespace

bool WrlCheck(const ChunkView& c, const char** why) {
    using namespace wrl;
    if (!c.Has(0, HEADER_SIZE)) return Fail(why, "header");
    const int32_t numAtom = c.S32(H_NUM_ATOM);
    // The sign is tested first, because a count of -1 would become 4294967295 in the unsigned
    // array check.
    if (numAtom < 0 || !c.HasArray(c.U32(H_ATOM_LIST), uint32_t(numAtom), ATOM_SIZE)) return Fail(why, "atoms");
    if (!ChunkText(c, c.U32(H_NAME))) return Fail(why, "name");
    return true;
}

// ---- Octree ----

s_octtree_map* OctTreeRemap(const ChunkView& c, uint32_t at, uint32_t atomCount, const char** why) {
    using namespace octtree;
    // The comma expression records the reason through Fail, then returns null.
    if (!c.Has(at, MAP_SIZE)) return Fail(why, "octree map"), nullptr;
    const uint32_t numNodes = c.U32(at + M_NUM_NODES), numIndex = c.U32(at + M_NUM_BONE_INDEX);
    const uint32_t nodes = c.U32(at + M_NODES), index = c.U32(at + M_BONE_INDEX);
    // Links are signed 16-bit numbers, so the highest node they can name is 32767 and more than
    // 0x8000 nodes could not be linked.
    if (numNodes > 0x8000 || !c.HasArray(nodes, numNodes, NODE_SIZE)) return Fail(why, "octree nodes"), nullptr;
    if (numIndex > 0x10000 || !c.HasArray(index, numIndex, 2)) return Fail(why, "octree atoms"), nullptr;
    // Map, nodes and index table share one block, laid out in that order, which is why OctTreeFree
    // needs a single call. The limits above keep this sum within 32 bits.
    const uint32_t bytes = uint32_t(sizeof(s_octtree_map) + numNodes * sizeof(s_octtree_node) + numIndex * sizeof(int32_t));
    s_octtree_map* t = static_cast<s_octtree_map*>(QorCalloc(1, bytes, "Calloc", "OctTree", __LINE__));
    if (!t) return Fail(why, "no memory"), nullptr;
    t->NumNodes = numNodes;
    t->Nodes = reinterpret_cast<s_octtree_node*>(t + 1);
    t->NumBoneIndex = numIndex;
    t->BoneIndex = reinterpret_cast<int32_t*>(t->Nodes + numNodes);
    for (uint32_t i = 0; i < numNodes; ++i) {
        const uint32_t r = nodes + i * NODE_SIZE;
        s_octtree_node& n = t->Nodes[i];
        n.Center = {c.F32(r + N_CENTER), c.F32(r + N_CENTER + 4), c.F32(r + N_CENTER + 8), 0.0f};
        n.Radius = c.F32(r + N_RADIUS);
        n.NumAtoms = c.U16(r + N_NUM_ATOMS);
        n.StartAtomId = c.U16(r + N_START_ATOM_ID);
        n.ChildId = c.S16(r + N_CHILD_ID);
        n.SiblingId = c.S16(r + N_SIBLING_ID);
        n.ParentId = c.S16(r + N_PARENT_ID);
        n.Flags = c.U16(r + N_FLAGS);
        // Parent links are checked here because CheckLinks follows child and sibling links only.
        if (n.ParentId < -1 || (n.ParentId >= 0 && uint32_t(n.ParentId) >= numNodes)) {
            OctTreeFree(t);
            return Fail(why, "octree node link"), nullptr;
        }
    }
    for (uint32_t i = 0; i < numIndex; ++i) {
        const uint16_t atom = c.U16(index + i * 2);
        // With 10 atoms, 9 is accepted and 10 refused; the "no atom" mark is exempt and is stored
        // as -1 below.
        if (atom != NO_ATOM && atom >= atomCount) {
            OctTreeFree(t);
            return Fail(why, "octree atom number"), nullptr;
        }
        t->BoneIndex[i] = atom == NO_ATOM ? -1 : int32_t(atom);
    }
    // This needs the nodes filled in and has to pass before any walk, since the walks follow links
    // without looking for loops.
    if (!CheckLinks(*t, why)) {
        OctTreeFree(t);
        return nullptr;
    }
    return t;
}

void OctTreeFree(s_octtree_map* octTree) { QorFree(octTree); }

void OctTreeFrustum(const s_octtree_map* octTree, OctTreeFunc func, void* data) {
    if (!Walkable(octTree, func) || !HasView()) return;
    FrustumWalk(Args(octTree, func, data), 0, 0);
    // Drawn after the walk and only from here, so mesh octrees and far-plane walks don't show this
    // level display.
    if (DebugOctTreeLevel >= 0) DebugLevel(*octTree, 0, 0);
}

void OctTreeFrustumMatrix(const s_octtree_map* octTree, const s_Matrix4* matrix, OctTreeFunc func, void* data) {
    if (!Walkable(octTree, func) || !HasView()) return;
    s_cct_tree_args a = Args(octTree, func, data);
    // A null matrix becomes the identity rather than staying null, so this entry point skips the
    // veil test in either case.
    a.matrix = matrix ? matrix : &IDMatrix4;
    FrustumWalk(a, 0, 0);
}

void OctTreeFrustumFar(const s_octtree_map* octTree, OctTreeFunc func, void* data, float farZ, float slop) {
    s_viewport* view = DrawContext.viewport;
    if (!view) return;
    // The nearer far plane is shared drawing state. It is put back from the viewport at the end,
    // on the path where there is nothing to walk too.
    DrawUpdateFarClipPlane(farZ);
    if (Walkable(octTree, func)) {
        s_cct_tree_args a = Args(octTree, func, data);
        a.slop = slop;
        FrustumWalk(a, 0, 0);
    }
    DrawUpdateFarClipPlane(view->farZ);
}

void OctTreeSphere(const s_octtree_map* octTree, const s_Vector3* pos, float radius, OctTreeFunc func, void* data) {
    if (!Walkable(octTree, func) || !pos) return;
    s_cct_tree_args a = Args(octTree, func, data);
    a.pos[0] = *pos;
    a.radius = radius;
    a.radius2 = radius * radius;
    SphereWalk(a, 0, 0);
}

// ---- World ----

long WorldWarmReset() {
    World = nullptr;
    WorldRenderEnabled = 1;
    NumWorldDraw = 0;
    WorldWaitingLoad = 0;
    // The heaps start afresh with the reset: what the old ones held is forgotten, not freed.
    WorldDrawList = nullptr;
    MeshTrees.clear();
    WorldRenderThreadPtr = ThreadInsertPriorityDebug("WorldRenderThread", nullptr, nullptr, WorldRenderThread, nullptr, 5200);
    WorldRenderAlphaThreadPtr =
        ThreadInsertPriorityDebug("WorldRenderAlphaThread", nullptr, nullptr, WorldRenderAlphaThread, nullptr, 5100);
    WadRegisterType(FourCC("WRL"), WorldWadLoad, WorldWadFree);
    return 0;
}

// Takes over `data` on every path: it is either freed here or handed to the registry, so the
// caller must not free it afterwards. Finding the name already registered adds a user and leaves
// the current world as it is.
s_world* WorldLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, "WRL")) {
        QorFree(data);
        if (!e->record) return nullptr;
        ++e->refCount;
        return static_cast<s_world*>(e->record);
    }
    // Tested after the lookup, so a call without data can still pick up a world that is already
    // registered.
    if (!data) return nullptr;
    using namespace wrl;
    const ChunkView c(data, size);
    const char* why = nullptr;
    s_world* w = nullptr;
    if (WrlCheck(c, &why)) {
        w = static_cast<s_world*>(QorCalloc(1, uint32_t(sizeof(s_world)), "Calloc", "World", __LINE__));
        if (w) {
            w->numAtom = c.S32(H_NUM_ATOM);
            // Room for at least one atom is requested even for an empty world, so that a null list
            // below can only mean the allocation failed.
            w->atomList = static_cast<s_world_atom*>(
                QorCalloc(uint32_t(w->numAtom > 0 ? w->numAtom : 1), uint32_t(sizeof(s_world_atom)), "Calloc", "World", __LINE__));
            // Offset 0 means the chunk has no octree. Such a world loads, but the drawing task
            // finds nothing to walk in it.
            if (c.U32(H_OCT_TREE)) {
                w->octTree = OctTreeRemap(c, c.U32(H_OCT_TREE), uint32_t(w->numAtom), &why);
                if (!w->octTree) {
                    FreeWorldRecords(w);
                    w = nullptr;
                }
            }
        }
    }
    // `why` is still null when the chunk passed its checks and an allocation failed, hence the
    // fallback text.
    if (!w || !w->atomList) {
        DEBUG_PRINT("WorldLoad: Damaged world %.16s (%s)!\n", name, why ? why : "no memory");
        if (w) FreeWorldRecords(w);
        QorFree(data);
        return nullptr;
    }
    // Points into the chunk, so the chunk has to live as long as the world.
    w->name = ChunkText(c, c.U32(H_NAME));
    for (int32_t i = 0; i < w->numAtom; ++i) {
        const uint32_t r = c.U32(H_ATOM_LIST) + uint32_t(i) * ATOM_SIZE;
        s_world_atom& a = w->atomList[i];
        for (uint32_t k = 0; k < 16; ++k) a.matrix.element[k] = c.F32(r + A_MATRIX + k * 4);
        a.center = {c.F32(r + A_CENTER), c.F32(r + A_CENTER + 4), c.F32(r + A_CENTER + 8), 0.0f};
        a.groupId = c.U32(r + A_GROUP_ID);
        a.prevModel = -1;
        a.flags = c.U32(r + A_FLAGS);
    }
    // Registration comes last, when the records are complete, so a damaged chunk never gets an
    // entry. If it is refused, both the records and the chunk are released here.
    s_DATA_ENTRY* entry = DataLoad(name, "WRL", data, -1);
    if (!entry) {
        FreeWorldRecords(w);
        QorFree(data);
        return nullptr;
    }
    entry->record = w;
    w->dataEntry = entry;
    World = w;
    // The list is shared by all worlds and allocated on first need. Should that fail, the world is
    // still returned, and the drawing task does nothing without a list.
    if (!WorldDrawList)
        WorldDrawList = static_cast<s_world_render_list*>(QorAlignedMalloc(
            uint32_t(WORLD_DRAW_LIST_SIZE * sizeof(s_world_render_list)), 32, "MallocEx", "World", __LINE__));
    return w;
}

void WorldFree(s_world* world) {
    if (!world) return;
    s_DATA_ENTRY* entry = world->dataEntry;
    // The native records go only when the registry's check allows it; otherwise this call just
    // gives up one user through DataRemove.
    if (DataRemoveCheck(entry)) {
        if (World == world) World = nullptr;
        QorFree(WorldDrawList);
        WorldDrawList = nullptr;
        // Queued entries point at atom matrices and models, so none may survive the records they
        // refer to.
        NumWorldDraw = 0;
        ForgetMeshTrees();
        // Cleared before DataRemove, so the entry no longer refers to the freed world.
        if (entry) entry->record = nullptr;
        FreeWorldRecords(world);
    }
    DataRemove(entry);
}

int WorldEnableRender(int flag) {
    // The old setting is returned so that a caller can put it back later.
    const int previous = WorldRenderEnabled;
    WorldRenderEnabled = flag;
    return previous;
}

s_world* WorldGetWorld() { return World; }

void WorldWaitLoad() {
    // While this is set, AtomCallback goes on asking for models during the frames run below but
    // draws none of them.
    WorldWaitingLoad = 1;
    while (ModelGroupLoading()) EventWait(1);
    WorldWaitingLoad = 0;
}

void WorldRenderThread(s_thread*, void*) {
    // Queue writes to WorldDrawList without testing it, so the walk must not start without one.
    if (!WorldRenderEnabled || !World || !WorldDrawList || !DrawContext.viewport) return;
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawLightsOn();
    const uint32_t ambient = DrawSetAmbientLight(0xFFFFFFFF);
    ModelSetFilter(MF_Has_Opaque);
    // Emptied just before the walk that fills it again through the callbacks.
    NumWorldDraw = 0;
    OctTreeFrustum(World->octTree, AtomCallback, nullptr);
    ModelSetFilter(MATERIAL_FILTER_DEFAULT);
    DrawSetAmbientLight(ambient);
    DrawLightsOff();
}

void WorldRenderAlphaThread(s_thread*, void*) {
    // When the opaque task was skipped, the list is still empty from the last alpha pass, so this
    // task needs no check of WorldRenderEnabled.
    if (NumWorldDraw <= 0 || !WorldDrawList) return;
    DrawSetProjection(DC_PROJ_3D);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawLightsOn();
    ModelSetFilter(MF_Has_Alpha);
    // The model whose vertex array and materials are set up now. For the entries A mesh, A mesh, B
    // whole, A mesh, the setup runs for the first and the fourth.
    const s_model* bound = nullptr;
    for (int32_t i = 0; i < NumWorldDraw; ++i) {
        const s_world_render_list& e = WorldDrawList[i];
        if (e.mesh) {
            if (e.model != bound) {
                ModelSetVertexArray();
                QorMaterial.SetList(e.model->qorMaterialList, e.model->numQorMaterials);
                bound = e.model;
            }
            DrawPushMatrix(e.matrix);
            ModelDrawMesh(e.model, e.mesh, 0, nullptr);
            DrawPopMatrix();
        } else {
            // A whole-model draw does its own setup, so the mesh state is cleared first and
            // forgotten; the next mesh entry then sets it up again, even for the same model.
            if (bound) ModelClearVertexArray();
            bound = nullptr;
            ModelDraw(e.model, e.matrix, nullptr, nullptr);
        }
    }
    ModelClearVertexArray();
    DrawLightsOff();
    ModelSetFilter(MATERIAL_FILTER_DEFAULT);
    // Without this, a frame in which the opaque task is skipped would draw the same entries again.
    NumWorldDraw = 0;
}
