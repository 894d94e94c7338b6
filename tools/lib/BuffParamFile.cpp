// The buff parameter file's encoder, YAML reader and checks.
#include "tools/lib/BuffParamFile.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "game/Sound.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "tools/lib/AnimFsmYaml.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/YamlReader.h"

namespace {

const char* const kTypeNames[BT_MAX] = {
    "BT_INVALID",          "BT_OUTGOING_DAMAGE",  "BT_INCOMING_DAMAGE", "BT_INSTANT_STUN",
    "BT_DOT",              "BT_IMPACT",           "BT_IMPACT_READY",    "BT_IRISH",
    "BT_MOMENTUM_DAMAGE",  "BT_MOMENTUM_REVERSAL", "BT_MOMENTUM_WALK_SPEED", "BT_PIN_GAME",
    "BT_REACTION_COUNTER", "BT_STUN_GAME",        "BT_SUBMISSION_GAME", "BT_TAG_TEAM",
    "BT_TAUNT",            "BT_CROSSWIRE",        "BT_WEAPON",          "BT_WEAPON_BREAK",
    "BT_CAGE_SHAKE",       "BT_STUN_NATIVE",      "BT_SEND_TRIGGER",    "BT_METRONOME_GAME",
    "BT_MOMENTUM_CHANGE",  "BT_TAG_PARTNER",      "BT_BUILD_UP",        "BT_BUTTONMASH_GAME",
    "BT_PIN_COCKY",        "BT_MOD_ATTR",         "BT_GRAB_GAME",
};

std::string TextOf(const FName& Name) {
    if (Name.Index == 0) return std::string();
    const char* Text = Name.GetName();
    return Text ? std::string(Text) : std::string();
}

// Writes a record's fields in file order, counting the bytes as the reader does.
struct FBuffWriter {
    BeWriter& Out;
    int32_t n = 0;

    bool I32(const char*, int32_t& Field) {
        Out.S32(Field);
        n += 4;
        return true;
    }
    bool F32(const char*, float& Field) {
        Out.F32(Field);
        n += 4;
        return true;
    }
    bool U8(const char*, uint8_t& Field) {
        Out.U8(Field);
        n += 1;
        return true;
    }
    bool Name(const char*, FName& Field) {
        Out.Text(TextOf(Field), BPRM_TEXTLEN);
        n += BPRM_TEXTLEN;
        return true;
    }
    void Count(int32_t N) {
        Out.U8(uint8_t(N));
        n += 1;
        const int32_t Pad = 4 - n % 4;
        Out.Zeros(size_t(Pad));
        n += Pad;
    }
    bool Names(const char* Key, TArrayNoInit<FName>& List) {
        Count(List.Num());
        for (int32_t i = 0; i < List.Num(); ++i) Name(Key, List(i));
        return true;
    }
    bool Bytes(const char*, TArrayNoInit<uint8_t>& List) {
        Count(List.Num());
        for (int32_t i = 0; i < List.Num(); ++i) {
            Out.U8(List(i));
            n += 1;
        }
        return true;
    }
    bool Nested(const char*, UGameBuffParametersBase*& Field) {
        UGameBuffParametersBase Empty;
        FBuffWriter Inner{Out};
        BuffRecordFields(Inner, Field ? *Field : Empty);
        n += Inner.n;
        return true;
    }
    bool Text32(const char*, FName& Field) {
        Out.Text(TextOf(Field), BPRM_EVENTLEN);
        n += BPRM_EVENTLEN;
        return true;
    }
    // A sound cue text: the name of the cue's group, which the reader turns back into it.
    void Sound(int32_t Group, int32_t Kind) {
        Out.Text(SoundGroupNameOf(Group, Kind), BPRM_SOUNDLEN);
        n += BPRM_SOUNDLEN;
    }
    bool Cue(const char*, FGameBuffSoundEvent& Field) {
        Sound(Field.EventSound, Field.EventGroupType);
        Sound(Field.StingerSound, Field.StingerGroupType);
        return true;
    }
    bool Stinger(const char*, FGameBuffSoundEvent& Field) {
        Sound(Field.StingerSound, Field.StingerGroupType);
        return true;
    }
    bool Floats(const char*, TArrayNoInit<float>& List) {
        int32_t Count = List.Num();
        I32("count", Count);
        for (int32_t i = 0; i < List.Num(); ++i) F32("value", List(i));
        return true;
    }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& List) {
        Count(List.Num());
        for (int32_t i = 0; i < List.Num(); ++i) {
            UGameBuffMetronomeMiniGameStageParams Empty;
            BuffStageFields(*this, List(i) ? *List(i) : Empty);
        }
        return true;
    }
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

bool Has(const YAML::Node& N) { return N.IsDefined() && !N.IsNull(); }

// Reads a record's fields from a YAML map; a missing key leaves the member as constructed.
struct FBuffYamlReader {
    const YAML::Node& Entry;
    std::string* error;
    std::set<std::string> Known;

