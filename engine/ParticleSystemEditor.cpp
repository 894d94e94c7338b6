#include "engine/ParticleSystemEditor.h"

void ParSysEditorWarmReset() {}
