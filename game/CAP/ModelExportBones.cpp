// The exporter's skeleton sections: the bone numbering, the bone table (local and model-to-bone
// matrices, links), the collision spheres the image keeps, and the referenced-bone values.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/ModelExportMesh.h"
#include "game/CAP/QorOutput.h"

namespace {

// The stream's matrix writer takes the engine's record: element 4r + c is row r, column c of ours.
s_Matrix4 AsMatrix4(const _POF_MATRIX& m) {
    s_Matrix4 out;
    memcpy(out.element, m.m, sizeof(out.element));
    return out;
}

// A link through the remap; -1, and a link to no bone of the model, stay -1.
int16_t RemapLink(const int32_t* remap, int32_t bones, int32_t link) {
    return link >= 0 && link < bones ? int16_t(remap[link]) : int16_t(-1);
}

// A sphere's collision group: the decimal mask in its name, read as an unsigned 32-bit number, or the
// bit of its bone when the name is empty.
uint32_t SphereGroup(const _POF_BONE_COLLISION& s) {
    char name[sizeof(s.Name) + 1];
    memcpy(name, s.Name, sizeof(s.Name));
    name[sizeof(s.Name)] = 0;
    if (name[0] == 0) return s.BoneId >= 0 && s.BoneId < 32 ? 1u << s.BoneId : 0u;
    return uint32_t(strtoul(name, nullptr, 10));
}

}  // namespace

void ModelExport::CreateBoneRemap() {
    const int32_t n = m_Model->NumBones > 0 ? m_Model->NumBones : 0;
    delete[] m_BoneRemapTable;
    delete[] m_BoneTemplateTable;
    m_BoneRemapTable = new int32_t[size_t(n) + 1];
    m_BoneTemplateTable = new int32_t[size_t(n) + 1];
    m_BoneCount = n;
    for (int32_t i = 0; i < n; ++i) m_BoneRemapTable[i] = m_BoneTemplateTable[i] = i;
}

void ModelExport::OutputBones() {
    QorOutput* out = m_FileOut;
    _POF_XFORM_STATE* xf = POFTransformStartupNew(m_Model, 0);
    out->_Separator("Bones");
    out->_Align(16);
    out->_BlockBegin("MODEL_BONE", "Bones");
    char text[64];
    for (int32_t slot = 0; slot < m_BoneCount; ++slot) {
        const int32_t b = m_BoneTemplateTable[slot];
        if (b == -1) continue;
        const _POF_BONE& bone = m_Model->pBoneList[b];
        snprintf(text, sizeof(text), "%d - %.32s", int(slot), bone.Name);
        out->_Comment(text);
        s_Matrix4 local = AsMatrix4(bone.Matrix);
        const s_Matrix4 model = AsMatrix4(xf->pBoneList[b].MTM);
        // A singular bone keeps the identity as its model-to-bone matrix.
        s_Matrix4 inverse = IDMatrix4;
        Matrix4AffineInverseWii(&inverse, &model);
        out->_Matrix4("localMatrix", &local);
        out->_Matrix4("model2BoneMatrix", &inverse);
        out->_Sint16("flags", 0);
        out->_Sint16("parentId", RemapLink(m_BoneRemapTable, m_Model->NumBones, bone.ParentId));
        out->_Sint16("siblingId", RemapLink(m_BoneRemapTable, m_Model->NumBones, bone.SiblingId));
        out->_Sint16("childId", RemapLink(m_BoneRemapTable, m_Model->NumBones, bone.ChildId));
        out->_Sint16("meshId", int16_t(bone.MeshId));
        out->_Sint16("boneId", int16_t(slot));
        out->_Pad("pad", 4);
    }
    out->_BlockEnd();
    POFTransformShutdown(xf);
}

void ModelExport::FindCollision(_POF_MODEL* model) {
    m_CollisionSphereListCount = 0;
    if (model->NumBoneCollisions != 0) SetCollision(model);
}

