// The buff parameter compiler: records from YAML, the refusals, and the sample file loaded by the game
// (one record per kind whose records the game reads) and verified.
#include "tools/lib/BuffParamFile.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <stdlib.h>

#include "game/BuffManager/SerializeGameBuffs.h"
#include "tests/game/GameGame/DiscFolderFixture.h"

namespace {

// A record from one line of YAML, or the compiler's refusal.
struct FParsed {
    // Owned by this struct: the destructor deletes it whether or not the parse succeeded, so a
    // test must not free it or keep the pointer past the struct's life. Copying an FParsed would
    // leave two owners of one record and delete it twice.
    UGameBuffParametersBase* Record = nullptr;
    std::string Error;
    bool Ok = false;
    ~FParsed() { DeleteBuffParams(Record); }
};

// Fills the caller's object instead of returning one, so no FParsed is copied. The text must be
// well-formed YAML: YAML::Load throws on a syntax error and nothing here catches it. What the
// tests look at are the refusals that come back in Error.
void Parse(const std::string& Text, FParsed* Out) {
    // Names made from the YAML's texts are copied into the name pool, as in the tools.
    FName::bExternalMemory = 0;
    Out->Ok = BuffRecordFromYaml(YAML::Load(Text), &Out->Record, &Out->Error);
}

TEST(BuffParamFile, ReadsARecordsMembersByName) {
    FParsed P;
    // Booleans are accepted both as true and as 1, and the nested mapping becomes a record of its
    // own behind pBuffParamsToApply.
    Parse("{name: TP, type: BT_TAG_PARTNER, Lifetime: 60, TimeBased: true, bMustBeInCorner: 1,"
          " KillOn_StateNames: [Idle], pBuffParamsToApply: {Lifetime: 30, KillOn_StateNames: [Walk]}}",
          &P);
    ASSERT_TRUE(P.Ok) << P.Error;
    // The cast is unchecked and relies on the compiler having picked the class from the type name,
    // which is why BuffType is compared first.
    auto* R = static_cast<UGameBuffTagPartnerParams*>(P.Record);
    EXPECT_EQ(R->BuffType, BT_TAG_PARTNER);
    EXPECT_EQ(R->Lifetime, 60);
    EXPECT_EQ(R->TimeBased, 1);
    EXPECT_EQ(R->bMustBeInCorner, 1);
    ASSERT_EQ(R->KillOn_StateNames.Num(), 1);
    ASSERT_NE(R->pBuffParamsToApply, nullptr);
    EXPECT_EQ(R->pBuffParamsToApply->Lifetime, 30);
    // The nested mapping gives no type, which is accepted there and leaves BT_INVALID, while a
    // top-level record that names BT_INVALID is refused in the next test.
    EXPECT_EQ(R->pBuffParamsToApply->BuffType, BT_INVALID);
    // 172 bytes for a record with one state name of its own and one in its nested record.
    EXPECT_EQ(BuffRecordBodyBytes(*R).size(), 44u + 64u + 64u);
}

TEST(BuffParamFile, RefusesWhatCannotBeWritten) {
    // Each pair is a record and a piece of the message it must give. The lengths and ranges sit at
    // or near the limit: 32 characters where 31 fit, 64 where 63 fit, and 256 for a byte that ends
    // at 255. A type needs its full constant name, so OUTGOING without BT_ fails.
    const char* const Cases[][2] = {
        {"{name: A, type: BT_PIN_COCKY, PinCount1: {Event: SFX_BELL_SINGLE_01, Sting: BOO}}", "unknown cue part Sting"},
        {"{name: A, type: BT_PIN_GAME, KickOut: SFX_CHANT_THISISAWESOME_01_LOUDER}", "longer than 31"},
        {"{name: A, type: BT_BUTTONMASH_GAME, ButtonMashScene_Win: 01234567890123456789012345678901}",
         "longer than 31"},
        {"{name: A, type: BT_GRAB_GAME, ShakeStick: {nShakes: 3}}", "unknown buff field nShakes"},
        {"{name: A, type: BT_METRONOME_GAME, Stage: [{fBarTime: 1.0}]}", "unknown buff field fBarTime"},
        {"{name: A, type: BT_INVALID}", "unknown buff type"},
        {"{name: A, type: OUTGOING}", "unknown buff type"},
        {"{name: A, type: BT_OUTGOING_DAMAGE, Dammage: 1.0}", "unknown buff field Dammage"},
        {"{name: A, type: BT_OUTGOING_DAMAGE, Icon: 256}", "not a byte"},
        {"{name: A, type: BT_IRISH, triggerName: 0123456789012345678901234567890123456789012345678901234567890123}",
         "longer than 63"},
    };
    for (const auto& C : Cases) {
        FParsed P;
        Parse(C[0], &P);
        EXPECT_FALSE(P.Ok) << C[0];
        // A substring search, so the message may carry more text, such as the record's name,
        // without breaking the test.
        EXPECT_NE(P.Error.find(C[1]), std::string::npos) << C[0] << ": " << P.Error;
    }
}

TEST(BuffParamFile, TheChecksRefuseNamesZeroFactorsAndUnknownStates) {
    // The state names a record may refer to. Matching ignores case: the last case below passes
    // with idle and WALK.
    const std::vector<std::string> States = {"Idle", "Walk"};
    // Records is a list because a repeated name takes two records to show.
    struct Case {
        std::vector<std::string> Records;
        const char* Expected;  // null: accepted
    };
    // These records all parse; the refusal comes from the later check. A factor left out counts as
    // 0, so BT_IMPACT with no fields fails on fWalkSpeed. The two walk speed spellings are
    // distinct members: BT_MOMENTUM_WALK_SPEED needs WalkSpeedMultiplier and BT_WEAPON needs
    // fWalkSpeed, and giving the other one does not help. State names inside pBuffParamsToApply
    // are checked as well.
    const Case Cases[] = {
        {{"{name: Abc, type: BT_IMPACT_READY}", "{name: ABC, type: BT_IMPACT_READY}"}, "repeated"},
        {{"{name: " + std::string(64, 'N') + ", type: BT_IMPACT_READY}"}, "longer than 63"},
        {{"{name: A, type: BT_INCOMING_DAMAGE, Damage: 1.0, Stun: 0.0}"}, "Stun is a factor"},
        {{"{name: A, type: BT_MOMENTUM_DAMAGE, Damage: 0.0, Stun: 1.0}"}, "Damage is a factor"},
        {{"{name: A, type: BT_MOMENTUM_WALK_SPEED, fWalkSpeed: 1.0}"}, "WalkSpeedMultiplier is a factor"},
        {{"{name: A, type: BT_WEAPON, WalkSpeedMultiplier: 1.0}"}, "fWalkSpeed is a factor"},
        {{"{name: A, type: BT_IMPACT}"}, "fWalkSpeed is a factor"},
        {{"{name: A, type: BT_OUTGOING_DAMAGE, Damage: 1.5}"}, nullptr},  // outgoing factors may be 0
        {{"{name: A, type: BT_IMPACT, fWalkSpeed: 1.0, KillOnStateNames: [Run]}"}, "\"Run\" is no state"},
        {{"{name: A, type: BT_BUILD_UP, pBuffParamsToApply: {KillOn_StateNames: [Jump]}}"}, "\"Jump\" is no state"},
        {{"{name: A, type: BT_IMPACT, fWalkSpeed: 1.0, KillOn_StateNames: [idle, WALK]}"}, nullptr},
    };
    for (const Case& C : Cases) {
        // Sized once and never grown: a reallocation would copy the FParsed elements and delete
        // their records twice. Entries borrows the record pointers, so Parsed has to outlive it.
        std::vector<FParsed> Parsed(C.Records.size());
        std::vector<BuffFileEntry> Entries;
        for (size_t i = 0; i < C.Records.size(); ++i) {
            Parse(C.Records[i], &Parsed[i]);
            ASSERT_TRUE(Parsed[i].Ok) << Parsed[i].Error;
            // The parsed record is not asked for its name; the name is read from the YAML a second
            // time and handed over beside the record.
            Entries.push_back({YAML::Load(C.Records[i])["name"].as<std::string>(), Parsed[i].Record});
        }
        std::string Error;
        const bool Ok = BuffCheckEntries(Entries, States, &Error);
        if (C.Expected == nullptr) {
            EXPECT_TRUE(Ok) << C.Records[0] << ": " << Error;
        } else {
            EXPECT_FALSE(Ok) << C.Records[0];
            EXPECT_NE(Error.find(C.Expected), std::string::npos) << C.Records[0] << ": " << Error;
        }
    }
}

// The mini-game records in YAML: grouped shake-stick fields, the momentum list, cues by group name.
TEST(BuffParamFile, ReadsAMiniGameRecordsGroupsListsAndCues) {
    FParsed P;
    Parse("{name: P, type: BT_PIN_GAME, Lifetime: 210, ShakeStick: {nShakeCount: 10, n00: 2.5},"
          " MomentumMods: [{HealthGain: 1}, {ShakeAmountModification: -2}], PinCount2: COUNT02,"
          " MatchOver: {Event: SFX_BELL_TRIPLE_03, Stinger: BOO}, PinMiniGameWonTrigger: Won}",
          &P);
    ASSERT_TRUE(P.Ok) << P.Error;
    auto* R = static_cast<UGameBuffPinMiniGameParams*>(P.Record);
    EXPECT_EQ(R->ShakeStick.nShakeCount, 10);
    // n00 is written directly under ShakeStick in the YAML but lands one level deeper, in
    // nOpponentPPSPBLimit.
    EXPECT_EQ(R->ShakeStick.nOpponentPPSPBLimit.n00, 2.5f);
    EXPECT_EQ(R->MomentumMods[0].HealthGain, 1);
    EXPECT_EQ(R->MomentumMods[1].ShakeAmountModification, -2);
    // The YAML lists two entries, which fill the array from index 0; the elements after them stay
    // zero.
    EXPECT_EQ(R->MomentumMods[2].HealthGain, 0);
    // A cue given as a plain name: COUNT02 sets both the stinger's number and its group type.
    // MatchOver uses the long form, where Event and Stinger are looked up separately.
    EXPECT_EQ(R->PinCount2.StingerSound, 27);
    EXPECT_EQ(R->PinCount2.StingerGroupType, 1);
    EXPECT_EQ(R->MatchOver.EventSound, 2);
    EXPECT_EQ(R->MatchOver.StingerSound, 39);
    // Written out, each cue is its group's name.
    const std::vector<uint8_t> Bytes = BuffRecordBodyBytes(*R);
    // 140 and 236 are the byte offsets of the PinCount2 and MatchOver names in the written body,
    // so they have to follow any change to the layout before them. Each name is read up to its
    // terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Bytes[140])), "COUNT02");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Bytes[236])), "SFX_BELL_TRIPLE_03");
}

// Metronome games the bouncing bar cannot play, and mini-game trigger names the machine lacks.
TEST(BuffParamFile, TheChecksRefuseUnplayableMetronomesAndUnknownTriggers) {
    const std::vector<std::string> States = {"Idle"};
    const std::vector<std::string> Triggers = {"Won", "Lost", "StageDone", "AllDone"};
    // A metronome of one playable stage, with one stage field changed.
    const auto Met = [](const std::string& Key, const std::string& Value) {
        // Built anew on each call, so a value replaced for one case does not leak into the next.
        std::vector<std::pair<std::string, std::string>> Stage = {
            {"fSuccessZoneLength", "[0.2]"},  {"fBarTimeLength", "1.0"},
            {"iNumberOfCycles", "2"},         {"fSuccessRewardPercentage", "25.0"},
            {"fBouncingBarSpeedMultiplier", "1.0"}, {"StageCompletedTriggerName", "StageDone"}};
        std::string Text = "{name: M, type: BT_METRONOME_GAME, MetronomeGameCompletedTriggerName: AllDone, Stage: [{";
        bool Replaced = false;
        for (auto& [K, V] : Stage) {
            // The comma operator puts both assignments under the if. Met("iNumberOfCycles", "0")
            // swaps the 2 for a 0 here, while fWaitToStartTime is not in the list and gets
            // appended after the loop. Met("", "") changes nothing.
            if (K == Key) V = Value, Replaced = true;
            Text += K + ": " + V + ", ";
        }
        if (!Replaced && !Key.empty()) Text += Key + ": " + Value + ", ";
        // Drops the last comma and space before closing the stage, the list and the record.
        return Text.substr(0, Text.size() - 2) + "}]}";
    };
    struct Case {
        std::string Record;
        const char* Expected;  // null: accepted
    };
    // Apart from the accepted ones, each case breaks one rule, so the expected text shows which
    // check fired. A metronome must name its completion trigger, but a pin game may leave triggers
    // out: the accepted pin record sets two and no PinRopeBreakTrigger. Trigger names ignore case,
    // as won and LOST show.
    const Case Cases[] = {
        {Met("", ""), nullptr},
        {"{name: M, type: BT_METRONOME_GAME, MetronomeGameCompletedTriggerName: AllDone}", "at least one stage"},
        {"{name: M, type: BT_METRONOME_GAME, Stage: [{fSuccessZoneLength: [0.2]}]}", "MetronomeGameCompletedTriggerName"},
        {Met("fSuccessZoneLength", "[]"), "fSuccessZoneLength is empty"},
        {Met("fBarTimeLength", "0.0"), "fBarTimeLength"},
        {Met("fWaitToStartTime", "-0.5"), "fWaitToStartTime"},
        {Met("iNumberOfCycles", "0"), "iNumberOfCycles"},
        {Met("fSuccessRewardPercentage", "-1.0"), "fSuccessRewardPercentage"},
        {Met("fBouncingBarSpeedMultiplier", "0.0"), "fBouncingBarSpeedMultiplier"},
        {Met("StageCompletedTriggerName", "Gone"), "\"Gone\" is no trigger"},
        {"{name: P, type: BT_PIN_GAME, PinMiniGameWonTrigger: won, PinMinigameLostTrigger: LOST}", nullptr},
        {"{name: P, type: BT_PIN_GAME, PinRopeBreakTrigger: Rope}", "\"Rope\" is no trigger"},
        {"{name: G, type: BT_GRAB_GAME, GrabMiniGameLostTrigger: Fell}", "\"Fell\" is no trigger"},
        // Input signal names are no states.
        {"{name: S, type: BT_STUN_GAME, InputSignalNames: [StickX]}", nullptr},
    };
    for (const Case& C : Cases) {
        FParsed P;
        Parse(C.Record, &P);
        ASSERT_TRUE(P.Ok) << C.Record << ": " << P.Error;
        std::string Error;
        // The entry is called X whatever the YAML says, since names are not under test here. The
        // trigger list goes in as the optional last argument.
        const bool Ok = BuffCheckEntries({{"X", P.Record}}, States, &Error, &Triggers);
        if (C.Expected == nullptr) {
            EXPECT_TRUE(Ok) << C.Record << ": " << Error;
        } else {
            EXPECT_FALSE(Ok) << C.Record;
            EXPECT_NE(Error.find(C.Expected), std::string::npos) << C.Record << ": " << Error;
        }
    }
}

// A data folder of the test's own: the sample machine and one buffs file of the case's text.
TEST(BuffParamFolder, BadSourcesAreRefusedWithTheirFileAndLine) {
    struct Case {
        const char* Rule;
        const char* Text;  // null: no buffs file at all
        const char* Error;  // after the path
    };
    const Case Cases[] = {
        {"no buffs file", nullptr, "/buffs: no buff records"},
        {"a file without records", "# nothing\n", "/buffs/b.yaml:1: the file's top level must be a mapping"},
        {"a list of records only", "- {name: A}\n", "/buffs/b.yaml:1: the file's top level must be a mapping"},
        {"a record list without records", "records: 3\n", "/buffs/b.yaml: no list of records"},
        {"an empty list", "records: []\n", "/buffs: no buff records"},
        {"an unknown field", "records:\n  - {name: A, type: BT_IMPACT_READY}\n  - {name: B, type: BT_IMPACT, Dammage: 1}\n",
         "/buffs/b.yaml: line 3: B: unknown buff field Dammage"},
        {"a repeated name", "records:\n  - {name: A, type: BT_IMPACT_READY}\n  - {name: a, type: BT_IMPACT_READY}\n",
         "/buffs/b.yaml: line 3: buff name \"a\" is repeated"},
        {"a record that is no mapping", "records:\n  - A\n", "/buffs/b.yaml: line 2: "},
        // The record made before its field failed is freed with the others (the leak checker sees it).
        {"a field that is no number", "records:\n  - {name: A, type: BT_IMPACT, Lifetime: soon}\n",
         "/buffs/b.yaml: line 2: "},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Rule);
        // mkdtemp overwrites the X characters in place, so this must be a writable array, set up
        // afresh for each case.
        char Pattern[] = "/tmp/torvane-buffc-XXXXXX";
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        const std::filesystem::path Dir = Pattern;
        std::filesystem::copy(std::filesystem::path(TORVANE_DATA_DIR) / "animfsm", Dir / "animfsm");
        // Made even when the case has no text, so the first case meets an empty buffs folder, not
        // a missing one.
        std::filesystem::create_directories(Dir / "buffs");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the compiler reads it.
        if (C.Text != nullptr) std::ofstream(Dir / "buffs" / "b.yaml") << C.Text;
        std::vector<uint8_t> Bytes;
        std::string Error;
        EXPECT_FALSE(BuffCompileFolder(Dir.string(), &Bytes, &Error));
        EXPECT_TRUE(Bytes.empty());
        // rfind with position 0 matches at the start or nowhere, making this a prefix test; text
        // after the expected part is allowed.
        EXPECT_EQ(Error.rfind(Dir.string() + C.Error, 0), 0u) << Error;
        std::filesystem::remove_all(Dir);
    }
}

