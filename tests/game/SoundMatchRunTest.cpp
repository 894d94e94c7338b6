// End to end as the torvane program, on the repository's sample match with the sound trace: the match's
// streams and crowd loop come up with the arena, the crowd chants as the intro camera starts and the bell
// rings at the start, the walk steps and the kick whooshes, the winner is announced phrase first, the
// crowd loop is cut and the victory music loops ten monitor frames later, and the streams go with the
// level; the two commentators open the match in turn; a step sounds once; the crowd is heard from its
// start; two runs print and play the same. Then the same match with a punch and the pause menu: each
// line after the moment it calls, answers by the other commentator, silence while paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunFrames = 1760;

// The retrace and place of the first "Audio <retrace>: <what>..." line at or after `from`; -1 when none.
struct TraceLine {
    int retrace = -1;
    size_t at = std::string::npos;
};
TraceLine Find(const std::string& out, const std::string& what, size_t from = 0) {
    for (size_t at = out.find("Audio ", from); at != std::string::npos; at = out.find("Audio ", at + 1)) {
        unsigned retrace = 0;
        int used = 0;
        if (std::sscanf(out.c_str() + at + 6, "%u: %n", &retrace, &used) == 1 &&
            out.compare(at + 6 + size_t(used), what.size(), what) == 0)
            return {int(retrace), at};
    }
    return {};
}

// The match's first sounds: after the systems start up, the streams load, the crowd loop starts and the
// crowd chants as the intro camera starts.
struct Opening {
    TraceLine loaded, loop, chant;
};
Opening FindOpening(const std::string& out) {
    const size_t started = out.find("Heap LevelFlow: Systems Started Up: ");
    if (started == std::string::npos) return {};
    Opening o;
    o.loaded = Find(out, "streams loaded", started);
    o.loop = Find(out, "crowd loop start entry ", o.loaded.at);
    o.chant = Find(out, "crowd group 2 kind 1 ", o.loop.at);
    return o;
}

// The level in dBFS of one channel (0 left, 1 right) of a 16-bit stereo WAV from `from` seconds for
// `seconds`.
double Level(const std::string& wav, double from, double seconds, int channel) {
    constexpr size_t kHeader = 44, kRate = 32000;
    const size_t first = kHeader + size_t(from * kRate) * 4, count = size_t(seconds * kRate);
    if (wav.size() < first + count * 4) return -200.0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        int16_t v;
        std::memcpy(&v, wav.data() + first + i * 4 + size_t(channel) * 2, 2);
        sum += double(v) * v;
    }
    return 20.0 * std::log10(std::sqrt(sum / double(count)) / 32768.0 + 1e-12);
}
double LeftLevel(const std::string& wav, double from, double seconds) { return Level(wav, from, seconds, 0); }

// The text of the trace line at `at`, from "Audio" to the end of its line.
std::string LineAt(const std::string& out, size_t at) { return out.substr(at, out.find('\n', at) - at); }

// One channel (0 left, 1 right) of a 16-bit stereo WAV.
std::vector<int16_t> Channel(const std::string& wav, int channel) {
    constexpr size_t kHeader = 44;
    std::vector<int16_t> out;
    for (size_t at = kHeader + size_t(channel) * 2; at + 2 <= wav.size(); at += 4) {
        int16_t v;
        std::memcpy(&v, wav.data() + at, 2);
        out.push_back(v);
    }
    return out;
}

// Where the crowd loop or the victory music plays by the trace, in retraces: from each crowd loop start
// to its stop, from the music's start to the streams' unloading (the level's teardown stops it a few
// retraces before that line), or to `end`.
struct Span {
    int from, to;
};
std::vector<Span> LoopsPlaying(const std::string& out, int end) {
    std::vector<Span> spans;
    for (TraceLine s = Find(out, "crowd loop start"); s.retrace >= 0; s = Find(out, "crowd loop start", s.at + 1)) {
        const TraceLine stop = Find(out, "crowd loop stop", s.at);
        spans.push_back({s.retrace, stop.retrace >= 0 ? stop.retrace : end});
    }
    for (TraceLine m = Find(out, "music "); m.retrace >= 0; m = Find(out, "music ", m.at + 1)) {
        if (!LineAt(out, m.at).ends_with(" loop")) continue;
        const TraceLine gone = Find(out, "streams unloaded", m.at);
        spans.push_back({m.retrace, gone.retrace >= 0 ? gone.retrace - 10 : end});
    }
    return spans;
}