void ModelExport::SetCollision(_POF_MODEL* model) {
    const int32_t n = model->NumBoneCollisions > 0 ? model->NumBoneCollisions : 0;
    int32_t* kept = new int32_t[size_t(n) + 1];
    for (int32_t i = 0; i < n; ++i) {
        _POF_BONE_COLLISION& s = model->pBoneCollisionList[i];
        kept[i] = -1;
        if (s.Flags & POF_COLLISION_DROPPED) continue;
        QOR_ASSERT_MSG(m_CollisionSphereListCount < uint32_t(EXPORT_MAX_COLLISION_SPHERES), "m_CollisionSphereListCount < 100",
                       "ModelExport", __LINE__, "ModelExport: more than %d collision spheres\n",
                       int(EXPORT_MAX_COLLISION_SPHERES));
        kept[i] = int32_t(m_CollisionSphereListCount);
        m_CollisionSphereList[m_CollisionSphereListCount++] = &s;
    }
    // Links follow their sphere to its place among the kept ones; a link to a dropped sphere (or to no
    // sphere at all) becomes -1.
    for (int32_t i = 0; i < n; ++i) {
        _POF_BONE_COLLISION& s = model->pBoneCollisionList[i];
        if (s.ExtrudeId == -1) continue;
        s.ExtrudeId = s.ExtrudeId >= 0 && s.ExtrudeId < n ? kept[s.ExtrudeId] : -1;
    }
    delete[] kept;
}

void ModelExport::OutputCollisionSpheres(const char*, const char* label) {
    if (m_CollisionSphereListCount == 0) return;
    QorOutput* out = m_FileOut;
    out->_Separator("Collision Spheres");
    out->_Align(16);
    out->_BlockBegin("COLLISION_SHPERE", label);
    for (uint32_t i = 0; i < m_CollisionSphereListCount; ++i) OutputCollisionSphere(m_CollisionSphereList[i], int32_t(i));
    out->_BlockEnd();
}

void ModelExport::OutputCollisionSphere(const _POF_BONE_COLLISION* sphere, int32_t index) {
    QorOutput* out = m_FileOut;
    char text[16];
    snprintf(text, sizeof(text), "%d", int(index));
    out->_Comment(text);
    const int32_t bone = sphere->BoneId >= 0 && sphere->BoneId < m_Model->NumBones ? m_BoneRemapTable[sphere->BoneId]
                                                                                   : sphere->BoneId;
    out->_Vector3("offset", sphere->CenterOffset.x, sphere->CenterOffset.y, sphere->CenterOffset.z, 1);
    out->_Uint16("flags", 0);
    out->_Uint8("boneId", uint8_t(bone & 0xFF));
    out->_Sint8("link(-1 if not extruded sphere)", int8_t(sphere->ExtrudeId & 0xFF));
    out->_Uint32("group", SphereGroup(*sphere));
    out->_Float32("radius", sphere->Radius);
    out->_Pad("pad", 4);
}

void ModelExport::ScanModelForPSPValues() {
    m_largestBoneIndex = -1;
    memset(m_boneIndexReferenced, 0xFF, sizeof(m_boneIndexReferenced));
    for (int32_t i = 0; i < m_Model->NumMeshes; ++i)
        m_MeshList[i]->ScanMeshForPSPValues(m_boneIndexReferenced, &m_largestBoneIndex);
    m_referencedBoneCount = 0;
    for (int32_t b = 0; b <= m_largestBoneIndex && b < EXPORT_MAX_REFERENCED_BONES; ++b)
        if (m_boneIndexReferenced[b] >= 0) ++m_referencedBoneCount;
}

void ModelExport::OutputBoneReferences() {
    if (m_Args->target != TARGET_PSP) return;
    QorOutput* out = m_FileOut;
    out->_Align(16);
    out->_BlockBegin("Sint8", "BoneReferenceList");
    for (int32_t b = 0; b <= m_largestBoneIndex && b < EXPORT_MAX_REFERENCED_BONES; ++b)
        if (m_boneIndexReferenced[b] >= 0) out->_Sint8("", int8_t(b));
    out->_BlockEnd();
}
