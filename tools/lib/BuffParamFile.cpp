// The buff parameter file's encoder, YAML reader and checks.
#include "tools/lib/BuffParamFile.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "game/BuffManager/SerializeGameBuffs.h"
#include "tools/lib/AnimFsmYaml.h"
#include "tools/lib/BeWriter.h"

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

// Collects the state names of a record's kill-on-state lists, nested record included.
struct FStateNameCollector {
    std::vector<std::string> Names_;
    bool I32(const char*, int32_t&) { return true; }
    bool F32(const char*, float&) { return true; }
    bool U8(const char*, uint8_t&) { return true; }
    bool Name(const char*, FName&) { return true; }
    bool Bytes(const char*, TArrayNoInit<uint8_t>&) { return true; }
    bool Names(const char*, TArrayNoInit<FName>& List) {
        for (int32_t i = 0; i < List.Num(); ++i) Names_.push_back(TextOf(List(i)));
        return true;
    }
    bool Nested(const char*, UGameBuffParametersBase*& Field) {
        return Field == nullptr || BuffRecordFields(*this, *Field);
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

bool BuffCheckEntries(const std::vector<BuffFileEntry>& Entries, const std::vector<std::string>& States,
                      std::string* error) {
    std::set<std::string> Seen;
    std::set<std::string> StateSet;
    for (const std::string& S : States) StateSet.insert(Folded(S));
    for (const BuffFileEntry& E : Entries) {
        if (E.name.empty() || E.name.size() >= size_t(BPRM_NAMELEN)) {
            *error = "buff name \"" + E.name + "\" is empty or longer than 63 characters";
            return false;
        }
        if (!Seen.insert(Folded(E.name)).second) {
            *error = "buff name \"" + E.name + "\" is repeated (names are compared ignoring case)";
            return false;
        }
        if (E.record == nullptr) continue;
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
    }
    return true;
}

void BuffFreeEntries(std::vector<BuffFileEntry>& Entries) {
    for (BuffFileEntry& E : Entries) DeleteBuffParams(E.record);
    Entries.clear();
}

bool BuffCompileFolder(const std::string& dataDir, std::vector<uint8_t>* bytes, std::string* error) {
    std::vector<BuffFileEntry> Entries;
    bool Ok = true;
    try {
        AfMachine Base;
        const YAML::Node Manifest = YAML::LoadFile(dataDir + "/animfsm/manifest.yaml");
        Ok = AfReadMachineYaml(dataDir + "/animfsm/" + Manifest["base"].as<std::string>(""), false, &Base, error);
        std::vector<std::string> States;
        for (const AfState& S : Base.states) States.push_back(S.name);

        std::vector<std::filesystem::path> Files;
        std::error_code ec;
        for (const auto& F : std::filesystem::directory_iterator(dataDir + "/buffs", ec))
            if (F.path().extension() == ".yaml") Files.push_back(F.path());
        std::sort(Files.begin(), Files.end());
        for (size_t f = 0; Ok && f < Files.size(); ++f) {
            const YAML::Node Doc = YAML::LoadFile(Files[f].string());
            for (const YAML::Node& Entry : Doc["records"]) {
                BuffFileEntry E;
                E.name = Entry["name"].as<std::string>("");
                Ok = BuffRecordFromYaml(Entry, &E.record, error);
                Entries.push_back(E);
                if (!Ok) {
                    *error = Files[f].filename().string() + ": " + E.name + ": " + *error;
                    break;
                }
            }
        }
        if (Ok) Ok = BuffCheckEntries(Entries, States, error);
        if (Ok) *bytes = BuffFileBytes(Entries);
    } catch (const YAML::Exception& e) {
        *error = std::string("buff parameters: ") + e.what();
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
