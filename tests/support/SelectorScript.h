// Input scripts that drive the torvane program through the debug selector into matches.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

// The frames the match flow's loading screen takes before a match set up by the selector starts: the
// picture fading in around the load of its archive, and fading out once the level has loaded. What an
// input script does in a match comes that much after the selector's answers.
constexpr int kLoadingScreenFrames = 132;

// The first remote's answers to the selector from frame `start`: "Standard"; wrestler 5, model A,
// controller "1", AI on or off; wrestler 9, model B, controller "2", AI on or off; the first arena. Each
// answer moves the highlight down `rows` times and presses A. The remote must be connected already.
inline void SelectorSinglesAnswers(std::ostringstream& s, int start, bool secondAI = true, bool firstAI = false) {
    int frame = start;
    auto press = [&](const char* button) {
        s << frame << " remote 0 hold " << button << "\n" << frame + 2 << " remote 0 hold\n";
        frame += 8;
    };
    for (int rows : {0, 4, 0, 0, firstAI ? 1 : 0, 8, 1, 1, secondAI ? 1 : 0, 0}) {
        for (int i = 0; i < rows; ++i) press("down");
        press("a");
        frame += 6;
    }
}

// The post-match boards come up at frame `shown`: remote 0 confirms the first board with A and, for a
// human second wrestler on controller "2", remote 1 (connected for it) confirms the second; then remote
// 0's A takes the end menu's first item, "Exit". `classic` presses remote 0's classic controller's A.
// The selector is back about 90 frames after `shown`.
constexpr int kPostMatchExitFrames = 90;
inline void PostMatchExit(std::ostringstream& s, int shown, bool secondHuman, bool classic = false,
                          bool firstHuman = true) {
    const char* press = classic ? " remote 0 classic a\n" : " remote 0 hold a\n";
    const char* release = classic ? " remote 0 classic\n" : " remote 0 hold\n";
    if (secondHuman) s << shown + 1 << " remote 1 connect\n";
    s << shown + 8 << press;
    if (secondHuman) s << shown + 8 << " remote 1 hold a\n";
    s << shown + 10 << release;
    if (secondHuman) s << shown + 10 << " remote 1 hold\n";
    // With computer players only the menu is open at once and the first A has already left.
    if (firstHuman || secondHuman) s << shown + 16 << press << shown + 18 << release;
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

