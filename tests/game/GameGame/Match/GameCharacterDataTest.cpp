// Character data: the file read field by field, tables and abilities, damaged files, the pawn set-up
// from a record and the accessors of a pawn with and without one.
#include "game/GameGame/Match/GameCharacterData.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/BuffManager/GameBuffs.h"
#include "game/BuffManager/Parameters.h"
#include "game/GamePawn/GamePawn.h"
#include "platform/os/ByteOrder.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/TuningData.h"

namespace {

// A record with twenty health and stun values, written through the shared field list.
struct FRecordDesc {
    // A count of 0 leaves the table out of the record altogether, so the pawn set-up meets a null
    // pointer and not an empty table.
    int32_t HealthCount = 20;
    int32_t StunCount = 20;
    // Both are levels that select a table entry, not amounts of health or stun.
    int32_t nHealth = 50;
    int32_t nStun = 50;
};

class CharacterDataTest : public DiscFolderTest {
protected:
    void TearDown() override {
        // The tables are deleted by hand before their record. Momentum data is not released here,
        // so a test that loads some must delete it itself.
        for (UGameCharacterData* D : m_Loaded) {
            delete D->aHealthTable;
            delete D->aStunTable;
            delete D;
        }
        DiscFolderTest::TearDown();
    }
    // Builds a record in memory and returns it as file bytes. The small numbers differ from one
    // another, so a value read from the wrong place shows up as a mismatch.
    std::vector<uint8_t> Bytes(const FRecordDesc& Desc) {
        UGameCharacterData D;
        D.CharacterName = FName("Test Wrestler");
        D.IntroCinemaLevelName = FString("INTRO01");
        D.Scale = 1.25f;
        D.broadPhaseRadius = 40.0f;
        D.GroundLengthScale = 2.0f;
        D.GroundWidthScale = 3.0f;
        D.MomentumLimit = 120;
        D.CounterDecayTimer_Hard = 0.5f;
        D.ClassType = 4;
        auto Table = [](int32_t Count, float Base) {
            if (Count == 0) return static_cast<UGameAttributeTable*>(nullptr);
            auto* T = new UGameAttributeTable;
            // Placement new on the array appends an element. The 0.9 tells truncation from
            // rounding: the last health entry is 500 + 190 + 0.9 = 690.9, which must become 690
            // and not 691.
            for (int32_t i = 0; i < Count; ++i) new (T->Table) float(Base + float(i) * 10.0f + 0.9f);
            return T;
        };
        D.aHealthTable = Table(Desc.HealthCount, 500.0f);
        D.aStunTable = Table(Desc.StunCount, 200.0f);
        new (D.MBAbilities) uint8_t(7);
        // 200 is above the range of a signed byte, so an ability read as signed would come back
        // negative.
        new (D.MBAbilities) uint8_t(200);
        D.nHealth = Desc.nHealth;
        D.nStun = Desc.nStun;
        D.nPower = 11;
        D.nAgility = 16;
        D.SpecialMoveIcon3 = 9;
        D.AudioGruntAsset = 5;
        // The bytes must be taken before the tables are deleted, because the writer reads them
        // through the record's pointers.
        std::vector<uint8_t> Out = CharacterDataBytes(D);
        delete D.aHealthTable;
        delete D.aStunTable;
        return Out;
    }
    // Writes the bytes under the name that the loader forms from the same short name, then loads
    // them. The fixture owns the returned record and frees it in TearDown, so tests must not
    // delete it.
    UGameCharacterData* Load(const std::vector<uint8_t>& FileBytes, const char* Short = "TT") {
        Write(std::string("TMPLATES/DATA") + Short + "BE.BIN", FileBytes);
        m_Loaded.push_back(LoadCharacterDataFile(Short));
        return m_Loaded.back();
    }
    std::vector<UGameCharacterData*> m_Loaded;
};

TEST_F(CharacterDataTest, ReadsEveryFieldInFileOrder) {
    UGameCharacterData* D = Load(Bytes({}));
    EXPECT_STREQ(D->CharacterName.GetName(), "Test Wrestler");
    EXPECT_STREQ(*D->IntroCinemaLevelName, "INTRO01");
    EXPECT_EQ(D->Scale, 1.25f);
    EXPECT_EQ(D->broadPhaseRadius, 40.0f);
    EXPECT_EQ(D->MomentumLimit, 120);
    EXPECT_EQ(D->CounterDecayTimer_Hard, 0.5f);
    EXPECT_EQ(D->ClassType, 4);
    // Asserted, not just expected, because the next line goes through the pointer.
    ASSERT_NE(D->aHealthTable, nullptr);
    EXPECT_EQ(D->aHealthTable->Table.Num(), 20);
    ASSERT_EQ(D->MBAbilities.Num(), 2);
    EXPECT_EQ(D->MBAbilities(1), 200);
    EXPECT_EQ(D->nPower, 11);
    EXPECT_EQ(D->nAgility, 16);
    EXPECT_EQ(D->SpecialMoveIcon3, 9);
    EXPECT_EQ(D->AudioGruntAsset, 5);
    EXPECT_EQ(D->MomentumData, nullptr);
    // Tables the file does not carry stay null.
    EXPECT_EQ(D->aPowerTable, nullptr);
    EXPECT_EQ(D->aGrapplingTable, nullptr);
}

struct LevelCase {
    const char* Rule;
    FRecordDesc Desc;
    int32_t Health;
    int32_t StunLimit;
    // Lets gtest print a failing case by its rule name instead of as raw bytes.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.Rule; }
};

class CharacterLevels : public CharacterDataTest, public testing::WithParamInterface<LevelCase> {};

// The entries expected from full tables fit one entry per five levels: 37 / 5 = 7 gives 570.9, cut
// to 570, and 99 / 5 = 19 gives 690. Level 100 falls just past entry 19 and takes entry 0, as does
// -1. A table of three entries gives its last, 520. Without a health table both amounts are 1000,
// even when a stun table is there.
TEST_P(CharacterLevels, PickTheTableEntryAndTruncateIt) {
    const LevelCase& c = GetParam();
    UGameCharacterData* D = Load(Bytes(c.Desc));
    AGamePawn Pawn;
    // The pawn keeps a pointer to the record, not a copy, so the record must outlive it. It does:
    // the pawn ends with the test body, and the records are freed in TearDown.
    D->SetupPawnComponents(&Pawn);
    for (const FGameHealthPart* Part : {&Pawn.m_Body, &Pawn.m_Head, &Pawn.m_Arms, &Pawn.m_Legs}) {
        EXPECT_EQ(Part->total, c.Health);
        EXPECT_EQ(Part->Current, c.Health);
    }
    EXPECT_EQ(Pawn.StunLimit, c.StunLimit);
    EXPECT_EQ(Pawn.MaximumMomentum, 120.0f);
    EXPECT_EQ(Pawn.broadPhaseRadius, 40.0f);
    EXPECT_EQ(Pawn.GroundWidthScale, 3.0f);
    EXPECT_EQ(Pawn.CharacterDataAsset, D);
}

// Entry i holds 500 + 10 i + 0.9 (health) and 200 + 10 i + 0.9 (stun).
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterLevels,
    testing::Values(LevelCase{"NoTablesGiveAThousand", {0, 0, 99, 99}, 1000, 1000},
                    LevelCase{"Level99IsEntry19", {20, 20, 99, 99}, 690, 390},
                    LevelCase{"Level100IsEntry0", {20, 20, 100, -1}, 500, 200},
                    LevelCase{"Level37IsEntry7", {20, 20, 37, 37}, 570, 270},
                    LevelCase{"StunTableAloneIsNotUsed", {0, 20, 37, 37}, 1000, 1000},
                    LevelCase{"ShortTableClampsToItsLastEntry", {3, 3, 99, 99}, 520, 220}),
    [](const testing::TestParamInfo<LevelCase>& Info) { return Info.param.Rule; });

