// Where this build keeps the programs, the sample disc and the data sources that the tests use. Only
// TestPaths.cpp is compiled with the build's own folders; every test file sees these names through a
// forced include of this header, so that it compiles to the same object in any clone of the repository
// and a compiler cache shared by several clones serves them all.
#pragma once

namespace test_paths {
extern const char* const kTorvaneBin;
extern const char* const kWadpackBin;
extern const char* const kGenGameTablesBin;
extern const char* const kMakeDiscBin;
extern const char* const kDefaultDisc;
extern const char* const kSourceRoot;
extern const char* const kDataDir;
extern const char* const kFontFile;
extern const char* const kCapcBin;
}  // namespace test_paths

#define TORVANE_BIN (test_paths::kTorvaneBin)
#define WADPACK_BIN (test_paths::kWadpackBin)
#define GEN_GAME_TABLES_BIN (test_paths::kGenGameTablesBin)
#define MAKE_DISC_BIN (test_paths::kMakeDiscBin)
#define TORVANE_DEFAULT_DISC (test_paths::kDefaultDisc)
#define TORVANE_SOURCE_ROOT (test_paths::kSourceRoot)
#define TORVANE_DATA_DIR (test_paths::kDataDir)
#define TORVANE_FONT_FILE (test_paths::kFontFile)
#define CAPC_BIN (test_paths::kCapcBin)
