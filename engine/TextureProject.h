// Texture projection: one set of projection parameters (a light camera with its projection, a 256 x 256
// viewport and render texture) used to throw a texture from a light onto the receiving polygons of a
// collision cache: projected shadows and light cookies.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

struct s_texture;
struct s_collision_cache;

constexpr uint32_t TEXTPROJ_FLAG_DISPLAY_LIST = 1;  // record the receivers instead of drawing them
constexpr uint32_t TEXTPROJ_FLAG_TRACK_BOUNDS = 2;  // widen minBox and maxBox by the drawn points

struct s_textproj_parms {
    s_Matrix4 cameraMatrix;
    s_Matrix4 screenMatrix;
    s_Matrix4 inverseScreenMatrix;
    s_Matrix4 projectionMatrix;
    s_Matrix4 inverseProjectionMatrix;
    s_Vector3 direction, position;
    s_Vector4 color;
    float distance, maxDistance, intensity;
    uint32_t flags;
    s_texture* texture;
    s_texture* lastTexture;
    s_viewport* viewport;
    uint32_t displayList;
    s_Vector3* minBox;
    s_Vector3* maxBox;
};

extern s_textproj_parms TextureProjectParms;
extern int DrawTextureProject;

long TextureProjectWarmReset(int useTextureProjectShadows);
s_textproj_parms* TextureProjectStart(int createDL);
void TextureProjectEnd();
float TextureProjectSetLightDist(float dist);
float TextureProjectSetLightMaxDist(float dist);
void TextureProjectInitDirectLightForDevice(s_textproj_parms* parms, s_Matrix4* deviceProjMatrix,
                                            const s_draw_light* light, const s_Vector3* target, float radius,
                                            float nearPlaneOffset);
void TextureProjectInitSpotLight(s_textproj_parms* parms, const s_draw_light* light, float nearPlane);
void TextureProjectRenderCache(s_textproj_parms* parms, const s_collision_cache* cache, s_texture* texture);
// The number of receiver triangles drawn since the warm reset (for tests).
uint32_t TextureProjectTrianglesDrawn();
