// The pin match played in the test process with the sound trace on and the output captured, the
// commentary's voices routed to the left side and every other voice to the right: the speech is heard
// while each traced line plays and nowhere else, the crowd loop is heard from its start, and the pause
// menu opened while a line is spoken silences both sides, starts no line and lets the line go on from
// where it stopped once it closes. Then the arena intro and the entrances' sound calls made as the intro
// states make them: the location and the match type, each wrestler's phrase, name and entrance music
// over a paused crowd, and the crowd back after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Stream.h"
#include "game/GameSettings.h"
#include "game/Sound.h"
#include "game/Sound/SoundCommponet.h"
#include "platform/ax/ax.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/ReportCapture.h"

namespace {

// The route: voices of streams read from the commentary's speech file on the left, all others right.
int SpeechLeft(const AXVPB* voice, void*) {
    if (!streamfileComm) return AX_HOST_ROUTE_RIGHT;
    for (const s_stream& s : SpuStream)
        if (s.strFile == streamfileComm && s.channel < AUDIO_CHANNEL_COUNT &&
            ChannelStatus[s.channel].voiceData == voice)
            return AX_HOST_ROUTE_LEFT;
    return AX_HOST_ROUTE_RIGHT;
}

class SoundMatchFlowTest : public PadMatchTest {
protected:
    void SetUp() override {
        PadMatchTest::SetUp();
        g_HostTraceAudio = true;
        AXHostSetRoute(&SpeechLeft, nullptr);
    }
    void TearDown() override {
        AXHostSetRoute(nullptr, nullptr);
        g_HostTraceAudio = false;
        PadMatchTest::TearDown();
    }

    // A stretch of output, in stereo sample pairs.
    struct Span {
        size_t from = 0, to = 0;
    };

    // The level in dBFS of one side (0 left, 1 right) of the capture over [from, to).
    double Level(size_t from, size_t to, int side) const {
        const std::vector<int16_t>& s = m_Capture.Samples();
        to = std::min(to, s.size() / 2);
        if (to <= from) return -200.0;
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += double(s[i * 2 + side]) * s[i * 2 + side];
        return 20.0 * std::log10(std::sqrt(sum / double(to - from)) / 32768.0 + 1e-12);
    }
    // The sample pair played when the retrace `retrace` began.
    size_t SampleAt(unsigned retrace) const {
        for (const auto& [r, at] : m_Retraces)
            if (r >= retrace) return at;
        return m_Capture.Samples().size() / 2;
    }

