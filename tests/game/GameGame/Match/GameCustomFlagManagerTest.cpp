// Custom flags: the two compiled-in lists, their bits in the pawn's words, and the reports.
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"

#include <gtest/gtest.h>

#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// The engine kernel is started before the first FName or manager is used. The manager knows the
// lists and bits, while the values live in m_Flags, which AllocateFlags must size before a flag
// can be written.
class CustomFlagTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        m_Manager = GameCustomFlagManager::Singleton();
        m_Manager->AllocateFlags(m_Flags);
    }
    // Dropping the singleton makes the next Singleton call build a new manager, so no test
    // inherits this one.
    void TearDown() override { GameCustomFlagManager::Release(); }
    GameCustomFlagManager* m_Manager = nullptr;
    FGamePawnCustomFlags m_Flags;
};

// Persistent picks the word the flag is expected in: 0 for m_aiCustomFlags, 1 for
// m_aiCustomFlags_NoReset. Bit is the position inside that word.
struct FlagCase {
    const char* Rule;
    const char* Name;
    int Persistent;
    int Bit;
};

class CustomFlagBitTest : public CustomFlagTest, public testing::WithParamInterface<FlagCase> {};

// NoPin, for example, must leave 1 << 10 = 1024 in the resettable word and 0 in the persistent
// one. Setting twice shows that a repeat neither toggles the bit nor carries into the next.
TEST_P(CustomFlagBitTest, AFlagLivesInItsListsBit) {
    m_Manager->SetFlag(m_Flags, FName(GetParam().Name), 1);
    m_Manager->SetFlag(m_Flags, FName(GetParam().Name), 1);
    const int32_t word = GetParam().Persistent ? m_Flags.m_aiCustomFlags_NoReset(0) : m_Flags.m_aiCustomFlags(0);
    const int32_t other = GetParam().Persistent ? m_Flags.m_aiCustomFlags(0) : m_Flags.m_aiCustomFlags_NoReset(0);
    EXPECT_EQ(word, 1 << GetParam().Bit);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(m_Manager->GetFlag(m_Flags, FName(GetParam().Name)), 1);
    // Clearing twice must leave the flag off, which a toggle would not.
    m_Manager->SetFlag(m_Flags, FName(GetParam().Name), 0);
    m_Manager->SetFlag(m_Flags, FName(GetParam().Name), 0);
    EXPECT_EQ(m_Manager->GetFlag(m_Flags, FName(GetParam().Name)), 0);
}

INSTANTIATE_TEST_SUITE_P(CustomFlags, CustomFlagBitTest,
                         testing::Values(FlagCase{"NoPin is resettable bit 10", "NoPin", 0, 10},
                                         FlagCase{"KnockOut_NoReset is persistent bit 17", "KnockOut_NoReset", 1, 17},
                                         FlagCase{"a name in both lists is the resettable one", "FinisherFxVictimHit", 0, 8},
                                         FlagCase{"DQElimWalkout is its own persistent bit", "DQElimWalkout", 1, 15}),
                         RuleName<FlagCase>);

// The set and the get each print the line, so two calls give two lines; the report is not limited
// to the first. Neither word changes.
TEST_F(CustomFlagTest, AnUnlistedNameIsReportedOnEveryCallAndReadsZero) {
    ReportCapture report;
    m_Manager->SetFlag(m_Flags, FName("Foo"), 1);
    EXPECT_EQ(m_Manager->GetFlag(m_Flags, FName("Foo")), 0);
    EXPECT_EQ(report.Text(), "Foo is not listed in the CustomFlags section of DefaultGame.ini\n"
                             "Foo is not listed in the CustomFlags section of DefaultGame.ini\n");
    EXPECT_EQ(m_Flags.m_aiCustomFlags(0), 0);
    EXPECT_EQ(m_Flags.m_aiCustomFlags_NoReset(0), 0);
}

// The trace depends on the name alone: a value of 0 prints it as well.
TEST_F(CustomFlagTest, SettingDQEliminatedTracesWhateverTheValue) {
    ReportCapture report;
    m_Manager->SetFlag(m_Flags, FName("DQ_Eliminated"), 0);
    EXPECT_EQ(report.Text(), "Found flag set\n");
}

// The set bit survives the release because it is stored in m_Flags, and the new manager maps the
// name to the same bit. Calling AllocateFlags again on sized words zeroes them.
TEST_F(CustomFlagTest, EachListGetsOneZeroedWordAndAReleasedManagerComesBackTheSame) {
    EXPECT_EQ(m_Flags.m_aiCustomFlags.Num(), 1);
    EXPECT_EQ(m_Flags.m_aiCustomFlags_NoReset.Num(), 1);
    m_Manager->SetFlag(m_Flags, FName("StunFX_ON_NoReset"), 1);
    GameCustomFlagManager::Release();
    EXPECT_EQ(g_GameCustomFlagManager, nullptr);
    m_Manager = GameCustomFlagManager::Singleton();
    EXPECT_EQ(m_Manager->GetFlag(m_Flags, FName("StunFX_ON_NoReset")), 1);
    m_Manager->AllocateFlags(m_Flags);
    EXPECT_EQ(m_Manager->GetFlag(m_Flags, FName("StunFX_ON_NoReset")), 0);
}

// A read on arrays without words answers 0, while a write is fatal. The array named in the
// assertion shows which list the name was found in: NoPin is resettable, FxEliminate persistent.
TEST_F(CustomFlagTest, UnsizedWordsReadZeroAndCannotBeWritten) {
    FGamePawnCustomFlags unsized;
    EXPECT_EQ(m_Manager->GetFlag(unsized, FName("NoPin")), 0);
    EXPECT_DEATH(m_Manager->SetFlag(unsized, FName("NoPin"), 1),
                 QuotedAssert("oFlags.m_aiCustomFlags.Num() > iEntry", "GameCustomFlagManager"));
    EXPECT_DEATH(m_Manager->SetFlag(unsized, FName("FxEliminate"), 1),
                 QuotedAssert("oFlags.m_aiCustomFlags_NoReset.Num() > iEntry", "GameCustomFlagManager"));
}

}  // namespace
