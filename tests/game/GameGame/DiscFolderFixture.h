// A disc folder of its own for each test, with the file layer over it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/dvd/dvd.h"
#include "tests/support/EngineFixture.h"

class DiscFolderTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        char pattern[] = "/tmp/torvane-disc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileColdReset();
        FileWarmReset(0);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::path full = std::filesystem::path(m_Disc) / path;
        std::filesystem::create_directories(full.parent_path());
        FILE* f = std::fopen(full.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string m_Disc;
};
