// Texture projectors: a texture (or texture movie) thrown from a point in a cone onto the level and onto
// the shadow-casting scene objects inside the cone. The module keeps the projector entries and the
// texture-project records of a level and runs their frame steps: the projectors forget last frame's
// casters, scene objects offer themselves, each projector is culled against the view. No projector is
// made from the level data yet, so the lists are empty in a running level.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/InstanceList.h"
#include "engine/MathUtil.h"
#include "engine/QorRecord.h"
#include "engine/Record.h"
#include "engine/TextureProject.h"

class CGameData;
struct s_hmodel;
struct s_object;
struct s_font;
struct s_stdrec;
struct s_texture;
struct s_thread;

constexpr int32_t PROJECTOR_MAX = 64;
constexpr int32_t TEXPROJ_MAX_SHADOW_CASTERS = 16;

// projectFlags of the public parameters
constexpr uint32_t TEXPROJ_Static = 0x80000000u, TEXPROJ_Movie = 0x40000000u, TEXPROJ_Flicker = 0x20000000u;
// flags of a projector's locals
constexpr uint32_t TEXPROJ_LOCAL_dynamic = 0x80000000u, TEXPROJ_LOCAL_attached = 0x40000000u,
                   TEXPROJ_LOCAL_activeRender = 0x20000000u;

class CTextureProject;

// A projector list entry.
struct s_projector_list : s_linked_list {
    CTextureProject* projectorObject;
};

struct s_texproj_object_locals {
    uint32_t flags;
    s_texture* texture;
    float angle, aspectRatio, angleCos, angleTan, maxDistance;
    uint32_t color;
    s_textproj_parms projParms;
    s_draw_clip_plane clipPlanes[6];
    int32_t numObjShadowCast;
    s_object* objShadowCast[TEXPROJ_MAX_SHADOW_CASTERS];
    s_projector_list* projectorStatus;
    void* textureMovie;
    int32_t flickerFrame;
    float projectorRadius;
    s_Vector3 projectorCenter;
    uint32_t orgColor, flickerColor;
    uint32_t lastDisplayList;
};

class CTextureProject : public CLinkedList<CTextureProject> {
public:
    // Frees the texture (or movie), the display lists, the projector entry and the locals.
    void Cleanup();

    int mInstanced = 0;
    s_TEXTURE_PROJECT_PUBLICS* m_publics = nullptr;
    s_INSTANCE_TEXTURE_PROJECT* m_instance = nullptr;
    CGameData* m_gameData = nullptr;
    void* m_dataPtr = nullptr;
    uint32_t m_dataType = 0;
    s_Matrix4 m_matrix{};
    s_Vector3 m_centerPos{};
    s_Vector3 m_position{};
    s_CoordSys3 m_coordSys{};
    float m_radius = 0.0f;
    s_texproj_object_locals* m_locals = nullptr;
};

class CInstanceTextureProject {
public:
    static e_error_code WarmReset();
    static void ShutDown();
};

extern s_stdrec* ProjectorHeaderRecords;
extern CRecord<CTextureProject> TextureProjectRecords;
extern CLinkedListPtr<CTextureProject> TextureProjectList;
extern s_font* TextureProjectFont;
extern s_thread* ProjectorUpdateThreadPtr;
extern s_thread* ProjectorRenderThreadPtr;
extern s_thread* InstanceTextureProjectUpdateThreadPtr;
extern s_thread* InstanceTextureProjectDrawThreadPtr;

// The projector pool and its two tasks; 1 when all exist.
int32_t ProjectorWarmReset();
void ProjectorsUpdate(s_object* object);
int32_t TextureProjectTestObj(CTextureProject* project, s_object* object);
void ProjectorFree(s_projector_list* entry);
// Frees the project's data, unlinks it and returns its record, clearing its instance's link to it.
void TextureProjectDestroy(CTextureProject* project);
void TextureProjectCacheNRenderPolys(CTextureProject* project, s_texture* texture, uint32_t flags);
void LDrawProjectModel(s_hmodel* hmodel, const s_Vector3* pos, uint32_t color);

void ProjectorUpdateThread(s_thread* thread, void* parm);
void ProjectorRenderThread(s_thread* thread, void* parm);
void InstanceTextureProjectUpdateThread(s_thread* thread, void* parm);
void InstanceTextureProjectDrawThread(s_thread* thread, void* parm);
