// The mannequin through the model exporter and back into the engine: costume A's intermediate model is
// exported in memory against the tools' loaded model, registered, posed in idle and drawn through its
// display lists in the sample view. The reference is the tools' writer given the exporter's own numbers
// (positions and normals truncated to the image's fraction bits, weights in the exporter's steps), drawn
// the tools' way, so only the draw path differs: the pictures are the same pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/ModelCheck.h"
#include "game/CAP/ModelExport.h"
#include "tests/game/CAP/ExportFixture.h"
#include "tests/tools/ContentRender.h"

namespace {

class ExportedMannequinTest : public ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        s_model* tools = ModelLoad("MANA", nullptr);
        ASSERT_NE(tools, nullptr);
        AllocRawSkinnedModelBuffers(36000);
        m_Pof = PofFromPhm(MannequinModel(m_Man, MannequinTextureName("MANA")));
        m_Export = ExportPof(m_Pof, BuilderArgs(), tools);
        ASSERT_EQ(m_Export.result, EXPORT_DONE);
        m_Bits = m_Export.View().U32(phm::H_VERT_NORM_GQR) >> 24;
        ASSERT_NE(LoadPhm("CAPModel0", m_Export.image), nullptr);
    }

    // Costume A as the tools write it from the numbers the exporter stores.
    PhmSpec Reference() const {
        PhmSpec source = MannequinModel(m_Man, MannequinTextureName("MANA"));
        source.fractionBits = m_Bits;
        const float scale = float((1u << m_Bits) - 1), step = 1.0f / float(1u << m_Bits);
        for (PhmSkinnedVertex& v : source.skinned)
            for (int k = 0; k < 3; ++k) {
                v.coord[size_t(k)] = float(QuantTrunc32(v.coord[size_t(k)] * scale)) * step;
                v.normal[size_t(k)] = float(QuantTrunc32(v.normal[size_t(k)] * scale)) * step;
            }
        for (std::array<uint16_t, 4>& w : source.weights)
            for (uint16_t& k : w) k = uint16_t(QuantTrunc32(float(k) / 32768.0f * 32767.0f));
        return source;
    }

    PofModel m_Pof;
    ExportResult m_Export;
    uint32_t m_Bits = 0;
};

TEST_F(ExportedMannequinTest, TheExportedImagePassesTheModelCheckWithItsDisplayLists) {
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(m_Export.View(), &why)) << why;
    // Six fraction bits for the mannequin's extent.
    EXPECT_EQ(m_Bits, 6u);
    s_model* m = ModelLoad("CAPModel0", nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->flags & phm::MODEL_DISPLAY_LISTS);
    EXPECT_GT(m->meshList[0].staticDisplayListSize, 0);
    ModelFree(m);
}

TEST_F(ExportedMannequinTest, DrawnThroughItsDisplayListsItShowsTheReferencesPixels) {
    ASSERT_NE(LoadPhm("CAPREF", Reference()), nullptr);
    const std::vector<uint32_t> exported = Render("CAPModel0");
    const std::vector<uint32_t> reference = Render("CAPREF");
    ASSERT_EQ(exported.size(), reference.size());
    size_t differ = 0;
    for (size_t i = 0; i < exported.size(); ++i) differ += exported[i] != reference[i];
    EXPECT_EQ(differ, 0u);
    // The mannequin is there: its chest shows the costume's colour.
    const Rgb chest = Split(At(exported, 0, m_Arena.ringHeight + 1.25f, 0.12f));
    EXPECT_GT(chest.r, chest.g + 40);
    // Two runs give the same frame.
    EXPECT_EQ(exported, Render("CAPModel0"));
}

// Costume A exported as assembler and as C source into files: the same records as text, with the
// exporter's separators and block labels; the binary image of the same export stays as it was.
TEST_F(ExportedMannequinTest, TheTextFormsWriteTheSameRecordsAsSourceAndLeaveTheImageAlone) {
    s_model* tools = ModelLoad("MANA", nullptr);
    ASSERT_NE(tools, nullptr);
    std::string text[2];
    const e_output_type types[2] = {OUTPUT_TYPE_ASM, OUTPUT_TYPE_C};
    for (int k = 0; k < 2; ++k) {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        s_model_export_args args = BuilderArgs();
        ModelExport* ex = new ModelExport("MANA", &m_Pof.model, &m_Pof.header, tools);
        ex->m_OutputFile = file;
        int32_t size = 0;
        EXPECT_EQ(ex->Export("CAPModel0", &args, types[k], nullptr, &size), EXPORT_DONE);
        delete ex;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text[k].push_back(char(c));
        std::fclose(file);
    }
    const std::string& asmText = text[0];
    const std::string& cText = text[1];
    EXPECT_NE(asmText.find("\n;" + std::string(78 - (1 + 5 + 4), '*') + " Bones *\n\n"), std::string::npos);
    EXPECT_NE(asmText.find(";" + std::string(78 - (1 + 10 + 4), '*') + " End-Of-PHM *"), std::string::npos);
    EXPECT_NE(asmText.find("\n.ModelHeader\n"), std::string::npos);
    EXPECT_NE(asmText.find("\n.Bones\n"), std::string::npos);
    EXPECT_NE(asmText.find("\t\tdw\t"), std::string::npos);
    EXPECT_NE(asmText.find("\t\tieee32\t"), std::string::npos);
    EXPECT_NE(cText.find("\n//" + std::string(78 - (2 + 5 + 4), '*') + " Bones *\n\n"), std::string::npos);
    EXPECT_NE(cText.find("MODEL ModelHeader = \n{\n"), std::string::npos);
    EXPECT_NE(cText.find("};\n"), std::string::npos);
    EXPECT_EQ(cText.find("ieee32"), std::string::npos);
    // Each named line carries its field's name as a comment in the form's marker.
    EXPECT_NE(asmText.find("\t; "), std::string::npos);
    EXPECT_NE(cText.find("\t// "), std::string::npos);

    const ExportResult again = ExportPof(m_Pof, BuilderArgs(), tools);
    ASSERT_EQ(again.result, EXPORT_DONE);
    EXPECT_TRUE(again.image == m_Export.image);
}

}  // namespace
