// The base machine loader, the trigger factory, the transition-pointer pool and the release of the
// asset. Every field is read with its own file read; a field is zeroed before it is read and a short
// read stops the load with a report naming the file, so a damaged file never runs past its end. Counts
// and indices are checked against the file before anything is sized or addressed by them.
#include "game/AnimFSM/AnimFSMLoad.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/Draw.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "game/AnimFSM/AnimFSMLoad_local.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AnimFSM/AnimFSMTriggerLayout.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "platform/os/ByteOrder.h"

using namespace AnimFSMLoadLocal;

// Builds the animation state machine in memory from two files read in step: fixed-size binary
// records from the machine file and fixed-width names from the string file. CreateAnimFSM
// allocates the state and transition arrays first, then reads states, then transitions with their
// triggers, and only afterwards turns inherited names and state indices into pointers. Both file
// positions are implicit state, so the order of the reads is the format itself. The index lists of
// the states live in one shared pointer pool, which DeleteAnimFSM releases as a block together
// with the overlays and the base machine.
s_stdrec* AnimFSMTransitionPointerList = nullptr;
AnimFSMMachine* overlayMachines[MAX_OVERLAYMACHINES] = {};
// Only the first overlayMachineCount entries of overlayMachines are walked, both when the machine
// is finished and when it is deleted.
int32_t overlayMachineCount = 0;

