// Game settings: the defaults, the slot setters' range checks, the volume mixes, the options screen's
// mirror copy and the tag-team swaps.
#include "game/GameSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GameTables.h"
#include "game/LoadSave/LoadSave.h"

namespace {

// Exercises the match and option settings through their setters, getters, mirror copy and tag-team
// swaps. Each test works on its own fresh object, which already holds the starting values, so most
// need no SetDefault call. Volume setters store a step and also refresh the mixes, and the tests
// check both sides. The swaps take the match type from a global match manager, and created-player
// names come from the global save data, so those tests set up shared state first.
std::unique_ptr<CGameSettings> Settings() { return std::make_unique<CGameSettings>(); }

// Exact comparison is fine for the values used here: 0, 0.125, 0.5 and 1 are all exact in binary.
void ExpectMix(const s_VOLUME_MIX& Mix, float Value) {
    for (float Channel : {Mix.volL, Mix.volR, Mix.volC, Mix.volLS, Mix.volRS, Mix.volLFE}) EXPECT_EQ(Channel, Value);
}

TEST(GameSettings, SetDefaultGivesTheStartingMatchAndOptions) {
    auto S = Settings();
    // This write and the next two must survive SetDefault; the arena, player count, controller and
    // music changes after them must be undone.
    S->m_Current.capIndex[0] = 5;
    S->m_Current.matchMode = EMatchMode_TagTeam;
    S->playerStats[1].HealthMultiplier = 2.0f;
    S->m_Current.selectedArena = 6;
    S->m_Current.iNumPlayers = 4;
    S->m_Current.controllerMap[3] = 3;
    S->SetMusicVolume(3);
    S->SetDefault();

    const e_player_idx Wrestlers[4] = {17, 3, 1, 2};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(S->GetSelectedCharacter(slot), Wrestlers[slot]);
        EXPECT_EQ(S->GetSelectedCharacterModel(slot), 0);
        EXPECT_EQ(S->GetCharacterIsAI(slot), 0);
        EXPECT_EQ(S->GetCharacterTeamNumber(slot), -1);
        EXPECT_EQ(S->m_Current.controllerMap[slot], 0);
    }
    EXPECT_EQ(S->m_Current.selectedArena, 2);
    EXPECT_EQ(S->m_Current.matchType, EMatchType_Standard);
    EXPECT_EQ(S->m_Current.iNumPlayers, 1);
    for (uint32_t Volume : {S->m_Current.musicVolume, S->m_Current.speechVolume, S->m_Current.effectsVolume,
                            S->m_Current.crowdVolume, S->m_Current.gameVolume})
        EXPECT_EQ(Volume, 20u);
    // Music was at step 3 before the reset, a mix of 0.15, so SetDefault has to refresh the mixes
    // as well as the steps.
    for (const s_VOLUME_MIX* Mix : {&S->m_musicVolumeMix, &S->m_speechVolumeMix, &S->m_sfxVolumeMix, &S->m_crowdVolumeMix})
        ExpectMix(*Mix, 1.0f);
    EXPECT_EQ(S->m_Current.difficulty, eCAID_Medium);
    EXPECT_EQ(S->m_Current.bAutoSave, 1);
    EXPECT_EQ(S->m_Current.bWidescreen, 0);
    EXPECT_EQ(S->m_Current.bRumble, 1);
    EXPECT_EQ(S->m_Current.bPlayMovies, 1);
    EXPECT_EQ(S->m_Current.bCrowdOn, 1);
    EXPECT_EQ(S->m_Current.bCommentaryOn, 1);
    EXPECT_EQ(S->m_Current.bSubtitles, 1);
    EXPECT_EQ(S->m_Current.bInGameHelp, 1);
    // Left as they were.
    EXPECT_EQ(S->m_Current.capIndex[0], 5);
    EXPECT_EQ(S->m_Current.matchMode, EMatchMode_TagTeam);
    EXPECT_EQ(S->playerStats[1].HealthMultiplier, 2.0f);
}