    YAML::Node Find(const char* Key) {
        Known.insert(Key);
        return Entry[Key];
    }
    bool Fail(const char* Key, const std::string& What) {
        *error = std::string("buff field ") + Key + ": " + What;
        return false;
    }
    bool I32(const char* Key, int32_t& Field) {
        YAML::Node N = Find(Key);
        if (Has(N)) Field = N.as<int32_t>();
        return true;
    }
    bool F32(const char* Key, float& Field) {
        YAML::Node N = Find(Key);
        if (Has(N)) Field = N.as<float>();
        return true;
    }
    bool Byte(const char* Key, const YAML::Node& N, uint8_t& Field) {
        const std::string Text = N.as<std::string>();
        if (Text == "true" || Text == "false") {
            Field = Text == "true" ? 1 : 0;
            return true;
        }
        const int Value = N.as<int>();
        if (Value < 0 || Value > 255) return Fail(Key, "not a byte");
        Field = uint8_t(Value);
        return true;
    }
    bool U8(const char* Key, uint8_t& Field) {
        YAML::Node N = Find(Key);
        return Has(N) ? Byte(Key, N, Field) : true;
    }
    bool Text(const char* Key, const YAML::Node& N, FName& Field) {
        const std::string Value = N.as<std::string>();
        if (Value.size() >= size_t(BPRM_TEXTLEN)) return Fail(Key, "longer than 63 characters");
        Field = FName(Value.c_str());
        return true;
    }
    bool Name(const char* Key, FName& Field) {
        YAML::Node N = Find(Key);
        return Has(N) ? Text(Key, N, Field) : true;
    }
    bool Names(const char* Key, TArrayNoInit<FName>& List) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (N.size() > 255) return Fail(Key, "more than 255 names");
        for (const YAML::Node& V : N) {
            FName Value = BuffNameNone();
            if (!Text(Key, V, Value)) return false;
            new (List) FName(Value);
        }
        return true;
    }
    bool Bytes(const char* Key, TArrayNoInit<uint8_t>& List) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (N.size() > 255) return Fail(Key, "more than 255 values");
        for (const YAML::Node& V : N) {
            uint8_t Value = 0;
            if (!Byte(Key, V, Value)) return false;
            new (List) uint8_t(Value);
        }
        return true;
    }
    bool Nested(const char* Key, UGameBuffParametersBase*& Field) {
        YAML::Node N = Find(Key);
        Field = new UGameBuffParametersBase();
        if (!Has(N)) return true;
        FBuffYamlReader Inner{N, error, {}};
        if (!BuffRecordFields(Inner, *Field)) return false;
        return CheckKeys(N, Inner.Known);
    }
    bool Text32(const char* Key, FName& Field) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (N.as<std::string>().size() >= size_t(BPRM_EVENTLEN)) return Fail(Key, "longer than 31 characters");
        return Text(Key, N, Field);
    }
    // A sound group name, which must fit its 32 bytes and name a group (or "None"/"NULL": no sound).
    bool Sound(const char* Key, const YAML::Node& N, int32_t& Group, int32_t& Kind) {
        const std::string Value = N.as<std::string>();
        if (Value.size() >= size_t(BPRM_SOUNDLEN)) return Fail(Key, "sound group name longer than 31 characters");
        int K = 0;
        Group = FindSoundGroup(Value.c_str(), &K);
        Kind = K;
        return true;
    }
    // A full cue: a map of Event and Stinger group names.
    bool Cue(const char* Key, FGameBuffSoundEvent& Field) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (!N.IsMap()) return Fail(Key, "a cue is a map of Event and Stinger");
        for (const auto& Pair : N) {
            const std::string Part = Pair.first.as<std::string>();
            if (Part != "Event" && Part != "Stinger") return Fail(Key, "unknown cue part " + Part);
        }
        if (Has(N["Event"]) && !Sound(Key, N["Event"], Field.EventSound, Field.EventGroupType)) return false;
        return !Has(N["Stinger"]) || Sound(Key, N["Stinger"], Field.StingerSound, Field.StingerGroupType);
    }
    // A stinger-only cue: the stinger's group name.
    bool Stinger(const char* Key, FGameBuffSoundEvent& Field) {
        YAML::Node N = Find(Key);
        return !Has(N) || Sound(Key, N, Field.StingerSound, Field.StingerGroupType);
    }
    bool Floats(const char* Key, TArrayNoInit<float>& List) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        for (const YAML::Node& V : N) new (List) float(V.as<float>());
        return true;
    }
    bool Stages(const char* Key, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& List) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (N.size() > 255) return Fail(Key, "more than 255 stages");
        for (const YAML::Node& V : N) {
            auto* Stage = new UGameBuffMetronomeMiniGameStageParams();
            new (List) UGameBuffMetronomeMiniGameStageParams*(Stage);
            FBuffYamlReader Inner{V, error, {}};
            if (!BuffStageFields(Inner, *Stage) || !CheckKeys(V, Inner.Known)) return false;
        }
        return true;
    }
    // A group of fields: a map under the key, or the index-th map of a list under it.
    template <class F>
    bool Block(const char* Key, int32_t Index, F&& Fields) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        if (Index < 0) return Walk(N, Fields);
        if (!N.IsSequence()) return Fail(Key, "not a list");
        if (N.size() > size_t(kPinMomentumStates)) return Fail(Key, "more entries than the record holds");
        // (Assigning a node would write into the document: the element gets a node of its own.)
        return size_t(Index) >= N.size() || Walk(N[size_t(Index)], Fields);
    }
    template <class F>
    bool Walk(const YAML::Node& Map, F&& Fields) {
        FBuffYamlReader Inner{Map, error, {}};
        if (!Fields(Inner)) return false;
        return CheckKeys(Map, Inner.Known);
    }
    bool CheckKeys(const YAML::Node& Map, const std::set<std::string>& Keys) {
        if (!Map.IsMap()) {
            *error = "a buff record is not a map";
            return false;
        }
        for (const auto& Pair : Map) {
            const std::string Key = Pair.first.as<std::string>();
            if (!Keys.count(Key)) {
                *error = "unknown buff field " + Key;
                return false;
            }
        }
        return true;
    }
};

