// Models drawn through display lists, as the model exporter writes them: a quad facing the camera,
// skinned (indexed vertices into the frame's skinned output) or rigid (direct vertices), exported
// against a loaded model that lends its material. Damaged lists are refused at load with a message.
#include <gtest/gtest.h>

#include <string>

#include "engine/HMatrix.h"
#include "engine/ModelCheck.h"
#include "engine/NGC/NGC_Model.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/game/CAP/ExportFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using namespace phm;

class DisplayListModelTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        AllocRawSkinnedModelBuffers(64);
        PhmSpec lender = PhmUnitSphere(2, 3);
        lender.materials = {FixtureMaterial(MF_Has_Opaque)};
        m_Lender = LoadPhm("LENDER", lender);
        ASSERT_NE(m_Lender, nullptr);
    }

    // A 2 x 2 quad at the origin in the z = 0 plane, its front towards +z, on one bone when skinned.
    std::vector<uint8_t> Quad(bool skinned) {
        PofModel p;
        p.model.Flags = skinned ? POF_MODEL_WEIGHTED : 0;
        p.model.Min = {-1, -1, 0};
        p.model.Max = {1, 1, 0};
        p.model.Radius = 1.5f;
        if (skinned) p.AddBone("ROOT", -1, PofTranslation(0, 0, 0));
        auto v = [&](float x, float y) {
            _POF_VERTEX2 r = skinned ? OnBone(x, y, 0, 0) : PofVertex(x, y, 0);
            r.Normal = {0, 0, 1};
            r.Color = {1, 1, 1, 1};
            return r;
        };
        p.AddTriangle(0, v(-1, -1), v(1, -1), v(1, 1), 0);
        p.AddTriangle(0, v(-1, -1), v(1, 1), v(-1, 1), 0);
        p.header.NumQorMaterials = 1;
        const ExportResult r = ExportPof(p, BuilderArgs(), m_Lender);
        EXPECT_EQ(r.result, EXPORT_DONE);
        return r.image;
    }

    static uint32_t FirstList(const std::vector<uint8_t>& image) {
        const ChunkView c(image.data(), uint32_t(image.size()));
        return c.U32(c.U32(c.U32(H_MESH_LIST)) + M_STATIC_DL_OFFSET);
    }

    // Draws `model` 10 units in front of the camera, through its bone when it has one.
    void DrawAhead(s_model* model) {
        s_Matrix4 world = IDMatrix4;
        world.element[11] = -10.0f;
        s_hmatrix* bones = model->numBones ? HMatrixAlloc(model->boneList, model->numBones, 0, nullptr) : nullptr;
        if (bones) HMatrixUpdateMatrix(bones, &world);
        DrawSetFlatColor(0xFFFFFFFF);
        ModelDraw(model, &world, bones, nullptr);
        if (bones) HMatrixFree(bones);
    }

    // Clears the frame to black, then draws `model` as DrawAhead does.
    void DrawAheadOnBlack(s_model* model) {
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        std::vector<uint8_t> scratch(640 * 480 * 2);
        GXCopyDisp(scratch.data(), GX_TRUE);
        DrawAhead(model);
    }

    s_model* m_Lender = nullptr;
};

TEST_F(DisplayListModelTest, QuadsAreDrawnFromTheSkinnedOutputOrFromDirectVertices) {
    struct Case {
        bool skinned;
        uint8_t format;
    };
    for (const Case& c : {Case{true, DL_FORMAT_INDEXED}, Case{false, DL_FORMAT_DIRECT}}) {
        SCOPED_TRACE(c.skinned ? "skinned" : "rigid");
        const std::vector<uint8_t> image = Quad(c.skinned);
        EXPECT_EQ(image[FirstList(image)] & DL_OP_FORMAT_MASK, c.format);
        s_model* m = LoadPhm("QUAD", image);
        ASSERT_NE(m, nullptr);
        DrawAheadOnBlack(m);
        EXPECT_NE(Peek(320, 240) & 0xFFFFFF, 0u);
        EXPECT_EQ(Peek(10, 10) & 0xFFFFFF, 0u);
        ModelFree(m);
    }
}

