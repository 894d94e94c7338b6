// The buff parameter file: the registry, the loader, the type dispatch and the record readers.
#include "game/BuffManager/SerializeGameBuffs.h"

#include <cstring>

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Sound.h"
#include "platform/os/ByteOrder.h"

// Turns the big-endian parameter file into heap records that gBuffParams owns by name until
// UnloadBuffParamInstances frees them. LoadBuffParamInstances reads a name and hands the rest of
// the entry to ReadBuffParams, which picks a class from the type code and has ReadRecord build and
// fill it. BuffRecordFields passes a record's fields to a visitor, and the three visitors here
// fill the fields, skip their bytes or check their state names. The file reader and the bounds
// walker must count bytes alike, because padding is derived from the count.
const char* const kBuffParamFileName = "BUFFS/BPRMS_BE.BIN";
TMap<FName, UGameBuffParametersBase*> gBuffParams;

namespace {

const char* const kFile = "SerializeGameBuffs";
const char* const kEofMessage = "LoadBuffInstances failed - unexpected EOF!\n";

// Reads a record's fields from an open file and counts the bytes read. A field whose bytes are not all
// left in the file stops the program with the loader's end-of-file message.
struct FBuffFileReader {
    int32_t File;
    // Bytes read since this reader was made. Padding is worked out from it, so a record needs a
    // fresh reader that starts at its first byte.
    int32_t n = 0;

