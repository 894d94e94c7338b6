// The buff parameter compiler: records from YAML, the refusals, and the sample file loaded by the game
// (one record per kind whose records the game reads) and verified.
#include "tools/lib/BuffParamFile.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <set>

#include "game/BuffManager/SerializeGameBuffs.h"
#include "tests/game/GameGame/DiscFolderFixture.h"

namespace {

// A record from one line of YAML, or the compiler's refusal.
struct FParsed {
    UGameBuffParametersBase* Record = nullptr;
    std::string Error;
    bool Ok = false;
    ~FParsed() { DeleteBuffParams(Record); }
};

void Parse(const std::string& Text, FParsed* Out) {
    // Names made from the YAML's texts are copied into the name pool, as in the tools.
    FName::bExternalMemory = 0;
    Out->Ok = BuffRecordFromYaml(YAML::Load(Text), &Out->Record, &Out->Error);
}

TEST(BuffParamFile, ReadsARecordsMembersByName) {
    FParsed P;
    Parse("{name: TP, type: BT_TAG_PARTNER, Lifetime: 60, TimeBased: true, bMustBeInCorner: 1,"
          " KillOn_StateNames: [Idle], pBuffParamsToApply: {Lifetime: 30, KillOn_StateNames: [Walk]}}",
          &P);
    ASSERT_TRUE(P.Ok) << P.Error;
    auto* R = static_cast<UGameBuffTagPartnerParams*>(P.Record);
    EXPECT_EQ(R->BuffType, BT_TAG_PARTNER);
    EXPECT_EQ(R->Lifetime, 60);
    EXPECT_EQ(R->TimeBased, 1);
    EXPECT_EQ(R->bMustBeInCorner, 1);
    ASSERT_EQ(R->KillOn_StateNames.Num(), 1);
    ASSERT_NE(R->pBuffParamsToApply, nullptr);
    EXPECT_EQ(R->pBuffParamsToApply->Lifetime, 30);
    EXPECT_EQ(R->pBuffParamsToApply->BuffType, BT_INVALID);
    EXPECT_EQ(BuffRecordBodyBytes(*R).size(), 44u + 64u + 64u);
}

TEST(BuffParamFile, RefusesWhatCannotBeWritten) {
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
        EXPECT_NE(P.Error.find(C[1]), std::string::npos) << C[0] << ": " << P.Error;
    }
}

TEST(BuffParamFile, TheChecksRefuseNamesZeroFactorsAndUnknownStates) {
    const std::vector<std::string> States = {"Idle", "Walk"};
    struct Case {
        std::vector<std::string> Records;
        const char* Expected;  // null: accepted
    };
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
        std::vector<FParsed> Parsed(C.Records.size());
        std::vector<BuffFileEntry> Entries;
        for (size_t i = 0; i < C.Records.size(); ++i) {
            Parse(C.Records[i], &Parsed[i]);
            ASSERT_TRUE(Parsed[i].Ok) << Parsed[i].Error;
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
    EXPECT_EQ(int32_t(Kinds.size()), gBuffParams.Num());
    EXPECT_EQ(Kinds,
              (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 18, 19, 20, 21, 22, 24, 25, 26, 29}));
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
    EXPECT_EQ(Pin->Lifetime, 210);
    EXPECT_EQ(Pin->bSuccessEndsMatch, 1);
    EXPECT_EQ(Pin->bDisplay3Count, 1);
    EXPECT_GT(Pin->ShakeStick.fThreshhold, 0.0f);
    EXPECT_GT(Pin->ShakeStick.nShakePPSPBLimit, 0);
    for (const FGameBuffShakeStickMomentumParams& M : Pin->MomentumMods)
        EXPECT_GE(Pin->ShakeStick.nShakeCount + M.ShakeAmountModification, 1);
    EXPECT_EQ(Pin->PinCount1.StingerGroupType, 1);  // the crowd counting along
    EXPECT_NE(Pin->MatchOver.EventSound, 0);
    UnloadBuffParamInstances();
    // --verify: loaded and written again, the same bytes.
    EXPECT_TRUE(BuffVerifyLoad(Bytes, &Error)) << Error;
    std::vector<uint8_t> Other = Bytes;
    Other[64 + 4 + 4] ^= 1;
    EXPECT_FALSE(BuffVerifyLoad(Other, &Error));
    EXPECT_EQ(gBuffParams.Num(), 0);
}

}  // namespace
