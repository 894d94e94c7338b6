/*
 * Translates host command text into e_host_cmd values, either from one string or from a four-line
 * command in memory, whose second line goes through the same parser.
 */
#include "engine/HostIO.h"

#include <cstdlib>
#include <cstring>

#include "engine/Misc.h"
#include "engine/StrUtil.h"

const char* const HostCommands[HOST_CMD_COUNT] = {
    "[HOST_CMD_RESET]",          "[HOST_CMD_START_PARTICLE]",     "[HOST_CMD_STOP_PARTICLE]",
    "[HOST_CMD_GET_DATA_SETS]",  "[HOST_CMD_START_ALL_PARTICLE]", "[HOST_CMD_LOAD_PARTICLE]",
    "[HOST_CMD_COUNT]",
};

e_host_cmd HostCmdParse(char* cmd) {
    str2upper(cmd);
    // Codes start at 1 because 0 means invalid, so a match at index 2 returns 3.
    for (int i = 0; i < HOST_CMD_COUNT; ++i)
        if (std::strcmp(cmd, HostCommands[i]) == 0) return e_host_cmd(i + 1);
    return HOST_CMD_INVALID;
}

e_host_cmd HostCmdParseFile(const char* data, int32_t* cmdId, int32_t* cmdParm, char* cmdParmStr,
                            unsigned cmdParmStrSize) {
    char line[1024];
    // One buffer serves three lines, so each is converted before the next is read.
    data = StrGetLine(line, data, sizeof line);
    *cmdId = std::atoi(line);
    data = StrGetLine(line, data, sizeof line);
    e_host_cmd cmd = HostCmdParse(line);
    data = StrGetLine(line, data, sizeof line);
    *cmdParm = std::atoi(line);
    StrGetLine(cmdParmStr, data, cmdParmStrSize);
    return cmd;
}