    void Read(void* Out, uint32_t Width) {
        // Tested before the read, so a field that is cut off by the end of the file is not half
        // filled first. The second assertion covers a read that comes back short although enough
        // bytes were left.
        const bool Whole = FileGetRemaining(File) >= Width;
        QOR_ASSERT_MSG(Whole, "FileGetRemaining(file) >= width", kFile, __LINE__, "%s", kEofMessage);
        const uint32_t Got = FileReadBytes(File, Out, Width);
        QOR_ASSERT_MSG(Got == Width, "bytesRead == width", kFile, __LINE__, "%s", kEofMessage);
        n += int32_t(Got);
    }
    bool I32(const char*, int32_t& Field) {
        // Goes through raw bytes because the file is big-endian; BeReadS32 and BeReadF32 give the
        // host's value.
        uint8_t Raw[4];
        Read(Raw, 4);
        Field = BeReadS32(Raw);
        return true;
    }
    bool F32(const char*, float& Field) {
        uint8_t Raw[4];
        Read(Raw, 4);
        Field = BeReadF32(Raw);
        return true;
    }
    bool U8(const char*, uint8_t& Field) {
        Read(&Field, 1);
        return true;
    }
    // A text field, bounded to its width when it holds no NUL.
    FName Text() {
        // One byte wider than the field, so that a text filling all 64 bytes still gets a
        // terminator.
        char Buffer[BPRM_TEXTLEN + 1];
        Read(Buffer, BPRM_TEXTLEN);
        Buffer[BPRM_TEXTLEN] = 0;
        return FName(Buffer);
    }
    bool Name(const char*, FName& Field) {
        Field = Text();
        return true;
    }
    // A count byte and the padding after it.
    int32_t Count() {
        uint8_t Value = 0;
        Read(&Value, 1);
        uint8_t Pad[4];
        // The count byte is already in n here, so the padding is 1 to 4 bytes and leaves n a
        // multiple of 4. A count at offset 8 makes n 9 and takes 3 bytes of padding; one at offset
        // 7 makes n 8 and still takes 4, which is why Pad holds four bytes.
        Read(Pad, uint32_t(4 - n % 4));
        return Value;
    }
    bool Names(const char*, TArrayNoInit<FName>& List) {
        const int32_t N = Count();
        // The new slots start at First, so entries already in the list are kept. A count of 0 adds
        // none and reads no text, but its padding has been consumed.
        const int32_t First = List.AddZeroed(N, sizeof(FName));
        for (int32_t i = 0; i < N; ++i) List(First + i) = Text();
        return true;
    }
    bool Bytes(const char*, TArrayNoInit<uint8_t>& List) {
        const int32_t N = Count();
        const int32_t First = List.AddZeroed(N, sizeof(uint8_t));
        for (int32_t i = 0; i < N; ++i) Read(&List(First + i), 1);
        return true;
    }
    // The nested plain record: counted from its own first byte, then added to this record's count.
    bool Nested(const char*, UGameBuffParametersBase*& Field) {
        int32_t File2 = File;
        // The nested reader has its own count starting at 0, so its padding does not depend on
        // where it lies in this record. Adding its total afterwards keeps this record's later
        // padding right.
        n += CreateFromFile_GameBuffParametersBase(File2, Field);
        return true;
    }
    bool Text32(const char*, FName& Field) {
        char Buffer[BPRM_EVENTLEN + 1];
        Read(Buffer, BPRM_EVENTLEN);
        Buffer[BPRM_EVENTLEN] = 0;
        Field = FName(Buffer);
        return true;
    }
    // A sound cue text, bounded to its width, as a sound group and its kind.
    void Sound(int32_t& Group, int32_t& Kind) {
        char Buffer[BPRM_SOUNDLEN + 1];
        Read(Buffer, BPRM_SOUNDLEN);
        Buffer[BPRM_SOUNDLEN] = 0;
        int K = 0;
        Group = FindSoundGroup(Buffer, &K);
        Kind = K;
    }
    bool Cue(const char*, FGameBuffSoundEvent& Field) {
        Sound(Field.EventSound, Field.EventGroupType);
        Sound(Field.StingerSound, Field.StingerGroupType);
        // The commentary name has no bytes in the file: a cue is two sound texts, 64 bytes in all.
        Field.CommentaryName = BuffNameNone();
        return true;
    }
    bool Stinger(const char*, FGameBuffSoundEvent& Field) {
        int K = 0;
        // Only the stinger text is stored in this form, so the event sound is looked up under the
        // fixed text "None" and the field takes 32 bytes instead of 64.
        Field.EventSound = FindSoundGroup("None", &K);
        Field.EventGroupType = K;
        Sound(Field.StingerSound, Field.StingerGroupType);
        Field.CommentaryName = BuffNameNone();
        return true;
    }
    // A negative count stops the program in the array; one larger than the words left in the file takes
    // the end-of-file path before anything is allocated.
    bool Floats(const char*, TArrayNoInit<float>& List) {
        int32_t Count = 0;
        I32("count", Count);
        // Dividing the bytes left avoids the overflow of multiplying the count: 0x40000001 times 4
        // would wrap to 4 and pass. With 10 bytes left, a count of 2 fits and 3 does not.
        const bool Fits = Count < 0 || uint32_t(Count) <= FileGetRemaining(File) / 4;
        QOR_ASSERT_MSG(Fits, "count <= FileGetRemaining(file) / 4", kFile, __LINE__, "%s", kEofMessage);
        const int32_t First = List.AddZeroed(Count, sizeof(float));
        for (int32_t i = 0; i < Count; ++i) F32("value", List(First + i));
        return true;
    }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& List) {
        const int32_t N = Count();
        const int32_t First = List.AddZeroed(N, sizeof(UGameBuffMetronomeMiniGameStageParams*));
        for (int32_t i = 0; i < N; ++i) {
            int32_t File2 = File;
            // The stage's reader stores its new object straight into the zeroed slot, and the
            // list's record owns it from then on.
            n += CreateFromFile_GameBuffMetronomeMiniGameStageParams(File2, List(First + i));
        }
        return true;
    }
    // A block has no bytes of its own; its fields are read by this same reader and go into the
    // same count.
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

// Walks a record's fields the way FBuffFileReader reads them, but only skips their bytes, and stops
// (Whole false) instead of asserting at the first field that does not fit in the bytes allowed. The
// nested and stage records count their padding from their own first byte, as the reader does.
struct FBuffBoundsWalker {
    // Shared by reference between a walker and the walkers it starts for nested records and
    // stages, so that bytes skipped inside them also come off the outer record's allowance.
    struct FBudget {
        int32_t File;
        uint32_t Left;
        bool Whole = true;
    };
    FBudget& Budget;
    // Counted per walker, unlike the budget, because padding is relative to the record being
    // walked.
    int32_t n = 0;

