// Frame filters: full-screen post effects described as small programs of copy and convolution commands
// over an accumulation texture, two temporaries and the frame, run once per frame before the frame is
// shown, plus a command that puts the result back onto the frame. Nine presets; no filter by default.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/QorTypes.h"

struct s_thread;
struct s_texture;

enum e_QOR_FILTER_MODE {
    QOR_FILTER_MODE_NONE = 0, QOR_FILTER_MODE_USER_DEFINED, QOR_FILTER_MODE_TEST, QOR_FILTER_MODE_REDWORLD,
    QOR_FILTER_MODE_TEST_GLOW, QOR_FILTER_MODE_GLOW, QOR_FILTER_MODE_BLUR_GLOW, QOR_FILTER_MODE_BLUR_Multi_GLOW,
    QOR_FILTER_MODE_BLUR, QOR_FILTER_MODE_EDGE_DETECT, QOR_FILTER_MODE_SECURITY_CAMERA, QOR_FILTER_MODE_COUNT
};
enum e_QOR_FILTER_TEXTURE_TYPE {
    QOR_FILTER_TEXTURE_ACC = 0, QOR_FILTER_TEXTURE_TEMP0, QOR_FILTER_TEXTURE_TEMP1, QOR_FILTER_TEXTURE_FB,
    QOR_FILTER_TEXTURE_COUNT
};
enum e_QOR_FILTER_CMD_TYPE {
    QOR_FILTER_CMD_NOP = 0, QOR_FILTER_CMD_COPY, QOR_FILTER_CMD_FILTER, QOR_FILTER_CMD_USER_FUNC1,
    QOR_FILTER_CMD_USER_FUNC2, QOR_FILTER_CMD_USER_FUNC3, QOR_FILTER_CMD_USER_FUNC4
};

// Command flag bits, from the most significant.
constexpr uint32_t QFF_Clear_Texture = 0x80000000u, QFF_Set_Alpha = 0x40000000u, QFF_Mask_Alpha = 0x20000000u,
                   QFF_Use_Rect = 0x10000000u, QFF_Use_Rect_For_Uv = 0x08000000u;

struct s_QOR_FILTER_ELEMENT {
    float offsetX, offsetY;  // pixels before scaling
    float value;             // weight; negative subtracts
};
struct s_QOR_FILTER {
    float offsetMultiplier, valueMultiplier, upperIntensity, lowerIntensity;
    int32_t numElements;
    const s_QOR_FILTER_ELEMENT* elementList;
};
struct s_QOR_FILTER_CMD {
    uint32_t cmd;
    uint32_t flags;
    uint32_t combine;
    uint32_t src, dst;
    const s_QOR_FILTER* filter;
    s_Irect16 rect;
    s_Vector4 color;
};
struct s_QOR_FILTER_TEXTURE {
    s_texture* texture;
    int32_t width, height, depth;  // width 0: the screen's size
};
struct s_QOR_FILTER_MODE_DEF {
    s_QOR_FILTER_TEXTURE textureList[QOR_FILTER_TEXTURE_COUNT];
    s_QOR_FILTER_CMD drawCmd;
    int32_t numCmds;
    const s_QOR_FILTER_CMD* cmdList;
};

typedef void (*QorFilterUserFunc)(s_texture* dst, s_texture* src, const s_QOR_FILTER* filter,
                                  const s_QOR_FILTER_CMD* cmd);

class CQorFrameFilter {
public:
    e_QOR_FILTER_MODE m_Mode;
    s_QOR_FILTER_MODE_DEF* m_Filter;
    s_thread* m_UpdateThreadPtr;
    s_thread* m_DrawThreadPtr;
    uint32_t m_UpdatePriority;
    uint32_t m_DrawPriority;
    s_texture* m_RenderTarget;
    s_texture* m_FBTexture;
    QorFilterUserFunc m_userFuncTable[4];

    e_error_code ColdReset();
    e_error_code WarmReset();
    e_QOR_FILTER_MODE Set(e_QOR_FILTER_MODE mode);
    void SetFilter(s_QOR_FILTER_MODE_DEF* def);
    void ExecuteFilter(s_QOR_FILTER_MODE_DEF* def);
    void ExecuteCommand(s_QOR_FILTER_MODE_DEF* def, const s_QOR_FILTER_CMD* cmd);
    s_texture* SetupTexture(s_QOR_FILTER_MODE_DEF* def, e_QOR_FILTER_TEXTURE_TYPE type);
    void FreeTexture(s_QOR_FILTER_MODE_DEF* def, e_QOR_FILTER_TEXTURE_TYPE type);
    void SetRenderTarget(s_texture* texture);
    void SetTexture(s_texture* texture);
    void Copy(s_texture* dst, s_texture* src, const s_Irect16* rect, const s_Vector4* color, uint32_t combine,
              uint32_t flags);
    void Filter(s_texture* dst, s_texture* src, const s_QOR_FILTER* filter, uint32_t flags);
    s_Vector2 BeginTarget(s_texture* dst, uint32_t flags);
};

extern CQorFrameFilter QorFrameFilter;
extern s_QOR_FILTER_MODE_DEF QorFilterModes[9];
