/*
 * Sorts the spooled animation template lists and builds and frees the linked list of loaded
 * animation sets. Each load allocates one set, puts it in front of the head it was given and
 * returns it as the new head, so callers must carry that pointer from load to load. AnimSet
 * records the head after the base, match and spooled loads, but not after the cut-scene load. The
 * base set has to come first, because the match and spooled loads assert that they have a list to
 * extend. Freeing walks the same links from the head and gives back spooled animations, archive
 * and node in turn.
 */
#include "game/AnimWadLoad.h"

#include <cstdio>
#include <cstring>

#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/LevelMgrTables.h"

namespace {

// A symbol number sorts by the data id it stands for; one that cannot be translated by itself.
uint32_t SortKey(int32_t id) {
    // The top bit marks a symbol number and the low 31 bits are what gets looked up. A failed
    // lookup keeps the top bit in the key, and since keys compare unsigned, such an entry sorts
    // behind every plain or translated one.
    uint32_t u = uint32_t(id);
    if (u & 0x80000000u) {
        int32_t translated = SymbolTransLookup(u & 0x7FFFFFFFu);
        if (translated >= 0) return uint32_t(translated);
    }
    return u;
}

}  // namespace

// The buffer holds 288 four-byte identifiers, 1152 bytes, and belongs to this object until its
// destructor. It is reused for each group.
SortSpooledTemplates::SortSpooledTemplates()
    : SortedAnimations(static_cast<int32_t*>(
          QorMalloc(ANIM_SORT_BUFFER_SIZE * uint32_t(sizeof(int32_t)), "Malloc", "AnimWadLoad", 40))),
      SortedAnimationCount(0) {}

SortSpooledTemplates::~SortSpooledTemplates() { QorMallocFree(SortedAnimations); }

