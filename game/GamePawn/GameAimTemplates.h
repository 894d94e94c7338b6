// The aim templates of "ANS/AIM_TPL.BIN": 128-byte records naming the bone an aim turns, its end
// effector and plane-of-motion bones and its angle range. The record's read and write pair is shared
// by the game's loader and the data tool.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

constexpr uint32_t AIM_TEMPLATE_RECORD_BYTES = 128;
constexpr uint32_t AIM_TEMPLATE_NAME_BYTES = 64;
constexpr uint32_t AIM_TEMPLATE_BONE_BYTES = 16;

// One record as text and numbers; texts are NUL-terminated within their fields.
struct FAimTemplateRecord {
    char Name[AIM_TEMPLATE_NAME_BYTES + 1];
    char BoneName[AIM_TEMPLATE_BONE_BYTES + 1];
    char EndEffectorBoneName[AIM_TEMPLATE_BONE_BYTES + 1];
    char PlaneOfMotionBoneName[AIM_TEMPLATE_BONE_BYTES + 1];
    float MinAngle;
    float MaxAngle;
};

void AimTemplateRecordRead(const uint8_t (&In)[AIM_TEMPLATE_RECORD_BYTES], FAimTemplateRecord& Out);
void AimTemplateRecordWrite(const FAimTemplateRecord& In, uint8_t (&Out)[AIM_TEMPLATE_RECORD_BYTES]);

// One loaded template.
struct UGameStrikeAimControllerTemplateInfo {
    FName BoneName, EndEffectorBoneName, PlaneOfMotionBoneName;
    float MaxAngle, MinAngle;
};

extern int32_t AimTemplateCount;
extern UGameStrikeAimControllerTemplateInfo* AimTemplates;
extern FName* AimTemplateNames;

// Loads the templates of the match (file size / 128 records; a missing file gives none).
void AimBoneStartup();
// Frees the templates.
void AimBoneShutdown();
// The template of that name, or null.
UGameStrikeAimControllerTemplateInfo* GetTemplateInfo(FName name);
