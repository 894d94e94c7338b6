// A disc of its own for the help windows: the HUD art and fonts of the test-disc writer and a string
// table "MATCHENGLISH" (data id 41) of the hints' titles and messages, reached by symbol through the
// disc's symbol table; the engine and the game's names brought up on it as the program does. Titles of
// the hints from 13 on and message 20227 are runs of three (remote, pad, classic).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "engine/StringTable.h"
#include "engine/Wad.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "platform/host/DisplayPng.h"
#include "platform/vi/vi.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/WadBuilder.h"

class HelpWindowDisc : public testing::Test {
protected:
    static constexpr int32_t kTableId = 41;
    static constexpr uint32_t kFirstSymbol = 20156, kLastSymbol = 20239;

    // Texts by symbol; a symbol not given gets "T<symbol>" (three variants for a run).
    void BootWith(const std::map<uint32_t, std::vector<std::string>>& texts) {
        char pattern[] = "/tmp/torvane-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::vector<std::string> strings;
        std::vector<int32_t> symbols(kLastSymbol + 1, -1);
        for (uint32_t s = kFirstSymbol; s <= kLastSymbol; ++s) {
            symbols[s] = (kTableId << 16) | int32_t(strings.size());
            auto given = texts.find(s);
            if (given != texts.end()) {
                strings.insert(strings.end(), given->second.begin(), given->second.end());
            } else if (IsRun(s)) {
                for (const char* kind : {" remote", " pad", " classic"}) strings.push_back("T" + std::to_string(s) + kind);
            } else {
                strings.push_back("T" + std::to_string(s));
            }
        }
        std::string error;
        ASSERT_TRUE(DiscWriteFile(m_Disc, "SymTable.bin", SymTableBytes(symbols), &error)) << error;
        std::vector<WadChunk> extra = {{"MATCHENGLISH", "TXT", TxtBytes(LANGUAGE_American, kTableId, strings), kTableId}};
        ASSERT_TRUE(UiArtTestWriteDisc(m_Disc, extra, &error)) << error;
        ASSERT_TRUE(BootGameOnDisc(m_Disc.c_str()));
        ASSERT_NE(WadLoad("IGCOMMON.WAD", 0), nullptr);
    }
    void TearDown() override {
        std::error_code ec;
        if (!m_Disc.empty()) std::filesystem::remove_all(m_Disc, ec);
    }

    // Titles of hints 13 to 31 (the odd symbols of their rows) and the charged-move message.
    static bool IsRun(uint32_t s) {
        if (s == 20227) return true;
        for (int n = HELP_FIRST_MULTI_TITLE; n < HelpMessageID_MAX; ++n)
            if ((HelpMessageList[n].m_Title & 0x7FFFFFFFu) == s) return true;
        return false;
    }

    // A task drawing `body` every frame at the HUD's priority, in the HUD's 2D state.
    void AddHudTask(std::function<void()> body) {
        m_Bodies.push_back(std::make_unique<std::function<void()>>(std::move(body)));
        ThreadInsertPriorityDebug("TestHud", nullptr, m_Bodies.back().get(), RunBody, nullptr, 4500);
    }
    static void RunBody(s_thread*, void* record) {
        const uint32_t Projection = DrawSetProjection(DC_PROJ_ORTHO);
        const uint32_t Z = DrawSetZBufferMode(0);
        const int ZWrite = DrawSetZBufferWrite(0);
        const uint32_t Cull = DrawSetCullMode(2);
        const uint32_t Combine = DrawSetCombineMode(1);
        (*static_cast<std::function<void()>*>(record))();
        DrawSetCombineMode(Combine);
        DrawSetCullMode(Cull);
        DrawSetZBufferWrite(ZWrite);
        DrawSetZBufferMode(Z);
        DrawSetProjection(Projection);
    }
    // Runs `frames` frames, calling `step` before each, and keeps the last picture shown, in RGB.
    void ShowFrames(int frames, const std::function<void()>& step) {
        VIHostSetDisplay(Shown, this);
        for (int i = 0; i < frames; ++i) {
            step();
            EventWait(1);
        }
        VIHostSetDisplay(nullptr, nullptr);
    }
    static void Shown(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
        auto* self = static_cast<HelpWindowDisc*>(user);
        if (black || !xfb) return;
        self->m_Width = int(width);
        self->m_Height = int(height);
        self->m_Rgb.resize(size_t(width) * height * 3);
        HostYuyvToRgb(xfb, width, height, self->m_Rgb.data());
    }
    // The shown pixel at (x, y) as 0xRRGGBB; 0 outside the picture.
    uint32_t Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return 0;
        const uint8_t* p = &m_Rgb[(size_t(y) * size_t(m_Width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::string m_Disc;
    std::vector<std::unique_ptr<std::function<void()>>> m_Bodies;
    int m_Width = 0, m_Height = 0;
    std::vector<uint8_t> m_Rgb;
};
