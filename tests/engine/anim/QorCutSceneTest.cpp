// The cut-scene player: reading ahead, executing by frame, handlers, loads and frees, object fades,
// pausing, and damaged files.
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorCutScene.h"
#include "engine/QorMalloc.h"
#include "tests/engine/anim/HAnimFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/CsfWriter.h"

namespace {

CsfCommand Cmd(int32_t type, float time, uint32_t parm = 0) { return CsfCommand{type, time, parm, {}}; }

std::vector<int32_t> g_Seen;  // types the game handler was given, CS_FUNC_CMD only
int g_Updates = 0;
int g_PreloadDone = 0;
int32_t g_PreResult = 0;

int32_t Handler(s_qor_cut_scene*, s_cs_cmd_queue* e, e_cs_func_type type, s_cs_cmd*) {
    if (type == CS_FUNC_UPDATE) ++g_Updates;
    if (type == CS_FUNC_PRELOAD_DONE) ++g_PreloadDone;
    if (type == CS_FUNC_CMD) g_Seen.push_back(e->cmd.type);
    return 1;
}

int32_t PreHandler(s_qor_cut_scene*, s_cs_cmd_queue*, e_cs_func_type, s_cs_cmd*) { return g_PreResult; }

class QorCutSceneTest : public HAnimTest {
protected:
    void SetUp() override {
        HAnimTest::SetUp();
        g_Seen.clear();
        g_Updates = g_PreloadDone = 0;
        g_PreResult = 0;
    }
    void TearDown() override {
        QorCutSceneStop(m_Scene);
        m_Scene = nullptr;
        SetGamePause(0);
        HAnimTest::TearDown();
    }
    // Starts the scene from memory (the image lives as long as the test).
    s_qor_cut_scene* PlayImage(const CsfScene& scene) {
        m_Image = CsfBuild(scene);
        m_Scene = QorCutScenePlay(reinterpret_cast<const char*>(m_Image.data()), -1.0f, 0, 1.0f);
        if (m_Scene) QorCutSceneSetCmdCallback(m_Scene, Handler);
        return m_Scene;
    }
    // One frame of the logic task; the disc's completions arrive at the drive-status poll.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) QorCutSceneThread(nullptr, m_Scene);
    }
    std::vector<uint8_t> m_Image;
    s_qor_cut_scene* m_Scene = nullptr;
};

TEST_F(QorCutSceneTest, AMissingFileIsReportedAndGivesNoScene) {
    ReportCapture report;
    EXPECT_EQ(QorCutScenePlay("INTROS/NONE", 2.0f, 0, 1.0f), nullptr);
    EXPECT_NE(report.Text().find("QorCutScenePlay: File 'INTROS/NONE.CSF' not found!\n"), std::string::npos);
    EXPECT_EQ(QorCutScenePlaying(nullptr), 0);
}

// Commands run on the first frame whose number reaches theirs, two of one frame in file order; END,
// once queued, keeps the scene playing until it runs.
TEST_F(QorCutSceneTest, CommandsRunByFrameNumberAndEndStopsThePlay) {
    CsfScene s;
    s.commands = {Cmd(CS_CMD_TYPE_GAME_GAMESTATE_SET, 0.0f), Cmd(CS_CMD_TYPE_GAME_GAMESTATE_CLEAR, 2.0f / 60.0f),
                  Cmd(CS_CMD_TYPE_GAME_OBJECT_HIDE, 2.0f / 60.0f), Cmd(CS_CMD_TYPE_END, 0.1f)};
    ASSERT_EQ(CsfCheck(s), "");
    ASSERT_NE(PlayImage(s), nullptr);
    Frame();  // the whole file fits the look-ahead window: read to the end, then frame 0 runs
    EXPECT_EQ(m_Scene->state, CS_STATE_EOF);
    EXPECT_TRUE(QorCutScenePlaying(m_Scene));
    EXPECT_EQ(g_Seen, (std::vector<int32_t>{CS_CMD_TYPE_GAME_GAMESTATE_SET}));
    Frame();  // frame 1
    EXPECT_EQ(g_Seen.size(), 1u);
    Frame();  // frame 2: both, in file order
    EXPECT_EQ(g_Seen, (std::vector<int32_t>{CS_CMD_TYPE_GAME_GAMESTATE_SET, CS_CMD_TYPE_GAME_GAMESTATE_CLEAR,
                                            CS_CMD_TYPE_GAME_OBJECT_HIDE}));
    Frame(3);  // frames 3 to 5
    EXPECT_TRUE(QorCutScenePlaying(m_Scene));
    Frame();  // frame 6 = 0.1 s
    EXPECT_FALSE(QorCutScenePlaying(m_Scene));
    EXPECT_EQ(m_Scene->state, CS_STATE_DONE);
    EXPECT_GE(g_Updates, 6);
}

