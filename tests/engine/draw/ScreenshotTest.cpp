// Screenshots over the host I/O link, driven by an in-process host: commands and sizes, chunks of both
// frame buffers, the pause while a picture is taken, scaled pictures in tiles, and a host that goes away.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Screenshot.h"
#include "engine/QorBink.h"
#include "platform/dvd/dvd.h"
#include "platform/hio2/hio2.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tools/lib/MovieWriter.h"

namespace {

// The host's side of the link. Mails from the game are logged and then given to the script, which
// may answer from inside the callback while the game is still in its frame end. The end record
// holds this object's address, so a FakeHost must not be copied or moved once it is in use.
struct FakeHost {
    std::vector<uint32_t> mails;          // what the game sent, in order
    std::vector<uint8_t> shared = std::vector<uint8_t>(HIO2_SHARED_MEMORY_SIZE);
    std::vector<std::vector<uint8_t>> chunks;  // the shared memory at each chunk mail
    std::function<void(uint32_t)> script;       // answers a mail from the game
    HIO2HostEnd end = {OnMail, OnWrite, this};

    static void OnMail(uint32_t mail, void* user) {
        auto* host = static_cast<FakeHost*>(user);
        host->mails.push_back(mail);
        if (host->script) host->script(mail);
    }
    static void OnWrite(uint32_t offset, const void* data, uint32_t size, void* user) {
        auto* host = static_cast<FakeHost*>(user);
        std::memcpy(&host->shared[offset], data, size);
    }
};

// The command sits in the upper 16 bits and the argument in the lower, so Mail(3, 0x8000) is
// 0x00038000. An argument above 0xFFFF would spill into the command.
uint32_t Mail(uint32_t command, uint32_t argument) { return command << 16 | argument; }

class ScreenshotTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        HIO2HostAttach(&m_Host.end);
        EventWait(1);  // the frame end finds the host and connects
        ASSERT_EQ(g_connected, 1);
    }
    // The link holds a pointer into m_Host, a member of this fixture, so it has to be cut before
    // the fixture is destroyed.
    void TearDown() override { HIO2HostAttach(nullptr); }

    // Sends one command and runs a frame.
    void Command(uint32_t mail) {
        HIO2HostSendMail(mail);
        EventWait(1);
    }

    // Asks for a picture: the next-pass mail first, then every chunk of each pass (what the tool does).
    void Picture(uint32_t command, uint32_t chunks, uint32_t passes) {
        // The arguments are captured by value because the script stays installed after Picture
        // returns.
        m_Host.script = [=, this](uint32_t mail) {
            const uint32_t arg = mail & 0xFFFF;
            // Bit 15 marks the answer to a next-pass mail, which means the pass is ready and chunk
            // 0 can be requested. Without that bit the argument is the index of the chunk just
            // written.
            if (arg & 0x8000) {
                m_PassFrames.push_back(PassCount);
                HIO2HostSendMail(Mail(command, 0));
                return;
            }
            // The next chunk overwrites the same shared memory, so this one is copied before it is
            // requested.
            m_Host.chunks.push_back(std::vector<uint8_t>(m_Host.shared.begin(), m_Host.shared.begin() + SCREENSHOT_CHUNK_SIZE));
            m_PausedDuring = m_PausedDuring && GamePaused();
            // With 112 chunks, mail 110 asks for 111. Mail 111 ends the pass and asks for another
            // one if passes remain.
            if (arg + 1 < chunks) HIO2HostSendMail(Mail(command, arg + 1));
            else if (++m_PassesSent < passes) HIO2HostSendMail(Mail(command, 0x8000));
        };
        Command(Mail(command, 0x8000));
        // The limit of 40 frames turns a stuck transfer into a failed check instead of an endless
        // loop. Four tiles at four frames each need about 16.
        for (int i = 0; i < 40 && g_grabStatus != GRAB_NOT_TRANSFERING; ++i) EventWait(1);
    }

    FakeHost m_Host;
    std::vector<uint32_t> m_PassFrames;
    // Picture adds to this count and to the chunks without clearing them, so a test that takes a
    // second picture resets both in between.
    uint32_t m_PassesSent = 0;
    // Combined over the chunks: a single one sent while the game is not paused makes it false for
    // good.
    bool m_PausedDuring = true;
};

