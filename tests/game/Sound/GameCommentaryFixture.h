// The commentary runtime's test rig: a level manager whose match-in-progress flag the case sets, two
// wrestlers with full health, the game clock at 10 s, the quick roll's seed fixed, and in-memory tables
// the case fills before installing them. Speech channels hold test stream records when a case needs a
// line that is still sounding.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/CommentaryRig.h"

class CommentaryRuntimeTest : public DiscFolderTest {
protected:
    void SetUp() override {
        DiscFolderTest::SetUp();
        m_Mgr = new LevelMgr(nullptr);
        GameLevelMgr = m_Mgr;
        GameTime = 10.0f;
        SetGamePause(0);
        GSRandSeed = 1;
        for (AGamePawn* Pawn : {&m_A, &m_B}) {
            FGameHealthPart* Parts[4] = {&Pawn->m_Body, &Pawn->m_Head, &Pawn->m_Arms, &Pawn->m_Legs};
            for (FGameHealthPart* Part : Parts) Part->Current = Part->total = 1000;
            Pawn->PlayerIdx = 1;
        }
        m_A.TargetPawn = &m_B;
        m_B.TargetPawn = &m_A;
        m_Tables = std::make_unique<CommentaryTestTables>();
    }
    void TearDown() override {
        for (USoundCommponet& Channel : gPlayingCommentComponent) Channel.streamComm = nullptr;
        m_Tables.reset();
        GameLevelMgr = nullptr;
        delete m_Mgr;
        SetGamePause(0);
        DiscFolderTest::TearDown();
    }

    AGameCommentarySystem* Install() { return m_System = m_Tables->Install({&m_A, &m_B}); }
    FCommentaryCategoryPlayData* Record(const char* Name) { return m_System->FindCategory(FName(Name)); }
    void Event(const char* Name, AGamePawn* Pawn) {
        FName Category(Name);
        m_System->PlayCommentary(Category, Pawn);
    }
    // The queue as "<line>/<type>/<commentator>" entries, in order.
    std::vector<std::string> Queue() const {
        std::vector<std::string> Out;
        for (int32_t i = 0; i < m_System->CommentQueue.Num(); ++i) {
            const FCommentPlayData& C = m_System->CommentQueue(i);
            Out.push_back(m_Tables->NameOfSound(C.Event) + "/" + std::to_string(int(C.Type)) + "/" +
                          std::to_string(C.Commentator));
        }
        return Out;
    }
    // Empties the queue and lets the clock run on, so the next event starts from nothing.
    void Drain(float Seconds = 20.0f) {
        m_System->FlushCommentQueue();
        GameTime += Seconds;
    }
    // Channel Index keeps sounding until the case lets it finish.
    void Sound(int Index) { gPlayingCommentComponent[Index].streamComm = &m_Streams[Index].Stream; }

    LevelMgr* m_Mgr = nullptr;
    AGamePawn m_A, m_B;
    std::unique_ptr<CommentaryTestTables> m_Tables;
    AGameCommentarySystem* m_System = nullptr;
    FCommentaryTestStream m_Streams[2];
};