// With no look-ahead a file scene is preloaded as soon as the reader meets the first command later than
// the clock; reading then follows the clock.
TEST_F(QorCutSceneTest, WithoutLookAheadPreloadEndsAtTheFirstLaterCommand) {
    CsfScene s;
    s.commands = {Cmd(CS_CMD_TYPE_GAME_GAMESTATE_SET, 0.0f), Cmd(CS_CMD_TYPE_GAME_GAMESTATE_CLEAR, 0.5f),
                  Cmd(CS_CMD_TYPE_END, 1.0f)};
    WriteDiscFile("SCENE.CSF", CsfBuild(s));
    m_Scene = QorCutScenePlay("SCENE", 0.0f, 0, 1.0f);
    ASSERT_NE(m_Scene, nullptr);
    QorCutSceneSetCmdCallback(m_Scene, Handler);
    for (int i = 0; i < 40 && !(m_Scene->flags & CS_FLAG_PreLoadDone); ++i) Frame();
    ASSERT_TRUE(m_Scene->flags & CS_FLAG_PreLoadDone);
    EXPECT_EQ(g_PreloadDone, 1);
    EXPECT_EQ(m_Scene->state, CS_STATE_QUEUE_CMD);
    EXPECT_FLOAT_EQ(m_Scene->cmd.time, 0.5f);  // waiting in the reader, not queued
    for (int i = 0; i < 200 && QorCutScenePlaying(m_Scene); ++i) Frame();
    EXPECT_FALSE(QorCutScenePlaying(m_Scene));
    EXPECT_EQ(g_Seen.size(), 2u);
    EXPECT_EQ(g_PreloadDone, 1);
}

// A load runs through the resource's loader and the definition holds the data until its free; a load the
// pre-handler consumes loads nothing and its buffer goes (the leak check sees it).
TEST_F(QorCutSceneTest, LoadsFreesAndConsumedLoads) {
    PhaBank desc;
    desc.anims.push_back({"A", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 1, {0.0f}, {{1, 0, 0, 0}})}});
    CsfScene s;
    s.definitions = {{"CSBANK", "PHA"}};
    s.commands = {CsfCommand{CS_CMD_TYPE_LOAD_ANIM, 0.0f, 0, PhaBytes(desc)}, Cmd(CS_CMD_TYPE_FREE_ANIM, 2.0f / 60.0f, 0),
                  Cmd(CS_CMD_TYPE_END, 3.0f / 60.0f)};
    ASSERT_EQ(CsfCheck(s), "");
    ReportCapture report;
    ASSERT_NE(PlayImage(s), nullptr);
    Frame();
    ASSERT_NE(m_Scene->dataList[0].data, nullptr);
    EXPECT_NE(DataFindEntry("CSBANK", "PHA"), nullptr);
    EXPECT_NE(report.Text().find("  [0] Load Anim CSBANK\n"), std::string::npos);
    Frame(2);
    EXPECT_EQ(m_Scene->dataList[0].data, nullptr);
    EXPECT_EQ(DataFindEntry("CSBANK", "PHA"), nullptr);
    QorCutSceneStop(m_Scene);

    g_PreResult = 1;
    ASSERT_NE(PlayImage(s), nullptr);
    QorCutSceneSetPreCmdCallback(m_Scene, PreHandler);
    Frame();
    EXPECT_EQ(m_Scene->dataList[0].data, nullptr);
    EXPECT_EQ(DataFindEntry("CSBANK", "PHA"), nullptr);
}

