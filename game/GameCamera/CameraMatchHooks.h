// The camera's entries of the match hooks (game/GamePawn/MatchHooks.h): the match camera's scripted
// shake and zoom, the special-move camera's scene events and the crowd's camera flashes.
#pragma once

struct FMatchHooks;

void InstallCameraMatchHooks(FMatchHooks& Hooks);
