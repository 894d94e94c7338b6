#include "game/AnimWadLoad.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"

namespace {

// A symbol number sorts by the data id it stands for; one that cannot be translated by itself.
uint32_t SortKey(int32_t id) {
    uint32_t u = uint32_t(id);
    if (u & 0x80000000u) {
        int32_t translated = SymbolTransLookup(u & 0x7FFFFFFFu);
        if (translated >= 0) return uint32_t(translated);
    }
    return u;
}

}  // namespace

SortSpooledTemplates::SortSpooledTemplates()
    : SortedAnimations(static_cast<int32_t*>(
          QorMalloc(ANIM_SORT_BUFFER_SIZE * uint32_t(sizeof(int32_t)), "Malloc", "AnimWadLoad", 40))),
      SortedAnimationCount(0) {}

SortSpooledTemplates::~SortSpooledTemplates() { QorMallocFree(SortedAnimations); }

void SortSpooledTemplates::Sort(s_spooled_template_group* groups) {
    for (s_spooled_template_group* g = groups; g->Template; ++g) {
        SortedAnimationCount = 0;
        for (int32_t* id = g->Template; *id; ++id) {
            ++SortedAnimationCount;
            QOR_ASSERT_MSG(SortedAnimationCount < ANIM_SORT_BUFFER_SIZE,
                           "SortedAnimationCount < ANIM_SORT_BUFFER_SIZE", "AnimWadLoad", 51,
                           "Need to increase ANIM_SORT_BUFFER_SIZE\n");
            // One pass of insertion: the carried identifier swaps past every entry with a larger key and
            // lands in the last place.
            int32_t carried = *id;
            uint32_t carriedKey = SortKey(carried);
            const uint32_t last = SortedAnimationCount - 1;
            for (uint32_t i = 0; i < last; ++i) {
                uint32_t key = SortKey(SortedAnimations[i]);
                if (carriedKey < key) {
                    int32_t displaced = SortedAnimations[i];
                    SortedAnimations[i] = carried;
                    carried = displaced;
                    carriedKey = key;
                }
            }
            SortedAnimations[last] = carried;
        }
        for (uint32_t i = 0; i < SortedAnimationCount; ++i) g->Template[i] = SortedAnimations[i];
    }
}
