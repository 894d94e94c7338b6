// The commentary's disc files and their check.
#include "tools/lib/CommentaryDisc.h"


#include "game/Sound/GameCommentarySystem.h"
#include "tools/lib/AsfWriter.h"
#include "tools/lib/ChildCheck.h"
#include "tools/lib/CommentaryWriter.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tools/lib/Speech.h"
#include "tools/lib/TwoThreads.h"
#include "tools/lib/VerifyDisc.h"

namespace {

// Streams stay within ten seconds.
constexpr size_t MAX_SPEECH_SAMPLES = SPEECH_SAMPLE_RATE * 10;

// Walks the source model and the loaded table side by side and returns the first difference as
// text; an empty string means no difference was found. VerifyHere puts the file path in front of
// the text.
std::string Compare(const CommSource& source, const CommSrcTable& want, const UGameCommentaryDataTable* got) {
    if (!(got->EventPackageName == FName(want.name.c_str()))) return "its name loads differently";
    if (got->NumCommentators != want.ints[0]) return "NumCommentators loads differently";
    // The counts must agree before anything else is read, because the loops below index the loaded
    // arrays with the source's positions.
    if (got->CommentaryCategories.Num() != int32_t(want.categories.size()) ||
        got->MatchSettingsArray.Num() != int32_t(want.matchTypes.size()) ||
        got->CharacterSettingsArray.Num() != int32_t(want.characters.size()))
        return "it loads another number of records";
    for (int i = 0; i < COMMSLOT_Count; ++i) {
        // FixedSlot is called through a const_cast, and only the presence of a category is
        // compared: a source index of -1 must load as a null slot.
        const UGameCommentaryCategoryData* slot = const_cast<UGameCommentaryDataTable*>(got)->FixedSlot(i);
        if ((slot != nullptr) != (want.slots[size_t(i)] >= 0)) return std::string("slot ") + COMM_TABLE_SLOTS[i].Name + " loads differently";
    }
    for (size_t c = 0; c < want.categories.size(); ++c) {
        const CommSrcCategory& cat = want.categories[c];
        const UGameCommentaryCategoryData* loaded = got->CommentaryCategories(int32_t(c));
        if (!(loaded->CommentaryCategoryName == FName(cat.name.c_str()))) return "category " + cat.name + " loads under another name";
        for (int b = 0; b < COMM_CATEGORY_BYTE_COUNT; ++b)
            if (loaded->*COMM_CATEGORY_BYTES[b].Member != cat.bytes[size_t(b)])
                return "category " + cat.name + ": " + COMM_CATEGORY_BYTES[b].Name + " loads differently";
        // Goes through every commentator the record has room for, not just those in the source, so
        // a set the source leaves out must load with empty lists.
        for (size_t s = 0; s < size_t(COMM_MAX_COMMENTATORS); ++s)
            for (int l = 0; l < COMM_LINE_LIST_COUNT; ++l) {
                const FCommentaryLineList& list = loaded->Commentators[s].*COMM_LINE_LISTS[l].Member;
                const std::vector<int32_t> none;
                const std::vector<int32_t>& lines = s < cat.sets.size() ? cat.sets[s][size_t(l)] : none;
                if (list.Num() != int32_t(lines.size())) return "category " + cat.name + ": a line list loads differently";
                for (size_t k = 0; k < lines.size(); ++k) {
                    const CommSrcLine& line = source.lines[size_t(lines[k])];
                    const int32_t sound = int32_t(0x80000000u | uint32_t(COMM_FIRST_SOUND_SYMBOL + lines[k]));
                    if (!(list(int32_t(k))->CommentaryLineName == FName(line.name.c_str())) ||
                        list(int32_t(k))->CommentaryLineSound != sound)
                        return "line " + line.name + " loads with another name or sound (is the game built from these sources?)";
                }
            }
    }
    for (size_t c = 0; c < want.characters.size(); ++c)
        if (!(got->CharacterSettingsArray(int32_t(c))->CharacterName == FName(want.characters[c].names[0].c_str())))
            return "a character record loads differently";
    return "";
}

}  // namespace

