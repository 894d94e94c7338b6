// The torvane program's host entry: it plays the console. It takes the host options, sets the platform
// layer up and calls the game's entry as the console's boot code would.
#include <cstdio>
#include <string>

#include "platform/host/AppMain.h"
#include "platform/host/HostOptions.h"

#ifndef TORVANE_DEFAULT_DISC
#define TORVANE_DEFAULT_DISC ""
#endif

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    switch (HostParseOptions(argc, argv, TORVANE_DEFAULT_DISC, &options, &error)) {
        case HOST_PARSE_HELP:
            std::fputs(HostUsage(), stdout);
            return 0;
        case HOST_PARSE_ERROR:
            std::fprintf(stderr, "torvane: %s\n", error.c_str());
            return 2;
        case HOST_PARSE_OK:
            break;
    }
    if (!HostApplyOptions(options, &error)) {
        std::fprintf(stderr, "torvane: %s\n", error.c_str());
        return 2;
    }
    return AppMain();
}