struct SizesCase {
    uint32_t command;
    uint16_t size[4];
    uint32_t reply;
};

class ScreenshotSizesTest : public ScreenshotTest, public testing::WithParamInterface<SizesCase> {};

// The record is 32 bytes: four big-endian 16-bit sizes, then zeros. Command 6 doubles the sizes to
// 1280 x 896, yet all three commands are answered with a command 4 mail.
TEST_P(ScreenshotSizesTest, SizeCommandsWriteTheSizesRecordAndAnswer) {
    const SizesCase& c = GetParam();
    Command(Mail(c.command, 0));
    ASSERT_EQ(m_Host.mails.size(), 1u);
    EXPECT_EQ(m_Host.mails[0], c.reply);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BeRead16(&m_Host.shared[2 * i]), c.size[i]) << i;
    for (int i = 8; i < 32; ++i) EXPECT_EQ(m_Host.shared[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Commands, ScreenshotSizesTest,
                         testing::Values(SizesCase{4, {640, 448, 640, 448}, Mail(4, 0)},
                                         SizesCase{5, {640, 448, 640, 448}, Mail(4, 0)},
                                         SizesCase{6, {1280, 896, 1280, 896}, Mail(4, 0)}));

TEST_F(ScreenshotTest, EchoIsAnsweredAndAnUnknownCommandIsNot) {
    Command(Mail(1, 0x1234));
    Command(Mail(7, 0));
    // The echo returns the whole mail, argument included. Command 7 adds nothing to the log.
    EXPECT_EQ(m_Host.mails, std::vector<uint32_t>{Mail(1, 0x1234)});
}

// The picture is 640 x 448 x 3 = 860160 bytes, and 112 chunks of 7680 bytes hold it exactly. A
// chunk is thus 2560 pixels, or four rows, and the red pixel at the start of row 4 must open the
// second chunk.
TEST_F(ScreenshotTest, EmbeddedPictureIsRgbRowsSentIn112Chunks) {
    // Everything in the clear colour but pixel 2560 (x 0, y 4), which is red.
    DrawSetClearColor(0x336699FF);
    AddTask(5000, [] {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        DrawSetFlatColor(0xFF0000FF);
        s_Irect16 r = {0, 4, 1, 1};
        DrawFilledIrect(&r);
    });
    // A new clear colour takes two further pictures to show, so the capture waits for it.
    EventWait(3);
    Picture(3, 112, 1);
    ASSERT_EQ(m_Host.chunks.size(), 112u);
    const std::vector<uint8_t>& first = m_Host.chunks[0];
    EXPECT_EQ(first[0], 0x33);
    EXPECT_EQ(first[1], 0x66);
    EXPECT_EQ(first[2], 0x99);
    EXPECT_EQ(first[SCREENSHOT_CHUNK_SIZE - 1], 0x99);
    const std::vector<uint8_t>& second = m_Host.chunks[1];
    EXPECT_EQ((std::vector<uint8_t>(second.begin(), second.begin() + 6)),
              (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x33, 0x66, 0x99}));
    EXPECT_EQ(g_grabStatus, GRAB_NOT_TRANSFERING);
}

TEST_F(ScreenshotTest, ThePictureIsTakenPausedAndThePauseStateIsRestored) {
    Picture(3, 112, 1);
    EXPECT_TRUE(m_PausedDuring);
    EXPECT_EQ(GamePaused(), 0);
    // The second round starts from a paused game: ending a picture must bring back the earlier
    // state, not simply unpause.
    SetGamePause(1);
    m_Host.chunks.clear();
    m_PassesSent = 0;
    Picture(2, 75, 1);
    EXPECT_EQ(m_Host.chunks.size(), 75u);
    EXPECT_EQ(GamePaused(), 1);
}

