// The arena's audience: a field of camera-facing sprites laid out along the level's crowd graphs,
// coloured from the arena's light map, swept by coloured spotlights and animated by the task
// "CrowdUpdateThread". People are packed into sprite groups of 16 that share a texture and one of
// eight 45-degree sectors around the ring, so whole sectors out of view are skipped.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Sprite.h"

class CGameData;
struct s_thread;

constexpr int32_t CROWD_MAX_SPRITE_SETS = 20;
constexpr int32_t CROWD_MAX_SPOTLIGHTS = 16;
constexpr int32_t CROWD_NUM_SECTORS = 8;
constexpr int32_t MIN_LOOP_COUNT = 3;
constexpr float CROWD_SIZE_FIXED_SCALE = 6553.5f;  // sizes 0 to 10 world units in 16 bits

// Sprite-set types; a row asks for one.
enum ECrowdSetType : uint8_t { CROWD_SET_FRONT = 0, CROWD_SET_MIDDLE = 1, CROWD_SET_BACK = 2 };

// One person.
struct s_crowd_elem {
    float x, y, z;             // world position of the sprite centre
    uint16_t sizeX, sizeY;     // size x 6553.5
    uint32_t color;            // RGBA, red in the top byte
    uint8_t sectorSet;         // sector in the top 3 bits, sprite set in the low 5
    uint8_t curSprIdx;         // frame shown
    int8_t sprIdxAdd;          // +1 forward, -1 backward, 0 resting
    uint8_t loopCounter;       // repeats left
    float animSpeed;           // seconds a frame
    float animTimer;
    s_crowd_sprite* sprite;    // the person's slot in a sprite group

    uint32_t Sector() const { return sectorSet >> 5; }
    uint32_t SprSet() const { return sectorSet & 0x1F; }
    void SetSectorSet(uint32_t sector, uint32_t set) { sectorSet = uint8_t(((sector & 7) << 5) | (set & 0x1F)); }
};

struct s_crowd_spotlight {
    s_Vector3 color;     // RGB 0 to 1
    s_Vector2 position;  // x and z on the ground
    float rad, radSqr, radSqrRecip;
    float cosine, sine;  // its turn a frame
};

// One row to fill with people.
struct s_crowd_row_def {
    s_Vector3 startPos, endPos;
    float minAnimSpeed, maxAnimSpeed;
    uint32_t type;  // ECrowdSetType wanted
    float spacingScale, depth;
    float minScaleX, maxScaleX, minScaleY, maxScaleY;
};

class CrowdSystem {
public:
    CrowdSystem(long maxSprites, long numSpotlights, float lightRadius);
    ~CrowdSystem();
    CrowdSystem(const CrowdSystem&) = delete;
    CrowdSystem& operator=(const CrowdSystem&) = delete;

    void AddRow(const s_crowd_row_def* rowDef);
    void LightWithMap(const char* lightMap, float radius);
    void SortCrowdElements();
    void BuildSpriteGroups();
    void Update();

    s_sprite_set* m_SprSetList[CROWD_MAX_SPRITE_SETS];
    uint8_t m_SprSetType[CROWD_MAX_SPRITE_SETS];
    s_thread* m_UpdateThread;
    long m_CrowdMaxSprites;
    long m_NumSprSets;
    long m_CrowdElemCount;
    s_crowd_elem* m_CrowdElemBuffer;
    s_crowd_sprite_group* m_SpriteGroups;
    uint8_t* m_SpriteGroupSectors;
    s_crowd_spotlight m_Spotlights[CROWD_MAX_SPOTLIGHTS];
    long m_NumSpotlights;
    s_Vector3 m_SectorSpheresPositions[2 * CROWD_NUM_SECTORS];
    float m_SectorSpheresRadiusInner;
    float m_SectorSpheresRadiusOuter;
    int m_SectorsOn[CROWD_NUM_SECTORS];
    s_crowd_spotlight* m_SectorLights[CROWD_NUM_SECTORS * (CROWD_MAX_SPOTLIGHTS + 1)];
    float m_GlobalAnimSpeed;
    unsigned long m_ActivityPercentage;
    int m_LightingEnabled;
    int m_DarkenCrowdBlockingCamera;
    int m_UpdateEnabled;
};

// The match's crowd; null when there is none.
extern CrowdSystem* CrowdSys;

// Builds the crowd from the level's crowd graphs and lights it with the light map `lightMap` (may be null).
void CrowdSystemStartup(long maxSprites, CGameData* gameData, const char* lightMap, float lightRadius,
                        long numSpotlights);
void CrowdSystemShutdown();

// The drawing order of two people (qsort form).
int CompareCrowdElements(const void* a, const void* b);
// The sector (0 to 7) of a ground point: eight 45-degree wedges from the negative x axis.
uint32_t CrowdSectorOf(float x, float z);
void CrowdUpdateThread(s_thread* thread, void* record);
