#include "engine/HAnim.h"

#include "engine/QorThread.h"

// The game's animation groups are added with the animation data; until then the table is only its end.
s_spooled_template_group SpooledTemplates[] = {
    {0, 0, nullptr},
};

namespace {
void HAnimSpoolUpdateThread(s_thread*, void*) {}
}  // namespace

long HAnimWarmReset(uint32_t, uint32_t) {
    ThreadInsertPriorityDebug("HAnimSpoolUpdateThread", nullptr, nullptr, HAnimSpoolUpdateThread, nullptr, 3401);
    return 0;
}
