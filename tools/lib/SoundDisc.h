// The sample disc's sound files: the match's sounds that data/sounds/effects.yaml, crowd.yaml and
// streams.yaml list (the effects bank of "DATA/IGSNDS.WAD", the crowd, crowd-loop, announcer, entrance
// and victory music streams), and what data/sounds/disc.yaml adds (the other two banks of
// "DATA/IGSNDS.WAD" and the front end's music); with the disc-check file "WSEN.WAD" and the subtitle
// archive "SUBTITLE.WAD". Sounds are made by the synthesiser (tools/lib/AudioSynth) and, for the ring
// announcer and the single voices in the crowd, spoken by espeak-ng (tools/lib/Speech); all are coded
// as DSP-ADPCM.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/AudioSynth.h"

class SpeechRunner;
struct SoundData;

constexpr uint32_t SOUND_DISC_BANK_RATE = 32000;
constexpr uint32_t SOUND_DISC_STREAM_RATE = 22050;
constexpr float SOUND_DISC_STREAM_MAX_SECONDS = 10.0f;

// One sound of a bank or stream file: its name, its kind and the kind's settings as written.
struct SoundDiscEntry {
    std::string name;
    std::string make;
    std::map<std::string, std::string> settings;
    uint32_t seed = 0;
};

// A bank of "DATA/IGSNDS.WAD" (path empty) or a stream file (path from "DATA").
struct SoundDiscFile {
    std::string bank;
    uint32_t dataId = 0;  // a bank's data id
    std::string path;
    std::vector<SoundDiscEntry> entries;
};

struct SoundDiscPlan {
    std::vector<SoundDiscFile> banks;
    std::vector<SoundDiscFile> streams;
};

// Reads disc.yaml into the plan. Entries with a count are expanded (NAME_01 ..). False with a message
// naming the file and entry for an unknown kind, a missing setting, a name used twice in one file or a
// file without entries.
bool SoundDiscLoad(const std::string& yamlPath, SoundDiscPlan* plan, std::string* error);

// Puts the match's sounds in the plan, each described sound turned into a kind of the synthesiser:
// the effects bank first in "DATA/IGSNDS.WAD", then the crowd, crowd-loop, announcer, entrance and
// victory music files. False naming the entry for a kind it cannot make.
bool SoundDiscAddMatchSounds(const SoundData& data, SoundDiscPlan* plan, std::string* error);

// The samples of one entry at `rate` (speech is made at the speech rate and must be asked for at it).
bool SoundDiscMake(const SoundDiscEntry& entry, uint32_t rate, SpeechRunner* speech, SynthStereo* sound, std::string* error);

// Every file of the plan, with "WSEN.WAD" and "SUBTITLE.WAD": path under "DATA" -> bytes.
bool SoundDiscBuild(const SoundDiscPlan& plan, SpeechRunner* speech, std::map<std::string, std::vector<uint8_t>>* files,
                    std::string* error);

// The sample subtitle set: its string id in "SUBTITLE.WAD" and its captions as stored.
constexpr uint32_t SOUND_DISC_SUBTITLE_TABLE_ID = 5100;
std::vector<std::string> SoundDiscSampleCaptions();

// Reads the written files back from `disc` as the game's stream and bank layers lay them out: every
// planned entry present in order, decoding to audible sound (silence entries excepted) without
// clipping, streams no longer than ten seconds, the crowd loop stereo; "WSEN.WAD" over 72,000 bytes.
bool SoundDiscVerify(const std::string& disc, const SoundDiscPlan& plan, std::string* error);
