// A disc folder of its own for each animation state machine test, machines compiled from YAML with the
// machine compiler's library into it, loaded with the game's loader, and stand-in pawns running them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "platform/dvd/dvd.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/AnimFsmYaml.h"

class AnimFSMTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        char pattern[] = "/tmp/torvane-animfsm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileColdReset();
        FileWarmReset(0);
        UGameMatchManager::Singleton()->MatchType = EMatchType_Standard;
    }
    void TearDown() override {
        m_Pawns.clear();
        if (m_Machine) DeleteAnimFSM(m_Machine);
        GameCustomFlagManager::Release();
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
    static AfMachine Parse(const std::string& yaml, bool overlay) {
        AfMachine m;
        std::string error;
        EXPECT_TRUE(AfParseMachineYaml(yaml, overlay, &m, &error)) << error;
        return m;
    }
    // Writes the base machine, the overlays given and an empty pair for every other code.
    void WriteMachines(const AfMachine& base, const std::map<std::string, AfMachine>& overlays = {}) {
        std::vector<uint8_t> an, str;
        std::string error;
        ASSERT_TRUE(AfWriteMachine(base, nullptr, &an, &str, &error)) << error;
        Write("ANIMFSM/FSM_AN.BIN", an);
        Write("ANIMFSM/FSM_STR.BIN", str);
        for (const std::string& code : AfAllOverlayCodes()) {
            auto it = overlays.find(code);
            if (it == overlays.end()) {
                AfEmptyOverlay(&an, &str);
            } else {
                ASSERT_TRUE(AfWriteMachine(it->second, &base, &an, &str, &error)) << error;
            }
            Write("ANIMFSM/" + code + "AN.BIN", an);
            Write("ANIMFSM/" + code + "STR.BIN", str);
        }
    }
    AnimFSMMachine* Load(const std::string& baseYaml, const std::map<std::string, std::string>& overlays = {},
                         unsigned long style = 0, unsigned long chars = 0) {
        std::map<std::string, AfMachine> parsed;
        for (const auto& [code, yaml] : overlays) parsed[code] = Parse(yaml, true);
        WriteMachines(Parse(baseYaml, false), parsed);
        m_Machine = CreateAnimFSM(style, chars);
        return m_Machine;
    }
    // A pawn in player slot P running the loaded machine (a created player's carries `capType`).
    AGamePawn* Pawn(uint8_t P, uint32_t style = 0, uint32_t charType = 0, uint32_t capType = 0) {
        m_Pawns.push_back(std::make_unique<Owned>());
        AGamePawn* pawn = &m_Pawns.back()->Pawn;
        pawn->PlayerNumber = P;
        pawn->templateStyle = style;
        pawn->templateCharType = charType;
        pawn->templateCAP = capType;
        pawn->GroundWidthScale = 2.0f;
        pawn->GroundLengthScale = 0.5f;
        pawn->SetStickEnabled(1);  // as the level flow leaves every wrestler at the bell
        pawn->ScriptPlayer = &m_Pawns.back()->Player;
        pawn->AnimFSM = m_Machine->BuildInstance(pawn);
        m_Pawns.back()->Instance.reset(pawn->AnimFSM);
        return pawn;
    }
    static std::string StateOf(const AGamePawn* pawn) {
        const char* name = pawn->AnimFSM->CurrentState->InternalName.GetName();
        return name ? name : "";
    }
    AnimFSMTransition* TransitionNamed(const std::string& text) {
        for (uint32_t t = 0; t < m_Machine->NumTransitions; ++t)
            if (m_Machine->Transitions[t].Name == FName(text.c_str())) return &m_Machine->Transitions[t];
        return nullptr;
    }

    // A script player that records the start of each script handed to it instead of starting it (the
    // machines of these tests name scripts no file holds).
    struct RecordingScriptPlayer : UZQ_AnimNodeScriptPlayer {
        void InitAnim(USkeletalMeshComponent*, UAnimNodeBlendBase*) override;  // in AnimFSMFixture.cpp
        int32_t Starts = 0;
    };
    // What the pawn's script player was last handed.
    struct ScriptHandedOver {
        FName Name;
        ZQ_AnimScript* Script;
        float TransitionDuration;
    };
    static ScriptHandedOver Script(const AGamePawn* pawn) {
        const UZQ_AnimNodeScriptPlayer* P = pawn->ScriptPlayer;
        return ScriptHandedOver{P->ScriptName, P->mScript, P->mLastTransitionDuration};
    }

    struct Owned {
        RecordingScriptPlayer Player;
        AGamePawn Pawn;
        std::unique_ptr<AnimFSMMachineInstance> Instance;
    };
    std::string m_Disc;
    AnimFSMMachine* m_Machine = nullptr;
    std::vector<std::unique_ptr<Owned>> m_Pawns;
};

// The text of a transition from one state to another.
inline std::string Arrow(const std::string& from, const std::string& to) { return from + "\xBB" + to; }
