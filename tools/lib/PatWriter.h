// Writes particle attribute sets ("PAT") with the loader's field offsets (engine/ParticleSystemFormat.h):
// one 272-byte record; the values the loader computes and the run-time words are written as zero.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PatSpec {
    uint32_t type = 0;  // e_PARTSYS_TYPE
    int32_t numElement = 16;
    float maxAge = 1.0f;
    float elemStartTime = 0.0f;
    float elemMaxAge = 1.0f;
    uint32_t flags = 0;
    int32_t updateRate = 1;  // e_TIME_RATE
    uint32_t spriteType = 1;  // e_SPRITE_TYPE
    uint32_t combineMode = 0;
    float depthOffset = 0.0f;
    int32_t priority = 0;
    int32_t dataId = 0;
    std::string spriteName;  // at most 16 characters
    std::array<float, 6> userArgs{};
    std::array<float, 3> area{};
    std::array<float, 4> colorStart{1, 1, 1, 1}, colorMid{1, 1, 1, 1}, colorEnd{1, 1, 1, 1};
    std::array<float, 3> elemMinVel{}, elemMaxVel{}, magnetPos{};
    float magnetForce = 0.0f;
    float elemSpeed = 1.0f;
    float elemSpeedMultiplier = 1.0f;
    float elemSize = 1.0f;
    float elemSizeMultiplier = 1.0f;
    float midTime = 0.0f;  // fraction of the lifetime
    float gravity = 0.0f;
    float animCycles = 0.0f;
    float clipRadius = 0.0f;
};

std::vector<uint8_t> PatBytes(const PatSpec& desc);
