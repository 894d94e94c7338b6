// The match's streams: the announcer's introductions and winner announcements through its stack, the
// victory music's timing, the crowd loop under the monitor (switches, slow motion, pause), the random
// crowd one-shots and the disc check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/LoadSave/LoadSave.h"
#include "game/Sound/GameCommentarySystem.h"
#include "platform/host/HostTrace.h"
#include "tests/game/SoundFixture.h"

namespace {

// Drives the announcer, the music, the crowd and the disc check through the game's own calls and
// then looks at the globals they leave behind, such as the announcer queue and the stream
// pointers. The fixture sets up a standard match with four pawns, whose numbers lead to the
// expected table entries. Time moves only as a test moves it: the monitor and the queue check each
// take one step per call, and RunAudioFrames lets the streams start, play and end. Tests that look
// only at the queue load no streams, because asking for an announcement queues its groups without
// speaking them.
class SoundStreamsTest : public GameSoundTest {
protected:
    void SetUp() override {
        GameSoundTest::SetUp();
        m_Match = UGameMatchManager::Singleton();
        m_Match->ResetMatchRules();
        m_Match->MatchType = EMatchType_Standard;
        m_Match->MatchMode = 0;
        // Pawn i gets PlayerIdx i + 1 and the same selected character, so the expected name of
        // pawn 0 is Name(1). A capIndex of -1 goes with an ordinary character; the created player
        // test replaces both values for one slot.
        for (int i = 0; i < 4; ++i) {
            m_Pawns[i].PlayerNumber = i;
            m_Pawns[i].PlayerIdx = i + 1;
            g_GameSettings.m_Current.selectedCharacter[i] = i + 1;
            g_GameSettings.m_Current.capIndex[i] = -1;
        }
        g_GameSettings.m_musicVolumeMix = {1, 1, 1, 1, 1, 1};
        // The crowd loop is expected at half of this mix, which is where the 0.4 in the monitor
        // and slow motion tests comes from.
        g_GameSettings.m_crowdVolumeMix = {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f};
        // Starts at 1 so that the victory music tests can see it fall to 0.
        AGameCommentarySystem::Singleton()->SceneCommentarySwitch = 1;
    }
    void TearDown() override {
        g_GameSettings.m_Current.matchMode = EMatchModes(0);
        GameSoundTest::TearDown();
    }
    // The queued groups, first spoken first.
    static std::vector<const __soundanngroup*> Queue() {
        // Follows the links without taking anything off, so a test may call it repeatedly. The
        // groups are compared by address, which is why the expected lists hold pointers into the
        // announcer tables.
        std::vector<const __soundanngroup*> out;
        for (const _stackq* q = gAnnQueueTop; q; q = q->next) out.push_back(q->group);
        return out;
    }
    // Runs monitor frames, an audio frame each, until `done` holds (at most `limit`).
    template <class F>
    bool Monitor(F done, int limit) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the loop, so the effect of the last frame counts too.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            MoniterCrowdLoop();
            RunAudioFrames(1);
        }
        return done();
    }
    UGameMatchManager* m_Match = nullptr;
    AGamePawn m_Pawns[4];
};

// The slot counts from 1, like PlayerIdx, and goes through g_AnnNameGroupOfSlot; it is not itself
// an index into the name groups.
const __soundanngroup* Name(int slot) { return &CharNameAnnouncerGroups[g_AnnNameGroupOfSlot[slot]]; }

