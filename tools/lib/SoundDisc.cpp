// The sample disc's sound files.
#include "tools/lib/SoundDisc.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/os/ByteOrder.h"
#include "tools/lib/AsfWriter.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tools/lib/SfxWriter.h"
#include "tools/lib/SoundData.h"
#include "tools/lib/Speech.h"
#include "tools/lib/TwoThreads.h"
#include "tools/lib/WadBuilder.h"

namespace {

// FNV-1a over the name's bytes, wrapping in 32 bits. The result is the same on every run and
// machine, so a sound without its own seed is made alike each time, and renaming it changes how it
// sounds. The cast keeps bytes above 127 from being sign-extended.
uint32_t NameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// The settings each kind needs.
const std::map<std::string, std::vector<std::string>>& Kinds() {
    // LoadEntries refuses an entry that lacks one of these settings, apart from "strikes" and
    // "loop", which SoundDiscMake fills in by default. Truly optional ones, such as a crowd's
    // "beats" or any kind's "seed" and "count", are not listed. A kind added here also needs a
    // branch in SoundDiscMake.
    static const std::map<std::string, std::vector<std::string>> kinds = {
        {"silence", {"seconds"}},     {"bell", {"seconds", "strikes"}}, {"impact", {"weight"}},
        {"step", {"brightness"}},     {"whoosh", {"weight"}},           {"slam", {"weight"}},
        {"grunt", {"pitch", "seconds"}}, {"sting", {"up"}},             {"crowd_loop", {"seconds"}},
        {"crowd", {"kind"}},          {"music", {"mood", "seconds", "loop"}},   {"speech", {"voice", "text"}},
        {"clang", {"pitch", "seconds"}}, {"flash", {}},                  {"heartbeat", {}},
        {"solo", {"text"}},
    };
    return kinds;
}

// SoundDiscMake looks a crowd's kind up here with at(), which throws on an unknown name.
// LoadEntries therefore checks the name first, and the names MatchEntry writes have to stay in
// this table.
const std::map<std::string, SynthCrowdKind>& CrowdKinds() {
    static const std::map<std::string, SynthCrowdKind> kinds = {
        {"cheer", SynthCrowdKind::Cheer}, {"cheer_light", SynthCrowdKind::CheerLight},
        {"cheer_heavy", SynthCrowdKind::CheerHeavy}, {"boo", SynthCrowdKind::Boo},
        {"oohahh", SynthCrowdKind::Oohahh}, {"chant", SynthCrowdKind::Chant},
        {"claps", SynthCrowdKind::Claps}, {"count", SynthCrowdKind::Count},
    };
    return kinds;
}

// The fallback serves only an absent key. Text that does not start with a number reads as 0, so
// settings read through here, music's "loop" among them, are written as numbers.
float Number(const SoundDiscEntry& e, const std::string& key, float fallback = 0.0f) {
    const auto it = e.settings.find(key);
    return it == e.settings.end() ? fallback : std::strtof(it->second.c_str(), nullptr);
}

// Appends the list's sounds to *out, an entry with a "count" becoming several. Bad YAML values and
// bad numbers are thrown from here, and SoundDiscLoad catches them. On a refusal *out keeps what
// was added before it.
bool LoadEntries(const YAML::Node& list, const std::string& where, std::vector<SoundDiscEntry>* out, std::string* error) {
    std::set<std::string> names;
    // Names are checked after "count" has been expanded, so a handwritten hit_01 collides with the
    // first sound of "hit" with a count. The set lives for one call, so two banks may use the same
    // name.
    auto add = [&](SoundDiscEntry e) {
        if (!names.insert(e.name).second) {
            *error = where + ": the name " + e.name + " is used twice";
            return false;
        }
        out->push_back(std::move(e));
        return true;
    };
    // A key missing from the YAML gives a node that tests false, so a missing list and an empty
    // one are refused alike.
    if (!list || !list.IsSequence() || list.size() == 0) {
        *error = where + ": no entries";
        return false;
    }
    for (const YAML::Node& node : list) {
        SoundDiscEntry e;
        for (const auto& kv : node) e.settings[kv.first.as<std::string>()] = kv.second.as<std::string>();
        // The [] adds an empty value for an absent key, so a missing name or kind and an empty one
        // are treated the same below.
        e.name = e.settings["name"];
        e.make = e.settings["make"];
        // A nameless entry is given by the number of sounds already added, not by its place in the
        // YAML: straight after a first entry with a count of 3 it is #3.
        const std::string at = where + ": entry " + (e.name.empty() ? "#" + std::to_string(out->size()) : e.name);
        if (e.name.empty()) {
            *error = at + ": no name";
            return false;
        }
        const auto kind = Kinds().find(e.make);
        if (kind == Kinds().end()) {
            *error = at + ": unknown kind \"" + e.make + "\"";
            return false;
        }
        for (const std::string& key : kind->second) {
            if (e.settings.count(key)) continue;
            // SoundDiscMake takes one strike for a bell and no loop for music when these are
            // absent.
            if ((e.make == "bell" && key == "strikes") || (e.make == "music" && key == "loop")) continue;
            *error = at + ": " + e.make + " needs \"" + key + "\"";
            return false;
        }
        if (e.make == "crowd" && !CrowdKinds().count(e.settings["kind"])) {
            *error = at + ": unknown crowd kind \"" + e.settings["kind"] + "\"";
            return false;
        }
        if (e.make == "speech" && e.settings["voice"] != "announcer") {
            *error = at + ": unknown voice \"" + e.settings["voice"] + "\"";
            return false;
        }
        // The seed is taken from the name before any suffix is added, so a numbered family shares
        // one base. A count that is absent, zero or negative gives a single sound with its name
        // unchanged.
        const uint32_t seed = e.settings.count("seed") ? uint32_t(std::stoul(e.settings["seed"])) : NameSeed(e.name);
        const int count = e.settings.count("count") ? std::stoi(e.settings["count"]) : 0;
        if (count > 0) {
            // With the name "hit" and a count of 3 this adds hit_01, hit_02 and hit_03, with seeds
            // s, s + 7919 and s + 15838, wrapping in 32 bits.
            for (int i = 0; i < count; ++i) {
                SoundDiscEntry n = e;
                char suffix[24];
                std::snprintf(suffix, sizeof suffix, "_%02d", i + 1);
                n.name = e.name + suffix;
                n.seed = seed + uint32_t(i) * 7919u;
                // Each further grunt lies 6% of the base pitch higher: 100 gives 100, 106, 112.
                // The other kinds differ within a family by their seed alone.
                if (e.make == "grunt") n.settings["pitch"] = std::to_string(Number(e, "pitch") * (1.0f + 0.06f * float(i)));
                if (!add(n)) return false;
            }
        } else {
            e.seed = seed;
            if (!add(e)) return false;
        }
    }
    return true;
}

// Rounds to the nearest sample, so that a float slightly under a whole count does not lose one:
// 0.1 s at a rate of 1000 is 100 samples.
size_t Samples(float seconds, uint32_t rate) { return size_t(double(seconds) * rate + 0.5); }

// Linear interpolation between neighbouring samples, with no filtering. Returning early on empty
// input also keeps in.size() - 1 below from wrapping round.
SynthPcm Resample(const SynthPcm& in, uint32_t from, uint32_t to) {
    if (from == to || in.empty()) return in;
    const size_t n = size_t(double(in.size()) * to / from);
    SynthPcm out(n);
    for (size_t i = 0; i < n; ++i) {
        // The output sample's place in the input. Going from 24000 to 32000, output sample 1 lies
        // at 0.75, and so is a quarter of in[0] and three quarters of in[1].
        const double at = double(i) * from / to;
        const size_t k = size_t(at);
        const double f = at - double(k);
        // When the rate goes up, the last outputs fall past the last input sample; clamping the
        // index holds that sample instead of reading beyond the end.
        const double a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
        // The value lies between two 16-bit samples, so the cast cannot overflow.
        out[i] = int16_t(std::lround(a + (b - a) * f));
    }
    return out;
}

// ---- reading back ----

struct Header {
    uint32_t samples = 0, nibbles = 0, rate = 0;
    uint16_t loop = 0;
    int16_t coef[16] = {};
};

// The fields are big-endian, in the bank chunks and also in the stream files, whose own tables are
// little-endian. It reads up to byte 60 without a check, so callers first make sure that a whole
// 96-byte header is there.
Header ReadHeader(const uint8_t* h) {
    Header out;
    out.samples = BeRead32(h);
    out.nibbles = BeRead32(h + 4);
    out.rate = BeRead32(h + 8);
    out.loop = BeRead16(h + 12);
    for (int i = 0; i < 16; ++i) out.coef[i] = int16_t(BeRead16(h + 28 + 2 * i));
    return out;
}

// The data decoded as the reference decoder does, with the header's predictors.
SynthPcm Decode(const uint8_t* data, size_t bytes, const Header& h) {
    DspAdpcmSound sound{};
    sound.data.assign(data, data + bytes);
    for (int i = 0; i < 16; ++i) sound.coef[i] = h.coef[i];
    // The byte count alone does not give the length: a frame of 8 bytes holds 14 samples, and the
    // last frame may be only partly used.
    sound.numSamples = h.samples;
    return DspAdpcmReferenceDecode(sound);
}

// Replaces whatever *bytes held. It is false only when the file cannot be opened; an empty file is
// true with no bytes, so callers test the size as well.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Judges a sound after decoding, so the coding is tested along with the synthesis. A maxSeconds of
// 0 means no limit, as for the banks.
bool CheckSound(const std::string& where, const SoundDiscEntry& e, const SynthPcm& pcm, uint32_t rate, float maxSeconds,
                std::string* error) {
    const float seconds = float(pcm.size()) / float(rate);
    if (maxSeconds > 0 && seconds > maxSeconds) {
        *error = where + ": " + e.name + " lasts " + std::to_string(seconds) + " s, over " + std::to_string(maxSeconds);
        return false;
    }
    // Silence has to come back as exact zeros, and returns here because the loudness test below
    // would refuse it.
    if (e.make == "silence") {
        if (SynthPeak(pcm) != 0) {
            *error = where + ": " + e.name + " is not silent";
            return false;
        }
        return true;
    }
    if (SynthRmsDb(pcm) < -45.0f) {
        *error = where + ": " + e.name + " is silent";
        return false;
    }
    // A peak at full scale counts as clipping, even if only one sample reaches it.
    if (SynthPeak(pcm) >= 32767) {
        *error = where + ": " + e.name + " clips";
        return false;
    }
    return true;
}

}  // namespace

