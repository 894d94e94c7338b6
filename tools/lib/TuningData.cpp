// The tuning files of the sample disc: character data, damage setters and aim templates.
#include "tools/lib/TuningData.h"

#include <strings.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstring>
#include <set>

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/BuffManager/GameBuffs.h"
#include "tools/lib/BuffParamFile.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/YamlReader.h"

namespace {

// Writes the character data fields in file order.
struct FCharacterWriter {
    // CharacterDataFields drives this writer and FCharacterYamlReader through the same calls, so
    // the two must keep matching method names and parameters. The order of those calls is the
    // order of the bytes; the key argument matters only to the reader.
    BeWriter Out;
    // A name with index 0, or one without text, is written as an empty text, so the field keeps
    // its place in the record.
    bool Text(const char*, FName& Field) {
        const char* Name = Field.Index != 0 ? Field.GetName() : "";
        Out.Text(Name ? Name : "", CHARACTER_TEXT_BYTES);
        return true;
    }
    // An empty string is not dereferenced; it goes out as an empty text.
    bool Text(const char*, FString& Field) {
        Out.Text(Field.Num() ? std::string(*Field) : std::string(), CHARACTER_TEXT_BYTES);
        return true;
    }
    bool F32(const char*, float& Field) {
        Out.F32(Field);
        return true;
    }
    bool I32(const char*, int32_t& Field) {
        Out.S32(Field);
        return true;
    }
    bool U8(const char*, uint8_t& Field) {
        Out.U8(Field);
        return true;
    }
    // A count, then the values. A null table and an empty one both give a count of 0, so the file
    // does not tell them apart.
    bool FloatTable(const char*, UGameAttributeTable*& Table) {
        const int32_t N = Table ? Table->Table.Num() : 0;
        Out.S32(N);
        for (int32_t i = 0; i < N; ++i) Out.F32(Table->Table(i));
        return true;
    }
    // Abilities 5 and 9 become a count of 2 and then the bytes 5 0 0 0 9 0 0 0.
    bool Abilities(const char*, TArrayNoInit<uint8_t>& List) {
        Out.S32(List.Num());
        // The ability is the entry's first byte; the other three stay zero.
        for (int32_t i = 0; i < List.Num(); ++i) Out.U8(List(i)).Zeros(3);
        return true;
    }
    // An embedded buff record (type code and record); type code 0 for none.
    void Buff(UGameBuffParametersBase* Record) {
        if (Record == nullptr) {
            Out.S32(0);
            return;
        }
        // No length is written ahead of the record, so whoever reads it must work out its extent
        // from the type code.
        const std::vector<uint8_t> Bytes = BuffRecordBytes(*Record);
        Out.Raw(Bytes.data(), Bytes.size());
    }
    // A null entry still takes its place as type code 0, so the count agrees with the number of
    // records that follow.
    void Buffs(TArrayNoInit<UGameBuffParametersBase*>& List) {
        Out.S32(List.Num());
        for (int32_t i = 0; i < List.Num(); ++i) Buff(List(i));
    }
    // The flag, then the eleven values and the five ranges.
    bool Momentum(const char*, UGameMomentumData*& Data) {
        // With no data the flag 0 is all that is written; no values or ranges follow it.
        Out.S32(Data ? 1 : 0);
        if (Data == nullptr) return true;
        // The index order of MomentumDataFloat sets the file order here and pairs with the Names
        // table in the reader's Momentum.
        for (int32_t i = 0; i < MOMENTUM_DATA_FLOAT_COUNT; ++i) Out.F32(*MomentumDataFloat(*Data, i));
        for (UGameMomentumRange* Range : Data->MomentumRanges) {
            // A null range is written in full, as a zero threshold, three type codes of 0 and
            // three empty lists, so the ranges after it are still found where a reader expects
            // them.
            Out.F32(Range ? Range->fMinMomentumValue : 0.0f);
            Buff(Range ? Range->DamageBuff : nullptr);
            Buff(Range ? Range->ReversalBuff : nullptr);
            Buff(Range ? Range->WalkSpeedBuff : nullptr);
            TArrayNoInit<UGameBuffParametersBase*> None;
            Buffs(Range ? Range->BuffList : None);
            Buffs(Range ? Range->EnteringFromAboveBuffList : None);
            Buffs(Range ? Range->EnteringFromBelowBuffList : None);
        }
        return true;
    }
};

// A key that is present with a value.
bool Has(const YAML::Node& N) { return N.IsDefined() && !N.IsNull(); }

// The 1-based source line of a node, 0 for a node that was not read from a file.
int LineOf(const YAML::Node& N) { return N.IsDefined() && !N.Mark().is_null() ? N.Mark().line + 1 : 0; }

// Reads the character data fields from YAML.
struct FCharacterYamlReader {
    // Both nodes are held by reference and must outlive the reader.
    const YAML::Node& Entry;
    const YAML::Node& Defaults;
    std::string* error;
    // Collects the keys that Find was asked for. CheckKeys refuses all others, so it may run only
    // after CharacterDataFields has visited all the fields.
    std::set<std::string> Known;
    int Line = 0;  // the line of the key at fault

