// The developer trace of the arena's effects (the host's --trace-arena): after each camera frame of a
// level, a line "Arena at <retrace>: <what>" whenever the crowd's activity changes, once a second with
// how many people of the crowd changed frame, when a rope side starts and stops moving (with how far
// its inner points went out and up), when the camera flashes switch and where each flash is placed, when
// a trail's count of live point pairs changes or the trail ends, and when a shock ring starts and ends.
#pragma once

// Looks at the arena's effects after the level manager's camera frame.
void ArenaTraceFrame();
// A new level starts with nothing seen.
void ArenaTraceForget();
