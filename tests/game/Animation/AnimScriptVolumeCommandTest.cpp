// The hit-volume and counter-volume commands: how the hit-volume command reads its attack-trigger
// string, and what the commands write into the pawn.
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"

#include <gtest/gtest.h>

#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// The hit-volume command read from an image with that attack-trigger string.
void ReadEnable(ZQ_AnimScriptCmd_EnableHitVolume& Cmd, const char* Trigger) {
    // The values have to be written in the order Serialize reads them: a string, two floats, then
    // the trigger string.
    BeWriter image = Image();
    Str(image, "RightHand");
    image.F32(1.0f).F32(1.0f);
    Str(image, Trigger);
    TArray<uint8_t> bytes;
    for (uint8_t b : image.Bytes()) new (bytes) uint8_t(b);
    FMemoryReader reader(bytes);
    Cmd.Serialize(reader, nullptr);
}

// Row is the expected index into the attack-trigger table, or -1 for no trigger.
struct TriggerCase {
    const char* Rule;
    const char* Text;
    int32_t Row;
};
class AttackTriggerStringTest : public AnimScriptTest, public testing::WithParamInterface<TriggerCase> {};

// The text up to the first point is a group and is dropped; the rest must equal a row's name. A
// row name may itself hold a point, so cutting at the last point would lose row 81.
TEST_P(AttackTriggerStringTest, NamesTheRowBehindTheFirstPoint) {
    ZQ_AnimScriptCmd_EnableHitVolume Cmd;
    ReadEnable(Cmd, GetParam().Text);
    EXPECT_EQ(Cmd.triggerNum, GetParam().Row);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, AttackTriggerStringTest,
    testing::Values(TriggerCase{"none", "None", -1}, TriggerCase{"none in small letters", "none", -1},
                    TriggerCase{"a grouped row", "ATTACKS.NORMAL_HIGH", 0},
                    TriggerCase{"a puppet row", "ATTACKS.PUPPET_ON_HIT", 2},
                    TriggerCase{"the row with a point behind a further prefix",
                                "TRIGGERS.TABLES_TRIGGERS.TABLEBREAKTRIGGER", 81}),
    RuleName<TriggerCase>);

TEST_F(AnimScriptTest, TheRowWithAPointIsNotMatchedByItsOwnPrefix) {
    // Here TABLES_TRIGGERS is taken for the group, which leaves TABLEBREAKTRIGGER, and no row has
    // that name alone.
    EXPECT_EQ(AttackTriggerRowOfString("TABLES_TRIGGERS.TABLEBREAKTRIGGER"), -1);
    EXPECT_EQ(AttackTriggerRowOfString("NORMAL_HIGH"), -1);  // no group prefix
}

TEST_F(AnimScriptTest, AnUnknownAttackTriggerStopsTheLoad) {
    ZQ_AnimScriptCmd_EnableHitVolume Cmd;
    // The lookup happens in Serialize, so a misspelt name fails at load time and not when the
    // command runs. The message gives the name without its group. None also yields -1, but is
    // accepted.
    EXPECT_DEATH(ReadEnable(Cmd, "ATTACKS.NO_SUCH_BLOW"),
                 BareAssert("triggerNum >= 0", "ZQ_AnimScriptCommands", "Unknown Trigger NO_SUCH_BLOW\n"));
}

TEST(DamageSetterColumns, FollowTheCombatType) {
    UZQ_DamageSetter Setter;
    Setter.Strike = 10;
    Setter.Strike_Impact = 3;
    Setter.Strike_Stun = 4;
    Setter.Strike_StylePoints = 1;
    Setter.ExtremeSignature = 50;
    Setter.ExtremeSignature_StylePoints = 16;
    // The combat type selects which group of the setter's columns is returned: type 1 gives the
    // Strike values.
    const FDamageSetterColumns Strike = DamageSetterColumns(&Setter, 1);
    EXPECT_EQ(Strike.Damage * Strike.Impact, 30);
    EXPECT_EQ(Strike.Stun, 4);
    EXPECT_EQ(Strike.StylePoints, 1);
    // These types have no damage or impact even though the setter is filled.
    for (uint8_t Wide : {12, 13, 19}) {
        const FDamageSetterColumns None = DamageSetterColumns(&Setter, Wide);
        EXPECT_EQ(None.Damage, 0);
        EXPECT_EQ(None.Impact, 0);
    }
    EXPECT_EQ(DamageSetterColumns(&Setter, 15).Impact, 0);
    EXPECT_EQ(DamageSetterColumns(&Setter, 15).StylePoints, 16);
    // A null setter is allowed and gives zero damage.
    EXPECT_EQ(DamageSetterColumns(nullptr, 1).Damage, 0);
}

}  // namespace
