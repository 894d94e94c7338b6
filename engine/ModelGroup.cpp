#include "engine/ModelGroup.h"

#include "engine/QorThread.h"

namespace {
void ModelGroupThread(s_thread*, void*) {}
}  // namespace

long ModelGroupWarmReset() {
    ThreadInsertPriorityDebug("ModelGroupThread", nullptr, nullptr, ModelGroupThread, nullptr, 3500);
    return 0;
}
