// The in-match HUD: its start-up and end, the panels' meters, hit flash and slide, the dimmers, the
// letterbox, the facade's player checks and a drawn frame.
#include "game/GameGame/Presentation/InGameHUD.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/QorThread.h"
#include "game/GameGame/Presentation/GamePlayerMessaging.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/game/GameGame/Presentation/HUDFixture.h"

TEST_F(HUDTest, HealthShowsTheLowerQuarterFullAndTheCurrentOneByItsShare) {
    Boot();
    StartHUD();
    const struct {
        float health;
        uint32_t fullBody, currentBody;
        float width;
        bool pulsing;
    } cases[] = {
        {37.0f, 10, 12, 43.68f, false},  // 148 of 400: the second quarter 48 % filled
        {25.0f, 10, 12, 0.0f, false},    // exactly a quarter: the next level is empty
        {0.0f, 8, 10, 91.0f, true},      // nothing left: the first level pulses at full width
        {100.0f, 16, 18, 0.0f, false},
    };
    PlayerHUDElement& Panel = HUD.m_PlayerHUD[0];
    for (const auto& c : cases) {
        Panel.m_HealthValue = c.health;
        const PlayerHUDElement::HealthLevels L = Panel.GetHealthLevels();
        EXPECT_EQ(L.previousBody, c.fullBody) << c.health;
        EXPECT_EQ(L.previousTip, c.fullBody + 1) << c.health;
        EXPECT_EQ(L.currentBody, c.currentBody) << c.health;
        EXPECT_EQ(L.currentTip, c.currentBody + 1) << c.health;
        EXPECT_NEAR(L.currentWidth, c.width, 1e-4f) << c.health;
        EXPECT_EQ(L.pulsing, c.pulsing) << c.health;
    }
}

TEST_F(HUDTest, ShownHealthFollowsTheBodyByATenthATick) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    m_Pawns[1].m_Body.Current = 995;  // 99.5 %
    Ticks(1);
    const PlayerHUDElement& Panel = HUD.m_PlayerHUD[1];
    EXPECT_FLOAT_EQ(Panel.m_CurrentHealth, 99.5f);
    EXPECT_FLOAT_EQ(Panel.m_HealthValue, 99.9f);
    Ticks(4);
    EXPECT_NEAR(Panel.m_HealthValue, 99.5f, 1e-4f);  // within a tenth it snaps
    EXPECT_FLOAT_EQ(HUD.m_PlayerHUD[0].m_HealthValue, 100.0f);
}

TEST_F(HUDTest, HitFlashFadesSlowerForBiggerHits) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    const struct {
        long damage;
        int ticks;  // until the flash is gone
    } cases[] = {{8, 64}, {1, 15}};
    for (const auto& c : cases) {
        PlayerHUDElement& Panel = HUD.m_PlayerHUD[0];
        Panel.PlayerHit(c.damage);
        Ticks(1);
        EXPECT_GT(Panel.m_HitFlashAlpha, 0) << c.damage;
        Ticks(c.ticks - 2);
        EXPECT_GT(Panel.m_HitFlashAlpha, 0) << c.damage;
        Ticks(1);
        EXPECT_EQ(Panel.m_HitFlashAlpha, 0) << c.damage;
    }
    // A hit starts at full alpha; the tick that takes it in also fades it.
    HUD.m_PlayerHUD[0].PlayerHit(8);
    Ticks(1);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HitFlashAlpha, 255 - 4);
}

TEST_F(HUDTest, PanelsSlideInWithinThreeQuartersOfASecond) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    const PlayerHUDElement& Left = HUD.m_PlayerHUD[0];
    const PlayerHUDElement& Right = HUD.m_PlayerHUD[1];
    EXPECT_EQ(Left.m_BuildMode, eHUDBuildMode_BuildOn);
    EXPECT_EQ(Left.m_BasePosition.x, 48.0f);
    EXPECT_EQ(Right.m_BasePosition.x, float(DrawContext.screenSize.x) - 48.0f);
    Ticks(1);
    EXPECT_LT(Left.m_Position.x, Left.m_BasePosition.x);    // off to the left
    EXPECT_GT(Right.m_Position.x, Right.m_BasePosition.x);  // off to the right
    Ticks(45);  // 0.75 s and a tick
    EXPECT_EQ(Left.m_BuildMode, eHUDBuildMode_OnScreen);
    EXPECT_EQ(Right.m_BuildMode, eHUDBuildMode_OnScreen);
    EXPECT_EQ(Left.m_Position.x, Left.m_BasePosition.x);
    EXPECT_EQ(Left.m_BuildOnAlpha, 0.0f);
}

