// Models: loading a "PHM" chunk in place, material and mesh preparation, release, bounds, world-model
// drawing through the material queue, and the view's veil planes.
#include "engine/Model.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/ModelCheck.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/SoftAssert.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "engine/World.h"

uint32_t ModelDrawFilter = 0x60000000u;

namespace {

using namespace phm;

// Scratch for ModelUpdateVeilPlanes, rebuilt on each call. Active veil k owns entries 5k to 5k +
// 4: first the plane of the veil itself, then one side plane per edge.
s_draw_clip_plane TempVeilPlanes[MAX_VEILS * 5];
int32_t LastDrawnPieces = 0;

s_Vector4 Vec4At(const ChunkView& c, uint32_t at) { return {c.F32(at), c.F32(at + 4), c.F32(at + 8), c.F32(at + 12)}; }

s_Matrix4 MatrixAt(const ChunkView& c, uint32_t at) {
    s_Matrix4 m;
    for (uint32_t i = 0; i < 16; ++i) m.element[i] = c.F32(at + i * 4);
    return m;
}

// The header field holds an offset from the chunk's start. An offset of 0 therefore gives the
// chunk itself, not null, so fields that may be absent must be tested before calling this.
const uint8_t* Addr(const ChunkView& c, uint32_t headerField) { return c.base + c.U32(headerField); }

// A stored name may fill all 16 bytes with no terminator, so the copy needs a 17th byte for its
// own.
void CopyName(char out[17], const uint8_t* stored) {
    std::memcpy(out, stored, 16);
    out[16] = 0;
}

template <typename T>
T* NativeArray(int32_t count) {
    // Null means either an empty list or a failed allocation; the caller tells them apart by
    // looking at the count as well.
    if (count <= 0) return nullptr;
    return static_cast<T*>(QorCalloc(uint32_t(count), uint32_t(sizeof(T)), "Calloc", "Model", __LINE__));
}

// Also runs on half-built models whose later lists are still null. It frees only the records built
// beside the chunk; the addresses that point into the chunk are left alone.
void FreeNatives(s_model* m) {
    OctTreeFree(m->meshTree);
    m->meshTree = nullptr;
    QorFree(m->boneList);
    QorFree(m->meshList);
    QorFree(m->textureDefs);
    QorFree(m->animDefs);
    QorFree(m->qorMaterialList);
    m->boneList = nullptr;
    m->meshList = nullptr;
    m->textureDefs = nullptr;
    m->animDefs = nullptr;
    m->qorMaterialList = nullptr;
}

// Builds the native model beside a checked chunk: header fields decoded, every stored offset turned
// into an address inside the chunk, bones, meshes, definitions and materials as host records.
bool ModelRemap(s_model* m, const ChunkView& c) {
    // Expects a zeroed model and a chunk that has passed PhmCheck: offsets are used below without
    // a range check, and fields not assigned here, such as boneRemapList, keep what the caller
    // left in them.
    m->flags = c.U32(H_FLAGS);
    m->radius = c.F32(H_RADIUS);
    m->centerOffset = Vec4At(c, H_CENTER_OFFSET);
    m->minBounds = Vec4At(c, H_MIN_BOUNDS);
    m->maxBounds = Vec4At(c, H_MAX_BOUNDS);
    m->materialFlags = c.U32(H_MATERIAL_FLAGS);
    m->numVertex = c.S32(H_NUM_VERTEX);
    m->vertexList = Addr(c, H_VERTEX_LIST);
    m->numCollisionVertex = c.S32(H_NUM_COLLISION_VERTEX);
    m->collisionVertexList = Addr(c, H_COLLISION_VERTEX_LIST);
    m->numIndices = c.S32(H_NUM_INDICES);
    m->indexList = Addr(c, H_INDEX_LIST);
    m->numNormals = c.S32(H_NUM_NORMALS);
    m->normalList = Addr(c, H_NORMAL_LIST);
    m->rootBoneId = c.S32(H_ROOT_BONE_ID);
    m->numBones = c.S32(H_NUM_BONES);
    m->numMeshes = c.S32(H_NUM_MESHES);
    m->numCollisionSpheres = c.S32(H_NUM_COLLISION_SPHERES);
    m->collisionSphereList = Addr(c, H_COLLISION_SPHERE_LIST);
    m->numLinkPoints = c.S32(H_NUM_LINK_POINTS);
    m->linkPointList = Addr(c, H_LINK_POINT_LIST);
    m->numSelectionSets = c.S32(H_NUM_SELECTION_SETS);
    m->selectionSetList = Addr(c, H_SELECTION_SET_LIST);
    m->numSelectionSetVertex = c.S32(H_NUM_SELECTION_SET_VERTEX);
    m->selectionSetVertexList = Addr(c, H_SELECTION_SET_VERTEX_LIST);
    m->vertexIndexList = Addr(c, H_VERTEX_INDEX_LIST);
    m->faceIndexList = Addr(c, H_FACE_INDEX_LIST);
    m->veilIndexList = Addr(c, H_VEIL_INDEX_LIST);
    m->numTextureDefs = c.S32(H_NUM_TEXTURE_DEFS);
    m->numAnimDefs = c.S32(H_NUM_ANIM_DEFS);
    // A zero offset marks a tree the chunk does not have. ModelDrawWithAlpha relies on the null to
    // choose how it draws.
    m->octTree = c.U32(H_OCT_TREE) ? Addr(c, H_OCT_TREE) : nullptr;
    m->numCollisionFaces = c.S32(H_NUM_COLLISION_FACES);
    m->collisionFaceList = Addr(c, H_COLLISION_FACE_LIST);
    m->collisionOctTree = c.U32(H_COLLISION_OCT_TREE) ? Addr(c, H_COLLISION_OCT_TREE) : nullptr;
    m->numVeils = c.S32(H_NUM_VEILS);
    m->veilList = Addr(c, H_VEIL_LIST);
    m->veilOctTree = c.U32(H_VEIL_OCT_TREE) ? Addr(c, H_VEIL_OCT_TREE) : nullptr;
    m->numQorMaterials = c.S32(H_NUM_QOR_MATERIALS);
    m->numPhysicsPrim = c.S32(H_NUM_PHYSICS_PRIM);
    m->physicsPrimList = Addr(c, H_PHYSICS_PRIM_LIST);
    m->numReferencedBones = c.S32(H_NUM_REFERENCED_BONES);
    m->ReferencedBones = Addr(c, H_REFERENCED_BONES);
    m->boneRefIndexLimit = c.S32(H_BONE_REF_INDEX_LIMIT);
    // The console's vertex data.
    m->vertexListUnion = Addr(c, H_VERTEX_LIST_UNION);
    m->vertexCommands = Addr(c, H_VERTEX_COMMANDS);
    m->vertexWeightList = Addr(c, H_VERTEX_WEIGHT_LIST);
    m->weightBones = Addr(c, H_WEIGHT_BONES);
    m->vertNormGQR = c.U32(H_VERT_NORM_GQR);
    // ModelReleaseImage takes a non-null staticPackets as the sign that there is something to
    // release.
    m->staticPackets = c.base;
    m->chunkSize = c.size;

    m->boneList = NativeArray<s_hmatrix_bone_def>(m->numBones);
    m->meshList = NativeArray<s_model_mesh>(m->numMeshes);
    m->textureDefs = NativeArray<s_texture_def>(m->numTextureDefs);
    m->animDefs = NativeArray<s_hanim_def>(m->numAnimDefs);
    m->qorMaterialList = NativeArray<s_QOR_MATERIAL>(m->numQorMaterials);
    // An empty list is no failure, so a null pointer counts only with a nonzero count. A negative
    // count also ends here, since NativeArray returns null for it.
    if ((m->numBones && !m->boneList) || (m->numMeshes && !m->meshList) || (m->numTextureDefs && !m->textureDefs) ||
        (m->numAnimDefs && !m->animDefs) || (m->numQorMaterials && !m->qorMaterialList))
        return false;
    for (int32_t i = 0; i < m->numBones; ++i) {
        const uint32_t b = c.U32(H_BONE_LIST) + uint32_t(i) * BONE_DEF_SIZE;
        s_hmatrix_bone_def& d = m->boneList[i];
        d.localMatrix = MatrixAt(c, b + B_LOCAL_MATRIX);
        d.model2BoneMatrix = MatrixAt(c, b + B_MODEL2BONE_MATRIX);
        d.flags = c.S16(b + B_FLAGS);
        d.parentId = c.S16(b + B_PARENT_ID);
        d.siblingId = c.S16(b + B_SIBLING_ID);
        d.childId = c.S16(b + B_CHILD_ID);
        d.meshId = c.S16(b + B_MESH_ID);
        d.boneId = c.S16(b + B_BONE_ID);
    }
    for (int32_t i = 0; i < m->numMeshes; ++i) {
        // Unlike the bones, which lie end to end, the mesh list is a table of 4-byte offsets, each
        // leading to a mesh record elsewhere in the chunk.
        const uint32_t at = c.U32(c.U32(H_MESH_LIST) + uint32_t(i) * 4);
        s_model_mesh& mesh = m->meshList[i];
        mesh.centerOffset = Vec4At(c, at + M_CENTER_OFFSET);
        mesh.minBounds = Vec4At(c, at + M_MIN_BOUNDS);
        mesh.maxBounds = Vec4At(c, at + M_MAX_BOUNDS);
        mesh.flags = c.U32(at + M_FLAGS);
        mesh.materialFlags = c.U32(at + M_MATERIAL_FLAGS);
        mesh.radius = c.F32(at + M_RADIUS);
        mesh.commands = c.base + c.U32(at + M_COMMANDS);
        mesh.numPolygons = c.S32(at + M_NUM_POLYGONS);
        mesh.numIndices = c.S32(at + M_NUM_INDICES);
        mesh.indexList = c.base + c.U32(at + M_INDEX_LIST);
        mesh.staticDisplayList = c.base + c.U32(at + M_STATIC_DL_OFFSET);
        mesh.staticDisplayListSize = c.S32(at + M_STATIC_DL_SIZE);
    }
    // Only the 16 stored bytes are copied, with no terminator added, so ModelLoad makes a
    // terminated copy before it looks a texture up by name.
    for (int32_t i = 0; i < m->numTextureDefs; ++i)
        std::memcpy(m->textureDefs[i].name, c.base + c.U32(H_TEXTURE_DEFS) + uint32_t(i) * phm::TEXTURE_DEF_SIZE, 16);
    for (int32_t i = 0; i < m->numAnimDefs; ++i)
        CopyName(m->animDefs[i].name, c.base + c.U32(H_ANIM_DEFS) + uint32_t(i) * ANIM_DEF_SIZE);
    if (m->numQorMaterials) {
        // The records are copied as raw bytes, so s_QOR_MATERIAL must keep the stored layout and
        // size. The conversion then works on the copies, and the chunk keeps its stored values.
        std::memcpy(m->qorMaterialList, c.base + c.U32(H_QOR_MATERIAL_LIST), size_t(m->numQorMaterials) * MATERIAL_SIZE);
        MaterialListFromStored(m->qorMaterialList, m->numQorMaterials);
    }
    // The mesh octree, walked when a world model is drawn; a damaged one leaves the model drawn mesh by
    // mesh.
    if (m->octTree) {
        // Failure here does not fail the load. octTree stays set while meshTree is null, and that
        // pair tells ModelDrawWithAlpha to draw a world model without the tree walk.
        const char* why = nullptr;
        m->meshTree = OctTreeRemap(c, c.U32(H_OCT_TREE), uint32_t(m->numMeshes), &why);
        if (!m->meshTree) DEBUG_PRINT("ModelLoad: mesh octree damaged (%s), every mesh is offered\n", why);
    }
    return true;
}

// Tries three sources in order: a texture already registered, one listed in a wad's table of
// contents, and finally TextureLoad by name alone. The result may be null, which ModelFree allows
// for.
s_texture* ModelLoadTexture(const char* name) {
    if (DataFindEntry(name, "TIM")) return TextureLoad(name, nullptr);
    if (s_wad_toc* toc = WadFindToc(name, "TIM")) {
        // The extra heap, when there is one, is current only while the wad entry is read. Push and
        // pop must stay paired, or later allocations would come from the wrong heap.
        if (SystemExtraHeap) QorHeapPush(SystemExtraHeap);
        WadReadData(toc, name, "TIM");
        if (SystemExtraHeap) QorHeapPop();
        s_DATA_ENTRY* e = DataFindEntry(name, "TIM");
        if (!e) return nullptr;
        // This path hands out the record without going through TextureLoad, so it counts the model
        // as a user itself. ModelFree later calls TextureFree once for each texture held.
        ++e->refCount;
        return static_cast<s_texture*>(e->record);
    }
    return TextureLoad(name, nullptr);
}

// Adapter that lets the wad reader create models. The name buffer is one byte longer than the
// header's field and starts zeroed, so a name of full length is still terminated.
void* ModelWadLoad(const s_wad_header* header, void* data, uint32_t) {
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return ModelLoad(name, data, header->size);
}

void ModelWadFree(void* model) { ModelFree(static_cast<s_model*>(model)); }

}  // namespace

