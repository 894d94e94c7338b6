// The level manager: player slots, archive slots, the roster look-ups, the load's failure paths and the
// pawns it builds; player creation flags and spawn points.
#include "game/LevelMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "engine/Data.h"
#include "engine/GameData.h"
#include "engine/HModel.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/Player.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/WrestlerModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/GamWriter.h"


namespace {

TEST(PlayerCreateFlags, PackTheFieldsFromTheTopBit) {
    // The expected word is 2 << 28 (arena) plus 1 << 24 (player index), 1 << 23 (AI flag), 2 << 21
    // (team) and 5 << 13 (player id). A change to any field's place breaks this line even if
    // packing and unpacking still agree with each other.
    EXPECT_EQ(PlayerCreateFlagsPack({2, 1, 1, 2, 5}), 0x21C0A000u);
    // Between them the rows use player indices 0 to 3 and teams 1 to 4, with the AI flag on and
    // off. The id of -1 must come back negative, so unpacking has to restore the sign.
    const FPlayerCreateFlags Cases[] = {{2, 1, 1, 2, 5}, {7, 3, 0, 4, 30}, {1, 0, 1, 3, -1}, {15, 2, 0, 1, 0}};
    for (const FPlayerCreateFlags& c : Cases) {
        const FPlayerCreateFlags Back = PlayerCreateFlagsUnpack(PlayerCreateFlagsPack(c));
        EXPECT_EQ(Back.Arena_Idx, c.Arena_Idx);
        EXPECT_EQ(Back.Player_Idx, c.Player_Idx);
        EXPECT_EQ(Back.IsAI, c.IsAI);
        EXPECT_EQ(Back.Team_Num, c.Team_Num) << "team " << c.Team_Num;
        EXPECT_EQ(Back.Player_Id, c.Player_Id);
    }
}

TEST(SpawnPoints, TheTablesNameTheirPoints) {
    // The tables hold pointers into SpawnPoints, so the addresses are compared, not the
    // coordinates. Reordering SpawnPoints would move players without any table changing, and these
    // lines would catch it.
    EXPECT_EQ(TwoPositions[1], &SpawnPoints[6]);
    EXPECT_EQ(TripleThreatPositions[2], &SpawnPoints[4]);
    EXPECT_EQ(FFPositions[3], &SpawnPoints[3]);
    EXPECT_EQ(HCPositions[1], &SpawnPoints[8]);
    EXPECT_EQ(TagTeamPositions[2], &SpawnPoints[11]);
    for (const AGameSpawnPoint& P : SpawnPoints) {
        // Every point is at height 100 and level. Pawn locations are in hundredths of a metre, so
        // this becomes 1.0 in the scene object's matrix.
        EXPECT_EQ(P.Location.y, 100.0f);
        EXPECT_EQ(P.Rotation.Pitch, 0.0f);
    }
    EXPECT_EQ(SpawnPoints[6].Location.x, -90.3343f);
    EXPECT_EQ(SpawnPoints[13].Location.z, 410.0f);
}

class LevelMgrTest : public FSMLoaderTest {
protected:
    void SetUp() override {
        FSMLoaderTest::SetUp();
        // The match manager is a singleton and the settings are global, so both would carry over
        // from an earlier test. The tests below start from a standard match for two players and
        // change only what they need.
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
        g_GameSettings.m_Current.iNumPlayers = 2;
    }
    // The wrestlers' models, as their archives would register them, in the engine the game brings up.
    static void RegisterWrestlers(std::initializer_list<const char*> Names) {
        FileExit();  // its task belongs to the task list the resets replace
        QorMallocFree(SystemThreads);
        // The pointer is cleared after the free so that the resets do not meet a task list that no
        // longer exists.
        SystemThreads = nullptr;
        QorlibColdReset(kVideoMode640x480, nullptr);
        QorlibWarmReset(kVideoMode640x480, nullptr);
        // A failed ASSERT here leaves only this helper. The test that called it carries on with
        // the failure recorded.
        for (const char* Name : Names) ASSERT_NE(LoadPhm(Name, WrestlerBar(true)), nullptr) << Name;
    }
    // LoadData over the arena's level data (without crowd graphs), noting the move-list map the AI loader
    // made so the fixture frees it.
    int Load(LevelMgr& Mgr) {
        // The level data is registered once and then reused, which lets a test call Load several
        // times, as the one with the outside steps does.
        if (DataFindEntry("GDARENA1", "GAM") == nullptr) {
            const std::vector<uint8_t> Bytes = GamBytes(GamSpec());
            GameDataLoad("GDARENA1", ChunkBlock(Bytes), uint32_t(Bytes.size()));
        }
        const int Result = Mgr.LoadData();
        // Moving the map out of the global also means that a later Load which makes no map does
        // not hand the same one to the fixture a second time.
        if (gMoveLists) m_MoveLists.push_back(gMoveLists);
        gMoveLists = nullptr;
        return Result;
    }
};

TEST_F(LevelMgrTest, SlotNumbersOutsideZeroToThreeAreRefused) {
    LevelMgr Mgr(nullptr);
    // 4 is the first number past the last slot and -1 the one before the first.
    for (int Slot : {4, -1}) {
        ReportCapture Report;
        EXPECT_EQ(Mgr.SetPlayer(Slot, 3, 0, 0, 1), 0);
        EXPECT_EQ(Report.Text(), "Invalid 'playerNum' (Max = 4\n), ");
    }
    // The team is given as -1 here, and slot 2 ends up with team 2 instead of storing the -1.
    EXPECT_EQ(Mgr.SetPlayer(2, 3, 1, 1, -1), 1);
    EXPECT_EQ(Mgr.m_TeamNums[2], 2);
    EXPECT_EQ(Mgr.m_ModelSelected[2], 1);
}

TEST_F(LevelMgrTest, TheObjectAndPhysicsPoolsLiveAsLongAsTheManager) {
    {
        // The inner block ends the manager's life before the checks that follow it, which need its
        // destructor to have run.
        LevelMgr Mgr(nullptr);
        ASSERT_NE(ObjectRecords, nullptr);
        ASSERT_NE(PhysicsRecords, nullptr);
        ASSERT_NE(PhysicsLiteRecords, nullptr);
        // At least the configured number, since the object pool may be made larger; the physics
        // pool must match its number exactly.
        EXPECT_GE(ObjectRecords->capacity, uint32_t(LevelMgrDefaultConfig.numObjects));
        EXPECT_EQ(PhysicsRecords->capacity, uint32_t(LevelMgrDefaultConfig.numPhysics));
    }
    EXPECT_EQ(ObjectRecords, nullptr);
    EXPECT_EQ(PhysicsRecords, nullptr);
    EXPECT_EQ(PhysicsLiteRecords, nullptr);
}

// A match decided by a pin, its victory playing, when the level goes: the next level's match (a restart
// among them) starts undecided, with no winner left pointing at a wrestler that is gone.
TEST_F(LevelMgrTest, TheTeardownLeavesTheNextMatchUndecided) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    AGamePawn* const Gone = reinterpret_cast<AGamePawn*>(uintptr_t(0x1000));  // never dereferenced
    {
        LevelMgr Mgr(nullptr);
        // The result is written after the manager has been constructed, so only its destructor can
        // be what clears it.
        Match->MatchWinner = Gone;
        Match->WinType = EMatchWinTypes_Pin;
        Match->WinningTeam = 1;
        Match->CurrentSequenceStage = EVSS_FinishMatchEndIn;
    }
    EXPECT_EQ(Match->MatchWinner, nullptr);
    EXPECT_EQ(Match->WinType, EMatchWinTypes_NONE);
    EXPECT_EQ(Match->WinningTeam, -1);
    EXPECT_EQ(Match->CurrentSequenceStage, EVSS_NONE);
    EXPECT_EQ(Match->MatchType, EMatchType_Standard) << "the match type stays for the next level";
}