    // The entry's value replaces the default as a whole: lists and maps are not merged. A key
    // written in the entry without a value still hides the default, and Has then treats the field
    // as not given.
    YAML::Node Find(const char* Key) {
        Known.insert(Key);
        if (Entry.IsMap() && Entry[Key]) return Entry[Key];
        if (Defaults.IsMap() && Defaults[Key]) return Defaults[Key];
        return YAML::Node();
    }
    // Looks the key up again just to get its line. A key nested in a range, such as DamageBuff, is
    // not normally found at this level; Line is then 0 and TuningCompileFolder reports the line of
    // the entry instead. Returns false so that callers can return the call itself.
    bool Fail(const char* Key, const char* What) {
        const YAML::Node N = Find(Key);
        Line = LineOf(N);
        *error = std::string("character field ") + Key + ": " + What;
        return false;
    }
    // The field is assigned even when the key is missing, which gives an empty name; the FString
    // overload below leaves its field alone in that case.
    bool Text(const char* Key, FName& Field) {
        YAML::Node N = Find(Key);
        const std::string Text = Has(N) ? N.as<std::string>() : std::string();
        // The test is on bytes, not letters, and >= keeps one byte of the fixed-size field for the
        // closing null.
        if (Text.size() >= CHARACTER_TEXT_BYTES) return Fail(Key, "longer than 63 characters");
        Field = FName(Text.c_str());
        return true;
    }
    bool Text(const char* Key, FString& Field) {
        YAML::Node N = Find(Key);
        const std::string Text = Has(N) ? N.as<std::string>() : std::string();
        if (Text.size() >= CHARACTER_TEXT_BYTES) return Fail(Key, "longer than 63 characters");
        if (!Text.empty()) Field = FString(Text.c_str());
        return true;
    }
    // A missing key keeps the value the field already had. Text that is not a number makes as()
    // throw, which CharacterDataFromYaml turns into a message.
    bool F32(const char* Key, float& Field) {
        YAML::Node N = Find(Key);
        if (Has(N)) Field = N.as<float>();
        return true;
    }
    bool I32(const char* Key, int32_t& Field) {
        YAML::Node N = Find(Key);
        if (Has(N)) Field = N.as<int32_t>();
        return true;
    }
    bool U8(const char* Key, uint8_t& Field) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        // Read as an int first so that the range can be tested: 256 cast directly to a byte would
        // become 0.
        const int Value = N.as<int>();
        if (Value < 0 || Value > 255) return Fail(Key, "not a byte");
        Field = uint8_t(Value);
        return true;
    }
    // A missing or empty list leaves the pointer as it was. The new table is stored in the field
    // before its values are read, so it can still be reached through the data if a value throws.
    bool FloatTable(const char* Key, UGameAttributeTable*& Table) {
        YAML::Node N = Find(Key);
        if (!Has(N) || N.size() == 0) return true;
        Table = new UGameAttributeTable;
        // Placement new on the array appends one element; the same form is used for the ability
        // and buff lists.
        for (const YAML::Node& V : N) new (Table->Table) float(V.as<float>());
        return true;
    }
    bool Abilities(const char* Key, TArrayNoInit<uint8_t>& List) {
        YAML::Node N = Find(Key);
        if (!Has(N)) return true;
        for (const YAML::Node& V : N) {
            const int Value = V.as<int>();
            if (Value < 0 || Value > 255) return Fail(Key, "an ability is not a byte");
            new (List) uint8_t(uint8_t(Value));
        }
        return true;
    }
    // One embedded record: a map of type and members, as in the buff parameter sources.
    bool Buff(const char* Key, const YAML::Node& N, UGameBuffParametersBase*& Record, int32_t Kind) {
        std::string Why;
        // Record can be set even when this method returns false, because the kind is tested after
        // the record has been made. The callers delete it on failure.
        if (!BuffRecordFromYaml(N, &Record, &Why)) return Fail(Key, Why.c_str());
        // BT_INVALID as Kind means that a record of any type will do, as in the buff lists.
        if (Kind != BT_INVALID && Record->BuffType != Kind) return Fail(Key, "a record of another kind");
        return true;
    }
    // Reads through a base pointer and casts only once the kind has matched. The static_cast does
    // no check at run time, so the Kind passed in must be the one that belongs to T.
    template <class T>
    bool SingleBuff(const char* Key, const YAML::Node& Range, T*& Field, int32_t Kind) {
        if (!Has(Range[Key])) return true;
        UGameBuffParametersBase* Record = nullptr;
        const bool Ok = Buff(Key, Range[Key], Record, Kind);
        if (!Ok) DeleteBuffParams(Record);
        Field = Ok ? static_cast<T*>(Record) : nullptr;
        return Ok;
    }
    // Stops at the first bad record. Those appended before it stay in the list, which belongs to
    // the data being read.
    bool Buffs(const char* Key, const YAML::Node& Range, TArrayNoInit<UGameBuffParametersBase*>& List) {
        if (!Has(Range[Key])) return true;
        for (const YAML::Node& N : Range[Key]) {
            UGameBuffParametersBase* Record = nullptr;
            if (!Buff(Key, N, Record, BT_INVALID)) {
                DeleteBuffParams(Record);
                return false;
            }
            new (List) UGameBuffParametersBase*(Record);
        }
        return true;
    }
    // 0 (no momentum data) or a map of the eleven values by name and five ranges.
    bool Momentum(const char* Key, UGameMomentumData*& Data) {
        // Names[i] is the key of the value MomentumDataFloat gives for index i. The order must
        // match that function, or values would land in the wrong members.
        static const char* const Names[MOMENTUM_DATA_FLOAT_COUNT] = {
            "MomentumReturnRate",          "MomentumReturnDelay",        "TaggedOutDrainDelay",
            "TaggedOutDrainRate",          "TaggedOutDrainTargetPct",    "TaggedOutReplenishRate",
            "TaggedOutReplenishTargetPct", "TaggedInReductionStartTime", "TaggedInReductionMaxTime",
            "TaggedInReductionMaxPct",     "PostFinisherPercent"};
        YAML::Node N = Find(Key);
        // A scalar other than 0 goes on to the next test and is refused there; one that is not a
        // number makes as() throw.
        if (!Has(N) || (N.IsScalar() && N.as<int>() == 0)) return true;
        if (!N.IsMap()) return Fail(Key, "neither 0 nor a map");
        // Tested before anything is allocated, and it lets the loop below index the ranges without
        // a further check.
        if (!N["ranges"].IsSequence() || N["ranges"].size() != size_t(MOMENTUM_RANGE_COUNT))
            return Fail(Key, "ranges must list five ranges");
        // Stored in the caller's data at once, so a later failure leaves the partly read data
        // where TuningCompileFolder passes it to DeleteMomentumData.
        Data = new UGameMomentumData;
        // Each value is optional; one that is left out keeps what the new object started with.
        for (int32_t i = 0; i < MOMENTUM_DATA_FLOAT_COUNT; ++i)
            if (Has(N[Names[i]])) *MomentumDataFloat(*Data, i) = N[Names[i]].as<float>();
        for (int32_t r = 0; r < MOMENTUM_RANGE_COUNT; ++r) {
            const YAML::Node Range = N["ranges"][r];
            UGameMomentumRange* Out = new UGameMomentumRange;
            // Attached before it is filled, for the same reason as the momentum data itself.
            Data->MomentumRanges[r] = Out;
            if (Has(Range["fMinMomentumValue"])) Out->fMinMomentumValue = Range["fMinMomentumValue"].as<float>();
            // The chain stops at the first failure, so the message describes the first bad record
            // and is not overwritten by a later one.
            if (!SingleBuff("DamageBuff", Range, Out->DamageBuff, BT_MOMENTUM_DAMAGE) ||
                !SingleBuff("ReversalBuff", Range, Out->ReversalBuff, BT_MOMENTUM_REVERSAL) ||
                !SingleBuff("WalkSpeedBuff", Range, Out->WalkSpeedBuff, BT_MOMENTUM_WALK_SPEED) ||
                !Buffs("BuffList", Range, Out->BuffList) ||
                !Buffs("EnteringFromAboveBuffList", Range, Out->EnteringFromAboveBuffList) ||
                !Buffs("EnteringFromBelowBuffList", Range, Out->EnteringFromBelowBuffList))
                return false;
        }
        return true;
    }
};

