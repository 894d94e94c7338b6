// Hierarchical animation, and the table of spooled animation template groups.
#pragma once

#include <cstdint>

// A group of spooled animation templates: a four-character code and a zero-terminated list of
// template ids (an id with the top bit set is a symbol number). The table ends with a null list.
struct s_spooled_template_group {
    uint32_t code;
    uint32_t zero;
    int32_t* list;
};

extern s_spooled_template_group SpooledTemplates[];

long HAnimWarmReset(uint32_t maxAnims, uint32_t maxChannels);