TEST_F(LevelMgrTest, AnArchiveNamedTwiceInAnyCaseTakesOneSlot) {
    LevelMgr Mgr(nullptr);
    Mgr.LoadWad("CHARS/MANA1.WAD", LEVEL_MGR_WAD_TYPE_PLAYER, 0, 4);
    ReportCapture Report;
    // Same name in lower case. Finding the archive already in slot 0 means nothing is reported and
    // slot 1 stays empty.
    Mgr.LoadWad("chars/mana1.wad", LEVEL_MGR_WAD_TYPE_PLAYER, 0, 4);
    EXPECT_EQ(Report.Text(), "");
    EXPECT_EQ(Mgr.m_WadList[0].type, LEVEL_MGR_WAD_TYPE_PLAYER);
    EXPECT_EQ(Mgr.m_WadList[1].type, LEVEL_MGR_WAD_TYPE_NONE);
    Mgr.FreeWadsByType(LEVEL_MGR_WAD_TYPE_PLAYER);
    EXPECT_EQ(Mgr.m_WadList[0].type, LEVEL_MGR_WAD_TYPE_NONE);
}

TEST_F(LevelMgrTest, AnArchiveNameLongerThanItsSlotIsRefused) {
    LevelMgr Mgr(nullptr);
    ReportCapture Report;
    // A name that does not fit is turned down before any slot is taken, not cut short; a shortened
    // name could no longer be matched when the same archive is asked for again.
    EXPECT_EQ(Mgr.LoadWad("CHARS/A_NAME_TOO_LONG_FOR_SLOT.WAD", LEVEL_MGR_WAD_TYPE_PLAYER, 1, 4), nullptr);
    EXPECT_EQ(Report.Text(), "LoadWad: name too long: CHARS/A_NAME_TOO_LONG_FOR_SLOT.WAD\n");
    EXPECT_EQ(Mgr.m_WadList[0].type, LEVEL_MGR_WAD_TYPE_NONE);
}

