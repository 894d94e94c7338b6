// The command line the data compilers share: a source folder, an output folder and an optional
// "--verify" anywhere among them.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

// Fills `dirs` and `verify`; with anything but two folders prints `usage` (with its line break) and
// returns false.
inline bool CompilerArgsRead(int argc, char** argv, const char* usage, std::string (&dirs)[2], bool* verify) {
    *verify = false;
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0)
            *verify = true;
        else if (n < 2)
            dirs[n++] = argv[i];
        else
            n = 3;
    }
    if (n == 2) return true;
    std::fputs(usage, stderr);
    return false;
}