// Collects the state names of a record's kill-on-state lists (nested record included) and the names
// of the animation-machine triggers its mini-game sends.
struct FStateNameCollector {
    std::vector<std::string> Names_;
    std::vector<std::string> Triggers_;
    bool I32(const char*, int32_t&) { return true; }
    bool F32(const char*, float&) { return true; }
    bool U8(const char*, uint8_t&) { return true; }
    bool Name(const char* Key, FName& Field) {
        static const std::set<std::string> kTriggerKeys = {
            "PinMinigameLostTrigger", "PinRopeBreakTrigger",       "PinMiniGameWonTrigger",
            "GrabMiniGameWonTrigger", "GrabMiniGameLostTrigger",   "StageCompletedTriggerName",
            "MetronomeGameCompletedTriggerName"};
        if (Field.Index != 0 && kTriggerKeys.count(Key)) Triggers_.push_back(TextOf(Field));
        return true;
    }
    bool Bytes(const char*, TArrayNoInit<uint8_t>&) { return true; }
    // The stun record's input signal names are no states.
    bool Names(const char* Key, TArrayNoInit<FName>& List) {
        if (std::string(Key) == "InputSignalNames") return true;
        for (int32_t i = 0; i < List.Num(); ++i) Names_.push_back(TextOf(List(i)));
        return true;
    }
    bool Nested(const char*, UGameBuffParametersBase*& Field) {
        return Field == nullptr || BuffRecordFields(*this, *Field);
    }
    bool Text32(const char*, FName&) { return true; }
    bool Cue(const char*, FGameBuffSoundEvent&) { return true; }
    bool Stinger(const char*, FGameBuffSoundEvent&) { return true; }
    bool Floats(const char*, TArrayNoInit<float>&) { return true; }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& List) {
        for (int32_t i = 0; i < List.Num(); ++i)
            if (List(i) != nullptr) BuffStageFields(*this, *List(i));
        return true;
    }
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

