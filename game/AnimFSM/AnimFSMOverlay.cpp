// The overlays of a match: machine file pairs of the base format, each loaded into an overlay machine
// of its own and merged into the base. A state an overlay redefines becomes a chain of variants stamped
// with the wrestlers they apply to; transitions with the identity of existing ones replace them, and
// the others are appended to the lists of the states they connect.
#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/AnimFSM/AnimFSMLoad_local.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "GameTables.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"

using namespace AnimFSMLoadLocal;

namespace {

// Same Name and OrigName: one transition and the overlay transitions that replace it.
bool SameIdentity(const AnimFSMTransition* A, const AnimFSMTransition* B) {
    return A->Name == B->Name && A->OrigName == B->OrigName;
}

// Replaces the first entry of the list with the identity of t, else appends t in a fresh run (the old
// run stays taken and is kept in Saved).
void ReplaceOrAppend(AnimFSMTransition**& List, uint16_t& Count, AnimFSMTransition**& Saved, AnimFSMTransition* t,
                     const char* Expression) {
    // A replacement keeps the entry's position and the count, and leaves Saved alone. A transition
    // that is already in the list matches itself here, so it is not added twice.
    for (uint32_t i = 0; i < Count; ++i) {
        if (List[i] && SameIdentity(List[i], t)) {
            List[i] = t;
            return;
        }
    }
    // A carved run has no room to grow, so appending to a list of 3 carves a run of 4 and copies
    // the old entries. Saved holds the run from before the latest append.
    Saved = List;
    AnimFSMTransition** Grown = AnimFSMCarveTransitionList(uint32_t(Count) + 1);
    QOR_ASSERT_MSG(Grown != nullptr, Expression, kFile, __LINE__, "%s", kPoolMessage);
    for (uint32_t i = 0; i < Count; ++i) Grown[i] = List[i];
    Grown[Count] = t;
    List = Grown;
    ++Count;
}

// The row of the alphabetical roster a choice names; null outside the table.
const CAPFinRemapTableEntry* AlphabetizedRow(long choice) {
    return choice >= 0 && choice < kCapAlphabetizedRows ? &AlphabetizedPlayerTable[choice] : nullptr;
}

// Gives a variant a list of its own, so that replacing entries in it leaves the source list as it
// was. Only the pointers are copied; the transitions stay shared. An empty list carves nothing and
// is null.
AnimFSMTransition** CopyList(AnimFSMTransition** From, uint32_t Count, const char* Expression) {
    if (Count == 0) return nullptr;
    AnimFSMTransition** List = AnimFSMCarveTransitionList(Count);
    QOR_ASSERT_MSG(List != nullptr, Expression, kFile, __LINE__, "%s", kPoolMessage);
    for (uint32_t i = 0; i < Count; ++i) List[i] = From[i];
    return List;
}

}  // namespace

// Pointers to the base slot stay valid: the slot takes over the overlay's contents, the overlay
// object receives the former ones, and linkedState leads from the new variant to them.
void SwapAndLinkStates(AnimFSMState* base, AnimFSMState* overlay) {
    QOR_ASSERT_MSG(base && overlay, "base && overlay", kFile, __LINE__, "Bad state link while loading FSM overlay");
    base->SwapContents(*overlay);
    base->linkedState = overlay;
}

// Gives a newly merged variant the transition lists of an earlier variant, chosen by the kind of
// overlay. Created players take the template wrestler's variant, style overlays the one stamped 0
// and 0, and character overlays the one of their style. The created-player test must come first,
// because those overlays are loaded with styleFlag set too. Without a matching variant the state
// is left unchanged.
void CopyTransitionsFromBase(AnimFSMState* state, uint8_t styleFlag, unsigned long style, unsigned long templateStyle,
                             unsigned long templateChar) {
    if (state->isGhost) return;
    AnimFSMState* p;
    if (style == ANIMFSM_STYLE_CAP)
        p = state->FindBase(uint32_t(templateStyle), uint32_t(templateChar));
    else if (styleFlag)
        p = state->FindBase(0, 0);
    else
        p = state->FindBase(uint32_t(style), 0);
    if (!p) return;
    // A variant without animation trees of its own uses the script of the variant it copies from;
    // bOwnsScripts is cleared because that script is borrowed.
    if (state->NumAnimTrees == 0) {
        state->ScriptName = p->ScriptName;
        state->ScriptId = p->ScriptId;
        state->NumAnimTrees = p->NumAnimTrees;
        state->bOwnsScripts = 0;
    }
    state->transitionsIn = CopyList(p->transitionsIn, p->NumInTransitions, "\"state->transitionsIn != NULL\"");
    state->NumInTransitions = p->NumInTransitions;
    state->transitionsOut = CopyList(p->transitionsOut, p->NumOutTransitions, "\"state->transitionsOut != NULL\"");
    state->NumOutTransitions = p->NumOutTransitions;
}

