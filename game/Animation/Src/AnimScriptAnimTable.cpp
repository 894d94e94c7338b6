// The engine animation table lookup the script loader uses: the compiled-in table QorAnims, searched
// in order by the name's CRC.
#include "GameTables.h"
#include "game/Animation/Src/ZQ_AnimScript.h"

int32_t FindAnimationIndex(FName& AnimSeqName) {
    const uint32_t crc = AnimSeqName.GetCRC();
    for (int32_t i = 0; i < QOR_ANIM_COUNT; ++i)
        if (QorAnims[i].GameName == crc) return i;
    return -1;
}