namespace AnimFSMLoadLocal {

namespace {
// Both names are kept as pointers, not copies, so the strings given to SetFiles must outlive every
// report that may print them.
const char* s_MachineName = "";
const char* s_StringName = "";
// SetFiles recognises the base load by this pointer's address, not by its text. The same path
// passed from another literal could be appended to the list instead of restarting it.
const char* const s_BaseMachine = "ANIMFSM/FSM_AN.BIN";
char s_FilesInUse[512] = "";
float s_SliceStart = 0.0f;
// Nesting of trigger records, bounded so a damaged file cannot recurse without end.
int32_t s_TriggerDepth = 0;
constexpr int32_t kMaxTriggerDepth = 16;
}  // namespace

// Must run before the fields of a new pair of files are read, since Damaged and the debug prints
// name whichever pair was set last.
void SetFiles(const char* MachineName, const char* StringName) {
    s_MachineName = MachineName;
    s_StringName = StringName;
    // The base machine's load starts the list of files the machine is built from; overlays add theirs.
    const size_t At = MachineName == s_BaseMachine ? 0 : std::strlen(s_FilesInUse);
    // For the base machine At is 0, which overwrites the old list and drops the leading comma.
    // Otherwise the write starts on the old terminator. At is at most 511, so there is always room
    // for a terminator, and a list that grows too long is cut off.
    std::snprintf(s_FilesInUse + At, sizeof s_FilesInUse - At, "%s%s and %s", At ? ", " : "", MachineName,
                  StringName);
}

void Damaged(int Line, const char* What) {
    QorAssertFail("FALSE", kFile, Line, "%s / %s: %s\n", s_MachineName, s_StringName, What);
}

// The buffer must hold Size bytes. The bytes arrive in file order, so multi-byte values still need
// the big-endian readers afterwards.
void ReadField(long file, void* Buffer, uint32_t Size) {
    std::memset(Buffer, 0, Size);
    if (FileReadBytes(int32_t(file), Buffer, Size) != Size) Damaged(__LINE__, "file ends early");
}

uint32_t ReadU32(long file) {
    uint8_t b[4];
    ReadField(file, b, 4);
    return BeRead32(b);
}

// Width may be at most ANIMFSM_TRANSITION_TEXT_BYTES, as the terminator is written at Text[Width].
// A field that fills its whole width without a zero byte still gives a proper string.
FName ReadText(long file, uint32_t Width) {
    char Text[ANIMFSM_TRANSITION_TEXT_BYTES + 1];
    ReadField(file, Text, Width);
    Text[Width] = 0;
    return FName(Text);
}

// Rounds the clock down to a frame boundary, so a slice is measured from the start of the frame
// and not from the moment of the call. With a rate of 60 and a clock of 0.040, 0.040 / 0.01667 is
// 2.4, so the slice starts at 2 periods, 0.0333.
void SliceStart() {
    const float Period = 1.0f / ScreenFrameRate;
    s_SliceStart = std::floor(ClockGetHiresTimer(1) / Period) * Period;
}

void SliceCheck() {
    const float Period = 1.0f / ScreenFrameRate;
    // At a rate of 60 the limit is 0.95 * 0.01667, about 0.0158 after the frame boundary. The
    // slice is restarted after the wait, otherwise every later check would yield again.
    if (ClockGetHiresTimer(1) - s_SliceStart > 0.95f * Period) {
        EventWait(1);
        SliceStart();
    }
}

namespace {

// Carves a list for a state and fills it with the addresses of the transitions its indices name.
AnimFSMTransition** ReadIndexList(long file, uint32_t Count, AnimFSMTransition* Transitions, uint32_t NumTransitions,
                                  const char* Expression) {
    // An empty list takes no slots from the pool and stays null, so the count has to be tested
    // before the list is used.
    if (Count == 0) return nullptr;
    // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass
    // the test.
    if (uint64_t(Count) * 4 > FileGetRemaining(int32_t(file))) Damaged(__LINE__, "transition list past the end");
    AnimFSMTransition** List = AnimFSMCarveTransitionList(Count);
    QOR_ASSERT_MSG(List != nullptr, Expression, kFile, __LINE__, "%s", kPoolMessage);
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t Index = ReadU32(file);
        if (Index >= NumTransitions) Damaged(__LINE__, "transition index out of range");
        // Only the address is taken here. In the base load the transitions themselves are read
        // later, so the array must already have its final size and must not move afterwards.
        List[i] = &Transitions[Index];
    }
    return List;
}

void ReadTriggerList(long file, long strings, TArrayNoInit<UZQ_AnimFSMTrigger*>& List, uint32_t Count) {
    // ANIMFSM_TRIGGER_ALIGN serves as the least size of one record, padding included. This is a
    // lower bound that rejects absurd counts before the list grows; the field reads catch the
    // rest.
    if (uint64_t(Count) * ANIMFSM_TRIGGER_ALIGN > FileGetRemaining(int32_t(file)))
        Damaged(__LINE__, "trigger records past the end");
    // The new slots must be zeroed, because LoadTrigger refuses a slot that is not null. The list
    // is grown once, before the loop, so the slot addresses handed out stay valid.
    const int32_t First = List.AddZeroed(int32_t(Count), sizeof(UZQ_AnimFSMTrigger*));
    for (uint32_t i = 0; i < Count; ++i) LoadTrigger(file, strings, &List(First + int32_t(i)));
}

}  // namespace