TEST_F(HUDTest, EnergyAndFinisherFillTheirMeters) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    UGamePawnStatTracker& Stats = *m_Pawns[0].StatTracker;
    Stats.MaxEnergyLevel = 100.0f;
    Stats.MaxFinisherLevel = 100.0f;
    Stats.m_EnergyLevel = 50.0f;
    Stats.m_FinisherLevel = 100.0f;
    Ticks(1);
    const PlayerHUDElement& Panel = HUD.m_PlayerHUD[0];
    EXPECT_EQ(Panel.m_SuperMeterValue, 50);
    EXPECT_EQ(Panel.m_FinisherMeterValue, 100);
    EXPECT_EQ(Panel.m_ShouldTickFinisher, 1);
    Ticks(60 * 5);
    EXPECT_NEAR(Panel.m_SuperRatio, 0.5f, 1e-6f);
    EXPECT_EQ(Panel.m_SuperSectionsActive, 1);
    EXPECT_EQ(Panel.m_FinisherRatio, 1.0f);
    EXPECT_EQ(Panel.m_FinisherFullChaserRatio, 1.0f);
    EXPECT_EQ(Panel.m_FinisherReady, 1);
}

TEST_F(HUDTest, DimmerBoxSitsOnThePlateAndFadesInHalfASecondAndOutInOne) {
    Boot();
    StartHUD();
    PlayerHUDDimmer& Dimmer = HUD.m_PlayerHUDDimmer[0];
    const s_Irect16& Box = Dimmer.m_BoundingBox[0];
    EXPECT_EQ(Box.x, 6);
    EXPECT_EQ(Box.y, 17);
    EXPECT_EQ(Box.w, 160);
    EXPECT_EQ(Box.h, 53);
    const s_Vector2 Inside = {100.0f, 40.0f}, Outside = {300.0f, 300.0f};
    EXPECT_TRUE(Dimmer.Tick(10.0f, Inside, 1));
    EXPECT_TRUE(Dimmer.m_Active);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 255);
    EXPECT_TRUE(Dimmer.Tick(10.25f, Inside, 1));
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 165);  // half-way
    EXPECT_TRUE(Dimmer.Tick(10.5f, Inside, 1));
    EXPECT_EQ(Dimmer.m_CurrentAlphaIn, 75);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 75);
    // Another wrestler's head neither starts nor ends this one's fade.
    EXPECT_FALSE(Dimmer.Tick(11.0f, Outside, 0));
    EXPECT_FALSE(Dimmer.m_TransitionOut);
    EXPECT_FALSE(Dimmer.Tick(11.0f, Outside, 1));
    EXPECT_TRUE(Dimmer.m_TransitionOut);
    EXPECT_FALSE(Dimmer.Tick(12.0f, Outside, 1));
    EXPECT_EQ(Dimmer.m_CurrentAlphaOut, 255);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 255);
    EXPECT_FALSE(Dimmer.Tick(12.1f, Outside, 1));
    EXPECT_FALSE(Dimmer.m_Active);  // reset
    // A frame's drawing gives the panel its full alpha back: the dimmer must apply it again.
    HUD.m_PlayerHUD[0].SetHUDAlphaMod(75);
    HUD.Render();
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 255);
}

