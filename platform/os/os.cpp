// Console OS stand-in: reports, panic, the clock, arenas, OS heaps, interrupt points, reset and power.
#include "platform/os/os.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Stands in for the console's OS on the host, keeping its state in the statics of this namespace.
// The memory arenas are mapped on first use, and the heap functions then carve caller-given ranges
// into blocks. Work at interrupt level is first recorded as pending bits and later run by
// OSHostInterruptPoint, which the clock, the reset button query and the enabling of interrupts all
// reach. Reports pass through one writer that picks the hook or a stream. The console's exit calls
// share OSHostExit, so shutdown hooks run before the process ends, while a panic skips them.
FILE* s_ReportStream = nullptr;  // nullptr: standard output
OSReportHook s_ReportHook = nullptr;
bool s_PanicAborts = false;
void* s_ReportHookUser = nullptr;

OSHostClockMode s_ClockMode = OS_CLOCK_DETERMINISTIC;
OSTime s_DeterministicTime = 0;
std::chrono::steady_clock::time_point s_RealStart = std::chrono::steady_clock::now();

// The arenas.
uint8_t* s_Mem1 = nullptr;
uint8_t* s_Mem2 = nullptr;
void* s_Mem1Lo = nullptr;
void* s_Mem1Hi = nullptr;
void* s_Mem2Lo = nullptr;
void* s_Mem2Hi = nullptr;

// OS heaps: first fit over a region, with a size and a free flag before every block.
struct OSBlock {
    uint32_t size;  // bytes after this header
    uint32_t free;
    uint8_t pad[24];  // keeps blocks 32-byte aligned
};
static_assert(sizeof(OSBlock) == 32);
constexpr int OS_MAX_HEAPS = 8;
// Blocks tile the range from start to end without gaps: a header plus its size leads to the next
// header, and the last block stops exactly at end. Allocation and freeing both walk the heap by
// this rule.
struct OSHeap {
    uint8_t* start;
    uint8_t* end;
};
OSHeap s_Heaps[OS_MAX_HEAPS];
int s_HeapCount = 0;
// Ceiling for s_HeapCount, raised by OSInitAlloc. It starts at zero, so OSCreateHeap answers -1
// until that call has made room.
int s_HeapMax = 0;
OSHeapHandle s_CurrentHeap = -1;

// Interrupts.
bool s_InterruptsEnabled = true;
bool s_InInterrupt = false;
uint32_t s_PendingSources = 0;
OSHostInterruptHandler s_Handlers[OS_INTR_SOURCE_COUNT] = {};

// Reset and power.
BOOL s_ResetButton = FALSE;
bool s_PowerPressed = false;
OSPowerCallback s_PowerCallback = nullptr;
uint32_t s_ResetCode = 0;

constexpr int OS_MAX_SHUTDOWN_HOOKS = 16;
OSHostShutdownHook s_ShutdownHooks[OS_MAX_SHUTDOWN_HOOKS];
int s_ShutdownHookCount = 0;

uint8_t* MapArena(uintptr_t base, uint32_t size) {
    void* p = mmap(reinterpret_cast<void*>(base), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
    // A kernel that does not know MAP_FIXED_NOREPLACE takes the address as a mere hint and may map
    // elsewhere, so the returned place is checked too and a misplaced mapping is given back.
    if (p == MAP_FAILED || p != reinterpret_cast<void*>(base)) {
        if (p != MAP_FAILED) munmap(p, size);
        // The fixed place is taken: any place below 2 GiB keeps every size and printed address 32-bit.
        p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1,
                 0);
    }
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "torvane: cannot map the console memory arenas\n");
        std::exit(2);
    }
    // The game's heaps fill the arenas at boot (every new block is painted): large pages turn a
    // hundred thousand page faults into a few hundred. Only a hint; without it nothing changes.
    madvise(p, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}

// The arenas and the OS heap table are set up once, as the console's boot code does before the game
// runs: the game's memory layer may take them before the game calls OSInit, and a later OSInit keeps
// the heaps already made over them.
void EnsureArenas() {
    if (s_Mem1) return;
    s_Mem1 = MapArena(OS_MEM1_BASE, OS_MEM1_SIZE);
    s_Mem2 = MapArena(OS_MEM2_BASE, OS_MEM2_SIZE);
    s_Mem1Lo = s_Mem1;
    s_Mem1Hi = s_Mem1 + OS_MEM1_SIZE;
    s_Mem2Lo = s_Mem2;
    s_Mem2Hi = s_Mem2 + OS_MEM2_SIZE;
    s_HeapCount = 0;
    s_HeapMax = 0;
    s_CurrentHeap = -1;
}

void PowerResetInterrupt() {
    if (s_PowerPressed) {
        // Cleared before the callback runs, so one press gives at most one call, and a press made
        // during the callback counts as a new one.
        s_PowerPressed = false;
        if (s_PowerCallback) s_PowerCallback();
    }
}

