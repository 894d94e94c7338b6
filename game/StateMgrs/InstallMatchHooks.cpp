// The match hooks installed (see the header).
#include "game/StateMgrs/InstallMatchHooks.h"

#include "game/AI/Src/AIMatchHooks.h"
#include "game/GameCamera/CameraMatchHooks.h"
#include "game/GameGame/Presentation/PresentationMatchHooks.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/StateMgrs/LevelFlow.h"

// Builds the hook table locally from zeroed entries, then replaces g_MatchHooks in one assignment,
// so a hook set there earlier does not survive unless installed again.
void InstallMatchHooks() {
    FMatchHooks Hooks = {};
    InstallPresentationMatchHooks(Hooks);
    InstallCameraMatchHooks(Hooks);
    InstallAIMatchHooks(Hooks);
    Hooks.SetGameOver = [](int Quit) { g_LevelFlow.SetGameOver(Quit); };
    g_MatchHooks = Hooks;
}
