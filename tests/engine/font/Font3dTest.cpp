// 3D fonts: the wave and spacing steps, sharing, the messages for character models not loaded, and a
// word of the sample disc's font drawn in a frame.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Font3d.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/QorMalloc.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/ShownPicture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

using Font3dTest = DrawEngineTest;

s_font3d* LoadFont3d(const char* name, const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "Font3dTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return Font3DLoad(name, p, uint32_t(bytes.size()));
}

TEST_F(Font3dTest, ThreeWaveStepsFromTheStartUseTheEngineSine) {
    YSineAngle = 0.0f;
    Font3DStepY();
    Font3DStepY();
    Font3DStepY();
    EXPECT_FLOAT_EQ(YSineAngle, 1.0472006f);
    EXPECT_FLOAT_EQ(Font3DOffset.y, 2.0f * MathSin(0.6981337f));
    EXPECT_NEAR(Font3DOffset.y, 1.285314f, 1e-5f);
}

TEST_F(Font3dTest, TheWarmResetLeavesTheWaveAngleAlone) {
    YSineAngle = 0.5f;
    Font3DWarmReset();
    EXPECT_EQ(YSineAngle, 0.5f);
    EXPECT_EQ(Font3DSpacingFunc, &Font3DStandardSpacing);
    EXPECT_EQ(Font3DPostCharFunc, &Font3DStepY);
    EXPECT_FLOAT_EQ(Font3DSpacing.x, 0.1f);
}

TEST_F(Font3dTest, StandardSpacingStepsThePenAlongTheTurnedRightAxis) {
    // A quarter turn about z: the right axis (x) becomes y.
    Font3DMatrix = {{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    Font3DSpacing = {2.0f, 0, 0, 0};
    Font3DStandardSpacing();
    EXPECT_FLOAT_EQ(Font3DPenLoc.x, 0.0f);
    EXPECT_FLOAT_EQ(Font3DPenLoc.y, 2.0f);
    Font3DResetOffset();
    EXPECT_EQ(Font3DOffset.y, 0.0f);
    EXPECT_EQ(Font3DSetCoordinateMode(F3D_COORDINATE_ORTHO), F3D_COORDINATE_3D);
}

TEST_F(Font3dTest, LoadingTwiceSharesAndReportsMissingModelsOnceEach) {
    F3dSpec desc;
    desc.spacing = 0.2f;
    desc.models = {"CHAR_A", "CHAR_B"};
    desc.charIndex['A'] = 0;
    desc.charIndex['B'] = 1;
    ReportCapture capture;
    s_font3d* a = LoadFont3d("BIG3D", F3dBytes(desc));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CurrentFont3D, a);
    EXPECT_NE(capture.Text().find("Font3DLoad HModel CHAR_A not loaded!\n"), std::string::npos);
    EXPECT_EQ(LoadFont3d("BIG3D", F3dBytes(desc)), a);
    EXPECT_FLOAT_EQ(a->spacing, 0.2f);
    EXPECT_STREQ(a->models[1].FileName, "CHAR_B");
    capture.Clear();
    Font3DFree(a);
    EXPECT_EQ(capture.Text(), "");
    Font3DFree(a);
    EXPECT_NE(capture.Text().find("FONT3D: Missing HModel!\n"), std::string::npos);
    EXPECT_EQ(DataFindEntry("BIG3D", "F3D"), nullptr);
    EXPECT_EQ(Fonts3D, nullptr);
}

TEST_F(Font3dTest, EachCharacterLoadsItsModelWithItsBoundsAndHalfWidth) {
    // Two characters whose stored bounds are 0.2 and 0.8 wide.
    for (const auto& [name, half] : {std::pair{"CHAR_I", 0.1f}, std::pair{"CHAR_W", 0.4f}}) {
        PhmSpec bar = SkinnedBar(half);
        bar.min = {-half, 0, -half, 0};
        bar.max = {half, 1, half, 0};
        ASSERT_NE(LoadPhm(name, bar), nullptr);
    }
    F3dSpec desc;
    desc.models = {"CHAR_I", "CHAR_W"};
    desc.charIndex['I'] = 0;
    desc.charIndex['W'] = 1;
    ReportCapture capture;
    s_font3d* font = LoadFont3d("WIDE3D", F3dBytes(desc));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(capture.Text().find("not loaded"), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        s_hmodel* h = font->models[i].hmodel;
        ASSERT_NE(h, nullptr) << i;
        s_model* model = ModelLoad(desc.models[size_t(i)].c_str(), nullptr);
        EXPECT_EQ(h->model, model) << i;
        EXPECT_EQ(model->dataEntry->refCount, 3) << i;  // the loader, the character and this look-up
        ModelFree(model);
        EXPECT_FLOAT_EQ(font->models[i].HalfWidth, ModelGetHalfWidth(h->model)) << i;
    }
    EXPECT_FLOAT_EQ(font->models[0].HalfWidth, 0.1f);
    EXPECT_FLOAT_EQ(font->models[1].HalfWidth, 0.4f);
    // The last release frees the character models.
    Font3DFree(font);
    EXPECT_EQ(ModelLoad("CHAR_I", nullptr)->dataEntry->refCount, 2);
}

TEST_F(Font3dTest, ACharacterRecordNamingNoModelIsDamageInTheNamedFont) {
    F3dSpec desc;
    desc.models = {"CHAR_A", ""};
    ReportCapture capture;
    EXPECT_EQ(LoadFont3d("ODD3D", F3dBytes(desc)), nullptr);
    EXPECT_EQ(capture.Text(), "Font3DLoad: Damaged 3D font ODD3D: character record 1 names no model!\n");
    EXPECT_EQ(DataFindEntry("ODD3D", "F3D"), nullptr);
}

TEST_F(Font3dTest, DamagedFontsFailAndLeaveNoCurrentFont) {
    F3dSpec desc;
    desc.models = {"CHAR_A"};
    desc.charIndex['Z'] = 5;  // names a record the font lacks
    ReportCapture capture;
    EXPECT_EQ(LoadFont3d("BAD3D", F3dBytes(desc)), nullptr);
    std::vector<uint8_t> shortChunk = F3dBytes(F3dSpec{});
    shortChunk.resize(100);
    EXPECT_EQ(LoadFont3d("BAD3D", shortChunk), nullptr);
    EXPECT_EQ(CurrentFont3D, nullptr);
    EXPECT_NE(capture.Text().find("Font3DLoad: Damaged 3D font BAD3D!\n"), std::string::npos);
}

// The engine on the sample disc the build makes.
class SampleDisc3dFontTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
    }
};

