// The presentation's entries of the match hooks (game/GamePawn/MatchHooks.h): the HUD, the in-match
// help, the marquee and the interface sounds.
#pragma once

struct FMatchHooks;

void InstallPresentationMatchHooks(FMatchHooks& Hooks);
