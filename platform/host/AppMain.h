// The program's console entry (what the console's boot code calls as main), provided by the game.
#pragma once

int AppMain();
