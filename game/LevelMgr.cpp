// The per-match level manager: construction, the player slots, loading and teardown.
#include "game/LevelMgr.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/Draw.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Wad.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/AnimWadLoad.h"
#include "game/FSM/Src/ZQ_FSMLoader.h"
#include "game/GameGame/GameCharacterData.h"
#include "game/GameGame/GameCustomFlagManager.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GameGame/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/InstanceSceneLight.h"
#include "game/InstanceTextureProject.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/Player.h"
#include "platform/os/os.h"

const s_level_mgr_config LevelMgrDefaultConfig = {10, 16, 16};
FLevelMgrServices g_LevelMgrServices = {nullptr};
LevelMgr* GameLevelMgr = nullptr;
UZQ_DamageSetter* g_DamageSetters[NUM_DAMAGE_SETTERS] = {};

namespace {

void Step(const char* What) {
    if (g_LevelMgrServices.Call) g_LevelMgrServices.Call(What);
}

const s_player_info* FindPlayer(e_player_idx playerIdx) {
    for (const s_player_info* Info = PlayerDataSet; Info->idx != 0; ++Info)
        if (Info->idx == playerIdx) return Info;
    return nullptr;
}

}  // namespace

LevelMgr::LevelMgr(const s_level_mgr_config* config) {
    if (config == nullptr) config = &LevelMgrDefaultConfig;
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    Step("ObjectWarmReset");
    ObjectWarmReset(uint32_t(config->numObjects));
    Step("PhysicsWarmReset");
    PhysicsWarmReset(uint32_t(config->numPhysics), uint32_t(config->numPhyiscsLite));
    CInstanceTextureProject::WarmReset();
    DrawResetLights();
    m_fsmAIMachine = nullptr;
    CameraTicks = 0;
    m_AnimFSMMachine = nullptr;
    UGameMatchManager::Singleton()->bMatchOver = 0;
    SetupMatchType();
}

int LevelMgr::SetPlayer(int playerNum, e_player_idx playerIdx, signed char modelSelected, int isAI, int TeamNum) {
    if (playerNum < 0 || playerNum > 3) {
        DEBUG_PRINT("Invalid 'playerNum' (Max = %d\n), ", 4);
        return 0;
    }
    m_PlayerIdx[playerNum] = playerIdx;
    m_ModelSelected[playerNum] = modelSelected;
    m_AIPlayer[playerNum] = isAI;
    m_TeamNums[playerNum] = TeamNum == -1 ? playerNum : TeamNum;
    return 1;
}

int GetPlayerTemplates(e_player_idx playerIdx, uint32_t* playerStyle, uint32_t* playerType) {
    const s_player_info* Info = playerIdx != 0 ? FindPlayer(playerIdx) : nullptr;
    if (Info == nullptr) {
        DEBUG_PRINT("GetPlayerTemplates: Invalid Player %d Specified! (Check PlayerDataSet)\n", int(playerIdx));
        return 0;
    }
    *playerStyle = Info->playerStyle;
    *playerType = Info->playerType;
    return 1;
}

uint32_t GetStyleFromType(uint32_t Type) {
    const s_player_info* Info = PlayerDataSet;
    for (; Info->idx != 0; ++Info)
        if (Info->playerType == Type) break;
    return Info->playerStyle;
}

void LevelMgr::LoadAnimFSM() {
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        const e_player_idx Character = g_GameSettings.GetSelectedCharacter(i);
        if (Character == 0) continue;
        uint32_t Style = 0, Type = 0;
        if (GetPlayerTemplates(Character, &Style, &Type)) {
            FSMStyle |= Style;
            FSMType |= Type;
        }
    }
    m_AnimFSMMachine = CreateAnimFSM(FSMStyle, FSMType);
}

const s_arena_info* LevelMgr::GetArenaInfo() const {
    return m_ArenaIdx >= 0 && m_ArenaIdx < ARENA_DATA_SET_COUNT ? &ArenaDataSet[m_ArenaIdx] : nullptr;
}

