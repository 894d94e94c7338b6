// System id tag and its stack.
#include "engine/SysId.h"

#include "engine/NGC/NGC_Debug.h"

// Tracks the tag now in force and restores the outer one when nested work ends, so each push needs
// a matching pop.
uint32_t SysId = SYSID_DEFAULT;
uint32_t SysIdStack[SYSID_STACK_DEPTH];
int32_t SysIdStackIndex = 0;

void SysIdReset() {
    SysId = SYSID_DEFAULT;
    SysIdStackIndex = 0;
}

void SysIdPush(uint32_t id) {
    QOR_ASSERT_MSG(SysIdStackIndex < SYSID_STACK_DEPTH, "SysIdStackIndex < SYSID_STACK_DEPTH", "SysId", __LINE__,
                   "SysIdPush: Stack Overflow!\n");
    // The replaced tag is saved, not the new one, so one pop undoes one push.
    SysIdStack[SysIdStackIndex++] = SysId;
    SysId = id;
}

void SysIdPop() {
    QOR_ASSERT_MSG(SysIdStackIndex > 0, "SysIdStackIndex > 0", "SysId", __LINE__, "SysIdPop: Stack Underflow!\n");
    SysId = SysIdStack[--SysIdStackIndex];
}