// While a loop plays (from a second after it starts, when its rings are primed), no run of 64 samples of
// digital silence in either channel; and wherever the output falls silent (64 zeros on both sides), it has
// faded: the last millisecond before peaks at no more than a quarter of the 10 ms before that.
void ExpectNoHolesAndNoClicks(const std::string& wav, const std::string& out, int end) {
    constexpr double kSamplesPerRetrace = 32000.0 / 60.0;
    const std::vector<int16_t> ch[2] = {Channel(wav, 0), Channel(wav, 1)};
    const std::vector<Span> spans = LoopsPlaying(out, end);
    ASSERT_FALSE(spans.empty()) << out;
    for (const Span& span : spans) {
        const size_t from = size_t((span.from + 60) * kSamplesPerRetrace);
        const size_t to = std::min(ch[0].size(), size_t(span.to * kSamplesPerRetrace));
        for (int c = 0; c < 2; ++c) {
            size_t run = 0;
            for (size_t i = from; i < to; ++i) {
                run = ch[c][i] == 0 ? run + 1 : 0;
                ASSERT_LT(run, 64u) << "channel " << c << " silent at retrace " << i / kSamplesPerRetrace;
            }
        }
    }
    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < to; ++i) p = std::max({p, std::abs(int(ch[0][i])), std::abs(int(ch[1][i]))});
        return p;
    };
    for (size_t i = 352; i + 64 <= ch[0].size(); ++i) {
        if (ch[0][i - 1] == 0 && ch[1][i - 1] == 0) continue;
        if (peak(i, i + 64) != 0) continue;
        EXPECT_LE(peak(i - 32, i) * 4, peak(i - 352, i - 32)) << "silent from retrace " << i / kSamplesPerRetrace;
    }
}
TEST(SoundMatchRun, TheMatchsStreamsEffectsAnnouncerAndMusicComeInTheirOrder) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path dir = ScriptFolder("match.txt", Bytes(std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt"));
    ASSERT_FALSE(dir.empty());
    auto run = [&](const char* wav) {
        return RunCommand(TorvaneCommand() + " --trace-audio --frames " + std::to_string(kRunFrames) + " --input " +
                          (dir / "match.txt").string() + " --audio-out " + (dir / wav).string());
    };
    const ProgramRun first = run("first.wav");
    const ProgramRun second = run("second.wav");
    const std::string wav = Bytes(dir / "first.wav"), wavAgain = Bytes(dir / "second.wav");
    fs::remove_all(dir);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string& out = first.out;

    const auto [loaded, loop, chant] = FindOpening(out);
    const TraceLine bell = Find(out, "sfx group 2 kind 0 ", chant.at);
    const TraceLine step = Find(out, "sfx group 0 kind 12 ", bell.at);
    const TraceLine whoosh = Find(out, "sfx group 26 kind 0 ", step.at);
    const TraceLine winner = Find(out, "announcer table winner group 0 ", whoosh.at);
    const TraceLine name = Find(out, "announcer table winnerstart group ", winner.at);
    for (const TraceLine& l : {loaded, loop, chant, bell, step, whoosh, winner, name}) ASSERT_GE(l.retrace, 0) << out;
    EXPECT_EQ(loop.retrace, loaded.retrace);

    // The opening exchange: one commentator's match-start line, then the other's answer; the kick's
    // knockdown line follows it, cutting it short if it is still being spoken (which lines are picked
    // follows the game's random numbers).
    const TraceLine opener = Find(out, "comment ", loaded.at);
    ASSERT_GE(opener.retrace, 0) << out;
    const std::string openerText = out.substr(opener.at, out.find('\n', opener.at) - opener.at);
    ASSERT_NE(openerText.find(" type 0 category MATCHSTART "), std::string::npos) << openerText;
    const TraceLine answer = Find(out, "comment ", opener.at + 1);
    ASSERT_GE(answer.retrace, 0) << out;
    const std::string answerText = out.substr(answer.at, out.find('\n', answer.at) - answer.at);
    EXPECT_NE(answerText.find(" type 1 category MATCHSTART "), std::string::npos) << answerText;
    EXPECT_NE(answerText.find(" started"), std::string::npos) << answerText;
    const size_t speaker = std::string("comment ").size();
    EXPECT_NE(openerText.substr(openerText.find("comment ") + speaker, 1),
              answerText.substr(answerText.find("comment ") + speaker, 1));
    TraceLine next = Find(out, "comment ", answer.at + 1);
    ASSERT_GE(next.retrace, 0) << out;
    // The same line's "cut" record: everything after the retrace alike but its last word.
    const auto spoken = [&](const TraceLine& l) {
        const std::string text = LineAt(out, l.at);
        return text.substr(text.find(": ") + 2, text.rfind(' ') - text.find(": ") - 2);
    };
    if (spoken(next) == spoken(answer) && LineAt(out, next.at).ends_with(" cut")) {
        next = Find(out, "comment ", next.at + 1);
        ASSERT_GE(next.retrace, 0) << out;
    }
    EXPECT_NE(LineAt(out, next.at).find(" category KNOCKDOWN "), std::string::npos) << LineAt(out, next.at);
    EXPECT_EQ(out.compare(out.find('\n', next.at) - 8, 8, " started"), 0) << out.substr(next.at, 120);

    // A step sounds once as the walk passes its key: never on two retraces in a row.
    for (TraceLine a = Find(out, "sfx group 0 kind 12 "), b; a.retrace >= 0; a = b) {
        b = Find(out, "sfx group 0 kind 12 ", a.at + 1);
        if (b.retrace >= 0) {
            EXPECT_GT(b.retrace - a.retrace, 1) << "steps at " << a.retrace << " and " << b.retrace;
        }
    }
    EXPECT_LE(chant.retrace - loop.retrace, 5);  // the intro camera starts just after the arena shows
    EXPECT_GT(bell.retrace - chant.retrace, 100);  // two seconds of countdown before the bell

    // The victory music: the loop is cut, ten frames on the music loops.
    const TraceLine cut = Find(out, "crowd loop stop", winner.at > 200 ? winner.at - 200 : 0);
    const TraceLine music = Find(out, "music MUSIC/VICMUSIC.ASF entry ", cut.at);
    ASSERT_GE(cut.retrace, 0) << out;
    ASSERT_GE(music.retrace, 0) << out;
    EXPECT_EQ(music.retrace - cut.retrace, 10);
    EXPECT_NE(out.find(" loop\n", music.at), std::string::npos);
    // The victory music is asked for once: the loop it cut is not cut again while the music plays, and
    // no comment starts once the winner is announced.
    const TraceLine cutAgain = Find(out, "crowd loop stop", music.at);
    ASSERT_GE(cutAgain.retrace, 0) << out;
    EXPECT_EQ(Find(out, "crowd loop start", cutAgain.at).retrace, -1) << out.substr(music.at);
    EXPECT_EQ(Find(out, "music ", music.at + 1).retrace, -1) << out.substr(music.at);
    for (TraceLine c = Find(out, "comment ", winner.at); c.retrace >= 0; c = Find(out, "comment ", c.at + 1))
        EXPECT_NE(out.compare(out.find('\n', c.at) - 8, 8, " started"), 0) << out.substr(c.at, 120);

    // The streams go with the level, after every other sound.
    const TraceLine unloaded = Find(out, "streams unloaded", music.at);
    ASSERT_GE(unloaded.retrace, 0) << out;
    EXPECT_EQ(out.find("Audio ", unloaded.at + 1), std::string::npos) << out.substr(unloaded.at);

    // The crowd is heard from its start, softly: one second after the loop starts, the output is above
    // -55 dBFS and below -20 dBFS.
    const double crowd = LeftLevel(wav, loop.retrace / 60.0 + 0.5, 1.0);
    EXPECT_GT(crowd, -55.0);
    EXPECT_LT(crowd, -20.0);

    // The crowd loop and the victory music play without a hole, and nothing stops with a click.
    ExpectNoHolesAndNoClicks(wav, out, kRunFrames);

    ASSERT_EQ(second.status, 0) << second.out;
    std::vector<std::string> a, b;
    for (const std::string* o : {&first.out, &second.out})
        for (size_t at = o->find("Audio "); at != std::string::npos; at = o->find("Audio ", at + 1))
            (o == &first.out ? a : b).push_back(o->substr(at, o->find('\n', at) - at));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(wav == wavAgain);
}

// A match left alone for a minute: the crowd loop goes round seven times without a hole.
TEST(SoundMatchRun, AnIdleMatchsCrowdLoopGoesRoundWithoutAHole) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    constexpr int kIdleFrames = 520 + 60 * 60;
    std::ostringstream script;
    script << "1 remote 0 connect\n";
    SelectorSinglesAnswers(script, 100, false);
    const fs::path dir = ScriptFolder("idle.txt", script.str());
    ASSERT_FALSE(dir.empty());
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-audio --frames " + std::to_string(kIdleFrames) +
                                      " --input " + (dir / "idle.txt").string() + " --audio-out " +
                                      (dir / "idle.wav").string());
    const std::string wav = Bytes(dir / "idle.wav");
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const TraceLine loop = Find(run.out, "crowd loop start");
    ASSERT_GE(loop.retrace, 0) << run.out;
    ASSERT_GT(Channel(wav, 0).size(), size_t(loop.retrace + 60 * 60) * 32000 / 60);
    ExpectNoHolesAndNoClicks(wav, run.out, kIdleFrames);
}