TEST_F(ScreenshotTest, ExternalPictureIs75ChunksOfTheBufferAsStoredEndingInZeros) {
    DrawSetClearColor(0xFFFFFFFF);
    EventWait(3);
    Picture(2, 75, 1);
    ASSERT_EQ(m_Host.chunks.size(), 75u);
    EXPECT_GE(m_Host.chunks[0][0], 0xE0);  // white luma
    EXPECT_EQ(m_Host.chunks[0][1], 0x80);  // no chroma
    const std::vector<uint8_t>& last = m_Host.chunks[74];
    // The buffer has two bytes per pixel, 573440 in all. 74 full chunks take 568320, which leaves
    // 5120 bytes of picture in the last one and zeros after them. Luma comes first in a pixel, so
    // inBuffer - 2 is the luma of the final pixel.
    const uint32_t inBuffer = 640u * 448u * 2u - 74u * SCREENSHOT_CHUNK_SIZE;
    EXPECT_NE(last[inBuffer - 2], 0);
    for (uint32_t i = inBuffer; i < SCREENSHOT_CHUNK_SIZE; ++i) ASSERT_EQ(last[i], 0) << i;
}

TEST_F(ScreenshotTest, AChunkIndexBeyondThePictureSendsNothingAndEndsIt) {
    m_Host.script = [](uint32_t mail) {
        // Index 500 is past the 112 chunks of this picture. The marker byte set below shows that
        // shared memory was not written, and the single logged mail is the answer to the pass
        // request.
        if ((mail & 0xFFFF) == 0x8000) HIO2HostSendMail(Mail(3, 500));
    };
    m_Host.shared[0] = 0xAB;
    Command(Mail(3, 0x8000));
    EXPECT_EQ(m_Host.mails, std::vector<uint32_t>{Mail(3, 0x8000)});
    EXPECT_EQ(m_Host.shared[0], 0xAB);
    EXPECT_EQ(g_grabStatus, GRAB_NOT_TRANSFERING);
}

// Both mails are waiting before a frame runs. The second must not replace the first, and the
// answers must keep the order.
TEST_F(ScreenshotTest, MailsQueuedTogetherAreEachRead) {
    HIO2HostSendMail(Mail(1, 1));
    HIO2HostSendMail(Mail(1, 2));
    EventWait(2);
    EXPECT_EQ(m_Host.mails, (std::vector<uint32_t>{Mail(1, 1), Mail(1, 2)}));
}

// Scale two makes a grid of 2 x 2 tiles, each sent as a full pass of 112 chunks. The projection is
// compared byte by byte, so the saved matrix has to come back exactly; undoing the tile shift by
// arithmetic could leave rounding differences.
TEST_F(ScreenshotTest, ScaleTwoRendersFourTilesForFourFramesEachAndRestoresTheProjection) {
    const s_Matrix4 projection = DrawContext.viewport->projectionMatrix;
    Command(Mail(6, 0));
    Picture(3, 112, 4);
    EXPECT_EQ(m_Host.chunks.size(), 4u * 112u);
    ASSERT_EQ(m_PassFrames.size(), 4u);
    for (size_t i = 1; i < m_PassFrames.size(); ++i) EXPECT_EQ(m_PassFrames[i] - m_PassFrames[i - 1], 4u);
    EXPECT_EQ(0, std::memcmp(&DrawContext.viewport->projectionMatrix, &projection, sizeof projection));
    EXPECT_EQ(GamePaused(), 0);
}

TEST_F(ScreenshotTest, TilesShiftTheProjectionByQuadrant) {
    Command(Mail(6, 0));
    // The script answers nothing, so the picture is still on its first tile when the projection is
    // read.
    m_Host.script = [](uint32_t) {};
    Command(Mail(3, 0x8000));
    ASSERT_EQ(g_grabStatus, GRAB_RENDERING);
    const float* e = DrawContext.viewport->projectionMatrix.element;
    // After the division by w = -z, -1 here moves the image by +1 in x, and +1 in element 6 moves
    // it by -1 in y. That brings the upper left quarter of the doubled picture into the frame.
    EXPECT_EQ(e[2], -1.0f);
    EXPECT_EQ(e[6], 1.0f);
    EXPECT_EQ(DrawContext.clipMode, 0u);
}

