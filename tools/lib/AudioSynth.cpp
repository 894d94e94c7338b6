// Sound synthesis for the sample disc.
#include "tools/lib/AudioSynth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// A small deterministic generator (xorshift32); never zero.
struct Rng {
    // The whole state. Zero would stay zero through every shift and xor below, so the constructor
    // replaces it.
    uint32_t s;
    // The arithmetic wraps modulo 2^32 and spreads neighbouring seeds far apart, which matters
    // because sounds here use `seed` and `seed + 1` for noises that should differ.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
        if (s == 0) s = 1;
    }
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }
    // Takes exactly one draw. The order and number of draws decide every later value, so adding,
    // dropping or swapping a call changes the rest of a sound made from the same seed.
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

// Rounds to the nearest sample, and gives 0 for a zero or negative time: 0.25 s at 32000 Hz is
// 8000 samples.
size_t Samples(float seconds, uint32_t rate) { return seconds > 0 ? size_t(double(seconds) * rate + 0.5) : 0; }

// The caller keeps the phase wrapped. Sine starts at 0, but triangle and saw start at -1 and
// square at 1, so those need an attack to begin without a click.
float WaveAt(SynthWave wave, double phase) {  // phase in cycles, [0, 1)
    switch (wave) {
    case SynthWave::Sine:
        return float(std::sin(kTwoPi * phase));
    case SynthWave::Triangle:
        return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case SynthWave::Square:
        return phase < 0.5 ? 1.0f : -1.0f;
    case SynthWave::Saw:
        return float(2.0 * phase - 1.0);
    }
    return 0.0f;
}

