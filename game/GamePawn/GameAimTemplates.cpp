// The aim templates: the record's read and write pair and the match's template list.
#include "game/GamePawn/GameAimTemplates.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "platform/os/ByteOrder.h"

int32_t AimTemplateCount = 0;
UGameStrikeAimControllerTemplateInfo* AimTemplates = nullptr;
FName* AimTemplateNames = nullptr;

namespace {

constexpr uint32_t BONE_OFFSET = AIM_TEMPLATE_NAME_BYTES;
constexpr uint32_t MIN_ANGLE_OFFSET = BONE_OFFSET + 3 * AIM_TEMPLATE_BONE_BYTES;
constexpr uint32_t MAX_ANGLE_OFFSET = MIN_ANGLE_OFFSET + 4;
static_assert(MAX_ANGLE_OFFSET + 4 + 8 == AIM_TEMPLATE_RECORD_BYTES);

// An existing file that keeps failing to open is given up after this many tries.
constexpr int32_t OPEN_ATTEMPTS = 100;

template <size_t N>
void ReadText(const uint8_t* In, uint32_t Width, char (&Out)[N]) {
    std::memset(Out, 0, N);
    std::memcpy(Out, In, Width);
}

void WriteText(const char* Text, uint32_t Width, uint8_t* Out) {
    std::memset(Out, 0, Width);
    std::memcpy(Out, Text, strnlen(Text, Width));
}

}  // namespace

void AimTemplateRecordRead(const uint8_t (&In)[AIM_TEMPLATE_RECORD_BYTES], FAimTemplateRecord& Out) {
    ReadText(In, AIM_TEMPLATE_NAME_BYTES, Out.Name);
    ReadText(In + BONE_OFFSET, AIM_TEMPLATE_BONE_BYTES, Out.BoneName);
    ReadText(In + BONE_OFFSET + AIM_TEMPLATE_BONE_BYTES, AIM_TEMPLATE_BONE_BYTES, Out.EndEffectorBoneName);
    ReadText(In + BONE_OFFSET + 2 * AIM_TEMPLATE_BONE_BYTES, AIM_TEMPLATE_BONE_BYTES, Out.PlaneOfMotionBoneName);
    Out.MinAngle = BeReadF32(In + MIN_ANGLE_OFFSET);
    Out.MaxAngle = BeReadF32(In + MAX_ANGLE_OFFSET);
}

void AimTemplateRecordWrite(const FAimTemplateRecord& In, uint8_t (&Out)[AIM_TEMPLATE_RECORD_BYTES]) {
    std::memset(Out, 0, AIM_TEMPLATE_RECORD_BYTES);
    WriteText(In.Name, AIM_TEMPLATE_NAME_BYTES, Out);
    WriteText(In.BoneName, AIM_TEMPLATE_BONE_BYTES, Out + BONE_OFFSET);
    WriteText(In.EndEffectorBoneName, AIM_TEMPLATE_BONE_BYTES, Out + BONE_OFFSET + AIM_TEMPLATE_BONE_BYTES);
    WriteText(In.PlaneOfMotionBoneName, AIM_TEMPLATE_BONE_BYTES, Out + BONE_OFFSET + 2 * AIM_TEMPLATE_BONE_BYTES);
    BeWriteF32(Out + MIN_ANGLE_OFFSET, In.MinAngle);
    BeWriteF32(Out + MAX_ANGLE_OFFSET, In.MaxAngle);
}

namespace {

// A bone name the game can look up: a row of its bone table that stands for a bone.
bool AimBoneKnown(const char* Name) {
    if (std::strcmp(Name, "(NULL)") == 0) return false;
    for (int32_t Row = 0; Row < BONE_MAP_ROWS; ++Row)
        if (strcasecmp(BoneID2GameNames[Row], Name) == 0) return true;
    return false;
}

// What makes a record unusable, or null: a bone the table does not hold or an angle that is no number.
const char* AimRecordDamage(const FAimTemplateRecord& Record) {
    if (!AimBoneKnown(Record.BoneName) || !AimBoneKnown(Record.EndEffectorBoneName) ||
        !AimBoneKnown(Record.PlaneOfMotionBoneName))
        return "a bone the game does not know";
    if (!std::isfinite(Record.MinAngle) || !std::isfinite(Record.MaxAngle)) return "an angle that is not a number";
    return nullptr;
}

}  // namespace

void AimBoneStartup() {
    const char* const Name = "ANS/AIM_TPL.BIN";
    int32_t Handle = FileOpen(Name, "rb");
    for (int32_t Attempt = 1; Handle <= 0 && Attempt < OPEN_ATTEMPTS; ++Attempt) Handle = FileOpen(Name, "rb");
    AimTemplateCount = 0;
    if (Handle <= 0) {
        DEBUG_PRINT("AimBoneStartup: no aim templates\n");
        return;
    }
    // Whole records only: a trailing part of a record is not read, and is reported.
    const uint32_t Bytes = FileGetSize(Handle);
    if (Bytes % AIM_TEMPLATE_RECORD_BYTES != 0)
        DEBUG_PRINT("AimBoneStartup: %s is damaged (%u bytes, not whole records of %u)\n", Name, unsigned(Bytes),
                    unsigned(AIM_TEMPLATE_RECORD_BYTES));
    const int32_t Records = int32_t(Bytes / AIM_TEMPLATE_RECORD_BYTES);
    AimTemplates = new UGameStrikeAimControllerTemplateInfo[Records > 0 ? Records : 1]();
    AimTemplateNames = new FName[Records > 0 ? Records : 1]();
    // A damaged record is reported and left out: its name finds no template, as a name never listed.
    for (int32_t i = 0; i < Records; ++i) {
        uint8_t Raw[AIM_TEMPLATE_RECORD_BYTES];
        if (FileReadBytes(Handle, Raw, AIM_TEMPLATE_RECORD_BYTES) != AIM_TEMPLATE_RECORD_BYTES) break;
        FAimTemplateRecord Record;
        AimTemplateRecordRead(Raw, Record);
        if (const char* Damage = AimRecordDamage(Record)) {
            for (char& c : Record.Name)
                if (c != 0 && (c < 0x20 || c > 0x7E)) c = '?';
            DEBUG_PRINT("AimBoneStartup: %s is damaged (record %d, \"%s\": %s)\n", Name, int(i), Record.Name, Damage);
            continue;
        }
        const int32_t At = AimTemplateCount++;
        AimTemplateNames[At] = FName(Record.Name);
        AimTemplates[At].BoneName = FName(Record.BoneName);
        AimTemplates[At].EndEffectorBoneName = FName(Record.EndEffectorBoneName);
        AimTemplates[At].PlaneOfMotionBoneName = FName(Record.PlaneOfMotionBoneName);
        AimTemplates[At].MinAngle = Record.MinAngle;
        AimTemplates[At].MaxAngle = Record.MaxAngle;
    }
    FileClose(Handle);
}

void AimBoneShutdown() {
    delete[] AimTemplateNames;
    delete[] AimTemplates;
    AimTemplateNames = nullptr;
    AimTemplates = nullptr;
    AimTemplateCount = 0;
}

UGameStrikeAimControllerTemplateInfo* GetTemplateInfo(FName name) {
    for (int32_t i = 0; i < AimTemplateCount; ++i)
        if (AimTemplateNames[i] == name) return &AimTemplates[i];
    return nullptr;
}
