// The engine brought up with a disc folder for the crowd and the camera flashes: sprite sets and
// textures registered as their archives would, level data with crowd graphs, light maps as files, and
// a camera placed by eye and target.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/GameData.h"
#include "engine/NGC/NGC_File.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/CrowdSystem/CrowdLightMapFormat.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/CrowdArt.h"
#include "tools/lib/GamWriter.h"

class CrowdTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        char pattern[] = "/tmp/torvane-crowd-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileColdReset();
        FileWarmReset(0);
        RealDeltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }

    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path full = std::filesystem::path(m_Disc) / path;
        std::filesystem::create_directories(full.parent_path());
        FILE* f = std::fopen(full.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // A texture of `width` x `height` texels of one colour, registered under `name`.
    static s_texture* RegisterTexture(const std::string& name, uint32_t width, uint32_t height, uint32_t rgba = 0xFFFFFFFF) {
        TimSpec tim;
        TimMapSpec map;
        map.width = width;
        map.height = height;
        map.image = TileRgba8(std::vector<uint32_t>(size_t(width) * height, rgba), width, height);
        tim.maps.push_back(map);
        const std::vector<uint8_t> bytes = TimBytes(tim);
        return TextureLoad(name.c_str(), ChunkBlock(bytes), uint32_t(bytes.size()));
    }

    // A sprite set of `frames` frames side by side, each `cellW` x `cellH` pixels, over its own texture.
    static s_sprite_set* RegisterSet(const std::string& name, int frames, uint32_t cellW = 8, uint32_t cellH = 8) {
        const std::string texture = "T" + name.substr(name.size() > 14 ? name.size() - 14 : 0);
        EXPECT_NE(RegisterTexture(texture, cellW * uint32_t(frames > 0 ? frames : 1), cellH), nullptr);
        const SprSpec spr = CrowdFrameStrip(texture, frames, frames);
        const std::vector<uint8_t> bytes = SprBytes(spr);
        return SpriteLoad(name.c_str(), ChunkBlock(bytes), uint32_t(bytes.size()));
    }

    // Level data holding `graphs`, each node a waypoint of that name at its position.
    static CGameData* LevelWith(const std::vector<GamGraph>& graphs, const std::vector<GamPlaceholder>& waypoints) {
        GamSpec levelData;
        levelData.graphs = graphs;
        levelData.placeholders = waypoints;
        const std::vector<uint8_t> bytes = GamBytes(levelData);
        return GameDataLoad("GDCROWD", ChunkBlock(bytes), uint32_t(bytes.size()));
    }

    // A light map of `width` x `height` pixels given as RGB words row by row, stored blue-green-red.
    static std::vector<uint8_t> Targa(uint16_t width, uint16_t height, const std::vector<uint32_t>& rgb,
                                      uint8_t mapType = 0, uint8_t imageType = CROWD_TARGA_TRUE_COLOUR,
                                      uint8_t bits = CROWD_TARGA_BITS) {
        std::vector<uint8_t> bytes(CROWD_TARGA_HEADER_SIZE + rgb.size() * 3, 0);
        const FCrowdTargaHeader& h = CrowdTargaHeader;
        bytes[h.mapType.offset] = mapType;
        bytes[h.imageType.offset] = imageType;
        LeWrite16(&bytes[h.width.offset], width);
        LeWrite16(&bytes[h.height.offset], height);
        bytes[h.bits.offset] = bits;
        for (size_t i = 0; i < rgb.size(); ++i) {
            bytes[CROWD_TARGA_HEADER_SIZE + 3 * i] = uint8_t(rgb[i]);
            bytes[CROWD_TARGA_HEADER_SIZE + 3 * i + 1] = uint8_t(rgb[i] >> 8);
            bytes[CROWD_TARGA_HEADER_SIZE + 3 * i + 2] = uint8_t(rgb[i] >> 16);
        }
        return bytes;
    }

    static void LookAt(const s_Vector3& eye, const s_Vector3& target) {
        s_Matrix4 camera;
        Matrix4LookAt(&camera, &eye, &target);
        DrawSetCamera(&camera, &eye, &target);
    }

    std::string m_Disc;
};
