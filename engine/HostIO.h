// Commands from the development host, as texts and as command files held in memory.
#pragma once

#include <cstdint>

enum e_host_cmd {
    HOST_CMD_INVALID = 0,
    HOST_CMD_RESET = 1,
    HOST_CMD_START_PARTICLE = 2,
    HOST_CMD_STOP_PARTICLE = 3,
    HOST_CMD_GET_DATA_SETS = 4,
    HOST_CMD_START_ALL_PARTICLE = 5,
    HOST_CMD_LOAD_PARTICLE = 6,
    HOST_CMD_COUNT = 7,
};

extern const char* const HostCommands[HOST_CMD_COUNT];

// Upper-cases `cmd` in place and returns the command it names, HOST_CMD_INVALID when none.
e_host_cmd HostCmdParse(char* cmd);
// Reads a command file: line 1 the command id, line 2 the command text (returned), line 3 its number
// parameter and line 4 its text parameter (at most cmdParmStrSize - 1 characters are kept).
e_host_cmd HostCmdParseFile(const char* data, int32_t* cmdId, int32_t* cmdParm, char* cmdParmStr,
                            unsigned cmdParmStrSize);
