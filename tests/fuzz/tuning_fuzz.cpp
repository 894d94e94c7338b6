// libFuzzer target: the tuning files fed to their loaders: a damage set ("DAMSETS"), character data
// ("TMPLATES", with the momentum data's embedded buff records) and the aim templates
// ("ANS/AIM_TPL.BIN"). One input carries the three files (see FuzzSplit). What loads is used as a
// match uses it: the character data sets a pawn up, the damage set gives a punch its damage and
// momentum, and every aim template is looked up by name. Given an empty corpus folder, it first fills it
// with the files the tuning compiler writes from the sample data.
//
// None of these loaders stops the program on damaged data (each reports it and goes on), so any panic
// aborts with its text and the input is kept; every load is freed, so leaks are findings too.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GameAimTemplates.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/TuningData.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    InstallMatchHooks();
    FName::bExternalMemory = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    if (!TuningCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data", &files, &error)) std::abort();
    FuzzSeeds seeds;
    for (const auto& [path, bytes] : files) {
        if (path.rfind("TMPLATES/", 0) != 0) continue;
        for (const char* setter : {"DAMSETS/DAMBSABE.BIN", "DAMSETS/DAMGRABE.BIN"})
            seeds.push_back(FuzzJoin({files[setter], bytes, files["ANS/AIM_TPL.BIN"]}));
    }
    FuzzInitialize(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<std::vector<uint8_t>> parts = FuzzSplit(data, size, 3);
    FuzzWriteDiscFile("DAMSETS/DAMGRABE.BIN", parts[0]);
    FuzzWriteDiscFile("TMPLATES/DATAFZBE.BIN", parts[1]);
    FuzzWriteDiscFile("ANS/AIM_TPL.BIN", parts[2]);

    UZQ_DamageSetter setter;
    setter.LoadData(0x40);
    volatile uint32_t sink = 0;
    for (uint8_t combatType = 0; combatType < 32; ++combatType) {
        const FDamageSetterColumns columns = DamageSetterColumns(&setter, combatType);
        sink = sink + uint32_t(SaturatedMul(columns.Damage, columns.Impact)) + uint32_t(columns.Stun) + columns.StylePoints;
    }

    UGameCharacterData* character = LoadCharacterDataFile("FZ");
    {
        AGamePawn pawn;
        character->SetupPawnComponents(&pawn);
    }
    delete character->aHealthTable;
    delete character->aStunTable;
    delete character->aPowerTable;
    delete character->aGrapplingTable;
    delete character->aAgilityTable;
    delete character->aStaminaTable;
    DeleteMomentumData(character->MomentumData);
    delete character;

    AimBoneStartup();
    for (int32_t i = 0; i < AimTemplateCount; ++i) {
        const UGameStrikeAimControllerTemplateInfo* info = GetTemplateInfo(AimTemplateNames[i]);
        if (info == nullptr) std::abort();
        sink = sink + uint32_t(info->MinAngle > info->MaxAngle);
    }
    AimBoneShutdown();
    return 0;
}
