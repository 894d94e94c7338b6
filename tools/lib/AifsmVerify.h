// The AI data compiler's check of what the game's loader built from its output: the targeting criteria
// lists of every state-logic tree against the sources they were written from.
#pragma once

#include <string>

#include "tools/lib/AifsmWriter.h"

class UZQ_AIFSM;

// Every SetTargetingCriteriaList record of the sources, found at the same place in the loaded asset,
// holds the same rules (kinds, fields and scores) in the same order. False with the first difference in
// *error.
bool AiVerifyTargetingLists(const AiAsset& model, UZQ_AIFSM* asset, std::string* error);