// Compares the keys of one level only; nested maps are not entered. A node that is not a map
// passes, which lets an entry without a body take all its values from the defaults.
bool CheckKeys(const YAML::Node& Entry, const std::set<std::string>& Known, const char* What,
               std::string* error, int* line) {
    if (!Entry.IsMap()) return true;
    for (const auto& Pair : Entry) {
        const std::string Key = Pair.first.as<std::string>();
        if (!Known.count(Key)) {
            *line = LineOf(Pair.first);
            *error = std::string("unknown ") + What + " field " + Key;
            return false;
        }
    }
    return true;
}

// Turns both kinds of exception into false and a message: a YamlError brings its finished text,
// while a yaml-cpp exception is given one together with the path.
bool ReadYaml(const std::string& Path, YAML::Node* Root, std::string* error) {
    try {
        *Root = YamlLoadSourceFile(Path);
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    } catch (const YAML::Exception& e) {
        *error = YamlFailureText(Path, e);
        return false;
    }
    return true;
}

}  // namespace

// Data is not const because CharacterDataFields hands out references that the YAML reader writes
// through; the writer only reads them.
std::vector<uint8_t> CharacterDataBytes(UGameCharacterData& Data) {
    FCharacterWriter W;
    CharacterDataFields(W, Data);
    return W.Out.Bytes();
}

