// The build's folders, handed in by the build as definitions of this file alone.
#include "tests/support/TestPaths.h"

namespace test_paths {
const char* const kTorvaneBin = TORVANE_BIN_PATH;
const char* const kWadpackBin = WADPACK_BIN_PATH;
const char* const kGenGameTablesBin = GEN_GAME_TABLES_BIN_PATH;
const char* const kMakeDiscBin = MAKE_DISC_BIN_PATH;
const char* const kDefaultDisc = TORVANE_DEFAULT_DISC_PATH;
const char* const kSourceRoot = TORVANE_SOURCE_ROOT_PATH;
const char* const kDataDir = TORVANE_DATA_DIR_PATH;
const char* const kFontFile = TORVANE_FONT_FILE_PATH;
const char* const kCapcBin = CAPC_BIN_PATH;
}  // namespace test_paths