// The machine file gives the record, the in-list, the out-list and then any slave triggers. The
// string file gives the name, the tree names, the inherited name, the slave trigger names, the
// texts of those triggers and last the aim template names. Moving one read shifts everything after
// it.
void ReadState(long file, long strings, AnimFSMState& State, AnimFSMTransition* Transitions, uint32_t NumTransitions,
               bool Overlay) {
    uint8_t Record[ANIMFSM_STATE_BYTES];
    ReadField(file, Record, ANIMFSM_STATE_BYTES);
    AnimFSMDecodeRecord(GAnimFSMStateLayout, Record, static_cast<AnimFSMStateData*>(&State));
    // Checked before the count sizes the read into Trees, which has room for exactly
    // ANIMFSM_MAX_ANIM_TREES names and a terminator.
    if (State.NumAnimTrees < 0 || State.NumAnimTrees > ANIMFSM_MAX_ANIM_TREES)
        Damaged(__LINE__, "NumAnimTrees outside 0 to 32");
    if (State.NumSlaveTriggerNames > ANIMFSM_MAX_SLAVE_TRIGGER_NAMES)
        Damaged(__LINE__, "NumSlaveTriggerNames above 3");

    char Name[ANIMFSM_STATE_NAME_BYTES];
    ReadField(strings, Name, ANIMFSM_STATE_NAME_BYTES);
    Name[ANIMFSM_STATE_NAME_BYTES - 1] = 0;
    // The tree names form one block of 64-byte fields. Three trees take 192 bytes, and the
    // terminator goes to Trees[192].
    const uint32_t TreeBytes = uint32_t(State.NumAnimTrees) * ANIMFSM_NAME_BYTES;
    char Trees[ANIMFSM_MAX_ANIM_TREES * ANIMFSM_NAME_BYTES + 1];
    ReadField(strings, Trees, TreeBytes);
    Trees[TreeBytes] = 0;
    char Inherited[ANIMFSM_NAME_BYTES];
    ReadField(strings, Inherited, ANIMFSM_NAME_BYTES);
    Inherited[ANIMFSM_NAME_BYTES - 1] = 0;
    State.Construct(Name, Trees, Inherited);
    // With the script sets loaded, a script name that none of them holds is damage in the string file:
    // reported, and the state plays no script for that tree.
    if (UZQ_AnimScriptsCount > 0) {
        for (int32_t i = 0; i < State.NumAnimTrees; ++i) {
            if (State.ScriptName[i] == FName_NONE || State.ScriptId[i] != nullptr) continue;
            const char* Script = State.ScriptName[i].GetName();
            DEBUG_PRINT("%s / %s: state %s names the unknown script %s\n", s_MachineName, s_StringName, Name,
                        Script ? Script : "");
        }
    }

    // An overlay state keeps its lists in separate members with counts of their own, so that the
    // lists from the overlay file are not mixed up with transitionsIn and transitionsOut. The
    // in-list comes before the out-list in the file in both forms.
    if (Overlay) {
        State.overlayTransitionsIn =
            ReadIndexList(file, State.NumInTransitions, Transitions, NumTransitions, "\"state->overlayTransitionsIn != NULL\"");
        State.overlayTransitionsOut = ReadIndexList(file, State.NumOutTransitions, Transitions, NumTransitions,
                                                    "\"state->overlayTransitionsOut != NULL\"");
        State.NumOverlayInTransitions = State.NumInTransitions;
        State.NumOverlayOutTransitions = State.NumOutTransitions;
    } else {
        State.transitionsIn =
            ReadIndexList(file, State.NumInTransitions, Transitions, NumTransitions, "\"state->transitionsIn != NULL\"");
        State.transitionsOut =
            ReadIndexList(file, State.NumOutTransitions, Transitions, NumTransitions, "\"state->transitionsOut != NULL\"");
    }

    // Only NumSlaveTriggerNames texts are present in the string file; the remaining entries are
    // set to FName_NONE without reading.
    for (uint32_t i = 0; i < ANIMFSM_MAX_SLAVE_TRIGGER_NAMES; ++i)
        State.SlaveTriggerName[i] = i < State.NumSlaveTriggerNames ? ReadText(strings, ANIMFSM_NAME_BYTES) : FName_NONE;

    // A PAIRED_MASTER_SCRIPT state has trigger records read only in the base form. In an overlay
    // its two trigger counts are ignored and no bytes are consumed for them.
    const bool HasSlaves = State.StateType == EStateType_PAIRED_MASTER || (!Overlay && State.StateType == EStateType_PAIRED_MASTER_SCRIPT);
    if (HasSlaves) {
        ReadTriggerList(file, strings, State.SlaveTriggers, State.NumSlaveTriggers);
        ReadTriggerList(file, strings, State.SecondarySlaveTriggers, State.NumSecondarySlaveTriggers);
    }
    // Despite its prefix, bHasAimData is used as a count: it gives both the array length and the
    // number of texts to read.
    if (State.bHasAimData) {
        State.AimTemplateNames = new FName[State.bHasAimData];
        for (uint32_t i = 0; i < State.bHasAimData; ++i) State.AimTemplateNames[i] = ReadText(strings, ANIMFSM_NAME_BYTES);
    }
}