// A biquad section (direct form I).
struct Biquad {
    // Coefficients are already divided by a0, and the defaults pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. They belong to one signal, so each signal and each section
    // in a chain needs a Biquad of its own.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad BandPass(double hz, double q, uint32_t rate) {
        Biquad f;
        // The centre is held below half the sample rate, where the filter would stop making sense:
        // 8485 Hz at a rate of 16000 becomes 7200.
        const double w = kTwoPi * std::min(hz, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        // With b0 = alpha / a0 and b2 its negative, the gain is 1 at the centre and 0 at 0 Hz and
        // at half the rate. A higher q narrows the band without raising its peak.
        f.b0 = alpha / a0;
        f.b1 = 0;
        f.b2 = -alpha / a0;
        f.a1 = -2.0 * std::cos(w) / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
    float Run(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, both history slots would hold the
        // newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return float(y);
    }
};

float PeakOf(const SynthSignal& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Scales the largest absolute sample to `level`. A silent or empty signal comes back as it is,
// avoiding a division by zero.
SynthSignal Normalised(SynthSignal s, float level = 1.0f) {
    const float peak = PeakOf(s);
    if (peak > 0)
        for (float& v : s) v *= level / peak;
    return s;
}

// Slowly wandering gain around 1 (depth 0 to 1), smoothed random steps `hz` times a second.
SynthSignal Wander(size_t n, float hz, float depth, uint32_t rate, Rng& rng) {
    SynthSignal out(n);
    const size_t step = std::max<size_t>(1, size_t(rate / hz));
    float from = rng.Bipolar(), to = rng.Bipolar();
    for (size_t i = 0; i < n; ++i) {
        // At each step boundary the old target becomes the new start, so the gain has no jump.
        // Sample 0 is left out because its pair has just been drawn. At 2.5 Hz and a rate of
        // 32000, a step lasts 12800 samples.
        if (i % step == 0 && i > 0) {
            from = to;
            to = rng.Bipolar();
        }
        const float t = float(i % step) / float(step);
        // The curve is flat at both ends, so the gain also turns smoothly at each target. With
        // depth 0.3 it stays between 0.7 and 1.3.
        const float smooth = t * t * (3.0f - 2.0f * t);
        out[i] = 1.0f + depth * (from + (to - from) * smooth);
    }
    return out;
}

// A chorus of voices (glottal saws at pitches in [lowHz, highHz], each with its own vibrato) through
// the formants of a vowel; amplitude about 1.
SynthSignal Voices(int count, float lowHz, float highHz, float f1, float f2, float seconds, uint32_t rate, Rng& rng) {
    const size_t n = Samples(seconds, rate);
    SynthSignal sum(n, 0.0f);
    for (int v = 0; v < count; ++v) {
        // Each voice takes six draws in a fixed order, so a different voice count also changes the
        // breath noise and whatever the caller draws afterwards.
        const double hz = rng.Range(lowHz, highHz);
        const double vibHz = rng.Range(4.0f, 7.0f), vibDepth = rng.Range(0.005f, 0.02f);
        const double drift = rng.Range(-0.08f, 0.08f);
        // Voices enter up to 80 ms apart, so they do not all strike at once as one loud edge.
        const size_t start = size_t(rng.Range(0.0f, 0.08f) * rate);
        double phase = rng.Unit();
        // The vibrato's sine by rotation, a step a sample.
        const double rc = std::cos(kTwoPi * vibHz / rate), rs = std::sin(kTwoPi * vibHz / rate);
        // The rotation starts at the angle for `start`, as if the vibrato had been running since
        // time 0.
        double vc = std::cos(kTwoPi * vibHz * double(start) / rate), vs = std::sin(kTwoPi * vibHz * double(start) / rate);
        for (size_t i = start; i < n; ++i) {
            const double t = double(i) / rate;
            // The drift reaches its full amount at the end: a 200 Hz voice with drift 0.08 ends
            // around 216 Hz, the vibrato swinging about that line.
            const double f = hz * (1.0 + drift * t / std::max(seconds, 0.01f)) * (1.0 + vibDepth * vs);
            // Held aside because the line for `vs` still needs the old cosine; overwriting `vc`
            // first would distort the rotation.
            const double nc = vc * rc - vs * rs;
            vs = vs * rc + vc * rs;
            vc = nc;
            phase += f / rate;
            phase -= std::floor(phase);
            sum[i] += WaveAt(SynthWave::Saw, phase);
        }
    }
    // Both formants filter the same raw sum side by side, not one after the other, which would
    // leave only what the two bands share.
    SynthSignal out = SynthMix(SynthBandPass(sum, f1, 4.0f, rate), SynthBandPass(sum, f2, 5.0f, rate), 0.6f);
    // The noise already peaks at 1, so its gain is tied to the voices' own peak, and breath stays
    // at 35% of it whatever the count or vowel.
    out = SynthMix(out, SynthBandNoise(f1 * 0.8f, f2 * 2.0f, seconds, rate, rng.Next()), 0.35f * PeakOf(out));
    return Normalised(out);
}

SynthStereo Stereo(const SynthSignal& l, const SynthSignal& r, float level) {
    const float peak = std::max(PeakOf(l), PeakOf(r));
    SynthSignal a = l, b = r;
    if (peak > 0) {
        for (float& v : a) v *= level / peak;
        for (float& v : b) v *= level / peak;
    }
    return {SynthToPcm(a, -1.0f), SynthToPcm(b, -1.0f)};
}

}  // namespace

// ---- building blocks ----

SynthSignal SynthTone(SynthWave wave, float hz, float seconds, uint32_t rate) {
    // Equal ends make the glide's ratio 0, so the pitch stays constant.
    return SynthGlide(wave, hz, hz, seconds, rate);
}

SynthSignal SynthGlide(SynthWave wave, float fromHz, float toHz, float seconds, uint32_t rate) {
    const size_t n = Samples(seconds, rate);
    SynthSignal out(n);
    double phase = 0;
    // The pitch moves by equal ratios, not equal steps in Hz: from 300 to 1200 it passes 600
    // halfway. If either end is not positive the ratio is 0 and the pitch stays at `fromHz`.
    const double ratio = fromHz > 0 && toHz > 0 ? std::log(double(toHz) / fromHz) : 0.0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = WaveAt(wave, phase);
        const double f = fromHz * std::exp(ratio * double(i) / double(n));
        // Phase is summed sample by sample, so a changing frequency never makes the wave jump.
        // Wrapping it keeps it in WaveAt's range.
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return out;
}

SynthSignal SynthNoise(float seconds, uint32_t rate, uint32_t seed) {
    Rng rng(seed);
    SynthSignal out(Samples(seconds, rate));
    for (float& v : out) v = rng.Bipolar();
    return out;
}

SynthSignal SynthBandPass(const SynthSignal& in, float centreHz, float q, uint32_t rate) {
    Biquad f = Biquad::BandPass(centreHz, q, rate);
    SynthSignal out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = f.Run(in[i]);
    return out;
}

SynthSignal SynthBandNoise(float lowHz, float highHz, float seconds, uint32_t rate, uint32_t seed) {
    // Two sections at the band's geometric centre, their quality from the band's width.
    const double centre = std::sqrt(double(lowHz) * highHz);
    // The width is taken as at least 1 Hz, so equal limits do not divide by zero. A band of 100 to
    // 600 Hz has its centre near 245 and q near 0.49.
    const double q = std::max(0.3, centre / std::max(1.0, double(highHz) - lowHz));
    Biquad a = Biquad::BandPass(centre, q, rate), b = Biquad::BandPass(centre, q, rate);
    SynthSignal out = SynthNoise(seconds, rate, seed);
    // The two sections run in series for steeper sides. How much noise gets through depends on the
    // band, so the result is normalised and callers' mix gains mean the same for every band.
    for (float& v : out) v = b.Run(a.Run(v));
    return Normalised(out);
}

SynthSignal SynthLowPass(const SynthSignal& in, float cutoffHz, uint32_t rate) {
    // The share of the remaining distance covered at each sample, between 0 and 1 for a positive
    // cutoff: 700 Hz at a rate of 32000 gives about 0.13.
    const float k = float(1.0 - std::exp(-kTwoPi * cutoffHz / rate));
    SynthSignal out(in.size());
    float y = 0;
    for (size_t i = 0; i < in.size(); ++i) out[i] = y += k * (in[i] - y);
    return out;
}

// Runs attack, decay and sustain from the start and lays the release over the end. The length
// never changes, and {0, 0, 1, 0.02}, used by many sounds below, is just a 20 ms fade-out.
SynthSignal SynthShape(const SynthSignal& in, const SynthEnvelope& env, uint32_t rate) {
    const size_t n = in.size();
    const size_t a = Samples(env.attack, rate), d = Samples(env.decay, rate);
    const size_t r = std::min(n, Samples(env.release, rate));
    SynthSignal out(n);
    for (size_t i = 0; i < n; ++i) {
        float g;
        // A stage of zero length is skipped by its test, so neither division meets a zero.
        if (i < a) g = float(i) / float(a);
        else if (i < a + d) g = 1.0f - (1.0f - env.sustain) * float(i - a) / float(d);
        else g = env.sustain;
        // The release multiplies whatever stage is running, so a sound too short for its attack
        // still ends at 0. With 100 samples and a release of 20, sample 80 gets 19/20 and sample
        // 99 gets 0.
        if (i + r >= n && r > 0) g *= float(n - 1 - i) / float(r);
        out[i] = in[i] * g;
    }
    return out;
}

// The level falls to about 37% every `tau` seconds and never quite reaches 0, which is why callers
// often add a short release. `tau` must be positive.
SynthSignal SynthDecay(const SynthSignal& in, float attack, float tau, uint32_t rate) {
    const size_t a = Samples(attack, rate);
    SynthSignal out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const float rise = i < a ? float(i) / float(a) : 1.0f;
        out[i] = in[i] * rise * float(std::exp(-double(i) / (double(tau) * rate)));
    }
    return out;
}