// Starts by emptying the plan, so SoundDiscAddMatchSounds has to come after this call, not before.
// After a failure the plan may hold the banks and streams read up to then.
bool SoundDiscLoad(const std::string& yamlPath, SoundDiscPlan* plan, std::string* error) {
    *plan = {};
    YAML::Node root;
    try {
        root = YAML::LoadFile(yamlPath);
        for (const YAML::Node& b : root["banks"]) {
            SoundDiscFile file;
            file.bank = b["bank"].as<std::string>("");
            // A missing key reads as an empty name. The name has a 16-byte field in the WAD's
            // chunk header, where SoundDiscVerify reads it back, so 15 characters leave room for a
            // closing zero.
            if (file.bank.empty() || file.bank.size() > 15) {
                *error = yamlPath + ": a bank needs a name of 1 to 15 characters";
                return false;
            }
            if (!LoadEntries(b["sounds"], yamlPath + ": bank " + file.bank, &file.entries, error)) return false;
            plan->banks.push_back(std::move(file));
        }
        for (const YAML::Node& s : root["streams"]) {
            SoundDiscFile file;
            file.path = s["file"].as<std::string>("");
            if (file.path.empty()) {
                *error = yamlPath + ": a stream file needs a path";
                return false;
            }
            if (!LoadEntries(s["entries"], yamlPath + ": " + file.path, &file.entries, error)) return false;
            plan->streams.push_back(std::move(file));
        }
    } catch (const YAML::Exception& e) {
        *error = yamlPath + ": " + e.what();
        return false;
    } catch (const std::exception& e) {
        *error = yamlPath + ": bad number: " + e.what();
        // std::stoul and std::stoi throw standard exceptions for a bad "seed" or "count", and they
        // end up here. YAML::Exception is itself a std::exception, so its handler has to stand
        // first.
        return false;
    }
    return true;
}

