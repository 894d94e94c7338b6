// Services the flows call that belong to other subsystems: the edit menu bar, the sound services and
// the controller-message counter come with this header from their own subsystems.
#pragma once

// The match's sounds and its disc check (game/Sound.h), the commentary's pause (the speech channels'
// own) and the front end's music and disc check (game/Fe/FEMusic.h).
#include "game/Fe/FEMusic.h"
#include "game/Sound.h"
#include "game/Sound/SoundCommponet.h"

// The controller-message counter comes with the load/save flow.
#include "game/StateMgrs/LoadSaveFlow.h"

// The edit menu bar (GameEditStartup, GameEditShutdown).
#include "game/GameEdit.h"
