// The cut-scene compiler's sources: the sample scenes compile and play to their END through the game's
// player; damaged sources are refused with their file and line.
#include "tools/lib/CsfSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/lib/GameManifest.h"

namespace {

// Each case gets the manifest of the data folder and a temporary folder of its own. The folder
// holds the one source that Write puts down, or the compiled scenes that a case writes out and
// verifies, and is removed with all its contents afterwards.
class CsfSourceTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m_Manifest, &error)) << error;
        // mkdtemp replaces the six X's in place, so this has to be a writable array; m_Dir takes
        // the finished name only after the call has succeeded.
        char pattern[] = "/tmp/torvane-csf-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::string Write(const std::string& text) {
        const std::string path = m_Dir + "/scene.yaml";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader. Each call overwrites the same
        // scene.yaml, the name that the expected messages begin with.
        std::ofstream(path) << text;
        return path;
    }

    GameManifest m_Manifest;
    std::string m_Dir;
};

TEST_F(CsfSourceTest, TheSampleScenesCompileAndPlayToTheirEnd) {
    std::vector<CsfSourceScene> scenes;
    std::string error;
    ASSERT_TRUE(CsfSourceLoadFolder(std::string(TORVANE_DATA_DIR) + "/cutscenes", m_Manifest, &scenes, &error)) << error;
    ASSERT_EQ(scenes.size(), 4u);
    // Finds a scene by its name and gives nullptr when there is none, so each result is asserted
    // before use. The pointer leads into `scenes`, which must not grow or shrink while it is held.
    auto named = [&](const char* name) -> const CsfSourceScene* {
        for (const CsfSourceScene& s : scenes)
            if (s.name == name) return &s;
        return nullptr;
    };
    const CsfSourceScene* entrance = named("INTROS/CHR/CHR201");
    ASSERT_NE(entrance, nullptr);
    // The entrance spools and plays the manifest's entrance animation by its symbol.
    bool spools = false;
    // The first four bytes of the command's data, read big-endian, must be 0x8000160D: the symbol
    // 0x160D with the top bit set. With several such commands the last one would decide.
    for (const CsfCommand& c : entrance->scene.commands)
        if (c.type == CS_CMD_TYPE_ANIM_SPOOL_LOAD) spools = BeRead32(c.data.data()) == (0x80000000u | 0x160D);
    EXPECT_TRUE(spools);
    // About five seconds of the intro's camera, one command every thirtieth of a second.
    const CsfSourceScene* standard = named("INTROS/MATCH/STANDARD");
    ASSERT_NE(standard, nullptr);
    const CsfScene& intro = standard->scene;
    EXPECT_FLOAT_EQ(intro.commands.back().time, 5.0f);
    // Five seconds at thirty a second are 150 steps, so 151 camera commands counting both ends,
    // and two commands besides.
    EXPECT_EQ(intro.commands.size(), 151u + 2u);
    // The arena capture's fly-through: eight seconds.
    const CsfSourceScene* capture = named("INTROS/MATCH/ARENAAPR");
    ASSERT_NE(capture, nullptr);
    EXPECT_FLOAT_EQ(capture->scene.commands.back().time, 8.0f);
    ASSERT_TRUE(CsfWriteScenes(m_Dir, scenes, &error)) << error;
    EXPECT_TRUE(CsfVerifyScenes(m_Dir, scenes, &error)) << error;
}

TEST_F(CsfSourceTest, DamagedSourcesAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"out of order", "name: A\ncommands:\n  - {time: 1.0, type: NOP}\n  - {time: 0.5, type: NOP}\n  - {time: 2.0, type: END}\n",
         "scene.yaml:4: commands out of time order"},
        {"no END", "name: A\ncommands:\n  - {time: 1.0, type: NOP}\n", "the last command is not END"},
        {"early END", "name: A\ncommands:\n  - {time: 1.0, type: END}\n  - {time: 2.0, type: END}\n", "END before the last"},
        {"unknown command", "name: A\ncommands:\n  - {time: 1.0, type: JUMP}\n", "scene.yaml:3: unknown command \"JUMP\""},
        {"unknown animation", "name: A\ncommands:\n  - {time: 0.0, type: CHANGE_INTRO_ANIM, anim: Nope}\n  - {time: 1.0, type: END}\n",
         "no animation \"Nope\""},
        {"index out of range", "name: A\ncommands:\n  - {time: 0.0, type: OBJECT_CREATE, instance: 3}\n  - {time: 1.0, type: END}\n",
         "object index out of range"},
        {"long name", "name: A\ndefinitions:\n  - {name: SIXTEENCHARSLONG, ext: PHM}\ncommands:\n  - {time: 1.0, type: END}\n",
         "scene.yaml:3:"},
        {"camera past END",
         "name: A\ncamera:\n  rate: 10\n  keys:\n    - {time: 0, position: [0, 1, 5], lookAt: [0, 1, 0], fov: 50}\n"
         "    - {time: 3, position: [5, 1, 0], lookAt: [0, 1, 0], fov: 50}\ncommands:\n  - {time: 1.0, type: END}\n",
         "the camera path runs past END"},
    };
    for (const Case& c : cases) {
        CsfSourceScene scene;
        std::string error;
        EXPECT_FALSE(CsfSourceLoad(Write(c.text), m_Manifest, &scene, &error)) << c.what;
        // Only a part of the message is looked for, so a case can leave out the line or the
        // wording that it does not pin down.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