s_wad* LevelMgr::LoadWad(const char* wadName, e_level_mgr_wad_type wadType, int asyncWait, uint32_t flags) {
    for (s_level_mgr_wad& Slot : m_WadList)
        if (Slot.type != LEVEL_MGR_WAD_TYPE_NONE && strcasecmp(Slot.name, wadName) == 0) return Slot.wad;
    if (std::strlen(wadName) >= LEVEL_MGR_WAD_NAME) {
        DEBUG_PRINT("LoadWad: name too long: %s\n", wadName);
        return nullptr;
    }
    s_level_mgr_wad* Free = nullptr;
    for (s_level_mgr_wad& Slot : m_WadList)
        if (Slot.type == LEVEL_MGR_WAD_TYPE_NONE) {
            Free = &Slot;
            break;
        }
    if (Free == nullptr) {
        DEBUG_PRINT("No WAD slots available!\n");
        OSPanic("LevelMgr.cpp", 1971, "");
    }
    Free->wad = asyncWait ? WadLoadAsyncWait(wadName, flags) : WadLoad(wadName, flags);
    std::strcpy(Free->name, wadName);
    Free->type = wadType;
    return Free->wad;
}

void LevelMgr::FreeWadsByType(e_level_mgr_wad_type wadType) {
    for (s_level_mgr_wad& Slot : m_WadList) {
        if (Slot.type != wadType || wadType == LEVEL_MGR_WAD_TYPE_NONE) continue;
        if (Slot.wad) WadFree(Slot.wad);
        std::memset(&Slot, 0, sizeof(Slot));
    }
}

void LevelMgr::FreeAllWads() {
    for (s_level_mgr_wad& Slot : m_WadList) {
        if (Slot.type == LEVEL_MGR_WAD_TYPE_NONE) continue;
        if (Slot.wad) WadFree(Slot.wad);
        std::memset(&Slot, 0, sizeof(Slot));
    }
}

void LevelMgr::LoadCharacterData(const char* shortName, int index) {
    CharacterDataAsset[index & 3] = LoadCharacterDataFile(shortName);
}

void LoadDamageSetters() {
    const uint32_t Styles[NUM_DAMAGE_SETTERS] = {0, 16, 32, 64, 128};
    for (int32_t i = 0; i < NUM_DAMAGE_SETTERS; ++i) {
        g_DamageSetters[i] = new UZQ_DamageSetter();
        g_DamageSetters[i]->LoadData(Styles[i]);
    }
}

void LevelMgr::SetAIFSMMachine(UZQ_AIFSM* machine) {
    m_fsmAIMachine = machine;
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr) continue;
        Pawn->AIFSMAsset = machine;
        if (Pawn->bSpawnedAsAI) Pawn->bIsAIControlled = 1;
    }
}

void LevelMgr::AddPlayer(int playerIdx, int isAI, int TeamNum, signed char modelSelected,
                         const s_player_info* playerInfo) {
    (void)modelSelected;
    LoadCharacterData(playerInfo->shortName, playerIdx);
    FPlayerCreateFlags Flags = {m_ArenaIdx, playerIdx, isAI != 0, TeamNum, playerInfo->idx};
    AGamePawn* Pawn = PlayerCreatePawn(PlayerCreateFlagsPack(Flags), CharacterDataAsset[playerIdx & 3],
                                       playerInfo->playerStyle, playerInfo->playerType);
    // Every match pawn owns an AI controller; a computer-controlled one is handed to it at once.
    Pawn->InitAI();
    if (Pawn->bIsAIControlled) Pawn->SwitchToAIControl();
}

