// The interface sounds: an index plays its symbol's sound with the effects mix, and nothing plays for an
// index outside the table, a volume of 0 or a near-opaque fade.
#include <gtest/gtest.h>

#include "GameTables.h"
#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/UISounds.h"
#include "tests/engine/sound/SoundFixture.h"

namespace {

class UISoundsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SfxSetSfxVolume(1.0f);
        // Sound 0 of the bank bound to data id 5 answers the symbol of every index.
        LoadBank("UISFX", {{"BEEP", TestTone(1000), 32000}}, 5);
        for (int i = 0; i < UI_SOUND_COUNT; ++i) Symbol(uint32_t(g_UISoundSymbols[i]), 5 << 16);
        m_Saved = g_GameSettings.m_Current;
        m_SavedMix = g_GameSettings.m_sfxVolumeMix;
        g_GameSettings.m_Current.effectsVolume = 10;
        g_GameSettings.m_Current.gameVolume = 10;
        g_GameSettings.m_sfxVolumeMix = Mix(0.5f, 0.25f);
        m_View = {};
        m_SavedView = DrawContext.viewport;
        DrawContext.viewport = &m_View;
    }
    void TearDown() override {
        DrawContext.viewport = m_SavedView;
        g_GameSettings.m_Current = m_Saved;
        g_GameSettings.m_sfxVolumeMix = m_SavedMix;
        SoundTest::TearDown();
    }
    // How many effect channels play.
    static int Playing() {
        int n = 0;
        for (uint32_t c = 0; c < AUDIO_CHANNEL_COUNT; ++c) n += SfxIsPlaying(c) ? 1 : 0;
        return n;
    }
    decltype(g_GameSettings.m_Current) m_Saved{};
    s_VOLUME_MIX m_SavedMix{};
    s_viewport m_View{};
    s_viewport* m_SavedView = nullptr;
};

TEST_F(UISoundsTest, AnIndexPlaysItsSymbolsSoundOnceWithTheEffectsMix) {
    EXPECT_EQ(UISoundIds(EUISound_Accept), int32_t(0x80000000u | 4625u));
    PlayUISound(EUISound_Accept);
    ASSERT_EQ(Playing(), 1);
    EXPECT_EQ(SfxGetId(0), 0);  // sound 0 of the bank bound to data id 5
    EXPECT_TRUE(SfxIsSameBank(5 << 16, 0));
    EXPECT_FALSE(ChannelStatus[0].header.flags & CHANNEL_FLAG_LOOPED);
}

TEST_F(UISoundsTest, NothingPlaysOutsideTheTableAtVolumeZeroOrUnderANearOpaqueFade) {
    struct Case {
        const char* Rule;
        int Index;
        uint32_t Effects, Game, FadeAlpha;
        int Plays;
    };
    const Case Cases[] = {
        {"index 32", 32, 10, 10, 0, 0},
        {"index -1", -1, 10, 10, 0, 0},
        {"effects volume 0", 3, 0, 10, 0, 0},
        {"game volume 0", 3, 10, 0, 0, 0},
        {"fade alpha 200", 3, 10, 10, 200, 0},
        {"fade alpha 199", 3, 10, 10, 199, 1},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Rule);
        SfxStopAll();
        RunAudioFrames(2);
        g_GameSettings.m_Current.effectsVolume = c.Effects;
        g_GameSettings.m_Current.gameVolume = c.Game;
        m_View.fadeColor = 0x10203000u | c.FadeAlpha;
        PlayUISound(c.Index);
        EXPECT_EQ(Playing(), c.Plays);
    }
}

// A wrestler's momentum filling starts the impact and its sound; while the impact runs, the momentum full
// again plays the second sound once, after the play-sound flag is raised.
TEST_F(UISoundsTest, AFullMomentumPlaysTheImpactSoundsOnce) {
    LoadBank("IMPACT", {{"START", TestTone(400), 32000}, {"FULL", TestTone(400), 32000}}, 6);
    Symbol(uint32_t(g_UISoundSymbols[EUISound_ImpactStart]), 6 << 16);
    Symbol(uint32_t(g_UISoundSymbols[EUISound_ImpactFull]), (6 << 16) | 1);
    AGamePawn Pawn;
    Pawn.MaximumMomentum = 1000.0f;
    Pawn.ImpactMultiplier = 1.0f;
    Pawn.AddMomentum(1500);
    ASSERT_EQ(Playing(), 1);
    EXPECT_EQ(SfxGetId(0), 0);  // "START"
    EXPECT_TRUE(SfxIsSameBank(6 << 16, 0));
    EXPECT_EQ(Pawn.bImpactActive, 1);  // the impact window runs: no second start sound
    Pawn.AddMomentum(10);
    EXPECT_EQ(Playing(), 1);
    Pawn.bPlayImpactSound = 1;
    Pawn.AddMomentum(10);
    ASSERT_EQ(Playing(), 2);
    EXPECT_EQ(SfxGetId(1), 1);  // "FULL"
    EXPECT_TRUE(SfxIsSameBank(6 << 16, 1));
    EXPECT_EQ(Pawn.bPlayImpactSound, 0);
    Pawn.AddMomentum(10);
    EXPECT_EQ(Playing(), 2);
}

}  // namespace
