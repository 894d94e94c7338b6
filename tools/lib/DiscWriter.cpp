/*
 * Creates folders and writes zero-padded files under a disc root, returning false with a message
 * in error on failure.
 */
#include "tools/lib/DiscWriter.h"

#include <cstdio>
#include <filesystem>

bool DiscMakeFolder(const std::string& disc, const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(disc) / path, ec);
    if (ec) {
        *error = "cannot make " + (std::filesystem::path(disc) / path).string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool DiscWriteFile(const std::string& disc, const std::string& path, std::vector<uint8_t> bytes,
                   std::string* error) {
    std::filesystem::path full = std::filesystem::path(disc) / path;
    if (!DiscMakeFolder(disc, full.parent_path().lexically_relative(disc).string(), error)) return false;
    while (bytes.size() % 32) bytes.push_back(0);
    // The bytes go to a temporary name and are renamed only once complete, so a failed write
    // leaves an older file as it was.
    std::string tmp = full.string() + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + full.string();
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the handle is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, full, ec);
    if (!ok || ec) {
        *error = "cannot write " + full.string();
        return false;
    }
    return true;
}