TEST_F(SoundStreamsTest, TheMatchIntroSpeaksTheLocationThenTheMatchTypeByTheEliminationRule) {
    struct Case {
        int type;
        bool elimination;
        int arena, location, matchType;
    };
    // The two triple threat rows differ only in the elimination rule: the location stays 1 while
    // the match type group goes from 11 to 2.
    const Case cases[] = {
        {EMatchType_TripleThreat, true, 4, 1, 11},
        {EMatchType_TripleThreat, false, 4, 1, 2},
        {EMatchType_TablesMatch, true, 2, 4, 14},
        {EMatchType_Standard, false, 3, 0, 0},
        {EMatchType_SteelCage, false, 9, 0, 5},  // an arena outside the table: the generic location
    };
    for (const Case& c : cases) {
        // The match object is shared by the cases, so an elimination rule set by one would carry
        // over into the next without this reset.
        m_Match->ResetMatchRules();
        m_Match->MatchType = uint8_t(c.type);
        if (c.elimination) m_Match->SetMatchRule(EMatchRule_Elimination, 1);
        ASSERT_EQ(m_Match->IsMatchRuleOn(EMatchRule_Elimination) != 0, c.elimination);
        g_GameSettings.m_Current.selectedArena = c.arena;
        // The function takes either one pawn or an array of pawns, so the cast says which form the
        // null is meant for.
        PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
        const std::vector<const __soundanngroup*> expected = {&LocationsAnnouncerGroups[c.location],
                                                             &MTAnnouncerGroups[c.matchType]};
        // Nothing empties the queue between the cases. An exact match therefore also shows that
        // each announcement replaces the one still pending from the case before.
        EXPECT_EQ(Queue(), expected) << c.type;
    }
}

TEST_F(SoundStreamsTest, IntroductionsSpeakTheLineUpPhraseByMatchModeThenTheName) {
    struct Case {
        int mode;
        int phrase[4];  // per slot; -1 none
    };
    // Each row is read by slot. In the handicap match slot 0 hears phrase 2, slot 1 phrase 0 and
    // slot 2 phrase 5, while slot 3 has -1 and its queue holds the name alone.
    const Case cases[] = {
        {EMatchMode_TagTeam, {2, 3, 5, 5}},
        {EMatchMode_Handicap1v2, {2, 0, 5, -1}},
        {EMatchMode_FreeForAll, {2, 4, 4, 4}},
        {0, {2, 4, -1, -1}},
    };
    for (const Case& c : cases) {
        m_Match->MatchMode = uint8_t(c.mode);
        for (int slot = 0; slot < 4; ++slot) {
            // Announcements 2 to 5 introduce slots 0 to 3, so the number and the pawn have to move
            // together.
            PlayAnnouncerStream(2 + slot, &m_Pawns[slot]);
            std::vector<const __soundanngroup*> expected;
            if (c.phrase[slot] >= 0) expected.push_back(&EntranceOrderAnnouncerGroups[c.phrase[slot]]);
            expected.push_back(Name(slot + 1));
            EXPECT_EQ(Queue(), expected) << c.mode << " slot " << slot;
        }
    }
}

TEST_F(SoundStreamsTest, ACreatedPlayerIsNamedByNicknameAndItsWinnerGroupSkipsOneFromTwelveOn) {
    // A created player is set up by three values together: no selected character, the place of its
    // stored model, and a PlayerIdx of -1.
    g_GameSettings.m_Current.selectedCharacter[1] = -1;
    g_GameSettings.m_Current.capIndex[1] = 4;
    m_Pawns[1].PlayerIdx = -1;
    struct Case {
        int nickname, intro, winner;
    };
    // The introduction uses group 43 + nickname: 0 gives 43, 11 gives 54 and 12 gives 55. The
    // winner group is the same up to nickname 11 and one higher from 12 on, so 12 gives 56 and 37
    // gives 81.
    for (const Case& c : {Case{12, 55, 56}, Case{11, 54, 54}, Case{0, 43, 43}, Case{37, 80, 81}}) {
        g_GlobalCapModelInfo.SetDefaults();
        g_GlobalCapModelInfo.nickname = c.nickname;
        // The model goes to place 4, the capIndex chosen above, and has to be there before the
        // announcer is asked for the name.
        g_LoadSave.StoreCapModelInfo(4);
        PlayAnnouncerStream(3, &m_Pawns[1]);
        ASSERT_EQ(Queue().size(), 2u);
        EXPECT_EQ(Queue()[1], &CharNameAnnouncerGroups[c.intro]) << c.nickname;
        // A single winner in the array brings the singular winner group and a name from the
        // ordinary name table; the tag team test below expects other tables for two.
        AGamePawn* winners[4] = {&m_Pawns[1], nullptr, nullptr, nullptr};
        PlayAnnouncerStream(6, winners);
        const std::vector<const __soundanngroup*> expected = {&WinnerAnnouncerGroups, &CharNameAnnouncerGroups[c.winner]};
        EXPECT_EQ(Queue(), expected) << c.nickname;
    }
}