std::vector<uint8_t> DamageSetterBytes(const UZQ_DamageSetter& Setter) {
    BeWriter Out;
    // The offsets in DamageSetterFileFields count from the UZQ_DamageSetterFields part, so the
    // pointer is converted to that type before it is viewed as bytes. DamageSetterFromYaml must
    // start from the same base.
    const unsigned char* Base = reinterpret_cast<const unsigned char*>(static_cast<const UZQ_DamageSetterFields*>(&Setter));
    // The order of this table is the order of the values in the file.
    for (const FDamageSetterField& Field : DamageSetterFileFields) {
        if (Field.Kind == EDamageSetterField::U8) {
            Out.U8(Base[Field.Offset]);
        } else if (Field.Kind == EDamageSetterField::I32) {
            int32_t Value;
            // Copying the bytes avoids reading an int through a pointer to another type; the float
            // below is handled likewise.
            std::memcpy(&Value, Base + Field.Offset, 4);
            Out.S32(Value);
        } else {
            float Value;
            std::memcpy(&Value, Base + Field.Offset, 4);
            Out.F32(Value);
        }
    }
    return Out.Bytes();
}

// Records follow one another without a count or header, so the number of templates is the file
// size divided by AIM_TEMPLATE_RECORD_BYTES.
std::vector<uint8_t> AimTemplateBytes(const std::vector<FAimTemplateRecord>& Records) {
    std::vector<uint8_t> Out;
    for (const FAimTemplateRecord& Record : Records) {
        uint8_t Raw[AIM_TEMPLATE_RECORD_BYTES];
        AimTemplateRecordWrite(Record, Raw);
        Out.insert(Out.end(), Raw, Raw + AIM_TEMPLATE_RECORD_BYTES);
    }
    return Out;
}

