// Sound synthesis for the sample disc: tones, shaped noise, envelopes and melodies, and the match and
// menu sounds built from them (impacts, bells, steps, whooshes, slams, grunts, crowd, music). Every
// function is pure: the same arguments give the same samples (noise comes from a seeded generator).
// Building blocks work on float signals in [-1, 1]; the finished sounds come back as 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using SynthSignal = std::vector<float>;
using SynthPcm = std::vector<int16_t>;

enum class SynthWave { Sine, Triangle, Square, Saw };

// ---- building blocks ----

// `seconds` of a wave at `hz`, amplitude 1.
SynthSignal SynthTone(SynthWave wave, float hz, float seconds, uint32_t rate);
// A tone whose frequency glides exponentially from `fromHz` to `toHz` over its length.
SynthSignal SynthGlide(SynthWave wave, float fromHz, float toHz, float seconds, uint32_t rate);
// White noise, amplitude 1, from `seed`.
SynthSignal SynthNoise(float seconds, uint32_t rate, uint32_t seed);
// Noise shaped to the band [lowHz, highHz]: white noise through two band-pass sections; peak 1.
SynthSignal SynthBandNoise(float lowHz, float highHz, float seconds, uint32_t rate, uint32_t seed);
// Band-pass filters the signal around `centreHz` with quality `q` (a resonant section, unit gain at the
// centre).
SynthSignal SynthBandPass(const SynthSignal& in, float centreHz, float q, uint32_t rate);
// One-pole low-pass at `cutoffHz`.
SynthSignal SynthLowPass(const SynthSignal& in, float cutoffHz, uint32_t rate);

// Attack (linear rise), decay to the sustain level, sustain, release to silence at the end; times in
// seconds. The release ends at the signal's last sample.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;
};
SynthSignal SynthShape(const SynthSignal& in, const SynthEnvelope& env, uint32_t rate);
// Multiplies by exp(-t / tau) after a short linear attack (seconds).
SynthSignal SynthDecay(const SynthSignal& in, float attack, float tau, uint32_t rate);

// out[i] = a[i] + gain * b[i], as long as the longer of the two.
SynthSignal SynthMix(const SynthSignal& a, const SynthSignal& b, float gain = 1.0f);
// `b` mixed into `a` starting at sample `at` (a grows when needed).
void SynthMixAt(SynthSignal& a, const SynthSignal& b, size_t at, float gain = 1.0f);
// Scales so the peak is `level` (0 to 1) and converts to 16-bit PCM; silence stays silence.
SynthPcm SynthToPcm(const SynthSignal& in, float level);

// A melody: notes by MIDI number (60 = middle C, 440 Hz at 69; a negative number is a rest), lengths
// in beats.
struct SynthNote {
    int midi;
    float beats;
};
struct SynthVoice {
    SynthWave wave = SynthWave::Triangle;
    SynthEnvelope env;
    float gain = 1.0f;
};
float SynthMidiHz(int midi);
SynthSignal SynthMelody(const std::vector<SynthNote>& notes, float bpm, const SynthVoice& voice, uint32_t rate);

// ---- finished sounds ----

// A ring bell struck once: inharmonic partials ringing down over `seconds`.
SynthPcm SynthBell(float seconds, uint32_t rate);
// A body blow: a low thump under a short noise crack; `weight` 0 (light slap) to 1 (heavy kick).
SynthPcm SynthImpact(float weight, uint32_t rate, uint32_t seed);
// A footstep on a surface: `brightness` 0 (soft mat) to 1 (hard floor).
SynthPcm SynthStep(float brightness, uint32_t rate, uint32_t seed);
// Air moved by a swing: band noise rising and falling in pitch and level; `weight` lengthens and
// darkens it.
SynthPcm SynthWhoosh(float weight, uint32_t rate, uint32_t seed);
// A body landing on the mat: a deep boom with the ring's boards rattling.
SynthPcm SynthSlam(float weight, uint32_t rate, uint32_t seed);
// A voiced grunt at `pitchHz`: a buzzing glottal wave through vowel formants, falling in pitch.
SynthPcm SynthGrunt(float pitchHz, float seconds, uint32_t rate, uint32_t seed);
// A short bright sting (slow-motion in/out): a glide up (`up`) or down with a shimmer.
SynthPcm SynthSting(bool up, uint32_t rate);
// Struck metal (cage, fence, post, steel chair): inharmonic partials over `pitchHz` ringing for about
// `seconds`, under a thump.
SynthPcm SynthClang(float pitchHz, float seconds, uint32_t rate, uint32_t seed);
// A camera flash: a sharp click and the charging whine rising after it.
SynthPcm SynthFlash(uint32_t rate, uint32_t seed);
// A heartbeat: two low thumps, "lub-dub".
SynthPcm SynthHeartbeat(uint32_t rate);

// Crowd sounds. The loop is two channels of murmuring band noise whose end runs seamlessly into its
// start.
struct SynthStereo {
    SynthPcm left, right;
};
SynthStereo SynthCrowdLoop(float seconds, uint32_t rate, uint32_t seed);
enum class SynthCrowdKind { Cheer, CheerLight, CheerHeavy, Boo, Oohahh, Chant, Claps, Count };
// A crowd reaction; `beats` is the number of chanted syllables (Chant), claps (Claps) or counts (Count).
SynthPcm SynthCrowd(SynthCrowdKind kind, int beats, uint32_t rate, uint32_t seed);

// A short piece of music of `seconds` generated from `seed`: a key, tempo, chord progression, bass,
// lead melody and a light beat. `mood` 0 (calm menu) to 1 (loud entrance). It fades in and out; a
// `loop` has neither fade: it lasts whole beats (at most `seconds`) and the notes that ring past its end
// go on at its start, so its last sample runs on into its first.
SynthStereo SynthMusic(float seconds, float mood, uint32_t rate, uint32_t seed, bool loop = false);

// ---- measurement (tests and the disc check) ----

// Level of the samples as dB relative to full scale (RMS); -200 for silence.
float SynthRmsDb(const SynthPcm& pcm);
float SynthRmsDb(const SynthPcm& pcm, size_t from, size_t count);
// Largest absolute sample.
int SynthPeak(const SynthPcm& pcm);
// Relative power at `hz` (Goertzel over the whole signal, normalised by length).
double SynthPowerAt(const SynthPcm& pcm, float hz, uint32_t rate);
// The frequency, of those between `lowHz` and `highHz` in `stepHz` steps, that carries the most power.
float SynthPeakFrequency(const SynthPcm& pcm, float lowHz, float highHz, float stepHz, uint32_t rate);
// Writes a 16-bit PCM WAV (one or two channels; right empty for mono) for listening.
std::vector<uint8_t> SynthWav(const SynthPcm& left, const SynthPcm& right, uint32_t rate);