    bool Skip(uint32_t Width) {
        // Once Whole is false it stays false, and later calls return here without touching the
        // file. A width of 0 passes even when no bytes are left, which lets empty lists through.
        if (!Budget.Whole || Budget.Left < Width) return Budget.Whole = false;
        uint8_t Scratch[64];
        for (uint32_t Done = 0; Done < Width;) {
            // Skips by reading in pieces of at most 64 bytes, so a short read is noticed: a width
            // of 150 is taken as 64, 64 and 22.
            const uint32_t Part = Width - Done < sizeof(Scratch) ? Width - Done : uint32_t(sizeof(Scratch));
            if (FileReadBytes(Budget.File, Scratch, Part) != Part) return Budget.Whole = false;
            Done += Part;
        }
        Budget.Left -= Width;
        n += int32_t(Width);
        return true;
    }
    bool I32(const char*, int32_t&) { return Skip(4); }
    bool F32(const char*, float&) { return Skip(4); }
    bool U8(const char*, uint8_t&) { return Skip(1); }
    bool Name(const char*, FName&) { return Skip(BPRM_TEXTLEN); }
    bool Text32(const char*, FName&) { return Skip(BPRM_EVENTLEN); }
    // The widths here have to match what FBuffFileReader reads for the same field, or
    // BuffParamsRecordBytes would report a size that ReadBuffParams does not consume.
    bool Cue(const char*, FGameBuffSoundEvent&) { return Skip(2 * BPRM_SOUNDLEN); }
    bool Stinger(const char*, FGameBuffSoundEvent&) { return Skip(BPRM_SOUNDLEN); }
    // A count byte and the padding after it; -1 when they do not fit.
    int32_t Count() {
        // The comma expression marks the budget as failed and then returns -1, which callers tell
        // apart from a valid count of 0 to 255.
        if (!Budget.Whole || Budget.Left < 1) return Budget.Whole = false, -1;
        uint8_t Value = 0;
        if (FileReadBytes(Budget.File, &Value, 1) != 1) return Budget.Whole = false, -1;
        --Budget.Left;
        ++n;
        return Skip(uint32_t(4 - n % 4)) ? Value : -1;
    }
    bool Names(const char*, TArrayNoInit<FName>&) {
        const int32_t N = Count();
        return N >= 0 && Skip(uint32_t(N) * BPRM_TEXTLEN);
    }
    bool Bytes(const char*, TArrayNoInit<uint8_t>&) {
        const int32_t N = Count();
        return N >= 0 && Skip(uint32_t(N));
    }
    bool Nested(const char*, UGameBuffParametersBase*&) {
        // A fresh walker starts its count at 0, as the nested record's reader does, but draws on
        // the same budget.
        FBuffBoundsWalker Inner{Budget};
        UGameBuffParametersBase Scratch;
        BuffRecordFields(Inner, Scratch);
        n += Inner.n;
        return Budget.Whole;
    }
    bool Floats(const char*, TArrayNoInit<float>&) {
        uint8_t Raw[4];
        if (!Budget.Whole || Budget.Left < 4 || FileReadBytes(Budget.File, Raw, 4) != 4) return Budget.Whole = false;
        Budget.Left -= 4;
        n += 4;
        const int32_t Count = BeReadS32(Raw);
        // A negative count is an ordinary failure here, where the reader would stop the program.
        // Comparing with a quarter of the bytes left also keeps the multiplication below from
        // overflowing.
        if (Count < 0 || uint32_t(Count) > Budget.Left / 4) return Budget.Whole = false;
        return Skip(uint32_t(Count) * 4);
    }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>&) {
        const int32_t N = Count();
        // A failed count is -1, so the loop does not run and the result below is false.
        for (int32_t i = 0; i < N && Budget.Whole; ++i) {
            FBuffBoundsWalker Inner{Budget};
            UGameBuffMetronomeMiniGameStageParams Scratch;
            BuffStageFields(Inner, Scratch);
            n += Inner.n;
        }
        return N >= 0 && Budget.Whole;
    }
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

// Allocates the record, stores it in object before its fields are read and returns the bytes read.
// The caller becomes the owner. T alone selects the field list, and the type code must already
// have been consumed.
template <class T>
int ReadRecord(int32_t& file, T*& object) {
    object = new T();
    FBuffFileReader Reader{file};
    BuffRecordFields(Reader, *object);
    return Reader.n;
}

}  // namespace

