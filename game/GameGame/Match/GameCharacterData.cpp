// Character data: the file reader, the pawn set-up from a record and the pawn's CTA_ accessors.
#include "game/GameGame/Match/GameCharacterData.h"

#include <cstdio>
#include <cstring>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/GamePawn/GamePawn.h"
#include "platform/os/ByteOrder.h"

namespace {

// An existing file that keeps failing to open is given up after this many tries.
constexpr int32_t OPEN_ATTEMPTS = 100;

// Reads the fields from an open file. Nothing is read past the file's end: a field whose bytes are
// not all there stays as it was, a count whose values could not fit in the bytes left and an embedded
// buff record that is damaged are left unread, and each ends the walk with one message naming the file.
struct FCharacterFileReader {
    int32_t Handle;
    uint32_t Left;
    const char* FileName;
    bool Stopped = false;

    bool Stop(const char* Why) {
        if (!Stopped) DEBUG_PRINT("LoadCharacterDataFile: %s in %s\n", Why, FileName);
        Stopped = true;
        Left = 0;
        return false;
    }
    bool Bytes(void* Out, uint32_t Size) {
        if (Stopped) return false;
        if (Left < Size || FileReadBytes(Handle, Out, Size) != Size) return Stop("truncated field");
        Left -= Size;
        return true;
    }
    template <class T>
    bool Word(T& Field) {
        uint8_t Raw[4];
        if (!Bytes(Raw, 4)) return false;
        if constexpr (sizeof(T) == 4 && T(0.5f) != T(0)) {
            Field = BeReadF32(Raw);
        } else {
            Field = BeReadS32(Raw);
        }
        return true;
    }
    bool TextBytes(char (&Buffer)[CHARACTER_TEXT_BYTES + 1]) {
        std::memset(Buffer, 0, sizeof(Buffer));
        return Bytes(Buffer, CHARACTER_TEXT_BYTES);
    }
    bool Text(const char*, FName& Field) {
        char Buffer[CHARACTER_TEXT_BYTES + 1];
        if (!TextBytes(Buffer)) return false;
        Field = FName(Buffer);
        return true;
    }
    bool Text(const char*, FString& Field) {
        char Buffer[CHARACTER_TEXT_BYTES + 1];
        if (!TextBytes(Buffer)) return false;
        if (Buffer[0] != 0) Field = FString(Buffer);
        return true;
    }
    bool F32(const char*, float& Field) { return Word(Field); }
    bool I32(const char*, int32_t& Field) { return Word(Field); }
    bool U8(const char*, uint8_t& Field) { return Bytes(&Field, 1); }
    // A count of entries of EntrySize bytes; false (with a message when the count cannot be right)
    // when the walk must stop.
    bool Count(int32_t& N, uint32_t EntrySize) {
        if (!Word(N)) return false;
        if (N > 0 && uint32_t(N) > Left / EntrySize) return Stop("bad count");
        return true;
    }
    bool FloatTable(const char*, UGameAttributeTable*& Table) {
        int32_t N;
        if (!Count(N, 4)) return false;
        for (int32_t i = 0; i < N; ++i) {
            if (Table == nullptr) Table = new UGameAttributeTable;
            float Value;
            if (!Word(Value)) return false;
            new (Table->Table) float(Value);
        }
        return true;
    }
    bool Abilities(const char*, TArrayNoInit<uint8_t>& List) {
        int32_t N;
        if (!Count(N, 4)) return false;
        for (int32_t i = 0; i < N; ++i) {
            uint8_t Entry[4];
            if (!Bytes(Entry, 4)) return false;
            new (List) uint8_t(Entry[0]);
        }
        return true;
    }
    // One embedded buff parameter record: its type code and the record, read by the buff parameter
    // file's reader (type code 0 gives no record). The record's type and bounds are checked here first,
    // so a damaged one ends the walk with a message naming this file instead of reaching the buff
    // reader's stops.
    bool BuffRecord(UGameBuffParametersBase*& Record) {
        Record = nullptr;
        if (Stopped) return false;
        if (Left < 4) return Stop("truncated field");
        if (BuffParamsRecordBytes(Handle, Left) < 0) return Stop("damaged buff record");
        const uint32_t Used = uint32_t(ReadBuffParams(Handle, Record));
        if (Used > Left) {
            DeleteBuffParams(Record);
            Record = nullptr;
            return Stop("damaged buff record");
        }
        Left -= Used;
        return true;
    }
    // A range's own record of one kind; a record of another kind is dropped.
    template <class T>
    bool SingleBuff(T*& Field, BuffTypes Kind) {
        UGameBuffParametersBase* Record = nullptr;
        if (!BuffRecord(Record)) return false;
        Field = nullptr;
        if (Record != nullptr && Record->BuffType == Kind)
            Field = static_cast<T*>(Record);
        else
            DeleteBuffParams(Record);
        return true;
    }
    bool BuffList(TArrayNoInit<UGameBuffParametersBase*>& List) {
        int32_t N;
        if (!Count(N, 4)) return false;
        for (int32_t i = 0; i < N; ++i) {
            new (List) UGameBuffParametersBase*(nullptr);
            if (!BuffRecord(List(List.Num() - 1))) return false;
        }
        return true;
    }
    bool Momentum(const char*, UGameMomentumData*& Data) {
        int32_t Flag;
        if (!Word(Flag)) return false;
        if (Flag == 0) return true;
        Data = new UGameMomentumData;
        for (int32_t i = 0; i < MOMENTUM_DATA_FLOAT_COUNT; ++i)
            if (!Word(*MomentumDataFloat(*Data, i))) return false;
        for (int32_t r = 0; r < MOMENTUM_RANGE_COUNT; ++r) {
            UGameMomentumRange* Range = new UGameMomentumRange;
            Data->MomentumRanges[r] = Range;
            if (!Word(Range->fMinMomentumValue) || !SingleBuff(Range->DamageBuff, BT_MOMENTUM_DAMAGE) ||
                !SingleBuff(Range->ReversalBuff, BT_MOMENTUM_REVERSAL) ||
                !SingleBuff(Range->WalkSpeedBuff, BT_MOMENTUM_WALK_SPEED) || !BuffList(Range->BuffList) ||
                !BuffList(Range->EnteringFromAboveBuffList) || !BuffList(Range->EnteringFromBelowBuffList))
                return false;
        }
        return true;
    }
};

// The table entry for a level 0-99 (others take entry 0), clamped to the table's last entry with a
// message when the table is shorter than the level asks.
int32_t AttributeFromTable(const UGameAttributeTable& Table, int32_t Level) {
    int32_t Index = (Level >= 0 && Level <= 99) ? Level / 5 : 0;
    const int32_t Entries = Table.Table.Num();
    if (Index >= Entries) {
        DEBUG_PRINT("SetupPawnComponents: level %d beyond table (%d entries)\n", Level, Entries);
        Index = Entries - 1;
    }
    // Truncated toward zero; values beyond the int range saturate (the same rule as a table index).
    return MathTableIndex(Table.Table(Index));
}

}  // namespace