TEST(GameSettings, SettersRefuseValuesOutsideTheirRanges) {
    auto S = Settings();
    // The arguments are slot, wrestler, model, computer flag and team. Wrestler 31 is past the
    // roster's 30, and the whole call is dropped: the team stays at -1 along with the old
    // wrestler.
    S->SetSelectedCharacter(2, 31, 1, 0, 2);
    EXPECT_EQ(S->GetSelectedCharacter(2), 1);
    EXPECT_EQ(S->GetCharacterTeamNumber(2), -1);
    // -1 is accepted as a wrestler; it selects a created player, whose name is then found through
    // the slot's created-player index.
    S->SetSelectedCharacter(0, -1, 0, 0, 1);
    EXPECT_EQ(S->GetSelectedCharacter(0), -1);
    S->SetSelectedCharacter(4, 5, 0, 0, 1);

    // Controllers run from 0 to 3, with -1 for none. The refused 4 and -2 leave the earlier 2 in
    // place.
    S->SetControllerMapping(1, 2);
    S->SetControllerMapping(1, 4);
    S->SetControllerMapping(1, -2);
    EXPECT_EQ(S->m_Current.controllerMap[1], 2);
    S->SetControllerMapping(1, -1);
    EXPECT_EQ(S->m_Current.controllerMap[1], -1);

    // 29 is the highest created-player index the setter takes; 30 is refused and 29 stays.
    S->SetSelectedCAPIndex(0, 29);
    S->SetSelectedCAPIndex(0, 30);
    EXPECT_EQ(S->GetSelectedCAPIndex(0), 29);

    S->SetSelectedArena(8);
    EXPECT_EQ(S->m_Current.selectedArena, 2);
    S->SetSelectedArena(7);
    EXPECT_EQ(S->m_Current.selectedArena, 7);
}

TEST(GameSettings, AComputerControlledSlotHasNoController) {
    auto S = Settings();
    S->SetControllerMapping(3, 2);
    // Selecting a computer wrestler overwrites the controller 2 mapped just before with -1. Slot 2
    // below takes a human and keeps its controller 1.
    S->SetSelectedCharacter(3, 9, 1, 1, 2);
    EXPECT_EQ(S->GetCharacterIsAI(3), 1);
    EXPECT_EQ(S->m_Current.controllerMap[3], -1);
    S->SetControllerMapping(2, 1);
    S->SetSelectedCharacter(2, 5, 0, 0, 1);
    EXPECT_EQ(S->m_Current.controllerMap[2], 1);
}

TEST(GameSettings, SlotGettersOutsideTheSlotsGiveTheirDefaults) {
    auto S = Settings();
    // The slots are 0 to 3, so these are the nearest values outside on either side. Callers of
    // GetPlayerName must be ready for the null result.
    for (int slot : {-1, 4}) {
        EXPECT_EQ(S->GetSelectedCharacter(slot), 0);
        EXPECT_EQ(S->GetSelectedCharacterModel(slot), 0);
        EXPECT_EQ(S->GetCharacterIsAI(slot), 0);
        EXPECT_EQ(S->GetCharacterTeamNumber(slot), -1);
        EXPECT_EQ(S->GetSelectedCAPIndex(slot), -1);
        EXPECT_EQ(S->GetAIDifficulty(slot), eCAID_Medium);
        EXPECT_EQ(S->GetPlayerName(slot), nullptr);
    }
}

TEST(GameSettings, TheGameVolumeScalesEveryMixAndLevelsAboveTwentyAreClamped) {
    auto S = Settings();
    // Each mix is the channel step over 20 times the game step over 20. At game step 10 a full
    // channel gives 0.5, and changing the game volume refreshes all four mixes without their own
    // setters being called.
    S->SetGameVolume(10);
    S->SetMusicVolume(20);
    ExpectMix(S->m_musicVolumeMix, 0.5f);
    ExpectMix(S->m_sfxVolumeMix, 0.5f);
    ExpectMix(S->m_speechVolumeMix, 0.5f);
    ExpectMix(S->m_crowdVolumeMix, 0.5f);
    S->SetMusicVolume(25);
    ExpectMix(S->m_musicVolumeMix, 0.5f);
    // The mix clamps step 25 to 20, but the percentage does not: 25 / 20 = 1.25.
    EXPECT_EQ(S->GetMusicVolPercent(), 1.25f);
    S->SetCrowdVolume(0);
    ExpectMix(S->m_crowdVolumeMix, 0.0f);
}

