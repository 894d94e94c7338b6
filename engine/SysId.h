// The system id: a four-character tag naming the subsystem at work, stamped into every task, handle-heap
// block and data registry entry. Modules push their tag around the allocations they make.
#pragma once

#include <cstdint>

constexpr uint32_t SYSID_DEFAULT = 0x20535953;  // " SYS"
constexpr uint32_t SYSID_ANIM = 0x414E494D;     // animation spooling buffers
constexpr uint32_t SYSID_ARAM = 0x4152414D;     // sound transfers to audio memory
constexpr uint32_t SYSID_BINK = 0x42494E4B;     // video decoder memory
constexpr int SYSID_STACK_DEPTH = 16;

extern uint32_t SysId;
extern uint32_t SysIdStack[SYSID_STACK_DEPTH];
extern int32_t SysIdStackIndex;

void SysIdReset();
void SysIdPush(uint32_t id);
void SysIdPop();
