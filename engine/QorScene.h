// The arena scene: one animated model with its lights, an optional skydome, the level's ambient light and
// fog (with fades), and the glow of the arena's emissive materials. Five tasks draw and animate it.
#pragma once

#include <cstdint>

#include "engine/QorTypes.h"

struct s_thread;
struct s_model;
struct s_hanim_header;
struct s_hanim;
struct s_hmatrix;
struct s_flat_matrix;
struct scene_light;

constexpr int32_t QOR_SCENE_MAX_LIGHTS = 16;

class CQorScene {
public:
    s_thread* m_RenderThreadPtr;
    s_thread* m_AlphaRenderThreadPtr;
    s_thread* m_EmissiveRenderThreadPtr;
    s_thread* m_StencilRenderThreadPtr;
    s_thread* m_UpdateThreadPtr;
    s_model* m_Model;
    s_hanim_header* m_AnimHeader;
    s_hanim* m_Anim;
    s_hmatrix* m_HMatrix;
    s_flat_matrix* m_FMatrix;
    s_model* m_SkydomeModel;
    int m_Enabled;
    uint32_t m_Ambient;
    float m_FogNearZ, m_FogFarZ;
    uint32_t m_FogColor;
    float m_TargetFogNearZ, m_TargetFogFarZ;
    uint32_t m_TargetFogColor;
    float m_FogFadeTime, m_FogFadeTimer;
    int32_t m_NumLights;
    scene_light* m_LightList[QOR_SCENE_MAX_LIGHTS];

    e_error_code ColdReset();
    e_error_code WarmReset();
    int Startup(const char* modelName, const char* skydomeName);
    void Shutdown();
    int SetEnable(int enable);
    static void UpdateThread(s_thread* thread, void* scene);
    static void RenderThread(s_thread* thread, void* scene);
    static void AlphaRenderThread(s_thread* thread, void* scene);
    static void EmissiveRenderThread(s_thread* thread, void* scene);
    static void StencilRenderThread(s_thread* thread, void* scene);
    void UpdateFogFade();
    void UpdateAnimatedMaterials();
    uint32_t BeginModelPass();
};

extern CQorScene QorScene;

extern int BloomEnabled;
extern float BloomScaleX, BloomScaleY, BloomAttenuation, BloomBrightness;
extern int BloomSourceEnabled;
// The bloom fade distances, edited from the game's bloom editor.
extern float BloomFogFar, BloomFogNear;

// The glow's blur taps: quantised weights kb[16] and the horizontal and vertical offsets (texture units of
// a scratch texture sw x sh) for a screen of W x H and the projection's diagonal p00, p11.
struct s_bloom_taps {
    uint8_t kb[16];
    float u[16];  // horizontal pass
    float v[16];  // vertical pass
};
void BloomComputeTaps(s_bloom_taps* taps, int32_t W, int32_t H, float p00, float p11, float sw, float sh);
// The composite's flat colour: (b, b, b, 255) with b = trunc(255 x BloomBrightness).
uint32_t BloomCompositeColor();
