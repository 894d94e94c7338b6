// A match of wrestlers with script players, in the slots, and a fresh match manager that the tests
// call directly; the line a scene event without a handler prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/Sound.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/game/Animation/AnimScriptFixture.h"

inline std::string Unknown(const std::string& Event) { return "Unknown Scene Event (" + Event + ")!\n"; }

// A match of N wrestlers, each with a script player, in the slots; the match manager is a fresh one
// that the tests call directly. Wrestler i is on team i unless a test changes it.
class MatchWinTest : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        GameLevelMgr = new LevelMgr(nullptr);
        GameLevelMgr->m_SpecialCam = new GameSpecialCamera();  // what the level's start-up makes
        GameLevelMgr->m_ProgrammaticCam = new AGameProgrammaticCamera();
        HUD = InGameHUD();
        g_Marquee.Deinit();
        g_Marquee = Marquee();
        PauseMenu.m_PauseEnabled = 1;
        DeleteAnnQueue();
        g_LevelFlow.m_bGameOver = 0;
        M = UGameMatchManager::Singleton();
        M->CleanupMatchManager();
        M->ResetMatchRules();
    }
    void TearDown() override {
        DeleteAnnQueue();
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        for (auto& Rig : m_Rigs) {
            Rig->pawn.Controller = nullptr;
            Rig->pawn.aWarnings.Empty();
        }
        m_Rigs.clear();
        delete GameLevelMgr;
        GameLevelMgr = nullptr;
        M->CleanupMatchManager();
        M->SetMatchType(EMatchType_Standard);
        M->ResetMatchRules();
        g_GameSettings.m_Current.iNumPlayers = 0;
        AnimScriptTest::TearDown();
    }

    // Sets up the match type and the wrestlers.
    void Match(int Type, int Players) {
        M->ResetMatchRules();
        M->SetMatchType(Type);
        g_GameSettings.m_Current.iNumPlayers = Players;
        for (int i = 0; i < Players; ++i) {
            m_Rigs.push_back(std::make_unique<PawnRig>());
            AGamePawn& P = m_Rigs.back()->pawn;
            P.ScriptPlayer = &m_Rigs.back()->player;
            P.PlayerNumber = i;
            P.TeamNumber = i;
            P.PlayerIdx = 10 + i;
            for (int w = 0; w < EWarningType_MAX; ++w) new (P.aWarnings) int32_t(0);
            P.fWarningCooldownTime = 2.0f;
            GameCustomFlagManager::Singleton()->AllocateFlags(P.StateCustomFlags);
            g_Pawns[i] = &P;
        }
    }
    AGamePawn& Pawn(int i) { return m_Rigs[size_t(i)]->pawn; }
    // Pawn `attacker` has just hit pawn `victim`.
    void Hit(int attacker, int victim) { Pawn(victim).ReactInfo.Attacker = &Pawn(attacker); }
    // Wrestler i stands on the ring's platform (inside its volume, at its height) or on the floor outside.
    void InRing(int i, bool In) {
        Pawn(i).InsideVolumes.InsideVolumeTypeArray[13] = In ? 1 : 0;
        Pawn(i).Location.y = In ? 120.0f : 0.0f;
    }
    // Body part `Part` of wrestler i at `Current` of 100.
    void Health(int i, unsigned char Part, int Current) {
        FGameHealthPart* H = Pawn(i).GetBodyPart(Part);
        H->total = 100;
        H->Current = Current;
    }
    void AI(int i) {
        Pawn(i).bIsAIControlled = 1;
        Pawn(i).Controller = &m_Controller;
    }

    UGameMatchManager* M = nullptr;
    std::vector<std::unique_ptr<PawnRig>> m_Rigs;
    AGameAIController m_Controller;
};