    AudioCapture m_Capture;
    ReportCapture m_Report;
    std::vector<std::pair<unsigned, size_t>> m_Retraces;  // each frame's retrace and capture length
};

// An "Audio <retrace>: <what>" line of the trace.
struct Traced {
    unsigned retrace = 0;
    std::string what;
};
std::vector<Traced> TraceLines(const std::string& text) {
    std::vector<Traced> out;
    for (size_t at = text.find("Audio "); at != std::string::npos; at = text.find("Audio ", at + 1)) {
        unsigned retrace = 0;
        int used = 0;
        if (std::sscanf(text.c_str() + at + 6, "%u: %n", &retrace, &used) != 1) continue;
        const size_t from = at + 6 + size_t(used);
        out.push_back({retrace, text.substr(from, text.find('\n', from) - from)});
    }
    return out;
}
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

TEST_F(SoundMatchFlowTest, SpeechIsHeardOverItsLinesOnlyAndThePauseMenuHoldsItWhereItStopped) {
    LEAVES_MATCH_HEAP_BLOCKS;
    constexpr int kLimit = 4000, kPauseAfter = 20, kPausedFor = 60;
    constexpr size_t kRate = 32000;
    int script = 0, matchFrames = 0;
    int speakingFor = 0, pressedAt = -1, releasedAt = -1;
    const s_stream* pausedStream = nullptr;
    uint32_t pausedPos = 0, heldPos = 0, resumedPos = 0;
    bool heldStill = false, playingAfter = false;
    std::vector<Span> speech;  // where a commentary channel was playing (or paused)
    bool speaking = false;
    bool done = false;
    for (int i = 0; i < kLimit && !done; ++i) {
        const size_t now = m_Capture.Samples().size() / 2;
        m_Retraces.push_back({VIGetRetraceCount(), now});
        const USoundCommponet* talking = nullptr;
        for (const USoundCommponet& c : gPlayingCommentComponent)
            if (!c.IsFinished()) talking = &c;
        if (talking && !speaking) speech.push_back({now, now});
        if (!talking && speaking) speech.back().to = now;
        speaking = talking != nullptr;

        if (m_State.Get(1) == eLevelFlow_Match) {
            ControllerHostRemote& Remote = *ControllerHostGetRemote(0);
            if (matchFrames == 0) {
                Remote = ControllerHostRemote();
                PlugIn(Remote, WPAD_DEV_NUNCHUK);
            }
            // Plus on whichever device is plugged in.
            auto plus = [&](bool down) {
                if (Remote.devType == WPAD_DEV_CLASSIC)
                    Remote.classicButtons = down ? WPAD_CL_BUTTON_PLUS : 0;
                else
                    Remote.buttons = down ? WPAD_BUTTON_PLUS : 0;
            };
            speakingFor = talking ? speakingFor + 1 : 0;
            const int m = matchFrames++;
            if (pressedAt < 0 && speakingFor == kPauseAfter && script > 20) {
                pressedAt = m;
                pausedStream = talking->streamComm;
                Remote.stickX = Remote.stickY = 0.0f;
                plus(true);
            } else if (pressedAt >= 0 && m == pressedAt + 4) {
                plus(false);
            } else if (pressedAt >= 0 && m == pressedAt + 15) {
                pausedPos = pausedStream->playbackCurPos;
            } else if (pressedAt >= 0 && m == pressedAt + kPausedFor) {
                heldPos = pausedStream->playbackCurPos;
                heldStill = StreamIsPaused(pausedStream) != 0;
                releasedAt = m;
                plus(true);
            } else if (releasedAt >= 0 && m == releasedAt + 4) {
                plus(false);
            } else if (releasedAt >= 0 && m == releasedAt + 20) {
                resumedPos = pausedStream->playbackCurPos;
                playingAfter = StreamIsPlaying(pausedStream) != 0;
            }
            // The pin match's input on its own clock, which stands still while the menu is open.
            if (pressedAt < 0 || releasedAt >= 0) WalkKickAndPin(script++, Remote);
        }
        if (m_State.Get(1) == eLevelFlow_Stats)
            for (s_pad& p : Pad) p.bnew |= 0x2000;
        done = g_LevelFlow.run(m_State, 1);
        EventWait(1);
    }
    ASSERT_TRUE(done) << "the match did not end";
    if (speaking) speech.back().to = m_Capture.Samples().size() / 2;
    ASSERT_GE(pressedAt, 0) << "no line was spoken to pause";

    const std::vector<Traced> trace = TraceLines(m_Report.Text());
    const Traced* loop = nullptr;
    const Traced* pause = nullptr;
    const Traced* resume = nullptr;
    std::vector<const Traced*> lines;
    for (const Traced& t : trace) {
        if (!loop && StartsWith(t.what, "crowd loop start")) loop = &t;
        if (!pause && t.what == "pause 1") pause = &t;
        if (pause && !resume && t.what == "resume 0") resume = &t;
        if (StartsWith(t.what, "comment ") && EndsWith(t.what, " started")) lines.push_back(&t);
    }
    ASSERT_TRUE(loop && pause && resume) << m_Report.Text();
    ASSERT_FALSE(lines.empty()) << m_Report.Text();

    // Each traced line is heard on the left while it plays: its loudest quarter of a second above -30
    // dBFS and the whole line (the part held by the menu left out, the pauses between words in) above
    // -36; far above the silence between lines.
    const size_t margin = kRate / 10;
    auto heard = [&](size_t from, size_t to) {
        double loudest = -200.0;
        for (size_t at = from; at + kRate / 4 <= to; at += kRate / 20)
            loudest = std::max(loudest, Level(at, at + kRate / 4, 0));
        EXPECT_GT(loudest, -30.0) << from / double(kRate) << " s to " << to / double(kRate) << " s";
        EXPECT_GT(Level(from, to, 0), -36.0) << from / double(kRate) << " s to " << to / double(kRate) << " s";
    };
    for (const Traced* line : lines) {
        SCOPED_TRACE(line->what);
        const size_t at = SampleAt(line->retrace);
        const auto span = std::find_if(speech.begin(), speech.end(),
                                       [&](const Span& s) { return s.to + margin > at && s.from < at + margin; });
        ASSERT_NE(span, speech.end()) << "no channel played the line";
        const size_t pausedFrom = SampleAt(pause->retrace), pausedTo = SampleAt(resume->retrace);
        if (span->from < pausedFrom && span->to > pausedTo) {
            heard(std::max(at, span->from), pausedFrom);
            heard(pausedTo + margin, span->to);
        } else {
            heard(std::max(at, span->from), span->to);
        }
    }
    // Between the lines the left side is silent.
    size_t quietFrom = 0;
    for (const Span& s : speech) {
        if (s.from > quietFrom + 3 * margin) {
            EXPECT_LT(Level(quietFrom + margin, s.from - margin, 0), -60.0)
                << "between " << quietFrom / double(kRate) << " s and " << s.from / double(kRate) << " s";
        }
        quietFrom = s.to;
    }
    // The crowd loop is heard on the right from its start.
    const size_t loopAt = SampleAt(loop->retrace);
    EXPECT_GT(Level(loopAt + kRate / 4, loopAt + kRate, 1), -55.0);

    // With the pause menu open: both sides silent after a quarter of a second, no line starting, the
    // line held where it stopped and going on from there once the menu closes.
    const size_t pausedFrom = SampleAt(pause->retrace) + kRate / 4, pausedTo = SampleAt(resume->retrace);
    ASSERT_GT(pausedTo, pausedFrom + margin);
    EXPECT_LT(Level(pausedFrom, pausedTo, 0), -60.0);
    EXPECT_LT(Level(pausedFrom, pausedTo, 1), -60.0);
    for (const Traced* line : lines) {
        EXPECT_FALSE(line->retrace > pause->retrace && line->retrace < resume->retrace) << line->what;
    }
    EXPECT_TRUE(heldStill);
    EXPECT_EQ(heldPos, pausedPos);
    EXPECT_TRUE(playingAfter);
    EXPECT_GE(resumedPos, heldPos);
    EXPECT_GT(Level(pausedTo, pausedTo + kRate / 5, 0), -45.0);
}

TEST_F(SoundMatchFlowTest, TheIntrosAnnounceTheMatchAndEachWrestlerOverAPausedCrowd) {
    LEAVES_MATCH_HEAP_BLOCKS;
    constexpr size_t kRate = 32000;
    auto traced = [&](const char* what) { return m_Report.Text().find(what) != std::string::npos; };
    // Up to the crowd loop's start, the flow as it runs.
    bool done = false;
    for (int i = 0; i < 2000 && !traced("crowd loop start") && !done; ++i) {
        done = g_LevelFlow.run(m_State, 1);
        EventWait(1);
    }
    ASSERT_FALSE(done);
    ASSERT_TRUE(traced("crowd loop start")) << m_Report.Text();
    for (int i = 0; i < 30; ++i) EventWait(1);  // the loop under way
    ASSERT_TRUE(streamCrowd && StreamIsPlaying(streamCrowd));

    // The intro states' frames: the announcer's queue checked each frame until `over`, at most ten seconds.
    bool crowdHeld = true;
    auto frames = [&](const std::function<bool()>& over) {
        for (int i = 0; i < 600 && !over(); ++i) {
            CheckAnnQueue();
            EventWait(1);
            crowdHeld = crowdHeld && (!traced("music MUSIC/INTROMX.ASF") || StreamIsPaused(streamCrowd));
        }
    };
    auto announcerDone = [&] { return !streamComm || StreamIsFinished(streamComm); };
    const size_t introFrom = m_Capture.Samples().size() / 2;
    PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
    frames([&] { return traced("announcer table matchtype ") && announcerDone(); });
    OpenIntroMusicStream();
    EXPECT_TRUE(StreamIsPaused(streamCrowd));
    for (int slot = 0; slot < 2; ++slot) {
        const size_t before = m_Report.Text().size();
        PlayAnnouncerStream(slot + 2, g_Pawns[slot]);
        PlayIntroMusic(g_Pawns[slot], g_GameSettings.m_Current.selectedCharacter[slot]);
        frames([&] { return m_Report.Text().find("announcer table name ", before) != std::string::npos && announcerDone(); });
        StopMusic();
    }
    const size_t introTo = m_Capture.Samples().size() / 2;
    CloseIntroMusicStream();
    ResumeCrowd();
    for (int i = 0; i < 60; ++i) {
        CheckAnnQueue();
        EventWait(1);
    }
    EXPECT_TRUE(crowdHeld);
    EXPECT_TRUE(StreamIsPlaying(streamCrowd) && !StreamIsPaused(streamCrowd));

    // The order: location, match type; then for each wrestler his entrance music, his phrase, his name.
    std::vector<std::string> order;
    for (const Traced& t : TraceLines(m_Report.Text()))
        for (const char* what : {"announcer table location ", "announcer table matchtype ", "announcer table order ",
                                 "announcer table name ", "music MUSIC/INTROMX.ASF ", "music stop"})
            if (StartsWith(t.what, what)) order.push_back(what);
    const std::vector<std::string> expected = {
        "announcer table location ", "announcer table matchtype ",
        "music MUSIC/INTROMX.ASF ", "announcer table order ", "announcer table name ", "music stop",
        "music MUSIC/INTROMX.ASF ", "announcer table order ", "announcer table name ", "music stop"};
    EXPECT_EQ(order, expected) << m_Report.Text();

    // Heard: the announcer and the music through the intros, the crowd after.
    EXPECT_GT(Level(introFrom, introTo, 1), -45.0);
    const size_t after = m_Capture.Samples().size() / 2;
    EXPECT_GT(Level(after - kRate / 2, after, 1), -55.0);

    // The match is ended and the level torn down.
    g_LevelFlow.SetGameOver(0);
    for (int i = 0; i < 3000 && !done; ++i) {
        if (m_State.Get(1) == eLevelFlow_Stats)
            for (s_pad& p : Pad) p.bnew |= 0x2000;
        done = g_LevelFlow.run(m_State, 1);
        EventWait(1);
    }
    EXPECT_TRUE(done);
}

}  // namespace