// Reads one overlay in file order (header, states, index padding, transitions), then merges the
// states and after them the transitions. That order matters: the transition merge looks states up
// by name and edits the lists the state merge has just set up.
void LoadAnimFSMOverlay(AnimFSMMachine* base, unsigned long style, unsigned long charType, const char* code,
                        uint8_t styleFlag, unsigned long templateStyle, unsigned long templateChar) {
    SliceStart();
    char MachineName[32], StringName[32];
    // At most four characters of the code are used: MTYP gives ANIMFSM/MTYPAN.BIN and
    // ANIMFSM/MTYPSTR.BIN.
    std::snprintf(MachineName, sizeof(MachineName), "ANIMFSM/%.4sAN.BIN", code);
    std::snprintf(StringName, sizeof(StringName), "ANIMFSM/%.4sSTR.BIN", code);
    const int32_t file = OpenMachineFile(MachineName, "file > 0", "Unknown AnimFSMOverlay File: %s\n");
    const int32_t strings = OpenMachineFile(StringName, "strings > 0", "Unknown AnimFSMOverlay File: %s\n");
    DEBUG_PRINT("Loading AnimFSM Overlay %s\n", MachineName);
    SetFiles(MachineName, StringName);
    // Any stop of the overlay's load (a trigger kind, a state it names) is damage in its files.
    const QorDataFileScope Reading(MachineName);
    QOR_ASSERT_MSG(overlayMachineCount < MAX_OVERLAYMACHINES, "overlayMachineCount < MAX_OVERLAYMACHINES", kFile,
                   __LINE__, "overlayMachineCount > MAX_OVERLAYMACHINES\n");

    AnimFSMMachine* Overlay = new AnimFSMMachine;
    uint8_t Header[ANIMFSM_HEADER_BYTES];
    ReadField(file, Header, ANIMFSM_HEADER_BYTES);
    AnimFSMDecodeRecord(GAnimFSMHeaderLayout, Header, static_cast<AnimFSMMachineData*>(Overlay));
    // The header's counts are held against the bytes left before they size the arrays. The
    // products are taken in 64 bits so that large counts cannot wrap round and pass.
    if (uint64_t(Overlay->NumStates) * ANIMFSM_STATE_BYTES + uint64_t(Overlay->NumTransitions) * ANIMFSM_TRANSITION_BYTES >
        FileGetRemaining(file))
        Damaged(__LINE__, "more states and transitions than the file holds");
    Overlay->States = Overlay->NumStates ? new AnimFSMState[Overlay->NumStates] : nullptr;
    Overlay->Transitions = Overlay->NumTransitions ? new AnimFSMTransition[Overlay->NumTransitions] : nullptr;
    // Kept from here on, so DeleteAnimFSM releases it whatever stops the load.
    overlayMachines[overlayMachineCount++] = Overlay;

    uint32_t IndexTotal = 0;
    for (uint32_t s = 0; s < Overlay->NumStates; ++s) {
        SliceCheck();
        AnimFSMState& State = Overlay->States[s];
        // ReadState is handed the transition array while its records are still unread, so the
        // array has to be allocated by now; the contents follow in the next loop.
        ReadState(file, strings, State, Overlay->Transitions, Overlay->NumTransitions, true);
        IndexTotal += State.NumInTransitions + State.NumOutTransitions;
        // The stamp tells variants apart: style overlay 0x10 gives 0x10 and 0, character overlay
        // 0x2 gives 0 and 0x2, and a created player's overlay fills both fields. Ghosts carry no
        // stamp.
        if (State.isGhost) {
            State.templateStyle = 0;
            State.templateCharType = 0;
        } else if (styleFlag || style == ANIMFSM_STYLE_MATCH || style == ANIMFSM_STYLE_CAP) {
            State.templateStyle = uint32_t(style);
            State.templateCharType = style == ANIMFSM_STYLE_CAP ? uint32_t(charType) : 0;
        } else {
            State.templateStyle = 0;
            State.templateCharType = uint32_t(charType);
        }
    }
    SkipIndexPadding(file, IndexTotal);

    for (uint32_t t = 0; t < Overlay->NumTransitions; ++t) {
        SliceCheck();
        AnimFSMTransition& Transition = Overlay->Transitions[t];
        ReadTransition(file, strings, Transition);
        const char* Text = Transition.Name.GetName();
        // The list receives a pointer into the overlay's own array, so the overlay must live as
        // long as the base uses it. The text may stand anywhere in the name.
        if (Text && std::strstr(Text, "None")) new (base->FreeTransitions) AnimFSMTransition*(&Transition);
    }

    // State merge.
    for (uint32_t s = 0; s < Overlay->NumStates; ++s) {
        SliceCheck();
        AnimFSMState* State = &Overlay->States[s];
        // Resolved before the swap below, after which State holds the former contents of the base
        // slot. Ghosts get their inherited state too, but take no further part in this merge.
        if (!(State->InheritedStateName == FName_NONE)) State->inheritedState = base->FindState(State->InheritedStateName);
        if (State->isGhost) continue;
        AnimFSMState* b = base->FindState(State->InternalName);
        // Match overlays only add states; one the base already has keeps its contents. Their
        // transitions are still merged below.
        if (b && style == ANIMFSM_STYLE_MATCH) continue;
        if (b) {
            // The swap must come first: the copy writes its lists into b, which would otherwise
            // still hold the former variant.
            SwapAndLinkStates(b, State);
            CopyTransitionsFromBase(b, styleFlag, style, templateStyle, templateChar);
            // The overlay's own lists went with its contents into slot b.
            AnimFSMState* Root = b->FindBase(0, 0);
            if (Root) {
                // Where the root has A, B, C and the overlay brings its own B, the new B goes into
                // place 1 of b's list. The index is shared, so this relies on the copied list
                // keeping the root's order; both counts bound it because the lists can differ in
                // length.
                for (uint32_t i = 0; i < b->NumOverlayInTransitions; ++i)
                    for (uint32_t k = 0; k < Root->NumInTransitions && k < b->NumInTransitions; ++k)
                        if (SameIdentity(Root->transitionsIn[k], b->overlayTransitionsIn[i]))
                            b->transitionsIn[k] = b->overlayTransitionsIn[i];
                for (uint32_t i = 0; i < b->NumOverlayOutTransitions; ++i)
                    for (uint32_t k = 0; k < Root->NumOutTransitions && k < b->NumOutTransitions; ++k)
                        if (SameIdentity(Root->transitionsOut[k], b->overlayTransitionsOut[i]))
                            b->transitionsOut[k] = b->overlayTransitionsOut[i];
            } else {
                // Without a root there is nothing to match against, so the overlay state may not
                // bring transitions of its own.
                QOR_ASSERT_MSG(b->NumOverlayInTransitions == 0 && b->NumOverlayOutTransitions == 0,
                               "NumOverlayInTransitions == 0 && NumOverlayOutTransitions == 0", kFile, __LINE__,
                               "Boo! Need to patch a non-pre-existing transition");
            }
        } else {
            // A state new to the base has no earlier variant to copy from, so the overlay's lists
            // become its regular lists. The overlay fields are then emptied, leaving one owner for
            // each run.
            State->transitionsIn = State->NumOverlayInTransitions ? State->overlayTransitionsIn : nullptr;
            State->transitionsOut = State->NumOverlayOutTransitions ? State->overlayTransitionsOut : nullptr;
            State->overlayTransitionsIn = State->overlayTransitionsOut = nullptr;
            State->NumOverlayInTransitions = State->NumOverlayOutTransitions = 0;
        }
    }

    // Transition merge.
    for (uint32_t t = 0; t < Overlay->NumTransitions; ++t) {
        SliceCheck();
        AnimFSMTransition* T = &Overlay->Transitions[t];
        // The base is asked first because, for a redefined state, its slot holds the new variant
        // while the overlay's entry of that name now holds the former contents.
        AnimFSMState* Src = base->FindState(T->SourceStateName);
        if (!Src) Src = Overlay->FindState(T->SourceStateName);
        AnimFSMState* Dst = base->FindState(T->TargetStateName);
        if (!Dst) Dst = Overlay->FindState(T->TargetStateName);
        if (Src) {
            T->SourceState = Src;
            ReplaceOrAppend(Src->transitionsOut, Src->NumOutTransitions, Src->overlayTransitionsOut, T,
                            "\"srcState->transitionsOut != NULL\"");
        } else {
            // Only a transition that names no source may go without one; a name that is not found
            // is an error.
            QOR_ASSERT_MSG(T->SourceStateName == FName_NONE, "srcState", kFile, __LINE__, "Unknown Source State");
        }
        if (Dst) {
            T->TargetState = Dst;
            ReplaceOrAppend(Dst->transitionsIn, Dst->NumInTransitions, Dst->overlayTransitionsIn, T,
                            "\"dstState->transitionsIn != NULL\"");
        } else if (T->Disable) {
            T->TargetState = nullptr;
        } else {
            QorAssertFail("dstState", kFile, __LINE__, "Unknown Destination State");
        }
    }
    FileClose(strings);
    FileClose(file);
}

