// Level placement data (the "GAM" chunks): the level's origin, its placed instances with an octree over
// them, placeholders, paths, areas, navigation grids and graphs. The chunk's bytes stay as the archive
// loaded them; every record is a native one built beside them once the chunk has been checked.
#pragma once

#include <cstdint>

#include "engine/InstanceList.h"
#include "engine/MathUtil.h"
#include "engine/QorTypes.h"

struct s_DATA_ENTRY;
class CNamePtrTable;

constexpr uint32_t MAX_LONG_NAME_SIZE = 32;
constexpr int32_t GAME_DATA_MAX_NAMES = 128;

// e_PLACEHOLDER_TYPE
enum e_PLACEHOLDER_TYPE : uint32_t {
    PLACEHOLDER_TYPE_PLACEHOLDER_GENERIC = 0,
    PLACEHOLDER_TYPE_PLACEHOLDER_CAMERA_INIT = 1,
    PLACEHOLDER_TYPE_PLACEHOLDER_PLAYER_INIT = 2,
    PLACEHOLDER_TYPE_PLACEHOLDER_WAYPOINT = 3,
    PLACEHOLDER_TYPE_PLACEHOLDER_WAYPOINT_TARGET = 4,
    PLACEHOLDER_TYPE_PLACEHOLDER_QUEUE_POS = 5,
};
constexpr uint32_t PLACEHOLDER_DUMMY_FLAG = 0x80000000u;

// Path flags
constexpr uint32_t PATH_CLOSED = 0x80000000u, PATH_CONTAINMENT = 0x40000000u, PATH_PLAYER_CONTAINMENT = 0x20000000u;
constexpr uint32_t PATH_ONE_WAY = 0x10000000u, PATH_TWO_WAY = 0x08000000u, PATH_CONTINUOUS = 0x04000000u;
constexpr uint32_t PATH_NPC = 0x02000000u, PATH_OBJECT = 0x01000000u;
// Area flags
constexpr uint32_t AREA_STAY_ON_CIRCUMFERENCE = 0x80000000u, AREA_MOVE_IN_ANGLE_INCREMENTS = 0x40000000u;
// Grid cell flags and grid flags
constexpr uint8_t GRID_BLOCKED_ALWAYS = 0x80, GRID_HINDERED = 0x40, GRID_BLOCKED_CURRENTLY = 0x20;
constexpr uint32_t GRID_DISABLED = 0x80000000u;

struct s_PLACEHOLDER {
    const char* name;  // inside the chunk
    s_Vector4 pos;
    s_Quaternion quat;
    float radius;
    uint32_t type;  // e_PLACEHOLDER_TYPE
    uint32_t index;
    uint32_t flags;
};

struct s_PATH_POINTS {
    s_Vector4 pos;
    s_Vector4 dir;
    float length;
};

struct s_PATH_POINT_DATA {
    uint32_t data[4];
};

// Names of paths, areas, grids and graphs are fixed 16-character fields (not always terminated); the
// 17th byte keeps them terminated here.
struct s_PATH {
    char name[17];
    uint32_t flags;
    int32_t count;
    float min, max, springFactor;
    s_PATH_POINTS* points;          // count records; null when none
    s_PATH_POINT_DATA* pointData;  // count records; null when none
};

struct s_AREA {
    char name[17];
    s_Vector4 center;
    float radius;
    uint32_t flags;
};

struct s_GRID_CONNECT {
    uint32_t cell, targetGrid, targetCell;
};

struct s_GRID {
    char name[17];
    s_Vector4 corner;
    float stepSizeX, stepSizeZ;
    uint8_t* gridTable;  // sizeX * sizeZ cell flags
    uint16_t sizeX, sizeZ;
    uint8_t numConnections;
    s_GRID_CONNECT* connections;
    uint32_t flags;
};

struct s_GRAPH_NODE {
    char dataName[17];
    s_PLACEHOLDER* data;  // the placeholder of the same name, if any
    int32_t numEdges;
    uint32_t* edgeList;  // target node numbers
};

struct s_GRAPH {
    char name[17];
    int32_t numNodes;
    s_GRAPH_NODE* nodeList;
    uint32_t crowdType;
    float crowdSpacingScale, crowdDepth, crowdMinScaleX, crowdMaxScaleX, crowdMinScaleY, crowdMaxScaleY;
};

// The level data's header with its tables as native records.
struct s_GAME_DATA {
    s_Vector4 pos;
    s_INSTANCE_LIST instanceHeader;  // handed to the instance list, which owns its records
    int32_t numPlaceHolder;
    s_PLACEHOLDER** placeHolderList;
    int32_t numPaths;
    s_PATH* pathList;
    int32_t numAreas;
    s_AREA* areaList;
    int32_t numGrids;
    s_GRID* gridList;
    int32_t numGraphs;
    s_GRAPH* graphList;
};

class CGameData {
public:
    // Takes ownership of the native records in `header`.
    CGameData(const s_GAME_DATA& header, s_DATA_ENTRY* entry, const char* name);
    ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    static e_error_code ColdReset();
    static e_error_code WarmReset();

    int32_t GetNumInstances() const;
    s_INSTANCE* GetInstance(uint32_t index) const;

    char m_Name[MAX_LONG_NAME_SIZE] = {};
    s_DATA_ENTRY* m_DataEntry = nullptr;
    s_GAME_DATA m_Header{};
    CInstanceList* m_InstanceList = nullptr;
    CNamePtrTable* m_NameTable = nullptr;
};

// The registered level data `name` with one more user (the given data is freed), or the "GAM" chunk
// `data` of `size` bytes (now owned) registered under `name`. NULL, with a message, when the chunk is
// damaged or the registry refuses it.
CGameData* GameDataLoad(const char* name, void* data, uint32_t size);
void GameDataFree(CGameData* gameData);

// Builds the native header and records of a "GAM" chunk, or returns false with a short reason (nothing
// left allocated). Shared by the loader and the tools' --verify.
bool GameDataBuild(const void* data, uint32_t size, s_GAME_DATA* out, const char** why);
void GameDataFreeRecords(s_GAME_DATA* header);