SynthSignal SynthMix(const SynthSignal& a, const SynthSignal& b, float gain) {
    SynthSignal out = a;
    SynthMixAt(out, b, 0, gain);
    return out;
}

// `a` grows with silence when `b` reaches past its end and is never cut, so sounds can be built
// from an empty signal by placing parts at their times. Only `b` is scaled.
void SynthMixAt(SynthSignal& a, const SynthSignal& b, size_t at, float gain) {
    if (a.size() < at + b.size()) a.resize(at + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) a[at + i] += gain * b[i];
}

SynthPcm SynthToPcm(const SynthSignal& in, float level) {
    // A negative level converts as the signal stands (already scaled), clipping at full scale.
    const float peak = PeakOf(in);
    // Otherwise the peak is brought to `level`, whatever the loudness of the mix: 0.85 puts it at
    // 27852. Silence gets scale 0 and stays silent.
    const float scale = level < 0 ? 1.0f : peak > 0 ? level / peak : 0.0f;
    SynthPcm out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const float v = std::clamp(in[i] * scale, -1.0f, 1.0f);
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

// Note 69 is 440 Hz and 12 notes make an octave, so 57 is 220 Hz.
float SynthMidiHz(int midi) { return float(440.0 * std::pow(2.0, (midi - 69) / 12.0)); }

SynthSignal SynthMelody(const std::vector<SynthNote>& notes, float bpm, const SynthVoice& voice, uint32_t rate) {
    const double beat = 60.0 / bpm;
    SynthSignal out;
    double at = 0;
    for (const SynthNote& note : notes) {
        const float seconds = float(note.beats * beat);
        // A negative note is a rest: nothing is mixed, but the time still advances. The release
        // lies inside the note's own length, so notes do not ring into each other.
        if (note.midi >= 0) {
            const SynthSignal tone = SynthShape(SynthTone(voice.wave, SynthMidiHz(note.midi), seconds, rate), voice.env, rate);
            SynthMixAt(out, tone, size_t(at * rate + 0.5), voice.gain);
        }
        at += seconds;
    }
    // Gives a closing rest its silence and trims a sample that rounding may have added.
    out.resize(Samples(float(at), rate), 0.0f);
    return out;
}

// ---- finished sounds ----

SynthPcm SynthBell(float seconds, uint32_t rate) {
    // A struck brass bell: partials at the classic inharmonic ratios, the higher ones dying sooner.
    const float base = 740.0f;
    // The three tables run in parallel, one entry per partial. Decay times are shares of the whole
    // length, so a 2 s bell has its lowest partial falling with a time constant of 0.9 s.
    const float ratios[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.40f, 8.93f};
    const float gains[] = {1.0f, 0.45f, 0.6f, 0.3f, 0.25f, 0.12f};
    const float taus[] = {0.45f, 0.32f, 0.28f, 0.18f, 0.13f, 0.07f};
    SynthSignal out(Samples(seconds, rate), 0.0f);
    for (int p = 0; p < 6; ++p)
        out = SynthMix(out, SynthDecay(SynthTone(SynthWave::Sine, base * ratios[p], seconds, rate), 0.001f, taus[p] * seconds, rate), gains[p]);
    // The clapper's strike.
    out = SynthMix(out, SynthDecay(SynthBandNoise(2000, 6000, 0.02f, rate, 7), 0.0005f, 0.004f, rate), 0.3f);
    // The lowest partial is still at about 11% of its start when the time is up, so without this
    // fade the cut would click.
    return SynthToPcm(SynthShape(out, {0.0f, 0.0f, 1.0f, 0.02f}, rate), 0.85f);
}

SynthPcm SynthImpact(float weight, uint32_t rate, uint32_t seed) {
    const float seconds = 0.18f + 0.25f * weight;
    const SynthSignal thump = SynthDecay(SynthGlide(SynthWave::Sine, 150.0f - 40.0f * weight, 45.0f, seconds, rate), 0.002f,
                                         0.05f + 0.07f * weight, rate);
    const SynthSignal crack = SynthDecay(SynthBandNoise(400.0f - 200.0f * weight, 4500.0f - 2500.0f * weight, seconds, rate, seed),
                                         0.001f, 0.012f + 0.02f * weight, rate);
    const SynthSignal out = SynthMix(thump, crack, 0.9f - 0.3f * weight);
    return SynthToPcm(SynthShape(out, {0.0f, 0.0f, 1.0f, 0.02f}, rate), 0.6f + 0.3f * weight);
}

// Brightness only moves the scuff's upper limit, 600 Hz at 0 and 3000 Hz at 1; the thud under it
// stays the same.
SynthPcm SynthStep(float brightness, uint32_t rate, uint32_t seed) {
    const float seconds = 0.12f;
    const SynthSignal scuff = SynthDecay(SynthBandNoise(100.0f, 600.0f + 2400.0f * brightness, seconds, rate, seed), 0.003f,
                                         0.018f, rate);
    const SynthSignal thud = SynthDecay(SynthTone(SynthWave::Sine, 85.0f, seconds, rate), 0.004f, 0.03f, rate);
    return SynthToPcm(SynthShape(SynthMix(thud, scuff, 0.7f), {0.0f, 0.0f, 1.0f, 0.02f}, rate), 0.45f);
}

SynthPcm SynthWhoosh(float weight, uint32_t rate, uint32_t seed) {
    // Noise through a state-variable band-pass whose centre sweeps up and back down.
    const float seconds = 0.25f + 0.2f * weight;
    const SynthSignal noise = SynthNoise(seconds, rate, seed);
    const size_t n = noise.size();
    SynthSignal out(n);
    double low = 0, band = 0;
    const double top = 2200.0 - 1000.0 * weight, bottom = 350.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        const double arch = std::sin(kPi * t);
        const double fc = bottom + (top - bottom) * arch;
        // The filter's tuning for this sample's centre, recomputed as the sweep goes. It must stay
        // small for the loop to be stable; 2200 Hz at a rate of 32000 gives about 0.43.
        const double f = 2.0 * std::sin(kPi * fc / rate);
        const double damp = 0.5;
        const double high = noise[i] - low - damp * band;
        // The order matters: `band` is updated from the old `low`, and `low` then from the new
        // `band`.
        band += f * high;
        low += f * band;
        // The squared arch starts at 0 and returns close to it, so the sound needs no separate
        // envelope.
        out[i] = float(band * arch * arch);
    }
    return SynthToPcm(out, 0.5f + 0.2f * weight);
}