void CharacterDataFileName(char* Out, uint32_t OutSize, const char* charname) {
    std::snprintf(Out, OutSize, "TMPLATES/DATA%s%cE.BIN", charname, 'B');
}

UGameCharacterData* LoadCharacterDataFile(const char* charname) {
    UGameCharacterData* Data = new UGameCharacterData();
    char Name[96];
    CharacterDataFileName(Name, sizeof(Name), charname);
    int32_t Handle = FileOpen(Name, "rb");
    for (int32_t Attempt = 1; Handle <= 0 && Attempt < OPEN_ATTEMPTS && FileExist(Name); ++Attempt)
        Handle = FileOpen(Name, "rb");
    if (Handle <= 0) return Data;
    FCharacterFileReader Reader{Handle, FileGetSize(Handle), Name};
    CharacterDataFields(Reader, *Data);
    FileClose(Handle);
    return Data;
}

void UGameCharacterData::SetupPawnComponents(AZQ_Pawn* P) {
    AGamePawn* Pawn = Cast<AGamePawn>(P);
    int32_t Total = 1000;
    // An empty table (a count of 0 never makes one) gives the default as well.
    if (aHealthTable != nullptr && aHealthTable->Table.Num() > 0) Total = AttributeFromTable(*aHealthTable, nHealth);
    FGameHealthPart* const Parts[4] = {&Pawn->m_Body, &Pawn->m_Head, &Pawn->m_Arms, &Pawn->m_Legs};
    for (FGameHealthPart* Part : Parts) {
        Part->total = Total;
        Part->Current = Part->total;
    }
    Pawn->MaximumMomentum = float(MomentumLimit);
    Pawn->StunLimit = 1000;
    if (aHealthTable != nullptr && aStunTable != nullptr && aStunTable->Table.Num() > 0)
        Pawn->StunLimit = AttributeFromTable(*aStunTable, nStun);
    Pawn->CharacterDataAsset = this;
    Pawn->broadPhaseRadius = broadPhaseRadius;
    Pawn->GroundLengthScale = GroundLengthScale;
    Pawn->GroundWidthScale = GroundWidthScale;
    // Player creation attaches the character data after the pawn's Init: its momentum data runs here.
    Pawn->InitMomentumData();
}

uint8_t AGamePawn::CTA_GetClassType() const { return CharacterDataAsset ? CharacterDataAsset->ClassType : 255; }
UGameAttributeTable* AGamePawn::CTA_GetGrapplingTable() const {
    return CharacterDataAsset ? CharacterDataAsset->aGrapplingTable : nullptr;
}
UGameAttributeTable* AGamePawn::CTA_GetPowerTable() const {
    return CharacterDataAsset ? CharacterDataAsset->aPowerTable : nullptr;
}
int AGamePawn::CTA_GetGrapplingAttr() const { return CharacterDataAsset ? CharacterDataAsset->nGrappling : -1; }
int AGamePawn::CTA_GetPowerAttr() const { return CharacterDataAsset ? CharacterDataAsset->nPower : -1; }
UGameMomentumData* AGamePawn::CTA_GetMomentumData() const {
    return CharacterDataAsset ? CharacterDataAsset->MomentumData : nullptr;
}
float AGamePawn::CTA_GetCounterDecayTimer_Easy() const {
    return CharacterDataAsset ? CharacterDataAsset->CounterDecayTimer_Easy : -1.0f;
}
float AGamePawn::CTA_GetCounterDecayTimer_Norm() const {
    return CharacterDataAsset ? CharacterDataAsset->CounterDecayTimer_Norm : -1.0f;
}
float AGamePawn::CTA_GetCounterDecayTimer_Hard() const {
    return CharacterDataAsset ? CharacterDataAsset->CounterDecayTimer_Hard : -1.0f;
}
int AGamePawn::CTA_GetNumMBAbilities() const {
    return CharacterDataAsset ? CharacterDataAsset->MBAbilities.Num() : 0;
}
int AGamePawn::CTA_GetMBAbility(int inIndex) const {
    return CharacterDataAsset ? CharacterDataAsset->MBAbilities(inIndex) : 0;
}
