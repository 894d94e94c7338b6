// The damage setter: file names by style, the file's order against the record's, a missing or short
// file, and the reaction-state hold of the pawn.
#include "game/GameGame/Match/ZQ_DamageSetter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/GamePawn/GamePawn.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/BeWriter.h"

namespace {

// Checks how a damage setter gets from a style value to a filled record. The first tests cover the
// file name for a style and the field list that describes the file. The next ones write a file
// into the test's own disc folder, call LoadData with the matching style, and compare the record
// and the captured report text. The last test needs no disc and follows the pawn's reaction-state
// hold.
struct StyleCase {
    uint32_t Style;
    const char* File;
};

TEST(DamageSetterFiles, EachStyleNamesItsFile) {
    // The style is matched as a whole value, not bit by bit: 0x30 holds the bits of both 0x10 and
    // 0x20, yet gets the general DAMBE file.
    const StyleCase Cases[] = {{0x10, "DAMSETS/DAMACRBE.BIN"}, {0x20, "DAMSETS/DAMBRABE.BIN"},
                               {0x40, "DAMSETS/DAMGRABE.BIN"}, {0x80, "DAMSETS/DAMBGMBE.BIN"},
                               {0, "DAMSETS/DAMBSABE.BIN"},    {0x30, "DAMSETS/DAMBE.BIN"}};
    for (const StyleCase& c : Cases) {
        char Name[64];
        DamageSetterFileName(Name, sizeof(Name), c.Style);
        EXPECT_STREQ(Name, c.File) << c.Style;
    }
}

TEST(DamageSetterFiles, TheFieldListCoversTheFileAndTheRecordOnce) {
    uint32_t Bytes = 0;
    std::set<size_t> Offsets;
    for (const FDamageSetterField& F : DamageSetterFileFields) {
        // Only U8 fields take one byte. The sum is 51 ints and 30 floats of four bytes plus 16
        // single bytes: 204 + 120 + 16 = 340.
        Bytes += F.Kind == EDamageSetterField::U8 ? 1 : 4;
        // A repeated offset would mean that two file fields land in the same member of the record.
        EXPECT_TRUE(Offsets.insert(F.Offset).second) << F.Name;
    }
    EXPECT_EQ(Bytes, DAMAGE_SETTER_FILE_BYTES);
}

class DamageSetterTest : public DiscFolderTest {};

TEST_F(DamageSetterTest, ReadsTheFileOrderIntoTheRecord) {
    // Each 4-byte slot holds its own offset; floats are the offset as a float; bytes 324.. their offset - 300.
    BeWriter File;
    // The first slot holds 100 instead of its offset 0, which could not be told from a field that
    // was never read.
    for (uint32_t At = 0; At < 204; At += 4) File.S32(int32_t(At == 0 ? 100 : At));
    for (uint32_t At = 204; At < 324; At += 4) File.F32(float(At));
    // Offsets from 324 on do not fit in a byte, so 300 is taken off: 324 becomes 24 and 339
    // becomes 39.
    for (uint32_t At = 324; At < 340; ++At) File.U8(uint8_t(At - 300));
    Write("DAMSETS/DAMGRABE.BIN", File.Bytes());
    UZQ_DamageSetter S;
    S.LoadData(0x40);
    EXPECT_EQ(S.Strike, 100);
    EXPECT_EQ(S.StrongStrike, 4);
    EXPECT_EQ(S.Strike_Impact, 52);            // the thirteen damage ints come first
    EXPECT_EQ(S.RunningStrongGrab_Stun, 152);  // last of the 39
    EXPECT_EQ(S.ExtremeSignature, 156);
    EXPECT_EQ(S.WeaponsStrong_HeldDamage, 196);
    EXPECT_EQ(S.FinisherCostAttempt, 200);
    EXPECT_EQ(S.Strike_Momentum_Multiplier_Attack, 204.0f);
    // A move's two multipliers are not neighbours in the file: the victim's lies fourteen floats
    // after the attacker's, 204 + 14 * 4 = 260.
    EXPECT_EQ(S.Strike_Momentum_Multiplier_Victim, 260.0f);
    EXPECT_EQ(S.RunningStrongGrab_Momentum_Multiplier_Victim, 312.0f);
    EXPECT_EQ(S.EnergyCostRun, 316.0f);
    EXPECT_EQ(S.SignatureDamageMultiplier, 320.0f);
    EXPECT_EQ(S.Strike_StylePoints, 24);
    EXPECT_EQ(S.ChargedGrab_StylePoints, 39);
}

TEST_F(DamageSetterTest, AMissingFileLeavesTheZeroedSetterAndOnlyTheFileLayersLine) {
    ReportCapture Report;
    UZQ_DamageSetter S;
    S.LoadData(0x30);
    EXPECT_EQ(Report.Text(), "Fileopen: Unable to open file \"DAMSETS/DAMBE.BIN\"\n");
    EXPECT_EQ(S.Strike, 0);
    EXPECT_EQ(S.EnergyCostRun, 0.0f);
    EXPECT_EQ(S.ChargedGrab_StylePoints, 0);
}

TEST_F(DamageSetterTest, AShortFileFillsOnlyWhatItHolds) {
    BeWriter File;
    File.S32(7).S32(8);
    Write("DAMSETS/DAMACRBE.BIN", File.Bytes());
    UZQ_DamageSetter S;
    // Lies beyond the eight bytes of the file. That 55 survives shows that LoadData does not clear
    // the record first.
    S.Grab = 55;
    S.LoadData(0x10);
    EXPECT_EQ(S.Strike, 7);
    EXPECT_EQ(S.StrongStrike, 8);
    EXPECT_EQ(S.Grab, 55);
}

// A whole file of 340 bytes with the first multiplier replaced.
std::vector<uint8_t> SetterFile(uint32_t FirstMultiplierBits) {
    BeWriter File;
    for (uint32_t At = 0; At < 204; At += 4) File.S32(12);
    // Written as raw bits so that a case can also pass a NaN or an infinity.
    File.U32(FirstMultiplierBits);
    for (uint32_t At = 208; At < 324; At += 4) File.F32(1.0f);
    for (uint32_t At = 324; At < 340; ++At) File.U8(3);
    return File.Bytes();
}

TEST_F(DamageSetterTest, ADamagedFileIsReportedByName) {
    struct Case {
        const char* Rule;
        std::vector<uint8_t> Bytes;
        const char* Line;  // empty: nothing to report
        // The value expected after the load; -1 is what the field is set to beforehand, so it
        // means that nothing was stored.
        float FirstMultiplier;
    };
    std::vector<uint8_t> Padded = SetterFile(0x3F800000u);
    // 340 rounded up to a multiple of 32 is 352, a size accepted without a report.
    Padded.resize(352, 0);  // as a disc pads it
    std::vector<uint8_t> Long = Padded;
    Long.push_back(0);
    // At 170 bytes the file ends before offset 204, so the multiplier is not reached. At 353 bytes
    // the size is reported, but the fields are still loaded. A multiplier that is not finite is
    // reported by its field name and not stored.
    const Case Cases[] = {
        {"whole", SetterFile(0x40000000u), "", 2.0f},
        {"truncated to half", std::vector<uint8_t>(170, 0x7F),
         "DamageSetter: DAMSETS/DAMGRABE.BIN is damaged (170 bytes, 340 expected)\n", -1.0f},
        {"padded to 32 bytes", Padded, "", 1.0f},
        {"a byte longer than its padding", Long,
         "DamageSetter: DAMSETS/DAMGRABE.BIN is damaged (353 bytes, 340 expected)\n", 1.0f},
        {"a multiplier that is not a number", SetterFile(0x7FC00000u),
         "DamageSetter: DAMSETS/DAMGRABE.BIN is damaged (Strike_Momentum_Multiplier_Attack is not a finite "
         "number)\n",
         -1.0f},
        {"an infinite multiplier", SetterFile(0x7F800000u),
         "DamageSetter: DAMSETS/DAMGRABE.BIN is damaged (Strike_Momentum_Multiplier_Attack is not a finite "
         "number)\n",
         -1.0f},
    };
    for (const Case& c : Cases) {
        Write("DAMSETS/DAMGRABE.BIN", c.Bytes);
        ReportCapture Report;
        UZQ_DamageSetter S;
        S.Strike_Momentum_Multiplier_Attack = -1.0f;
        S.LoadData(0x40);
        EXPECT_EQ(Report.Text(), c.Line) << c.Rule;
        EXPECT_EQ(S.Strike_Momentum_Multiplier_Attack, c.FirstMultiplier) << c.Rule;
    }
}

TEST(ReactionHold, ReportsTheHeldStateUntilTheTimerRunsOut) {
    AGamePawn P;
    P.CurrentReactionState = 3;
    P.HoldCurrentReactionSet(2);
    P.CurrentReactionState = 5;
    EXPECT_EQ(P.GetCurrentReactionSet(), 3);
    // Reading the state does not run the timer down, so the test lowers it by hand. With 1 frame
    // left the held 3 still hides the live 5.
    --P.OverrideReactionStateTimer;
    EXPECT_EQ(P.GetCurrentReactionSet(), 3);
    // A new hold during a running one keeps the held state and restarts the count.
    P.HoldCurrentReactionSet(2);
    EXPECT_EQ(P.OverrideReactionStateTimer, 2);
    EXPECT_EQ(P.OverrideReactionState, 3);
    P.OverrideReactionStateTimer = 0;
    EXPECT_EQ(P.GetCurrentReactionSet(), 5);
    // A hold of 0 frames only copies the state.
    P.HoldCurrentReactionSet(0);
    P.CurrentReactionState = 6;
    EXPECT_EQ(P.GetCurrentReactionSet(), 6);
}

}  // namespace
