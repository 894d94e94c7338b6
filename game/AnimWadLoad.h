// Start-up sort of the spooled animation template lists.
#pragma once

#include <cstdint>

#include "engine/HAnim.h"

constexpr uint32_t ANIM_SORT_BUFFER_SIZE = 288;

class SortSpooledTemplates {
public:
    SortSpooledTemplates();
    ~SortSpooledTemplates();

    // Sorts each group's identifiers in place by their key (the identifier, or for a symbol number the
    // data id it translates to), equal keys keeping their order.
    void Sort(s_spooled_template_group* groups);

    int32_t* SortedAnimations;
    uint32_t SortedAnimationCount;
};
