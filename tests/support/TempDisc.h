// A disc folder of a test's own: made empty under /tmp, filled with the files the test writes, played
// as the disc through Mount, and removed with everything in it when the object goes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "platform/dvd/dvd.h"

class TempDisc {
public:
    // `tag` names the folder (/tmp/torvane-<tag>-XXXXXX), so a folder left by a crash says whose it was.
    explicit TempDisc(const char* tag = "disc") {
        std::string pattern = std::string("/tmp/torvane-") + tag + "-XXXXXX";
        if (mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~TempDisc() {
        if (m_Path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDisc(const TempDisc&) = delete;
    TempDisc& operator=(const TempDisc&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_Path; }

    // Writes one file at `path` under the folder, making its folders; false when it cannot be written.
    bool Write(const std::string& path, const std::vector<uint8_t>& bytes) const {
        if (m_Path.empty()) return false;
        const std::filesystem::path full = std::filesystem::path(m_Path) / path;
        std::error_code ec;
        std::filesystem::create_directories(full.parent_path(), ec);
        FILE* f = std::fopen(full.c_str(), "wb");
        if (!f) return false;
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && written;
    }

    // Plays the folder as the disc and starts the file layer afresh over it.
    bool Mount() const {
        if (m_Path.empty() || !DVDHostSetRoot(m_Path.c_str())) return false;
        FileColdReset();
        FileWarmReset(0);
        return true;
    }

private:
    std::string m_Path;
};