// Fields named in neither node mostly keep what Data came in with, so pass a fresh object. On
// failure Data may be half filled and already own tables or momentum data, so the caller has to
// release them whatever the result.
bool CharacterDataFromYaml(const YAML::Node& Entry, const YAML::Node& Defaults, UGameCharacterData& Data,
                           std::string* error, int* line) {
    int Line = 0;
    // Callers may pass no line pointer; a local then takes its place, so the code below can write
    // through it without testing.
    if (!line) line = &Line;
    *line = 0;
    try {
        FCharacterYamlReader R{Entry, Defaults, error, {}};
        if (!CharacterDataFields(R, Data)) {
            *line = R.Line;
            return false;
        }
        // The defaults are held to the same set of keys as the entry, so a misspelt default is
        // refused along with the first character read.
        return CheckKeys(Entry, R.Known, "character", error, line) &&
               CheckKeys(Defaults, R.Known, "character", error, line);
    } catch (const YAML::Exception& e) {
        *line = e.mark.is_null() ? 0 : e.mark.line + 1;
        *error = YamlFailureWhat(e);
        return false;
    }
}

// Walks the same field table as DamageSetterBytes, storing each value at its offset. A field found
// in neither node keeps the value Setter was constructed with.
bool DamageSetterFromYaml(const YAML::Node& Entry, const YAML::Node& Defaults, UZQ_DamageSetter& Setter,
                          std::string* error, int* line) {
    int Line = 0;
    if (!line) line = &Line;
    *line = 0;
    try {
        std::set<std::string> Known;
        unsigned char* Base = reinterpret_cast<unsigned char*>(static_cast<UZQ_DamageSetterFields*>(&Setter));
        for (const FDamageSetterField& Field : DamageSetterFileFields) {
            Known.insert(Field.Name);
            // As in the character reader, a key present in the entry wins over the default even
            // when it has no value.
            YAML::Node N = Entry.IsMap() && Entry[Field.Name] ? Entry[Field.Name]
                           : Defaults.IsMap()            ? Defaults[Field.Name]
                                                         : YAML::Node();
            if (!Has(N)) continue;
            if (Field.Kind == EDamageSetterField::U8) {
                const int Value = N.as<int>();
                if (Value < 0 || Value > 255) {
                    *line = LineOf(N);
                    *error = std::string("damage setter field ") + Field.Name + ": not a byte";
                    return false;
                }
                Base[Field.Offset] = uint8_t(Value);
            } else if (Field.Kind == EDamageSetterField::I32) {
                const int32_t Value = N.as<int32_t>();
                std::memcpy(Base + Field.Offset, &Value, 4);
            } else {
                const float Value = N.as<float>();
                // YAML's .inf and .nan read as valid floats, so they have to be refused
                // separately.
                if (!std::isfinite(Value)) {
                    *line = LineOf(N);
                    *error = std::string("damage setter field ") + Field.Name + ": not a finite number";
                    return false;
                }
                std::memcpy(Base + Field.Offset, &Value, 4);
            }
        }
        return CheckKeys(Entry, Known, "damage setter", error, line) &&
               CheckKeys(Defaults, Known, "damage setter", error, line);
    } catch (const YAML::Exception& e) {
        *line = e.mark.is_null() ? 0 : e.mark.line + 1;
        *error = YamlFailureWhat(e);
        return false;
    }
}