void RunShutdownHooks() {
    // Each hook runs once, even if a hook itself ends the program.
    while (s_ShutdownHookCount > 0) {
        // Hooks run in reverse order of registration. The count drops before the call, which is
        // what keeps a hook that exits from being entered again.
        OSHostShutdownHook hook = s_ShutdownHooks[--s_ShutdownHookCount];
        hook();
    }
}

void WriteReport(const char* text) {
    // An installed hook takes the text instead of the stream, not in addition to it.
    if (s_ReportHook) {
        s_ReportHook(text, s_ReportHookUser);
        return;
    }
    FILE* out = s_ReportStream ? s_ReportStream : stdout;
    std::fputs(text, out);
    std::fflush(out);
}

}  // namespace

// ---- Reports ----

void OSInit() {
    EnsureArenas();
    s_Handlers[OS_INTR_POWER_RESET] = PowerResetInterrupt;
}

void OSVReport(const char* fmt, va_list args) {
    char small[1024];
    va_list copy;
    // The first formatting pass uses up its argument list, so it works on a copy and leaves args
    // intact for a second pass into a larger buffer.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    // The count n leaves out the terminator: 1023 characters still fit the small buffer, while
    // 1024 need a heap buffer of 1025 bytes.
    if (size_t(n) < sizeof small) {
        WriteReport(small);
        return;
    }
    // Taken with malloc because operator new serves the game's current heap. If the host has no
    // memory left, the report is dropped.
    char* big = static_cast<char*>(std::malloc(size_t(n) + 1));
    if (!big) return;
    std::vsnprintf(big, size_t(n) + 1, fmt, args);
    WriteReport(big);
    std::free(big);
}

void OSReport(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    OSVReport(fmt, args);
    va_end(args);
}

void OSPanic(const char* file, int line, const char* msg, ...) {
    if (s_PanicAborts) {
        // Straight to stderr, past any report hook, and an abort that a fuzzer catches.
        std::fprintf(stderr, "PANIC in %s, line %d\n", file ? file : "?", line);
        if (msg && *msg) {
            va_list args;
            va_start(args, msg);
            std::vfprintf(stderr, msg, args);
            va_end(args);
        }
        std::fflush(nullptr);
        std::abort();
    }
    OSReport("PANIC in %s, line %d\n", file ? file : "?", line);
    if (msg && *msg) {
        va_list args;
        va_start(args, msg);
        OSVReport(msg, args);
        va_end(args);
    }
    // _Exit runs no exit handlers and flushes no streams, so buffered output would be lost without
    // this call.
    std::fflush(nullptr);
    std::_Exit(3);
}

void OSHostSetPanicAborts(BOOL aborts) { s_PanicAborts = aborts != FALSE; }

void OSHostSetReportStream(FILE* stream) { s_ReportStream = stream; }

void OSHostSetReportHook(OSReportHook hook, void* user) {
    s_ReportHook = hook;
    s_ReportHookUser = user;
}

bool OSHostOnConsoleThread() {
    // On Linux the first thread's id equals the process id. The answer is kept per thread, so each
    // thread asks the kernel just once.
    static thread_local const bool t_Console = gettid() == getpid();
    return t_Console;
}

// ---- Time ----

OSTime OSGetTime() {
    // Runs before the clock is read, so the returned time includes any advance a handler makes.
    // Other sources already pending are served here as well.
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_HOSTLINK));
    if (s_ClockMode == OS_CLOCK_DETERMINISTIC) return s_DeterministicTime;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - s_RealStart);
    // One millisecond is 1,000,000 ns * 60,000,000 / 1,000,000,000 = 60,000 ticks. The product
    // would overflow 64 bits after about 153 seconds, hence the 128-bit step.
    return OSTime((__int128)ns.count() * OS_TIMER_CLOCK / 1000000000);
}

// Keeps the low 32 bits, which wrap about every 71.6 seconds at 60 MHz; compare ticks by unsigned
// difference.
OSTick OSGetTick() { return OSTick(OSGetTime()); }

void OSHostSetClockMode(OSHostClockMode mode) {
    s_ClockMode = mode;
    // Real time restarts from zero at each mode change, while the deterministic time keeps its
    // value.
    s_RealStart = std::chrono::steady_clock::now();
}

OSHostClockMode OSHostGetClockMode() { return s_ClockMode; }

