// One frame of the game's 60 Hz loop, as the tests step the game, the pawns and the timers by it.
#pragma once

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
