// The keyboard interface.
#pragma once

long KeyboardColdReset();
long KeyboardWarmReset();
