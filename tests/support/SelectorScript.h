// Input scripts that drive the torvane program through the debug selector into matches.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

// The frames the match flow's loading screen takes before a match set up by the selector starts: the
// picture fading in around the load of its archive, and fading out once the level has loaded. What an
// input script does in a match comes that much after the selector's answers.
constexpr int kLoadingScreenFrames = 132;

// The first remote's answers to the selector from frame `start`: "Standard" (or the match `matchRow`
// rows down the list: 2 "Steel Cage"); wrestler 5 (or the one `firstRows` rows down the list), model A,
// controller "1", AI on or off; wrestler 9, model B, controller "2", AI on or off; the first arena. Each
// answer moves the highlight down `rows` times and presses A. The remote must be connected already.
inline void SelectorSinglesAnswers(std::ostringstream& s, int start, bool secondAI = true, bool firstAI = false,
                                   int matchRow = 0, int firstRows = 4) {
    int frame = start;
    auto press = [&](const char* button) {
        s << frame << " remote 0 hold " << button << "\n" << frame + 2 << " remote 0 hold\n";
        frame += 8;
    };
    for (int rows : {matchRow, firstRows, 0, 0, firstAI ? 1 : 0, 8, 1, 1, secondAI ? 1 : 0, 0}) {
        for (int i = 0; i < rows; ++i) press("down");
        press("a");
        frame += 6;
    }
}

// The post-match boards take a player's confirm once they have slid in: the second board lands this many
// frames after they come up (0.75 s).
constexpr int kBoardsLanded = 45;

// The post-match boards come up at frame `shown`: remote 0 confirms the first board with A once the
// boards have landed; then remote 0's A takes the end menu's first item, "Exit". `classic` presses remote
// 0's classic controller's A. For a human second wrestler on controller "2", remote 1 is connected for it
// and presses A with remote 0: connected as the boards come up, it is not there yet when they do and its
// board is ready at once; with `secondInTime` it is connected 40 frames before them (the caller's script
// has nothing after that frame yet) and confirms the second board itself. The selector is back about 130
// frames after `shown`.
constexpr int kPostMatchExitFrames = 130;
inline void PostMatchExit(std::ostringstream& s, int shown, bool secondHuman, bool classic = false,
                          bool firstHuman = true, bool secondInTime = false) {
    const char* press = classic ? " remote 0 classic a\n" : " remote 0 hold a\n";
    const char* release = classic ? " remote 0 classic\n" : " remote 0 hold\n";
    const int confirm = shown + kBoardsLanded + 3;
    if (secondHuman) s << (secondInTime ? shown - 40 : shown + 1) << " remote 1 connect\n";
    s << confirm << press;
    if (secondHuman) s << confirm << " remote 1 hold a\n";
    s << confirm + 2 << release;
    if (secondHuman) s << confirm + 2 << " remote 1 hold\n";
    // With computer players only the menu is open at once and the first A has already left.
    if (firstHuman || secondHuman) s << confirm + 8 << press << confirm + 10 << release;
}

// The post-match boards come up this many frames after the shortcut.
constexpr int kShortcutBoardsShown = 15;

// A remote in slot 0 answering the selector once per start frame (above; the second wrestler on AI
// unless `secondAI` is false, the first on AI if `firstAI`). 500 frames after each start (and the loading
// screen's), minus, 1 and Z held together (the development shortcut) give the match to pawn 0; the
// post-match boards that follow are confirmed and left with "Exit".
inline std::string SelectorMatchScript(std::initializer_list<int> starts = {100}, bool secondAI = true,
                                       bool firstAI = false) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    for (const int start : starts) {
        SelectorSinglesAnswers(s, start, secondAI, firstAI);
        const int shortcut = start + 500 + kLoadingScreenFrames;
        s << shortcut << " remote 0 hold minus 1 z\n" << shortcut + 4 << " remote 0 hold\n";
        PostMatchExit(s, shortcut + kShortcutBoardsShown, !secondAI, false, !firstAI);
    }
    return s.str();
}


// ---- The pause and post-match scripts: the sample match (data/scripts/match.txt) with the pause menu
// played over it and the post-match screen answered.

// Remote `remote` presses `buttons` (of the remote, or of its classic controller) at `frame` for two
// frames.
inline void PressRemote(std::ostringstream& s, int frame, int remote, const char* buttons, bool classic = false) {
    const char* how = classic ? " classic" : " hold";
    s << frame << " remote " << remote << how << " " << buttons << "\n"
      << frame + 2 << " remote " << remote << how << "\n";
}