// A scene stopped before its free gives back what it loaded.
TEST_F(QorCutSceneTest, StoppingEarlyFreesTheLoadedData) {
    PhaBank desc;
    desc.anims.push_back({"A", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 1, {0.0f}, {{1, 0, 0, 0}})}});
    CsfScene s;
    s.definitions = {{"CSBANK", "PHA"}};
    s.commands = {CsfCommand{CS_CMD_TYPE_LOAD_ANIM, 0.0f, 0, PhaBytes(desc)}, Cmd(CS_CMD_TYPE_END, 5.0f)};
    ASSERT_NE(PlayImage(s), nullptr);
    Frame();
    ASSERT_NE(DataFindEntry("CSBANK", "PHA"), nullptr);
    QorCutSceneStop(m_Scene);
    m_Scene = nullptr;
    EXPECT_EQ(DataFindEntry("CSBANK", "PHA"), nullptr);
}

TEST_F(QorCutSceneTest, ObjectFadesFollowTheSineCurve) {
    s_fade_parms f{};
    f.mode = FADE_FADED_OUT;
    QorCutSceneObjectFade(&f, FADE_IN, 1.0f);
    EXPECT_EQ(f.mode, FADE_FADING_IN);
    DeltaTime = 0.5f;
    QorCutSceneFadeParmsUpdate(&f);
    EXPECT_NEAR(f.alpha, 0.5f, 1e-4f);
    EXPECT_EQ(0xFFFFFF00u | uint32_t(255.0f * f.alpha), 0xFFFFFF7Fu);
    QorCutSceneObjectFade(&f, FADE_IN, 3.0f);  // already fading in: ignored
    EXPECT_FLOAT_EQ(f.time, 1.0f);
    QorCutSceneFadeParmsUpdate(&f);
    EXPECT_EQ(f.mode, FADE_FADED_IN);
    EXPECT_EQ(f.alpha, 1.0f);
    QorCutSceneObjectFade(&f, FADE_OUT, 0.0f);  // invisible on the next update
    EXPECT_EQ(f.alpha, 0.0f);
    QorCutSceneFadeParmsUpdate(&f);
    EXPECT_EQ(f.mode, FADE_FADED_OUT);
}

// While the game is paused the clock and the commands stop; the handler still gets its update.
TEST_F(QorCutSceneTest, PauseStopsTheClockButNotTheUpdates) {
    CsfScene s;
    s.commands = {Cmd(CS_CMD_TYPE_GAME_GAMESTATE_SET, 1.0f / 60.0f), Cmd(CS_CMD_TYPE_END, 0.5f)};
    ASSERT_NE(PlayImage(s), nullptr);
    Frame();
    SetGamePause(1);
    const float t = m_Scene->time;
    Frame(5);
    EXPECT_EQ(m_Scene->time, t);
    EXPECT_TRUE(g_Seen.empty());
    EXPECT_EQ(g_Updates, 6);
    SetGamePause(0);
    Frame();
    EXPECT_EQ(g_Seen.size(), 1u);
}

// Damaged files: a message naming the fault, never a read outside the file, and a scene that ends.
TEST_F(QorCutSceneTest, DamagedFilesEndWithAMessage) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
        int32_t seen;  // game commands that still run
    };
    const Case cases[] = {
        {"negative definition count", [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 20, 0xFFFFFFFFu); },
         "bad header", 0},
        {"huge object count", [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 24, 0x40000000u); }, "bad header", 0},
        {"size shorter than the lists", [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 12, 40); }, "bad header", 0},
        {"command data past the end", [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 72, 0x7FFFFFF0u); },
         "leaves the file", 0},
        {"no END", [](std::vector<uint8_t>& b) { b.resize(b.size() - 16); BeWrite32(b.data() + 12, uint32_t(b.size())); },
         "ends without END", 2},
        {"unknown type", [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 64, 99); }, "bad command", 1},
        {"definition index out of range",
         [](std::vector<uint8_t>& b) { BeWrite32(b.data() + 80, CS_CMD_TYPE_FREE_ANIM); BeWrite32(b.data() + 92, 5); },
         "bad command", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Seen.clear();
        CsfScene s;
        s.definitions = {{"CSBANK", "PHA"}};
        s.commands = {Cmd(CS_CMD_TYPE_GAME_GAMESTATE_SET, 0.0f), Cmd(CS_CMD_TYPE_GAME_GAMESTATE_CLEAR, 0.0f),
                      Cmd(CS_CMD_TYPE_END, 0.05f)};
        m_Image = CsfBuild(s);
        c.damage(m_Image);
        // The image is copied to a block of exactly its size so that a read past it is caught.
        std::vector<uint8_t> exact(m_Image);
        ReportCapture report;
        m_Scene = QorCutScenePlay(reinterpret_cast<const char*>(exact.data()), -1.0f, 0, 1.0f);
        ASSERT_NE(m_Scene, nullptr);
        QorCutSceneSetCmdCallback(m_Scene, Handler);
        for (int i = 0; i < 30 && QorCutScenePlaying(m_Scene); ++i) Frame();
        EXPECT_FALSE(QorCutScenePlaying(m_Scene));
        EXPECT_NE(report.Text().find(c.message), std::string::npos) << report.Text();
        EXPECT_EQ(int32_t(g_Seen.size()), c.seen);
        QorCutSceneStop(m_Scene);
        m_Scene = nullptr;
    }
}