TEST_F(SoundStreamsTest, WinnersOfATagMatchAreAnnouncedTogetherAndOtherKindsOnlyEmptyTheQueue) {
    // Pawns 0 and 2 have PlayerIdx 1 and 3. The first winner's name comes from the start table and
    // the last one's from the end table, after the plural opening group.
    AGamePawn* winners[4] = {&m_Pawns[0], &m_Pawns[2], nullptr, nullptr};
    for (int type : {EMatchType_TagTeam, EMatchType_TagTeamTornado}) {
        m_Match->MatchType = uint8_t(type);
        PlayAnnouncerStream(6, winners);
        const std::vector<const __soundanngroup*> expected = {
            &WinnersAnnouncerGroups, &WinnerStartAnnouncerGroups[g_AnnNameGroupOfSlot[1]],
            &WinnerEndAnnouncerGroups[g_AnnNameGroupOfSlot[3]]};
        EXPECT_EQ(Queue(), expected);
    }
    // Announcement 1 has nothing to say for this array, yet the three groups left by the loop are
    // gone afterwards.
    PlayAnnouncerStream(1, winners);
    EXPECT_TRUE(Queue().empty());
    // Passing one pawn instead of an array gives just the name from the end table, with no opening
    // group. The match type is still the tornado tag match set last in the loop.
    PlayAnnouncerStream(6, &m_Pawns[2]);
    const std::vector<const __soundanngroup*> expected = {&WinnerEndAnnouncerGroups[g_AnnNameGroupOfSlot[3]]};
    EXPECT_EQ(Queue(), expected);
}

TEST_F(SoundStreamsTest, TheAnnouncerSpeaksOneGroupAtATimeAndANewAnnouncementDropsOnlyWhatIsPending) {
    LoadGameStreams();
    g_GameSettings.m_speechVolumeMix = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
    // The request has only queued the location and the match type. This check starts the location
    // and takes it off the queue, which leaves one group.
    CheckAnnQueue();
    s_stream* First = streamComm;
    ASSERT_NE(First, nullptr);
    EXPECT_NEAR(StreamVolume(First), 0.55f, 1e-6f);  // the speech mix times 1.1
    ASSERT_EQ(Queue().size(), 1u);
    // Asked again while speaking: the line goes on, the pending group gives way to the new ones.
    PlayAnnouncerStream(2, &m_Pawns[0]);
    CheckAnnQueue();
    EXPECT_EQ(streamComm, First);
    const std::vector<const __soundanngroup*> pending = {&EntranceOrderAnnouncerGroups[2], Name(1)};
    EXPECT_EQ(Queue(), pending);
    int Frames = 0;
    // The queue goes from 2 to 1 when First has ended and the entrance phrase starts. The 3000
    // frames only keep a stuck stream from hanging the test.
    for (; Frames < 3000 && Queue().size() == 2; ++Frames) {
        RunAudioFrames(1);
        CheckAnnQueue();
    }
    EXPECT_GT(Frames, 20);  // the first line played to its end (0.2 s)
    EXPECT_EQ(Queue().size(), 1u);
    ASSERT_NE(streamComm, nullptr);
    // Paused, nothing new starts; speech switched off, a group is refused and still leaves the queue.
    PauseAnn();
    // Gives the spoken phrase time to end. The name must still be queued after the next check,
    // since the pause holds back the start of a new group.
    for (int i = 0; i < 3000 && !StreamIsFinished(streamComm); ++i) RunAudioFrames(1);
    CheckAnnQueue();
    EXPECT_EQ(Queue().size(), 1u);
    ResumeAnn();
    StopAnnouncer();
    EXPECT_TRUE(Queue().empty());
    PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
    // Speech is switched off after the request has filled the queue, so the refusal has to happen
    // when a group is about to start.
    g_GameSettings.m_Current.bCommentaryOn = 0;
    for (int i = 0; i < 3000 && streamComm && !StreamIsFinished(streamComm); ++i) RunAudioFrames(1);
    // The location and the match type are both waiting, and two checks are enough to take both off
    // although neither is spoken.
    CheckAnnQueue();
    CheckAnnQueue();
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(streamComm, nullptr);
}