TEST_F(LevelMgrTest, ThirtyThirdArchiveIsFatal) {
    // The statement runs in a child process, so the fatal error ends that process and not the test
    // program. The message must appear in its error output.
    EXPECT_DEATH(
        {
            LevelMgr Mgr(nullptr);
            for (int i = 0; i < 33; ++i) {
                // Each name must differ, because a repeated one would share a slot and the list
                // would never fill. W0 to W31 take the 32 slots and W32 finds none.
                const std::string Name = "W" + std::to_string(i) + ".WAD";
                Mgr.LoadWad(Name.c_str(), LEVEL_MGR_WAD_TYPE_SPRITE, 0, 0);
            }
        },
        "No WAD slots available!\n");
}

TEST_F(LevelMgrTest, RosterLookUps) {
    // 7 is a marker: the two refused look-ups must leave the outputs as they were.
    uint32_t Style = 7, Type = 7;
    ReportCapture Report;
    EXPECT_EQ(GetPlayerTemplates(0, &Style, &Type), 0);
    EXPECT_EQ(GetPlayerTemplates(31, &Style, &Type), 0);
    EXPECT_EQ(Report.Text(), "GetPlayerTemplates: Invalid Player 0 Specified! (Check PlayerDataSet)\n"
                             "GetPlayerTemplates: Invalid Player 31 Specified! (Check PlayerDataSet)\n");
    EXPECT_EQ(Style, 7u);
    // Player numbers count from 1 while the table counts from 0, so player 2 reads
    // PlayerDataSet[1]. That is also why 0 is refused.
    EXPECT_EQ(GetPlayerTemplates(2, &Style, &Type), 1);
    EXPECT_EQ(Style, PlayerDataSet[1].playerStyle);
    EXPECT_EQ(Type, PlayerDataSet[1].playerType);
    EXPECT_EQ(GetStyleFromType(Type), Style);
    // A type that no roster entry has gives style 0 and not an error.
    EXPECT_EQ(GetStyleFromType(0x40000000), 0u);
}

