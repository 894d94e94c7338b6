/*
 * Turns a particle attribute description into one fixed-size record. Each value is written at its
 * named offset in a buffer that starts as zeros, so the order of the writes does not matter and a
 * field without a write reads as zero.
 */
#include "tools/lib/PatWriter.h"

#include <cstring>

#include "engine/ParticleSystemFormat.h"
#include "platform/os/ByteOrder.h"

std::vector<uint8_t> PatBytes(const PatSpec& s) {
    using namespace pat;
    std::vector<uint8_t> b(RECORD_SIZE, 0);
    auto u32 = [&](uint32_t at, uint32_t v) { BeWrite32(&b[at], v); };
    auto f32 = [&](uint32_t at, float v) { BeWriteF32(&b[at], v); };
    // Components lie four bytes apart, so the third of AREA goes to AREA + 8; `v` must hold at
    // least `n` floats.
    auto vec = [&](uint32_t at, const float* v, int n) {
        for (int i = 0; i < n; ++i) f32(at + 4 * uint32_t(i), v[i]);
    };
    u32(TYPE, s.type);
    // The cast keeps a signed value's bits: -1 is stored as 0xFFFFFFFF.
    u32(NUM_ELEMENT, uint32_t(s.numElement));
    f32(MAX_AGE, s.maxAge);
    f32(ELEM_START_TIME, s.elemStartTime);
    f32(ELEM_MAX_AGE, s.elemMaxAge);
    u32(FLAGS, s.flags);
    u32(UPDATE_RATE, uint32_t(s.updateRate));
    u32(SPRITE_TYPE, s.spriteType);
    u32(COMBINE_MODE, s.combineMode);
    f32(DEPTH_OFFSET, s.depthOffset);
    u32(PRIORITY, uint32_t(s.priority));
    u32(DATA_ID, uint32_t(s.dataId));
    // A shorter name is followed by the buffer's zeros; one of NAME_LENGTH or more is cut there
    // and has no terminator inside the field.
    std::memcpy(&b[SPRITE_NAME], s.spriteName.data(), s.spriteName.size() < NAME_LENGTH ? s.spriteName.size() : NAME_LENGTH);
    vec(USER_ARGS, s.userArgs.data(), int(USER_ARG_COUNT));
    vec(AREA, s.area.data(), 3);
    vec(COLOR_START, s.colorStart.data(), 4);
    vec(COLOR_MID, s.colorMid.data(), 4);
    vec(COLOR_END, s.colorEnd.data(), 4);
    vec(ELEM_MIN_VEL, s.elemMinVel.data(), 3);
    vec(ELEM_MAX_VEL, s.elemMaxVel.data(), 3);
    vec(MAGNET_POS, s.magnetPos.data(), 3);
    f32(MAGNET_FORCE, s.magnetForce);
    f32(ELEM_SPEED, s.elemSpeed);
    f32(ELEM_SPEED_MULTIPLIER, s.elemSpeedMultiplier);
    f32(ELEM_SIZE, s.elemSize);
    f32(ELEM_SIZE_MULTIPLIER, s.elemSizeMultiplier);
    f32(MID_TIME, s.midTime);
    f32(GRAVITY, s.gravity);
    f32(ANIM_CYCLES, s.animCycles);
    f32(CLIP_RADIUS, s.clipRadius);
    return b;
}
