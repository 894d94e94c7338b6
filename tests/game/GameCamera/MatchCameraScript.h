// The input script of the sample singles match played as a torvane process: the selector's singles
// match (wrestler 1 in costume A on remote 0, wrestler 2 in costume B on controller 2), the walk-up and
// kick, the wait while wrestler 2 lies on the ground and gets up, a short walk and KICK with the stick
// toward him (the finisher, whose shot owns the view for its second), a step and the kick again, and
// ACTION over him: the pin wins. Both players confirm their post-match boards and the first takes "Exit"
// back to the selector.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/ViewStick.h"

// The script's frames after the selector's answers at 100, the loading screen's frames included: the
// finisher's walk and press, the second kick's step and press, the pin's ACTION, and the frame the
// post-match boards come up at.
constexpr int kFinisherWalk = 1220, kFinisherWalkFrames = 11, kFinisherPress = 1260;
constexpr int kSecondKickStep = 1350, kSecondKickStepFrames = 4, kSecondKick = 1390;
constexpr int kPinAction = 1530, kBoardsShown = 2274;
// The run's frame limit: the selector is back by then.
constexpr int kRunFrames = kBoardsShown + kPostMatchExitFrames + 40;
// How far the stick leans toward wrestler 2 for the finisher: it reads as toward, too little to walk.
constexpr float kFinisherToward = 0.2f;

// The pictures looked at, and what the trace must show at each: both wrestlers standing before the first
// kick, wrestler 2 lying on the ground after it, the finisher's shot, the pin; and the winner's
// celebration, under the winner's banner.
constexpr int kBeforeKickShown = 695, kGroundedShown = 901, kShotShown = 1300, kPinShown = 1650;
constexpr int kCelebrationShown = 2150;

// The script with `Extra` lines (wrestler 2's pad, say) merged in by frame; on a frame both name, the
// script's own lines come first.
inline std::string CameraMatchScript(const std::string& Extra = std::string()) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    WalkUpAndKick(s, 100);
    const FViewStick Toward = StickThroughMatchView(-1.0f, 0.0f, kFinisherToward);
    s << kFinisherWalk - 10 << " remote 0 connect nunchuk\n"
      << kFinisherWalk << " remote 0 stick " << SinglesWalkStick() << "\n"
      << kFinisherWalk + kFinisherWalkFrames << " remote 0 stick 0 0\n"
      << kFinisherPress << " remote 0 stick " << Toward.x << " " << Toward.y << "\n"
      << kFinisherPress << " remote 0 hold z\n"
      << kFinisherPress + 1 << " remote 0 hold z a\n"
      << kFinisherPress + 5 << " remote 0 hold\n"
      << kFinisherPress + 10 << " remote 0 stick 0 0\n";
    s << kSecondKickStep << " remote 0 stick " << SinglesWalkStick() << "\n"
      << kSecondKickStep + kSecondKickStepFrames << " remote 0 stick 0 0\n"
      << kSecondKick - 20 << " remote 0 connect classic\n"
      << kSecondKick << " remote 0 classic x\n"
      << kSecondKick + 4 << " remote 0 classic\n"
      << kPinAction << " remote 0 classic a\n"
      << kPinAction + 4 << " remote 0 classic\n";
    PostMatchExit(s, kBoardsShown, true, true);
    std::vector<std::pair<long, std::string>> Lines;
    for (const std::string& Text : {s.str(), Extra}) {
        std::istringstream In(Text);
        for (std::string Line; std::getline(In, Line);)
            if (!Line.empty()) Lines.emplace_back(std::stol(Line), Line);
    }
    std::stable_sort(Lines.begin(), Lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string Out;
    for (const auto& Line : Lines) Out += Line.second + "\n";
    return Out;
}
