// Damaged home-button data: the menu's files are optional, and any damage turns the menu off with one
// line instead of stopping the game or reading past a buffer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Texture.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/hbm/hbm.h"
#include "platform/tpl/tpl.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/HomeButtonWriter.h"

namespace {

// Starts the home-button menu on a temporary disc folder of generated files, some of them damaged,
// and checks what is built and what is reported. The fixture makes the folder the disc's root,
// Write fills its HomeButton2 directory, and HomeButtonStartup reads from there; a shutdown
// follows each start-up. The reported text is compared whole, so a second line fails a case as
// well. A separate case hands TPLBind image formats that it must refuse.
constexpr const char* kMenuOff =
    "HomeButtonStartup: the home button menu's data is missing or damaged; the menu is off\n";

class HomeButtonDamageTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        TextureWarmReset(16);
        // mkdtemp writes the final name into this array, so it cannot be a constant string.
        char pattern[] = "/tmp/torvane-hbm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::filesystem::create_directory(m_Disc + "/HomeButton2");
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
    }
    void TearDown() override {
        HomeButtonShutdown();
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    void Write(const std::map<std::string, std::vector<uint8_t>>& files) {
        for (const auto& [name, bytes] : files) {
            FILE* f = std::fopen((m_Disc + "/HomeButton2/" + name).c_str(), "wb");
            // A failed assertion leaves only Write; the calling case goes on.
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    std::string m_Disc;
};

TEST_F(HomeButtonDamageTest, EachKindOfDamagedFileTurnsTheMenuOffWithOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<uint8_t> bytes;
    };
    // I4 takes 4 bits a pixel, so 32 * 32 / 2 = 512 bytes make a complete image, and only its
    // format is unsuitable.
    std::vector<uint8_t> i4Icon = TplBytes(32, 32, GX_TF_I4, std::vector<uint8_t>(32 * 32 / 2, 0xFF));
    std::vector<uint8_t> unknownFormat = HomeButtonFiles()["homeBtnIcon.tpl"];
    unknownFormat[TPL_HEADER_SIZE + 7] = 7;  // the image's format: a number the graphics library does not know
    std::vector<std::string> layouts;
    for (const auto& [name, bytes] : HomeButtonFiles())
        if (name.rfind("LZ77_", 0) == 0) layouts.push_back(name);
    std::vector<uint8_t> truncatedLayout = HomeButtonFiles()["LZ77_homeBtn_ENG.arc"];
    truncatedLayout.resize(truncatedLayout.size() / 2);
    const Case cases[] = {
        {"an icon in a format the graphics library does not know", {"homeBtnIcon.tpl"}, unknownFormat},
        {"an icon in a format the icon does not draw", {"homeBtnIcon.tpl"}, i4Icon},
        {"a layout of 2 bytes", layouts, CxCompressLZ({'H', 'B'})},
        {"a layout cut short", layouts, truncatedLayout},
        {"speaker sounds of 0 bytes", {"Huf8_SpeakerSe.arc"}, CxCompressHuffman({})},
        {"menu sounds of 3 bytes", {"Huf8_HomeButtonSe.arc"}, CxCompressHuffman({'H', 'B', 'S'})},
    };
    for (const Case& c : cases) {
        // Each round writes a fresh full set, which also repairs the files the round before had
        // damaged.
        auto files = HomeButtonFiles();
        for (const std::string& name : c.names) files[name] = c.bytes;
        Write(files);
        // Capturing begins after the files are written and covers just this round.
        ReportCapture reports;
        HomeButtonStartup(nullptr);
        EXPECT_FALSE(HBMHostIsCreated()) << c.what;
        EXPECT_EQ(EnableHomeButtonPollThread, 0) << c.what;
        EXPECT_EQ(reports.Text(), kMenuOff) << c.what;
        HomeButtonShutdown();
    }
    // The same folder undamaged builds the menu.
    Write(HomeButtonFiles());
    // Starting after six failed rounds also shows that none of them leaves the menu stuck off.
    HomeButtonStartup(nullptr);
    EXPECT_TRUE(HBMHostIsCreated());
    EXPECT_NE(HomeButtonNoAvailTexture, nullptr);
}

TEST(TplBindTest, AFormatItCannotBindIsRefused) {
    for (uint32_t format : {7u, 8u, 9u, 10u, 11u, 15u, 16u, 0xFFFFFFFFu}) {
        // Four bytes for each of the 8 * 8 pixels give the image 256 bytes of data, whatever the
        // format number.
        std::vector<uint8_t> tpl = TplBytes(8, 8, format, std::vector<uint8_t>(8 * 8 * 4, 0));
        TPLPalette palette;
        EXPECT_FALSE(TPLBind(&palette, tpl.data(), uint32_t(tpl.size()))) << format;
        // After a refusal the palette can still be asked for an image, and the answer is null.
        EXPECT_EQ(TPLGet(&palette, 0), nullptr) << format;
    }
}

}  // namespace
