// Worlds and their octrees.
#pragma once

long WorldWarmReset();
