// Debug output and the fatal assertion path, used by every module of the engine and the game.
//
// A fatal assertion prints
//     Assertion Failure: "<expression>"
//       File: <bare source name>
//       Line: <line>
// then, where it has one, its explanation; flushes the standard streams and stops the console.
// The expression text, file name and line are given at the call site (they are part of the messages
// players and testers see), not taken from the compiler.
#pragma once

#include <cstdarg>

void DEBUG_PRINT(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DEBUG_VPRINT(const char* format, va_list args);
// Prints through the OS report and ends the program with status 1.
[[noreturn]] void DEBUG_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The assertion path. `explanation` may be null; with one, it is printed with its arguments.
[[noreturn]] void QorAssertFail(const char* expression, const char* file, int line, const char* explanation, ...)
    __attribute__((format(printf, 4, 5)));
// The header alone, for checks that report and go on.
void QorAssertReport(const char* expression, const char* file, int line);

// QOR_ASSERT(cond, "expression text", "File", line)
// QOR_ASSERT_MSG(cond, "expression text", "File", line, "explanation %d\n", args...)
#define QOR_ASSERT(cond, expr, file, line)                  \
    do {                                                    \
        if (!(cond)) QorAssertFail(expr, file, line, nullptr); \
    } while (0)
#define QOR_ASSERT_MSG(cond, expr, file, line, ...)             \
    do {                                                        \
        if (!(cond)) QorAssertFail(expr, file, line, __VA_ARGS__); \
    } while (0)

// The platform's debug module cold reset; nothing to do on this console.
long DebugHardwareColdReset();
