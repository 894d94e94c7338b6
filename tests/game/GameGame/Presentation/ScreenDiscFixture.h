// A copy of the sample disc with the least interface art of the popup and the loading screen in its
// resident archive, a string table of the screens' texts and a symbol table that names them, booted as
// the game boots; and a reader of the shown pictures in RGB.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Draw.h"
#include "engine/QorLanguage.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "platform/ai/ai.h"
#include "platform/host/DisplayPng.h"
#include "platform/os/os.h"
#include "platform/os/ByteOrder.h"
#include "platform/vi/vi.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/ShownPicture.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/MatchStrings.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"

// The data id of the test's string table.
constexpr int32_t SCREEN_TEXT_TABLE_ID = 77;

struct ScreenText {
    uint32_t symbol;
    std::string text;
};

// The screens' texts: the loading word, the dialog buttons and the confirmation line, and the 43 tips
// laid out from symbol 46660 ("TIP n", "TIP n TEXT" or, for a tip of every controller kind,
// "TIP n REMOTE", "TIP n PAD", "TIP n CLASSIC").
inline std::vector<ScreenText> ScreenTexts() {
    std::vector<ScreenText> texts = {
        {2811, "LOADING"}, {0xAAA, "OK"},      {0xAAB, "YES"},    {0xAAC, "NO"},       {0xAAD, "RETRY"},
        {0xAAE, "CONTINUE"}, {0xAAF, "LOAD"},  {0xAB0, "SAVE"},   {0xAB1, "GO TO THE SYSTEM MENU NOW"},
        {0xAB2, "DELETE"}, {0xAB3, "CONFIRM"}, {0xAA6, "RESUME"}, {0xB1D, "CANCEL"},
    };
    static const int Three[] = {15, 17, 18, 21, 26, 27, 28, 30, 36, 37};
    uint32_t symbol = 46660;
    for (int tip = 0, k = 0; tip < 43; ++tip) {
        texts.push_back({symbol++, "TIP " + std::to_string(tip)});
        if (k < 10 && Three[k] == tip) {
            for (const char* kind : {" REMOTE", " PAD", " CLASSIC"})
                texts.push_back({symbol++, "TIP " + std::to_string(tip) + kind});
            ++k;
        } else {
            texts.push_back({symbol++, "TIP " + std::to_string(tip) + " TEXT"});
        }
    }
    // The pause menu's title, questions and the on/off names.
    for (ScreenText t : std::vector<ScreenText>{{2744, "PAUSED"}, {2783, "LEAVE THE CAMPAIGN MATCH?"},
                                                 {2786, "LEAVE THE MATCH?"}, {58159, "RESTART THE MATCH?"},
                                                 {2773, "ON"}, {2774, "OFF"}})
        texts.push_back(t);
    return texts;
}

// The interface sounds started since the last look, by index, and none left playing.
inline std::vector<int> UISoundsPlayed() {
    std::vector<int> played;
    for (uint32_t c = 0; c < AUDIO_CHANNEL_COUNT; ++c)
        if (SfxIsPlaying(c)) played.push_back(SfxGetId(c));
    SfxStopAll();
    OSHostAdvanceTime(OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES * 2);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    return played;
}

class ScreenDiscTest : public FlowTest {
protected:
    // NoPromptArt: the resident archive without the button prompts' pill, strip and button font.
    enum class Art { Full, NoPopupArchive, NoWindowSprites, NoBodyFont, NoPromptArt };

    // Writes the disc and boots on it; the resident archive is loaded, as the main flow has it loaded
    // before any screen runs.
    void BootScreens(Art art = Art::Full) {
        const std::string disc = WriteScreenDisc(art);
        BootScreenDisc(disc);
    }
    void BootScreenDisc(const std::string& disc) {
        Boot(disc);
        ASSERT_NE(WadLoad("IGCOMMON.WAD", 0), nullptr);
    }
    // A copy of the sample disc with the screens' art (less what `art` leaves out) and texts.
    std::string WriteScreenDisc(Art art = Art::Full) {
        const std::string disc = DiscWithout({});
        WriteScreenArt(disc, art);
        return disc;
    }
    void WriteScreenArt(const std::string& disc, Art art) {
        std::string error;
        std::vector<std::string> strings;
        for (const ScreenText& t : ScreenTexts()) strings.push_back(t.text);
        const WadChunk table = {"SCREENTEXT", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, SCREEN_TEXT_TABLE_ID, strings),
                                uint32_t(SCREEN_TEXT_TABLE_ID)};
        if (art == Art::NoBodyFont) {
            std::vector<WadChunk> resident;
            ASSERT_TRUE(UiArtTestResidentChunks(&resident, false, &error)) << error;
            resident.push_back(table);
            ASSERT_TRUE(UiArtTestWriteArchives(disc, &error)) << error;
            WriteFile(disc + "/DATA/IGCOMMON.WAD", WadBytes(resident));
            // The popup's archive with its sprites alone.
            std::vector<WadChunk> popup;
            UiSpriteSetChunks("GENPOP_POF_V4", std::vector<UiImage>(7, UiImage(4, 4, 0xFFFFFFFF)), &popup);
            WriteFile(disc + "/DATA/GENPOP.WAD", WadBytes(popup));
        } else {
            ASSERT_TRUE(UiArtTestWriteDisc(disc, {table}, &error)) << error;
        }
        if (art == Art::NoPromptArt) {
            std::vector<WadChunk> resident, kept;
            ASSERT_TRUE(UiArtTestResidentChunks(&resident, true, &error)) << error;
            resident.push_back(table);
            const std::string prompts[] = {"INTERFACELOADRI5", "INTERFACELOADRI2", "INTERFACELOADRI8",
                                           "EX_PLAYER1V1_I45", UI_ART_ICON_FONT};
            for (const WadChunk& c : resident)
                if (std::find(std::begin(prompts), std::end(prompts), c.name) == std::end(prompts)) kept.push_back(c);
            WriteFile(disc + "/DATA/IGCOMMON.WAD", WadBytes(kept));
        }
        if (art == Art::NoPopupArchive) std::filesystem::remove(disc + "/DATA/GENPOP.WAD");
        if (art == Art::NoWindowSprites) WriteFile(disc + "/DATA/GENPOP.WAD",
                      WadBytes({{"GENPOP_OTHER", "TIM", UiTextureBytes(UiImage(8, 8, 0xFFFFFFFF))}}));
        AddSymbols(disc + "/SymTable.bin");
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The disc's symbol table with the screens' texts added.
    static void AddSymbols(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 8u);
        const uint32_t count = BeRead32(bytes.data()), list = BeRead32(bytes.data() + 4);
        // The sample's match strings are not on this disc: their symbols name nothing here.
        std::vector<int32_t> values;
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t value = BeReadS32(bytes.data() + list + 4 * i);
            values.push_back(value != -1 && (value >> 16) == MATCH_STRING_TABLE_ID ? -1 : value);
        }
        const std::vector<ScreenText> texts = ScreenTexts();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (values.size() <= texts[i].symbol) values.resize(texts[i].symbol + 1, -1);
            values[texts[i].symbol] = SCREEN_TEXT_TABLE_ID << 16 | int32_t(i);
        }
        WriteFile(path, SymTableBytes(values));
    }
};
