// Console OS stand-in: reports and panic, the console clock, memory arenas and OS heaps, cache calls,
// reset and power state, interrupt disabling and the interrupt points where interrupt-level work runs.
//
// There are no host threads: "interrupt-level" callbacks (audio frames, disc completions, host-link mail,
// power and reset, the post-retrace callback) run on the main thread at interrupt points inside the
// platform layer, in a fixed order, never nested and never while interrupts are disabled.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// ---- Reports and panic -------------------------------------------------------------------------
void OSInit();
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* fmt, va_list args);
// Prints where it stopped and the message (when given), flushes and ends the program with status 3.
[[noreturn]] void OSPanic(const char* file, int line, const char* msg, ...);

// Host: where reports go. Standard output by default; tests send them to stderr or a hook.
void OSHostSetReportStream(FILE* stream);
typedef void (*OSReportHook)(const char* text, void* user);
void OSHostSetReportHook(OSReportHook hook, void* user);
// Host: under a fuzz target a panic writes its text to stderr (past any hook) and aborts, so that the
// fuzzer keeps the input that caused it.
void OSHostSetPanicAborts(BOOL aborts);

// ---- Time --------------------------------------------------------------------------------------
typedef int64_t OSTime;
typedef uint32_t OSTick;
// The timer runs at a quarter of the bus clock. We fix it at 60 MHz: a 60 Hz retrace is 1,000,000 ticks
// and a millisecond 60,000, so deterministic runs see whole numbers everywhere.
constexpr uint32_t OS_BUS_CLOCK = 240000000u;
constexpr uint32_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;
constexpr OSTime OS_TICKS_PER_RETRACE = OS_TIMER_CLOCK / 60;
static_assert(OS_TIMER_CLOCK % 60000 == 0, "a retrace must be a whole number of ticks");

struct OSCalendarTime {
    int sec, min, hour;
    int mday;  // 1..31
    int mon;   // 0..11
    int year;
    int wday, yday;
    int msec, usec;
};

OSTime OSGetTime();  // also an interrupt point for host-link mail
OSTick OSGetTick();
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

// Host: the deterministic clock (default) moves only when the video waits for a retrace; the real-time
// clock follows the host's monotonic clock.
enum OSHostClockMode { OS_CLOCK_DETERMINISTIC, OS_CLOCK_REALTIME };
void OSHostSetClockMode(OSHostClockMode mode);
OSHostClockMode OSHostGetClockMode();
void OSHostAdvanceTime(OSTime ticks);  // deterministic mode only

// Host: whether the caller runs on the console's own thread (the process's first thread, which runs the
// game). Threads of the host's libraries (a window's presenting thread and the graphics drivers it calls)
// take their memory from the host, never from the game's heaps.
bool OSHostOnConsoleThread();

// ---- Memory arenas and OS heaps ----------------------------------------------------------------
// Two arenas mapped at fixed host addresses below 4 GiB, larger than the console's.
constexpr uintptr_t OS_MEM1_BASE = 0x10000000u;
constexpr uint32_t OS_MEM1_SIZE = 96u << 20;
constexpr uintptr_t OS_MEM2_BASE = 0x30000000u;
constexpr uint32_t OS_MEM2_SIZE = 256u << 20;

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void OSSetMEM2ArenaHi(void* hi);

typedef int OSHeapHandle;
// Starts the OS allocator over [lo, hi) with room for maxHeaps heaps; returns the new low bound.
void* OSInitAlloc(void* lo, void* hi, int maxHeaps);
OSHeapHandle OSCreateHeap(void* start, void* end);  // -1 when no heap can be made
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);    // returns the previous one
void* OSAllocFromHeap(OSHeapHandle heap, uint32_t size);  // 32-byte aligned, NULL when it does not fit
void OSFreeToHeap(OSHeapHandle heap, void* block);

// ---- Cache (nothing to do on the host) ---------------------------------------------------------
inline void DCFlushRange(void*, uint32_t) {}
inline void DCFlushRangeNoSync(void*, uint32_t) {}
inline void DCStoreRange(void*, uint32_t) {}
inline void DCInvalidateRange(void*, uint32_t) {}
inline void ICInvalidateRange(void*, uint32_t) {}
inline void PPCSync() {}

// ---- Interrupts ----------------------------------------------------------------------------------
BOOL OSDisableInterrupts();           // returns the previous state (TRUE when they were enabled)
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level); // deferred interrupt work runs here once they are enabled again

// The sources, in the order they are served at an interrupt point.
enum OSHostInterruptSource {
    OS_INTR_POWER_RESET,  // power and reset buttons
    OS_INTR_AUDIO,        // audio frames due by console time
    OS_INTR_DISC,         // disc completions, in the order queued
    OS_INTR_HOSTLINK,     // host-link mail
    OS_INTR_GX,           // the graphics processor's draw done, once the commands before it are flushed
    OS_INTR_RETRACE,      // the post-retrace callback (only at the retrace wait)
    OS_INTR_SOURCE_COUNT
};
constexpr uint32_t OS_INTR_MASK(OSHostInterruptSource s) { return 1u << s; }
constexpr uint32_t OS_INTR_ALL = (1u << OS_INTR_SOURCE_COUNT) - 1;

typedef void (*OSHostInterruptHandler)();
// Platform-internal: each library installs the handler of its source.
void OSHostSetInterruptHandler(OSHostInterruptSource source, OSHostInterruptHandler handler);
// Platform-internal: serves the given sources now (or later, when interrupts are disabled or a
// handler is already running).
void OSHostInterruptPoint(uint32_t sourceMask);

// ---- Reset and power -----------------------------------------------------------------------------
typedef void (*OSPowerCallback)();
BOOL OSGetResetButtonState();  // also an interrupt point for disc completions
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
uint32_t OSGetResetCode();

// These leave the program: the output is flushed, one line says which was called, status 0.
[[noreturn]] void OSRestart(uint32_t resetCode);
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
[[noreturn]] void OSShutdownSystem();

// Host: raise the buttons (from the input script or a test).
void OSHostSetResetButton(BOOL pressed);
void OSHostPressPowerButton();  // the power callback runs at the next interrupt point

// Host: work to finish before the program ends (close the WAV file, write the last picture).
typedef void (*OSHostShutdownHook)();
void OSHostAddShutdownHook(OSHostShutdownHook hook);
[[noreturn]] void OSHostExit(int status);
