// Hierarchical animation: banks shared through the data registry, a pool of playing animations.
#include "engine/HAnim.h"

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "platform/os/os.h"

// The game's animation groups are added with the animation data; until then the table is only its end.
s_spooled_template_group SpooledTemplates[] = {
    {0, 0, nullptr},
};

namespace {
s_stdrec* HAnimRecords = nullptr;
void HAnimSpoolUpdateThread(s_thread*, void*) {}
}  // namespace

long HAnimWarmReset(uint32_t maxAnims, uint32_t) {
    HAnimRecords = maxAnims ? RecordCreate(maxAnims, sizeof(s_hanim)) : nullptr;
    ThreadInsertPriorityDebug("HAnimSpoolUpdateThread", nullptr, nullptr, HAnimSpoolUpdateThread, nullptr, 3401);
    return 0;
}

s_hanim_header* HAnimLoad(const char* name, void* data, uint32_t) {
    if (data) return nullptr;
    s_DATA_ENTRY* e = DataFindEntry(name, "PHA");
    if (!e || !e->record) return nullptr;
    ++e->refCount;
    return static_cast<s_hanim_header*>(e->record);
}

void HAnimFree(s_hanim_header* bank) {
    if (bank && bank->dataEntry && bank->dataEntry->refCount > 0) --bank->dataEntry->refCount;
}

s_hanim* HAnimPlayFromBankAndId(s_hanim_header* bank, int32_t id, float speed, uint32_t playFlags,
                                uint32_t systemFlags, s_hmatrix* hmatrix, s_hmodel* hmodel, int) {
    s_hanim* a = HAnimRecords ? static_cast<s_hanim*>(RecordAlloc(HAnimRecords)) : nullptr;
    if (!a) {
        OSReport("HAnimPlay: Out of animation records\n");
        return nullptr;
    }
    *a = {bank, id, speed, 0.0f, playFlags, systemFlags, hmatrix, hmodel};
    return a;
}

void HAnimStop(s_hanim* hanim) {
    if (hanim) RecordFree(HAnimRecords, hanim);
}

// Advances the animation's clock; the channel data that would move the bones comes with the bank format.
void HAnimUpdate(s_hanim* hanim, s_hmatrix*, s_flat_matrix*, int) {
    if (hanim) hanim->time += DeltaTime * hanim->speed;
}