// Decodes one record from the chunk's big-endian bytes. The index is not checked: callers walk
// upward from 0 and must stop at MCMD_END.
s_model_command ModelCommandAt(const uint8_t* stream, uint32_t index) {
    const uint8_t* p = stream + index * COMMAND_SIZE;
    return {p[C_TYPE], p[C_PARM8], BeRead16(p + C_PARM16), BeRead32(p + C_PARM32)};
}

long ModelWarmReset() {
    ModelDrawFilter = 0x60000000u;
    LastDrawnPieces = 0;
    ModelHardwareWarmReset();
    // From here on, "PHM" entries read from a wad go through ModelLoad and are released through
    // ModelFree, so they follow the same sharing rules as models loaded directly.
    WadRegisterType(FourCC("PHM"), ModelWadLoad, ModelWadFree);
    return 0;
}

// The caller gives up `data` whatever the result. Until DataLoad succeeds, each failure frees it
// directly; afterwards it belongs to the registry entry and leaves through DataRemove.
s_model* ModelLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    // A model already registered under this name wins, and the new block is dropped unread. An
    // entry whose record is still null yields null and gains no user.
    if (s_DATA_ENTRY* e = DataFindEntry(name, "PHM")) {
        QorFree(data);
        if (!e->record) return nullptr;
        ++e->refCount;
        return static_cast<s_model*>(e->record);
    }
    if (!data) return nullptr;
    const ChunkView chunk(data, size);
    const char* why = nullptr;
    if (!PhmCheck(chunk, &why)) {
        DEBUG_PRINT("ModelLoad: Damaged model %.16s (%s)!\n", name, why);
        QorFree(data);
        return nullptr;
    }
    s_model* model = static_cast<s_model*>(QorAlignedMalloc(uint32_t(sizeof(s_model)), 32, "MallocLow", "Model", __LINE__));
    if (!model) {
        SoftAssert("ModelLoad: Out of Memory", "Model", __LINE__);
        QorFree(data);
        return nullptr;
    }
    // Zeroing comes before ModelRemap because a failure part way through makes FreeNatives run
    // over lists that were never allocated.
    std::memset(model, 0, sizeof *model);
    s_DATA_ENTRY* entry = DataLoad(name, "PHM", data, -1);
    if (!entry) {
        QorFree(model);
        QorFree(data);
        return nullptr;
    }
    entry->record = model;
    model->dataEntry = entry;
    if (!ModelRemap(model, chunk)) {
        DEBUG_PRINT("ModelLoad: Out of Memory\n");
        FreeNatives(model);
        // The record is cleared before the entry is removed, so the registry never holds a pointer
        // to the freed model.
        entry->record = nullptr;
        QorFree(model);
        DataRemove(entry);
        return nullptr;
    }
    for (int32_t i = 0; i < model->numTextureDefs; ++i) {
        char texName[17];
        CopyName(texName, reinterpret_cast<const uint8_t*>(model->textureDefs[i].name));
        model->textureDefs[i].texture = ModelLoadTexture(texName);
    }
    for (int32_t i = 0; i < model->numAnimDefs; ++i) model->animDefs[i].animation = HAnimLoad(model->animDefs[i].name, nullptr, 0);
    QorMaterial.Load(model->qorMaterialList, model->numQorMaterials);
    // ModelFixData needs the native materials, and it settles the material flags of the model and
    // its meshes before ModelHardwareLoad receives the model.
    ModelFixData(model);
    ModelHardwareLoad(model);
    return model;
}