// A bone name the game can look up: a row of its bone table that stands for a bone.
static bool AimTemplateBoneKnown(const std::string& Name) {
    // The search ignores case. The table also has "(NULL)" rows that stand for no bone, so that
    // name is refused although it is found.
    for (int32_t Row = 0; Row < BONE_MAP_ROWS; ++Row)
        if (strcasecmp(BoneID2GameNames[Row], Name.c_str()) == 0) return std::strcmp(Name.c_str(), "(NULL)") != 0;
    return false;
}

// Loads all three sources and checks their main sections before compiling anything, then adds one
// file per character, one per damage style and a single file of aim templates. Files made before a
// failure stay in the map, so its contents count only when the result is true.
bool TuningCompileFolder(const std::string& dataDir, std::map<std::string, std::vector<uint8_t>>* files,
                         std::string* error) {
    const std::string CharactersPath = dataDir + "/tuning/characters.yaml";
    const std::string SettersPath = dataDir + "/tuning/damagesetters.yaml";
    const std::string AimsPath = dataDir + "/tuning/aimtemplates.yaml";
    YAML::Node Characters, Setters, Aims;
    if (!ReadYaml(CharactersPath, &Characters, error) || !ReadYaml(SettersPath, &Setters, error) ||
        !ReadYaml(AimsPath, &Aims, error))
        return false;
    // Every refusal names the file and the line ("<file>:<line>: <what>"): the line of the node at fault
    // where the reader knows it, else of the entry being read.
    std::string Where = CharactersPath;
    // Together with Where this is the current position for messages. The loops set both before
    // reading an entry, so an exception caught at the end still names the right place.
    int EntryLine = 0;
    auto Refuse = [&](const std::string& Text, int Line = 0) {
        if (!Line) Line = EntryLine;
        *error = Line ? Where + ":" + std::to_string(Line) + ": " + Text : Where + ": " + Text;
        return false;
    };
    // A source that lists nothing would give a disc without the files the game reads.
    struct Section {
        const YAML::Node& Root;
        const std::string& Path;
        const char* Key;
        // True when the section must be a mapping, false when it must be a list.
        bool Map;
    };
    for (const Section& S : {Section{Characters, CharactersPath, "characters", true},
                             Section{Setters, SettersPath, "styles", true}, Section{Aims, AimsPath, "templates", false}}) {
        Where = S.Path;
        EntryLine = 0;
        const YAML::Node List = S.Root.IsMap() ? S.Root[S.Key] : YAML::Node();
        if (!List || (S.Map ? !List.IsMap() : !List.IsSequence()) || List.size() == 0)
            return Refuse(std::string("no ") + S.Key + (S.Map ? " (a mapping)" : " (a list)"));
    }
    try {
        for (const auto& Pair : Characters["characters"]) {
            Where = CharactersPath;
            EntryLine = LineOf(Pair.first);
            const std::string Short = Pair.first.as<std::string>();
            // Counts bytes, so two letters outside ASCII would not pass.
            if (Short.size() != 2) return Refuse("character short name " + Short + " is not two characters");
            UGameCharacterData Data;
            int Line = 0;
            // The result is kept rather than acted on at once, so that the deletes below run after
            // a failed read too.
            const bool Read = CharacterDataFromYaml(Pair.second, Characters["defaults"], Data, error, &Line);
            if (Read) {
                char Name[96];
                CharacterDataFileName(Name, sizeof(Name), Short.c_str());
                (*files)[Name] = CharacterDataBytes(Data);
            }
            delete Data.aHealthTable;
            delete Data.aStunTable;
            DeleteMomentumData(Data.MomentumData);
            if (!Read) return Refuse(Short + ": " + *error, Line);
        }
        for (const auto& Pair : Setters["styles"]) {
            Where = SettersPath;
            EntryLine = LineOf(Pair.first);
            // A key that is not an unsigned number throws, and the handler at the end reports it.
            const uint32_t Style = Pair.first.as<uint32_t>();
            // Style 0 is exempt from the tag test; any other style needs a tag that is not empty.
            if (Style != 0 && DamageSetterStyleTag(Style)[0] == 0)
                return Refuse("damage setter style " + std::to_string(Style) + " has no file");
            // Constructed anew for each style, so nothing carries over from the one before.
            UZQ_DamageSetter Setter;
            int Line = 0;
            if (!DamageSetterFromYaml(Pair.second, Setters["defaults"], Setter, error, &Line)) return Refuse(*error, Line);
            char Name[64];
            DamageSetterFileName(Name, sizeof(Name), Style);
            (*files)[Name] = DamageSetterBytes(Setter);
        }
        // All templates share one file, so the records are gathered here in source order and
        // written after the loop.
        std::vector<FAimTemplateRecord> Records;
        for (const YAML::Node& N : Aims["templates"]) {
            Where = AimsPath;
            EntryLine = LineOf(N);
            if (!N.IsMap()) return Refuse("an aim template is a mapping");
            // Templates have no defaults section: all six keys must be present with a value.
            for (const char* Key : {"name", "bone", "endEffector", "planeOfMotion", "minAngle", "maxAngle"})
                if (!Has(N[Key])) return Refuse(std::string("aim template without ") + Key);
            // Zeroed so that the bytes behind the shorter names are not left undefined.
            FAimTemplateRecord R = {};
            const std::string Texts[4] = {N["name"].as<std::string>(), N["bone"].as<std::string>(),
                                          N["endEffector"].as<std::string>(), N["planeOfMotion"].as<std::string>()};
            // Has to come before the strcpy calls, which do not check lengths; >= leaves room for
            // the closing null.
            if (Texts[0].size() >= AIM_TEMPLATE_NAME_BYTES || Texts[1].size() >= AIM_TEMPLATE_BONE_BYTES ||
                Texts[2].size() >= AIM_TEMPLATE_BONE_BYTES || Texts[3].size() >= AIM_TEMPLATE_BONE_BYTES)
                return Refuse("aim template " + Texts[0] + ": a name is too long");
            // Starts at 1 because Texts[0] is the template's own name, which need not be a bone.
            for (int i = 1; i < 4; ++i)
                if (!AimTemplateBoneKnown(Texts[i]))
                    return Refuse("aim template " + Texts[0] + ": " + Texts[i] + " is not a bone of the game's bone table");
            std::strcpy(R.Name, Texts[0].c_str());
            std::strcpy(R.BoneName, Texts[1].c_str());
            std::strcpy(R.EndEffectorBoneName, Texts[2].c_str());
            std::strcpy(R.PlaneOfMotionBoneName, Texts[3].c_str());
            R.MinAngle = N["minAngle"].as<float>();
            R.MaxAngle = N["maxAngle"].as<float>();
            if (!std::isfinite(R.MinAngle) || !std::isfinite(R.MaxAngle))
                return Refuse("aim template " + Texts[0] + ": an angle is not a finite number");
            Records.push_back(R);
        }
        (*files)["ANS/AIM_TPL.BIN"] = AimTemplateBytes(Records);
    } catch (const YAML::Exception& e) {
        return Refuse(YamlFailureWhat(e), e.mark.is_null() ? 0 : e.mark.line + 1);
    }
    return true;
}