// The sample match with a punch before the kick and the pause menu opened during the pin: remote 0
// walks wrestler 1 up, punches (A with the nunchuk) once the opening exchange is over, walks up again,
// kicks wrestler 2 down with a classic controller and pins him; plus opens the pause menu while the pin
// is being called and closes it a second later. Wrestler 2 does not shake; the post-match boards are
// left with "Exit".
constexpr int kExchangePlay = 532, kExchangePause = 1120, kExchangeResume = 1180, kExchangeBoards = 1778,
              kExchangeFrames = 1950;
std::string ExchangeScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    const int p = kExchangePlay;
    s << p << " remote 0 connect nunchuk\n";
    s << p + 100 << " remote 0 stick 0.399995 0.00191923\n" << p + 120 << " remote 0 stick 0 0\n";
    PressRemote(s, p + 191, 0, "a");
    s << p + 261 << " remote 0 stick 0.399995 0.00191923\n" << p + 271 << " remote 0 stick 0 0\n";
    s << p + 281 << " remote 0 connect classic\n";
    PressRemote(s, p + 301, 0, "x", true);
    PressRemote(s, p + 441, 0, "a", true);
    PressRemote(s, kExchangePause, 0, "plus", true);
    PressRemote(s, kExchangeResume, 0, "plus", true);
    PostMatchExit(s, kExchangeBoards, true, true);
    return s.str();
}

