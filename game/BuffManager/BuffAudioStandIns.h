// Stand-ins for the sound-group lookup that the buff records and the mini-games call, until the audio
// area provides it. The group tables are the game's
// own: entry 0 of the game groups is "NULL" (no sound) and no entry is empty, since a name counts as
// found wherever it occurs inside the text asked for.
#pragma once

#include <cstdint>

#include "game/BuffManager/Parameters.h"

class AGamePawn;

// The sound group of a name and its kind: 0 game groups, 1 crowd groups, 3 the finisher music; 0 in
// kind 0 (no sound) when nothing matches.
int FindSoundGroup(const char* name, int* groupKind);
// The table name of a group of a kind (the text FindSoundGroup turns back into it); "NULL" for group 0
// and for anything outside the tables.
const char* SoundGroupNameOf(int group, int groupKind);
