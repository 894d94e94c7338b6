// Worlds and their octrees. A world ("WRL" chunk) places model-group models, its atoms, with matrices
// and an octree over them; two tasks draw it each frame (opaque parts at once, alpha parts queued and
// drawn later). The octree form and its walks (frustum, frustum under a matrix, frustum with a nearer
// far plane, sphere) are shared by worlds, instance lists and model meshes.
//
// The chunk's big-endian bytes stay as the archive loaded them; the world, its atoms and its octree
// are native records built beside them once the chunk has been checked.
#pragma once

#include <cstdint>

#include "engine/ChunkView.h"
#include "engine/MathUtil.h"

struct s_DATA_ENTRY;
struct s_model;
struct s_model_mesh;
struct s_thread;

struct s_octtree_node {
    s_Vector3 Center;
    float Radius;
    uint16_t NumAtoms;
    uint16_t StartAtomId;  // a range of BoneIndex entries covering every atom below the node
    int16_t ChildId;       // -1 for none; children chain through SiblingId
    int16_t SiblingId;
    int16_t ParentId;
    uint16_t Flags;
};

struct s_octtree_map {
    uint32_t NumNodes;
    s_octtree_node* Nodes;  // node 0 is the root
    uint32_t NumBoneIndex;
    int32_t* BoneIndex;  // atom numbers; -1 for none
};

// A walk's callback: the atom number, the caller's data, 1 when the node lies wholly inside (0
// otherwise), and the node reporting it.
typedef void (*OctTreeFunc)(int32_t atom, void* data, int32_t flag, const s_octtree_node* node);

struct s_cct_tree_args {
    s_Vector3 pos[2];
    uint32_t flags;
    float radius, radius2, slop;
    const s_octtree_map* octTree;
    OctTreeFunc func;
    void* data;
    const s_Matrix4* matrix;
};

struct s_world_atom {
    s_Matrix4 matrix;
    s_Vector3 center;  // for the level-of-detail distance
    uint32_t groupId;
    int32_t prevModel;  // the level of detail chosen last; -1 at load
    uint32_t flags;
};

struct s_world {
    s_DATA_ENTRY* dataEntry;
    int32_t numAtom;
    s_world_atom* atomList;  // native, owned
    s_octtree_map* octTree;  // native, owned; null when the chunk has none
    const char* name;        // inside the chunk
};

struct s_world_render_list {
    int32_t atomId;
    s_model* model;
    const s_model_mesh* mesh;  // null: the whole model
    const s_Matrix4* matrix;
};

constexpr int32_t WORLD_DRAW_LIST_SIZE = 512;

extern s_world* World;
extern int WorldRenderEnabled;
extern s_world_render_list* WorldDrawList;
extern int32_t NumWorldDraw;
extern int WorldWaitingLoad;
extern int32_t WorldAtomId;
extern s_thread* WorldRenderThreadPtr;
extern s_thread* WorldRenderAlphaThreadPtr;
extern int32_t DebugOctTreeLevel;  // -1: off
extern int DebugOctTreeShowLevelVisited;
extern const uint32_t DebugOctTreeColors[8];

// ---- Octree ----
// Builds the native octree stored at `mapOffset` of `chunk` (the map's node and index offsets are from
// the chunk's start). Every node link, atom range and atom number (below `atomCount`, or 0xFFFF for
// none) is checked, the links must form one tree from node 0 no deeper than octtree::MAX_DEPTH.
// NULL, with a short reason in `why`, when the stored tree is damaged. A map of 0 nodes is valid.
s_octtree_map* OctTreeRemap(const ChunkView& chunk, uint32_t mapOffset, uint32_t atomCount, const char** why);
void OctTreeFree(s_octtree_map* octTree);
void OctTreeFrustum(const s_octtree_map* octTree, OctTreeFunc func, void* data);
void OctTreeFrustumMatrix(const s_octtree_map* octTree, const s_Matrix4* matrix, OctTreeFunc func, void* data);
void OctTreeFrustumFar(const s_octtree_map* octTree, OctTreeFunc func, void* data, float farZ, float slop);
void OctTreeSphere(const s_octtree_map* octTree, const s_Vector3* pos, float radius, OctTreeFunc func, void* data);

// ---- World ----
long WorldWarmReset();
// The registered world `name` with one more user (the given data is freed), or the "WRL" chunk `data`
// of `size` bytes (now owned) registered under `name` and made the current world. NULL when the chunk
// is damaged or the registry refuses it.
// The checks a "WRL" chunk passes before it is loaded: header, atom table, name (its octree is checked
// where it is remapped).
bool WrlCheck(const ChunkView& chunk, const char** why);
s_world* WorldLoad(const char* name, void* data, uint32_t size);
void WorldFree(s_world* world);
int WorldEnableRender(int flag);
s_world* WorldGetWorld();
// Runs frames until the model groups have nothing loading.
void WorldWaitLoad();
void WorldRenderThread(s_thread* thread, void* parm);
void WorldRenderAlphaThread(s_thread* thread, void* parm);