TEST_F(CharacterDataTest, ALevelBeyondAShortTableIsReported) {
    // Only the health lookup goes past its table. The stun level of 10 lies within twenty entries,
    // so exactly one line is expected.
    UGameCharacterData* D = Load(Bytes({3, 20, 99, 10}));
    AGamePawn Pawn;
    ReportCapture Report;
    D->SetupPawnComponents(&Pawn);
    EXPECT_EQ(Report.Text(), "SetupPawnComponents: level 99 beyond table (3 entries)\n");
}

TEST_F(CharacterDataTest, AbilityIsTheFirstByteOfItsEntry) {
    std::vector<uint8_t> File = Bytes({});
    // The abilities follow the two twenty-entry tables: count at 176 + 84 + 84.
    const size_t At = CHARACTER_FIXED_BYTES + 84 + 84 + 4;
    // Each ability fills four bytes, of which the first counts. The second entry has its 7 in the
    // last byte and must read as 0; taking the low byte of a 32-bit value would give 0 and 7
    // instead of 7 and 0.
    const uint8_t Entries[8] = {0x07, 0, 0, 0, 0, 0, 0, 0x07};
    std::copy(Entries, Entries + 8, File.begin() + long(At));
    UGameCharacterData* D = Load(File);
    ASSERT_EQ(D->MBAbilities.Num(), 2);
    EXPECT_EQ(D->MBAbilities(0), 7);
    EXPECT_EQ(D->MBAbilities(1), 0);
}