// Mono kinds fill only the left channel, and an empty right channel is how SoundDiscBuild tells
// mono from stereo. The runner may be null for any kind but "speech" and "solo". Settings fetched
// with at() must be present, which LoadEntries and MatchEntry see to.
bool SoundDiscMake(const SoundDiscEntry& e, uint32_t rate, SpeechRunner* speech, SynthStereo* sound, std::string* error) {
    *sound = {};
    const std::string& k = e.make;
    const uint32_t seed = e.seed;
    if (k == "silence") {
        sound->left.assign(size_t(Number(e, "seconds") * rate), 0);
    } else if (k == "bell") {
        // Strikes a third of a second apart, each ringing on under the next.
        const int strikes = std::max(1, int(Number(e, "strikes", 1)));
        const float seconds = Number(e, "seconds");
        // "seconds" is the length of the whole sound, so each bell is shortened by the delay of
        // the last strike. With 2.4 s and 3 strikes each rings for 1.74 s, starting at 0, 0.33 and
        // 0.66 s, and the last ends at 2.4 s. The length must therefore exceed 0.33 s for every
        // strike after the first.
        const SynthPcm one = SynthBell(seconds - 0.33f * float(strikes - 1), rate);
        SynthSignal mix;
        for (int s = 0; s < strikes; ++s) {
            SynthSignal f(one.begin(), one.end());
            SynthMixAt(mix, f, size_t(0.33f * rate) * size_t(s));
        }
        sound->left = SynthToPcm(mix, 0.85f);
    } else if (k == "impact") {
        sound->left = SynthImpact(Number(e, "weight"), rate, seed);
    } else if (k == "step") {
        sound->left = SynthStep(Number(e, "brightness"), rate, seed);
    } else if (k == "whoosh") {
        sound->left = SynthWhoosh(Number(e, "weight"), rate, seed);
    } else if (k == "slam") {
        sound->left = SynthSlam(Number(e, "weight"), rate, seed);
    } else if (k == "grunt") {
        sound->left = SynthGrunt(Number(e, "pitch"), Number(e, "seconds"), rate, seed);
    } else if (k == "sting") {
        // Compared as text: anything but exactly "true" counts as not up.
        sound->left = SynthSting(e.settings.at("up") == "true", rate);
    } else if (k == "crowd_loop") {
        *sound = SynthCrowdLoop(Number(e, "seconds"), rate, seed);
    } else if (k == "crowd") {
        sound->left = SynthCrowd(CrowdKinds().at(e.settings.at("kind")), int(Number(e, "beats", 1)), rate, seed);
    } else if (k == "music") {
        *sound = SynthMusic(Number(e, "seconds"), Number(e, "mood"), rate, seed, Number(e, "loop") != 0.0f);
    } else if (k == "clang") {
        sound->left = SynthClang(Number(e, "pitch"), Number(e, "seconds"), rate, seed);
    } else if (k == "flash") {
        sound->left = SynthFlash(rate, seed);
    } else if (k == "heartbeat") {
        sound->left = SynthHeartbeat(rate);
    } else if (k == "speech" || k == "solo") {
        // SoundDiscBuild passes null from its worker threads, having made the spoken entries
        // beforehand with the real runner.
        if (!speech) {
            *error = e.name + ": no speech runner";
            return false;
        }
        // The announcer's own voice; a single voice in the crowd in another, further off, over the crowd.
        const bool solo = k == "solo";
        std::vector<int16_t> samples;
        if (!speech->Speak(solo ? SpeechVoice::Commentator1 : SpeechVoice::Announcer, e.settings.at("text"), &samples, error))
            return false;
        // Spoken at the speech rate; brought to the file's rate and to a steady level.
        const SynthPcm pcm = Resample(samples, SPEECH_SAMPLE_RATE, rate);
        SynthSignal f(pcm.begin(), pcm.end());
        if (solo) {
            // Keeping only a band around 1200 Hz takes the low and high parts out of the voice,
            // which makes it sound distant.
            f = SynthBandPass(f, 1200.0f, 0.7f, rate);
            const SynthPcm bed = SynthCrowd(SynthCrowdKind::CheerLight, 0, rate, seed);
            SynthSignal mix(bed.begin(), bed.end());
            // Measured before the band-pass, and at least 1 so that a silent voice does not divide
            // by zero.
            const float peak = float(std::max(SynthPeak(pcm), 1));
            // The voice starts 0.1 s into the crowd. A peak of 8192 gives a gain of about 12,
            // which can carry the voice past 16 bits, so the mixing is done on the signal, before
            // SynthToPcm makes samples of it.
            SynthMixAt(mix, f, Samples(0.1f, rate), 3.0f * 32767.0f / peak);
            f = std::move(mix);
        }
        sound->left = SynthToPcm(f, 0.8f);
    } else {
        *error = e.name + ": unknown kind \"" + k + "\"";
        return false;
    }
    return true;
}

