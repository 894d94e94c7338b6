// The presentation's entries of the match hooks (see the header).
#include "game/GameGame/Presentation/PresentationMatchHooks.h"

#include "game/GameGame/Presentation/GamePlayerMessaging.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/UISounds.h"

// Fills the caller's hook table so that match code can drive the HUD, messages, help, marquee and
// interface sounds without naming them. Some entries are small lambdas that pass the call on to a
// global object, and the others are plain functions assigned directly. The lambdas capture nothing
// and look up their object when they are called, so a hook acts on whatever state that object has
// then.
void InstallPresentationMatchHooks(FMatchHooks& Hooks) {
    Hooks.PlayerHit = [](int32_t Player, long Damage) { HUD.Panel(Player).PlayerHit(Damage); };
    Hooks.UpdatePawnHealth = [](int32_t Player) { HUD.Panel(Player).UpdatePawnHealth(); };
    Hooks.ShowReversalIcon = [](int32_t Player) { HUD.ShowReversalIcon(Player); };
    Hooks.HideReversalIcon = [](int32_t Player) { HUD.HideReversalIcon(Player); };
    Hooks.AddLetterbox = [](float Time, AGamePawn* Pawn) { HUD.AddLetterbox(Time, Pawn); };
    Hooks.RemoveLetterbox = [](float Time, AGamePawn* Pawn) { HUD.RemoveLetterbox(Time, Pawn); };
    Hooks.SetTableCount = [](int32_t Player, long Count) { HUD.SetTableCount(Player, Count); };
    Hooks.DisplayStylePoints = GamePlayerMessaging::DisplayStylePoints;
    Hooks.DisplayReversal = GamePlayerMessaging::DisplayReversal;
    Hooks.HideAllMessages = [] {
        // The manager is a pointer that may be null, so it is tested on each call and not at
        // install time.
        if (GMessageManager) GMessageManager->HideAll();
    };
    Hooks.HelpSetFlag = HelpSetFlag;
    Hooks.HelpStartTimer = HelpStartTimer;
    Hooks.MarqueeDeinit = [] { g_Marquee.Deinit(); };
    Hooks.PlayUISound = PlayUISound;
}
