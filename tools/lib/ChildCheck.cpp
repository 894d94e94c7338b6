/*
 * Forks, runs the check in the child and reads the verdict from its exit status, so a crash counts
 * as failure.
 */
#include "tools/lib/ChildCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool CheckInChild(const char* prefix, const std::function<bool(std::string* error)>& check) {
    // Output still buffered here would be copied by fork and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        std::string error;
        const bool ok = check(&error);
        if (!ok) std::fprintf(stderr, "%s%s\n", prefix, error.c_str());
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
