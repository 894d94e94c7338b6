/*
 * Holds the one shared table of pawn event hooks.
 */
#include "game/GamePawn/GamePawnEvents.h"

// Zeroed before dynamic initialisation, so unfilled hooks are null.
FGamePawnEvents GGamePawnEvents = {};
