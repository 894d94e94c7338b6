// Services the flows call that belong to subsystems still to come: the controller message and the edit
// menu bar. Each is a stand-in that does nothing (the controller message keeps its count; the message
// itself is still to come); the subsystems that own them replace these. The sound services the flows
// call come with this header from their own subsystems.
#pragma once

// The match's sounds and its disc check (game/Sound.h), the commentary's pause (the speech channels'
// own) and the front end's music and disc check (game/Fe/FEMusic.h).
#include "game/Fe/FEMusic.h"
#include "game/Sound.h"
#include "game/Sound/SoundCommponet.h"

// The controller-disconnected message of the load/save flow: a nesting count of the callers that hold it
// off (Disable raises it, Enable lowers it, never below 0); the message may show while it is 0.
void ControllerMessageDisable();
void ControllerMessageEnable();
extern int g_ControllerMessageDisableCount;

// The edit menu bar.
void GameEditStartup();
void GameEditShutdown();
