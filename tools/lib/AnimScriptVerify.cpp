// The script compiler's check: the written file read back by the game's loader.
#include "tools/lib/AnimScriptVerify.h"

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "tools/lib/VerifyDisc.h"

// Reads the loader's global tables, so it must run between startup and shutdown. It stops at the
// first difference, and each count is compared before the loop that relies on it.
bool AnsCompareLoaded(const AnsFileData& file, std::string* error) {
    if (UZQ_AnimScriptsCount != int32_t(file.sets.size())) {
        *error = "the loader made " + std::to_string(UZQ_AnimScriptsCount) + " sets";
        return false;
    }
    for (size_t id = 0; id < file.records.size(); ++id) {
        const int32_t tag = file.records[id].tag;
        const ZQ_AnimScriptCmd* cmd = commandArray[id];
        // Comparing the two tests with != demands that they agree: a tag 0 record must have loaded
        // as null and any other as a command. Only then is the command read, for its tag and
        // enabled flag.
        if ((tag == 0) != (cmd == nullptr) || (cmd && (cmd->GetTag() != tag || !cmd->mEnabled))) {
            *error = "record " + std::to_string(id) + " loads unlike it was written";
            return false;
        }
    }
    for (size_t slot = 0; slot < file.sets.size(); ++slot) {
        ZQ_AnimScriptSet* set = UZQ_AnimScripts[slot]->GetSet();
        const AnsSet& source = file.sets[slot];
        if (set->mList.Num() != int32_t(source.scripts.size())) {
            *error = "set " + std::to_string(slot) + " has another number of scripts";
            return false;
        }
        for (size_t s = 0; s < source.scripts.size(); ++s) {
            const AnsScript& want = source.scripts[s];
            ZQ_AnimScript* got = set->mList(int32_t(s));
            const char* name = got->mName.GetName();
            // The entry count comes first, and the loop below runs only while ok holds, so mList
            // and mListTime are not indexed past their ends.
            bool ok = got->mList.Num() == int32_t(want.entries.size()) && got->m_bIsMirrored == (want.mirrored ? 1 : 0) &&
                      got->mName == FName(want.name.c_str()) && got->mAnimName == FName(want.anim.c_str());
            for (size_t e = 0; ok && e < want.entries.size(); ++e) {
                const AnsEntry& entry = want.entries[e];
                const ZQ_AnimScriptCmd* cmd = got->mList(int32_t(e));
                ok = got->mListTime(int32_t(e)) == entry.frame &&
                     (entry.isInline ? cmd->GetTag() == entry.tag : cmd == commandArray[entry.commandId]);
            }
            if (!ok) {
                *error = std::string("script ") + (name ? name : "?") + " loads unlike it was written";
                return false;
            }
        }
    }
    return true;
}

bool AnsVerifyLoad(const std::string& disc, const AnsFileData& file, std::string* error) {
    if (!VerifyDiscOpen(disc, error)) return false;
    AnimScriptStaticInit();
    AnimScriptStartup();
    // The comparison has to come before the shutdown, as it reads what the startup loaded; the
    // result is kept so that shutdown follows on failure too.
    const bool ok = AnsCompareLoaded(file, error);
    AnimScriptShutdown();
    return ok;
}
