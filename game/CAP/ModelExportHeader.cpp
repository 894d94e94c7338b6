// The front of the exported image: the model header with the console tail, the mesh pointer list, the
// texture definitions, the engine or plain materials and the two empty oct-tree records.
#include <cstdio>
#include <initializer_list>

#include "engine/Model.h"
#include "engine/QorMaterial.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/ModelExportMesh.h"
#include "game/CAP/QorOutput.h"

namespace {

// These five bits do not overlap, so OutputHeader can OR them in independently and in any order: a
// weighted model whose display lists go to VRAM gets 0x20000000 | 0x00200000 = 0x20200000.
constexpr uint32_t MODEL_FLAG_WEIGHTED = 0x20000000u;
constexpr uint32_t MODEL_FLAG_COMPRESSED = 0x10000000u;
constexpr uint32_t MODEL_FLAG_DL_VRAM = 0x00200000u;
constexpr uint32_t MODEL_FLAG_VB_VRAM = 0x00400000u;
constexpr uint32_t MODEL_FLAG_RAW_VERTS = 0x00100000u;

void Vector4Of(QorOutput* out, const char* name, const _POF_POINT3& p) { out->_Vector3(name, p.x, p.y, p.z, 1); }
void RgbaOf(QorOutput* out, const char* name, const _POF_RGBA& c) { out->_Vector4(name, c.r, c.g, c.b, c.a); }

}  // namespace

// Finds the largest absolute coordinate over all vertices and all three axes, which is a half-side
// of a cube around the origin and not a radius: a single vertex (3, -7, 2) gives 7. With no
// vertices the result is 0. OutputHeaderNgc feeds it to CalcGQRValue for models without weights.
float ModelExport::GetModelExtent() const {
    float extent = 0.0f;
    for (int32_t i = 0; i < m_NumVerts; ++i)
        for (float c : {m_VertList[i].Coord.x, m_VertList[i].Coord.y, m_VertList[i].Coord.z}) {
            const float a = c < 0.0f ? -c : c;
            // A NaN coordinate fails this comparison, so it leaves the extent as it was.
            if (a > extent) extent = a;
        }
    return extent;
}

// Adds up the index totals that each mesh gathered while it was built, so the mesh list must be
// complete before the header is written. Meshes holding 11 and 6 indices give 17.
int32_t ModelExport::CountIndices() const {
    int32_t n = 0;
    for (int32_t i = 0; i < m_Model->NumMeshes; ++i) n += m_MeshList[i]->m_NumIndices;
    return n;
}

