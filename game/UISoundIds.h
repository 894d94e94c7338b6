// The roles of the 32 interface sounds: an index into the UI sound table (PlayUISound), named for what
// its callers play it for. An index names the same sound everywhere; the roles nothing plays keep their
// place in the table and are named by their index.
#pragma once

enum EUISound {
    EUISound_Previous = 0,        // the selection moves to the previous item (up or left)
    EUISound_Next = 1,            // the selection moves to the next item (down or right)
    EUISound_Refused = 2,         // a move or action refused: at the end of the list, or nothing to choose
    EUISound_Accept = 3,          // an item chosen or confirmed; the pause menu opens; the effects sample
    EUISound_Back = 4,            // back or cancel
    EUISound_Unused5 = 5,
    EUISound_BarStart = 6,        // the bouncing-bar mini-game starts
    EUISound_Unused7 = 7,
    EUISound_BarCycle = 8,        // the bouncing bar starts a cycle, and when the bar turns
    EUISound_BarHit = 9,          // a bouncing-bar press lands in the target zone
    EUISound_BarMiss = 10,        // a bouncing-bar press misses, or the bar's cycles run out
    EUISound_Unused11 = 11,
    EUISound_Unused12 = 12,
    EUISound_Unused13 = 13,
    EUISound_ImpactStart = 14,    // a wrestler's momentum fills and the impact power-up starts
    EUISound_ImpactFull = 15,     // the momentum is full while the impact power-up runs (once per flag)
    EUISound_ShakeStart = 16,     // the shake-stick mini-game starts
    EUISound_ShakeEnd = 17,       // the shake-stick mini-game ends
    EUISound_Unused18 = 18,
    EUISound_Unused19 = 19,
    EUISound_HubWipe = 20,        // the campaign hub's screen wipe
    EUISound_Unused21 = 21,
    EUISound_Unused22 = 22,
    EUISound_Unused23 = 23,
    EUISound_SimonCorrect = 24,   // a correct button in the simon-says mini-game
    EUISound_SimonSequence = 25,  // the simon-says mini-game starts or begins a new sequence
    EUISound_SimonRemoved = 26,   // the simon-says mini-game is removed
    EUISound_Unused27 = 27,
    EUISound_UnlockAll = 28,      // the main menu flow unlocks all content on its development combination
    EUISound_Unused29 = 29,
    EUISound_Unused30 = 30,
    EUISound_Unused31 = 31,
    EUISound_Count
};
static_assert(EUISound_Count == 32, "the UI sound table has 32 entries");