// Stops at the first table that cannot be written; the tables written before it stay in the
// folder.
bool CommWriteTables(const std::string& folder, const CommSource& source, std::string* error) {
    for (const CommSrcTable& t : source.tables)
        if (!DiscWriteFile(folder, "COMM/" + t.file, CommWriteTable(t, source.lines), error)) return false;
    return true;
}

bool CommWriteSpeech(const std::string& folder, const CommSource& source, const std::string& cacheDir, std::string* error) {
    // Every line spoken on this thread (the speech runner keeps one cache), then coded on two.
    SpeechRunner speech(cacheDir);
    // Indexed like source.lines. That order must hold up to the stream file, since entry i is
    // found through the symbol of line i.
    std::vector<std::vector<int16_t>> spoken(source.lines.size());
    for (size_t i = 0; i < source.lines.size(); ++i) {
        std::vector<int16_t>& samples = spoken[i];
        // Voice 0 takes the first speaker and any other number the second.
        const SpeechVoice voice = source.lines[i].voice == 0 ? SpeechVoice::Commentator0 : SpeechVoice::Commentator1;
        if (!speech.Speak(voice, source.lines[i].text, &samples, error)) return false;
        // Longer speech is cut off at the limit, not refused.
        if (samples.size() > MAX_SPEECH_SAMPLES) samples.resize(MAX_SPEECH_SAMPLES);
        // A line that yields no samples becomes 14 zero samples, one DSP ADPCM frame of silence,
        // so the encoder gets data for each entry.
        if (samples.empty()) samples.assign(14, 0);
    }
    // Sized before the threads start. Each call reads spoken[i] and writes streams[i] only, so the
    // two threads share no element and need no lock.
    std::vector<AsfWriterStream> streams(spoken.size());
    RunOnTwoThreads(spoken.size(), [&](size_t i) {
        const DspAdpcmSound sound = DspAdpcmEncode(spoken[i]);
        streams[i].pcmHeader = DspAdpcmHeader(sound, SPEECH_SAMPLE_RATE, false);
        streams[i].left = sound.data;
    });
    return DiscWriteFile(folder, "COMM/COMMSTRM.ASF", AsfWrite(streams), error);
}

namespace {

// Brings up the file layer, checks the sound ids, then loads each table through the game's loader.
// It changes engine-wide state, which is why CommVerifyTables runs it in a child process.
bool VerifyHere(const std::string& folder, const CommSource& source, std::string* error) {
    FName::bExternalMemory = 0;
    if (!VerifyDiscOpen(folder, error)) return false;
    // Done before any table is loaded: a game built from older sources fails here with a message
    // that asks for a rebuild.
    for (size_t i = 0; i < source.lines.size(); ++i)
        if (FindSoundID(source.lines[i].key) != int(0x80000000u | uint32_t(COMM_FIRST_SOUND_SYMBOL + int32_t(i)))) {
            *error = "line " + source.lines[i].name + " has no row of its own in the game's sound-id table (rebuild the game)";
            return false;
        }
    std::string problem;
    for (const CommSrcTable& t : source.tables) {
        // Each table starts with a released system and new pools, so the count of exactly one
        // table below speaks for this file alone.
        AGameCommentarySystem::Release();
        CreateCommentaryPools();
        const std::string path = "COMM/" + t.file;
        LoadCommFile(path.c_str());
        const auto& tables = AGameCommentarySystem::Singleton()->CommentaryDataTable;
        problem = tables.Num() != 1 ? "the game's loader refuses it" : Compare(source, t, tables(0));
        if (!problem.empty()) {
            *error = path + ": " + problem;
            // Leaves the loop instead of returning, so that the last Release still runs.
            break;
        }
    }
    AGameCommentarySystem::Release();
    return problem.empty();
}

}  // namespace

// The detailed message goes to the child's own error string; the caller's error receives only this
// general one.
bool CommVerifyTables(const std::string& folder, const CommSource& source, std::string* error) {
    if (CheckInChild("", [&](std::string* childError) { return VerifyHere(folder, source, childError); })) return true;
    *error = "the commentary tables failed their check";
    return false;
}