// The group array ends at a null Template and each list ends at a zero identifier, so zero can
// never be an entry.
void SortSpooledTemplates::Sort(s_spooled_template_group* groups) {
    for (s_spooled_template_group* g = groups; g->Template; ++g) {
        SortedAnimationCount = 0;
        for (int32_t* id = g->Template; *id; ++id) {
            ++SortedAnimationCount;
            // The count is raised before this test, so the largest list that passes has 287
            // identifiers.
            QOR_ASSERT_MSG(SortedAnimationCount < ANIM_SORT_BUFFER_SIZE,
                           "SortedAnimationCount < ANIM_SORT_BUFFER_SIZE", "AnimWadLoad", 51,
                           "Need to increase ANIM_SORT_BUFFER_SIZE\n");
            // One pass of insertion: the carried identifier swaps past every entry with a larger key and
            // lands in the last place.
            int32_t carried = *id;
            uint32_t carriedKey = SortKey(carried);
            const uint32_t last = SortedAnimationCount - 1;
            // With 10, 30, 50 in the buffer and 20 carried, 20 passes 10 and takes the place of
            // 30, then 30 takes the place of 50, and 50 is stored last.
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
        // Only the counted entries are written back, so the list's closing zero stays where it
        // was.
        for (uint32_t i = 0; i < SortedAnimationCount; ++i) g->Template[i] = SortedAnimations[i];
    }
}

// ---- Animation-set archives ----

WAD_SET_STRUCT* AnimSet = nullptr;
s_wad* (*AnimSetArchiveLoad)(const char* name, uint32_t flags) = WadLoadAsyncWait;

namespace {

// The comparison is bounded by the size of the name field, so a name that fills it needs no
// terminator. Null means the set has nothing to spool.
int32_t* FindSpooledTemplate(const char* name) {
    for (s_spooled_template_group* g = SpooledTemplates; g->Template; ++g)
        if (std::strncmp(g->name, name, sizeof g->name) == 0) return g->Template;
    return nullptr;
}

}  // namespace

// Out is cleared first, so a bit with no row in the table yields an empty name. Eight bytes hold a
// code of up to six characters, the underscore and the terminator.
void AnimSpooledSetName(char (&Out)[8], int32_t TypeBit) {
    std::memset(Out, 0, sizeof Out);
    for (const FAnimFSMOverlayCode& Row : AnimFSMOverlayCodes)
        if (Row.playerType == (1u << TypeBit)) {
            std::snprintf(Out, sizeof(Out), "%s_", Row.code);
            return;
        }
}

WAD_SET_STRUCT* LoadAnimSetWad(const char* name, WAD_SET_STRUCT* head, int spool) {
    // The fixed parts and the terminator take 10 of the 22 bytes, which leaves 12 characters for
    // name.
    char Archive[22];
    if (spool)
        std::snprintf(Archive, sizeof(Archive), "ANIM/SPOOLED");
    else
        std::snprintf(Archive, sizeof(Archive), "ANIM/%sANIM", name);
    WAD_SET_STRUCT* Set = new WAD_SET_STRUCT{nullptr, nullptr, nullptr, head};
    Set->wadPtr = AnimSetArchiveLoad(Archive, spool ? 8 : 0);
    if (!spool) return Set;
    Set->Template = FindSpooledTemplate(name);
    // The spool file has to stay open until the last animation has finished loading, which the
    // wait inside the loop ensures.
    HAnimOpenSpoolFile("\\ANIM/SPOOLED.WAD");
    for (int32_t* Id = Set->Template; Id && *Id; ++Id) {
        // The translated value serves only the debug line: 0x00030005 prints as bank 3, anim 5.
        // The loader below gets the identifier as listed, the same form FreeAnimationWads later
        // passes to release it.
        uint32_t Value = uint32_t(*Id);
        if (Value & 0x80000000u) {
            const int32_t Translated = SymbolTransLookup(Value & 0x7FFFFFFFu);
            if (Translated >= 0) Value = uint32_t(Translated);
        }
        DEBUG_PRINT("Spooling - Bank %d, Anim %d (%d)\n", int(Value >> 16), int(Value & 0xFFFF),
                    int(uint32_t(*Id) & 0x7FFFFFFFu));
        // Animations load one at a time, yielding between checks. A null queue entry means there
        // is nothing to wait for.
        const s_hanim_spool_queue* Queue = HAnimLoadSpooledAnim(uint32_t(*Id));
        while (Queue && !HAnimLoadSpoolFinished(Queue)) EventWait(1);
    }
    HAnimCloseSpoolFile();
    return Set;
}

WAD_SET_STRUCT* LoadAnimationsFromWads(uint32_t FSMStyle, uint32_t FSMType, int AnimSetToLoad,
                                       WAD_SET_STRUCT* AnimSetPtr) {
    if (AnimSetToLoad == 0) {
        QOR_ASSERT_MSG(AnimSet == nullptr, "AnimSet == NULL", "AnimWadLoad", 22,
                       "AnimSet not empty when trying to load anim wads");
        AnimSet = LoadAnimSetWad("BASE", nullptr, 0);
        return AnimSet;
    }
    if (AnimSetToLoad == 1) {
        QOR_ASSERT_MSG(AnimSetPtr != nullptr, "AnimSetPtr != NULL", "AnimWadLoad", 30,
                       "AnimSetPtr empty when trying to load spooled anim wads");
        WAD_SET_STRUCT* Head = LoadAnimSetWad("MTYP", AnimSetPtr, 0);
        const uint8_t Type = UGameMatchManager::Singleton()->MatchType;
        if (Type == EMatchType_SteelCage)
            Head = LoadAnimSetWad("MCAG", Head, 0);
        else if (Type == EMatchType_TagTeam || Type == EMatchType_TagTeamTornado)
            Head = LoadAnimSetWad("MTAG", Head, 0);
        const char* const Styles[4] = {"ACRO", "BRAW", "GRAP", "BIGM"};
        // Bits 4 to 7 of FSMStyle pick the styles in table order: 0x50 loads ACRO, then GRAP, and
        // leaves GRAP at the head.
        for (int i = 0; i < 4; ++i)
            if (FSMStyle & (0x10u << i)) Head = LoadAnimSetWad(Styles[i], Head, 0);
        AnimSet = Head;
        return Head;
    }
    // AnimSet is left alone here, so the caller must keep the returned head and free it with
    // bIsCutscene set.
    if (AnimSetToLoad == 2) return LoadAnimSetWad("CUTS", AnimSetPtr, 0);
    QOR_ASSERT_MSG(AnimSetPtr != nullptr, "AnimSetPtr != NULL", "AnimWadLoad", 53,
                   "AnimSetPtr empty when trying to load spooled anim wads");
    HeapPrintAvail("Spooled Animations Enter");
    WAD_SET_STRUCT* Head = AnimSetPtr;
    // Each set bit adds one spooled set: FSMType 5 loads bits 0 and 2, with the set of bit 2
    // ending up at the head.
    for (int32_t Bit = 0; Bit < 30; ++Bit) {
        if (!(FSMType & (1u << Bit))) continue;
        char Name[8];
        AnimSpooledSetName(Name, Bit);
        Head = LoadAnimSetWad(Name, Head, 1);
    }
    HeapPrintAvail("Spooled Animations Exit");
    AnimSet = Head;
    return Head;
}

WAD_SET_STRUCT* FreeAnimationWads(WAD_SET_STRUCT* head, int bIsCutscene) {
    if (!bIsCutscene) {
        // A normal free must start from the recorded head, otherwise sets in front of it would
        // stay allocated with nothing pointing to them.
        QOR_ASSERT_MSG(head == AnimSet, "head == AnimSet", "AnimWadLoad", 196, "Head pointer provided not base AnimSet.");
        AnimSet = nullptr;
    }
    while (head) {
        // The link is read before the node is deleted.
        WAD_SET_STRUCT* Next = head->next;
        // The spooled animations go before their archive, so the archive's bank is still there.
        for (int32_t* Id = head->Template; Id && *Id; ++Id) HAnimFreeSpooledAnim(uint32_t(*Id));
        if (head->wadPtr) WadFree(head->wadPtr);
        delete head;
        head = Next;
    }
    HAnimCloseSpoolFile();
    return nullptr;
}