SynthPcm SynthSlam(float weight, uint32_t rate, uint32_t seed) {
    const float seconds = 0.5f + 0.3f * weight;
    const SynthSignal boom = SynthDecay(SynthGlide(SynthWave::Sine, 95.0f, 38.0f, seconds, rate), 0.003f, 0.15f + 0.1f * weight, rate);
    const SynthSignal crack = SynthDecay(SynthBandNoise(150, 2500, seconds, rate, seed), 0.001f, 0.035f, rate);
    // The boards rattling: bright noise chopped at about 24 Hz.
    SynthSignal rattle = SynthDecay(SynthBandNoise(900, 4000, seconds, rate, seed + 1), 0.01f, 0.12f, rate);
    // A gate, not a smooth tremolo: full gain for about 21 ms, then half gain for as long.
    for (size_t i = 0; i < rattle.size(); ++i) rattle[i] *= 0.5f + 0.5f * float(std::sin(kTwoPi * 24.0 * double(i) / rate) > 0);
    SynthSignal out = SynthMix(SynthMix(boom, crack, 0.7f), rattle, 0.25f);
    return SynthToPcm(SynthShape(out, {0.0f, 0.0f, 1.0f, 0.03f}, rate), 0.9f);
}

SynthPcm SynthGrunt(float pitchHz, float seconds, uint32_t rate, uint32_t seed) {
    Rng rng(seed);
    const size_t n = Samples(seconds, rate);
    SynthSignal glottal(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        // The pitch falls by 20% over the grunt, 120 Hz ending at 96, and a fresh random 1% at
        // each sample roughens it.
        const double f = pitchHz * (1.0 - 0.2 * t) * (1.0 + 0.01 * rng.Bipolar());
        phase += f / rate;
        phase -= std::floor(phase);
        glottal[i] = WaveAt(SynthWave::Saw, phase);
    }
    // "Uh": formants near 640, 1190 and 2390 Hz, with breath.
    SynthSignal voiced = SynthMix(SynthBandPass(glottal, 640, 5, rate), SynthBandPass(glottal, 1190, 6, rate), 0.6f);
    voiced = SynthMix(voiced, SynthBandPass(glottal, 2390, 8, rate), 0.25f);
    // The voice is brought to peak 1 first, so the 0.08 of breath means the same at any pitch.
    voiced = SynthMix(Normalised(voiced), SynthBandNoise(800, 3000, seconds, rate, seed + 1), 0.08f);
    return SynthToPcm(SynthShape(voiced, {0.025f, 0.1f, 0.7f, 0.12f}, rate), 0.7f);
}