TEST_F(CharacterDataTest, AHugeCountStopsTheReadWithAMessage) {
    std::vector<uint8_t> File = Bytes({});
    // Turns the health table's count, the first value after the fixed part, into 0x7FFFFFFF.
    // Fields of the fixed part, such as ClassType, are already read by then and keep their values;
    // what follows the count stays zero.
    File[CHARACTER_FIXED_BYTES] = 0x7F;
    File[CHARACTER_FIXED_BYTES + 1] = File[CHARACTER_FIXED_BYTES + 2] = File[CHARACTER_FIXED_BYTES + 3] = 0xFF;
    ReportCapture Report;
    UGameCharacterData* D = Load(File);
    EXPECT_EQ(Report.Text(), "LoadCharacterDataFile: bad count in TMPLATES/DATATTBE.BIN\n");
    EXPECT_EQ(D->ClassType, 4);
    EXPECT_EQ(D->aHealthTable, nullptr);
    EXPECT_EQ(D->nHealth, 0);
    EXPECT_EQ(D->MBAbilities.Num(), 0);
}

TEST_F(CharacterDataTest, ATruncatedFileLeavesTheUnreadFieldsZero) {
    std::vector<uint8_t> File = Bytes({});
    // Cuts the file halfway through the four-byte count of the health table. The fixed part is
    // whole, so its fields are still expected.
    File.resize(CHARACTER_FIXED_BYTES + 2);
    UGameCharacterData* D = Load(File);
    EXPECT_EQ(D->ClassType, 4);
    EXPECT_EQ(D->MomentumLimit, 120);
    EXPECT_EQ(D->aHealthTable, nullptr);
    EXPECT_EQ(D->nStun, 0);
    EXPECT_EQ(D->AudioGruntAsset, 0);
}