std::string Folded(const std::string& Text) {
    std::string Out = Text;
    for (char& c : Out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return Out;
}

// The factors a record of its kind divides by when it ends, by name.
std::vector<std::pair<const char*, float>> Factors(UGameBuffParametersBase& R) {
    switch (R.BuffType) {
        case BT_INCOMING_DAMAGE: {
            auto& P = static_cast<UGameBuffIncomingDamageParams&>(R);
            return {{"Damage", P.Damage}, {"Stun", P.Stun}};
        }
        case BT_MOMENTUM_DAMAGE: {
            auto& P = static_cast<UGameBuffMomentumDamageParams&>(R);
            return {{"Damage", P.Damage}, {"Stun", P.Stun}};
        }
        case BT_MOMENTUM_WALK_SPEED: {
            auto& P = static_cast<UGameBuffMomentumWalkSpeedParams&>(R);
            return {{"fWalkSpeed", P.fWalkSpeed}, {"WalkSpeedMultiplier", P.WalkSpeedMultiplier}};
        }
        case BT_WEAPON: {
            auto& P = static_cast<UGameBuffWeaponParams&>(R);
            return {{"fWalkSpeed", P.fWalkSpeed}, {"WalkSpeedMultiplier", P.WalkSpeedMultiplier}};
        }
        case BT_IMPACT: return {{"fWalkSpeed", static_cast<UGameBuffImpactParams&>(R).fWalkSpeed}};
        default: return {};
    }
}

// The names of a list of triggers and of the triggers nested in them.
void CollectTriggerNames(const std::vector<AfTrigger>& List, std::vector<std::string>* Out) {
    for (const AfTrigger& T : List) {
        Out->push_back(T.name);
        for (const AfField& F : T.fields) CollectTriggerNames(F.nested, Out);
    }
}

// A metronome game the bouncing bar can play: at least one stage and a completed-trigger name; every
// stage with zones, positive bar time, cycles, reward and speed, no negative wait, and a trigger name.
bool CheckMetronome(UGameBuffMetronomeMiniGameParams& R, const std::string& Name, std::string* error) {
    const auto Fail = [&](const std::string& What) {
        *error = "buff " + Name + ": " + What;
        return false;
    };
    if (R.Stage.Num() == 0) return Fail("a metronome game needs at least one stage");
    if (R.MetronomeGameCompletedTriggerName.Index == 0) return Fail("MetronomeGameCompletedTriggerName is empty");
    for (int32_t i = 0; i < R.Stage.Num(); ++i) {
        const UGameBuffMetronomeMiniGameStageParams& S = *R.Stage(i);
        const std::string At = "stage " + std::to_string(i) + ": ";
        if (S.fSuccessZoneLength.Num() == 0) return Fail(At + "fSuccessZoneLength is empty");
        if (!(S.fBarTimeLength > 0.0f)) return Fail(At + "fBarTimeLength must be above 0");
        if (!(S.fWaitToStartTime >= 0.0f)) return Fail(At + "fWaitToStartTime must not be negative");
        if (S.iNumberOfCycles <= 0) return Fail(At + "iNumberOfCycles must be above 0");
        if (!(S.fSuccessRewardPercentage > 0.0f)) return Fail(At + "fSuccessRewardPercentage must be above 0");
        if (!(S.fBouncingBarSpeedMultiplier > 0.0f)) return Fail(At + "fBouncingBarSpeedMultiplier must be above 0");
        if (S.StageCompletedTriggerName.Index == 0) return Fail(At + "StageCompletedTriggerName is empty");
    }
    return true;
}

}  // namespace

std::vector<uint8_t> BuffRecordBodyBytes(UGameBuffParametersBase& Record) {
    BeWriter Out;
    FBuffWriter Writer{Out};
    if (!BuffRecordFieldsOf(Writer, Record)) BuffRecordFields(Writer, Record);
    return Out.Bytes();
}

std::vector<uint8_t> BuffRecordBytes(UGameBuffParametersBase& Record) {
    BeWriter Out;
    Out.S32(Record.BuffType);
    const std::vector<uint8_t> Body = BuffRecordBodyBytes(Record);
    Out.Raw(Body.data(), Body.size());
    return Out.Bytes();
}

