// Types shared by every engine module: the result of module resets and the engine configuration record.
#pragma once

#include <cstdint>

enum e_error_code { RET_NO_ERROR = 0, RET_WARNING = 1, RET_ERROR = 2 };

// The engine configuration: sizes and limits read by the module resets. Counts are unsigned 32-bit.
struct s_qorlib_config {
    uint32_t maxhandle;
    uint32_t heapsize;
    uint8_t* heapstart;
    uint32_t maxthread;
    uint32_t maxviewport;
    uint32_t maxtexture;
    uint32_t maxtextureanim;
    uint32_t maxsprite;
    uint32_t maxfontdraw;
    uint32_t maxdata;
    uint32_t maxname;
    uint8_t* compbufaddr;
    uint32_t compbufsize;
    uint32_t filebufsize;
    uint32_t maxWad;
    uint32_t maxsfx;
    uint32_t enableEffects;
    uint32_t streamRamBufSize;
    uint32_t streamSpuRamBufSize;
    uint32_t maxterrain;
    uint32_t maxmodel;
    uint32_t maxhmodel;
    uint32_t maxbone;
    uint32_t maxhmatrix;
    uint32_t maxanim;
    uint32_t maxchannel;
    uint32_t maxspriteanim;
    uint32_t maxcollvert;
    uint32_t maxcollnorm;
    uint32_t maxcollcache;
    uint32_t maxcollpoly;
    uint32_t maxdynavertset;
    uint32_t maxmorph;
    uint32_t maxuiobject;
    uint32_t bufferSize;
    uint32_t maxSpriteDrawGroup;
    uint32_t vramReserved;
    uint32_t maxtcache;
    uint32_t maxTextureProject;
};

// The video-mode word handed through both resets to the draw layer (bit fields from the top bit:
// width 7, height 7, depth 3, zdepth 3, interlaceMode 2, gammaMode 2, stencil, dither, variableRate,
// palRefreshRate, landscape).
typedef uint32_t u_video_mode;

// The mode the game runs in: width 40 and height 30 (units of 16 pixels: 640 by 480), colour depth 4,
// depth buffer 3, interlaced.
constexpr u_video_mode VIDEO_MODE_640x480 = 0x507A3400;
