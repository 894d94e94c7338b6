// The particle editor.
#pragma once

#include <cstdint>

void ParSysEditorWarmReset();
