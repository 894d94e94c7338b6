/*
 * Runs whole model exports and reads the resulting images back, from the header's offsets to
 * material fields and drawing data. A PofModel is filled and then linked, so that its header
 * describes the lists, and the export writes into a buffer owned by the caller. Most tests go
 * through ExportPof; others drive ModelExport directly to see its return value, its fields or a
 * single step. The configuration table is shared by all exports in the process, and one test
 * relies on an export leaving its values there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Model.h"
#include "engine/ModelCheck.h"
#include "engine/QorMaterial.h"
#include "tests/game/CAP/ExportFixture.h"

using namespace phm;

namespace {

// An engine model carrying one engine material, as the builder hands over its cooked model.
struct EngineModelWithMaterial {
    // Both structures are cleared first, so fields not set here are zero in the image. The model's
    // material list points at this object's own member: a copy would still point into the
    // original, so build it in place and keep it alive through the export.
    EngineModelWithMaterial() {
        memset(&model, 0, sizeof(model));
        memset(&material, 0, sizeof(material));
        material.matrix = IDMatrix4;
        material.diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
        material.drawModes.cull = 1;
        material.drawModes.lighting = 1;
        material.flags = 0x60000000u;
        material.shininess = 8.0f;
        material.mode = 3;
        material.numTexturePasses = 1;
        strcpy(material.texturePassList[0].textureName, "CAPTEXT");
        material.texturePassList[0].mode = 1;
        model.numQorMaterials = 1;
        model.qorMaterialList = &material;
    }
    s_model model;
    s_QOR_MATERIAL material;
};

// The builder's model: one weighted mesh, one texture "CAPTEXT", one engine material.
PofModel BuilderModel() {
    PofModel p = SmallSkinnedModel();
    _POF_TEXTURE t{};
    strcpy(t.Name, "CAPTEXT");
    p.textures.push_back(t);
    p.header.NumQorMaterials = 1;
    p.renderStates.resize(1);
    p.Link();
    // Has to come after Link, so that the header keeps its pointer to one zeroed state while the
    // count says 0, as the builder passes it.
    p.header.NumRenderStates = 0;
    return p;
}

}  // namespace

// Covers a missing buffer, targets that have no configuration, and a bone template. The 64-byte
// buffer could not hold even the 300-byte header, so the export has to give up before it writes.
// The size keeps its 1234, which tells a caller that nothing was reported.
TEST(ModelExport, NoBufferNoConfigurationOrABoneTemplateGiveNoImage) {
    struct Case {
        e_QOR_TARGET target;
        bool buffer;
        int32_t boneTemplate;
    };
    const Case cases[] = {{TARGET_NGC, false, 0},  {TARGET_GENERIC, true, 0}, {TARGET_WIN, true, 0},
                          {TARGET_GBA, true, 0},   {TARGET_WII, true, 0},     {TARGET_DS, true, 0},
                          {TARGET_NGC, true, 1}};
    for (const Case& c : cases) {
        PofModel p = SmallSkinnedModel();
        s_model_export_args args = BuilderArgs(c.target);
        args.boneTemplate = c.boneTemplate;
        uint8_t buffer[64];
        int32_t size = 1234;
        ModelExport* ex = new ModelExport("src", &p.model, &p.header, nullptr);
        EXPECT_EQ(ex->Export("dst", &args, OUTPUT_TYPE_BIN, c.buffer ? buffer : nullptr, &size), EXPORT_NO_OUTPUT)
            << c.target;
        EXPECT_EQ(size, 1234);
        delete ex;
    }
}

TEST(ModelExport, TheBuildersCallWritesTheImageAndReportsItsLength) {
    PofModel p = BuilderModel();
    EngineModelWithMaterial engine;
    s_model_export_args args = BuilderArgs();
    std::vector<uint8_t> buffer(EXPORT_BUFFER_CAPACITY);
    // Carries the buffer's capacity in and the image's length out.
    int32_t size = int32_t(buffer.size());
    ModelExport* ex = new ModelExport("src", &p.model, &p.header, &engine.model);
    ASSERT_EQ(ex->Export("CAPModel0", &args, OUTPUT_TYPE_BIN, buffer.data(), &size), EXPORT_DONE);
    EXPECT_EQ(ex->m_MaxBoneInfluence, 12);
    EXPECT_EQ(ex->m_Valid, 1);
    EXPECT_STREQ(ex->m_Basename.text, "CAPModel0");
    delete ex;

    const ChunkView c(buffer.data(), uint32_t(size));
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(c, &why)) << why;
    // The header takes 300 bytes and one mesh pointer takes 4, so the texture definitions start at
    // 304 and the engine material follows at 336.
    EXPECT_EQ(c.U32(H_MESH_LIST), 300u);
    EXPECT_EQ(c.U32(H_TEXTURE_DEFS), 304u);
    EXPECT_EQ(c.U32(H_QOR_MATERIAL_LIST), 336u);
    // The unweighted models further down give 0x00200000, 2 and 60 for these three values.
    EXPECT_EQ(c.U32(H_FLAGS), 0x20200000u);
    EXPECT_EQ(c.U16(H_VERTEX_FLAGS), 4);
    EXPECT_EQ(c.U16(H_VERTEX_SIZE), 72);
    EXPECT_EQ(c.U32(300), c.U32(c.U32(H_MESH_LIST)));
    EXPECT_EQ(memcmp(&buffer[304], "CAPTEXT\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    // The engine material, copied field by field.
    const uint32_t m = 336;
    // Diffuse starts 80 bytes into the material, after the 64-byte matrix and 16 more bytes; green
    // is its second float.
    EXPECT_EQ(c.F32(m + 64 + 16 + 4), 0.5f);   // diffuse g
    EXPECT_EQ(c.U8(m + 128 + 1), 1);           // drawMode.cull
    EXPECT_EQ(c.U32(m + 136), 0x60000000u);    // flags
    EXPECT_EQ(c.F32(m + 140), 8.0f);           // shininess
    EXPECT_EQ(c.U32(m + 144), 3u);             // mode
    EXPECT_EQ(c.S32(m + 180), 1);              // numTexturePasses
    EXPECT_EQ(memcmp(&buffer[m + 184], "CAPTEXT", 8), 0);
    // Header fields the image points at, and the ones left empty.
    EXPECT_EQ(c.S32(H_NUM_VERTEX), 4);
    EXPECT_EQ(c.U32(H_VERTEX_LIST), c.U32(H_VERTEX_LIST_UNION));
    EXPECT_NE(c.U32(H_VERTEX_COMMANDS), 0u);
    EXPECT_EQ(c.U32(H_INDEX_LIST), 0u);
    EXPECT_EQ(c.U32(H_ANIM_DEFS), 0u);
    EXPECT_EQ(c.U32(H_REFERENCED_BONES), 0u);
    EXPECT_EQ(c.U32(H_VERT_NORM_GQR), 0x0E070E07u);  // extent 1.0, doubled: 14 fraction bits
    for (uint32_t at = 268; at < 300; ++at) EXPECT_EQ(c.U8(at), 0) << at;
}

// An export to this target writes its choices into the shared table, where they remain after it
// returns. Exporting weighted first and unweighted second shows that both values are set again: 0
// and 32 become 1 and 44. Code that reads the entry sees whichever export ran last.
TEST(ModelExport, ThePs2EntryKeepsTheValuesOfItsLastExport) {
    PofModel weighted = SmallSkinnedModel();
    EXPECT_EQ(ExportPof(weighted, BuilderArgs(TARGET_PS2)).result, EXPORT_DONE);
    EXPECT_EQ(ExportConfigs[4].compressVerts, 0);
    EXPECT_EQ(ExportConfigs[4].maxStripLength, 32u);
    PofModel plain = SmallSkinnedModel();
    // Clearing the flags is what makes the exporter treat the same geometry as unweighted.
    plain.model.Flags = 0;
    EXPECT_EQ(ExportPof(plain, BuilderArgs(TARGET_PS2)).result, EXPORT_DONE);
    EXPECT_EQ(ExportConfigs[4].compressVerts, 1);
    EXPECT_EQ(ExportConfigs[4].maxStripLength, 44u);
}

// Follows the header to the mesh list, its first pointer to the mesh record, and that record to
// its commands. These are 8-byte records ending with type 0, and a record of type 14 keeps its
// target in the last four bytes. That target must lie behind the end record and inside the image.
TEST(ModelExport, ThePlayStationShapesWriteWholeImagesWithTheirDrawingDataAfterTheCommands) {
    for (const e_QOR_TARGET target : {TARGET_PSP, TARGET_PS2}) {
        PofModel p = SmallSkinnedModel();
        const ExportResult r = ExportPof(p, BuilderArgs(target));
        ASSERT_EQ(r.result, EXPORT_DONE) << int(target);
        // Little-endian: the first mesh's command list ends, and a call record points past it.
        auto le32 = [&](uint32_t at) {
            return uint32_t(r.image[at]) | uint32_t(r.image[at + 1]) << 8 | uint32_t(r.image[at + 2]) << 16 |
                   uint32_t(r.image[at + 3]) << 24;
        };
        const uint32_t mesh = le32(le32(H_MESH_LIST));
        // The call offset starts at 0, so a list without any call record fails the check that it
        // lies past the end.
        uint32_t at = le32(mesh + M_COMMANDS), call = 0;
        for (; at + 8 <= uint32_t(r.size) && r.image[at] != 0; at += 8)
            if (r.image[at] == 14) call = le32(at + 4);
        ASSERT_LT(at, uint32_t(r.size)) << int(target);
        EXPECT_GT(call, at) << int(target);
        EXPECT_LT(call, uint32_t(r.size)) << int(target);
    }
}

// The empty list still gets an offset, 300, rather than 0. Readers have to go by the mesh count,
// because the bytes at that offset already belong to the next section.
TEST(ModelExport, AModelWithoutMeshesHasAnEmptyMeshList) {
    PofModel p;
    p.AddBone("ROOT", -1, PofTranslation(0, 0, 0));
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const ChunkView c = r.View();
    EXPECT_EQ(c.S32(H_NUM_MESHES), 0);
    EXPECT_EQ(c.U32(H_MESH_LIST), 300u);
    EXPECT_EQ(c.U32(H_TEXTURE_DEFS), 300u);  // nothing between the list's label and the next section
    EXPECT_EQ(c.S32(H_NUM_VERTEX), 0);
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(c, &why)) << why;
}

// The top byte of the word is the number of fraction bits, the most that keep the extent within a
// signed 16-bit value. For 300 that is 6: 300 * 64 = 19200 fits, while 300 * 128 = 38400 exceeds
// 32767. For 255 it is 7, giving 32640, and 20000 leaves no room for fractions. Without weights
// there is no separate vertex list, so the positions are in the display list itself.
TEST(ModelExport, UnweightedConsoleModelsCarryTheScaleOfTheirDirectVertices) {
    struct Case {
        float extent;
        uint32_t word;
    };
    // Extents of 256 and more keep their word too: the engine reads the direct vertices' fraction bits
    // from it.
    const Case cases[] = {{300.0f, 0x06070607u}, {1.5f, 0x0E070E07u}, {255.0f, 0x07070707u}, {20000.0f, 0x00070007u}};
    for (const Case& c : cases) {
        PofModel p;
        p.AddTriangle(0, PofVertex(0, 0, 0), PofVertex(c.extent, 0, 0), PofVertex(0, -1, 0));
        p.Link();
        const ExportResult r = ExportPof(p);
        ASSERT_EQ(r.result, EXPORT_DONE);
        const ChunkView v = r.View();
        EXPECT_EQ(v.U32(H_VERT_NORM_GQR), c.word) << c.extent;
        EXPECT_EQ(v.U32(H_FLAGS), 0x00200000u);
        EXPECT_EQ(v.U16(H_VERTEX_FLAGS), 2);
        EXPECT_EQ(v.U16(H_VERTEX_SIZE), 60);
        EXPECT_EQ(v.U32(H_VERTEX_LIST_UNION), 0u);
        EXPECT_EQ(v.U32(H_VERTEX_COMMANDS), 0u);
        EXPECT_EQ(v.S32(H_NUM_VERTEX), 0);
        const char* why = nullptr;
        EXPECT_TRUE(PhmCheck(v, &why)) << why;
        // The list's far corner, read back at the word's fraction bits, lies at the extent.
        const uint32_t list = v.U32(v.U32(v.U32(H_MESH_LIST)) + M_STATIC_DL_OFFSET);
        ASSERT_EQ(v.U8(list), 0x94) << c.extent;
        const float scale = std::ldexp(1.0f, -int((c.word >> 24) & 0x1F));
        float far = 0.0f;
        // The corners begin 3 bytes into the list and are 17 bytes apart, each starting with x.
        // Only the corner at the extent has a nonzero x, so the maximum finds it whatever the
        // corner order.
        for (uint32_t k = 0; k < 3; ++k) far = std::max(far, float(v.S16(list + 3 + k * 17)) * scale);
        EXPECT_NEAR(far, c.extent, (c.extent + 1.0f) * scale) << c.extent;
    }
}

// The limit is one more than the largest index, so 5 gives 6, but index 0 gives 0 just as -1 does.
// The export's steps are run by hand because the index has to be replaced between processing the
// model and writing the header.
TEST(ModelExport, TheLargestReferencedBoneGivesTheLimitAboveZero) {
    struct Case {
        int32_t largest, limit;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{5, 6}}) {
        PofModel p = SmallSkinnedModel();
        s_model_export_args args = BuilderArgs();
        std::vector<uint8_t> buffer(4096);
        ModelExport ex("src", &p.model, &p.header, nullptr);
        ex.m_Args = &args;
        ex.AllocateArrays(0);
        ex.SetConfig();
        ex.ProcessModel();
        // Set after ProcessModel, so that nothing the processing stores can replace it.
        ex.m_largestBoneIndex = c.largest;
        ex.m_FileOut = new QorOutput(buffer.data(), OUTPUT_TYPE_BIN, uint32_t(buffer.size()));
        ex.m_FileOut->SetTarget(TARGET_NGC);
        ex.OutputHeader();
        delete ex.m_FileOut;
        // The exporter is destroyed at the end of the round, and its destructor must not find a
        // pointer to the deleted output.
        ex.m_FileOut = nullptr;
        EXPECT_EQ(ChunkView(buffer.data(), 300).S32(H_BONE_REF_INDEX_LIMIT), c.limit) << c.largest;
    }
}

// No engine model is passed, so the materials come from the model's own list and the engine
// material offset stays 0. Shininess is dropped only when red, green and blue of the specular
// colour are all zero: blue at 0.5 keeps the 12, and an alpha of 1 alone does not. An invalid
// mapping mode writes 0 and clears its parameters too.
TEST(ModelExport, PlainMaterialsTranslateShininessCombineMappingAndCulling) {
    struct Case {
        e_pof_cull_mode cull;
        uint32_t cullWritten;
        e_pof_combine_mode combine;
        uint32_t combineWritten;
        e_pof_mapping_mode mapping;
        _POF_RGBA specular;
    };
    const Case cases[] = {
        {POF_CULL_FRONT, 1, POF_COMBINE_INVALID, 0, POF_MAPPING_MODE_INVALID, {0, 0, 0, 1}},
        {POF_CULL_BACK, 0, POF_COMBINE_ALPHA, 0, POF_MAPPING_MODE_REFLECT, {0, 0, 0.5f, 1}},
        {POF_CULL_NONE, 1, POF_COMBINE_ADD, 2, POF_MAPPING_MODE_DIFFUSE, {1, 1, 1, 0}},
    };
    PofModel p;
    // Uses only material 0, yet all three materials are written.
    p.AddTriangle(0, PofVertex(0, 0, 0), PofVertex(1, 0, 0), PofVertex(0, 1, 0), 0);
    for (const Case& c : cases) {
        _POF_MATERIAL m{};
        m.Shininess = 12.0f;
        m.Specular = c.specular;
        m.CullMode = c.cull;
        m.CombineMode = c.combine;
        m.MappingMode = c.mapping;
        for (int k = 0; k < 7; ++k) m.MappingParms[k] = float(k + 1);
        for (int k = 0; k < 8; ++k) m.MapId[k] = k - 1;
        m.AnimId = 9;
        m.GlowParam = 0.5f;
        p.materials.push_back(m);
    }
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const ChunkView v = r.View();
    const uint32_t base = 304;  // after the header and one mesh pointer, aligned
    EXPECT_EQ(v.U32(H_QOR_MATERIAL_LIST), 0u);
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // Records are 224 bytes each, so the three start at 304, 528 and 752.
        const uint32_t at = base + uint32_t(i) * 224;
        EXPECT_EQ(v.F32(at), 1.0f);  // identity matrix
        EXPECT_EQ(v.F32(at + 128), c.specular.r == 0 && c.specular.g == 0 && c.specular.b == 0 ? 0.0f : 12.0f) << i;
        EXPECT_EQ(v.U32(at + 140), c.combineWritten) << i;
        const bool noMapping = c.mapping == POF_MAPPING_MODE_INVALID;
        EXPECT_EQ(v.S32(at + 144), noMapping ? 0 : int32_t(c.mapping)) << i;
        // The third mapping parameter, set to 2 + 1 = 3 above.
        EXPECT_EQ(v.F32(at + 148 + 8), noMapping ? 0.0f : 3.0f) << i;
        EXPECT_EQ(v.S32(at + 176), -1) << i;  // maps[0]
        EXPECT_EQ(v.U32(at + 208), 9u);
        EXPECT_EQ(v.U32(at + 212), c.cullWritten) << i;
        EXPECT_EQ(v.F32(at + 216), 0.5f);
        EXPECT_EQ(v.U32(at + 220), 0u);
    }
}