// Writes the fields in one fixed sequence. A list that is not exported still gets its zero count
// and null pointer, because leaving a field out would move everything behind it. The labels given
// to _Pointer have to match the block names used where the data itself is written.
void ModelExport::OutputHeader() {
    QorOutput* out = m_FileOut;
    const e_QOR_TARGET target = m_Args->target;
    // A weighted NGC model with bone references writes its vertex count and pointer even when
    // outputVerts is off, since the console tail also refers to the Vertices block.
    const bool ngcVerts = m_Config->outputBoneReferences && m_ModelWeighted && target == TARGET_NGC;
    const bool verts = m_Config->outputVerts || ngcVerts;

    uint32_t flags = 0;
    if (m_ModelWeighted) flags |= MODEL_FLAG_WEIGHTED;
    if (m_Config->compressVerts) flags |= MODEL_FLAG_COMPRESSED;
    // Either the command argument or the NGC combination of bone references and draw calls is
    // enough to set this bit.
    if (m_Args->dlVRAM || (m_Config->outputBoneReferences && m_Config->createDrawCalls && target == TARGET_NGC))
        flags |= MODEL_FLAG_DL_VRAM;
    if (m_Args->vbVRAM) flags |= MODEL_FLAG_VB_VRAM;
    if (m_Args->rawVerts) flags |= MODEL_FLAG_RAW_VERTS;

    // These defaults stand for an unweighted model on any target but PSP and PS2. There, weights
    // raise the size from 60 to 72, or to 76 with a matrix palette. PSP goes from 28 to 32 with
    // weights, and PS2 uses 64 either way.
    uint16_t vertexFlags = 2, vertexSize = 60;
    // The two consoles are tested before the weights, so a weighted model on them cannot fall into
    // the last branch and receive its larger vertex formats.
    if (target == TARGET_PSP) {
        vertexFlags = m_ModelWeighted ? 1 : 0;
        vertexSize = m_ModelWeighted ? 32 : 28;
    } else if (target == TARGET_PS2) {
        vertexFlags = 0;
        vertexSize = 64;
    } else if (m_ModelWeighted) {
        vertexFlags = m_Config->matrixPaletteSize ? 5 : 4;
        vertexSize = m_Config->matrixPaletteSize ? 76 : 72;
    }

    out->_Separator("Model Header");
    out->_BlockBegin("MODEL", "ModelHeader");
    out->_NullPointer("dataEntry");
    out->_BitEnum("flags", "MODEL_FLAGS", flags, TYPE_UINT32);
    out->_Uint16("vertexFlags", vertexFlags);
    out->_Uint16("vertexSize", vertexSize);
    out->_Float32("radius", m_Model->Radius);
    out->_Align(16);
    Vector4Of(out, "centerOffset", m_Model->Center);
    Vector4Of(out, "minBounds", m_Model->Min);
    Vector4Of(out, "maxBounds", m_Model->Max);
    out->_Uint32("materialFlags", 0);
    // The count and the pointer below depend on the same flag, so a nonzero count is not paired
    // with a null list.
    out->_Sint32("numVertex", verts ? m_NumVerts : 0);
    if (verts)
        out->_Pointer("vertexList", "Vertices");
    else
        out->_NullPointer("vertexList");
    out->_Sint32("numCollisionVertex", 0);
    out->_NullPointer("collisionVertexList");
    out->_Sint32("numIndices", m_Config->outputIndices ? CountIndices() : 0);
    if (m_Config->outputIndices)
        out->_Pointer("indexList", "Indices");
    else
        out->_NullPointer("indexList");
    out->_Sint32("numNormals", m_Model->NumNormals);
    out->_Pointer("normalList", "Normals");
    // Both settings fill the same two slots: the remap pointer and unused[0], or unused[0] and
    // unused[1]. Only the use of the first slot and the labels change, so later fields keep their
    // places.
    if (m_Config->outputQorEffectMaterials)
        out->_Pointer("exportMaterialIDRemapList", "ExportMaterialIDRemaps");
    else
        out->_Uint32("unused[0]", 0);
    out->_Uint32(m_Config->outputQorEffectMaterials ? "unused[0]" : "unused[1]", 0);
    // The root is translated into the exported bone numbering. The range test guards the table
    // lookup, and an id outside the model's bones, such as -1 for no root, is written unchanged.
    const int32_t root = m_Model->RootBoneId >= 0 && m_Model->RootBoneId < m_Model->NumBones
                             ? m_BoneRemapTable[m_Model->RootBoneId]
                             : m_Model->RootBoneId;
    out->_Sint32("rootBoneId", root);
    out->_Sint32("numBones", m_BoneCount);
    out->_Pointer("boneList", "Bones");
    out->_NullPointer("boneRemapList");
    out->_Sint32("numMeshes", m_Model->NumMeshes);
    out->_Pointer("meshList", "Meshes");
    out->_Sint32("numCollisionSpheres", int32_t(m_CollisionSphereListCount));
    if (m_CollisionSphereListCount)
        out->_Pointer("collisionSphereList", "CollSpheres");
    else
        out->_NullPointer("collisionSphereList");
    out->_Sint32("numLinkPoints", 0);
    out->_NullPointer("linkPointList");
    out->_Sint32("numSelectionSets", 0);
    out->_NullPointer("selectionSetList");
    out->_Sint32("numSelectionSetVertex", 0);
    out->_NullPointer("selectionSetVertexList");
    out->_Pointer("vertexIndexList", "SetVertIndices");
    out->_Pointer("faceIndexList", "SetFaces");
    out->_Pointer("veilIndexList", "SetVeils");
    out->_Sint32("numTextures", m_Pof->NumTextures);
    out->_Pointer("textureDefs", "Textures");
    // The count is 0 although the pointer below still names a block, so a reader has to go by the
    // count.
    out->_Sint32("numAnimDefs", 0);
    out->_Pointer("animDefs", "Animations");
    out->_NullPointer("octTree");
    out->_Sint32("numCollisionFaces", 0);
    out->_NullPointer("collisionFaces");
    // The oct-tree pointers in this header are null, so it does not refer to the records that
    // OutputVeils and OutputCollision write.
    out->_NullPointer("collisionOctTree");
    out->_Sint32("numVeilFaces", 0);
    out->_NullPointer("veilFaces");
    out->_NullPointer("veilOctTree");
    out->_Sint32("numQorMaterials", m_Pof->NumQorMaterials);
    out->_Pointer("qorMaterialList", "QorMaterials");
    out->_Sint32("numPhysicsPrims", 0);
    out->_NullPointer("physicsPrimList");
    // Both branches write the same three fields, so the target's tail starts at the same place
    // with or without bone references.
    if (m_Config->outputBoneReferences) {
        out->_Sint32("referencedBoneCount", m_referencedBoneCount);
        out->_Pointer("BoneReferenceList", "BoneReferenceList");
        // The limit is one past the highest index: 37 is written as 38, while 0 or less is written
        // as 0.
        out->_Sint32("largestBoneIndexLimit", m_largestBoneIndex > 0 ? m_largestBoneIndex + 1 : 0);
    } else {
        out->_Sint32("referencedBoneCount", 0);
        out->_NullPointer("BoneReferenceList");
        out->_Sint32("largestBoneIndexLimit", 0);
    }
    // The tail belongs inside the MODEL block, ahead of the padding, so it must be written before
    // _BlockEnd.
    if (target == TARGET_NGC)
        OutputHeaderNgc();
    else if (target == TARGET_PS2)
        OutputHeaderPs2();
    else if (target == TARGET_PSP)
        OutputHeaderPsp();
    out->_Pad("Pad", 32);
    out->_BlockEnd();

    out->_Separator("Mesh List");
    out->_BlockBegin("MESH", "Meshes");
    char label[32];
    // Each label must equal the block name that ExportMesh::Output builds from its own index, so a
    // mesh's index has to match its position in the list: entry 7 refers to Mesh007.
    for (int32_t i = 0; i < m_Model->NumMeshes; ++i) {
        snprintf(label, sizeof(label), "Mesh%03d", int(i));
        out->_Pointer("", label);
    }
    out->_BlockEnd();
}