TEST_F(SoundStreamsTest, VictoryMusicCutsTheCrowdTenFramesAfterItIsAskedForAndLoopsFromTwenty) {
    LoadGameStreams();
    ASSERT_TRUE(Monitor([] { return streamCrowd && StreamIsPlaying(streamCrowd); }, 400));
    // Taken only once the crowd is playing, so that the frames below count from the request and
    // not from the loading of the crowd stream.
    const int32_t T = soundtick;
    PlayVictoryMusic(&m_Pawns[2]);
    EXPECT_EQ(AGameCommentarySystem::Singleton()->SceneCommentarySwitch, 0);
    for (int frame = 1; frame <= 20; ++frame) {
        MoniterCrowdLoop();
        RunAudioFrames(1);
        ASSERT_EQ(soundtick, T + frame);
        // The crowd stream is there in frames 1 to 9 and gone from 10. The music appears in frame
        // 20, so ten frames have neither.
        EXPECT_EQ(streamCrowd != nullptr, frame < 10) << frame;
        EXPECT_EQ(streamMusic != nullptr, frame >= 20) << frame;
    }
    ASSERT_NE(streamMusic, nullptr);
    EXPECT_TRUE(streamMusic->flags & STREAM_FLAG_LOOP);
    EXPECT_FALSE(bPlayVictoryMusic);
    // Pawn 2 has PlayerIdx 3, and it is the PlayerIdx that picks the music.
    EXPECT_EQ(uint32_t(PlayVictoryMusicId), VictoryMusicIds[3]);
}

TEST_F(SoundStreamsTest, EntranceMusicPlaysOverThePausedCrowdOnceAndTheCrowdResumesAfter) {
    LoadGameStreams();
    StartCrowdLoop();
    ASSERT_TRUE(Monitor([] { return streamCrowd && StreamIsPlaying(streamCrowd); }, 400));
    OpenIntroMusicStream();
    ASSERT_NE(streamfileMusic, nullptr);
    // Opening the music file is enough to pause the crowd; no entrance music has been asked for
    // yet.
    EXPECT_TRUE(StreamIsPaused(streamCrowd));
    ReportCapture Report;
    g_HostTraceAudio = true;
    for (int entrance : {3, -1}) {
        // Music that is still playing makes a new request wait, so the second entrance would be
        // ignored without this stop.
        StopMusic();
        PlayIntroMusic(&m_Pawns[0], entrance);
        ASSERT_NE(streamMusic, nullptr) << entrance;
        EXPECT_FALSE(streamMusic->flags & STREAM_FLAG_LOOP);
        // A second wrestler's music waits while the first still plays.
        s_stream* First = streamMusic;
        PlayIntroMusic(&m_Pawns[1], 5);
        EXPECT_EQ(streamMusic, First);
    }
    g_HostTraceAudio = false;
    char id[16];
    // The id is written as eight upper case hex digits to match the trace text. Entrance -1 has no
    // id of its own and is traced as entry 0.
    std::snprintf(id, sizeof id, "0x%08X", EntranceMusicIds[3]);
    EXPECT_NE(Report.Text().find(std::string("music MUSIC/INTROMX.ASF entry ") + id + " once"), std::string::npos) << Report.Text();
    EXPECT_NE(Report.Text().find("music MUSIC/INTROMX.ASF entry 0x00000000 once"), std::string::npos) << Report.Text();
    CloseIntroMusicStream();
    EXPECT_EQ(streamfileMusic, nullptr);
    EXPECT_EQ(streamMusic, nullptr);
    ResumeCrowd();
    RunAudioFrames(2);
    EXPECT_FALSE(StreamIsPaused(streamCrowd));
}

