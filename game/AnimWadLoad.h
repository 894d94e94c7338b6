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

struct s_wad;
struct s_wad_status;

// One loaded animation set: its archive and, for a spooled set, the animations it spooled.
struct WAD_SET_STRUCT {
    s_wad* wadPtr;
    s_wad_status* wadStat;
    int32_t* Template;
    WAD_SET_STRUCT* next;
};

// The head of the match's list of animation sets; null between matches.
extern WAD_SET_STRUCT* AnimSet;

// Loads the sets of one kind onto AnimSetPtr: 0 the base set, 1 the match-type and style sets, 2 the
// cut-scene set, anything else the spooled sets of the wrestlers in FSMType. Returns the new head.
WAD_SET_STRUCT* LoadAnimationsFromWads(uint32_t FSMStyle, uint32_t FSMType, int AnimSetToLoad,
                                       WAD_SET_STRUCT* AnimSetPtr);
// Loads "ANIM/<name>ANIM" (or, spooled, "ANIM/SPOOLED" and the set's animations) in front of head.
WAD_SET_STRUCT* LoadAnimSetWad(const char* name, WAD_SET_STRUCT* head, int spool);
// Frees a list of sets and their spooled animations; returns null.
WAD_SET_STRUCT* FreeAnimationWads(WAD_SET_STRUCT* head, int bIsCutscene);

// The spooled set name of a wrestler by its player-type bit (0 to 29): its code and "_".
void AnimSpooledSetName(char (&Out)[8], int32_t TypeBit);

// The archive loads of the sets go through this hook, so a test can watch their names and order.
extern s_wad* (*AnimSetArchiveLoad)(const char* name, uint32_t flags);