// A record whose first momentum range holds a damage buff and a list of one metronome record: the
// buff records embedded in a character file. Damaged, each ends the walk with one line naming the
// character file, never a stop of the buff reader.
TEST_F(CharacterDataTest, DamagedEmbeddedBuffRecordsAreReportedAsTheCharacterFile) {
    const std::vector<uint8_t> Plain = Bytes({});
    // The plain file already ends with the momentum flag, so the step covers what follows it:
    // eleven floats and the minimum, 11 * 4 + 4 = 48.
    const size_t FirstRecord = Plain.size() + 48;  // the flag, eleven floats, the range's minimum
    std::vector<uint8_t> Whole;
    {
        UGameCharacterData D;
        // An empty record written the same way shows how many bytes come before the four-byte
        // flag. They are swapped below for the plain record's, which carry the names, tables and
        // levels that the checks rely on.
        const size_t Head = CharacterDataBytes(D).size() - 4;  // this record's bytes before the flag
        D.MomentumData = new UGameMomentumData;
        // The loop variable is a reference to the pointer, so each new range is stored in the
        // array itself.
        for (UGameMomentumRange*& Range : D.MomentumData->MomentumRanges) Range = new UGameMomentumRange;
        auto* Damage = new UGameBuffMomentumDamageParams();
        Damage->BuffType = BT_MOMENTUM_DAMAGE;
        Damage->Lifetime = 77;
        D.MomentumData->MomentumRanges[0]->DamageBuff = Damage;
        auto* Metronome = new UGameBuffMetronomeMiniGameParams();
        Metronome->BuffType = BT_METRONOME_GAME;
        new (Metronome->Stage) UGameBuffMetronomeMiniGameStageParams*(new UGameBuffMetronomeMiniGameStageParams());
        new (D.MomentumData->MomentumRanges[0]->BuffList) UGameBuffParametersBase*(Metronome);
        Whole = CharacterDataBytes(D);
        // The buff records hang from the momentum data and get no delete of their own here.
        DeleteMomentumData(D.MomentumData);
        // Everything before the momentum flag is the plain record's.
        Whole.erase(Whole.begin(), Whole.begin() + ptrdiff_t(Head));
        Whole.insert(Whole.begin(), Plain.begin(), Plain.end() - 4);
    }
    struct Case {
        const char* Rule;
        std::vector<uint8_t> File;
        const char* Line;
    };
    // Overwrites four bytes of a copy, so the whole file stays intact for the other cases. At
    // FirstRecord those bytes are the type code of the damage buff.
    auto Patched = [&](size_t At, uint32_t Value) {
        std::vector<uint8_t> F = Whole;
        BeWrite32(&F[At], Value);
        return F;
    };
    auto Cut = [&](size_t Size) { return std::vector<uint8_t>(Whole.begin(), Whole.begin() + ptrdiff_t(Size)); };
    // The 120 bytes are 8 for the two empty lists and 4 * 28 for the other ranges, each with seven
    // four-byte values. Cutting 121 therefore removes just the last byte of the metronome record.
    const Case Cases[] = {
        {"whole", Whole, ""},
        {"cut inside the damage buff", Cut(FirstRecord + 10),
         "LoadCharacterDataFile: damaged buff record in TMPLATES/DATATTBE.BIN\n"},
        // After the list: two empty lists, then four ranges of a minimum, three empty records and three
        // empty lists (120 bytes).
        {"cut a byte before the metronome record's end", Cut(Whole.size() - 121),
         "LoadCharacterDataFile: damaged buff record in TMPLATES/DATATTBE.BIN\n"},
        {"a type code out of range", Patched(FirstRecord, 0x7FFFFFFFu),
         "LoadCharacterDataFile: damaged buff record in TMPLATES/DATATTBE.BIN\n"},
        {"a type code with no record class", Patched(FirstRecord, 31),
         "LoadCharacterDataFile: damaged buff record in TMPLATES/DATATTBE.BIN\n"},
        {"cut inside the range's minimum", Cut(FirstRecord - 2),
         "LoadCharacterDataFile: truncated field in TMPLATES/DATATTBE.BIN\n"},
    };
    for (const Case& c : Cases) {
        ReportCapture Report;
        UGameCharacterData* D = Load(c.File);
        // The buff reader's own warning for each empty record (type code 0) is not about damage.
        std::string Text = Report.Text();
        const std::string Skipped = "Buff import warning - buff type skipped";
        for (size_t At; (At = Text.find(Skipped)) != std::string::npos;) Text.erase(At, Skipped.size());
        EXPECT_EQ(Text, c.Line) << c.Rule;
        // This field comes before the momentum flag, so damage behind the flag must not disturb
        // it.
        EXPECT_EQ(D->AudioGruntAsset, 5) << c.Rule;
        // Momentum data is there even after a damaged read, so each case has some to release.
        ASSERT_NE(D->MomentumData, nullptr) << c.Rule;
        if (c.Line[0] == 0) {
            const UGameMomentumRange* Range = D->MomentumData->MomentumRanges[0];
            ASSERT_NE(Range->DamageBuff, nullptr);
            EXPECT_EQ(Range->DamageBuff->Lifetime, 77);
            EXPECT_EQ(Range->BuffList.Num(), 1);
        }
        // Released here because TearDown does not do it. Clearing the pointer keeps the record,
        // which lives on until then, from holding a dangling one.
        DeleteMomentumData(D->MomentumData);
        D->MomentumData = nullptr;
    }
}