SynthPcm SynthSting(bool up, uint32_t rate) {
    const float seconds = 0.6f;
    SynthSignal out = SynthGlide(SynthWave::Triangle, up ? 300.0f : 1200.0f, up ? 1200.0f : 300.0f, seconds, rate);
    // A second, softer line slightly more than an octave up, following the same direction.
    out = SynthMix(out, SynthGlide(SynthWave::Sine, up ? 602.0f : 2410.0f, up ? 2410.0f : 602.0f, seconds, rate), 0.4f);
    // The gain swings between 0.5 and 1 twelve times a second.
    for (size_t i = 0; i < out.size(); ++i) out[i] *= float(0.75 + 0.25 * std::sin(kTwoPi * 12.0 * double(i) / rate));
    return SynthToPcm(SynthShape(out, {0.05f, 0.0f, 1.0f, 0.25f}, rate), 0.7f);
}

SynthPcm SynthClang(float pitchHz, float seconds, uint32_t rate, uint32_t seed) {
    const float ratios[] = {1.0f, 1.58f, 2.33f, 3.12f, 4.07f, 5.21f};
    const float gains[] = {1.0f, 0.8f, 0.6f, 0.5f, 0.35f, 0.25f};
    SynthSignal out(Samples(seconds, rate), 0.0f);
    for (int p = 0; p < 6; ++p)
        out = SynthMix(out, SynthDecay(SynthTone(SynthWave::Sine, pitchHz * ratios[p], seconds, rate), 0.001f,
                                       seconds * 0.3f / (1.0f + 0.5f * float(p)), rate),
                       gains[p]);
    const SynthPcm thump = SynthImpact(0.5f, rate, seed);
    // The finished impact is in 16-bit units, so the gain brings it back to the partials' scale.
    // It lasts about 0.3 s and lengthens a shorter clang.
    SynthMixAt(out, SynthSignal(thump.begin(), thump.end()), 0, 1.0f / 32767.0f);
    return SynthToPcm(SynthShape(out, {0.0f, 0.0f, 1.0f, 0.03f}, rate), 0.8f);
}

SynthPcm SynthFlash(uint32_t rate, uint32_t seed) {
    SynthSignal out = SynthDecay(SynthBandNoise(3000, 9000, 0.05f, rate, seed), 0.0005f, 0.004f, rate);
    const SynthSignal whine = SynthShape(SynthGlide(SynthWave::Sine, 2500, 5200, 0.35f, rate), {0.05f, 0.0f, 1.0f, 0.1f}, rate);
    // The whine starts 30 ms in and outlasts the pop, so the sound runs 0.38 s and ends on the
    // whine's own release.
    SynthMixAt(out, whine, Samples(0.03f, rate), 0.25f);
    return SynthToPcm(out, 0.6f);
}

SynthPcm SynthHeartbeat(uint32_t rate) {
    SynthSignal out;
    for (float at : {0.0f, 0.28f}) {
        const SynthSignal thump =
            SynthDecay(SynthGlide(SynthWave::Sine, 70.0f, 40.0f, 0.25f, rate), 0.01f, 0.05f, rate);
        // The second beat comes 0.28 s later at 70% strength. `out` starts empty and is extended
        // by each call.
        SynthMixAt(out, SynthLowPass(thump, 200.0f, rate), Samples(at, rate), at == 0.0f ? 1.0f : 0.7f);
    }
    out.resize(Samples(0.6f, rate), 0.0f);
    return SynthToPcm(SynthShape(out, {0.0f, 0.0f, 1.0f, 0.02f}, rate), 0.8f);
}