std::vector<uint8_t> BuffFileBytes(const std::vector<BuffFileEntry>& Entries) {
    BeWriter Out;
    for (const BuffFileEntry& E : Entries) {
        Out.Text(E.name, size_t(BPRM_NAMELEN));
        size_t n = size_t(BPRM_NAMELEN) + 4;
        if (E.record == nullptr) {
            Out.S32(BT_INVALID);
        } else {
            const std::vector<uint8_t> Bytes = BuffRecordBytes(*E.record);
            Out.Raw(Bytes.data(), Bytes.size());
            n = size_t(BPRM_NAMELEN) + Bytes.size();
        }
        Out.Zeros(32 - n % 32);
    }
    return Out.Bytes();
}

int32_t BuffTypeFromName(const std::string& Name) {
    for (int32_t i = 0; i < BT_MAX; ++i)
        if (Name == kTypeNames[i]) return i;
    return -1;
}

bool BuffRecordFromYaml(const YAML::Node& Entry, UGameBuffParametersBase** Out, std::string* error) {
    *Out = nullptr;
    const std::string TypeName = Entry["type"].as<std::string>("");
    const int32_t Type = BuffTypeFromName(TypeName);
    if (Type <= 0) {
        *error = "unknown buff type \"" + TypeName + "\"";
        return false;
    }
    UGameBuffParametersBase* Record = BuffRecordClassOf(Type, static_cast<UGameBuffParametersBase*>(nullptr),
                                                        [](auto* Tag) -> UGameBuffParametersBase* {
                                                            using T = std::remove_pointer_t<decltype(Tag)>;
                                                            return new T();
                                                        });
    if (Record == nullptr) {
        *error = "buff type " + TypeName + " cannot be written yet: its records have no reader";
        return false;
    }
    Record->BuffType = Type;
    *Out = Record;
    FBuffYamlReader Reader{Entry, error, {"name", "type"}};
    if (!BuffRecordFieldsOf(Reader, *Record)) return false;
    return Reader.CheckKeys(Entry, Reader.Known);
}

// One entry's checks; Seen gathers the folded names so far.
static bool BuffCheckEntry(const BuffFileEntry& E, std::set<std::string>& Seen,
                           const std::set<std::string>& StateSet, const std::set<std::string>* TriggerSet,
                           std::string* error);

bool BuffCheckEntries(const std::vector<BuffFileEntry>& Entries, const std::vector<std::string>& States,
                      std::string* error, const std::vector<std::string>* Triggers,
                      const std::vector<std::string>* Where) {
    std::set<std::string> Seen;
    std::set<std::string> StateSet;
    std::set<std::string> TriggerSet;
    for (const std::string& S : States) StateSet.insert(Folded(S));
    if (Triggers != nullptr)
        for (const std::string& T : *Triggers) TriggerSet.insert(Folded(T));
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (!BuffCheckEntry(Entries[i], Seen, StateSet, Triggers != nullptr ? &TriggerSet : nullptr, error)) {
            if (Where != nullptr && i < Where->size()) *error = (*Where)[i] + ": " + *error;
            return false;
        }
    }
    return true;
}

static bool BuffCheckEntry(const BuffFileEntry& E, std::set<std::string>& Seen, const std::set<std::string>& StateSet,
                           const std::set<std::string>* TriggerSet, std::string* error) {
    if (E.name.empty() || E.name.size() >= size_t(BPRM_NAMELEN)) {
        *error = "buff name \"" + E.name + "\" is empty or longer than 63 characters";
        return false;
    }
    if (!Seen.insert(Folded(E.name)).second) {
        *error = "buff name \"" + E.name + "\" is repeated (names are compared ignoring case)";
        return false;
    }
    if (E.record == nullptr) return true;
    for (const auto& [Field, Value] : Factors(*E.record)) {
        if (Value == 0.0f) {
            *error = "buff " + E.name + ": " + Field + " is a factor and must not be 0.0";
            return false;
        }
    }
    FStateNameCollector Collector;
    BuffRecordFieldsOf(Collector, *E.record);
    for (const std::string& S : Collector.Names_) {
        if (!StateSet.count(Folded(S))) {
            *error = "buff " + E.name + ": kill-on-state name \"" + S + "\" is no state of the sample machine";
            return false;
        }
    }
    if (TriggerSet != nullptr) {
        for (const std::string& T : Collector.Triggers_) {
            if (!TriggerSet->count(Folded(T))) {
                *error = "buff " + E.name + ": trigger name \"" + T + "\" is no trigger of the sample machine";
                return false;
            }
        }
    }
    if (E.record->BuffType == BT_METRONOME_GAME &&
        !CheckMetronome(static_cast<UGameBuffMetronomeMiniGameParams&>(*E.record), E.name, error))
        return false;
    return true;
}

