// Brings the engine's kernel up for a test: the platform layer, the clock, the task pool and the frame.
#pragma once

#include <gtest/gtest.h>

class EngineKernelTest : public testing::Test {
protected:
    // The platform's power-on and the kernel modules the task list and the frame need.
    void SetUp() override;
};
