// The HUD on a test disc of the least interface art: the engine brought up in 640 x 480, the resident
// in-game archive loaded as the main flow loads it, and a two-player match whose wrestlers are plain
// pawns with stat trackers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_File.h"
#include "engine/Wad.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"
#include "tests/support/FrameSeconds.h"

class HUDTest : public testing::Test {
protected:

    void SetUp() override {
        char pattern[] = "/tmp/torvane-hud-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
    }
    void TearDown() override {
        // What the match's end lets go of: the help manager, and the buffs its rules looked at.
        HUD.Deinit();
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }

    // Writes the test art (without the resident chunk named `missing`, if any) and brings the engine up.
    void Boot(const char* missing = nullptr) {
        std::string error;
        ASSERT_TRUE(UiArtTestWriteArchives(m_Disc, &error)) << error;
        std::vector<WadChunk> resident;
        ASSERT_TRUE(UiArtTestResidentChunks(&resident, true, &error)) << error;
        std::vector<WadChunk> kept;
        for (const WadChunk& c : resident)
            if (!missing || c.name != missing) kept.push_back(c);
        ASSERT_TRUE(DiscWriteFile(m_Disc, UI_ART_RESIDENT_ARCHIVE, WadBytes(kept), &error)) << error;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
        FileChangeDirectory("DATA");
        ASSERT_NE(WadLoad("IGCOMMON.WAD", 0), nullptr);
        g_GameSettings.SetDefault();
        g_GameSettings.m_Current.iNumPlayers = 2;
        RealDeltaTime = kFrameSeconds;
        HUDTime = 0.0f;
    }

    // Wrestlers in slots 0 and 1 (slot 1 left empty when `second` is false), then the HUD's start-up.
    void StartHUD(bool second = true) {
        for (int i = 0; i < 2; ++i) {
            AGamePawn& Pawn = m_Pawns[i];
            Pawn.PlayerNumber = i;
            Pawn.m_Body.Current = Pawn.m_Body.total = 1000;
            if (!Pawn.StatTracker) Pawn.StatTracker = new UGamePawnStatTracker(&Pawn);
            g_Pawns[i] = i == 0 || second ? &Pawn : nullptr;
        }
        HUD.Init();
    }

    // `n` frames of the level manager's HUD tick.
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) HUD.Tick();
    }

    static uint32_t Rgb(uint16_t x, uint16_t y) {
        uint32_t argb = 0;
        GXPeekARGB(x, y, &argb);
        return argb & 0xFFFFFF;
    }

    std::string m_Disc;
    AGamePawn m_Pawns[2];
};