bool ModelBuildFromImage(s_model* model, const void* image, uint32_t size) {
    // Whatever the model held is overwritten, so release an earlier image first. The image must
    // outlive the model, whose command, index and vertex addresses point into it. ModelFixData and
    // ModelHardwareLoad are not run here.
    std::memset(model, 0, sizeof *model);
    if (!image) return false;
    const ChunkView chunk(image, size);
    const char* why = nullptr;
    if (!PhmCheck(chunk, &why)) {
        DEBUG_PRINT("ModelLoad: Damaged model image (%s)!\n", why);
        return false;
    }
    if (!ModelRemap(model, chunk)) {
        FreeNatives(model);
        std::memset(model, 0, sizeof *model);
        return false;
    }
    return true;
}

void ModelReleaseImage(s_model* model) {
    // The final memset clears staticPackets, so a second call returns here. The s_model itself
    // belongs to the caller and is not freed.
    if (!model || !model->staticPackets) return;
    ModelHardwareFree(model);
    FreeNatives(model);
    std::memset(model, 0, sizeof *model);
}

// Adjusts the materials first, then gathers their flags into the model and meshes. Run it once per
// model: the animation scaling below multiplies in place, and a second run would apply it again.
void ModelFixData(s_model* model) {
    model->materialFlags |= 0x02000000u;
    for (int32_t i = 0; i < model->numQorMaterials; ++i) {
        s_QOR_MATERIAL& m = model->qorMaterialList[i];
        // A shininess of 1 or less counts as no highlight: 0.8 becomes 0 and the specular flag
        // goes, while 1.5 is kept.
        if (m.shininess <= 1.0f) {
            m.shininess = 0.0f;
            m.flags &= ~MF_Has_Specular;
        }
        m.drawModes.stencil = 0xFF;
        if (m.emissive.x != 0.0f) m.flags |= MF_Has_Emmisive;
        // Animated passes have their fourth parameter multiplied by 60, so a stored 0.5 becomes
        // 30. At most four passes are touched, whatever count the material holds.
        if (m.mode == MATERIAL_MODE_ANIMATE || m.mode == MATERIAL_MODE_ANIMATE_ALPHA ||
            m.mode == MATERIAL_MODE_ANIMATE_ALPHA_ADD)
            for (int32_t p = 0; p < m.numTexturePasses && p < 4; ++p)
                if (m.texturePassList[p].mode == TEXTURE_MODE_ANIMATE) m.texturePassList[p].parms[3] *= 60.0f;
        // Glowing materials move from the opaque class to the alpha class. Setting the alpha flag
        // here also keeps the default below from making them opaque again.
        if (m.mode == MATERIAL_MODE_GLOW || m.mode == MATERIAL_MODE_GLOW_NO_LIGHTING) {
            m.flags &= ~MF_Has_Opaque;
            m.flags |= MF_Has_Alpha;
        }
        // A material in neither class would match neither the opaque nor the alpha filter, so it
        // defaults to opaque. The flags are merged into the model only after this, once they are
        // final.
        if (!(m.flags & (MF_Has_Alpha | MF_Has_Opaque))) m.flags |= MF_Has_Opaque;
        model->materialFlags |= m.flags;
    }
    for (int32_t i = 0; i < model->numMeshes; ++i) {
        s_model_mesh& mesh = model->meshList[i];
        for (uint32_t k = 0;; ++k) {
            const s_model_command cmd = ModelCommandAt(mesh.commands, k);
            if (cmd.type == MCMD_END) break;
            if (cmd.type != MCMD_MATERIAL) continue;
            // Adds the flags of each material the mesh's commands select to the flags already
            // stored. With 3 materials, index 2 adds that material's flags, while index 3 is out
            // of range and adds only MF_Has_Opaque.
            mesh.materialFlags |=
                cmd.parm8 < model->numQorMaterials ? model->qorMaterialList[cmd.parm8].flags : MF_Has_Opaque;
        }
    }
}