TEST_F(HUDTest, PlayersOutsideTheMatchAreIgnoredAndAnEmptySlotIsDisabled) {
    Boot();
    StartHUD(false);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_Mode, eHUDMode_Initialize);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_Mode, eHUDMode_Disabled);
    EXPECT_EQ(HUD.m_PlayerHUD[2].m_Mode, eHUDMode_Disabled);  // never set up
    for (long player : {-1L, 2L, 3L}) {
        HUD.SetPlayerKOed(player);
        HUD.DisplayStandardMessage(player, "TEXT", 0xFFFFFFFF);
        HUD.ActivatePinCount(player, 0.0f);
        HUD.ShowReversalIcon(player);
    }
    for (const PlayerHUDElement& Panel : HUD.m_PlayerHUD) {
        EXPECT_EQ(Panel.m_bKOed, 0);
        EXPECT_EQ(Panel.m_Messaging.m_fTime, 0.0f);
        EXPECT_EQ(Panel.m_PinCounter.m_bEnabled, 0);
        EXPECT_LT(Panel.m_ReversalStartTime, 0.0f);
    }
    // The empty slot's panel does not tick.
    HUD.m_Enabled = 1;
    HUD.m_PlayerHUD[1].PlayerHit(8);
    Ticks(50);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_HitFlashAlpha, 0);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_BuildMode, eHUDBuildMode_BuildOn);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_BuildMode, eHUDBuildMode_OnScreen);
}

TEST_F(HUDTest, NamesAreCutToThirtyTwoCharactersAndANullNameChangesNothing) {
    Boot();
    StartHUD();
    PlayerHUDElement& Panel = HUD.m_PlayerHUD[0];
    Panel.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_STREQ(Panel.m_NameplateText.m_Text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    Panel.SetName(nullptr);
    EXPECT_STREQ(Panel.m_NameplateText.m_Text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST_F(HUDTest, LetterboxTakesTheRequestedTimeAndOnlyItsOwnerOrNobodyRemovesIt) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    Ticks(46);  // panels on screen
    HUD.AddLetterbox(0.75f, &m_Pawns[0]);
    EXPECT_EQ(HUD.m_LetterboxMode, eHUDBuildMode_BuildOn);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_BuildMode, eHUDBuildMode_BuildOff);
    HUD.AddLetterbox(2.0f, &m_Pawns[1]);  // ignored while building
    EXPECT_EQ(HUD.m_LetterBoxSettingPawn, &m_Pawns[0]);
    const float Full = float(DrawContext.screenSize.y) / 8.0f;
    Ticks(22);
    EXPECT_NEAR(HUD.m_LetterboxDepth, Full * 22.0f / 45.0f, 0.5f);
    Ticks(25);
    EXPECT_EQ(HUD.m_LetterboxMode, eHUDBuildMode_OnScreen);
    Ticks(1);
    EXPECT_EQ(HUD.m_LetterboxDepth, Full);  // an eighth of the screen
    HUD.RemoveLetterbox(0.75f, &m_Pawns[1]);
    EXPECT_EQ(HUD.m_LetterboxMode, eHUDBuildMode_OnScreen);
    HUD.RemoveLetterbox(0.75f, nullptr);
    EXPECT_EQ(HUD.m_LetterboxMode, eHUDBuildMode_BuildOff);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_BuildMode, eHUDBuildMode_BuildOn);
    Ticks(50);
    EXPECT_EQ(HUD.m_LetterboxMode, eHUDBuildMode_OffScreen);
    EXPECT_EQ(HUD.m_LetterboxDepth, 0.0f);
}

TEST_F(HUDTest, TheReversalIconShowsBelowTheUpperPlatesAndAboveTheLowerOnes) {
    Boot();
    g_GameSettings.m_Current.iNumPlayers = 4;
    m_Pawns[0].m_Body.total = m_Pawns[1].m_Body.total = 1000;
    StartHUD();
    HUD.m_Enabled = 1;
    Ticks(46);
    const s_Vector3 Upper = HUD.m_PlayerHUD[0].ReversalIconPosition();
    EXPECT_EQ(Upper.x, 48.0f + 38.0f);
    EXPECT_EQ(Upper.y, 44.0f + 10.0f + 44.0f);
    const s_Vector3 Lower = HUD.m_PlayerHUD[3].ReversalIconPosition();
    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    EXPECT_EQ(Lower.x, W - 48.0f - 38.0f);
    EXPECT_EQ(Lower.y, H - 54.0f - 15.0f);  // on the screen, just above the plate
    // Shown again while visible it starts over; it hides itself after 0.8667 s.
    HUD.ShowReversalIcon(0);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_ReversalStartTime, HUDTime);
    HUDTime += 0.9f;
    HUD.Render();
    EXPECT_LT(HUD.m_PlayerHUD[0].m_ReversalStartTime, 0.0f);
}