// Fills in the record, the names and the triggers, but leaves the state pointers alone.
// CreateAnimFSM sets those from the state indices once all transitions are read, so the names
// split off here play no part in that linking.
void ReadTransition(long file, long strings, AnimFSMTransition& Transition) {
    uint8_t Record[ANIMFSM_TRANSITION_BYTES];
    ReadField(file, Record, ANIMFSM_TRANSITION_BYTES);
    AnimFSMDecodeRecord(GAnimFSMTransitionLayout, Record, static_cast<AnimFSMTransitionData*>(&Transition));
    char Text[ANIMFSM_TRANSITION_TEXT_BYTES];
    ReadField(strings, Text, ANIMFSM_TRANSITION_TEXT_BYTES);
    Text[ANIMFSM_TRANSITION_TEXT_BYTES - 1] = 0;
    Transition.Name = FName(Text);
    Transition.SourceStateName = FName_NONE;
    Transition.TargetStateName = FName_NONE;
    // Transition.Name keeps the whole text, separator included. With "Idle" before the separator
    // and "Walk" after it, Length is 4 and the two parts become the source and target names.
    // Without a separator both stay FName_NONE.
    if (const char* Separator = std::strchr(Text, ANIMFSM_TEXT_SEPARATOR)) {
        char Part[ANIMFSM_TRANSITION_PART_CHARS + 1];
        size_t Length = size_t(Separator - Text);
        if (Length > ANIMFSM_TRANSITION_PART_CHARS) Length = ANIMFSM_TRANSITION_PART_CHARS;
        std::memcpy(Part, Text, Length);
        Part[Length] = 0;
        Transition.SourceStateName = FName(Part);
        // strncpy writes no terminator when the source fills the limit, so the next line sets one.
        // Part holds 95 characters plus that terminator.
        std::strncpy(Part, Separator + 1, ANIMFSM_TRANSITION_PART_CHARS);
        Part[ANIMFSM_TRANSITION_PART_CHARS] = 0;
        Transition.TargetStateName = FName(Part);
    }
    // A count of zero or below means no trigger records. This test must come before the cast,
    // which would turn a negative count into a huge one.
    if (Transition.NumTriggers > 0) {
        if (uint64_t(Transition.NumTriggers) * ANIMFSM_TRIGGER_ALIGN > FileGetRemaining(int32_t(file)))
            Damaged(__LINE__, "trigger records past the end");
        ReadTriggerList(file, strings, Transition.Triggers, uint32_t(Transition.NumTriggers));
    }
}

// Total is the sum over all states, as the padding comes once, after the last state. It completes
// a group of eight 4-byte entries: for a Total of 13 the remainder is 5, so 3 entries or 12 bytes
// are skipped.
void SkipIndexPadding(long file, uint32_t Total) {
    if (Total % 8 == 0) return;
    const uint32_t Bytes = 4 * (8 - Total % 8);
    if (Bytes > FileGetRemaining(int32_t(file))) Damaged(__LINE__, "file ends early");
    FileSeek(int32_t(file), int32_t(Bytes), 1);
}

}  // namespace AnimFSMLoadLocal