TEST_F(SoundStreamsTest, AStreamThatHasEndedIsNotStoppedOrPausedWhenItsRecordNowPlaysAnotherFile) {
    LoadGameStreams();
    OpenIntroMusicStream();
    PlayIntroMusic(&m_Pawns[0], 1);
    s_stream* Music = streamMusic;
    ASSERT_NE(Music, nullptr);
    for (int i = 0; i < 3000 && !StreamIsFinished(Music); ++i) RunAudioFrames(1);
    ASSERT_TRUE(StreamIsFinished(Music));
    RunAudioFrames(4);
    // The announcer's next line takes the record the music has left.
    PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
    CheckAnnQueue();
    ASSERT_NE(streamComm, nullptr);
    // The rest proves something only if both pointers name the same record, so the test stops here
    // if the announcer was given another one.
    ASSERT_EQ(streamComm, Music) << "the line did not take the music's record";
    for (int i = 0; i < 200 && !StreamIsPlaying(streamComm); ++i) RunAudioFrames(1);
    // The music pointer may still lead to this record, but pausing or closing the music must leave
    // the announcer's line alone.
    PauseMusic();
    EXPECT_FALSE(StreamIsPaused(streamComm));
    CloseIntroMusicStream();
    EXPECT_FALSE(StreamIsFinished(streamComm));
    EXPECT_TRUE(StreamIsPlaying(streamComm));
}

TEST_F(SoundStreamsTest, VictoryMusicAtVolumeZeroOrForACreatedPlayerStillEndsTheCommentary) {
    g_GameSettings.m_Current.musicVolume = 0;
    PlayVictoryMusic(&m_Pawns[0]);
    EXPECT_EQ(AGameCommentarySystem::Singleton()->SceneCommentarySwitch, 0);
    EXPECT_FALSE(bPlayVictoryMusic);
    g_GameSettings.m_Current.musicVolume = 20;
    // Put back to 1 so that the created player's request has to bring it down again by itself.
    AGameCommentarySystem::Singleton()->SceneCommentarySwitch = 1;
    m_Pawns[0].PlayerIdx = -1;
    PlayVictoryMusic(&m_Pawns[0]);
    EXPECT_EQ(AGameCommentarySystem::Singleton()->SceneCommentarySwitch, 0);
    EXPECT_FALSE(bPlayVictoryMusic);
}

TEST_F(SoundStreamsTest, TheMonitorFollowsTheCrowdSwitchWithinAFrameAndKeepsEverythingPausedWhilePaused) {
    LoadGameStreams();
    // One call creates the stream, but it is not playing yet; the frames run by Monitor get it
    // there.
    MoniterCrowdLoop();
    ASSERT_NE(streamCrowd, nullptr);
    ASSERT_TRUE(Monitor([] { return StreamIsPlaying(streamCrowd); }, 400));
    EXPECT_NEAR(StreamVolume(streamCrowd), 0.4f, 1e-6f);  // the crowd mix times 0.5
    g_GameSettings.m_Current.bCrowdOn = 0;
    // A single monitor call must act on the switch, dropping the stream here and creating it again
    // below.
    MoniterCrowdLoop();
    EXPECT_EQ(streamCrowd, nullptr);
    g_GameSettings.m_Current.bCrowdOn = 1;
    MoniterCrowdLoop();
    ASSERT_NE(streamCrowd, nullptr);
    ASSERT_TRUE(Monitor([] { return StreamIsPlaying(streamCrowd); }, 400));
    PauseSounds();
    ResumeCrowd();  // something resumed behind the pause's back: the monitor pauses it again
    MoniterCrowdLoop();
    RunAudioFrames(2);
    EXPECT_TRUE(StreamIsPaused(streamCrowd));
    ResumeSounds();
    RunAudioFrames(2);
    EXPECT_FALSE(StreamIsPaused(streamCrowd));
}