TEST_F(DisplayListModelTest, AGridOfWeightedTrianglesLoadsAndDrawsAsItsStripsDo) {
    // The 2 x 2 quad cut into 8 x 8 cells of two triangles each, every corner on five bones with the
    // same five weights. Weighted, a triangle's three corners take bones 1-5, 6-10 and 11-15: fifteen in
    // all, over the twelve a triangle may have, so every one of them is a weighted triangle. The
    // reference puts every corner on bones 1-5 and gets ordinary draws. All bones sit at the root, so
    // both skin every corner to the same position, bit for bit.
    constexpr int32_t kCells = 8;
    auto grid = [&](bool weighted) {
        PofModel p;
        p.model.Flags = POF_MODEL_WEIGHTED;
        p.model.Min = {-1, -1, 0};
        p.model.Max = {1, 1, 0};
        p.model.Radius = 1.5f;
        p.AddBone("ROOT", -1, PofTranslation(0, 0, 0));
        for (int32_t b = 1; b <= 15; ++b) p.AddBone(std::to_string(b).c_str(), 0, PofTranslation(0, 0, 0));
        const float weights[5] = {0.25f, 0.25f, 0.25f, 0.125f, 0.125f};
        auto v = [&](int32_t i, int32_t j, int32_t corner) {
            const float x = -1.0f + 2.0f * float(i) / kCells, y = -1.0f + 2.0f * float(j) / kCells;
            _POF_VERTEX2 r = PofVertex(x, y, 0);
            r.NumWeights = 5;
            for (int32_t w = 0; w < 5; ++w) r.Weights[w] = {1 + w + (weighted ? 5 * corner : 0), weights[w]};
            r.Normal = {0, 0, 1};
            r.Color = {1, 1, 1, 1};
            return r;
        };
        for (int32_t j = 0; j < kCells; ++j)
            for (int32_t i = 0; i < kCells; ++i) {
                p.AddTriangle(0, v(i, j, 0), v(i + 1, j, 1), v(i + 1, j + 1, 2), 0);
                p.AddTriangle(0, v(i, j, 0), v(i + 1, j + 1, 1), v(i, j + 1, 2), 0);
            }
        p.header.NumQorMaterials = 1;
        const ExportResult r = ExportPof(p, BuilderArgs(), m_Lender);
        EXPECT_EQ(r.result, EXPORT_DONE);
        if (weighted) {
            for (const _POF_FACE& f : p.meshes[0].faces) EXPECT_NE(f.Flags & POF_FACE_NO_LIMIT, 0u);
        }
        return r.image;
    };
    AllocRawSkinnedModelBuffers(1024);
    std::vector<uint32_t> frames[2];
    for (const bool weighted : {true, false}) {
        SCOPED_TRACE(weighted ? "weighted" : "strips");
        const std::vector<uint8_t> image = grid(weighted);
        ASSERT_FALSE(image.empty());
        const char* why = nullptr;
        EXPECT_TRUE(PhmCheck(ChunkView(image.data(), uint32_t(image.size())), &why)) << why;
        s_model* m = LoadPhm("GRID", image);
        ASSERT_NE(m, nullptr);
        DrawAheadOnBlack(m);
        for (uint16_t y = 0; y < 480; ++y)
            for (uint16_t x = 0; x < 640; ++x) frames[weighted ? 0 : 1].push_back(Peek(x, y));
        ModelFree(m);
    }
    EXPECT_NE(frames[0][240 * 640 + 320] & 0xFFFFFF, 0u);
    EXPECT_TRUE(frames[0] == frames[1]);
}

TEST_F(DisplayListModelTest, DamagedListsAreRefusedAtLoadWithAMessage) {
    struct Case {
        const char* what;
        uint32_t at;  // from the list's start
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"unknown opcode", 0, {0x80}},
        {"direct format needs more bytes", 0, {0x9C}},
        {"count past the list", 1, {0x7F, 0xFF}},
        {"index past the vertices", 3, {0x01, 0x00}},
        {"normal index past the vertices", 5, {0xFF, 0xFF}},
    };
    const std::vector<uint8_t> good = Quad(true);
    const uint32_t list = FirstList(good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = good;
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + list + c.at);
        const char* why = nullptr;
        EXPECT_FALSE(PhmCheck(ChunkView(image.data(), uint32_t(image.size())), &why));
        ReportCapture capture;
        EXPECT_EQ(LoadPhm("BAD", image), nullptr);
        EXPECT_NE(capture.Text().find("ModelLoad: Damaged model BAD (display list)!"), std::string::npos) << capture.Text();
    }
    s_model* m = LoadPhm("GOOD", good);
    EXPECT_NE(m, nullptr);
    ModelFree(m);
}

}  // namespace
