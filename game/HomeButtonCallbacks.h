// The game's two home-button menu callbacks: what the game pauses while the menu is open.
#pragma once

int HomeButtonStartCallback();
int HomeButtonEndCallback();