class BuffSampleTest : public DiscFolderTest {};

TEST_F(BuffSampleTest, TheSampleFileHasOneRecordPerReadKindAndLoadsAsWritten) {
    std::vector<uint8_t> Bytes;
    std::string Error;
    ASSERT_TRUE(BuffCompileFolder(TORVANE_DATA_DIR, &Bytes, &Error)) << Error;
    EXPECT_EQ(Bytes.size() % 32, 0u);
    Write(kBuffParamFileName, Bytes);
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    std::set<int32_t> Kinds;
    for (int32_t i = 0; i < gBuffParams.Num(); ++i) Kinds.insert(gBuffParams.Pairs(i).Value->BuffType);
    // Equal counts mean that no kind occurs twice. With the set below, the sample must hold
    // exactly 28 records: kinds 1 to 29 without 13. Adding a second record of a kind to the sample
    // data fails here.
    EXPECT_EQ(int32_t(Kinds.size()), gBuffParams.Num());
    EXPECT_EQ(Kinds,
              (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                  29}));
    FName Punch("OD_PUNCH");
    auto* OdPunch = static_cast<UGameBuffOutgoingDamageParams*>(FindBuffParam(Punch));
    ASSERT_NE(OdPunch, nullptr);
    EXPECT_EQ(OdPunch->BuffType, BT_OUTGOING_DAMAGE);
    EXPECT_EQ(OdPunch->Damage, 1.5f);
    EXPECT_EQ(OdPunch->Lifetime, 300);
    FName Taunt("TAUNT_STD");
    ASSERT_NE(FindBuffParam(Taunt), nullptr);
    // The pin: 3.5 s, won by a shaken stick only, ending the match with the three-count shown.
    FName PinName("PIN_STD");
    auto* Pin = static_cast<UGameBuffPinMiniGameParams*>(FindBuffParam(PinName));
    ASSERT_NE(Pin, nullptr);
    EXPECT_EQ(Pin->BuffType, BT_PIN_GAME);
    // 3.5 s at 60 counts a second.
    EXPECT_EQ(Pin->Lifetime, 210);
    EXPECT_EQ(Pin->bSuccessEndsMatch, 1);
    EXPECT_EQ(Pin->bDisplay3Count, 1);
    EXPECT_GT(Pin->ShakeStick.fThreshhold, 0.0f);
    EXPECT_GT(Pin->ShakeStick.nShakePPSPBLimit, 0);
    // No momentum entry may take the shake count below one: a count of 10 with a change of -2
    // leaves 8, but a change of -10 would leave nothing to shake.
    for (const FGameBuffShakeStickMomentumParams& M : Pin->MomentumMods)
        EXPECT_GE(Pin->ShakeStick.nShakeCount + M.ShakeAmountModification, 1);
    EXPECT_EQ(Pin->PinCount1.StingerGroupType, 1);  // the crowd counting along
    EXPECT_NE(Pin->MatchOver.EventSound, 0);
    // Empties the table before BuffVerifyLoad does its own load. OdPunch and Pin must not be used
    // after this.
    UnloadBuffParamInstances();
    // --verify: loaded and written again, the same bytes.
    EXPECT_TRUE(BuffVerifyLoad(Bytes, &Error)) << Error;
    std::vector<uint8_t> Other = Bytes;
    // One flipped bit, in byte 72 of a copy, must be enough for the verification to fail.
    Other[64 + 4 + 4] ^= 1;
    EXPECT_FALSE(BuffVerifyLoad(Other, &Error));
    // The failed verification must also leave no records loaded behind it.
    EXPECT_EQ(gBuffParams.Num(), 0);
}

}  // namespace