namespace {

// Reads the padding after a record of n bytes; a short read only prints "Test".
uint32_t ReadPadding(long file, uint32_t n) {
    uint8_t Pad[ANIMFSM_TRIGGER_ALIGN];
    const uint32_t Want = AnimFSMTriggerPadding(n);
    const uint32_t Got = FileReadBytes(int32_t(file), Pad, Want);
    if (Got < Want) DEBUG_PRINT("Test");
    return Got;
}

// The type of Value decides how many bytes are written, so T must match the member at Offset
// exactly. Offset counts from the address of the base class pointer.
template <class T>
void StoreMember(UZQ_AnimFSMTrigger* Trigger, uint16_t Offset, const T& Value) {
    std::memcpy(reinterpret_cast<uint8_t*>(Trigger) + Offset, &Value, sizeof(T));
}

// Reads the count from the trigger being built, not from the file, so a count field must stand
// before its list in the layout row. It is a single byte, which limits a list to 255 elements.
uint32_t CountOf(const UZQ_AnimFSMTrigger* Trigger, const FAnimFSMTriggerField& CountField) {
    return reinterpret_cast<const uint8_t*>(Trigger)[CountField.Offset];
}

// Counts one level for each LoadTrigger call in progress. The destructor takes it back on every
// return path, including the early ones for empty records. Sixteen levels pass, and a seventeenth
// stops the load.
struct FTriggerDepth {
    FTriggerDepth() {
        if (++s_TriggerDepth > kMaxTriggerDepth) Damaged(__LINE__, "trigger records nested too deep");
    }
    ~FTriggerDepth() { --s_TriggerDepth; }
};

}  // namespace

// Works from a layout row: the code picks the row, the row creates the object, and each field is
// read and stored at its offset. n counts machine-file bytes only, so the text kinds leave it
// unchanged, while nested records add their own totals, padding included.
uint32_t LoadTrigger(long machineFile, long stringFile, UZQ_AnimFSMTrigger** trigger) {
    FTriggerDepth Depth;
    uint32_t n = 4;
    const uint32_t Code = ReadU32(machineFile);
    // This record has nothing in the string file, not even a name, so no text may be read here.
    if (Code == ANIMFSM_TRIGGER_EMPTY) {
        *trigger = nullptr;
        return n + ReadPadding(machineFile, n);
    }
    // Accepted codes without a class: an empty record that still keeps the two files in step.
    if (Code == ANIMFSM_TRIGGER_NOCLASS_A || Code == ANIMFSM_TRIGGER_NOCLASS_B) {
        // The name is read only to move the string file past it. The slot is not written and keeps
        // the null it came with.
        ReadText(stringFile, ANIMFSM_TRIGGER_NAME_BYTES);
        return n + ReadPadding(machineFile, n);
    }
    const FAnimFSMTriggerLayout* Row = AnimFSMTriggerLayoutForCode(int32_t(Code));
    if (!Row) QorAssertFail("0", kFile, __LINE__, "Unknown Trigger Type %d", int32_t(Code));
    // Overwriting a filled slot would lose the trigger it points to.
    QOR_ASSERT_MSG(*trigger == nullptr, "*trigger == NULL", kFile, __LINE__, "Stomping on Trigger!");
    UZQ_AnimFSMTrigger* T = Row->Create();
    *trigger = T;
    // Kinds whose record carries no channel take one that no sender uses, so they never take events.
    if (AnimFSMTriggerFieldIndex(*Row, "nTriggerType") < 0) T->nTriggerType = 0xAA;

    for (int32_t f = 0; f < Row->NumFields; ++f) {
        const FAnimFSMTriggerField& F = Row->Fields[f];
        switch (F.Kind) {
            case ATF_U8: {
                uint8_t v;
                ReadField(machineFile, &v, 1);
                StoreMember(T, F.Offset, v);
                n += 1;
                break;
            }
            case ATF_U32U8: {
                uint8_t b[4];
                ReadField(machineFile, b, 4);
                // The file stores 32 bits with the highest byte first, so b[3] is the lowest byte:
                // 00 00 00 05 stores 5.
                StoreMember(T, F.Offset, b[3]);
                n += 4;
                break;
            }
            case ATF_S32: {
                const int32_t v = int32_t(ReadU32(machineFile));
                StoreMember(T, F.Offset, v);
                n += 4;
                break;
            }
            case ATF_F32: {
                uint8_t b[4];
                ReadField(machineFile, b, 4);
                StoreMember(T, F.Offset, BeReadF32(b));
                n += 4;
                break;
            }
            // The elements are stored as raw file bytes without any swapping, so elements wider
            // than one byte are still in big-endian order at this point.
            case ATF_Bytes: {
                const uint32_t Count = CountOf(T, Row->Fields[F.Count]);
                uint8_t* Elements = nullptr;
                if (Count) {
                    Elements = new uint8_t[Count * F.ElemBytes];
                    ReadField(machineFile, Elements, Count * F.ElemBytes);
                }
                StoreMember(T, F.Offset, Elements);
                n += Count * F.ElemBytes;
                break;
            }
            case ATF_Nested: {
                const uint32_t Count = CountOf(T, Row->Fields[F.Count]);
                UZQ_AnimFSMTrigger** List = nullptr;
                if (Count) {
                    // The trailing parentheses set every slot to null, which the recursive calls
                    // require.
                    List = new UZQ_AnimFSMTrigger*[Count]();
                    StoreMember(T, F.Offset, List);
                    for (uint32_t i = 0; i < Count; ++i) n += LoadTrigger(machineFile, stringFile, &List[i]);
                }
                // Also covers a count of zero, where the member must become null.
                StoreMember(T, F.Offset, List);
                break;
            }
            case ATF_Text32: StoreMember(T, F.Offset, ReadText(stringFile, ANIMFSM_TRIGGER_TEXT_BYTES)); break;
            case ATF_Text32List: {
                const uint32_t Count = CountOf(T, Row->Fields[F.Count]);
                FName* Names = nullptr;
                if (Count) {
                    Names = new FName[Count];
                    for (uint32_t i = 0; i < Count; ++i) Names[i] = ReadText(stringFile, ANIMFSM_TRIGGER_TEXT_BYTES);
                }
                StoreMember(T, F.Offset, Names);
                break;
            }
        }
    }
    // Runs after the field loop, so PostLoad finds the values of the record already in place. It
    // is called for 0 to 3, before Init.
    if (Code == 83) {
        UZQ_AnimFSMTimerTrigger* Timer = static_cast<UZQ_AnimFSMTimerTrigger*>(T);
        for (uint8_t p = 0; p < 4; ++p) Timer->PostLoad(p);
    }
    T->qorTriggerType = uint8_t(Code);
    // The name is the last text of a record. It follows the record's own text fields and all texts
    // of its nested triggers, so it cannot be read before the field loop.
    char Name[ANIMFSM_TRIGGER_NAME_BYTES + 1];
    ReadField(stringFile, Name, ANIMFSM_TRIGGER_NAME_BYTES);
    Name[ANIMFSM_TRIGGER_NAME_BYTES] = 0;
    T->Init(Name, uint8_t(Code), T->nTriggerType);
    return n + ReadPadding(machineFile, n);
}