void OSHostAdvanceTime(OSTime ticks) {
    if (s_ClockMode == OS_CLOCK_DETERMINISTIC) s_DeterministicTime += ticks;
}

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    // The console counts from its boot; deterministic runs boot on a fixed date (2000-01-01 00:00:00),
    // real-time runs at the host's present time.
    static time_t s_BootSeconds = 0;
    static bool s_BootKnown = false;
    if (!s_BootKnown) {
        // Chosen at the first conversion and then kept, so a later change of clock mode does not
        // move the boot date.
        s_BootSeconds = s_ClockMode == OS_CLOCK_REALTIME ? std::time(nullptr) : time_t(946684800);
        s_BootKnown = true;
    }
    // There are 60 ticks in a microsecond. With the fixed boot date, 90,015,000 ticks are
    // 1,500,250 microseconds: 00:00:01 with msec 500 and usec 250, since usec counts only within
    // the millisecond.
    int64_t totalUsec = ticks / (OS_TIMER_CLOCK / 1000000);
    time_t secs = s_BootSeconds + time_t(totalUsec / 1000000);
    struct tm tmv;
    gmtime_r(&secs, &tmv);
    td->sec = tmv.tm_sec;
    td->min = tmv.tm_min;
    td->hour = tmv.tm_hour;
    td->mday = tmv.tm_mday;
    td->mon = tmv.tm_mon;
    td->year = tmv.tm_year + 1900;
    td->wday = tmv.tm_wday;
    td->yday = tmv.tm_yday;
    td->msec = int((totalUsec / 1000) % 1000);
    td->usec = int(totalUsec % 1000);
}

// ---- Arenas and OS heaps ----

void* OSGetMEM1ArenaLo() {
    EnsureArenas();
    return s_Mem1Lo;
}
void* OSGetMEM1ArenaHi() {
    EnsureArenas();
    return s_Mem1Hi;
}
void* OSGetMEM2ArenaLo() {
    EnsureArenas();
    return s_Mem2Lo;
}
void* OSGetMEM2ArenaHi() {
    EnsureArenas();
    return s_Mem2Hi;
}
void OSSetMEM1ArenaLo(void* lo) {
    EnsureArenas();
    s_Mem1Lo = lo;
}
void OSSetMEM2ArenaLo(void* lo) {
    EnsureArenas();
    s_Mem2Lo = lo;
}
void OSSetMEM1ArenaHi(void* hi) {
    EnsureArenas();
    s_Mem1Hi = hi;
}
void OSSetMEM2ArenaHi(void* hi) {
    EnsureArenas();
    s_Mem2Hi = hi;
}

void* OSInitAlloc(void* lo, void* hi, int maxHeaps) {
    (void)hi;
    // Must come before any heap is made: the first run of EnsureArenas clears the heap table and
    // would forget heaps created earlier.
    EnsureArenas();
    if (maxHeaps < 1 || s_HeapCount + maxHeaps > OS_MAX_HEAPS) return lo;
    s_HeapMax = s_HeapCount + maxHeaps;
    return lo;  // the heap table lives in the stand-in, not in the arena
}

OSHeapHandle OSCreateHeap(void* start, void* end) {
    // The start rounds up and the end rounds down to 32 bytes, so the heap stays inside the given
    // range and its blocks are aligned.
    uintptr_t s = (reinterpret_cast<uintptr_t>(start) + 31) & ~uintptr_t(31);
    uintptr_t e = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(31);
    if (s_HeapCount >= s_HeapMax || e <= s + sizeof(OSBlock)) return -1;
    OSHeap& h = s_Heaps[s_HeapCount];
    h.start = reinterpret_cast<uint8_t*>(s);
    h.end = reinterpret_cast<uint8_t*>(e);
    OSBlock* first = reinterpret_cast<OSBlock*>(h.start);
    first->size = uint32_t(e - s - sizeof(OSBlock));
    first->free = 1;
    return s_HeapCount++;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
    OSHeapHandle old = s_CurrentHeap;
    s_CurrentHeap = heap;
    return old;
}

void* OSAllocFromHeap(OSHeapHandle heap, uint32_t size) {
    if (heap < 0 || heap >= s_HeapCount) return nullptr;
    // Rounded in 64 bits: a request of 0xFFFFFFF0 would wrap to 0 in 32 bits and seem to fit any
    // block.
    uint64_t want = (uint64_t(size) + 31) & ~uint64_t(31);
    OSHeap& h = s_Heaps[heap];
    for (uint8_t* p = h.start; p < h.end;) {
        OSBlock* b = reinterpret_cast<OSBlock*>(p);
        if (b->free && b->size >= want) {
            // Splits only when the rest holds a header and at least 32 bytes. From a free block of
            // 256, a request for 100 takes 128 and leaves a block of 96; a request for 200 needs
            // 224, so it gets all 256.
            if (b->size - want >= 2 * sizeof(OSBlock)) {
                OSBlock* rest = reinterpret_cast<OSBlock*>(p + sizeof(OSBlock) + want);
                rest->size = uint32_t(b->size - want - sizeof(OSBlock));
                rest->free = 1;
                b->size = uint32_t(want);
            }
            b->free = 0;
            return p + sizeof(OSBlock);
        }
        p += sizeof(OSBlock) + b->size;
    }
    return nullptr;
}