void ModelFree(s_model* model) {
    if (!model) return;
    // Read the entry now: the model may be freed below, and DataRemove still needs it.
    s_DATA_ENTRY* entry = model->dataEntry;
    // Teardown happens only when DataRemoveCheck allows it; otherwise other users keep the model
    // and this call just gives up one use through DataRemove. Textures and animations are released
    // before FreeNatives frees the lists that name them.
    if (DataRemoveCheck(entry)) {
        QorFree(model->boneRemapList);
        model->boneRemapList = nullptr;
        ModelHardwareFree(model);
        QorMaterial.Free(model->qorMaterialList, model->numQorMaterials);
        for (int32_t i = 0; i < model->numTextureDefs; ++i)
            if (model->textureDefs[i].texture) TextureFree(model->textureDefs[i].texture);
        for (int32_t i = 0; i < model->numAnimDefs; ++i)
            if (model->animDefs[i].animation) HAnimFree(model->animDefs[i].animation);
        FreeNatives(model);
        if (entry) entry->record = nullptr;
        QorFree(model);
    }
    DataRemove(entry);
}

uint32_t ModelSetFilter(uint32_t filter) {
    // The previous filter is returned so that a caller can change it for a while and then put it
    // back.
    const uint32_t old = ModelDrawFilter;
    ModelDrawFilter = filter;
    return old;
}