// Slots come from the pool one at a time, each just below the last, so the final one is the start
// of the array. Three takes at positions 10, 9 and 8 return the address of 8, and List[0] to
// List[2] run upwards from there. Giving single slots back in another order would break this
// adjacency.
AnimFSMTransition** AnimFSMCarveTransitionList(uint32_t Count) {
    AnimFSMTransition** Lowest = nullptr;
    for (uint32_t i = 0; i < Count; ++i) {
        AnimFSMTransition** Slot = static_cast<AnimFSMTransition**>(RecordAlloc(AnimFSMTransitionPointerList));
        if (!Slot) return nullptr;
        // Successive takes from the pool's free stack are adjacent and descending.
        QOR_ASSERT(!Lowest || Slot == Lowest - 1, "\"Slot == Lowest - 1\"", AnimFSMLoadLocal::kFile, __LINE__);
        Lowest = Slot;
        *Slot = nullptr;
    }
    // A Count of 0 also ends here with null, so a caller that treats null as an exhausted pool
    // must handle empty lists first, as ReadIndexList does.
    return Lowest;
}

uint32_t AnimFSMPointerSlotsFree() { return AnimFSMTransitionPointerList ? AnimFSMTransitionPointerList->count : 0; }

namespace AnimFSMLoadLocal {

// Opens a file of the machine; a file that is not on the disc stops the load with the report given.
int32_t OpenMachineFile(const char* Path, const char* Expression, const char* Report) {
    const int32_t Handle = FileOpen(Path, "rb");
    if (Handle <= 0) QorAssertFail(Expression, kFile, __LINE__, Report, Path);
    return Handle;
}

}  // namespace AnimFSMLoadLocal