// A slider's step lands in its own channel's value and mix (scaled by the game volume) and nowhere else.
struct ChannelCase {
    EVolumeChannel Channel;
    // Pointers to members let one loop check the chosen channel's fields and then the same fields
    // of the other channels.
    uint32_t _Settings::*Value;
    s_VOLUME_MIX CGameSettings::*Mix;
};

TEST(GameSettings, AStepWrittenToAChannelSetsOnlyThatChannelsValueAndMix) {
    const ChannelCase Cases[] = {
        {EVolumeChannel_Music, &_Settings::musicVolume, &CGameSettings::m_musicVolumeMix},
        {EVolumeChannel_Effects, &_Settings::effectsVolume, &CGameSettings::m_sfxVolumeMix},
        {EVolumeChannel_Speech, &_Settings::speechVolume, &CGameSettings::m_speechVolumeMix},
        {EVolumeChannel_Crowd, &_Settings::crowdVolume, &CGameSettings::m_crowdVolumeMix},
    };
    for (const ChannelCase& c : Cases) {
        SCOPED_TRACE(int(c.Channel));
        auto S = Settings();
        S->SetGameVolume(10);
        SetChannelVolume(*S, c.Channel, 5);
        EXPECT_EQ(S->m_Current.*c.Value, 5u);
        // 5 / 20 * 10 / 20 = 0.125.
        ExpectMix((*S).*c.Mix, 0.125f);
        for (const ChannelCase& Other : Cases) {
            if (Other.Channel == c.Channel) continue;
            EXPECT_EQ(S->m_Current.*Other.Value, VOLUME_STEPS);
            ExpectMix((*S).*Other.Mix, 0.5f);
        }
        EXPECT_EQ(S->m_Current.gameVolume, 10u);
    }
}

// Mirror takes a snapshot, Changed compares the current settings with it and Revert copies it
// back. The second round reverts without a new Mirror, so the snapshot must outlive the first
// Revert.
TEST(GameSettings, RevertUndoesEveryChangeSinceMirror) {
    auto S = Settings();
    S->Mirror();
    EXPECT_EQ(S->Changed(), 0);
    S->SetMusicVolume(5);
    EXPECT_EQ(S->Changed(), 1);
    S->Revert();
    EXPECT_EQ(S->Changed(), 0);
    EXPECT_EQ(S->m_Current.musicVolume, 20u);
    // Revert must rebuild the mix too; otherwise it would stay at the 0.25 that belongs to step 5.
    ExpectMix(S->m_musicVolumeMix, 1.0f);

    // Written straight to the field, with no setter involved, so Changed has to compare contents
    // rather than rely on setters to report a change.
    S->m_Current.bSubtitles = 0;
    EXPECT_EQ(S->Changed(), 1);
    S->Revert();
    EXPECT_EQ(S->Changed(), 0);
}

TEST(GameSettings, ControllerSchemes) {
    auto S = Settings();
    EXPECT_EQ(S->GetControllerSchemeByController(4), nullptr);
    EXPECT_EQ(S->GetControllerSchemeByController(-1), nullptr);
    EXPECT_EQ(S->GetControllerSchemeByController(0), WiiControllerMapNunchuk);
    EXPECT_EQ(WiiControllerMapGC[7], 0x0005u);
    EXPECT_EQ(WiiControllerMapClassic[9], 0x0004u);
}

// A created player's name is his save record's, all 16 characters of a name that fills the field and no
// more; a created-player index the save has no record for names nobody.
TEST(GameSettings, PlayerNamesComeFromTheRosterOrTheCreatedPlayersRecord) {
    auto S = Settings();
    // Wrestler numbers start at 1, so 30 is roster row 29.
    S->SetSelectedCharacter(1, 30, 0, 0, 2);
    EXPECT_STREQ(S->GetPlayerName(1), g_RosterWrestlers[29].displayName);

    CAPModelInfo* Record = g_LoadSave.GetCapModelInfo(3);
    ASSERT_NE(Record, nullptr);
    // The record belongs to the global save data. This copy is written back at the end so that
    // later tests find it unchanged.
    const CAPModelInfo Saved = *Record;
    std::memcpy(Record->modelName, "TESTER", 7);
    S->SetSelectedCharacter(1, -1, 0, 0, 2);
    S->SetSelectedCAPIndex(1, 3);
    EXPECT_STREQ(S->GetPlayerName(1), "TESTER");
    // Copies 16 characters without the literal's ending zero, so the field has no terminator and
    // GetPlayerName must supply the end of the string itself.
    std::memcpy(Record->modelName, "ABCDEFGHIJKLMNOP", sizeof Record->modelName);
    EXPECT_STREQ(S->GetPlayerName(1), "ABCDEFGHIJKLMNOP");
    // The setter accepts 12, as it is within its limit of 29, but the save has no such record, so
    // the name is null.
    S->SetSelectedCAPIndex(1, 12);
    EXPECT_EQ(S->GetPlayerName(1), nullptr);
    *Record = Saved;
}