TEST_F(LevelMgrTest, WithoutAnArenaTheLoadFails) {
    // The AI files are in place so that the missing arena is what stops the load. The machine is
    // loaded before the arena is checked, hence the last line of this test expects it to exist.
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    Write("AIFSM/MWFSM.BIN", AiWriteAsset(OneStateAsset()));
    LevelMgr Mgr(nullptr);
    ReportCapture Report;
    EXPECT_EQ(Load(Mgr), 0);
    EXPECT_NE(Report.Text().find("LoadData: Arena Not Specified!\n"), std::string::npos);
    ASSERT_NE(Mgr.m_fsmAIMachine, nullptr);
}

TEST_F(LevelMgrTest, WithoutTheAiMachineTheLoadFails) {
    LevelMgr Mgr(nullptr);
    // The reverse of the test before: the arena is chosen but no AI files are written, so the
    // machine stays null and the load fails.
    Mgr.m_ArenaIdx = 3;
    EXPECT_EQ(Load(Mgr), 0);
    EXPECT_EQ(Mgr.m_fsmAIMachine, nullptr);
}

TEST_F(LevelMgrTest, TheLoadBuildsAPawnPerSlotOnItsSpawnPoint) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    Write("AIFSM/MWFSM.BIN", AiWriteAsset(OneStateAsset()));
    // SetUp leaves two players; the third slot needs the number raised to get a pawn.
    g_GameSettings.m_Current.iNumPlayers = 3;
    // One model for each SetPlayer call below: wrestlers 1 and 2 in model 0 and wrestler 3 in
    // model 1. They have to be registered before the load, which looks them up to build the pawns.
    RegisterWrestlers({"MANAA", "MANBA", "OTHB"});
    LEAVES_MATCH_HEAP_BLOCKS;
    {
        LevelMgr Mgr(nullptr);
        GameLevelMgr = &Mgr;  // player creation reads the slots' character data from the current manager
        Mgr.m_ArenaIdx = 2;
        Mgr.SetPlayer(0, 1, 0, 0, 1);
        Mgr.SetPlayer(1, 2, 0, 1, 2);
        Mgr.SetPlayer(2, 3, 1, 1, 4);
        EXPECT_EQ(Load(Mgr), 1);
        ASSERT_NE(g_Pawns[2], nullptr);
        EXPECT_EQ(g_Pawns[2]->Location.x, 250.0f);
        EXPECT_EQ(g_Pawns[2]->Location.z, -250.0f);
        EXPECT_EQ(g_Pawns[2]->Rotation.Yaw, 135.0f);
        // Its scene object stands there in metres.
        ASSERT_NE(g_Pawns[2]->PawnMatrix, nullptr);
        // The pawn points at the scene object's own matrix and keeps no copy, so moving one moves
        // the other.
        EXPECT_EQ(g_Pawns[2]->PawnMatrix, &Mgr.m_PlayerObjectList[2]->matrix);
        // Elements 3, 7 and 11 hold the translation. The location (250, 100, -250) divided by 100
        // gives 2.5, 1.0 and -2.5.
        EXPECT_FLOAT_EQ(g_Pawns[2]->PawnMatrix->element[3], 2.5f);
        EXPECT_FLOAT_EQ(g_Pawns[2]->PawnMatrix->element[7], 1.0f);
        EXPECT_FLOAT_EQ(g_Pawns[2]->PawnMatrix->element[11], -2.5f);
        EXPECT_EQ(g_Pawns[2]->TeamNumber, 4);
        // The AI flag is the fourth argument of SetPlayer: 1 for slot 2, 0 for slot 0.
        EXPECT_EQ(g_Pawns[2]->bSpawnedAsAI, 1);
        EXPECT_EQ(g_Pawns[0]->bIsAIControlled, 0);
        EXPECT_EQ(g_Pawns[1]->PlayerNumber, 1);
        EXPECT_EQ(g_Pawns[1]->CharacterDataAsset, Mgr.CharacterDataAsset[1]);
        EXPECT_EQ(g_Pawns[1]->templateStyle, PlayerDataSet[1].playerStyle);
        EXPECT_EQ(g_Pawns[1]->templateCharType, PlayerDataSet[1].playerType);
        ASSERT_NE(g_DamageSetters[4], nullptr);
        // A finished load leaves the level in its intro; LevelMgr::StartMatch is what ends it.
        EXPECT_EQ(Mgr.m_LevelIntro, 1);
        // The manager is a local that dies at the end of this block, so the global must not go on
        // pointing at it.
        GameLevelMgr = nullptr;
    }
    // Teardown destroys the pawns.
    for (AGamePawn* Pawn : g_Pawns) EXPECT_EQ(Pawn, nullptr);
}

