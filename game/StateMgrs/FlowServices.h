// Services the flows call that belong to subsystems still to come: the game's sound and music pauses,
// the disc checks, the controller message and the edit menu bar. Each is a stand-in that does nothing
// (the controller message keeps its count; the message itself is still to come); the subsystems that
// own them replace these.
#pragma once

// Game sounds (a match), crowd, music, commentary and announcer (the front end's music is in
// game/Fe/FEMusic.h).
void PauseSounds();
void ResumeSounds();
void PauseCrowd();
void PauseMusic();
void PauseComm();
void PauseAnn();

// The disc check of a match (the front end's is in game/Fe/FEMusic.h).
void CheckForDisc();

// The controller-disconnected message of the load/save flow: a nesting count of the callers that hold it
// off (Disable raises it, Enable lowers it, never below 0); the message may show while it is 0.
void ControllerMessageDisable();
void ControllerMessageEnable();
extern int g_ControllerMessageDisableCount;

// The edit menu bar.
void GameEditStartup();
void GameEditShutdown();
