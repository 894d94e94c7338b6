// The top-level game flow, run once per frame by the outer loop.
#pragma once

class MainFlow {
public:
    // One frame of the flow; non-zero ends the game.
    int run();

private:
    int m_Started = 0;
};

extern MainFlow g_MainFlow;
extern int g_ExitToOs;  // the player chose to leave for the console's data-management screen