TEST_F(LevelMgrTest, AnUnknownWrestlerFailsTheLoad) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    Write("AIFSM/MWFSM.BIN", AiWriteAsset(OneStateAsset()));
    // Only the kernel is up here: no level data, so no crowd either.
    g_GameSettings.m_Current.bCrowdOn = 0;
    LevelMgr Mgr(nullptr);
    Mgr.m_ArenaIdx = 1;
    // 40 is past the end of the roster. Slot 1 holds a valid wrestler, but the load gives up at
    // slot 0 and builds no pawn for it either.
    Mgr.SetPlayer(0, 40, 0, 0, 1);
    Mgr.SetPlayer(1, 2, 0, 0, 2);
    ReportCapture Report;
    EXPECT_EQ(Load(Mgr), 0);
    EXPECT_NE(Report.Text().find("LoadData: Invalid Player 0 Specified! (Check PlayerDataSet)\n"), std::string::npos);
    EXPECT_EQ(g_Pawns[1], nullptr);
}

std::vector<std::string> s_Steps;
// Stands in for the outside steps: the manager hands it each step's name, and the order of the
// calls is the order in the list.
void RecordStep(const char* What) { s_Steps.emplace_back(What); }

TEST_F(LevelMgrTest, LoadAndTeardownRunTheOutsideStepsInOrder) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    Write("AIFSM/MWFSM.BIN", AiWriteAsset(OneStateAsset()));
    RegisterWrestlers({"MANAA", "MANBA"});
    // Each row gives the crowd setting and match type, the steps expected from the load and from
    // the teardown, and whether an archive of the sprite type, the crowd's, must be among the
    // loaded ones.
    const struct {
        const char* what;
        bool crowd;
        EMatchTypes type;
        std::vector<std::string> load, teardown;
        bool crowdArchive;
    } cases[] = {
        {"crowd on", true, EMatchType_Standard,
         {"CQorScene::Startup", "AGameWeapon::WeaponSystemStartup", "RopeSystemStartup", "GamePawnMenuStartup",
          "CrowdSystemStartup", "CameraFlashStartup", "AGameWeapon::SpawnWeapons"},
         {"ObjectShutdown", "AGameWeapon::WeaponSystemShutdown", "RopeSystemShutdown", "CrowdSystemShutdown",
          "CameraFlashShutdown", "CQorScene::Shutdown"},
         true},
        // Without the crowd neither it nor the camera flashes start, but both are still shut down.
        {"crowd off", false, EMatchType_Standard,
         {"CQorScene::Startup", "AGameWeapon::WeaponSystemStartup", "RopeSystemStartup", "GamePawnMenuStartup",
          "AGameWeapon::SpawnWeapons"},
         {"ObjectShutdown", "AGameWeapon::WeaponSystemShutdown", "RopeSystemShutdown", "CrowdSystemShutdown",
          "CameraFlashShutdown", "CQorScene::Shutdown"},
         false},
        // A steel-cage match has no weapons.
        {"steel cage", false, EMatchType_SteelCage,
         {"CQorScene::Startup", "RopeSystemStartup", "GamePawnMenuStartup"},
         {"ObjectShutdown", "RopeSystemShutdown", "CrowdSystemShutdown", "CameraFlashShutdown", "CQorScene::Shutdown"},
         false},
    };
    LEAVES_MATCH_HEAP_BLOCKS;
    for (const auto& c : cases) {
        UGameMatchManager::Singleton()->SetMatchType(c.type);
        g_GameSettings.m_Current.bCrowdOn = c.crowd;
        s_Steps.clear();
        {
            LevelMgr Mgr(nullptr);
            GameLevelMgr = &Mgr;
            Mgr.m_ArenaIdx = 1;
            Mgr.SetPlayer(0, 1, 0, 0, 1);
            Mgr.SetPlayer(1, 2, 0, 1, 2);
            // The recorder goes in after the manager is constructed, and the list is cleared
            // again, so that the first list holds the steps of the load alone.
            g_LevelMgrServices.Call = RecordStep;
            s_Steps.clear();
            EXPECT_EQ(Load(Mgr), 1) << c.what;
            EXPECT_EQ(s_Steps, c.load) << c.what;
            bool crowdArchive = false;
            // One slot of the sprite type anywhere in the list is enough.
            for (const s_level_mgr_wad& Slot : Mgr.m_WadList) crowdArchive |= Slot.type == LEVEL_MGR_WAD_TYPE_SPRITE;
            EXPECT_EQ(crowdArchive, c.crowdArchive) << c.what;
            // Clearing here, just before the block ends, leaves only the destructor's steps in the
            // list.
            s_Steps.clear();
            GameLevelMgr = nullptr;
        }
        // Taken out only after the manager is gone, since its teardown has to be recorded too.
        g_LevelMgrServices.Call = nullptr;
        EXPECT_EQ(s_Steps, c.teardown) << c.what;
    }
}