// Writes four pointers and one GQR word in either case, so the tail keeps its shape whether or not
// the model is weighted.
void ModelExport::OutputHeaderNgc() {
    QorOutput* out = m_FileOut;
    out->_Pointer("Pointer to Vertices (as union)", "Vertices");
    if (m_ModelWeighted) {
        out->_Pointer("Pointer to Vertex commands", "VertexCommands");
        out->_Pointer("Pointer to vertex bone Weights", "VertexBoneWeights");
        out->_Pointer("Pointer to vertex bone Ids", "VertexBoneIds");
        // m_GQRMaxValue has to be settled before the header goes out, whereas the unweighted
        // branch measures the vertices on the spot.
        out->_Uint32("GQR", CalcGQRValue(m_GQRMaxValue));
    } else {
        out->_NullPointer("Pointer to Vertex commands");
        out->_NullPointer("Pointer to vertex bone Weights");
        out->_NullPointer("Pointer to vertex bone Ids");
        // The direct vertices in the display lists are quantised by this word's scale, and the engine
        // reads their fraction bits from it, so it is written whatever the extent: a word of 0 would
        // draw a model of extent 256 or more at the slot's 15 fraction bits, far too small.
        out->_Uint32("GQR", CalcGQRValue(GetModelExtent()));
    }
}

// Only this console's target has a header tail; the other targets write none.
void ModelExport::OutputHeaderPs2() {}
void ModelExport::OutputHeaderPsp() {}

