// The front end booted on the screen test disc with the start screen's prompt texts and font and,
// when asked, the background movies; every screen, the transition, the flow's task and its movie request
// are released after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Model.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/QorThread.h"
#include "game/Fe/FEMusic.h"
#include "game/Sound.h"
#include "game/StateMgrs/ScreenFlows/ArenaSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/AttractStartScreen.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/ScreenFlows/ControllerSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/MovieWriter.h"

// The data id of the start screen's prompt table.
constexpr int32_t FRONT_END_TEXT_TABLE_ID = 78;
// The prompt's two symbols: without and with a GameCube pad on port 0.
constexpr uint32_t kPromptSymbol = 0xABF4;
constexpr uint32_t kPromptGCSymbol = 0xABF5;

class FrontEndTest : public ScreenDiscTest {
protected:
    // The program's software-skinned output per frame (the create-a-player preview's body meshes).
    static constexpr uint32_t kRawSkinnedVerts = 36000;

    // The symbol values of a disc's "SymTable.bin" (a count and the offset of the value list, then the
    // values); empty when the file is missing or short.
    static std::vector<int32_t> ReadSymbolValues(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int32_t> values;
        if (bytes.size() < 8) return values;
        const uint32_t count = BeRead32(bytes.data()), list = BeRead32(bytes.data() + 4);
        for (uint32_t i = 0; i < count; ++i) values.push_back(BeReadS32(bytes.data() + list + 4 * i));
        return values;
    }
    void TearDown() override {
        ReleaseFrontEnd();
        ScreenDiscTest::TearDown();
    }

    // Boots on the screen disc plus "DATA/FETEST.WAD" (the prompt texts and "\EUROSTILE24"), the menu
    // archive "DATA/SHELL/MAINMENU.WAD" and, with
    // `movies`, the movies "LOOPSTRT", "ATTRACT" and "BACKGRND" (each a flat grey picture).
    void BootFrontEnd(bool movies) {
        const std::string disc = WriteScreenDisc();
        if (movies) {
            std::filesystem::create_directories(disc + "/DATA/MOVIES");
            MovieShape shape;
            shape.frames = 8;
            for (const char* name : {"LOOPSTRT", "ATTRACT", "BACKGRND", "OTHER"})
                WriteFile(disc + "/DATA/MOVIES/" + name + ".bik", MovieBytes(shape));
        }
        std::string error;
        BakedFont font;
        ASSERT_TRUE(BakeFont(TORVANE_FONT_FILE, 24, "\\EUROSTILE24", AsciiGlyphs(), &font, &error)) << error;
        const std::vector<WadChunk> chunks = {
            {"FETEXT", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, FRONT_END_TEXT_TABLE_ID, {"PRESS START", "PRESS START!"}),
             uint32_t(FRONT_END_TEXT_TABLE_ID)},
            {"\\EUROSTILE24", "TIM", font.tim},
            {"\\EUROSTILE24", "FNT", font.fnt}};
        WriteFile(disc + "/DATA/FETEST.WAD", WadBytes(chunks));
        // The menu archive with the start screen's logo and the wipe's two pictures, each white.
        std::filesystem::create_directories(disc + "/DATA/SHELL");
        std::vector<WadChunk> menu;
        for (const char* name : {"FE_START_I11", "WIPE_IMG", "IGSHAREDART_IEA"})
            menu.push_back({name, "TIM", UiTextureBytes(UiImage(8, 8, 0xFFFFFFFF))});
        WriteFile(disc + "/DATA/SHELL/MAINMENU.WAD", WadBytes(menu));
        AddPromptSymbols(disc + "/SymTable.bin");
        BootScreenDisc(disc);
        AllocRawSkinnedModelBuffers(kRawSkinnedVerts);
        ASSERT_NE(WadLoad("FETEST.WAD", 0), nullptr);
        LoadUISounds();
    }

    // Writes the picture as <name>.png into the folder TORVANE_TEST_PNG_DIR names, when it is set, for a
    // look at the screen.
    static void SavePicture(const ShownPicture& shown, const char* name) {
        if (const char* dir = std::getenv("TORVANE_TEST_PNG_DIR"))
            HostWritePng((std::string(dir) + "/" + name + ".png").c_str(), shown.rgb.data(), shown.width, shown.height);
    }

    // The tracks of the open front-end music file (FE_MUSIC_TRACKS the menus', CAP_MUSIC_TRACKS the
    // create-a-player screen's, another count the campaign's); 0 when none is open.
    static uint32_t MusicFileTracks() { return streamfileMusicFE ? streamfileMusicFE->numStreams : 0; }

    // One frame of the engine: every task, the controllers read.
    static void Frame() { EventWait(1); }

    // Every screen and the flow's shared parts released, the flow back to its start.
    static void ReleaseFrontEnd() {
        delete AttractStartScreen;
        AttractStartScreen = nullptr;
        delete MainMenuScreen;
        MainMenuScreen = nullptr;
        delete ControllerSelectScreen;
        ControllerSelectScreen = nullptr;
        delete PlayerSelectScreen;
        PlayerSelectScreen = nullptr;
        delete ArenaSelectScreen;
        ArenaSelectScreen = nullptr;
        delete CAPScreen;
        CAPScreen = nullptr;
        delete AscentiaScreen;
        AscentiaScreen = nullptr;
        delete DuelcastScreen;
        DuelcastScreen = nullptr;
        if (TransitionScreen) TransitionScreen->freeResources();
        delete TransitionScreen;
        TransitionScreen = nullptr;
        ScreenKillRenderTask(menuthread);
        MainMenuFlow::UnrequestVideo(nullptr);
        g_MainMenuFlow = MainMenuFlow();
        b_IsBinkAllowed = 0;
        BinkSetCallback(nullptr);
        Pad[0].bdown = 0;
        PadAny.bnew = 0;
    }

    static void AddPromptSymbols(const std::string& path) {
        std::vector<int32_t> values = ReadSymbolValues(path);
        ASSERT_FALSE(values.empty());
        if (values.size() <= kPromptGCSymbol) values.resize(kPromptGCSymbol + 1, -1);
        values[kPromptSymbol] = FRONT_END_TEXT_TABLE_ID << 16;
        values[kPromptGCSymbol] = FRONT_END_TEXT_TABLE_ID << 16 | 1;
        WriteFile(path, SymTableBytes(values));
    }

    State m_State;
};