TEST_F(LevelMgrTest, AWrestlerInTheSameCostumeTwiceLoadsOneArchive) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    Write("AIFSM/MWFSM.BIN", AiWriteAsset(OneStateAsset()));
    RegisterWrestlers({"MANAA"});
    LEAVES_MATCH_HEAP_BLOCKS;
    LevelMgr Mgr(nullptr);
    GameLevelMgr = &Mgr;
    Mgr.m_ArenaIdx = 1;
    Mgr.SetPlayer(0, 1, 0, 0, 1);
    // The same wrestler and model as slot 0; only the AI flag and the team differ, and neither may
    // cause a second load.
    Mgr.SetPlayer(1, 1, 0, 1, 2);
    ReportCapture Report;
    EXPECT_EQ(Load(Mgr), 1);
    const std::string Text = Report.Text();
    size_t Loads = 0;
    // Counts the load messages for this archive. Each search starts one character past the last
    // match, so none is counted twice.
    for (size_t at = Text.find("Wad Load (ASYNC): CHARS/MANA1.WAD"); at != std::string::npos;
         at = Text.find("Wad Load (ASYNC): CHARS/MANA1.WAD", at + 1))
        ++Loads;
    EXPECT_EQ(Loads, 1u);
    ASSERT_NE(g_Pawns[0], nullptr);
    ASSERT_NE(g_Pawns[1], nullptr);
    // Two pawns with a mesh each, but one model between them: the pointers are equal because the
    // archive was loaded once.
    EXPECT_EQ(g_Pawns[0]->Mesh->HModel->model, g_Pawns[1]->Mesh->HModel->model);
    GameLevelMgr = nullptr;
}

}  // namespace
