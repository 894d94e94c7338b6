// Developer traces the host can switch on from its command line (--trace-flows); the game reads them.
// Off by default, so the console output stays the game's own.
#pragma once

// Print every flow state change.
inline bool g_HostTraceFlows = false;

// Print every change of a wrestler's machine state, target or paired-move leader.
inline bool g_HostTracePawns = false;

// Print which camera owns the view (the match camera, a special move's shot, the free camera) whenever
// that changes.
inline bool g_HostTraceCamera = false;

// Print the presentation's moments: a loading screen's start and end, a help hint shown, the pin count
// and shake meter switched on or off, a popup opened or closed.
inline bool g_HostTraceHud = false;

// Print the game's sounds as they start, stop, pause and resume: streams, the crowd, effects, music,
// the ring announcer and the commentators (see game/SoundTrace.h for the one helper that prints them).
inline bool g_HostTraceAudio = false;

// Print the arena's effects as they change: the crowd's activity and animation, the ropes' movements,
// the camera flashes, the trails and the shock rings (see game/Arena/ArenaTrace.h).
inline bool g_HostTraceArena = false;
