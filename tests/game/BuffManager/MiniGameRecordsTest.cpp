// The mini-game records in the buff parameter file: their sizes and offsets, what the reader fills in
// (cues through the sound groups, stages, the defaults of members the file lacks), and the damaged
// records that stop the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Sound.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "platform/os/ByteOrder.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tools/lib/BuffParamFile.h"

namespace {

// Builds mini-game records in memory, turns them into file bytes with the tool library, and checks
// both the bytes and what the game's loader makes of them. Records made here are held by
// unique_ptr with this deleter, while loaded ones belong to the loader and last until
// UnloadBuffParamInstances. The damage tests cut or overwrite those bytes and expect the loader to
// stop the process. Positions given as 68 plus something are file positions: 68 bytes come before
// the first record's body. The last test looks up sound group names and needs no file.
struct FDeleter {
    void operator()(UGameBuffParametersBase* R) const { DeleteBuffParams(R); }
};

// T and Type must belong together; nothing here checks it. The type is what travels with the
// record and what the tests rely on when they cast a loaded record back to its class.
template <class T>
std::unique_ptr<T, FDeleter> MakeParamsRecord(BuffTypes Type) {
    std::unique_ptr<T, FDeleter> R(new T());
    R->BuffType = Type;
    R->Lifetime = 60;
    return R;
}

// Zone lengths are 0.1, 0.2, 0.3 and so on, so a swapped or lost zone shows. The stage goes into
// the record's list as a bare pointer and is not freed here; it is returned so that a test can
// change one field afterwards.
UGameBuffMetronomeMiniGameStageParams* AddStage(UGameBuffMetronomeMiniGameParams& R, int Zones) {
    auto* S = new UGameBuffMetronomeMiniGameStageParams();
    for (int i = 0; i < Zones; ++i) new (S->fSuccessZoneLength) float(0.1f * float(i + 1));
    S->fBarTimeLength = 1.5f;
    S->fWaitToStartTime = 0.25f;
    S->iNumberOfCycles = 3;
    S->fSuccessRewardPercentage = 20.0f;
    S->fBouncingBarSpeedMultiplier = 1.1f;
    S->StageCompletedTriggerName = FName("StageDone");
    S->bKillBuffOnStageCompletion = 1;
    new (R.Stage) UGameBuffMetronomeMiniGameStageParams*(S);
    return S;
}

// Reads up to the first zero byte, so it needs a position at the start of a terminated name.
std::string TextAt(const std::vector<uint8_t>& Bytes, size_t At) {
    return std::string(reinterpret_cast<const char*>(&Bytes[At]));
}

class MiniGameRecordTest : public DiscFolderTest {
protected:
    // The loaded records are dropped before the folder fixture is taken down, so none is left over
    // for the next test.
    void TearDown() override {
        UnloadBuffParamInstances();
        DiscFolderTest::TearDown();
    }
    // Writes a file with this one record, loads it and finds it again by name. The result belongs
    // to the loader, not to the caller, and is dead after the next unload, which is why tests that
    // load several records unload between them.
    UGameBuffParametersBase* LoadOne(UGameBuffParametersBase& Record) {
        Write(kBuffParamFileName, BuffFileBytes({{"REC", &Record}}));
        EXPECT_EQ(LoadBuffParamInstances(), 1);
        FName Name("REC");
        UGameBuffParametersBase* Found = FindBuffParam(Name);
        EXPECT_NE(Found, nullptr);
        // EXPECT_NE does not leave the function, so the null case has to be kept from the read
        // below.
        if (Found != nullptr) {
            EXPECT_EQ(Found->BuffType, Record.BuffType);
        }
        return Found;
    }
};

// Sizes, the offsets the table gives, and each record's whole entry in the file.
TEST_F(MiniGameRecordTest, RecordSizesAndOffsets) {
    auto Pin = MakeParamsRecord<UGameBuffPinMiniGameParams>(BT_PIN_GAME);
    Pin->PinMinigameLostTrigger = FName("LostT");
    Pin->PinRopeBreakTrigger = FName("RopeT");
    Pin->PinMiniGameWonTrigger = FName("WonT");
    // 2 and 3 instead of plain flags, so the two neighbouring bytes can be told apart at 588 and
    // 589.
    Pin->bSuccessEndsMatch = 2;
    Pin->bDisplay3Count = 3;
    auto Empty = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    Empty->MetronomeSceneEvent_Start = FName("Go");
    auto OneStage = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    AddStage(*OneStage, 2);
    OneStage->MetronomeSceneEvent_Start = FName("Go");
    auto ThreeStages = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    // Stages without zones are legal, and they make the stage's length vary with its zone count.
    for (int i = 0; i < 3; ++i) AddStage(*ThreeStages, 0);
    auto Stun = MakeParamsRecord<UGameBuffStunMiniGameParams>(BT_STUN_GAME);
    new (Stun->ShakeStick.InputSignalNames) FName("StickX");
    auto Mash = MakeParamsRecord<UGameBuffButtonMashMiniGameParams>(BT_BUTTONMASH_GAME);
    Mash->ButtonMashScene_Start = FName("MashGo");
    auto Cocky = MakeParamsRecord<UGameBuffCockyPinParams>(BT_PIN_COCKY);
    auto Grab = MakeParamsRecord<UGameBuffGrabMiniGameParams>(BT_GRAB_GAME);
    auto Submission = MakeParamsRecord<UGameBuffSubmissionMiniGameParams>(BT_SUBMISSION_GAME);
    auto Crosswire = MakeParamsRecord<UGameBuffCrosswireMiniGameParams>(BT_CROSSWIRE);

    struct Case {
        UGameBuffParametersBase* Record;
        size_t Size, Entry;
    };
    // An entry is the 68 bytes plus the body, filled up to the next multiple of 32. For the pin
    // record 68 + 590 = 658 becomes 672. A sum already on a multiple gets a whole further 32: the
    // empty metronome's 68 + 220 = 288 becomes 320.
    const Case Cases[] = {{Pin.get(), 590, 672},        {Empty.get(), 220, 320},   {OneStage.get(), 316, 416},
                          {ThreeStages.get(), 488, 576}, {Stun.get(), 144, 224},    {Mash.get(), 268, 352},
                          {Cocky.get(), 268, 352},       {Grab.get(), 728, 800},    {Submission.get(), 24, 96},
                          {Crosswire.get(), 28, 128}};
    for (const Case& C : Cases) {
        EXPECT_EQ(BuffRecordBodyBytes(*C.Record).size(), C.Size) << C.Record->BuffType;
        EXPECT_EQ(BuffFileBytes({{"X", C.Record}}).size(), C.Entry) << C.Record->BuffType;
    }
    const std::vector<uint8_t> P = BuffRecordBodyBytes(*Pin);
    // Names take 64 bytes each: 396, 460 and 524, and then the two flag bytes at 588 and 589 end
    // the 590.
    EXPECT_EQ(TextAt(P, 396), "LostT");
    EXPECT_EQ(TextAt(P, 460), "RopeT");
    EXPECT_EQ(TextAt(P, 524), "WonT");
    EXPECT_EQ(P[588], 2);
    EXPECT_EQ(P[589], 3);
    // The metronome's stage count at 83, the base list count at 88 + S, then P bytes of padding.
    const std::vector<uint8_t> M0 = BuffRecordBodyBytes(*Empty);
    EXPECT_EQ(M0[83], 0);
    EXPECT_EQ(TextAt(M0, 92), "Go");
    const std::vector<uint8_t> M1 = BuffRecordBodyBytes(*OneStage);
    EXPECT_EQ(M1[83], 1);
    // The first stage starts at 88 with its four-byte zone count. Two zones of four bytes follow
    // from 92, which puts the bar time at 100; each further zone would move everything after it by
    // four.
    EXPECT_EQ(BeReadS32(&M1[88]), 2);
    EXPECT_EQ(BeReadF32(&M1[100]), 1.5f);  // the bar time after the two zones
    // Five four-byte values from 100 on end at 120. The 64-byte name then runs to 184, which is
    // the stage's last byte, the kill flag at 88 + 96.
    EXPECT_EQ(TextAt(M1, 120), "StageDone");
    EXPECT_EQ(M1[88 + 96], 1);  // the stage's last byte
    EXPECT_EQ(TextAt(M1, 188), "Go");
    const std::vector<uint8_t> S = BuffRecordBodyBytes(*Stun);
    EXPECT_EQ(S[71], 0);
    EXPECT_EQ(S[76], 1);
    // The one signal name starts at 80 and its 64 bytes end the body at 144.
    EXPECT_EQ(TextAt(S, 80), "StickX");
    EXPECT_EQ(TextAt(BuffRecordBodyBytes(*Mash), 76), "MashGo");
}

// What the loader gives back: every field the file carries, the cue halves it does not carry, and the
// members the file lacks at their defaults.
TEST_F(MiniGameRecordTest, TheReaderFillsCuesStagesAndDefaults) {
    auto Pin = MakeParamsRecord<UGameBuffPinMiniGameParams>(BT_PIN_GAME);
    int Kind = 0;
    Pin->PinCount1.EventSound = 5;  // not in the file: a stinger-only cue
    Pin->PinCount1.StingerSound = FindSoundGroup("COUNT01", &Kind);
    // The group number means little without its kind, since game and crowd groups are numbered
    // separately; both have to be stored.
    Pin->PinCount1.StingerGroupType = Kind;
    Pin->MatchOver.EventSound = FindSoundGroup("SFX_BELL_TRIPLE_03", &Kind);
    // Set here but not carried by the file, so it comes back as name index 0, while the event
    // sound beside it survives.
    Pin->MatchOver.CommentaryName = FName("Cheers");
    Pin->MomentumMods[4].ShakeAmountModification = -2;
    Pin->ShakeStick.nOpponentPPSPBLimit.n00 = 2.5f;
    Pin->bDisplay3Count = 1;
    auto* ReadPin = static_cast<UGameBuffPinMiniGameParams*>(LoadOne(*Pin));
    ASSERT_NE(ReadPin, nullptr);
    EXPECT_EQ(ReadPin->PinCount1.EventSound, 0);
    EXPECT_EQ(ReadPin->PinCount1.EventGroupType, 0);
    EXPECT_EQ(ReadPin->PinCount1.StingerSound, 26);
    EXPECT_EQ(ReadPin->PinCount1.StingerGroupType, 1);
    EXPECT_EQ(ReadPin->MatchOver.EventSound, 2);
    EXPECT_EQ(ReadPin->MatchOver.CommentaryName.Index, 0);
    EXPECT_EQ(ReadPin->MomentumMods[4].ShakeAmountModification, -2);
    EXPECT_EQ(ReadPin->ShakeStick.nOpponentPPSPBLimit.n00, 2.5f);
    EXPECT_EQ(ReadPin->ShakeStick.InputSignalNames.Num(), 0);
    EXPECT_EQ(ReadPin->bDisplay3Count, 1);
    // ReadPin points to freed data from here on.
    UnloadBuffParamInstances();

    auto Metronome = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    AddStage(*Metronome, 3);
    // The second stage differs in zone count and bar time, so the checks below also catch stages
    // read in the wrong order.
    AddStage(*Metronome, 1)->fBarTimeLength = 2.0f;
    Metronome->MetronomeGameCompletedTriggerName = FName("AllDone");
    auto* ReadMet = static_cast<UGameBuffMetronomeMiniGameParams*>(LoadOne(*Metronome));
    ASSERT_NE(ReadMet, nullptr);
    ASSERT_EQ(ReadMet->Stage.Num(), 2);
    ASSERT_EQ(ReadMet->Stage(0)->fSuccessZoneLength.Num(), 3);
    // An exact comparison works here because 0.1f times 3 rounds to the same float as 0.3f.
    EXPECT_EQ(ReadMet->Stage(0)->fSuccessZoneLength(2), 0.3f);
    EXPECT_EQ(ReadMet->Stage(1)->fBarTimeLength, 2.0f);
    EXPECT_EQ(ReadMet->Stage(1)->StageCompletedTriggerName, FName("StageDone"));
    // The file carries the trigger's name; the object pointer stays null after loading.
    EXPECT_EQ(ReadMet->Stage(1)->StageCompletedTriggerObj, nullptr);
    EXPECT_EQ(ReadMet->MetronomeGameCompletedTriggerName, FName("AllDone"));
    EXPECT_EQ(ReadMet->MetronomeGameCompletedTriggerObj, nullptr);
    UnloadBuffParamInstances();

    // The file lacks these members: the submission's one-on-one hold, the cocky pin's count every
    // second without flags, the grab without damage, the Crosswire bar's timing.
    auto Submission = MakeParamsRecord<UGameBuffSubmissionMiniGameParams>(BT_SUBMISSION_GAME);
    // The one value set and carried. The other members checked below come from the reader's
    // defaults.
    Submission->MaxCount = 7;
    auto* Sub = static_cast<UGameBuffSubmissionMiniGameParams*>(LoadOne(*Submission));
    ASSERT_NE(Sub, nullptr);
    EXPECT_EQ(Sub->MaxCount, 7);
    EXPECT_EQ(Sub->nPlayersPlayers, 1);
    EXPECT_EQ(Sub->nButtonCount, 4);
    EXPECT_EQ(Sub->nButtonAdvantage, 1);
    EXPECT_EQ(Sub->bEveryoneSameButtons, 0);
    EXPECT_EQ(Sub->nMissCount, 3);
    EXPECT_EQ(Sub->SubmissionWarningTime, 5.0f);
    UnloadBuffParamInstances();
    auto Cocky = MakeParamsRecord<UGameBuffCockyPinParams>(BT_PIN_COCKY);
    Cocky->TimeBased = 1;  // not in the file
    auto* ReadCocky = static_cast<UGameBuffCockyPinParams*>(LoadOne(*Cocky));
    ASSERT_NE(ReadCocky, nullptr);
    EXPECT_EQ(ReadCocky->fSecondsBetweenCount, 1.0f);
    EXPECT_EQ(ReadCocky->TimeBased, 0);
    EXPECT_EQ(ReadCocky->KillOn_StateNames.Num(), 0);
    UnloadBuffParamInstances();
    auto Grab = MakeParamsRecord<UGameBuffGrabMiniGameParams>(BT_GRAB_GAME);
    Grab->bApplyDamage = 1;  // not in the file
    // Carried by the file, in contrast to the damage flag above, so the reader is shown to keep
    // one and reset the other.
    Grab->nBonusDamage = 4;
    auto* ReadGrab = static_cast<UGameBuffGrabMiniGameParams*>(LoadOne(*Grab));
    ASSERT_NE(ReadGrab, nullptr);
    EXPECT_EQ(ReadGrab->bApplyDamage, 0);
    EXPECT_EQ(ReadGrab->nBonusDamage, 4);
    UnloadBuffParamInstances();
    auto Crosswire = MakeParamsRecord<UGameBuffCrosswireMiniGameParams>(BT_CROSSWIRE);
    auto* ReadCross = static_cast<UGameBuffCrosswireMiniGameParams*>(LoadOne(*Crosswire));
    ASSERT_NE(ReadCross, nullptr);
    EXPECT_EQ(ReadCross->fBarTimeLength, 0.9f);
    EXPECT_EQ(ReadCross->fWaitToStartTime, 0.7f);
    EXPECT_EQ(ReadCross->iNumberOfCycles, 5);
    EXPECT_EQ(ReadCross->fSuccessZoneLength, 0.21f);
}

// A record cut short stops the loader with its end-of-file message, wherever the cut lies.
TEST_F(MiniGameRecordTest, ARecordCutAtAnyByteIsFatal) {
    auto Pin = MakeParamsRecord<UGameBuffPinMiniGameParams>(BT_PIN_GAME);
    // The lists get an entry so that cuts can fall inside list data too, not just inside fixed
    // fields.
    new (Pin->KillOnStateNames) FName("Idle");
    auto Metronome = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    AddStage(*Metronome, 2);
    new (Metronome->KillOn_StateNames) FName("Idle");
    auto Stun = MakeParamsRecord<UGameBuffStunMiniGameParams>(BT_STUN_GAME);
    new (Stun->ShakeStick.InputSignalNames) FName("StickX");
    auto Grab = MakeParamsRecord<UGameBuffGrabMiniGameParams>(BT_GRAB_GAME);
    auto Cocky = MakeParamsRecord<UGameBuffCockyPinParams>(BT_PIN_COCKY);
    auto Mash = MakeParamsRecord<UGameBuffButtonMashMiniGameParams>(BT_BUTTONMASH_GAME);
    auto Submission = MakeParamsRecord<UGameBuffSubmissionMiniGameParams>(BT_SUBMISSION_GAME);
    auto Crosswire = MakeParamsRecord<UGameBuffCrosswireMiniGameParams>(BT_CROSSWIRE);
    const UGameBuffParametersBase* Records[] = {Pin.get(),  Metronome.get(), Stun.get(),       Grab.get(),
                                                Cocky.get(), Mash.get(),      Submission.get(), Crosswire.get()};
    for (const UGameBuffParametersBase* Record : Records) {
        // The byte writers take a non-const record.
        auto* R = const_cast<UGameBuffParametersBase*>(Record);
        const std::vector<uint8_t> Whole = BuffFileBytes({{"CUT", R}});
        // The end of the body, not of the entry. The filler behind it is left out, since the
        // loader's message is expected for a cut in the record itself.
        const size_t End = 68 + BuffRecordBodyBytes(*R).size();
        // Cuts spread over the record (a prime stride meets every field kind and alignment) and its
        // last byte.
        std::vector<size_t> Cuts;
        // The first cut leaves one byte of the body. The submission record ends at 92, so it is
        // cut at 69 and, by the line below, at 91; the Crosswire record ends at 96 and is cut at
        // 69, 92 and 95.
        for (size_t Cut = 68 + 1; Cut < End; Cut += 23) Cuts.push_back(Cut);
        Cuts.push_back(End - 1);
        for (size_t Cut : Cuts) {
            Write(kBuffParamFileName, std::vector<uint8_t>(Whole.begin(), Whole.begin() + long(Cut)));
            // The loader dies in a child process, so this process has loaded nothing and needs no
            // unload between cuts.
            EXPECT_DEATH(LoadBuffParamInstances(), "LoadBuffInstances failed - unexpected EOF!")
                << R->BuffType << " cut at " << Cut;
        }
    }
}

// A stage's zone count: larger than the bytes left takes the end-of-file path before anything is
// allocated; a negative one stops in the array.
TEST_F(MiniGameRecordTest, AStageZoneCountIsCheckedAgainstTheBytesLeft) {
    auto Metronome = MakeParamsRecord<UGameBuffMetronomeMiniGameParams>(BT_METRONOME_GAME);
    AddStage(*Metronome, 1);
    const std::vector<uint8_t> Whole = BuffFileBytes({{"MET", Metronome.get()}});
    std::vector<uint8_t> Huge = Whole, Negative = Whole, TooMany = Whole;
    // 88 in the body is the first stage's zone count, as in the layout test. This is the largest
    // positive count; at four bytes a zone it would need 0x1FFFFFFFC bytes, more than 32 bits can
    // hold.
    BeWrite32(&Huge[68 + 88], 0x7FFFFFFF);
    // A count of -1 is not larger than the bytes left, so it gets past that comparison and is
    // stopped by the array's own check, with another message.
    BeWrite32(&Negative[68 + 88], uint32_t(-1));
    // Just more words than the rest of the file holds.
    BeWrite32(&TooMany[68 + 88], uint32_t((Whole.size() - (68 + 92)) / 4 + 1));
    Write(kBuffParamFileName, Huge);
    EXPECT_DEATH(LoadBuffParamInstances(), "LoadBuffInstances failed - unexpected EOF!");
    Write(kBuffParamFileName, TooMany);
    EXPECT_DEATH(LoadBuffParamInstances(), "LoadBuffInstances failed - unexpected EOF!");
    Write(kBuffParamFileName, Negative);
    EXPECT_DEATH(LoadBuffParamInstances(), "Count>=0");
}

// Sound group names: the first group whose name lies inside the text, game groups before crowd groups;
// "None" is no sound; the writer's name for a group finds it again.
TEST(BuffSoundGroups, FindSoundGroupMatchesInsideAndIgnoringCase) {
    struct Case {
        const char* Text;
        int Group, Kind;
    };
    // The third row holds two group names. The "NULL" group comes first in the list and wins,
    // although the slam name is inside the text as well. A text that matches nothing gives 0 and
    // 0, the same as "None", so a caller cannot tell an unknown name from no sound.
    const Case Cases[] = {{"None", 0, 0},
                          {"NULL", 0, 0},
                          {"xx_NULL_SFX_SLAM_REG", 0, 0},
                          {"SFX_SLAM_REG", 31, 0},
                          {"sfx_slam_reg", 31, 0},
                          {"SFX_Grunt_Impact_Heavy_AlwaysPlay", 73, 0},
                          {"CHEER_HEAVY", 40, 1},
                          {"COUNT03", 28, 1},
                          {"Audio_MX_Finishers.Master.MX.MX_Finishers", 0, 3},
                          {"NoSuchGroup", 0, 0}};
    for (const Case& C : Cases) {
        // Starting from -1 shows that the kind is written on each lookup, also when no group is
        // found.
        int Kind = -1;
        EXPECT_EQ(FindSoundGroup(C.Text, &Kind), C.Group) << C.Text;
        EXPECT_EQ(Kind, C.Kind) << C.Text;
    }
    int Kind = -1;
    // 46 exists in more than one numbering, so the kind has to come back as 1 along with it.
    EXPECT_EQ(FindSoundGroup(SoundGroupNameOf(46, 1), &Kind), 46);
    EXPECT_EQ(Kind, 1);
    // A number past the end of the groups gives "NULL", which the lookup above turns back into no
    // sound.
    EXPECT_STREQ(SoundGroupNameOf(500, 0), "NULL");
}

}  // namespace
