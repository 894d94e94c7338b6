// make_disc: writes the sample disc the torvane program runs on when no --disc is given.
//   make_disc DIR
// The disc grows with the game: each data format gets its writer here as its loader lands.
#include <cstdio>
#include <string>

#include "tools/lib/BeWriter.h"
#include "tools/lib/DiscWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_disc DIR\n");
        return 2;
    }
    const std::string disc = argv[1];
    std::string error;

    // The symbol translation table, read from the disc's root at start-up: no symbols yet.
    BeWriter symbols;
    symbols.U32(0).U32(8);

    if (!DiscWriteFile(disc, "SymTable.bin", symbols.Bytes(), &error) || !DiscMakeFolder(disc, "DATA", &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