void BuffFreeEntries(std::vector<BuffFileEntry>& Entries) {
    for (BuffFileEntry& E : Entries) DeleteBuffParams(E.record);
    Entries.clear();
}

bool BuffCompileFolder(const std::string& dataDir, std::vector<uint8_t>* bytes, std::string* error) {
    std::vector<BuffFileEntry> Entries;
    bool Ok = true;
    std::string Where = dataDir + "/animfsm/manifest.yaml";  // the source being read
    std::vector<std::string> Wheres;                          // each entry's file and line
    try {
        AfMachine Base;
        const YAML::Node Manifest = YamlLoadSourceFile(dataDir + "/animfsm/manifest.yaml");
        Ok = AfReadMachineYaml(dataDir + "/animfsm/" + Manifest["base"].as<std::string>(""), false, &Base, error);
        std::vector<std::string> States;
        for (const AfState& S : Base.states) States.push_back(S.name);
        std::vector<std::string> Triggers;
        for (const AfTransition& T : Base.transitions) CollectTriggerNames(T.triggers, &Triggers);
        for (const AfState& S : Base.states) {
            CollectTriggerNames(S.slaves, &Triggers);
            CollectTriggerNames(S.secondarySlaves, &Triggers);
        }

        std::vector<std::filesystem::path> Files;
        std::error_code ec;
        for (const auto& F : std::filesystem::directory_iterator(dataDir + "/buffs", ec))
            if (F.path().extension() == ".yaml") Files.push_back(F.path());
        std::sort(Files.begin(), Files.end());
        for (size_t f = 0; Ok && f < Files.size(); ++f) {
            Where = Files[f].string();
            const YAML::Node Doc = YamlLoadSourceFile(Files[f].string());
            if (!Doc.IsMap() || !Doc["records"] || !Doc["records"].IsSequence()) {
                *error = Where + ": no list of records";
                Ok = false;
                break;
            }
            for (const YAML::Node& Entry : Doc["records"]) {
                // The entry owns its record from the start, so a field that throws frees it with the rest.
                Entries.emplace_back();
                BuffFileEntry& E = Entries.back();
                Where = Files[f].string() + ": line " + std::to_string(Entry.Mark().line + 1);
                Wheres.push_back(Where);
                E.name = Entry.IsMap() ? Entry["name"].as<std::string>("") : std::string();
                Ok = BuffRecordFromYaml(Entry, &E.record, error);
                if (!Ok) {
                    *error = Where + ": " + E.name + ": " + *error;
                    break;
                }
            }
        }
        if (Ok && Entries.empty()) {
            *error = dataDir + "/buffs: no buff records";
            Ok = false;
        }
        if (Ok) Ok = BuffCheckEntries(Entries, States, error, &Triggers, &Wheres);
        if (Ok) *bytes = BuffFileBytes(Entries);
    } catch (const YamlError& e) {
        *error = e.text;
        Ok = false;
    } catch (const YAML::Exception& e) {
        *error = Where + ": " + YamlFailureWhat(e);
        Ok = false;
    }
    BuffFreeEntries(Entries);
    return Ok;
}

bool BuffVerifyLoad(const std::vector<uint8_t>& bytes, std::string* error) {
    if (LoadBuffParamInstances() != 1) {
        *error = std::string(kBuffParamFileName) + " does not load";
        return false;
    }
    std::vector<BuffFileEntry> Entries;
    for (int32_t i = 0; i < gBuffParams.Pairs.Num(); ++i) {
        const char* Name = gBuffParams.Pairs(i).Key.GetName();
        Entries.push_back({Name ? Name : "", gBuffParams.Pairs(i).Value});
    }
    const bool Same = BuffFileBytes(Entries) == bytes;
    UnloadBuffParamInstances();
    if (!Same) *error = std::string(kBuffParamFileName) + " loads unlike what was written";
    return Same;
}