TEST_F(CharacterDataTest, ANameFillingItsFieldEndsAtTheField) {
    std::vector<uint8_t> File = Bytes({});
    // With every byte of the name field in use, the reader has to stop at the field's length and
    // not run on into the data behind it.
    for (size_t i = 0; i < CHARACTER_TEXT_BYTES; ++i) File[i] = 'N';  // no terminator in the field
    UGameCharacterData* D = Load(File);
    EXPECT_EQ(std::string(D->CharacterName.GetName()), std::string(CHARACTER_TEXT_BYTES, 'N'));
    EXPECT_STREQ(*D->IntroCinemaLevelName, "INTRO01");
}

TEST_F(CharacterDataTest, AMissingFileGivesAZeroRecordAndOnlyTheFileLayersLine) {
    ReportCapture Report;
    // Loaded without the fixture's helper, so the record is not on its list and needs an owner
    // here. A file that cannot be opened still yields a record, never null.
    std::unique_ptr<UGameCharacterData> D(LoadCharacterDataFile("ZZ"));
    EXPECT_EQ(Report.Text(), "Fileopen: Unable to open file \"TMPLATES/DATAZZBE.BIN\"\n");
    EXPECT_EQ(D->ClassType, 0);
    EXPECT_EQ(D->Scale, 0.0f);
    AGamePawn Pawn;
    D->SetupPawnComponents(&Pawn);
    EXPECT_EQ(Pawn.m_Head.total, 1000);
    EXPECT_EQ(Pawn.StunLimit, 1000);
    EXPECT_EQ(Pawn.MaximumMomentum, 0.0f);
    // The zeroed record answers 0, whereas a pawn with no record at all answers 255, as the next
    // test shows.
    EXPECT_EQ(Pawn.CTA_GetClassType(), 0);
}

TEST(CharacterAccessors, APawnWithoutARecordAnswersTheDefaults) {
    AGamePawn Pawn;
    EXPECT_EQ(Pawn.CTA_GetClassType(), 255);
    // Attributes and timers answer -1, which differs from the 0 of a zeroed record. The ability
    // count is 0, and asking for any index, such as 3, gives 0 too.
    EXPECT_EQ(Pawn.CTA_GetGrapplingAttr(), -1);
    EXPECT_EQ(Pawn.CTA_GetPowerAttr(), -1);
    EXPECT_EQ(Pawn.CTA_GetCounterDecayTimer_Easy(), -1.0f);
    EXPECT_EQ(Pawn.CTA_GetCounterDecayTimer_Norm(), -1.0f);
    EXPECT_EQ(Pawn.CTA_GetCounterDecayTimer_Hard(), -1.0f);
    EXPECT_EQ(Pawn.CTA_GetNumMBAbilities(), 0);
    EXPECT_EQ(Pawn.CTA_GetMBAbility(3), 0);
    EXPECT_EQ(Pawn.CTA_GetMomentumData(), nullptr);
    EXPECT_EQ(Pawn.CTA_GetPowerTable(), nullptr);
    EXPECT_EQ(Pawn.CTA_GetGrapplingTable(), nullptr);
}

TEST_F(CharacterDataTest, AccessorsReadThePawnsRecord) {
    UGameCharacterData* D = Load(Bytes({}));
    AGamePawn Pawn;
    // Attaches the record to the pawn; from here on the accessors return the file's values in
    // place of the defaults.
    D->SetupPawnComponents(&Pawn);
    EXPECT_EQ(Pawn.CTA_GetClassType(), 4);
    EXPECT_EQ(Pawn.CTA_GetPowerAttr(), 11);
    EXPECT_EQ(Pawn.CTA_GetCounterDecayTimer_Hard(), 0.5f);
    EXPECT_EQ(Pawn.CTA_GetNumMBAbilities(), 2);
    EXPECT_EQ(Pawn.CTA_GetMBAbility(0), 7);
}

}  // namespace
