// Hierarchical animation: animation banks registered by name (type "PHA"), playing animations taken from a
// pool, and the table of spooled animation template groups.
#pragma once

#include <cstdint>

struct s_hmatrix;
struct s_hmodel;
struct s_flat_matrix;
struct s_DATA_ENTRY;

// A group of spooled animation templates: a four-character code and a zero-terminated list of
// template ids (an id with the top bit set is a symbol number). The table ends with a null list.
struct s_spooled_template_group {
    uint32_t code;
    uint32_t zero;
    int32_t* list;
};

extern s_spooled_template_group SpooledTemplates[];

// The start of an animation bank as it lies in a "PHA" payload (big-endian there).
struct s_hanim_header {
    s_DATA_ENTRY* dataEntry;
    uint16_t numAnim;
    uint32_t animList;
};

struct s_hanim {
    s_hanim_header* bank;
    int32_t animId;
    float speed;
    float time;
    uint32_t playFlags;
    uint32_t systemFlags;
    s_hmatrix* hmatrix;
    s_hmodel* hmodel;
};

constexpr uint32_t HANIM_Repeat = 0x8000;

long HAnimWarmReset(uint32_t maxAnims, uint32_t maxChannels);
s_hanim_header* HAnimLoad(const char* name, void* data, uint32_t flags);
void HAnimFree(s_hanim_header* bank);
s_hanim* HAnimPlayFromBankAndId(s_hanim_header* bank, int32_t id, float speed, uint32_t playFlags,
                                uint32_t systemFlags, s_hmatrix* hmatrix, s_hmodel* hmodel, int secondChannel);
void HAnimStop(s_hanim* hanim);
void HAnimUpdate(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* flat, int secondaryDynamic);