// Writes as many records as the header's numTextures announces, since both take the count from
// m_Pof. The texture pointer is null in each record, leaving the name as the only link to the
// image.
void ModelExport::OutputTextureDefs() {
    QorOutput* out = m_FileOut;
    out->_Separator("Texture Defs");
    out->_BlockBegin("TEXTURE_DEF", "Textures");
    char text[16];
    for (int32_t i = 0; i < m_Pof->NumTextures; ++i) {
        snprintf(text, sizeof(text), "%d", int(i));
        out->_Comment(text);
        const _POF_TEXTURE& t = m_Pof->pTextureList[i];
        // The buffer is one byte longer than the source field and starts zeroed, so a name that
        // fills the whole field without a terminator still ends properly.
        char name[sizeof(t.Name) + 1] = {};
        for (size_t c = 0; c < sizeof(t.Name) && t.Name[c]; ++c) name[c] = t.Name[c];
        out->_String("name", name, 16, 1);
        out->_NullPointer("texture");
    }
    out->_BlockEnd();
}

// Runs over the POF's material count, which the header also writes, and not over the engine
// model's. If the POF has 5 and the engine model 3, records 0 to 2 are copied and 3 and 4 stay
// zero, so the count and the array agree.
void ModelExport::OutputQorMaterials() {
    QorOutput* out = m_FileOut;
    out->_Separator("QorMaterials");
    out->_Align(16);
    out->_BlockBegin("QOR_MATERIAL", "QorMaterials");
    const int32_t have = m_qorModel ? m_qorModel->numQorMaterials : 0;
    for (int32_t i = 0; i < m_Pof->NumQorMaterials; ++i) {
        // Without an engine model to copy from, a material record is written as zeros.
        s_QOR_MATERIAL m{};
        // The count test also covers a null model, because have is then 0 and m_qorModel is not
        // dereferenced. The list pointer needs its own test.
        if (i < have && m_qorModel->qorMaterialList) m = m_qorModel->qorMaterialList[i];
        out->_Matrix4("matrix", &m.matrix);
        out->_Vector4("ambient", &m.ambient);
        out->_Vector4("diffuse", &m.diffuse);
        out->_Vector4("specular", &m.specular);
        out->_Vector4("emissive", &m.emissive);
        out->_Enum("drawMode.combine", m.drawModes.combine, TYPE_UINT8);
        out->_Enum("drawMode.cull", m.drawModes.cull, TYPE_UINT8);
        out->_Enum("drawMode.zbuffer", m.drawModes.zbuffer, TYPE_UINT8);
        out->_Enum("drawMode.zbufwrite", m.drawModes.zbufwrite, TYPE_UINT8);
        out->_Enum("drawMode.wrap", m.drawModes.wrap, TYPE_UINT8);
        out->_Enum("drawMode.stencil", m.drawModes.stencil, TYPE_UINT8);
        out->_Enum("drawMode.lighting", m.drawModes.lighting, TYPE_UINT8);
        out->_Enum("drawMode.unused", m.drawModes.unused, TYPE_UINT8);
        out->_BitEnum("flags", m.flags, TYPE_UINT32);
        out->_Float32("shininess", m.shininess);
        out->_Enum("mode", m.mode, TYPE_UINT32);
        // Written as null whatever the source material holds, because a function address from the
        // running exporter would mean nothing in the exported file.
        out->_NullPointer("setupFunc");
        out->_Float32("depthOffset", m.depthOffset);
        out->_Enum("shader", m.shader, TYPE_UINT32);
        out->_Sint32("numShaderParms", m.numShaderParms);
        out->_Float32("shaderParmList[0]", m.shaderParmList[0]);
        out->_Float32("shaderParmList[1]", m.shaderParmList[1]);
        out->_Float32("shaderParmList[2]", m.shaderParmList[2]);
        out->_Float32("shaderParmList[3]", m.shaderParmList[3]);
        out->_Sint32("numTexturePasses", m.numTexturePasses);
        // Every slot of the pass array is written, not just the first numTexturePasses, which
        // keeps all material records the same size.
        for (const s_TEXTURE_PASS& p : m.texturePassList) {
            char name[sizeof(p.textureName) + 1] = {};
            for (size_t c = 0; c < sizeof(p.textureName) && p.textureName[c]; ++c) name[c] = p.textureName[c];
            out->_String("texturename", name, 16, 1);
            out->_NullPointer("texture");
            out->_Enum("mode", p.mode, TYPE_UINT32);
            out->_Enum("combine", p.combine, TYPE_UINT32);
            for (int32_t k = 0; k < 6; ++k) {
                char field[16];
                snprintf(field, sizeof(field), "parms[%d]", int(k));
                out->_Float32(field, p.parms[k]);
            }
        }
        out->_Enum("vertexShader", m.vertexShader, TYPE_UINT32);
        out->_Enum("pixelShader", m.pixelShader, TYPE_UINT32);
        // Aligning inside the loop puts the next record's matrix on a 16-byte boundary too.
        out->_Align(16);
    }
    out->_BlockEnd();
}

