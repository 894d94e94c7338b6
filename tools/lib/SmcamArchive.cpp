// The shot archive of the special-move camera.
#include "tools/lib/SmcamArchive.h"

#include <cmath>

#include "engine/HAnim.h"
#include "tools/lib/WadBuilder.h"

PhaBank SmcamBank(const SmcamData& data) {
    PhaBank bank;
    bank.bankNum = data.bank;
    for (const SmcamShot& shot : data.shots) {
        PhaAnim anim;
        anim.name = shot.name.substr(0, 15);
        anim.timeStart = 0.0f;
        anim.timeEnd = shot.length;
        for (const SmcamTrack& t : shot.tracks) {
            PhaChannel c;
            c.type = ANIM_FPOS;
            c.keyed = true;
            c.bone = t.bone;
            c.times = t.times;
            c.values = t.values;
            anim.channels.push_back(std::move(c));
        }
        bank.anims.push_back(std::move(anim));
    }
    return bank;
}

std::vector<uint8_t> SmcamArchive(const SmcamData& data) {
    return WadBuilder().Add("SMCAM", "PHA", PhaBytes(SmcamBank(data)), data.bank).End().Bytes();
}

namespace {

// A track's value at `time`: its keys joined by straight lines, held before the first and after the last.
std::array<float, 4> TrackAt(const SmcamTrack& t, float time) {
    if (time <= t.times.front()) return t.values.front();
    for (size_t k = 1; k < t.times.size(); ++k) {
        if (time <= t.times[k]) {
            const float f = (time - t.times[k - 1]) / (t.times[k] - t.times[k - 1]);
            std::array<float, 4> v;
            for (int c = 0; c < 4; ++c) v[c] = t.values[k - 1][c] + f * (t.values[k][c] - t.values[k - 1][c]);
            return v;
        }
    }
    return t.values.back();
}

}  // namespace

bool SmcamVerifyArchive(const std::vector<uint8_t>& bytes, const SmcamData& data, std::string* error) {
    std::vector<uint8_t> expected = SmcamArchive(data);
    while (expected.size() % 32) expected.push_back(0);
    std::vector<uint8_t> got = bytes;
    while (got.size() % 32) got.push_back(0);
    if (got != expected) {
        *error = "SMCAM.WAD does not hold the shots of data/smcam.yaml";
        return false;
    }
    for (const SmcamShot& shot : data.shots) {
        for (int frame = 0; float(frame) / 60.0f <= shot.length; ++frame) {
            const float time = float(frame) / 60.0f;
            for (const SmcamTrack& t : shot.tracks) {
                const std::array<float, 4> v = TrackAt(t, time);
                const bool finite = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
                const bool fadeOk = t.bone != SMCAM_FADE_BONE || (v[0] >= 0.0f && v[0] <= 1.0f);
                if (!finite || !fadeOk) {
                    *error = "shot \"" + shot.name + "\" at frame " + std::to_string(frame) + ": bone " +
                             std::to_string(t.bone) + " gives no usable value";
                    return false;
                }
            }
        }
    }
    return true;
}