TEST_F(SampleDisc3dFontTest, TheSampleFontLoadsEveryLetterWithItsModelsHalfWidth) {
    ReportCapture capture;
    s_wad* wad = WadLoad("DATA/FONT3D.WAD", 0);
    ASSERT_NE(wad, nullptr);
    EXPECT_EQ(capture.Text().find("not loaded"), std::string::npos);
    const s_DATA_ENTRY* entry = DataFindEntry("SAMPLE3D", "F3D");
    ASSERT_NE(entry, nullptr);
    const s_font3d* font = static_cast<const s_font3d*>(entry->record);
    EXPECT_EQ(CurrentFont3D, font);
    const struct {
        char letter;
        float halfWidth;
    } letters[] = {{'E', 0.35f}, {'H', 0.4f}, {'I', 0.1f}, {'L', 0.35f}, {'T', 0.4f}};
    for (const auto& l : letters) {
        SCOPED_TRACE(l.letter);
        const int8_t index = font->charIndex[uint8_t(l.letter)];
        ASSERT_GE(index, 0);
        const s_font3d_char& c = font->models[index];
        ASSERT_NE(c.hmodel, nullptr);
        EXPECT_EQ(std::string(c.FileName, strnlen(c.FileName, 16)), std::string("F3D_") + l.letter);
        EXPECT_FLOAT_EQ(c.HalfWidth, ModelGetHalfWidth(c.hmodel->model));
        EXPECT_NEAR(c.HalfWidth, l.halfWidth, 1e-3f);
    }
    EXPECT_EQ(font->charIndex[uint8_t('Z')], -1);
    WadFree(wad);
    EXPECT_EQ(DataFindEntry("SAMPLE3D", "F3D"), nullptr);
    EXPECT_EQ(DataFindEntry("F3D_T", "PHM"), nullptr);
}