uint32_t ModelGetFilter() { return ModelDrawFilter; }

// Corners 0 to 3 go around the top of the box and 4 to 7 around the bottom in the same order, so
// corner i + 4 lies directly below corner i. For a box from (0, 0, 0) to (2, 3, 4), corner 2 is
// (2, 3, 4) and corner 6 is (2, 0, 4).
void ModelGetBounds(const s_model* model, s_Vector3 bounds[8]) {
    const s_Vector4& lo = model->minBounds;
    const s_Vector4& hi = model->maxBounds;
    const float xs[4] = {lo.x, hi.x, hi.x, lo.x}, zs[4] = {lo.z, lo.z, hi.z, hi.z};
    for (int i = 0; i < 4; ++i) {
        bounds[i] = {xs[i], hi.y, zs[i], 0.0f};
        bounds[i + 4] = {xs[i], lo.y, zs[i], 0.0f};
    }
}

// Half the extent along x, not the reach from the origin: bounds of -1 and 3 give 2. A null model
// gives 0.
float ModelGetHalfWidth(const s_model* model) {
    return model ? (model->maxBounds.x - model->minBounds.x) * 0.5f : 0.0f;
}

void ModelMatrixIsScaled(s_model* model, int isScaled) {
    if (!model) return;
    if (isScaled) model->flags |= MODEL_SCALED;
    else model->flags &= ~MODEL_SCALED;
}