TEST(SoundMatchRun, PunchKickPinAndPauseSpeakAndSoundInTheirOrder) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path dir = ScriptFolder("exchange.txt", ExchangeScript());
    ASSERT_FALSE(dir.empty());
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-audio --frames " + std::to_string(kExchangeFrames) +
                                      " --input " + (dir / "exchange.txt").string() + " --audio-out " +
                                      (dir / "run.wav").string());
    const std::string wav = Bytes(dir / "run.wav");
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;

    // The order of the match's sounds and lines.
    const auto [loaded, loop, chant] = FindOpening(out);
    const TraceLine opener = Find(out, "comment ", chant.at);
    const TraceLine bell = Find(out, "sfx group 2 kind 0 ", chant.at);
    const TraceLine step = Find(out, "sfx group 0 kind 12 ", bell.at);
    const TraceLine punch = Find(out, "sfx group 17 kind 0 ", step.at);
    // A moment's line may be traced just before the sound of that retrace.
    auto call = [&](const char* category, const TraceLine& after) {
        for (TraceLine c = Find(out, "comment ", after.at != std::string::npos && after.at > 200 ? after.at - 200 : 0);
             c.retrace >= 0; c = Find(out, "comment ", c.at + 1))
            if (c.retrace >= after.retrace && LineAt(out, c.at).find(category) != std::string::npos) return c;
        return TraceLine{};
    };
    const TraceLine strike = call(" category Strike ", punch);
    const TraceLine kick = Find(out, "sfx group 26 kind 0 ", strike.at);
    const TraceLine knockdown = call(" category KNOCKDOWN ", kick);
    const TraceLine pin = call(" category Pin ", knockdown);
    const TraceLine pause = Find(out, "pause 1", pin.at);
    const TraceLine resume = Find(out, "resume 0", pause.at);
    const TraceLine winner = Find(out, "announcer table winner group 0 ", resume.at);
    const TraceLine name = Find(out, "announcer table winnerstart group ", winner.at);
    const TraceLine cut = Find(out, "crowd loop stop", name.at > 200 ? name.at - 200 : 0);
    const TraceLine music = Find(out, "music MUSIC/VICMUSIC.ASF entry ", cut.at);
    const TraceLine unloaded = Find(out, "streams unloaded", music.at);
    for (const TraceLine& l : {loaded, loop, chant, opener, bell, step, punch, strike, kick, knockdown, pin, pause,
                               resume, winner, name, cut, music, unloaded})
        ASSERT_GE(l.retrace, 0) << out;
    EXPECT_NE(LineAt(out, opener.at).find(" type 0 category MATCHSTART "), std::string::npos) << LineAt(out, opener.at);
    EXPECT_GT(pin.retrace, knockdown.retrace);
    EXPECT_EQ(music.retrace - cut.retrace, 10);

    // Every comment line: no line twice in a row, the answer of an exchange by the other commentator,
    // both commentators heard, none starting while paused or once the winner is announced.
    std::string lastLine;
    int lastSpeaker = -1;
    bool spoke[2] = {false, false};
    for (TraceLine c = Find(out, "comment "); c.retrace >= 0; c = Find(out, "comment ", c.at + 1)) {
        const std::string text = LineAt(out, c.at);
        int speaker = -1, type = -1;
        char line[64] = {}, how[16] = {};
        ASSERT_EQ(std::sscanf(text.c_str() + text.find("comment "), "comment %d type %d category %*s line %63s entry %*d %15s",
                              &speaker, &type, line, how),
                  4)
            << text;
        if (std::string(how) != "started") continue;
        ASSERT_TRUE(speaker == 0 || speaker == 1) << text;
        spoke[speaker] = true;
        EXPECT_NE(line, lastLine) << text;
        if (type != 0) {
            EXPECT_NE(speaker, lastSpeaker) << text;
        }
        EXPECT_FALSE(c.retrace > pause.retrace && c.retrace < resume.retrace) << text;
        EXPECT_LT(c.at, winner.at) << text;
        lastLine = line;
        lastSpeaker = speaker;
    }
    EXPECT_TRUE(spoke[0] && spoke[1]);

    // The pause menu silences both channels within a quarter of a second; the line being spoken when it
    // opened goes on after it closes.
    const double pausedFrom = pause.retrace / 60.0 + 0.25, pausedFor = (resume.retrace - pause.retrace) / 60.0 - 0.3;
    EXPECT_LT(Level(wav, pausedFrom, pausedFor, 0), -60.0);
    EXPECT_LT(Level(wav, pausedFrom, pausedFor, 1), -60.0);
    EXPECT_GT(Level(wav, resume.retrace / 60.0, 0.4, 0), -45.0);
}

}  // namespace