// The word "TILE" in the sample font, drawn in a frame as text would be drawn with it: each character's
// model placed at the pen (its left foot there, the font turned by the font matrix), then the pen moved
// past the character (its width, twice its half width, along the right axis) and by the font's spacing
// step. The word stands 10 units ahead, from one unit below the eye; the frame's picture shows each
// letter's strokes in the letter's box on the dark clear colour, and the gaps between letters clear.
TEST_F(SampleDisc3dFontTest, AWordInTheSampleFontShowsEachLetterInItsPlaceInAFrame) {
    s_wad* wad = WadLoad("DATA/FONT3D.WAD", 0);
    ASSERT_NE(wad, nullptr);
    const s_font3d* font = CurrentFont3D;
    ASSERT_NE(font, nullptr);
    const char* word = "TILE";
    constexpr uint32_t kClear = 0x203048;
    DrawSetClearColor(kClear << 8 | 0xFF);
    // Each letter's left and right ends along x, at the pen's height; filled in by the first drawing.
    struct Placed {
        char letter;
        float left, right;
    };
    std::vector<Placed> placed;
    const s_Vector3 start = {-1.35f, -1.0f, -10.0f, 0.0f};
    AddTask(5000, [&] {
        DrawSetProjection(DC_PROJ_3D);
        DrawSetFlatColor(0xFFFFFFFF);
        Font3DPenLoc = start;
        Font3DResetOffset();
        const bool first = placed.empty();
        for (const char* c = word; *c; ++c) {
            const int8_t index = font->charIndex[uint8_t(*c)];
            ASSERT_GE(index, 0) << *c;
            const s_font3d_char& ch = font->models[index];
            ASSERT_NE(ch.hmodel, nullptr) << *c;
            s_Matrix4 place = Font3DMatrix;
            place.element[3] = Font3DPenLoc.x + Font3DOffset.x;
            place.element[7] = Font3DPenLoc.y + Font3DOffset.y;
            place.element[11] = Font3DPenLoc.z + Font3DOffset.z;
            HModelUpdateMatrix(ch.hmodel, &place);
            HModelDraw(ch.hmodel);
            if (first) placed.push_back({*c, Font3DPenLoc.x, Font3DPenLoc.x + 2.0f * ch.HalfWidth});
            Font3DPenLoc.x += 2.0f * ch.HalfWidth * Font3DRight.x;
            Font3DSpacingFunc();
        }
    });
    GameTime += 1.0f / 60.0f;
    // The eighth picture after the warm reset is the first shown.
    const ShownPicture shown = ShownPicture::Over(12);
    ASSERT_EQ(placed.size(), 4u);
    ASSERT_GT(shown.width, 0u);
    if (const char* dir = std::getenv("TORVANE_TEST_PNG_DIR"))
        HostWritePng((std::string(dir) + "/font3d_word.png").c_str(), shown.rgb.data(), shown.width, shown.height);
    // A point of the word's plane on screen, in the shown picture's pixels.
    auto onScreen = [&](float x, float y) {
        s_Vector3 screen;
        const s_Vector3 w = {x, y, start.z, 0.0f};
        DrawWorld2Screen(&screen, &w);
        return std::pair<int, int>(int(std::lround(screen.x * float(shown.width) / float(DrawContext.screenSize.x))),
                                   int(std::lround(screen.y * float(shown.height) / float(DrawContext.screenSize.y))));
    };
    auto lit = [&](float x0, float x1) {
        const auto [l, top] = onScreen(x0, start.y + 1.0f);
        const auto [r, bottom] = onScreen(x1, start.y);
        const int all = (r - l) * (bottom - top);
        return std::pair<int, int>(all - shown.Count(kClear, l, top, r, bottom, 12), all);
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(placed[i].letter);
        // The letter's strokes cover a good part of its box (an I is all stroke).
        const auto [strokes, box] = lit(placed[i].left, placed[i].right);
        EXPECT_GT(box, 100);
        EXPECT_GT(strokes, box / 4) << strokes << " of " << box;
        // The gap after it (the spacing step, 0.1 wide) shows the clear colour but at its edges.
        if (i + 1 < placed.size()) {
            EXPECT_NEAR(placed[i + 1].left - placed[i].right, 0.1f, 1e-4f);
            const auto [gap, gapBox] = lit(placed[i].right + 0.03f, placed[i + 1].left - 0.03f);
            EXPECT_LT(gap, gapBox / 10 + 1) << gap << " of " << gapBox;
        }
    }
    // Left of the word and right of it: nothing drawn.
    EXPECT_EQ(lit(start.x - 0.6f, start.x - 0.1f).first, 0);
    EXPECT_EQ(lit(placed.back().right + 0.1f, placed.back().right + 0.6f).first, 0);
    WadFree(wad);
}

}  // namespace
