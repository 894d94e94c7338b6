// The match sound's test rig: a disc folder of its own with the symbol table of data/sounds, a bank
// "INGSFX" of one short tone per effect, the match's stream files with short tones (the crowd loop a
// long one), the engine brought up on it as the game brings it up, and audio frames run by console time.
// The settings are the defaults (every volume on, crowd and commentary on); the level's crowd size is 3.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Sfx.h"
#include "engine/Stream.h"
#include "engine/Wad.h"
#include "game/GameCRand.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "game/QorLib.h"
#include "game/Sound.h"
#include "platform/ai/ai.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "tests/support/AsfWriter.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tools/lib/SfxWriter.h"
#include "tools/lib/SoundData.h"
#include "tools/lib/WadBuilder.h"

// Gives each sound test a fresh engine on a disc folder built from the repository's sound data.
// WriteDisc takes entry counts, names and symbols from m_Data and replaces the recordings with
// tones, so the game's own ids find an entry in each file. A test calls game code, moves time with
// RunAudioFrames and reads the result from m_Output, EffectChannels or StreamVolume. The game
// keeps its sound state in globals, so SetUp and TearDown both reset it to keep tests apart.
class GameSoundTest : public ::testing::Test {
protected:
    static constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;

    // Each step needs the one before: the sound data to write the disc, the disc to start the
    // engine, the engine to load the archive, and the archive to find the bank INGSFX. If an
    // assertion fails here, GoogleTest skips the test body but still calls TearDown.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(SoundDataLoad(TORVANE_DATA_DIR, &m_Data, &error)) << error;
        char pattern[] = "/tmp/torvane-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        WriteDisc();
        SCHostSettings settings;
        settings.soundMode = SC_SOUND_MODE_STEREO;
        SCHostSetSettings(settings);
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        s_qorlib_config config;
        QorlibDefaultConfig(&config);
        QorlibWarmReset(VIDEO_MODE_640x480, &config);
        // Files opened from here on are named relative to DATA, as in the WadLoad below.
        FileChangeDirectory("DATA");
        g_GameSettings.SetDefault();
        m_Bank = WadLoad("SFXTEST.WAD", 0);
        ASSERT_NE(m_Bank, nullptr);
        ASSERT_NE(SfxLoad("INGSFX", nullptr), nullptr);
        m_Mgr = new LevelMgr(nullptr);
        m_Mgr->nCrowdStreamSize = 3;
        GameLevelMgr = m_Mgr;
        SetGamePause(0);
        GameCSrand(1);
        ResetModuleState();
        // The lambda has no captures, so it can serve as a plain callback; the vector reaches it
        // through the user pointer. A frame is one left and one right sample, hence frames * 2
        // values.
        AIHostSetSink(
            [](const int16_t* samples, uint32_t frames, void* user) {
                auto* out = static_cast<std::vector<int16_t>*>(user);
                out->insert(out->end(), samples, samples + frames * 2);
            },
            &m_Output);
    }

    // The sink goes first so that nothing more is added to m_Output. The streams are closed and
    // unloaded before ResetModuleState, which would otherwise drop the pointers needed to reach
    // them.
    void TearDown() override {
        AIHostSetSink(nullptr, nullptr);
        StopAnnouncer();
        ShutdownCheckForDiscFE();
        CloseIntroMusicStream();
        UnloadGameStreams();
        ResetModuleState();
        // The global is cleared before the object it points to is deleted.
        GameLevelMgr = nullptr;
        delete m_Mgr;
        // With an error code, remove_all reports a failure without throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }

    static void ResetModuleState() {
        DeleteAnnQueue();
        g_SoundsPaused = 0;
        g_TimeScaleIn = false;
        gAnnPaused = false;
        bPlayVictoryMusic = false;
        // This only forgets the pointers and frees nothing, so streams in use must be unloaded
        // beforehand.
        streamCrowd = streamCrowdSnds = streamComm = streamMusic = nullptr;
        soundtick = 0;
        crowdtickcount = 0;
    }

    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path full = std::filesystem::path(m_Disc) / path;
        // Creates missing folders on the way, such as DATA/MUSIC for the music files.
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }

    // A stream file of `count` entries, each `samples` samples of a tone (stereo when asked).
    static std::vector<uint8_t> StreamFile(size_t count, size_t samples, bool stereo = false) {
        std::vector<AsfWriterStream> streams;
        for (size_t i = 0; i < count; ++i) {
            // The tone's second argument runs from 16 to 23 and repeats, so neighbouring entries
            // differ while entries 0 and 8 are alike.
            const std::vector<int16_t> tone = AsfTestTone(samples, 16 + int(i % 8));
            streams.push_back(stereo ? AsfEncodeStream(tone, tone) : AsfEncodeStream(tone));
        }
        return AsfWrite(streams);
    }

    void WriteDisc() {
        // Symbols the sound data does not name stay at -1, unmapped.
        std::vector<int32_t> symbols(75000, -1);
        SoundSymbolValues(m_Data, &symbols);
        Write("SymTable.bin", SymTableBytes(symbols));
        // Written a second time under DATA, so the table can be found both from the disc's root
        // and after the change of directory.
        Write("DATA/SymTable.bin", SymTableBytes(symbols));
        std::vector<SfxWriterSound> sounds;
        for (const SoundMakeEntry& e : m_Data.effects.entries) {
            // Every effect gets the same tone of 800 samples, 25 ms at 32000 samples per second;
            // the effects differ only in name and place in the bank.
            const DspAdpcmSound& encoded = AsfEncodeOnce(AsfTestTone(800, 20));
            sounds.push_back({e.name, DspAdpcmHeader(encoded, 32000, false), encoded.data, 0});
        }
        Write("DATA/SFXTEST.WAD",
              WadBuilder().Add(m_Data.effectsBank, "SFX", SfxWriteChunk(sounds), uint32_t(m_Data.effectsDataId)).End().Bytes());
        // 64000 samples are 2 s, and this is the one file made in stereo.
        Write("DATA/CRWDLOOP.ASF", StreamFile(m_Data.crowdLoopEntries.size(), 64000, true));
        Write("DATA/CRWDSTRM.ASF", StreamFile(m_Data.crowd.entries.size(), 6400));
        Write("DATA/ANNSTRM.ASF", StreamFile(m_Data.announcerEntries.size(), 6400));
        Write("DATA/MUSIC/INTROMX.ASF", StreamFile(m_Data.entranceTunes.size(), 32000));
        Write("DATA/MUSIC/VICMUSIC.ASF", StreamFile(m_Data.victoryTunes.size(), 32000));
        Write("DATA/WSEN.WAD", std::vector<uint8_t>(100000, 0x5A));
    }

    // Audio frames, each followed by the disc's completions.
    void RunAudioFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            OSHostAdvanceTime(kTicksPerAudioFrame);
            OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
            OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
        }
    }

    // The effect channels sounding now.
    static std::vector<uint32_t> EffectChannels() {
        std::vector<uint32_t> out;
        for (uint32_t c = 0; c < AUDIO_CHANNEL_COUNT; ++c) {
            const s_channel_status_header& h = ChannelStatus[c].header;
            if ((h.flags & CHANNEL_FLAG_ACTIVE) && h.stream == nullptr) out.push_back(c);
        }
        return out;
    }

    // A stream's channel volume (left).
    static float StreamVolume(const s_stream* stream) { return ChannelStatus[stream->channel].header.volumeMix.volL; }

    SoundData m_Data;
    std::string m_Disc;
    s_wad* m_Bank = nullptr;
    // Owned by the fixture. It stays null if SetUp stops early, and deleting null does nothing.
    LevelMgr* m_Mgr = nullptr;
    // All output since SetUp, as left and right samples in turn; it grows until the sink is
    // removed.
    std::vector<int16_t> m_Output;
};