// Loads in the order match, style, character, created player. Later overlays copy from variants
// that earlier ones put in place: a character overlay looks for the variant of its style, and a
// created player's for that of the template wrestler.
void AddAnimFSMOverlays(AnimFSMMachine* machine, unsigned long styleMask, unsigned long charMask) {
    const uint8_t MatchType = UGameMatchManager::Singleton()->MatchType;
    LoadAnimFSMOverlay(machine, ANIMFSM_STYLE_MATCH, ANIMFSM_STYLE_MATCH, "MTYP", 0, 0, 0);
    if (MatchType == EMatchType_SteelCage) LoadAnimFSMOverlay(machine, ANIMFSM_STYLE_MATCH, ANIMFSM_STYLE_MATCH, "MCAG", 0, 0, 0);
    if (MatchType == EMatchType_TagTeam || MatchType == EMatchType_TagTeamTornado)
        LoadAnimFSMOverlay(machine, ANIMFSM_STYLE_MATCH, ANIMFSM_STYLE_MATCH, "MTAG", 0, 0, 0);
    if (MatchType == EMatchType_TablesMatch)
        LoadAnimFSMOverlay(machine, ANIMFSM_STYLE_MATCH, ANIMFSM_STYLE_MATCH, "MTAB", 0, 0, 0);
    static const struct {
        uint32_t Bit;
        const char* Code;
    } kStyles[] = {{0x10, "ACRO"}, {0x20, "BRAW"}, {0x40, "GRAP"}, {0x80, "BIGM"}};
    // The bit serves both as the test against the mask and as the style stamped on the states.
    for (const auto& Style : kStyles)
        if (styleMask & Style.Bit) LoadAnimFSMOverlay(machine, Style.Bit, 0, Style.Code, 1, 0, 0);

    // Character bits in the order 0x1, 0x10, 0x2, 0x4, 0x8, then 0x20 upwards.
    static const uint32_t kFirstBits[] = {0x1, 0x10, 0x2, 0x4, 0x8};
    uint32_t Order[30];
    int32_t n = 0;
    for (uint32_t Bit : kFirstBits) Order[n++] = Bit;
    // Fills the other 25 places with 0x20 up to 0x20000000, so bits 0 to 29 each come up once.
    for (uint32_t Bit = 0x20; n < 30; Bit <<= 1) Order[n++] = Bit;
    for (uint32_t Bit : Order) {
        if (!(charMask & Bit)) continue;
        const FAnimFSMOverlayCode* Row = AnimFSMOverlayCodeForType(Bit);
        if (!Row) continue;
        char Code[8];
        // The loader takes four characters, so a three-letter code XYZ becomes XYZ_ here and CXYZ
        // for a created player.
        std::snprintf(Code, sizeof(Code), "%s_", Row->code);
        LoadAnimFSMOverlay(machine, AnimFSMStyleOfType(Bit), Bit, Code, 0, 0, 0);
    }
    // Created players: the overlay of the wrestler whose finisher the record chose, stamped with that
    // wrestler's remap and taking its transitions from the wrestler whose style the record chose.
    for (int32_t Slot = 0; Slot < g_GameSettings.m_Current.iNumPlayers && Slot < 4; ++Slot) {
        // Only slots whose selected character is -1 hold created players.
        if (g_GameSettings.GetSelectedCharacter(Slot) != -1) continue;
        uint32_t TemplateStyle = 0, TemplateType = 0;
        if (const CAPFinRemapTableEntry* Style = AlphabetizedRow(g_GlobalCapModelInfo.wrestlingstyle))
            if (!GetPlayerTemplates(e_player_idx(Style->player), &TemplateStyle, &TemplateType))
                TemplateStyle = TemplateType = 0;
        const CAPFinRemapTableEntry* Finisher = AlphabetizedRow(g_GlobalCapModelInfo.fin_finisher);
        const FAnimFSMOverlayCode* Row = Finisher ? AnimFSMOverlayCodeForPlayer(Finisher->player) : nullptr;
        if (!Row) {
            // No roster wrestler behind the choice: the created player keeps the states he has.
            DEBUG_PRINT("Unknown CAP FSM!\n");
            continue;
        }
        char Code[8];
        std::snprintf(Code, sizeof(Code), "C%s", Row->code);
        LoadAnimFSMOverlay(machine, ANIMFSM_STYLE_CAP, Finisher->remap, Code, 1, TemplateStyle, TemplateType);
    }
}