// The nested record belongs to the record that holds it. DeleteBuffParams accepts null, so a
// record without one needs no test.
UGameBuffTagPartnerParams::~UGameBuffTagPartnerParams() { DeleteBuffParams(pBuffParamsToApply); }
UGameBuffBuildUpBuffParams::~UGameBuffBuildUpBuffParams() { DeleteBuffParams(pBuffParamsToApply); }
// The record owns its stages one by one. A slot that is still null is harmless to delete.
UGameBuffMetronomeMiniGameParams::~UGameBuffMetronomeMiniGameParams() {
    for (int32_t i = 0; i < Stage.Num(); ++i) delete Stage(i);
}

void DeleteBuffParams(UGameBuffParametersBase* Params) {
    if (Params == nullptr) return;
    // The type code decides which class the pointer is cast to before the delete, so BuffType must
    // still name the class the record was allocated as. Tag serves only to carry that class; its
    // value is not used.
    const bool Deleted = BuffRecordClassOf(Params->BuffType, false, [&](auto* Tag) {
        delete static_cast<decltype(Tag)>(Params);
        return true;
    });
    // Nested records and records of codes without a class of their own are plain base records.
    if (!Deleted) delete Params;
}

// The reader for plain base records, which FBuffFileReader uses for nested ones. No type code is
// read here.
int CreateFromFile_GameBuffParametersBase(int32_t& file, UGameBuffParametersBase*& object) {
    return ReadRecord(file, object);
}
// This and the similar functions below fix the record class for ReadRecord. ReadBuffParams does
// not go through them: it dispatches with BuffRecordClassOf, so adding a function here does not
// make a type code loadable.
int CreateFromFile_GameBuffOutgoingDamageParams(int32_t& file, UGameBuffOutgoingDamageParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffIncomingDamageParams(int32_t& file, UGameBuffIncomingDamageParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffInstantStunParams(int32_t& file, UGameBuffInstantStunParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffDamageOverTimeParams(int32_t& file, UGameBuffDamageOverTimeParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffImpactParams(int32_t& file, UGameBuffImpactParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffIrishWhipTimerParams(int32_t& file, UGameBuffIrishWhipTimerParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffMomentumDamageParams(int32_t& file, UGameBuffMomentumDamageParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffMomentumReversalParams(int32_t& file, UGameBuffMomentumReversalParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffMomentumWalkSpeedParams(int32_t& file, UGameBuffMomentumWalkSpeedParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffReactionCounterParams(int32_t& file, UGameBuffReactionCounterParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffTagTeamInRingParams(int32_t& file, UGameBuffTagTeamInRingParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffTauntParams(int32_t& file, UGameBuffTauntParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffWeaponParams(int32_t& file, UGameBuffWeaponParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffWeaponBreakParams(int32_t& file, UGameBuffWeaponBreakParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffCageShakeParams(int32_t& file, UGameBuffCageShakeParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffStunNativeParams(int32_t& file, UGameBuffStunNativeParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffSendTriggerParams(int32_t& file, UGameBuffSendTriggerParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffMomentumChangeParams(int32_t& file, UGameBuffMomentumChangeParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffTagPartnerParams(int32_t& file, UGameBuffTagPartnerParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffBuildUpBuffParams(int32_t& file, UGameBuffBuildUpBuffParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffModifyAttributesParams(int32_t& file, UGameBuffModifyAttributesParams*& object) {
    return ReadRecord(file, object);
}

int CreateFromFile_GameBuffPinMiniGameParams(int32_t& file, UGameBuffPinMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffStunMiniGameParams(int32_t& file, UGameBuffStunMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffSubmissionMiniGameParams(int32_t& file, UGameBuffSubmissionMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffCrosswireMiniGameParams(int32_t& file, UGameBuffCrosswireMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffMetronomeMiniGameParams(int32_t& file, UGameBuffMetronomeMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffButtonMashMiniGameParams(int32_t& file, UGameBuffButtonMashMiniGameParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffCockyPinParams(int32_t& file, UGameBuffCockyPinParams*& object) {
    return ReadRecord(file, object);
}
int CreateFromFile_GameBuffGrabMiniGameParams(int32_t& file, UGameBuffGrabMiniGameParams*& object) {
    return ReadRecord(file, object);
}
// Stages take their fields from BuffStageFields instead of BuffRecordFields, so this reader is
// written out. The returned count covers this stage alone, and the caller adds it to its own.
int CreateFromFile_GameBuffMetronomeMiniGameStageParams(int32_t& file, UGameBuffMetronomeMiniGameStageParams*& object) {
    object = new UGameBuffMetronomeMiniGameStageParams();
    FBuffFileReader Reader{file};
    BuffStageFields(Reader, *object);
    return Reader.n;
}

int ReadBuffParams(int32_t file, UGameBuffParametersBase*& outBuff) {
    FBuffFileReader Reader{file};
    int32_t Code = 0;
    Reader.I32("BuffType", Code);
    // As an unsigned value a negative code becomes very large, so the one comparison with 30
    // rejects both ends of the range.
    const uint32_t Type = uint32_t(Code);
    QOR_ASSERT_MSG(Type <= 30, "FALSE", kFile, __LINE__, "Buff import error - invalid type!\n");
    // Only the type code is consumed. The caller's pointer stays untouched, so it should be null
    // beforehand if the caller wants to detect the skip.
    if (Type == BT_INVALID) {
        DEBUG_PRINT("Buff import warning - buff type skipped");
        return 4;
    }
    UGameBuffParametersBase* Record = nullptr;
    // The result is the record's byte count, or -1 when the code is in range but has no class; the
    // assertion below stops on that before Record is used.
    const int Size = BuffRecordClassOf(int32_t(Type), -1, [&](auto* Tag) {
        using T = std::remove_pointer_t<decltype(Tag)>;
        T* Typed = nullptr;
        const int n = ReadRecord(file, Typed);
        Record = Typed;
        return n;
    });
    QOR_ASSERT_MSG(Size >= 0, "FALSE", kFile, __LINE__, "Buff import error - invalid type!\n");
    // DeleteBuffParams later picks the class to delete from this code, so it is set on each record
    // built here.
    Record->BuffType = int32_t(Type);
    outBuff = Record;
    // The 4 bytes of the type code are added here because the record's own count starts after
    // them.
    return 4 + Size;
}

int32_t BuffParamsRecordBytes(int32_t file, uint32_t limit) {
    // The current position, worked out from the size and the bytes left: a 1000-byte file with 600
    // left stands at 400.
    const uint32_t Start = FileGetSize(file) - FileGetRemaining(file);
    int32_t Bytes = -1;
    uint8_t Raw[4];
    // The limit is tested first, so that limit - 4 below cannot wrap around. A smaller limit
    // returns -1.
    if (limit >= 4 && FileReadBytes(file, Raw, 4) == 4) {
        const int32_t Type = BeReadS32(Raw);
        FBuffBoundsWalker::FBudget Budget{file, limit - 4};
        FBuffBoundsWalker Walker{Budget};
        // Code 0 counts as known without a walk, which gives 4 bytes, the same as ReadBuffParams
        // consumes for it. For other codes a scratch record only selects the field list; the
        // walker stores nothing in it.
        const bool Known = Type == BT_INVALID || BuffRecordClassOf(Type, false, [&](auto* Tag) {
                               std::remove_pointer_t<decltype(Tag)> Scratch;
                               BuffRecordFields(Walker, Scratch);
                               return true;
                           });
        // The record counts its padding from its own first byte, after the type code.
        if (Known && Budget.Whole) Bytes = 4 + Walker.n;
    }
    // Reached on success and on failure alike, so a caller can go straight on to ReadBuffParams.
    FileSeek(file, int32_t(Start), 0);
    return Bytes;
}

int LoadBuffParamInstances() {
    int32_t File = FileOpen(kBuffParamFileName, "rb");
    if (File <= 0) return 0;
    const QorDataFileScope Reading(kBuffParamFileName);
    gBuffParams.AllocHash();
    while (FileGetRemaining(File) > 0) {
        UGameBuffParametersBase* Record = nullptr;
        // An entry needs its 64-byte name and something after it. Leftover bytes at the end of the
        // file that are too few for that stop the program instead of ending the loop.
        QOR_ASSERT_MSG(FileGetRemaining(File) > uint32_t(BPRM_NAMELEN), "FileGetRemaining(file) > BPRM_NAMELEN",
                       kFile, __LINE__, "%s", kEofMessage);
        FBuffFileReader Reader{File};
        // Text reads BPRM_TEXTLEN bytes, which works for the entry name because BPRM_NAMELEN has
        // the same value.
        const FName Name = Reader.Text();
        int32_t n = Reader.n + ReadBuffParams(File, Record);
        // Null means type code 0. Such an entry is not registered, but its padding must still be
        // read to reach the next name.
        if (Record != nullptr) gBuffParams.Add(Name, Record);
        uint8_t Padding[32];
        FBuffFileReader Pad{File};
        // The padding counts from the start of the entry, name included. A 40-byte record gives 64
        // + 4 + 40 = 108, so 20 bytes follow and the entry takes 128. An exact multiple of 32 is
        // followed by 32 more, the most that Padding holds.
        Pad.Read(Padding, uint32_t(32 - n % 32));
    }
    FileClose(File);
    return 1;
}

// Pointers obtained from FindBuffParam are invalid after this call, since the records themselves
// are deleted.
void UnloadBuffParamInstances() {
    for (TMap<FName, UGameBuffParametersBase*>::TIterator It(gBuffParams); It; ++It) {
        DeleteBuffParams(It.Value());
        It.Value() = nullptr;
    }
    gBuffParams.Empty();
}

namespace {

// Visits the state-name lists of a record, of the record nested in it and of its stages, and reports
// every name that the state machine does not carry.
struct FBuffStateNameCheck {
    const char* Record;
    AnimFSMMachine& Machine;
    // Grows across nested records and stages too, because they are visited with this same object
    // and not with a new one.
    int32_t Unknown = 0;

    bool I32(const char*, int32_t&) { return true; }
    bool F32(const char*, float&) { return true; }
    bool U8(const char*, uint8_t&) { return true; }
    bool Name(const char*, FName&) { return true; }
    bool Text32(const char*, FName&) { return true; }
    bool Cue(const char*, FGameBuffSoundEvent&) { return true; }
    bool Stinger(const char*, FGameBuffSoundEvent&) { return true; }
    bool Bytes(const char*, TArrayNoInit<uint8_t>&) { return true; }
    bool Floats(const char*, TArrayNoInit<float>&) { return true; }
    bool Names(const char* Field, TArrayNoInit<FName>& List) {
        // Lists are told apart by the field name in the field table, so a state list whose name
        // lacks "StateNames" would go unchecked.
        if (std::strstr(Field, "StateNames") == nullptr) return true;  // the input signal names are not states
        for (int32_t i = 0; i < List.Num(); ++i) {
            const char* Text = List(i).GetName();
            // Unset and empty entries are passed over. The text is tested for null before its
            // first character is read.
            if (List(i) == FName_NONE || Text == nullptr || Text[0] == 0 || Machine.FindState(List(i))) continue;
            DEBUG_PRINT("%s: record %s: %s names the unknown state %s\n", kBuffParamFileName, Record, Field, Text);
            ++Unknown;
        }
        return true;
    }
    bool Nested(const char*, UGameBuffParametersBase*& Field) {
        // Passing this object on means that a report from inside a nested record carries the name
        // of the registered record around it.
        if (Field) BuffRecordFields(*this, *Field);
        return true;
    }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& List) {
        for (int32_t i = 0; i < List.Num(); ++i)
            if (List(i)) BuffStageFields(*this, *List(i));
        return true;
    }
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

}  // namespace

int32_t ReportUnknownBuffStateNames(AnimFSMMachine& Machine) {
    // Counts occurrences, not distinct names: one unknown state listed in two records adds 2.
    int32_t Unknown = 0;
    for (TMap<FName, UGameBuffParametersBase*>::TIterator It(gBuffParams); It; ++It) {
        if (It.Value() == nullptr) continue;
        const char* Name = It.Key().GetName();
        FBuffStateNameCheck Check{Name ? Name : "", Machine};
        // When BuffRecordFieldsOf returns false, the record is visited as a plain base record, so
        // its base state lists are still checked.
        if (!BuffRecordFieldsOf(Check, *It.Value())) BuffRecordFields(Check, *It.Value());
        Unknown += Check.Unknown;
    }
    return Unknown;
}

// The registry keeps ownership of the returned record. Find gives the address of the map's slot,
// which is dereferenced only when the name exists.
UGameBuffParametersBase* FindBuffParam(FName& name) {
    UGameBuffParametersBase** Found = gBuffParams.Find(name);
    return Found ? *Found : nullptr;
}