TEST(CutSceneFormatTest, RecordsRoundTripThroughTheFieldTable) {
    s_CS_CMD_SET_CAMERA cam{{1.0f, 2.0f, 3.0f}, 50.0f, {0.0f, 0.5f, 0.0f, 0.75f}};
    const std::vector<uint8_t> bytes = CsfRecord(cam);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(BeReadF32(bytes.data() + 12), 50.0f);
    EXPECT_EQ(BeReadF32(bytes.data() + 28), 0.75f);
    s_CS_CMD_SET_CAMERA back;
    csf::Read(bytes.data(), back);
    EXPECT_EQ(std::memcmp(&back, &cam, sizeof cam), 0);
    EXPECT_EQ(csf::CommandDataSize(CS_CMD_TYPE_START_EMITTER), 28);
    EXPECT_STREQ(CutSceneCommandTypes[CS_CMD_TYPE_OBJECT_SET_POS].displayName, "Object Set Position");
    EXPECT_EQ(CutSceneCommandTypes[CS_CMD_TYPE_COUNT].codeName, nullptr);
}

TEST(CsfCheckTest, RefusesWhatThePlayerCouldNotPlay) {
    auto base = [] {
        CsfScene s;
        s.definitions = {{"MODEL", "PHM"}, {"BANK", "PHA"}};
        s.instances.resize(1);
        s.commands = {Cmd(CS_CMD_TYPE_NOP, 0.0f), Cmd(CS_CMD_TYPE_END, 1.0f)};
        return s;
    };
    ASSERT_EQ(CsfCheck(base()), "");
    struct Case {
        const char* what;
        void (*change)(CsfScene&);
        const char* reason;
    };
    const Case cases[] = {
        {"out of order", [](CsfScene& s) { s.commands.insert(s.commands.begin() + 1, Cmd(CS_CMD_TYPE_NOP, 2.0f)); },
         "out of time order"},
        {"no END", [](CsfScene& s) { s.commands.pop_back(); }, "not END"},
        {"early END", [](CsfScene& s) { s.commands.insert(s.commands.begin(), Cmd(CS_CMD_TYPE_END, 0.0f)); },
         "END before"},
        {"index out of range",
         [](CsfScene& s) { s.commands.insert(s.commands.begin(), CsfMake(CS_CMD_TYPE_OBJECT_CREATE, 0.0f, s_CS_CMD_OBJECT_CREATE{1})); },
         "out of range"},
        {"load unlike its ext",
         [](CsfScene& s) { s.commands.insert(s.commands.begin(), CsfCommand{CS_CMD_TYPE_LOAD_MODEL, 0.0f, 1, {1, 2}}); },
         "unlike"},
        {"record of the wrong size",
         [](CsfScene& s) { s.commands.insert(s.commands.begin(), CsfCommand{CS_CMD_TYPE_SET_CAMERA, 0.0f, 0, {0, 0, 0, 0}}); },
         "wrong size"},
        {"long name", [](CsfScene& s) { s.definitions[0].name = "SIXTEENCHARSLONG"; }, "1 to 15"},
    };
    for (const Case& c : cases) {
        CsfScene s = base();
        c.change(s);
        EXPECT_NE(CsfCheck(s).find(c.reason), std::string::npos) << c.what << ": " << CsfCheck(s);
    }
}

}  // namespace
