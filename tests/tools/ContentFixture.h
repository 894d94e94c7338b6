// The sample content as the tests see it: the engine brought up as the game does, the mannequin and arena
// descriptions read from the data folder, and their models and animations loaded through the game's
// loaders from the generators' bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/ContentDisc.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/MannequinAnims.h"

// The manifest and the mannequin's and arena's descriptions as the data folder gives them, read once for
// the test process: every case reads the same files, and each copies the values it is given, so that what
// one case changes in its copy reaches no other.
struct ContentSources {
    bool ok = false;
    std::string error;
    GameManifest manifest;
    MannequinDesc man;
    ArenaDesc arena;
};
inline const ContentSources& ContentSourcesOfTheData() {
    static const ContentSources s_Sources = [] {
        ContentSources s;
        s.ok = GameManifestLoad(TORVANE_DATA_DIR, &s.manifest, &s.error) &&
               MannequinLoad(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml", s.manifest, &s.man, &s.error) &&
               ArenaLoad(std::string(TORVANE_DATA_DIR) + "/arena.yaml", s.manifest.ring, &s.arena, &s.error);
        return s;
    }();
    return s_Sources;
}

class ContentTest : public DrawEngineTest {
protected:
    static constexpr int32_t BANK = 10;

    void SetUp() override {
        DrawEngineTest::SetUp();
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;
        const ContentSources& sources = ContentSourcesOfTheData();
        ASSERT_TRUE(sources.ok) << sources.error;
        m_Manifest = sources.manifest;
        m_Man = sources.man;
        m_Arena = sources.arena;
    }

    // The model registered as `name` over its texture: face `face` in the colour of costume `costume`.
    s_model* LoadMannequin(const char* name, size_t costume = 0, size_t face = 0) {
        const std::string texture = MannequinTextureName(name);
        const std::vector<uint8_t> tim = TimBytes(MannequinTexture(m_Man, face, m_Man.costumes[costume].colour));
        if (!TextureLoad(texture.c_str(), ChunkBlock(tim), uint32_t(tim.size()))) return nullptr;
        return LoadPhm(name, MannequinModel(m_Man, texture));
    }

    // A bank "MANANIM" of every motion of the data's mannequin, in the order of MannequinMotions(), bound to
    // BANK. Its bytes are generated once for the process (the cases that load it share the description).
    s_hanim_header* LoadKinds() {
        static const std::vector<uint8_t> s_Bytes = [] {
            PhaBank bank;
            const MannequinDesc& man = ContentSourcesOfTheData().man;
            for (const MannequinMotion& m : MannequinMotions()) bank.anims.push_back(MannequinAnim(m, m.kind, man));
            return PhaBytes(bank);
        }();
        const std::vector<uint8_t>& bytes = s_Bytes;
        s_hanim_header* h = HAnimLoad("MANANIM", ChunkBlock(bytes), 0, uint32_t(bytes.size()));
        DataRegister("MANANIM", "PHA", BANK);
        return h;
    }
    // The id of the motion of `kind` (a walk: at `angle`) in that bank.
    static uint32_t KindId(const std::string& kind, float angle = 0.0f) {
        const std::vector<MannequinMotion>& motions = MannequinMotions();
        for (size_t i = 0; i < motions.size(); ++i)
            if (motions[i].kind == kind && motions[i].angle == angle) return uint32_t(BANK) << 16 | uint32_t(i);
        ADD_FAILURE() << "no motion " << kind << " " << angle;
        return 0;
    }
    static bool Loops(const std::string& kind) {
        for (const MannequinMotion& m : MannequinMotions())
            if (m.kind == kind) return m.loop;
        return false;
    }

    static s_Matrix4 At(float x, float y, float z, float scale = 1.0f) {
        s_Matrix4 m = IDMatrix4;
        m.element[0] = m.element[5] = m.element[10] = scale;
        m.element[3] = x;
        m.element[7] = y;
        m.element[11] = z;
        return m;
    }

    GameManifest m_Manifest;
    MannequinDesc m_Man;
    ArenaDesc m_Arena;
};
