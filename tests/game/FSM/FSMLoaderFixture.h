// A disc folder of its own for each loader test, with the file layer over it, and the AI data writers
// of the compiler to build the files the loader reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "platform/dvd/dvd.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/AifsmVerify.h"
#include "tools/lib/AifsmWriter.h"
#include "tools/lib/BeWriter.h"

class FSMLoaderTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        char pattern[] = "/tmp/torvane-aifsm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileColdReset();
        FileWarmReset(0);
        gMoveLists = nullptr;
    }
    void TearDown() override {
        // The game leaves its move lists to the match's heap group; here the test frees each map it saw.
        for (size_t i = 0; i < m_MoveLists.size(); ++i) {
            bool seen = false;
            for (size_t j = 0; j < i; ++j) seen = seen || m_MoveLists[j] == m_MoveLists[i];
            if (!seen) AiFreeMoveLists(m_MoveLists[i]);
        }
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
    // Writes the bytes as a file and opens it for a record reader.
    // Each record gets a file of its own name.
    long Open(const std::vector<uint8_t>& bytes) {
        const std::string name = "REC" + std::to_string(m_Records++) + ".BIN";
        Write(name, bytes);
        return FileOpen(name.c_str(), "rb");
    }
    UZQ_AIFSM* Load(const AiAsset& asset) {
        Write("AIFSM/MWFSM.BIN", AiWriteAsset(asset));
        return Create("AIFSM/MWFSM.BIN");
    }
    // CreateZQ_FSM, noting the move-list map it made.
    UZQ_AIFSM* Create(const char* name) {
        UZQ_AIFSM* asset = CreateZQ_FSM(name);
        if (gMoveLists) m_MoveLists.push_back(gMoveLists);
        return asset;
    }

    std::string m_Disc;
    int m_Records = 0;
    std::vector<TMap<long, UGameAIMovesList*, 8>*> m_MoveLists;
};

// One machine with one state "S" as its starting state, and the machine block of its priority (at 0)
// and time delta (at 4).
inline AiAsset OneStateAsset() {
    AiAsset asset;
    AiMachine m;
    m.name = "Main";
    AiState s;
    s.name = "S";
    m.states.push_back(s);
    m.start = 0;
    m.machineVarsSize = 8;
    asset.machines.push_back(m);
    return asset;
}

inline std::vector<uint8_t> NodeBytes(const AiNode& node) {
    BeWriter out;
    AiWriteNode(out, node);
    return out.Bytes();
}
