// The trail renderer: ribbon trails that follow two bones of a wrestler's mesh and fade behind a
// swinging limb, and shock rings, flat expanding squares laid on the ground at a bone (a slam's shock
// wave). Script commands start them; one task per frame ages every effect, adds ribbon points and draws
// everything. Positions come from the mesh in game units and are drawn in engine units (× 0.01), Y up.
#pragma once

#include <array>
#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class USkeletalMeshComponent;
struct s_texture;
struct s_thread;

constexpr int32_t UCONST_TRAIL_VERTEX_MAX = 500;
constexpr int32_t TRAIL_OBJECT_COUNT = 20;
constexpr int32_t RING_OBJECT_COUNT = 6;
constexpr int32_t TRAIL_MATERIAL_COUNT = 16;
constexpr int32_t RING_KEY_FRAME_COUNT = 90;
constexpr float RING_LIFE_TIME = 1.7f;

// One stored point pair of a ribbon, in engine units.
struct FTrailVertex {
    FVector m_VertexPrimary;
    FVector m_VertexSecondary;
    float m_LifeTimer;  // seconds left; dead at 0 or below
    float m_S, m_T;
};

struct FTrailObject {
    uint8_t m_IsActive : 1;
    float m_TotalTime;        // seconds during which pairs are added
    float m_CurrentDuration;  // seconds since the start, held at m_TotalTime
    float m_VertexDuration;   // the life of a pair stored at the start
    FName m_BoneName1, m_BoneName2;
    float m_Bone1_StartScaleDelta, m_Bone1_EndScaleDelta, m_Bone2_StartScaleDelta, m_Bone2_EndScaleDelta;
    float m_TaperWeight;  // where the oldest end sits on the bone-to-bone line: 0 at bone 1, 1 at bone 2
    USkeletalMeshComponent* m_SkeletalMeshComp;
    int32_t m_VertexStartIndex;    // the oldest live pair
    int32_t m_VertexCurrentIndex;  // where the next pair goes
    int32_t m_NumActiveVertices;
    int32_t m_MaterialIndex;
    void* m_ParticleSystemObject;
    int32_t m_ParticleCreationFrequency;
    uint8_t m_IsUsingDistortion : 1;
    FTrailVertex m_TrailVertex[UCONST_TRAIL_VERTEX_MAX];
};

struct FRingObject {
    uint8_t m_IsActive : 1;
    uint8_t m_IsUsingDistortion : 1;
    float m_TotalTime;
    float m_CurrentDuration;
    FName m_BoneName1;
    USkeletalMeshComponent* m_SkeletalMeshComp;
    int32_t m_MaterialIndex;
    FVector m_VertexPrimary;  // the centre, fixed where the ring started
};

struct RingKeyFrame {
    float size;
    s_Vector4 color;
};

class UTrailRendering {
public:
    // The renderer, made (with its textures and task) on first use.
    static UTrailRendering* Singleton();
    // Ends all trails and the task and frees the renderer.
    static void Release();

    FTrailObject* Initiate(USkeletalMeshComponent* SkeletalMeshComp, FName BoneName1, FName BoneName2, FVector Params1,
                           FVector Params2, float Duration, float VertexDuration, int MaterialIndex);
    FRingObject* InitiateRing(USkeletalMeshComponent* SkeletalMeshComp, FName BoneName1, int MaterialIndex);
    void UpdateTrail(const USkeletalMeshComponent*);
    void UpdateRing(const USkeletalMeshComponent*);
    void RenderTrails(int bRenderDistorted);
    void RenderRings(int bRenderDistorted);
    void CreateTrail(FTrailObject* Trail);
    void CreateRing(FRingObject* Ring);

    FTrailObject* m_TrailObjects;
    FRingObject* m_RingObjects;
    int m_Disabled;
};

extern UTrailRendering* UTrailRenderingSingleton;
extern s_texture* G_TrailMaterial;
extern s_texture* G_ShockMaterial1;
extern s_texture* G_ShockMaterial2;
extern s_thread* TrailSysRenderThreadPtr;
extern const float MaterialColors[TRAIL_MATERIAL_COUNT][4];
// One key frame per 1/60 s: sizes grow evenly to 1000 and 1100 units, colours fade to nothing.
extern const std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> Ring1Frames;
extern const std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> Ring2Frames;

// One layer of a ring as drawn: its texture, the half-size of its square and its vertex colour.
struct FRingLayer {
    s_texture* texture;
    float halfSize;
    uint32_t color;
};

struct s_draw_vertex;
// The ribbon of a trail as one triangle strip, two vertices per drawn pair (room for 1000); the count.
int32_t TrailStripVertices(const FTrailObject& Trail, s_draw_vertex* out);
// The layers a ring shows at its age: the first always, the second from key frame 11 on; the count.
int32_t RingLayers(const FRingObject& Ring, FRingLayer* out);

// A colour of four floats in 0..1 as a vertex colour: each × 255 truncated, red in the top byte.
uint32_t TrailColorRGBA8(const float Color[4]);
void TrailSysRenderThread(s_thread* thread, void* record);
