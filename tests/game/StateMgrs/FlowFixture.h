// The engine booted on a disc as the game boots it, for the flow tests; a disc may be the sample disc or
// a copy of it with files left out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/QorLib.h"
#include "game/StateMgrs/LevelFlow.h"
#include "engine/Pad.h"
#include "platform/dvd/dvd.h"
#include "tests/support/GameBoot.h"

// The singles match the match tests play: "Standard" in the first arena, wrestler 5 in costume A on the
// first controller against wrestler 9 in costume B on the second, both human; movies off, as the debug
// selector leaves them, so the match starts without the arena intro and entrances.
inline void SetUpSinglesMatch() {
    UGameMatchManager::Singleton()->ResetMatchRules();
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 2;
    s.bPlayMovies = 0;
    s.selectedArena = 1;
    s.selectedCharacter[0] = 5;
    s.selectedCharacter[1] = 9;
    s.selectedCharacterModel[0] = 0;
    s.selectedCharacterModel[1] = 1;
    for (int slot = 0; slot < 2; ++slot) {
        s.playerIsAI[slot] = 0;
        s.controllerMap[slot] = slot;
    }
}

// Runs the match flow at level 1 until it reports its end or `frames` have passed; `each` sees every
// frame's state before it runs. On the statistics screen every player confirms with A. Returns the
// states in the order they were first entered; `finished` counts the ends.
template <class Each>
std::vector<int> RunLevelFlow(LevelFlow& flow, State& state, int frames, Each each, int* finished) {
    std::vector<int> states;
    for (int i = 0; i < frames; ++i) {
        const int now = state.Get(1);
        if (states.empty() || states.back() != now) states.push_back(now);
        if (now == eLevelFlow_Stats)
            for (s_pad& p : Pad) p.bnew |= 0x2000;
        each(now);
        const bool done = flow.run(state, 1);
        EventWait(1);
        if (done) {
            ++*finished;
            break;
        }
    }
    return states;
}

class FlowTest : public testing::Test {
protected:
    void TearDown() override {
        if (!m_Disc.empty()) std::filesystem::remove_all(m_Disc);
    }

    // A copy of the sample disc without the files named (paths from the disc's root).
    std::string DiscWithout(std::initializer_list<const char*> missing) {
        char pattern[] = "/tmp/torvane-flowdisc-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::filesystem::copy(TORVANE_DEFAULT_DISC, m_Disc, std::filesystem::copy_options::recursive);
        for (const char* f : missing) std::filesystem::remove(std::filesystem::path(m_Disc) / f);
        return m_Disc;
    }

    void Boot(const std::string& disc = TORVANE_DEFAULT_DISC) {
        ASSERT_TRUE(DVDHostSetRoot(disc.c_str()));
        DropEarlierMatchManager();
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
        FileChangeDirectory("DATA");
        g_GameSettings.SetDefault();
    }

    std::string m_Disc;
};
