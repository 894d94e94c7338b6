// A disc folder of its own for each test, with the file layer over it.
#pragma once

#include <string>
#include <vector>

#include "game/UnMiniCore/UnFName.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDisc.h"

class DiscFolderTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        m_Disc = m_Folder.Path();
        ASSERT_FALSE(m_Disc.empty());
        ASSERT_TRUE(m_Folder.Mount());
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(m_Folder.Write(path, bytes)) << path;
    }

    TempDisc m_Folder;
    std::string m_Disc;
};