// Returns the shared buffer itself, so the text changes when another pair of files is set.
const char* AnimFSMFileNames() { return s_FilesInUse; }

AnimFSMMachine* CreateAnimFSM(unsigned long styleMask, unsigned long charMask) {
    const char* const kMachine = s_BaseMachine;
    static const char* const kStrings = "ANIMFSM/FSM_STR.BIN";
    // The pool pointer doubles as the mark of a loaded machine; DeleteAnimFSM clears it.
    QOR_ASSERT_MSG(AnimFSMTransitionPointerList == nullptr, "AnimFSMTransitionPointerList == NULL", kFile, __LINE__,
                   "CreateAnimFSM called twice without DeleteAnimFSM\n");
    HeapPrintAvail("AnimFSM Load");
    SliceStart();
    const int32_t file = OpenMachineFile(kMachine, "file > 0", "AnimFSM - File did not open.");
    const int32_t strings = OpenMachineFile(kStrings, "strings > 0", "AnimFSM - File did not open.");
    SetFiles(kMachine, kStrings);
    // Any stop of the base machine's load (a trigger kind, a count, an index) is damage in its files; the
    // overlays hold scopes of their own.
    std::optional<QorDataFileScope> Reading(std::in_place, kMachine);

    AnimFSMMachine* Machine = new AnimFSMMachine;
    uint8_t Header[ANIMFSM_HEADER_BYTES];
    ReadField(file, Header, ANIMFSM_HEADER_BYTES);
    AnimFSMDecodeRecord(GAnimFSMHeaderLayout, Header, static_cast<AnimFSMMachineData*>(Machine));
    const uint64_t Left = FileGetRemaining(file);
    // Only the fixed-size records are counted, so this is a minimum that keeps the two array
    // allocations below within what the file could hold.
    if (uint64_t(Machine->NumStates) * ANIMFSM_STATE_BYTES + uint64_t(Machine->NumTransitions) * ANIMFSM_TRANSITION_BYTES >
        Left)
        Damaged(__LINE__, "more states and transitions than the file holds");
    if (Machine->NumStates == 0 || Machine->StartingState >= Machine->NumStates)
        Damaged(__LINE__, "StartingState out of range");

    // This trigger has no record in the files. It bypasses LoadTrigger, so its name and type are
    // set by hand.
    Machine->THEPuppetTrigger = new UZQ_AnimFSMTrigger;
    Machine->THEPuppetTrigger->InternalName = FName("PuppetTrigger");
    Machine->THEPuppetTrigger->qorTriggerType = 35;

    // Both arrays are allocated at full size before any state is read, because the index lists
    // store addresses of transitions and later steps store addresses of states.
    Machine->States = new AnimFSMState[Machine->NumStates];
    Machine->Transitions = Machine->NumTransitions ? new AnimFSMTransition[Machine->NumTransitions] : nullptr;
    // Must exist before the first ReadState, which carves its lists from it.
    AnimFSMTransitionPointerList = RecordCreate(ANIMFSM_POINTER_SLOTS, sizeof(AnimFSMTransition*));

    uint32_t IndexTotal = 0;
    for (uint32_t s = 0; s < Machine->NumStates; ++s) {
        AnimFSMState& State = Machine->States[s];
        ReadState(file, strings, State, Machine->Transitions, Machine->NumTransitions, false);
        IndexTotal += State.NumInTransitions + State.NumOutTransitions;
        SliceCheck();
    }
    SkipIndexPadding(file, IndexTotal);

    for (uint32_t t = 0; t < Machine->NumTransitions; ++t) {
        SliceCheck();
        AnimFSMTransition& Transition = Machine->Transitions[t];
        ReadTransition(file, strings, Transition);
        // Both tests look for the text anywhere in the full name, so a match in either the source
        // or the target part is enough.
        const char* Text = Transition.Name.GetName();
        if (Text && std::strstr(Text, "None")) new (Machine->FreeTransitions) AnimFSMTransition*(&Transition);
        if (Text && std::strstr(Text, "DEBUG_")) Transition.Disable = 1;
        // Both indices are checked here so that the linking loop further down can use them without
        // a test.
        if (Transition.TargetStateIndex >= Machine->NumStates || Transition.SourceStateIndex >= Machine->NumStates)
            Damaged(__LINE__, "transition state index out of range");
        SliceCheck();
    }

    // Needs a pass of its own: a state may inherit from one that stands later in the file, and
    // FindState can only find it once all states are read.
    for (uint32_t s = 0; s < Machine->NumStates; ++s) {
        SliceCheck();
        AnimFSMState& State = Machine->States[s];
        if (State.InheritedStateName == FName_NONE) continue;
        State.inheritedState = Machine->FindState(State.InheritedStateName);
        // A name that no state carries (a damaged string file) is reported; the state inherits nothing.
        if (State.inheritedState == nullptr) {
            const char* Own = State.InternalName.GetName();
            const char* Inherited = State.InheritedStateName.GetName();
            DEBUG_PRINT("%s / %s: state %s inherits the unknown state %s\n", kMachine, kStrings, Own ? Own : "",
                        Inherited ? Inherited : "");
        }
    }
    for (uint32_t t = 0; t < Machine->NumTransitions; ++t) {
        AnimFSMTransition& Transition = Machine->Transitions[t];
        Transition.TargetState = &Machine->States[Transition.TargetStateIndex];
        Transition.SourceState = &Machine->States[Transition.SourceStateIndex];
    }
    FileClose(strings);
    FileClose(file);
    Reading.reset();

    // With both masks zero the base machine stands alone and the PostAnimFSMLoad pass is skipped
    // too.
    if (styleMask || charMask) {
        AddAnimFSMOverlays(Machine, styleMask, charMask);
        PostAnimFSMLoad(Machine, Machine);
        for (int32_t i = 0; i < overlayMachineCount; ++i) PostAnimFSMLoad(Machine, overlayMachines[i]);
    }
    // Comes last, after the links are set and the overlays added, and runs for the base machine
    // whether or not there are overlays.
    Machine->NoteTickShortcuts();
    for (int32_t i = 0; i < overlayMachineCount; ++i) overlayMachines[i]->NoteTickShortcuts();
    HeapPrintAvail("AnimFSM Exit");
    return Machine;
}

// The overlays go first, while the pool their lists may point into still exists. The base machine
// goes after the pool, so its destructor must not read the carved lists. Clearing the pool pointer
// and the overlay count is what allows the next CreateAnimFSM to start afresh.
void DeleteAnimFSM(AnimFSMMachine* machine) {
    for (int32_t i = 0; i < overlayMachineCount; ++i) {
        delete overlayMachines[i];
        overlayMachines[i] = nullptr;
    }
    overlayMachineCount = 0;
    if (AnimFSMTransitionPointerList) {
        QorMallocFree(AnimFSMTransitionPointerList);
        AnimFSMTransitionPointerList = nullptr;
    }
    delete machine;
}

// Only the second machine is changed; the first argument is unused. The loop condition tests
// States, so a machine without a state array is passed over.
void PostAnimFSMLoad(AnimFSMMachine*, AnimFSMMachine* treated) {
    for (uint32_t s = 0; treated->States && s < treated->NumStates; ++s) treated->States[s].PuppetSlaveTransition = nullptr;
}