SynthStereo SynthCrowdLoop(float seconds, uint32_t rate, uint32_t seed) {
    const float fade = 0.5f;
    const size_t n = Samples(seconds, rate), x = Samples(fade, rate);
    SynthSignal ch[2];
    for (int c = 0; c < 2; ++c) {
        // Each channel gets its own seed, so left and right hold different voices and the crowd
        // sounds wide.
        Rng rng(seed * 31 + uint32_t(c));
        // Murmur: many voices talking, and the room's hiss (its seed drawn first: each draw from the
        // generator is a statement of its own, so no compiler's order of arguments changes the sound).
        const uint32_t hiss = rng.Next();
        SynthSignal s = SynthMix(Voices(16, 110, 260, 500, 1500, seconds + fade, rate, rng),
                                 SynthBandNoise(250, 2500, seconds + fade, rate, hiss), 0.8f);
        // The swell is applied before the crossfade, so the seam joins signals that already carry
        // it.
        const SynthSignal swell = Wander(s.size(), 2.5f, 0.3f, rate, rng);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= swell[i];
        // The tail crossfades into the head, so sample n - 1 runs on into sample 0.
        SynthSignal loop(s.begin(), s.begin() + n);
        for (size_t i = 0; i < x && i < n; ++i) {
            const float w = float(i) / float(x);
            // At i = 0 the weight is 0 and the result is s[n], the sample generated right after
            // s[n - 1]. By the end of the fade the head is back to its own samples.
            loop[i] = s[i] * w + s[n + i] * (1.0f - w);
        }
        ch[c] = std::move(loop);
    }
    return Stereo(ch[0], ch[1], 0.35f);
}

// `beats` matters only to chants, counts and claps; the other kinds have lengths of their own.
SynthPcm SynthCrowd(SynthCrowdKind kind, int beats, uint32_t rate, uint32_t seed) {
    Rng rng(seed);
    SynthSignal out;
    switch (kind) {
    case SynthCrowdKind::Cheer:
    case SynthCrowdKind::CheerLight:
    case SynthCrowdKind::CheerHeavy: {
        // "Yeah!": a mass of voices on "ah" with hiss and a few whistles, swelling and fading.
        const float big = kind == SynthCrowdKind::CheerHeavy ? 1.0f : kind == SynthCrowdKind::CheerLight ? 0.0f : 0.5f;
        // Light, normal and heavy cheers last 1.8, 2.55 and 3.3 s, with 20, 30 and 40 voices and
        // one, two and three whistles.
        const float seconds = 1.8f + 1.5f * big;
        const uint32_t hiss = rng.Next();
        out = SynthMix(Voices(20 + int(20 * big), 180, 420, 800, 1250, seconds, rate, rng),
                       SynthBandNoise(400, 4000, seconds, rate, hiss), 0.6f);
        for (int w = 0; w < 1 + int(2 * big); ++w) {
            const float at = rng.Range(0.1f, seconds * 0.5f);
            // Drawn in separate statements for a fixed order. Swapping this with `fromHz` would
            // change the whistles for a given seed.
            const float toHz = rng.Range(2600, 3000);
            const float fromHz = rng.Range(1800, 2200);
            const SynthSignal whistle = SynthShape(SynthGlide(SynthWave::Sine, fromHz, toHz, 0.5f, rate),
                                                   {0.05f, 0.0f, 1.0f, 0.15f}, rate);
            SynthMixAt(out, whistle, Samples(at, rate), 0.25f);
        }
        out.resize(Samples(seconds, rate), 0.0f);
        out = SynthShape(out, {0.25f, seconds * 0.3f, 0.7f, seconds * 0.45f}, rate);
        return SynthToPcm(out, 0.5f + 0.3f * big);
    }
    case SynthCrowdKind::Boo: {
        const float seconds = 2.4f;
        const uint32_t hiss = rng.Next();
        out = SynthMix(Voices(24, 95, 190, 320, 800, seconds, rate, rng), SynthBandNoise(150, 900, seconds, rate, hiss), 0.3f);
        return SynthToPcm(SynthShape(out, {0.35f, 0.5f, 0.8f, 0.8f}, rate), 0.6f);
    }
    case SynthCrowdKind::Oohahh: {
        // "Ooh" rising into "aah".
        const SynthSignal ooh = SynthShape(Voices(20, 160, 300, 330, 850, 1.0f, rate, rng), {0.2f, 0.0f, 1.0f, 0.3f}, rate);
        const SynthSignal ahh = SynthShape(Voices(20, 220, 420, 800, 1250, 1.4f, rate, rng), {0.1f, 0.3f, 0.8f, 0.6f}, rate);
        out = ooh;
        // The "aah" enters at 0.8 s, during the "ooh"'s 0.3 s release, so one vowel melts into the
        // other; the whole lasts 2.2 s.
        SynthMixAt(out, ahh, Samples(0.8f, rate));
        return SynthToPcm(out, 0.6f);
    }
    case SynthCrowdKind::Chant:
    case SynthCrowdKind::Count: {
        // Syllables on a beat: a chant at two a second, a count at one a second (louder each time).
        const bool count = kind == SynthCrowdKind::Count;
        const float gap = count ? 1.0f : 0.45f;
        const int n = std::max(1, beats);
        for (int b = 0; b < n; ++b) {
            // A chant alternates two vowels, while a count repeats the open one.
            const bool ah = count || b % 2 == 0;
            SynthSignal syl = Voices(24, 170, 330, ah ? 780.0f : 450.0f, ah ? 1200.0f : 1700.0f, gap * 0.8f, rate, rng);
            syl = SynthShape(syl, {0.04f, 0.1f, 0.8f, gap * 0.35f}, rate);
            // Three counts get gains of about 0.73, 0.87 and 1. A syllable fills 80% of its gap,
            // leaving a pause before the next.
            SynthMixAt(out, syl, Samples(gap * b, rate), count ? 0.6f + 0.4f * float(b + 1) / n : 1.0f);
        }
        out.resize(Samples(gap * n + 0.2f, rate), 0.0f);
        return SynthToPcm(out, 0.6f);
    }
    case SynthCrowdKind::Claps: {
        // Many hands, each clap a bright burst a little off the beat.
        const int n = std::max(1, beats);
        for (int b = 0; b < n; ++b)
            for (int h = 0; h < 14; ++h) {
                // Beats are half a second apart, and each hand lands up to 40 ms late, which blurs
                // the 14 claps into a crowd.
                const float at = 0.5f * b + rng.Range(0.0f, 0.04f);
                const SynthSignal clap = SynthDecay(SynthBandNoise(900, 5000, 0.08f, rate, rng.Next()), 0.001f, 0.012f, rate);
                SynthMixAt(out, clap, Samples(at, rate), rng.Range(0.5f, 1.0f));
            }
        out.resize(Samples(0.5f * n + 0.2f, rate), 0.0f);
        return SynthToPcm(out, 0.55f);
    }
    }
    return {};
}