TEST_F(HUDTest, TheReversalNoticeIsNotShownForAStunnedWrestler) {
    Boot();
    StartHUD();
    m_Pawns[0].bStunned = 1;
    GamePlayerMessaging::DisplayReversal(0);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_Messaging.m_fTime, 0.0f);
    // The disc has no symbol table: a missing symbol shows nothing either.
    m_Pawns[0].bStunned = 0;
    GamePlayerMessaging::DisplayReversal(0);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_Messaging.m_fTime, 0.0f);
}

TEST_F(HUDTest, StartUpMakesTheHelpManagerAndTheTaskAndTheEndDeletesBoth) {
    Boot();
    g_GameSettings.m_Current.bInGameHelp = 0;
    StartHUD();
    ASSERT_NE(GMessageManager, nullptr);
    EXPECT_EQ(GMessageManager->m_bEnabled, 0);  // the player's option
    ASSERT_NE(hudthread, nullptr);
    EXPECT_STREQ(hudthread->name, "HudRenderThread");
    EXPECT_NE(hudsprites, nullptr);
    EXPECT_NE(hudfont, nullptr);
    EXPECT_NE(HUD.m_PlayerHUD[0].m_PortraitTexture, nullptr);  // the created player's portrait
    HUD.Deinit();
    EXPECT_EQ(GMessageManager, nullptr);
    EXPECT_EQ(hudthread, nullptr);
    EXPECT_EQ(hudsprites, nullptr);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_Mode, eHUDMode_Disabled);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_PortraitTexture, nullptr);
    EXPECT_NE(hudfont, nullptr);  // kept for the next match
    // The next match starts it all again.
    StartHUD();
    EXPECT_NE(GMessageManager, nullptr);
    EXPECT_NE(hudthread, nullptr);
    HUD.Deinit();
}

TEST_F(HUDTest, TheFrameShowsThePlatesOfThePlayersWithWrestlers) {
    Boot();
    StartHUD(false);
    HUD.m_Enabled = 1;
    Ticks(46);
    HUD.Render();  // the first frame only turns the panels from starting to normal
    HUD.Render();
    // Right of the portrait, below the name: panel 0's plate in the art's white; the same place of the
    // empty slot's mirrored panel stays black.
    EXPECT_NE(Rgb(150, 75), 0u);
    EXPECT_EQ(Rgb(640 - 150, 75), 0u);
    EXPECT_EQ(Rgb(320, 240), 0u);  // the middle of the screen is the scene's
}

TEST_F(HUDTest, SwitchedOffTheHudDrawsOnlyTheLetterbox) {
    Boot();
    StartHUD();
    HUD.m_Enabled = 1;
    Ticks(46);
    HUD.AddLetterbox(0.0f, nullptr);
    Ticks(1);
    HUD.m_Enabled = 0;
    // A grey scene under it.
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetFlatColor(0x808080FF);
    const s_Vector3 a = {0.0f, 0.0f, 0.0f, 0.0f}, b = {640.0f, float(DrawContext.screenSize.y), 0.0f, 0.0f};
    DrawFilledRect(&a, &b);
    HUD.Render();
    EXPECT_EQ(Rgb(150, 75), 0x808080u);  // no plate
    EXPECT_EQ(Rgb(320, 10), 0u);         // the bars are black
    EXPECT_EQ(Rgb(320, uint16_t(DrawContext.screenSize.y - 5)), 0u);
    EXPECT_EQ(Rgb(320, 240), 0x808080u);
}

using HUDDeathTest = HUDTest;

TEST_F(HUDDeathTest, AMissingStripeTextureStopsTheStartUp) {
    Boot("HUD_FILLSTRIPES");
    EXPECT_DEATH(StartHUD(), "Assertion Failure: \"FillStripeTex\".*Failed to load texture: HUD_FILLSTRIPES\n");
}