void OSFreeToHeap(OSHeapHandle heap, void* block) {
    if (heap < 0 || heap >= s_HeapCount || !block) return;
    OSHeap& h = s_Heaps[heap];
    // The block must come from OSAllocFromHeap on this same heap, because its header is found just
    // before it.
    OSBlock* b = reinterpret_cast<OSBlock*>(static_cast<uint8_t*>(block) - sizeof(OSBlock));
    b->free = 1;
    // Merge every run of free neighbours.
    for (uint8_t* p = h.start; p < h.end;) {
        OSBlock* cur = reinterpret_cast<OSBlock*>(p);
        uint8_t* next = p + sizeof(OSBlock) + cur->size;
        if (cur->free && next < h.end && reinterpret_cast<OSBlock*>(next)->free) {
            cur->size += uint32_t(sizeof(OSBlock)) + reinterpret_cast<OSBlock*>(next)->size;
            // Stays on the same block to absorb the next neighbour too: three free blocks of 64
            // become 160, then 256, as each merge also gains a 32-byte header.
            continue;
        }
        p = next;
    }
}

// ---- Interrupts ----

BOOL OSDisableInterrupts() {
    BOOL was = s_InterruptsEnabled;
    s_InterruptsEnabled = false;
    return was;
}

BOOL OSEnableInterrupts() {
    BOOL was = s_InterruptsEnabled;
    s_InterruptsEnabled = true;
    // A mask of 0 adds no source and only serves what was deferred.
    if (s_PendingSources) OSHostInterruptPoint(0);
    return was;
}

// Takes the value OSDisableInterrupts returned, so pairs can nest: an inner restore with FALSE
// leaves interrupts off until the outer one.
BOOL OSRestoreInterrupts(BOOL level) {
    BOOL was = s_InterruptsEnabled;
    s_InterruptsEnabled = level != FALSE;
    if (s_InterruptsEnabled && s_PendingSources) OSHostInterruptPoint(0);
    return was;
}

void OSHostSetInterruptHandler(OSHostInterruptSource source, OSHostInterruptHandler handler) {
    s_Handlers[source] = handler;
}

void OSHostInterruptPoint(uint32_t sourceMask) {
    s_PendingSources |= sourceMask;
    // The sources are already recorded, so a call made while interrupts are off or from inside a
    // handler loses nothing.
    if (!s_InterruptsEnabled || s_InInterrupt) return;
    s_InInterrupt = true;
    while (s_PendingSources) {
        uint32_t due = s_PendingSources;
        // Cleared before the handlers run, so sources they raise are kept for another round of the
        // loop. A due source without a handler is dropped.
        s_PendingSources = 0;
        for (int s = 0; s < OS_INTR_SOURCE_COUNT; ++s)
            if ((due & (1u << s)) && s_Handlers[s]) s_Handlers[s]();
    }
    s_InInterrupt = false;
}

// ---- Reset and power ----

BOOL OSGetResetButtonState() {
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    return s_ResetButton;
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
    OSPowerCallback old = s_PowerCallback;
    s_PowerCallback = callback;
    return old;
}

uint32_t OSGetResetCode() { return s_ResetCode; }

void OSHostSetResetButton(BOOL pressed) { s_ResetButton = pressed; }

void OSHostPressPowerButton() {
    s_PowerPressed = true;
    // Only marks the source as pending, so the callback never runs inside this call.
    s_PendingSources |= OS_INTR_MASK(OS_INTR_POWER_RESET);
}

void OSHostAddShutdownHook(OSHostShutdownHook hook) {
    // Hooks beyond the sixteenth are ignored without a report.
    if (s_ShutdownHookCount < OS_MAX_SHUTDOWN_HOOKS) s_ShutdownHooks[s_ShutdownHookCount++] = hook;
}

void OSHostExit(int status) {
    RunShutdownHooks();
    std::fflush(nullptr);
    std::exit(status);
}

void OSRestart(uint32_t resetCode) {
    // Stored before the exit so that shutdown hooks can still read it through OSGetResetCode.
    s_ResetCode = resetCode;
    OSReport("OSRestart(%u) called: the console restarts the game\n", resetCode);
    OSHostExit(0);
}

void OSReturnToMenu() {
    OSReport("OSReturnToMenu called: the console returns to the system menu\n");
    OSHostExit(0);
}

void OSReturnToDataManager() {
    OSReport("OSReturnToDataManager called: the console opens the data management screen\n");
    OSHostExit(0);
}

void OSShutdownSystem() {
    OSReport("OSShutdownSystem called: the console switches off\n");
    OSHostExit(0);
}
