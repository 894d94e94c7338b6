// The per-match singletons whose pointers the level's end forgets (their memory goes with the match's
// heap group). Until a subsystem brings its class, its pointer lives in the small declaration here;
// the subsystem's own header replaces that declaration once the subsystem is built.
#pragma once

#include "game/AI/Src/GamePSDS.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"