// Nothing to compute: models carry their bounds from the file.
void ModelCalcBounds(s_model*) {}

// Here `index` is a mesh index and `parm` the model; an index out of range is ignored. Bit 0 of
// `flags` says the mesh is already known to be in view, which skips the sphere test.
void ModelBoneDrawFilterFunc(int32_t index, uint32_t flags, void* parm) {
    s_model* model = static_cast<s_model*>(parm);
    if (index < 0 || index >= model->numMeshes) return;
    const s_model_mesh& mesh = model->meshList[index];
    if (!(flags & 1)) {
        const s_Vector3 centre = {mesh.centerOffset.x, mesh.centerOffset.y, mesh.centerOffset.z, 0.0f};
        if (DrawClipSphere(&centre, mesh.radius) & 0x3F) return;
    }
    ModelDrawMeshSorted(model, &mesh, 0);
}

// A model with an octree queues its visible meshes for ModelDrawEnd; any other model draws the
// meshes attached to its bones straight away. The matrix pushed here, identity when `world` is
// null, stays in force until both queue passes are done.
void ModelDrawWithAlpha(s_model* model, const s_Matrix4* world, int onePass) {
    if (!model) return;
    DrawPushMatrix(world ? world : &IDMatrix4);
    QorMaterial.SetFilter(MATERIAL_FILTER_ARENA_OPAQUE);
    ModelDrawStart(model);
    if (model->octTree) {
        DrawLightsOn();
        if (model->meshTree) {
            OctTreeFrustum(
                model->meshTree,
                [](int32_t mesh, void* parm, int32_t inside, const s_octtree_node*) {
                    // The tree walk's `inside` result becomes the flags argument, so meshes in
                    // nodes found to be inside are not tested again one by one.
                    ModelBoneDrawFilterFunc(mesh, uint32_t(inside), parm);
                },
                model);
        } else {
            // Without a usable tree each mesh is offered with flags 0, which makes each pass its
            // own sphere test.
            for (int32_t i = 0; i < model->numMeshes; ++i) ModelBoneDrawFilterFunc(i, 0, model);
        }
    } else {
        for (int32_t i = 0; i < model->numBones; ++i) {
            const int32_t meshId = model->boneList[i].meshId;
            // A negative mesh index marks a bone that carries no mesh.
            if (meshId < 0) continue;
            const s_model_mesh& mesh = model->meshList[meshId];
            const s_Vector3 centre = {mesh.centerOffset.x, mesh.centerOffset.y, mesh.centerOffset.z, 0.0f};
            float nearDistance = 0.0f;
            if (!(DrawClipSphereWFar(&centre, mesh.radius, &nearDistance) & 0x3F)) ModelDrawMesh(model, &mesh, 0, nullptr);
        }
    }
    // The opaque part of the queue is drawn first and the alpha part after it, so blended surfaces
    // land on finished opaque ones. With `onePass` zero, only the opaque pass runs here.
    QorMaterial.SetFilter(MF_Has_Opaque);
    ModelDrawEnd();
    if (onePass) {
        QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
        ModelDrawEnd();
    }
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    DrawPopMatrix();
    DrawLightsOff();
}