TEST_F(SoundStreamsTest, SlowMotionDropsTheCrowdLoopAndTheMonitorRestoresItsMixOnlyAfterwards) {
    LoadGameStreams();
    MoniterCrowdLoop();
    ASSERT_TRUE(Monitor([] { return streamCrowd && StreamIsPlaying(streamCrowd); }, 400));
    SoundAdjustTimescaleIn();
    EXPECT_FLOAT_EQ(StreamVolume(streamCrowd), 0.1f);
    EXPECT_FLOAT_EQ(ChannelStatus[streamCrowd->channel].header.pitch, 0.5f);
    // If the monitor wrote the mix during slow motion, the volume would jump from 0.1 to 0.4 here.
    MoniterCrowdLoop();
    EXPECT_FLOAT_EQ(StreamVolume(streamCrowd), 0.1f);
    SoundAdjustTimescaleOut();
    // Leaving slow motion sets the plain full volume of 1.0; the next monitor call brings it down
    // to 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(StreamVolume(streamCrowd), 1.0f);
    EXPECT_FLOAT_EQ(ChannelStatus[streamCrowd->channel].header.pitch, 1.0f);
    MoniterCrowdLoop();
    EXPECT_NEAR(StreamVolume(streamCrowd), 0.4f, 1e-6f);
}

TEST_F(SoundStreamsTest, RandomCrowdOneShotsComeNoSoonerThanSixHundredFramesApart) {
    LoadGameStreams();
    // A last of -1 means no one-shot has been seen yet, so the first one gives no gap. The large
    // start value would pass the final check by itself, which is why at least two plays are
    // required as well.
    int32_t last = -1, shortest = 1 << 30, plays = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        const int32_t before = crowdtickcount;
        MoniterCrowdLoop();
        // The counter falling back to 1 from a higher value marks a new one-shot in this frame.
        // Counting up from 0 to 1 does not qualify, because before has to be above 1.
        if (crowdtickcount == 1 && before > 1) {
            if (last >= 0) shortest = std::min(shortest, soundtick - last);
            last = soundtick;
            ++plays;
        }
        // Audio advances on every fiftieth step while a one-shot stream exists, so at most 80
        // audio frames run in the 4000 steps.
        if (streamCrowdSnds && frame % 50 == 0) RunAudioFrames(1);
    }
    EXPECT_GE(plays, 2);
    EXPECT_GT(shortest, 600);
}

TEST_F(SoundStreamsTest, TheDiscCheckReadsInACircleWhileNoStreamPlaysAndClosesWhenOneDoes) {
    CheckForDisc();
    ASSERT_NE(DiscErrorPollingSReadID, -1);
    for (int i = 0; i < 200 && !FileIoStatus(DiscErrorPollingSReadID); ++i) RunAudioFrames(1);
    // The check file holds 100,000 bytes and the first read takes 72,000, leaving 28,000. Another
    // read of that size would not fit.
    EXPECT_EQ(FileGetRemaining(DiscErrorPollingSReadID), 100000u - 72000u);
    CheckForDisc();  // 28,000 left: back to the start
    for (int i = 0; i < 200 && !FileIoStatus(DiscErrorPollingSReadID); ++i) RunAudioFrames(1);
    EXPECT_EQ(FileGetRemaining(DiscErrorPollingSReadID), 100000u);
    LoadGameStreams();
    StartCrowdLoop();
    ASSERT_TRUE(Monitor([] { return streamCrowd && StreamIsPlaying(streamCrowd); }, 400));
    CheckForDisc();
    EXPECT_EQ(DiscErrorPollingSReadID, -1);
    // A missing check file leaves the check closed and is tried again on the next call.
    StopCrowdLoop();
    // The stopped crowd gets time to end. A stream still playing would also leave the id at -1 and
    // hide the effect of the missing file.
    RunAudioFrames(4);
    std::filesystem::remove(std::filesystem::path(m_Disc) / "DATA" / "WSEN.WAD");
    CheckForDisc();
    EXPECT_EQ(DiscErrorPollingSReadID, -1);
}

}  // namespace
