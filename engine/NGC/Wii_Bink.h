// The movie codec's hooks on the console: memory under the "BINK" owner id and the sound system.
#pragma once

#include "engine/QorBink.h"
