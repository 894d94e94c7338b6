// tuningc: writes the tuning files of a data folder (data/tuning: character data, damage setters, aim
// templates) under an output folder. With --verify it reads every written file back with the game's
// own loaders and compares the result with the bytes written.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/TuningData.h"
#include "tools/lib/VerifyDisc.h"

namespace {

// Loads each file through the game's loader, writes the loaded record again and compares.
bool Verify(const std::string& out, const std::map<std::string, std::vector<uint8_t>>& files, std::string* error) {
    if (!VerifyDiscOpen(out, error)) return false;
    for (const auto& [path, bytes] : files) {
        std::vector<uint8_t> again;
        if (path.rfind("TMPLATES/DATA", 0) == 0) {
            // 13 is the length of "TMPLATES/DATA" and 6 that of the ending cut off, so a
            // 22-character path leaves a 3-character name.
            const std::string shortName = path.substr(13, path.size() - 13 - 6);
            UGameCharacterData* data = LoadCharacterDataFile(shortName.c_str());
            again = CharacterDataBytes(*data);
            // The two tables are deleted through the record's pointers, so they must go before the
            // record itself.
            delete data->aHealthTable;
            delete data->aStunTable;
            delete data;
        } else if (path.rfind("DAMSETS/", 0) == 0) {
            const char* const tags[] = {"BSA", "ACR", "BRA", "GRA", "BGM"};
            // Paired by index with tags: DAMSETS/DAMGRABE.BIN matches the fourth tag and loads
            // style 0x40.
            const uint32_t styles[] = {0, 0x10, 0x20, 0x40, 0x80};
            uint32_t style = 0;
            for (int i = 0; i < 5; ++i)
                if (path == std::string("DAMSETS/DAM") + tags[i] + "BE.BIN") style = styles[i];
            UZQ_DamageSetter setter;
            setter.LoadData(style);
            again = DamageSetterBytes(setter);
        } else {
            // Paths with neither prefix are handled as aim templates. These load into global
            // tables, so the records are copied out between startup and shutdown.
            AimBoneStartup();
            std::vector<FAimTemplateRecord> records;
            for (int32_t i = 0; i < AimTemplateCount; ++i) {
                // snprintf leaves what follows the terminator untouched, so zeroing first gives
                // the rest of each name field a defined value.
                FAimTemplateRecord r = {};
                std::snprintf(r.Name, sizeof(r.Name), "%s", AimTemplateNames[i].GetName());
                std::snprintf(r.BoneName, sizeof(r.BoneName), "%s", AimTemplates[i].BoneName.GetName());
                std::snprintf(r.EndEffectorBoneName, sizeof(r.EndEffectorBoneName), "%s",
                              AimTemplates[i].EndEffectorBoneName.GetName());
                std::snprintf(r.PlaneOfMotionBoneName, sizeof(r.PlaneOfMotionBoneName), "%s",
                              AimTemplates[i].PlaneOfMotionBoneName.GetName());
                r.MinAngle = AimTemplates[i].MinAngle;
                r.MaxAngle = AimTemplates[i].MaxAngle;
                records.push_back(r);
            }
            AimBoneShutdown();
            again = AimTemplateBytes(records);
        }
        // Compares length as well as content, and the first file that differs ends the check.
        if (again != bytes) {
            *error = path + " loads unlike what was written";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    // Exit code 2 is for arguments that were not accepted, 1 for a failed compile, write or
    // verify.
    if (!CompilerArgsRead(argc, argv, "usage: tuningc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    FName::bExternalMemory = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    bool ok = TuningCompileFolder(dirs[0], &files, &error);
    // Testing ok in the loop condition stops at the first failed write and keeps its message in
    // error. Nothing here removes files written before it. A failed compile skips the loop
    // altogether.
    for (auto it = files.begin(); ok && it != files.end(); ++it) ok = DiscWriteFile(dirs[1], it->first, it->second, &error);
    // Runs only after every file has been written, because Verify loads them from the output
    // folder and compares them with the bytes still held in files.
    if (ok && verify) ok = Verify(dirs[1], files, &error);
    if (!ok) {
        std::fprintf(stderr, "tuningc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
