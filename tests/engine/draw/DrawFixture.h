// Brings the whole engine up as the game does (cold and warm reset in 640 x 480 mode), so the draw layer
// has its video mode, frame buffers, default viewport and frame task; helpers run frames and add tasks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/QorLib.h"
#include "platform/gx/gx.h"

constexpr u_video_mode kVideoMode640x480 = 0x507A3400;

class DrawEngineTest : public testing::Test {
protected:
    void SetUp() override {
        QorlibColdReset(kVideoMode640x480, nullptr);
        QorlibWarmReset(kVideoMode640x480, nullptr);
    }

    // A task running `body` every frame at `priority`.
    void AddTask(uint32_t priority, std::function<void()> body) {
        m_Bodies.push_back(std::make_unique<std::function<void()>>(std::move(body)));
        ThreadInsertPriorityDebug("TestTask", nullptr, m_Bodies.back().get(), RunBody, nullptr, priority);
    }

    static void RunBody(s_thread*, void* record) { (*static_cast<std::function<void()>*>(record))(); }

    static uint32_t Peek(uint16_t x, uint16_t y) {
        uint32_t argb = 0;
        GXPeekARGB(x, y, &argb);
        return argb;
    }

    std::vector<std::unique_ptr<std::function<void()>>> m_Bodies;
};
