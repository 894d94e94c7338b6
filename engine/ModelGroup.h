// Model groups.
#pragma once

long ModelGroupWarmReset();
