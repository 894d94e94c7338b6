// Services the flows call that belong to subsystems still to come: the game's sound and music pauses,
// the disc checks, the controller message and the edit menu bar. Each is a stand-in that does nothing;
// the subsystems that own them replace these.
#pragma once

// Game sounds (a match), the front end's music, crowd, music, commentary and announcer.
void PauseSounds();
void ResumeSounds();
void PauseFEMusic();
void ResumeFEMusic();
void StopFEMusic();
void PauseCrowd();
void PauseMusic();
void PauseComm();
void PauseAnn();

// The disc checks of a match and of the front end.
void CheckForDisc();
void CheckForDiscFE();

// The controller-disconnected message of the load/save flow.
void ControllerMessageDisable();

// The edit menu bar.
void GameEditStartup();
void GameEditShutdown();
