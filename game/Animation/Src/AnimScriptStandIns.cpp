// Stand-ins the script loader calls until their owners land: the engine animation table lookup.
#include "game/Animation/Src/ZQ_AnimScript.h"

// No animation table is compiled in yet: every script keeps the index -1.
int32_t FindAnimationIndex(FName&) { return -1; }