SynthStereo SynthMusic(float seconds, float mood, uint32_t rate, uint32_t seed, bool loop) {
    Rng rng(seed);
    // All choices below come from this one generator, so a seed with the same mood, rate and
    // length gives the same piece.
    const int root = 45 + int(rng.Next() % 8);  // A2 to E3
    // A minor scale has a chance of 30% at mood 0 and 80% at mood 1.
    const bool minor = rng.Unit() < 0.3f + 0.5f * mood;
    const int major[] = {0, 2, 4, 5, 7, 9, 11}, natural[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? natural : major;
    const float bpm = 84.0f + 70.0f * mood + rng.Range(-8.0f, 8.0f);
    const double beat = 60.0 / bpm;
    const int progressions[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}};
    const int* prog = progressions[rng.Next() % 4];
    // Only whole beats are played, at least four, so the tune may fall short of `seconds` or
    // exceed it.
    const int beats = std::max(4, int(seconds / beat));
    // Turns a scale step into a note, each seven steps adding an octave: step 8 in major on root
    // 45 is 45 + 12 + 2 = 59. Steps must not be negative.
    auto degree = [&](int d) { return root + 12 * (d / 7) + scale[d % 7]; };

    SynthSignal bass, pad, lead, drums;
    SynthVoice bassVoice{SynthWave::Saw, {0.005f, 0.15f, 0.5f, 0.05f}, 1.0f};
    SynthVoice padVoice{SynthWave::Triangle, {0.08f, 0.3f, 0.6f, 0.2f}, 1.0f};
    SynthVoice leadVoice{mood > 0.5f ? SynthWave::Square : SynthWave::Triangle, {0.01f, 0.08f, 0.6f, 0.06f}, 1.0f};
    std::vector<SynthNote> bassNotes, leadNotes;
    std::vector<std::vector<SynthNote>> padNotes(3);
    int step = 7 + 2 * int(rng.Next() % 3);  // the lead's place on the scale, an octave up
    for (int b = 0; b < beats; b += 4) {
        const int chord = prog[(b / 4) % 4];
        // The last bar may be short; bass, pad and lead all use this length, so they end together.
        const int len = std::min(4, beats - b);
        for (int k = 0; k < len; ++k) bassNotes.push_back({degree(chord) - 12 + (k == 2 && mood > 0.5f ? 7 : 0), 1.0f});
        // Every second scale step makes a triad: chord 4 in major on root 45 gives 64, 68 and 71,
        // held for the bar.
        for (int v = 0; v < 3; ++v) padNotes[v].push_back({degree(chord + 2 * v) + 12, float(len)});
        // The lead: a walk over the scale, chord tones on the bar's first beat.
        float left = float(len);
        bool first = true;
        while (left > 0.01f) {
            float len1 = rng.Unit() < 0.5f ? 0.5f : 1.0f;
            // Cut to what is left, so the lead fills the bar exactly and stays in time with the
            // chords.
            if (len1 > left) len1 = left;
            if (first) step = 7 + chord + 2 * int(rng.Next() % 2);
            else step = std::clamp(step + int(rng.Next() % 5) - 2, 5, 16);
            // About one note in ten is a rest, never a bar's first. The draw comes before the
            // `first` test, so it is made for each note; swapping the two would alter the rest of
            // the tune.
            leadNotes.push_back({rng.Unit() < 0.1f && !first ? -1 : degree(step) + 12, len1});
            left -= len1;
            first = false;
        }
    }
    bass = SynthLowPass(SynthMelody(bassNotes, bpm, bassVoice, rate), 700.0f, rate);
    for (const auto& v : padNotes) pad = SynthMix(pad, SynthMelody(v, bpm, padVoice, rate), 0.33f);
    lead = SynthLowPass(SynthMelody(leadNotes, bpm, leadVoice, rate), 3500.0f, rate);
    // The beat: kick on 1 and 3, snare on 2 and 4, hats on the off-beats when the mood is up.
    for (int b = 0; b < beats; ++b) {
        // Taken from the beat's number rather than summed, so rounding does not build up over the
        // piece.
        const size_t at = size_t(b * beat * rate);
        if (b % 2 == 0)
            SynthMixAt(drums, SynthDecay(SynthGlide(SynthWave::Sine, 130, 42, 0.25f, rate), 0.002f, 0.08f, rate), at, 0.9f);
        else if (mood > 0.2f)
            SynthMixAt(drums, SynthDecay(SynthBandNoise(800, 5000, 0.2f, rate, rng.Next()), 0.001f, 0.05f, rate), at, 0.45f);
        if (mood > 0.4f)
            SynthMixAt(drums, SynthDecay(SynthBandNoise(6000, 12000, 0.06f, rate, rng.Next()), 0.001f, 0.015f, rate),
                       at + size_t(beat * rate / 2), 0.25f);
    }
    // A loop lasts a whole number of beats, not exactly `seconds`, so its repeat stays in time.
    const size_t n = loop ? size_t(double(beats) * beat * rate) : Samples(seconds, rate);
    for (SynthSignal* s : {&bass, &pad, &lead, &drums}) {
        if (loop)
            for (size_t i = n; i < s->size(); ++i) (*s)[i % n] += (*s)[i];
        s->resize(n, 0.0f);
        *s = Normalised(std::move(*s));
    }
    SynthSignal left(n), right(n);
    const float drumGain = 0.2f + 0.5f * mood;
    for (size_t i = 0; i < n; ++i) {
        // Bass and drums sit in the middle; the pad leans left and the lead right. Each part was
        // normalised first, so these gains set the balance directly.
        const float centre = 0.8f * bass[i] + drumGain * drums[i];
        left[i] = centre + 0.5f * pad[i] + 0.3f * lead[i];
        right[i] = centre + 0.3f * pad[i] + 0.5f * lead[i];
    }
    // A loop gets no fade, which would leave a dip at every repeat.
    if (loop) return Stereo(left, right, 0.7f);
    const SynthEnvelope fade{0.02f, 0.0f, 1.0f, 0.6f};
    return Stereo(SynthShape(left, fade, rate), SynthShape(right, fade, rate), 0.7f);
}

