// Services the flows call that belong to subsystems still to come: the front end's music and the
// commentary pauses, the front end's disc check, the controller message and the edit menu bar (the
// match's sound services come from game/Sound.h). Each is a stand-in that does nothing
// (the controller message keeps its count; the message itself is still to come); the subsystems that
// own them replace these.
#pragma once

#include "game/Sound.h"
// The commentary's pause (PauseComm) is the speech channels' own.
#include "game/Sound/SoundCommponet.h"

// The front end's music.
void PauseFEMusic();
void ResumeFEMusic();
void StopFEMusic();

// The disc check of the front end.
void CheckForDiscFE();

// The controller-disconnected message of the load/save flow: a nesting count of the callers that hold it
// off (Disable raises it, Enable lowers it, never below 0); the message may show while it is 0.
void ControllerMessageDisable();
void ControllerMessageEnable();
extern int g_ControllerMessageDisableCount;

// The edit menu bar.
void GameEditStartup();
void GameEditShutdown();