TEST_F(ScreenshotTest, AHostThatGoesAwayMidPictureEndsIt) {
    m_Host.script = [](uint32_t mail) {
        // The host detaches from inside the callback for its first chunk, while the game is in the
        // middle of sending. The game has to notice this within the same frame, end the picture
        // and lift the pause.
        if ((mail & 0xFFFF) == 0x8000) HIO2HostSendMail(Mail(3, 0));
        else if ((mail & 0xFFFF) == 0) HIO2HostAttach(nullptr);
    };
    Command(Mail(3, 0x8000));
    EXPECT_EQ(g_grabStatus, GRAB_NOT_TRANSFERING);
    EXPECT_EQ(g_connected, 0);
    EXPECT_EQ(GamePaused(), 0);
}

// A host that stays connected but stops answering: the picture ends after three seconds of silence on
// the host's clock (the deterministic console clock stands still while the frame end waits).
TEST_F(ScreenshotTest, AHostThatStopsAnsweringEndsThePictureAfterThreeSeconds) {
    Command(Mail(3, 0x8000));  // the game acknowledges the pass and waits for a chunk request
    EXPECT_EQ(m_Host.mails, std::vector<uint32_t>{Mail(3, 0x8000)});
    EXPECT_EQ(g_grabStatus, GRAB_NOT_TRANSFERING);
    // Silence ends the picture but not the connection, unlike a host that detaches.
    EXPECT_EQ(g_connected, 1);
    EXPECT_EQ(GamePaused(), 0);
}

// A background movie holds still while a picture is taken, and plays on afterwards.
class ScreenshotMovieTest : public ScreenshotTest {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array; afterwards
        // it holds the real path.
        char pattern[] = "/tmp/torvane-shot-movie-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        MovieShape desc;
        desc.frames = 200;
        const std::vector<uint8_t> bytes = MovieBytes(desc);
        FILE* f = std::fopen((m_Disc + "/CLIP.bik").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        // The engine comes up last, when the movie is written and the disc root points to it.
        ScreenshotTest::SetUp();
    }
    void TearDown() override {
        // The host is detached before the files go. The error code overload keeps a failed removal
        // from throwing out of the teardown.
        ScreenshotTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    std::string m_Disc;
};

TEST_F(ScreenshotMovieTest, AMovieIsPausedForThePictureAndResumedAfter) {
    BinkPlayMovie("CLIP", BINK_FLAG_BACKGROUND | BINK_FLAG_NO_SKIP, false);
    ASSERT_EQ(BinkIsPlaying(), 1);
    EventWait(2);
    bool pausedDuring = true;
    m_Host.script = [&](uint32_t mail) {
        pausedDuring = pausedDuring && binkMovieObject->m_bIsPaused;
        // Every answer asks for the next chunk at once, so all 112 pass within the one frame that
        // Command runs.
        if ((mail & 0xFFFF) == 0x8000) HIO2HostSendMail(Mail(3, 0));
        else if ((mail & 0xFFFF) + 1 < 112) HIO2HostSendMail(Mail(3, (mail & 0xFFFF) + 1));
    };
    Command(Mail(3, 0x8000));
    EXPECT_EQ(g_grabStatus, GRAB_NOT_TRANSFERING);
    EXPECT_TRUE(pausedDuring);
    EXPECT_EQ(binkMovieObject->m_bIsPaused, 0);
    // The frame number is read after the picture has ended, so a higher one four frames later
    // shows that the movie really plays on.
    const uint32_t frame = BinkGetFrame();
    EventWait(4);
    EXPECT_GT(BinkGetFrame(), frame);
}

TEST_F(ScreenshotTest, AWorkingBufferOverEightKilobytesStops) {
    uint8_t buffer[16];
    // 8193 is one byte over the limit of 8192. The size has to be checked before anything is
    // written, as the buffer here holds only 16 bytes.
    EXPECT_DEATH(SCREENSHOTCaptureEFB(buffer, 8193), "PANIC in Wii_Screenshot");
}

}  // namespace
