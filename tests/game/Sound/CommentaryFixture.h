// The commentary tests' fixture: a disc folder of its own with the file layer, table fixtures written
// with the shared table writer, a match of no pawns by default, and the commentary released after each
// test.
#pragma once

#include <string>

#include "engine/Draw.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/Sound/GameCommentarySystem.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/CommentaryTables.h"
#include "tests/support/ReportCapture.h"

class CommentaryTest : public DiscFolderTest {
protected:
    void SetUp() override {
        DiscFolderTest::SetUp();
        g_GameSettings.m_Current.iNumPlayers = 0;
        GameTime = 0.0f;
        GameRand.SetSeed(1);
    }
    void TearDown() override {
        AGameCommentarySystem::Release();
        DiscFolderTest::TearDown();
    }
    void WriteTable(const std::string& path, const CommSrcTable& table) { Write(path, m_Tables.Bytes(table)); }
    // The pools made as LoadCommentary makes them, for tests that load single files.
    static void MakePools() { CreateCommentaryPools(); }
    static TArrayNoInit<UGameCommentaryDataTable*>& Tables() { return AGameCommentarySystem::Singleton()->CommentaryDataTable; }

    CommTables m_Tables;
};