// For each veil in view, builds the volume seen through it from the camera: one plane in the veil
// and four through the camera and its edges, all facing into the volume. Corners come from the
// model's collision vertices.
void ModelUpdateVeilPlanes(s_model* model) {
    s_viewport* view = DrawContext.viewport;
    if (!view) return;
    if (!model || model->numVeils == 0) {
        // Sending a count of zero clears planes left in the view by an earlier model.
        DrawSetVeilPlanes(view, 0, nullptr);
        return;
    }
    const s_Vector3 P = view->cameraPosition, F = view->cameraForward;
    auto sub = [](const s_Vector3& a, const s_Vector3& b) { return s_Vector3{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; };
    auto dot = [](const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    int32_t active = 0;
    // The limit applies to veils that are kept. Disabled, hidden and out-of-view veils use no
    // slot, so the planes never run past TempVeilPlanes.
    for (int32_t v = 0; v < model->numVeils && active < MAX_VEILS; ++v) {
        const uint8_t* veil = model->veilList + uint32_t(v) * VEIL_SIZE;
        if (BeRead32(veil + V_FLAGS) & VEIL_DISABLED) continue;
        s_Vector3 c[4];
        bool inFront = false;
        for (uint32_t j = 0; j < 4; ++j) {
            const uint8_t* cv = model->collisionVertexList + uint32_t(BeRead16(veil + V_VERT_INDEX + j * 2)) * COLLISION_VERTEX_SIZE;
            c[j] = {BeReadF32(cv), BeReadF32(cv + 4), BeReadF32(cv + 8), 0.0f};
            // One corner ahead of the camera is enough to keep the veil; it is dropped only when
            // all four are level with the camera or behind it.
            if (dot(sub(c[j], P), F) > 0.0f) inFront = true;
        }
        const s_Vector3 centre = {BeReadF32(veil), BeReadF32(veil + 4), BeReadF32(veil + 8), 0.0f};
        if (!inFront || (DrawClipSphereInside(&centre, BeReadF32(veil + 12)) & 0x3F)) continue;
        s_draw_clip_plane* planes = &TempVeilPlanes[active * 5];
        s_Vector3 e0 = sub(c[2], c[1]), e1 = sub(c[0], c[1]), n;
        Vect3Cross(&n, &e0, &e1);
        Vect3Normal(&n, &n);
        float order = 1.0f;
        // The normal must point away from the camera, whichever way the corners wind. `order`
        // remembers a flip so that the side planes can be turned to match.
        if (dot(n, sub(centre, P)) <= 0.0f) {
            order = -1.0f;
            n = {-n.x, -n.y, -n.z, 0.0f};
        }
        // The last value makes the plane equation zero on the veil and positive beyond it. With
        // the camera at the origin and a veil at z = 5, n is (0, 0, 1) and the constant -5, so a
        // point at z = 8 gives 3.
        planes[0] = {n, n.x, n.y, n.z, -dot(c[0], n)};
        for (uint32_t j = 0; j < 4; ++j) {
            s_Vector3 a = sub(c[j], P), b = sub(c[(j + 1) % 4], P), s;
            // Swapping the operands keeps the inside positive for either winding. With the camera
            // at the origin, the lower edge from (-1, -1, 5) to (1, -1, 5) gives (0, 10, 2) before
            // normalising, which is positive at the centre (0, 0, 5).
            if (order > 0.0f) Vect3Cross(&s, &a, &b);
            else Vect3Cross(&s, &b, &a);
            Vect3Normal(&s, &s);
            // Each side plane contains the camera position, so P serves as the point that fixes
            // its constant.
            planes[1 + j] = {s, s.x, s.y, s.z, -dot(P, s)};
        }
        ++active;
    }
    DrawSetVeilPlanes(view, active, TempVeilPlanes);
}

int32_t ModelLastDrawnPieces() { return LastDrawnPieces; }

void ModelSetLastDrawnPieces(int32_t pieces) { LastDrawnPieces = pieces; }
