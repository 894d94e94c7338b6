// Debug output through the console OS report, and the fatal assertion path.
#include "engine/NGC/NGC_Debug.h"

#include <cstdio>
#include <cstdlib>

#include "engine/NGC/NGC_DataFile.h"
#include "platform/os/os.h"

// Sends formatted text to the OS report and ends the program on fatal errors. QorAssertFail builds
// its message from the current data file, the assertion header and the optional explanation, then
// stops. The file name comes from a per-thread pointer that QorDataFileScope objects set and
// restore.
void DEBUG_VPRINT(const char* format, va_list args) { OSVReport(format, args); }

void DEBUG_PRINT(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
}

void DEBUG_ERROR(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
    std::fflush(nullptr);
    std::exit(1);
}

void QorAssertReport(const char* expression, const char* file, int line) {
    DEBUG_PRINT("Assertion Failure: \"%s\"\n  File: %s\n  Line: %d\n  ", expression, file, line);
}

namespace {

// The data file being read, when a loader names one.
thread_local const char* s_DataFile = nullptr;

}  // namespace

// The outer name is saved before being replaced, so scopes must end in reverse order. Only the
// pointer is kept: the name must outlive the scope.
QorDataFileScope::QorDataFileScope(const char* name) : m_Outer(s_DataFile) { s_DataFile = name; }
QorDataFileScope::~QorDataFileScope() { s_DataFile = m_Outer; }
const char* QorDataFileScope::Current() { return s_DataFile; }
void QorDataFileScope::Reset() { s_DataFile = nullptr; }

void QorAssertFail(const char* expression, const char* file, int line, const char* explanation, ...) {
    if (s_DataFile) DEBUG_PRINT("Damaged data file: %s\n", s_DataFile);
    QorAssertReport(expression, file, line);
    if (explanation) {
        va_list args;
        va_start(args, explanation);
        DEBUG_VPRINT(explanation, args);
        va_end(args);
    }
    // Buffered output has to go out now, because OSPanic does not come back.
    std::fflush(stdout);
    std::fflush(stderr);
    OSPanic(file, line, nullptr);
}

long DebugHardwareColdReset() { return 0; }