// The sample match's play from frame `start` (match.txt plays it from kSamplePlayStart, once its
// loading screen has gone): remote 0 takes its nunchuk and walks wrestler 1 toward wrestler 2 from
// start + 100 for twenty frames, then a classic controller whose X floors wrestler 2 at start + 160 and
// whose A pins him at start + 300. Wrestler 2 does not shake; the count of three wins, and the post-match
// boards come up kSamplePlayBoards frames after `start`.
constexpr int kSamplePlayStart = 523;
constexpr int kSamplePlayBoards = 1044;
inline void SamplePlay(std::ostringstream& s, int start) {
    s << start << " remote 0 connect nunchuk\n"
      << start + 100 << " remote 0 stick 0.399995 0.00191923\n"
      << start + 120 << " remote 0 stick 0 0\n"
      << start + 140 << " remote 0 connect classic\n"
      << start + 160 << " remote 0 classic x\n"
      << start + 164 << " remote 0 classic\n"
      << start + 300 << " remote 0 classic a\n"
      << start + 304 << " remote 0 classic\n";
}

// The post-match screen of a match played by remote 0's classic controller against remote 1's (also a
// classic controller here): at `at`, once the boards have been up long enough, both press A (each
// board ready, the menu opens); then remote 0 takes "Restart" (down, A) or "Exit" (A). A restarted
// match's play can start kRestartPlay frames after `at`.
constexpr int kRestartPlay = 338;
inline void PostMatchAnswer(std::ostringstream& s, int at, bool restart) {
    s << at << " remote 0 classic a\n" << at << " remote 1 classic a\n";
    s << at + 2 << " remote 0 classic\n" << at + 2 << " remote 1 classic\n";
    if (restart) PressRemote(s, at + 8, 0, "down", true);
    PressRemote(s, at + (restart ? 16 : 8), 0, "a", true);
}

// Remote 0 presses `buttons` in turn from `frame`, `gap` frames apart.
inline void PressInTurn(std::ostringstream& s, int frame, std::initializer_list<const char*> buttons, int gap = 8) {
    for (const char* b : buttons) {
        PressRemote(s, frame, 0, b);
        frame += gap;
    }
}

// The selector's answers for the sample match, both wrestlers human, and remote 0's nunchuk plugged in
// when the sample's play would start.
inline void SampleMatchSetUp(std::ostringstream& s) {
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    s << kSamplePlayStart << " remote 0 connect nunchuk\n";
}

// Script A: the sample match paused on remote 0 at kPauseAt: down twice and A open the controls list;
// remote 1 is plugged in with a classic controller at kPauseAt + 130 and right shows that controller's
// buttons at kPauseAt + 140; B goes back to the main rows; down four times, A, left and A switch the
// help hints off; plus resumes at kPauseAt + 230. The sample's play follows from kPauseAt + 240; its
// post-match boards stay kBoardsLook frames, then both players confirm and remote 0 takes "Restart".
// The restarted match is played the same way; its boards are confirmed after a second and left with
// "Exit" to the selector; the run's last frame is kScriptAFrames.
constexpr int kPauseAt = 640;
constexpr int kBoardsLook = 212;
constexpr int kScriptAFrames = 3900;
inline std::string PauseScriptA() {
    std::ostringstream s;
    SampleMatchSetUp(s);
    const int p = kPauseAt;
    PressInTurn(s, p, {"plus"});
    PressInTurn(s, p + 90, {"down", "down", "a"});
    s << p + 130 << " remote 1 connect classic\n";
    PressInTurn(s, p + 140, {"right", "b"}, 20);
    PressInTurn(s, p + 170, {"down", "down", "down", "down", "a", "left", "a"});
    PressInTurn(s, p + 230, {"plus"});
    const int play = p + 240;
    SamplePlay(s, play);
    const int restartAt = play + kSamplePlayBoards + kBoardsLook;
    PostMatchAnswer(s, restartAt, true);
    const int replay = restartAt + kRestartPlay;
    SamplePlay(s, replay);
    // The restarted match's boards come up a few frames later than the first's (its loading screen
    // waited more frames); the answer leaves them a second.
    PostMatchAnswer(s, replay + kSamplePlayBoards + 60, false);
    return s.str();
}

// Script B: the sample match paused on remote 0 at kPauseAt: down and A ask whether to restart, left
// and A confirm; the match loads again and is paused at kPauseAt + kReplayPause: down five times and A
// ask whether to quit, B answers no, A asks again, left and A confirm: the match ends without its
// post-match screen and the selector comes back.
constexpr int kReplayPause = 600;
constexpr int kScriptBFrames = 1500;
inline std::string PauseScriptB() {
    std::ostringstream s;
    SampleMatchSetUp(s);
    PressInTurn(s, kPauseAt, {"plus"});
    PressInTurn(s, kPauseAt + 10, {"down", "a"});
    PressInTurn(s, kPauseAt + 40, {"left", "a"}, 10);
    const int q = kPauseAt + kReplayPause;
    PressInTurn(s, q, {"plus"});
    PressInTurn(s, q + 10, {"down", "down", "down", "down", "down", "a"});
    PressInTurn(s, q + 80, {"b", "a", "left", "a"}, 20);
    return s.str();
}