void LevelMgr::LoadPlayers() {
    GetGamePhysicsWorldSingleton().Reset();
    animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 0, animWads);
    animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 1, animWads);
    LoadSpooledAnims();
    for (int32_t Slot = 0; Slot < 4; ++Slot) {
        if (m_PlayerIdx[Slot] == 0 || m_PlayerIdx[Slot] == -1) continue;
        const s_player_info* Info = FindPlayer(m_PlayerIdx[Slot]);
        if (Info == nullptr) {
            DEBUG_PRINT("LoadData: Invalid Player %d Specified! (Check PlayerDataSet)\n", Slot);
            return;
        }
        char Name[64];
        std::snprintf(Name, sizeof(Name), "CHARS/%s%d.WAD", Info->wadName, int(m_ModelSelected[Slot]) + 1);
        SetSecondPassOverWriteSpecular();
        LoadWad(Name, LEVEL_MGR_WAD_TYPE_PLAYER, 1, 4);
        ResetSecondPassOverWriteSpecular();
        AddPlayer(Slot, m_AIPlayer[Slot], m_TeamNums[Slot], m_ModelSelected[Slot], Info);
    }
    FreeWadsByType(LEVEL_MGR_WAD_TYPE_PLAYER);
}

void LevelMgr::LoadSpooledAnims() { animWads = LoadAnimationsFromWads(FSMStyle, FSMType, 255, animWads); }

void LevelMgr::StartupSystems() {
    m_LevelTime = 0.0f;
    m_LevelIntro = 1;
    m_bMatchInProgress = 0;
    m_SpecialMoveMode = 0;
    StartCamThread();
}

int LevelMgr::LoadData() {
    if (m_fsmAIMachine == nullptr) SetAIFSMMachine(CreateZQ_FSM("AIFSM/MWFSM.BIN"));
    if (m_fsmAIMachine == nullptr) return 0;
    if (m_ArenaIdx == 0) {
        DEBUG_PRINT("LoadData: Arena Not Specified!\n");
        return 0;
    }
    const s_arena_info* Arena = GetArenaInfo();
    if (Arena == nullptr || Arena->wadName == nullptr) {
        DEBUG_PRINT("LoadData: Arena Not Specified!\n");
        return 0;
    }
    LoadWad(Arena->wadName, LEVEL_MGR_WAD_TYPE_ARENA, 1, 4);
    Step("CQorScene::Startup");
    LoadDamageSetters();
    LoadPlayers();
    nCrowdStreamSize = Arena->crowdsize;
    FreeWadsByType(LEVEL_MGR_WAD_TYPE_ARENA);
    StartupSystems();
    // Every slot that should hold a wrestler must have its pawn, or the match cannot run.
    for (int32_t Slot = 0; Slot < g_GameSettings.m_Current.iNumPlayers && Slot < 4; ++Slot)
        if (m_PlayerIdx[Slot] != 0 && g_Pawns[Slot] == nullptr) return 0;
    return 1;
}

LevelMgr::~LevelMgr() {
    Step("ObjectShutdown");
    ObjectShutdown();
    CInstanceTextureProject::ShutDown();
    CInstanceSceneLight::ShutDown();
    HeapPrintAvail("LevelMgr: Game Data Freed");
    PhysicsShutdown();
    GamePawnShutdown();
    FreeAllWads();
    if (m_fsmAIMachine) DeleteZQ_FSM(m_fsmAIMachine);
    m_fsmAIMachine = nullptr;
    if (m_AnimFSMMachine) DeleteAnimFSM(m_AnimFSMMachine);
    m_AnimFSMMachine = nullptr;
    GameCustomFlagManager::Release();
    for (UGameCharacterData*& Data : CharacterDataAsset) {
        delete Data;
        Data = nullptr;
    }
    GetGamePhysicsWorldSingleton().Reset();
    UGameMatchManager::Reset();
    if (animWads) animWads = FreeAnimationWads(animWads, 0);
    KillCamThread();
    if (m_SteelCageWad) WadFree(m_SteelCageWad);
    m_SteelCageWad = nullptr;
}

void ResetSingltons() {}
