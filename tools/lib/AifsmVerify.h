// The AI data compiler's check of what the game's loader built from its output: the targeting criteria
// lists of every state-logic tree against the sources they were written from.
#pragma once

#include <string>

#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "tools/lib/AifsmWriter.h"

class UZQ_AIFSM;

// Every SetTargetingCriteriaList record of the sources, found at the same place in the loaded asset,
// holds the same rules (kinds, fields and scores) in the same order. False with the first difference in
// *error.
bool AiVerifyTargetingLists(const AiAsset& model, UZQ_AIFSM* asset, std::string* error);
// Frees a move-list map the game's loader made, with its lists (the game leaves them to the match's heap
// group; a tool or test that loads them frees them here).
void AiFreeMoveLists(TMap<long, UGameAIMovesList*, 8>* lists);
