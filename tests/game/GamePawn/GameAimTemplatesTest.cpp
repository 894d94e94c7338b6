// The aim templates "ANS/AIM_TPL.BIN": whole records are read by name; a damaged file is reported by
// name, and a damaged record is left out so that its name finds no template.
#include "game/GamePawn/GameAimTemplates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Builds aim template files in memory, spoils them in one place each, and checks what the loader
// keeps and what it reports. Records become bytes through AimTemplateRecordWrite, the bytes go to
// disc under the fixture's folder, and AimBoneStartup reads them back. The outcome is read from
// shared state, AimTemplateCount and GetTemplateInfo, so each load is closed with AimBoneShutdown
// before the next case starts.
FAimTemplateRecord Record(const char* Name, const char* Bone = "Spine2") {
    FAimTemplateRecord R = {};
    std::snprintf(R.Name, sizeof R.Name, "%s", Name);
    std::snprintf(R.BoneName, sizeof R.BoneName, "%s", Bone);
    std::snprintf(R.EndEffectorBoneName, sizeof R.EndEffectorBoneName, "RightHand");
    std::snprintf(R.PlaneOfMotionBoneName, sizeof R.PlaneOfMotionBoneName, "Spine1");
    R.MinAngle = -10.0f;
    R.MaxAngle = 30.0f;
    return R;
}

// The records are joined with no header or padding, so the file length is the record count times
// AIM_TEMPLATE_RECORD_BYTES.
std::vector<uint8_t> TemplateBytes(const std::vector<FAimTemplateRecord>& Records) {
    std::vector<uint8_t> Out;
    for (const FAimTemplateRecord& R : Records) {
        uint8_t Raw[AIM_TEMPLATE_RECORD_BYTES];
        AimTemplateRecordWrite(R, Raw);
        Out.insert(Out.end(), Raw, Raw + AIM_TEMPLATE_RECORD_BYTES);
    }
    return Out;
}

class AimTemplateFileTest : public DiscFolderTest {
protected:
    void TearDown() override {
        // A failed ASSERT_NE leaves the test before the loop's own shutdown, so the templates are
        // released here as well.
        AimBoneShutdown();
        DiscFolderTest::TearDown();
    }
};

TEST_F(AimTemplateFileTest, DamageIsReportedByFileAndRecordAndTheDamagedRecordIsLeftOut) {
    const std::vector<uint8_t> Whole = TemplateBytes({Record("PUNCH"), Record("KICK")});
    // 256 / 2 + 10 = 138 bytes: the first record whole and ten bytes of the second.
    std::vector<uint8_t> Half(Whole.begin(), Whole.begin() + ptrdiff_t(Whole.size() / 2 + 10));
    // The length stays a multiple of 128, so only the bone name can give this record away.
    std::vector<uint8_t> Flipped = TemplateBytes({Record("PUNCH"), Record("KICK", "Spxne2")});
    std::vector<uint8_t> NotANumber = Whole;
    // Byte 256 - 12 = 244 starts the field; the value written is a quiet NaN.
    BeWrite32(&NotANumber[AIM_TEMPLATE_RECORD_BYTES * 2 - 12], 0x7FC00000u);  // the second record's maximum
    const struct {
        const char* Rule;
        std::vector<uint8_t> File;
        int32_t Count;
        bool KickFound;
        const char* Line;
    } Cases[] = {
        {"whole", Whole, 2, true, ""},
        {"cut inside the second record", Half, 1, false,
         "AimBoneStartup: ANS/AIM_TPL.BIN is damaged (138 bytes, not whole records of 128)\n"},
        {"a bone name flipped", Flipped, 1, false,
         "AimBoneStartup: ANS/AIM_TPL.BIN is damaged (record 1, \"KICK\": a bone the game does not know)\n"},
        {"an angle that is no number", NotANumber, 1, false,
         "AimBoneStartup: ANS/AIM_TPL.BIN is damaged (record 1, \"KICK\": an angle that is not a number)\n"},
    };
    for (const auto& c : Cases) {
        Write("ANS/AIM_TPL.BIN", c.File);
        // A new capture per case, made before the load, so the compared text holds this load's
        // lines alone.
        ReportCapture Report;
        AimBoneStartup();
        EXPECT_EQ(Report.Text(), c.Line) << c.Rule;
        EXPECT_EQ(AimTemplateCount, c.Count) << c.Rule;
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_NE(GetTemplateInfo(FName("PUNCH")), nullptr) << c.Rule;
        EXPECT_EQ(GetTemplateInfo(FName("PUNCH"))->MaxAngle, 30.0f);
        EXPECT_EQ(GetTemplateInfo(FName("KICK")) != nullptr, c.KickFound) << c.Rule;
        AimBoneShutdown();
    }
}

}  // namespace
