// The commentary's quick roll: one draw of the game's quick random seed GSRandSeed, as 100 times its
// fraction, in [0, 100). Every roll the commentary names is one fresh draw.
#pragma once

float CommentaryRoll();
