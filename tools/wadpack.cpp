// wadpack: packs files into a WAD archive.
//   wadpack [--toc] [--verify] OUT.WAD NAME:TYPE:FILE[:ID[:packed]] ...
// Each chunk takes a name (at most 16 characters), a type (at most 4), the file holding its payload, an
// optional data id and, with "packed", LZO1X-compressed data. The archive ends with "WEND" and is padded
// to a multiple of 32 bytes, as every file on the disc. With --verify the archive is read back from the
// file as the game reads it, and every model and model group in it must pass the game's checks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/PhmVerify.h"
#include "tools/lib/WadBuilder.h"

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "wadpack: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    bool toc = false, verify = false;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        if (std::string(argv[arg]) == "--toc") toc = true;
        else if (std::string(argv[arg]) == "--verify") verify = true;
        else return Fail(std::string("unknown option ") + argv[arg]);
    }
    if (argc - arg < 2) return Fail("usage: wadpack [--toc] [--verify] OUT.WAD NAME:TYPE:FILE[:ID[:packed]] ...");
    const std::string out = argv[arg++];
    WadBuilder wad;
    for (; arg < argc; ++arg) {
        std::vector<std::string> f = Split(argv[arg], ':');
        if (f.size() < 3 || f.size() > 5 || f[0].empty() || f[0].size() > 16 || f[1].empty() || f[1].size() > 4)
            return Fail(std::string("bad chunk '") + argv[arg] + "' (NAME:TYPE:FILE[:ID[:packed]])");
        std::ifstream in(f[2], std::ios::binary);
        if (!in) return Fail("cannot read " + f[2]);
        std::vector<uint8_t> payload((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t id = 0;
        if (f.size() >= 4 && !f[3].empty()) {
            char* end = nullptr;
            unsigned long v = std::strtoul(f[3].c_str(), &end, 0);
            if (*end || v > 0xFFFFFFFFul) return Fail("bad data id '" + f[3] + "'");
            id = uint32_t(v);
        }
        bool packed = f.size() == 5;
        if (packed && f[4] != "packed") return Fail("unknown chunk option '" + f[4] + "'");
        if (packed) wad.AddCompressed(f[0], f[1], std::move(payload), id);
        else wad.Add(f[0], f[1], std::move(payload), id);
    }
    if (toc) wad.WithToc();
    std::vector<uint8_t> bytes = wad.End().Bytes();
    while (bytes.size() % 32) bytes.push_back(0);
    std::ofstream file(out, std::ios::binary);
    if (!file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !file.flush())
        return Fail("cannot write " + out);
    file.close();
    if (verify) {
        std::ifstream back(out, std::ios::binary);
        const std::vector<uint8_t> written((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
        std::string error;
        if (!PhmVerifyArchive(written, &error)) return Fail(out + ": " + error);
    }
    return 0;
}
