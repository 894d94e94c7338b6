// The two calls through which gameplay puts a player's style points and a reversal notice on that
// player's HUD panel.
#pragma once

class GamePlayerMessaging {
public:
    // Style points show nothing.
    static void DisplayStylePoints(int player, int points);
    // Unless the player's pawn is stunned: the reversal text (the string of symbol 2748) in white as a
    // standard message on his panel.
    static void DisplayReversal(int player);
};