// ---- measurement ----

float SynthRmsDb(const SynthPcm& pcm) { return SynthRmsDb(pcm, 0, pcm.size()); }

float SynthRmsDb(const SynthPcm& pcm, size_t from, size_t count) {
    // -200 stands for silence or an empty range, where the logarithm would have no finite value. A
    // full-scale square wave reads 0 dB and a full-scale sine about -3.
    if (from >= pcm.size()) return -200.0f;
    count = std::min(count, pcm.size() - from);
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(pcm[i]) * pcm[i];
    if (count == 0 || sum == 0) return -200.0f;
    return float(10.0 * std::log10(sum / count / (32767.0 * 32767.0)));
}

int SynthPeak(const SynthPcm& pcm) {
    int peak = 0;
    // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
    for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// Goertzel's method: one resonator tuned to `hz` measures that frequency alone, without a full
// transform. Dividing by the squared length makes sounds of different lengths comparable; a sine
// of amplitude 1 over whole cycles gives about 0.25.
double SynthPowerAt(const SynthPcm& pcm, float hz, uint32_t rate) {
    const double k = 2.0 * std::cos(kTwoPi * hz / rate);
    double s1 = 0, s2 = 0;
    for (int16_t v : pcm) {
        const double s0 = v / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return pcm.empty() ? 0.0 : power / (double(pcm.size()) * pcm.size());
}

float SynthPeakFrequency(const SynthPcm& pcm, float lowHz, float highHz, float stepHz, uint32_t rate) {
    float best = lowHz;
    double bestPower = -1;
    // Makes a full pass over the sound per step, so cost grows as the step shrinks. `stepHz` must
    // be positive. Ties keep the lower frequency, and an empty sound returns `lowHz`.
    for (float hz = lowHz; hz <= highHz; hz += stepHz) {
        const double p = SynthPowerAt(pcm, hz, rate);
        if (p > bestPower) {
            bestPower = p;
            best = hz;
        }
    }
    return best;
}

std::vector<uint8_t> SynthWav(const SynthPcm& left, const SynthPcm& right, uint32_t rate) {
    const uint16_t channels = right.empty() ? 1 : 2;
    // The longer channel sets the length, and the shorter one is filled with silence. An empty
    // `right` makes the file mono.
    const size_t frames = std::max(left.size(), right.size());
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    std::vector<uint8_t> out;
    // Bytes are written low first by hand, as the format requires, whatever the machine's own
    // order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
    tag("RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header and
    // the samples. For 1000 stereo frames that is 36 + 4000.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(uint16_t(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (size_t i = 0; i < frames; ++i) {
        u16(uint16_t(i < left.size() ? left[i] : 0));
        if (channels == 2) u16(uint16_t(i < right.size() ? right[i] : 0));
    }
    return out;
}
