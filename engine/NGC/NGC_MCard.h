// The memory card (the console's save storage) module.
#pragma once

long MemCardColdReset();
long MemCardWarmReset();
