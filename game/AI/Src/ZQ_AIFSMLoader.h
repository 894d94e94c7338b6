// The AI's state-machine asset: its loader, the move lists it reads beside the machines, and the readers
// of the AI's own record fields. Loading the asset first reads "AIFSM/AIMOVES.BIN" into gMoveLists.
#pragma once

#include "game/AI/Src/GameAIMovesList.h"
#include "game/AI/Src/ZQ_AIMachine.h"
#include "game/FSM/Src/ZQ_FSMLoader.h"
#include "game/UnMiniCore/UnTemplate.h"

class UGameAITargetingCriteriaList;

// Move lists by the 32-bit CRC of their name (kept zero-extended in the key); null until the first load.
extern TMap<long, UGameAIMovesList*, 8>* gMoveLists;

UZQ_AIFSM* CreateZQ_FSM(const char* fileName);
void DeleteZQ_FSM(UZQ_AIFSM* asset);

// A move list's key, looked up in gMoveLists.
void ZQ_AIReadListKey(FZQ_RecordReader& Reader, UGameAIMovesList*& Out);
// A targeting criteria list, read by ReadTargetingCriteriaList.
void ZQ_AIReadTargetingList(FZQ_RecordReader& Reader, UGameAITargetingCriteriaList*& Out);
