// End to end as the torvane program, on the repository's sample match with the sound trace: the match's
// streams and crowd loop come up with the arena, the crowd chants as the intro camera starts and the bell
// rings at the start, the walk steps and the kick whooshes, the winner is announced phrase first, the
// crowd loop is cut and the victory music loops ten monitor frames later, and the streams go with the
// level; the two commentators open the match in turn; a step sounds once; the crowd is heard from its
// start; two runs print and play the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunFrames = 1700;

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

// The level in dBFS of the left samples of a 16-bit stereo WAV from `from` seconds for `seconds`.
double LeftLevel(const std::string& wav, double from, double seconds) {
    constexpr size_t kHeader = 44, kRate = 32000;
    const size_t first = kHeader + size_t(from * kRate) * 4, count = size_t(seconds * kRate);
    if (wav.size() < first + count * 4) return -200.0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        int16_t v;
        std::memcpy(&v, wav.data() + first + i * 4, 2);
        sum += double(v) * v;
    }
    return 20.0 * std::log10(std::sqrt(sum / double(count)) / 32768.0 + 1e-12);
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

    const size_t started = out.find("Heap LevelFlow: Systems Started Up: ");
    ASSERT_NE(started, std::string::npos) << out;
    const TraceLine loaded = Find(out, "streams loaded", started);
    const TraceLine loop = Find(out, "crowd loop start entry ", loaded.at);
    const TraceLine chant = Find(out, "crowd group 2 kind 1 ", loop.at);
    const TraceLine bell = Find(out, "sfx group 2 kind 0 ", chant.at);
    const TraceLine step = Find(out, "sfx group 0 kind 12 ", bell.at);
    const TraceLine whoosh = Find(out, "sfx group 26 kind 0 ", step.at);
    const TraceLine winner = Find(out, "announcer table winner group 0 ", whoosh.at);
    const TraceLine name = Find(out, "announcer table winnerstart group ", winner.at);
    for (const TraceLine& l : {loaded, loop, chant, bell, step, whoosh, winner, name}) ASSERT_GE(l.retrace, 0) << out;
    EXPECT_EQ(loop.retrace, loaded.retrace);

    // The opening exchange: one commentator's match-start line, then the other's answer, heard to its end
    // before the kick's knockdown line.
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
    const TraceLine next = Find(out, "comment ", answer.at + 1);
    ASSERT_GE(next.retrace, 0) << out;
    EXPECT_NE(out.find(" category KNOCKDOWN ", next.at), std::string::npos);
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

    ASSERT_EQ(second.status, 0) << second.out;
    std::vector<std::string> a, b;
    for (const std::string* o : {&first.out, &second.out})
        for (size_t at = o->find("Audio "); at != std::string::npos; at = o->find("Audio ", at + 1))
            (o == &first.out ? a : b).push_back(o->substr(at, o->find('\n', at) - at));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(wav == wavAgain);
}

}  // namespace
