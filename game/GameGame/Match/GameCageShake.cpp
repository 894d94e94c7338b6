#include "game/GameGame/Match/GameCageShake.h"

// Kept exactly as these six-decimal values, not normalised.
FVector GetForwardVectorForCageArenaSetup() { return FVector(-0.707106f, 0.707106f, 0.0f); }