// Writes the plain materials straight from the POF list. ExportMesh::ProcessFaces can change
// CombineMode in the list of the POF it is given, so the meshes must be built first for such a
// change to show here.
void ModelExport::OutputMaterials() {
    QorOutput* out = m_FileOut;
    out->_Separator("Materials");
    out->_Align(16);
    out->_BlockBegin("DRAW_MATERIAL", "Materials");
    char text[16];
    for (int32_t i = 0; i < m_Pof->NumMaterials; ++i) {
        const _POF_MATERIAL& m = m_Pof->pMaterialList[i];
        snprintf(text, sizeof(text), "%d", int(i));
        out->_Comment(text);
        s_Matrix4 identity = IDMatrix4;
        out->_Matrix4("matrix", &identity);
        RgbaOf(out, "ambient", m.Ambient);
        RgbaOf(out, "diffuse", m.Diffuse);
        RgbaOf(out, "specular", m.Specular);
        RgbaOf(out, "emmision", m.Emissive);
        // Shininess is dropped only when all three colour channels are exactly zero. Alpha is not
        // looked at, and 0.001 in one channel keeps the value.
        const bool black = m.Specular.r == 0.0f && m.Specular.g == 0.0f && m.Specular.b == 0.0f;
        out->_Float32("shininess", black ? 0.0f : m.Shininess);
        out->_BitEnum("flags", "DRAW_MATERIAL_FLAGS", m.Flags, TYPE_UINT32);
        out->_Sint32("shaderId", m.ShaderId);
        const bool noCombine = m.CombineMode == POF_COMBINE_INVALID;
        // The POF value is one higher than the engine's: ProcessFaces stores a render state's mode
        // 2 as 3, and the subtraction writes 2 again. The invalid mode has no counterpart and
        // becomes 0.
        out->_Enum("combineMode", "COMBINE_MODE", noCombine ? 0u : uint32_t(m.CombineMode) - 1u, TYPE_UINT32);
        const bool noMapping = m.MappingMode == POF_MAPPING_MODE_INVALID;
        out->_Sint32("mappingMode", noMapping ? 0 : int32_t(m.MappingMode));
        // All seven parameters are written even without a mapping, as zeros, so the record length
        // does not vary. Only the first carries a label.
        for (int32_t k = 0; k < 7; ++k) out->_Float32(k == 0 ? "mappingParms" : "", noMapping ? 0.0f : m.MappingParms[k]);
        for (int32_t k = 0; k < 8; ++k) out->_Uint32(k == 0 ? "maps" : "", uint32_t(m.MapId[k]));
        out->_Uint32("animId", uint32_t(m.AnimId));
        out->_Enum("cullMode", m.CullMode == POF_CULL_FRONT ? 1u : uint32_t(m.CullMode) - 1u, TYPE_UINT32);
        out->_Float32("glowParam", m.GlowParam);
        out->_Pad("pad", 4);
    }
    out->_BlockEnd();
}

// An oct-tree record with no nodes, between two 16-byte alignments.
static void OutputEmptyOctTree(QorOutput* out, const char* title) {
    out->_Separator(title);
    out->_Align(16);
    out->_Uint32("NumNodes", 0);
    out->_NullPointer("Nodes");
    out->_Uint32("NumBoneIndex", 0);
    out->_NullPointer("BoneIndex");
    out->_Align(16);
}

// This record and the collision one below hold the same four empty fields and differ only in their
// title.
void ModelExport::OutputVeils() { OutputEmptyOctTree(m_FileOut, "VeilOctree"); }
void ModelExport::OutputCollision() { OutputEmptyOctTree(m_FileOut, "CollisionOctTree"); }
