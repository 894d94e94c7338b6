// The script commands that arm and disarm an attack's hit volume and shape the defender's counter
// volume, and the table of attack-trigger names the hit-volume command chooses from.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

// One attack trigger: its name and whether a hit with it couples the victim as a puppet slave.
struct AttackTrig {
    FName AttackName;
    int32_t PuppetOnHit;
};

constexpr int32_t MAX_ATTACKTRIGGER_NAMES = 97;
// The rows in data order (machine files refer to them by index); names made by
// AnimScriptVolumeCommandsStaticInit.
extern AttackTrig AttackTriggerNames[MAX_ATTACKTRIGGER_NAMES];
// The texts of the rows, for the data compilers.
extern const char* const AttackTriggerNameTexts[MAX_ATTACKTRIGGER_NAMES];
// The attack-trigger names already checked while loading scripts.
extern TArrayNoInit<FName> EnableHitVolumelist;

// Makes the row names (once).
void AnimScriptVolumeCommandsStaticInit();
// Forgets the checked names; the script system's shut-down runs it.
void AnimScriptVolumeCommandsShutdown();
// The row named by a script's attack-trigger string: "None" (any case) gives -1; otherwise the text
// behind the first '.' is looked up, -1 when no row has it (or the string has no '.').
int32_t AttackTriggerRowOfString(const char* Text);

class ZQ_AnimScriptCmd_EnableHitVolume : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09FE6500;
    ZQ_AnimScriptCmd_EnableHitVolume();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mVolumeName;
    float mWidth;
    float mLength;
    FName m_pAttackTrigger;
    int32_t triggerNum;
};

class ZQ_AnimScriptCmd_DisableHitVolume : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09F26500;
    ZQ_AnimScriptCmd_DisableHitVolume();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mVolumeName;
};

class ZQ_AnimScriptCmd_EnableCounterVolume : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09FE5C50;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int GetInterpTickToStartCommand() override { return mInterpTickToStartCommand; }
    float mWidth = 0.125f;
    float mLength = 0.25f;
    float mHeight = 0.75f;
    float mRotation = 0.0f;
    float mPosOffsetX = 50.0f;
    float mPosOffsetY = 0.0f;
    float mPosOffsetZ = 25.0f;
    int32_t mInterpTickToStartCommand = 0;
    int32_t mUseHitVolumesForCounterVolumes = 0;
};

class ZQ_AnimScriptCmd_EnableTimeBasedCounterVolume : public ZQ_AnimScriptCmd_EnableCounterVolume {
public:
    static constexpr int32_t Tag = 0x09FE7B86;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float StartTick = 0.0f;
    float CounterDuration = 60.0f;
};

class ZQ_AnimScriptCmd_DisableCounterVolume : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09F25C50;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int GetInterpTickToStartCommand() override { return mInterpTickToStartCommand; }
    int32_t mInterpTickToStartCommand = 0;
};