namespace {

// A described sound of data/sounds turned into a kind of the synthesiser with its settings.
bool MatchEntry(const SoundMakeEntry& m, SoundDiscEntry* e, std::string* error) {
    // These entries do not pass through LoadEntries, so each branch below has to set by itself
    // what Kinds() requires for the kind it chooses.
    e->name = m.name;
    // The variant moves the seed in the same steps as a numbered family in LoadEntries, so it
    // alters the noise even where a branch leaves the variant out of its settings.
    e->seed = NameSeed(m.name) + uint32_t(m.variant) * 7919u;
    e->settings.clear();
    const float v = float(m.variant);
    // The surface is told by the sound's name alone: a step is 0.8 bright with FLOOR in its name
    // and 0.2 without, a run 0.9 and 0.35.
    const bool floor = m.name.find("FLOOR") != std::string::npos;
    auto as = [&](const char* kind, std::map<std::string, float> values = {}) {
        e->make = kind;
        // Settings are text, as if they came from YAML, and Number reads them back: 0.05 is stored
        // as "0.050000".
        for (const auto& [key, value] : values) e->settings[key] = std::to_string(value);
    };
    auto crowd = [&](const char* kind, int beats = 1) {
        e->make = "crowd";
        e->settings["kind"] = kind;
        e->settings["beats"] = std::to_string(beats);
    };
    const std::string& k = m.make;
    if (k.empty()) {  // an announcer's line
        e->make = "speech";
        e->settings["voice"] = "announcer";
        e->settings["text"] = m.text;
    } else if (k == "silence") as("silence", {{"seconds", 0.5f}});
    else if (k == "bell") as("bell", {{"seconds", 2.0f}, {"strikes", 1}});
    else if (k == "bell_triple") as("bell", {{"seconds", 2.4f}, {"strikes", 3}});
    else if (k == "bone_crack") as("impact", {{"weight", 0.05f + 0.05f * v}});
    else if (k == "bone_break") as("impact", {{"weight", 0.3f + 0.05f * v}});
    else if (k == "punch") as("impact", {{"weight", 0.3f + 0.02f * v}});
    else if (k == "punch_heavy") as("impact", {{"weight", 0.7f + 0.03f * v}});
    else if (k == "slap") as("impact", {{"weight", 0.0f}});
    else if (k == "kick") as("impact", {{"weight", 0.5f + 0.03f * v}});
    else if (k == "kick_heavy") as("impact", {{"weight", 0.9f + 0.03f * v}});
    else if (k == "block") as("impact", {{"weight", 0.2f}});
    else if (k == "bite") as("impact", {{"weight", 0.1f}});
    else if (k == "stomp") as("impact", {{"weight", 0.6f + 0.05f * v}});
    else if (k == "wood_hit") as("impact", {{"weight", 0.4f}});
    else if (k == "wood_drop") as("impact", {{"weight", 0.25f}});
    else if (k == "cage") as("clang", {{"pitch", 300.0f + 40.0f * v}, {"seconds", 0.9f}});
    else if (k == "cage_rattle") as("clang", {{"pitch", 520.0f + 50.0f * v}, {"seconds", 0.6f}});
    else if (k == "cage_door") as("clang", {{"pitch", 220.0f + 30.0f * v}, {"seconds", 1.2f}});
    else if (k == "fence" || k == "barrier") as("clang", {{"pitch", 380.0f + 40.0f * v}, {"seconds", 0.7f}});
    else if (k == "metal_hit") as("clang", {{"pitch", 650.0f + 60.0f * v}, {"seconds", 0.6f}});
    else if (k == "metal_drop") as("clang", {{"pitch", 520.0f}, {"seconds", 0.8f}});
    else if (k == "post" || k == "turnbuckle") as("clang", {{"pitch", 180.0f + 20.0f * v}, {"seconds", 0.6f}});
    else if (k == "flash") as("flash");
    else if (k == "heartbeat") as("heartbeat");
    else if (k == "sting" || k == "timescale_in" || k == "timescale_out") {
        e->make = "sting";
        // Only timescale_out goes down; a plain sting and timescale_in go up.
        e->settings["up"] = k == "timescale_out" ? "false" : "true";
    }
    else if (k == "timescale_hit") as("slam", {{"weight", 1.0f}});
    else if (k == "whoosh") as("whoosh", {{"weight", 0.2f + 0.25f * float(m.variant % 4)}});
    else if (k == "step") as("step", {{"brightness", floor ? 0.8f : 0.2f}});
    else if (k == "run") as("step", {{"brightness", floor ? 0.9f : 0.35f}});
    else if (k == "shuffle" || k == "pickup") as("step", {{"brightness", 0.5f}});
    else if (k == "slam") as("slam", {{"weight", 0.5f + 0.2f * float(m.variant % 3)}});
    else if (k == "rattle") as("slam", {{"weight", 0.1f}});
    else if (k == "ropes") as("slam", {{"weight", 0.15f}});
    else if (k == "grunt_effort") as("grunt", {{"pitch", 115.0f + 8.0f * v}, {"seconds", 0.3f}});
    else if (k == "grunt_jump") as("grunt", {{"pitch", 135.0f + 8.0f * v}, {"seconds", 0.25f}});
    else if (k == "grunt_impact") as("grunt", {{"pitch", 140.0f + 8.0f * v}, {"seconds", 0.25f}});
    else if (k == "grunt_pain") as("grunt", {{"pitch", 170.0f + 8.0f * v}, {"seconds", 0.5f}});
    else if (k == "grunt_fall") as("grunt", {{"pitch", 105.0f + 8.0f * v}, {"seconds", 0.45f}});
    else if (k == "cheer" || k == "cheer_heavy" || k == "cheer_light" || k == "boo" || k == "oohahh") crowd(k.c_str());
    else if (k == "premove") crowd("oohahh");
    else if (k == "burst") crowd("cheer_light");
    else if (k == "clap") crowd("claps", 8);
    else if (k == "count") crowd("count", 1);
    else if (k == "chant") {
        // A syllable a word, two at least.
        int words = 0;
        bool in = false;
        for (char c : m.text) {
            const bool letter = std::isalnum(static_cast<unsigned char>(c)) != 0;
            // Counts where a run of letters or digits begins. An apostrophe ends a run, so "Let's
            // go" counts as three: Let, s, go.
            words += letter && !in;
            in = letter;
        }
        // The count is held between 2 and 12, and an empty text gives 2 beats.
        crowd("chant", std::max(2, std::min(words, 12)));
    } else if (k == "solo") {
        e->make = "solo";
        e->settings["text"] = m.text;
    } else if (k == "crowd_loop") as("crowd_loop", {{"seconds", 8.0f}});
    else if (k == "entrance") as("music", {{"mood", 0.8f + 0.04f * float(m.variant % 5)}, {"seconds", 9.0f}});
    else if (k == "victory")
        as("music", {{"mood", 0.55f + 0.1f * float(m.variant % 4)}, {"seconds", 8.0f}, {"loop", 1.0f}});
    else {
        *error = "data/sounds: " + m.name + ": no sound is made for \"" + k + "\"";
        return false;
    }
    return true;
}

// Keeps the order of the entries and drops none, because the game's tables refer to a sound by its
// entry number or by first symbol plus entry number. Sorting or skipping here would make them play
// the wrong sounds.
bool MatchFile(const std::string& path, const std::vector<SoundMakeEntry>& entries, SoundDiscFile* file, std::string* error) {
    file->path = path;
    for (const SoundMakeEntry& m : entries) {
        SoundDiscEntry e;
        if (!MatchEntry(m, &e, error)) return false;
        file->entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace

// Adds to a plan that may already hold the sounds of the disc's own YAML. It is not undone on
// failure: the effects bank may already be in the plan when a stream's entry is refused.
bool SoundDiscAddMatchSounds(const SoundData& data, SoundDiscPlan* plan, std::string* error) {
    SoundDiscFile effects;
    if (!MatchFile("", data.effects.entries, &effects, error)) return false;
    effects.path.clear();
    effects.bank = data.effectsBank;
    effects.dataId = uint32_t(data.effectsDataId);
    // Put first, so it becomes the first chunk of IGSNDS.WAD. SoundDiscBuild and SoundDiscVerify
    // both walk the banks in plan order.
    plan->banks.insert(plan->banks.begin(), std::move(effects));
    const std::pair<const std::string*, const std::vector<SoundMakeEntry>*> streams[] = {
        {&data.crowdFile, &data.crowd.entries},
        {&data.crowdLoopFile, &data.crowdLoopEntries},
        {&data.announcerFile, &data.announcerEntries},
    };
    for (const auto& [path, entries] : streams) {
        SoundDiscFile f;
        if (!MatchFile(*path, *entries, &f, error)) return false;
        plan->streams.push_back(std::move(f));
    }
    // SoundData carries no file names for the two sets of tunes, so their paths are fixed here.
    for (const auto& [path, entries] : {std::make_pair("MUSIC/INTROMX.ASF", &data.entranceTunes),
                                        std::make_pair("MUSIC/VICMUSIC.ASF", &data.victoryTunes)}) {
        SoundDiscFile f;
        if (!MatchFile(path, *entries, &f, error)) return false;
        plan->streams.push_back(std::move(f));
    }
    return true;
}

std::vector<std::string> SoundDiscSampleCaptions() {
    return {"3-0-2000-The crowd falls silent as the lights go down.",
            "75-2000-Somewhere beneath the arena, a challenger waits.",
            "150-2500-Tonight, only one walks out a champion."};
}

// One entry made and coded: the data of each channel and the header of the first.
struct Coded {
    // The right channel is empty for a mono sound. The error carries a worker's failure back to
    // SoundDiscBuild, and empty means the sound was made.
    std::vector<uint8_t> header, left, right;
    size_t samples = 0;
    std::string error;
};

// Fills *files with whole file images keyed by their path under DATA; nothing is written to disk
// here. A failure while the files are being put together can leave some of them in the map.
bool SoundDiscBuild(const SoundDiscPlan& plan, SpeechRunner* speech, std::map<std::string, std::vector<uint8_t>>* files,
                    std::string* error) {
    files->clear();
    // Every entry of every file, made and coded on two threads; spoken lines first, on this one (the
    // speech runner keeps one cache).
    struct Job {
        // Points into the plan, which must stay unchanged while the jobs exist.
        const SoundDiscEntry* entry;
        uint32_t rate;
        SynthStereo spoken;
        Coded out;
    };
    // Banks first, then streams, each in plan order. The writing loops below take the jobs back
    // with one running index, so they have to walk the plan in exactly this order.
    std::vector<Job> jobs;
    for (const SoundDiscFile& bank : plan.banks)
        for (const SoundDiscEntry& e : bank.entries) jobs.push_back({&e, SOUND_DISC_BANK_RATE, {}, {}});
    for (const SoundDiscFile& file : plan.streams)
        for (const SoundDiscEntry& e : file.entries) jobs.push_back({&e, SOUND_DISC_STREAM_RATE, {}, {}});
    for (Job& j : jobs)
        if ((j.entry->make == "speech" || j.entry->make == "solo") && !SoundDiscMake(*j.entry, j.rate, speech, &j.spoken, error))
            return false;
    // Each call touches only its own job and the vector no longer grows, so the two threads need
    // no lock.
    RunOnTwoThreads(jobs.size(), [&](size_t i) {
        Job& j = jobs[i];
        SynthStereo s = std::move(j.spoken);
        const bool spoken = j.entry->make == "speech" || j.entry->make == "solo";
        // A worker cannot return a failure to the caller, so it leaves the text in its job and the
        // others carry on.
        if (!spoken && !SoundDiscMake(*j.entry, j.rate, nullptr, &s, &j.out.error)) return;
        // A stereo stream's channels share the left one's header, and with it its predictor pairs.
        const auto [left, right] = s.right.empty()
                                       ? std::pair{DspAdpcmEncode(s.left, 0, DspAdpcmSearch::Quick), DspAdpcmSound{}}
                                       : DspAdpcmEncodeStereo(s.left, s.right, DspAdpcmSearch::Quick);
        j.out.header = DspAdpcmHeader(left, j.rate, false);
        j.out.left = left.data;
        j.out.samples = s.left.size();
        j.out.right = right.data;
    });
    // Looked through in job order once all are done, so with several failures the same one is
    // reported whichever thread finished first.
    for (const Job& j : jobs)
        if (!j.out.error.empty()) {
            *error = j.out.error;
            return false;
        }

    size_t at = 0;
    WadBuilder banks;
    for (const SoundDiscFile& bank : plan.banks) {
        std::vector<SfxWriterSound> sounds;
        for (const SoundDiscEntry& e : bank.entries) {
            Coded& c = jobs[at++].out;
            // The data is moved out of the job, so each job can be used only once. Only the left
            // channel goes in, as a bank's sounds are mono.
            sounds.push_back({e.name, std::move(c.header), std::move(c.left), 0});
        }
        banks.Add(bank.bank, "SFX", SfxWriteChunk(sounds), bank.dataId);
    }
    (*files)["IGSNDS.WAD"] = banks.End().Bytes();

    // The streams, mono or stereo by what each sound is.
    for (const SoundDiscFile& file : plan.streams) {
        std::vector<AsfWriterStream> streams;
        for (const SoundDiscEntry& e : file.entries) {
            Coded& c = jobs[at++].out;
            // Counted per channel, so stereo does not halve the limit. SoundDiscVerify applies the
            // same constant to the decoded sound; the message spells the limit out in words and
            // has to change with it.
            if (c.samples > size_t(SOUND_DISC_STREAM_MAX_SECONDS * SOUND_DISC_STREAM_RATE)) {
                *error = file.path + ": " + e.name + " is longer than ten seconds";
                return false;
            }
            AsfWriterStream stream;
            stream.pcmHeader = std::move(c.header);
            stream.left = std::move(c.left);
            stream.right = std::move(c.right);
            streams.push_back(std::move(stream));
        }
        (*files)[file.path] = AsfWrite(streams);
    }

    // The disc check reads this file round and round, 72,000 bytes at a time: a bank of three bells.
    {
        // Coded once and stored three times, as WSEN_0 to WSEN_2. What matters is the size:
        // SoundDiscVerify refuses this file at 72,000 bytes or less, so a shorter bell or fewer
        // copies may fail there.
        const DspAdpcmSound coded = DspAdpcmEncode(SynthBell(2.0f, SOUND_DISC_BANK_RATE), 0, DspAdpcmSearch::Quick);
        std::vector<SfxWriterSound> sounds;
        for (int i = 0; i < 3; ++i)
            sounds.push_back({"WSEN_" + std::to_string(i), DspAdpcmHeader(coded, SOUND_DISC_BANK_RATE, false), coded.data, 0});
        (*files)["WSEN.WAD"] = WadBuilder().Add("WSEN", "SFX", SfxWriteChunk(sounds)).End().Bytes();
    }
    // The subtitle archive: the English string table holding the sample caption set.
    (*files)["SUBTITLE.WAD"] =
        WadBuilder().Add("SUBTITLE", "TXT", TxtBytes(0xFFFFFFFFu, int32_t(SOUND_DISC_SUBTITLE_TABLE_ID), SoundDiscSampleCaptions()),
                 SOUND_DISC_SUBTITLE_TABLE_ID)
            .End()
            .Bytes();
    return true;
}

// Reads the files back from the disc folder's DATA and decodes their sounds, stopping at the first
// fault. The plan must be the one the files were built from, since names, counts and order are
// compared with it.
bool SoundDiscVerify(const std::string& disc, const SoundDiscPlan& plan, std::string* error) {
    const std::filesystem::path data = std::filesystem::path(disc) / "DATA";
    std::vector<uint8_t> bytes;
    // The banks: each chunk an "SFX" of the planned sounds, in order, by name.
    if (!ReadFile((data / "IGSNDS.WAD").string(), &bytes)) {
        *error = "DATA/IGSNDS.WAD: missing";
        return false;
    }
    size_t at = 0;
    for (const SoundDiscFile& bank : plan.banks) {
        const std::string where = "DATA/IGSNDS.WAD: " + bank.bank;
        if (bytes.size() < at + 32) {
            *error = where + ": missing";
            return false;
        }
        const uint8_t* h = bytes.data() + at;
        // A name that fills all 16 bytes has no closing zero, hence the bounded length.
        const std::string name(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 16));
        const uint32_t size = BeRead32(h + 20);
        at += 32;
        // The chunk has a 12-byte head, whose count is read next, so anything smaller is refused
        // before that read.
        if (name != bank.bank || bytes.size() < at + size || size < 12) {
            *error = where + ": not where it should be";
            return false;
        }
        const uint8_t* p = bytes.data() + at;
        const uint32_t count = BeRead32(p + 4);
        // The table follows the head with 20 bytes a sound, so three sounds need 72 bytes. The
        // widening to size_t keeps a huge count from wrapping.
        if (count != bank.entries.size() || 12 + 20 * size_t(count) > size) {
            *error = where + ": " + std::to_string(count) + " sounds, not " + std::to_string(bank.entries.size());
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = p + 12 + 20 * i;
            const uint32_t off = BeRead32(e), len = BeRead32(e + 12), nameAt = BeRead32(e + 16);
            // Offsets are from the start of the chunk, and the length includes the 96-byte header.
            // The name's offset is tested before the name is read, because size - nameAt would
            // otherwise wrap.
            if (size_t(off) + len > size || len < 96 || nameAt >= size ||
                std::string(reinterpret_cast<const char*>(p + nameAt), strnlen(reinterpret_cast<const char*>(p + nameAt), size - nameAt)) !=
                    bank.entries[i].name) {
                *error = where + ": sound " + std::to_string(i) + " is not " + bank.entries[i].name;
                return false;
            }
            const Header hd = ReadHeader(p + off);
            if (!CheckSound(where, bank.entries[i], Decode(p + off + 96, len - 96, hd), hd.rate, 0.0f, error)) return false;
        }
        // The next chunk's header follows directly, with no padding between.
        at += size;
    }

    // The streams.
    for (const SoundDiscFile& file : plan.streams) {
        const std::string where = "DATA/" + file.path;
        if (!ReadFile((data / file.path).string(), &bytes) || bytes.size() < 4) {
            *error = where + ": missing";
            return false;
        }
        const uint32_t count = LeRead32(bytes.data());
        // A count of 4 bytes, then 112 bytes a stream: 16 of the entry's own fields and the
        // 96-byte sound header.
        if (count != file.entries.size() || bytes.size() < 4 + size_t(count) * 112) {
            *error = where + ": " + std::to_string(count) + " streams, not " + std::to_string(file.entries.size());
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = bytes.data() + 4 + 112 * i;
            const uint32_t off = LeRead32(e), len = LeRead32(e + 4), flags = LeRead32(e + 8), inter = LeRead32(e + 12);
            // The length counts the 96-byte header although that sits in the table, so a length of
            // 1096 means 1000 bytes of data at the offset. Lengths under 96 are refused first, as
            // the subtraction would wrap.
            if (len < 96 || size_t(off) + len - 96 > bytes.size()) {
                *error = where + ": " + file.entries[i].name + " lies past the end";
                return false;
            }
            const Header hd = ReadHeader(e + 16);
            const bool stereo = flags & ASF_WRITER_ENTRY_STEREO;
            std::vector<uint8_t> left;
            if (stereo) {
                // A block size of 0 would keep the loop below from ever moving on.
                if (inter == 0) {
                    *error = where + ": " + file.entries[i].name + " is stereo without blocks";
                    return false;
                }
                // Blocks of the two channels alternate, left first, and only the left ones are
                // gathered for decoding. With blocks of 8 bytes and 32 bytes of data, these are
                // bytes 0 to 7 and 16 to 23.
                for (size_t b = 0; b + 2 * size_t(inter) <= len - 96; b += 2 * size_t(inter))
                    left.insert(left.end(), bytes.begin() + long(off + b), bytes.begin() + long(off + b + inter));
            } else {
                left.assign(bytes.begin() + long(off), bytes.begin() + long(off + len - 96));
            }
            // Tested before CheckSound, which divides by the rate.
            if (hd.rate != SOUND_DISC_STREAM_RATE) {
                *error = where + ": " + file.entries[i].name + " is not at " + std::to_string(SOUND_DISC_STREAM_RATE);
                return false;
            }
            // These are the kinds for which SoundDiscMake fills a whole stereo sound, and the two
            // places must agree. It goes by entry, not by file, so a silent entry among stereo
            // tunes has to be mono.
            const bool mustBeStereo = file.entries[i].make == "crowd_loop" || file.entries[i].make == "music";
            if (stereo != mustBeStereo) {
                *error = where + ": " + file.entries[i].name + (stereo ? " is stereo" : " is not stereo");
                return false;
            }
            if (!CheckSound(where, file.entries[i], Decode(left.data(), left.size(), hd), hd.rate, SOUND_DISC_STREAM_MAX_SECONDS, error))
                return false;
        }
    }
    if (!ReadFile((data / "WSEN.WAD").string(), &bytes) || bytes.size() <= 72000) {
        *error = "DATA/WSEN.WAD: missing or not over 72,000 bytes";
        return false;
    }
    return true;
}
