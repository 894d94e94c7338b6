// Hooks of the frame end for movies played by another movie layer (none on this console).
#pragma once

int MovieIsPlaying();
// Waits for the graphics processor to finish the frame.
void MovieDrawDone();