TEST(GameSettings, AMenuNameWithoutASymbolTableIsTheInvalidStringText) {
    auto S = Settings();
    EXPECT_STREQ(S->GetUIName(5), "<INVALID STRING ID>");
}

TEST(GameSettings, ATagTeamSwapExchangesPartnersAndKeepsHumansInFront) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    // The swap depends on this shared manager's match type, which outlives the test. Each swap
    // test therefore resets the rules and sets its own type first.
    Match->ResetMatchRules();
    Match->SetMatchType(EMatchType_TagTeam);
    auto S = Settings();
    S->SetSelectedCharacter(0, 10, 0, 1, 1);  // computer
    S->SetSelectedCharacter(1, 11, 1, 0, 2);
    S->SetSelectedCharacter(2, 12, 2, 0, 1);  // human
    S->SetSelectedCharacter(3, 13, 0, 1, 2);
    // The controllers are mapped after the wrestlers are selected, and just for the two human
    // slots; selecting a computer wrestler has already set slots 0 and 3 to -1.
    S->SetControllerMapping(1, 1);
    S->SetControllerMapping(2, 2);
    S->m_Current.capIndex[1] = 7;
    S->SwapTagTeamPlayers();
    // 1 and 2 exchange everything; then the human now in slot 1 stays, and slot 0 (computer) takes
    // slot 2's human wrestler.
    EXPECT_EQ(S->GetSelectedCharacter(1), 12);
    EXPECT_EQ(S->GetCharacterTeamNumber(1), 1);
    EXPECT_EQ(S->GetSelectedCharacterModel(1), 2);
    EXPECT_EQ(S->GetSelectedCharacter(0), 11);
    EXPECT_EQ(S->GetCharacterIsAI(0), 0);
    // Controller 1 follows wrestler 11 from slot 1 through slot 2 to slot 0.
    EXPECT_EQ(S->m_Current.controllerMap[0], 1);
    EXPECT_EQ(S->GetSelectedCharacter(2), 10);
    EXPECT_EQ(S->GetCharacterIsAI(2), 1);
    // The first exchange carries the team along, but the second leaves it with the slot: wrestler
    // 10 came from team 1, yet slot 2 keeps the 2 that wrestler 11 brought there.
    EXPECT_EQ(S->GetCharacterTeamNumber(2), 2);
    EXPECT_EQ(S->GetSelectedCharacter(3), 13);
    // The created-player index takes no part in the swap and stays with slot 1.
    EXPECT_EQ(S->m_Current.capIndex[1], 7);
}

// Slot 1 starts with a computer and slot 2 with a human, so the two trade places. Wrestler and
// computer flag move, while slot 1 keeps model 1 instead of taking the human's 2.
TEST(GameSettings, AHandicapSwapPutsTheHumanInSlotOne) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    Match->ResetMatchRules();
    Match->SetMatchType(EMatchType_Handicap);
    auto S = Settings();
    S->SetSelectedCharacter(1, 11, 1, 1, 2);
    S->SetSelectedCharacter(2, 12, 2, 0, 2);
    S->SwapTagTeamPlayers();
    EXPECT_EQ(S->GetSelectedCharacter(1), 12);
    EXPECT_EQ(S->GetCharacterIsAI(1), 0);
    EXPECT_EQ(S->GetSelectedCharacterModel(1), 1) << "attire stays with the slot";
    EXPECT_EQ(S->GetSelectedCharacter(2), 11);
}

}  // namespace
