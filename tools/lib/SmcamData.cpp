// The special-move camera's shots: reading, checking and the two tables.
#include "tools/lib/SmcamData.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/UnMiniCore/UnNameCRC.h"
#include "tools/lib/YamlReader.h"

namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool SmcamLoad(const std::string& path, SmcamData* data, std::string* error) {
    YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        SmcamData d;
        d.bank = uint16_t(r.Int(r.Member(root, "bank"), 1, 1023, "bank"));
        for (const YAML::Node& n : r.Sequence(root, "skipNames", 0)) d.skipNames.push_back(r.Name(n, "skip name", 63));
        for (const YAML::Node& s : r.Sequence(root, "shots", 0)) {
            SmcamShot shot;
            shot.name = r.Name(r.Member(s, "name"), "shot name", 63);
            const YAML::Node skip = r.Optional(s, "skip");
            if (skip.IsDefined()) shot.skip = r.Name(skip, "skip name", 63);
            shot.length = r.Float(r.Member(s, "length"), 0.01f, 60.0f, "length");
            for (const YAML::Node& t : r.Sequence(s, "tracks", 0)) {
                SmcamTrack track;
                track.bone = uint32_t(r.Int(r.Member(t, "bone"), 0, 255, "bone"));
                for (const YAML::Node& k : r.Sequence(t, "keys", 0)) {
                    if (!k.IsSequence() || k.size() != 4) r.Fail(k, "a key is [time, x, y, z]");
                    track.lines.push_back(k.Mark().line + 1);
                    track.times.push_back(r.Float(k[0], -1e6f, 1e6f, "key time"));
                    track.values.push_back({r.Float(k[1], -1e6f, 1e6f, "key x"), r.Float(k[2], -1e6f, 1e6f, "key y"),
                                            r.Float(k[3], -1e6f, 1e6f, "key z"), 0.0f});
                }
                shot.tracks.push_back(std::move(track));
            }
            d.shots.push_back(std::move(shot));
        }
        std::string why;
        if (!SmcamCheck(d, &why)) return Fail(error, path + ": " + why);
        *data = std::move(d);
        return true;
    } catch (const YamlError& e) {
        return Fail(error, e.text);
    }
}

bool SmcamCheck(const SmcamData& data, std::string* error) {
    std::vector<std::string> seen;
    size_t skips = data.skipNames.size();
    for (const SmcamShot& shot : data.shots) {
        const std::string name = Upper(shot.name);
        if (name == "NONE") return Fail(error, "shot \"" + shot.name + "\": \"NONE\" is the table's placeholder");
        for (const std::string& other : seen)
            if (other == name) return Fail(error, "shot \"" + shot.name + "\" is named twice");
        seen.push_back(name);
        if (!shot.skip.empty()) ++skips;
        if (shot.tracks.empty()) return Fail(error, "shot \"" + shot.name + "\" has no track");
        for (const SmcamTrack& t : shot.tracks) {
            const std::string at = "shot \"" + shot.name + "\", bone " + std::to_string(t.bone) + ": ";
            if (t.bone >= uint32_t(SMCAM_RIG_BONES)) return Fail(error, at + "the rig has bones 0 to 9");
            if (t.times.empty()) return Fail(error, at + "a track needs a key");
            for (size_t k = 0; k < t.times.size(); ++k) {
                if (t.times[k] < 0.0f || t.times[k] > shot.length)
                    return Fail(error, at + "a key lies outside the shot's length");
                if (k > 0 && !(t.times[k] > t.times[k - 1])) return Fail(error, at + "keys out of order");
                const float x = t.values[k][0];
                if (t.bone == SMCAM_FADE_BONE && (x < 0.0f || x > 1.0f)) return Fail(error, at + "a fade lies outside 0..1");
                if (t.bone == SMCAM_FOCAL_BONE && !(x > 0.0f && x < 180.0f))
                    return Fail(error, at + "a focal length lies outside (0, 180)");
            }
        }
    }
    if (skips > size_t(SMCAM_SKIP_NAME_COUNT))
        return Fail(error, std::to_string(skips) + " skip names; the table holds " + std::to_string(SMCAM_SKIP_NAME_COUNT));
    return true;
}

bool SmcamCheckLookAtBones(const SmcamData& data, int boneCount, const std::string& path, std::string* error) {
    for (const SmcamShot& shot : data.shots)
        for (const SmcamTrack& t : shot.tracks) {
            if (t.bone != SMCAM_LOOK_AT_BONE) continue;
            for (size_t k = 0; k < t.values.size(); ++k) {
                const float x = t.values[k][0];
                if (x >= 0.0f && x < float(boneCount) && x == std::floor(x)) continue;
                const int line = k < t.lines.size() ? t.lines[k] : 0;
                char value[32];
                std::snprintf(value, sizeof value, "%g", double(x));
                return Fail(error, path + ":" + std::to_string(line) + ": shot \"" + shot.name + "\", bone 6: the look-at bone " +
                                       value + " is not one of the skeleton's bones 0 to " + std::to_string(boneCount - 1));
            }
        }
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> SmcamShotTable(const SmcamData& data) {
    std::vector<std::pair<uint32_t, uint32_t>> table = {{NameCRC("NONE"), 0u}};
    for (size_t i = 0; i < data.shots.size(); ++i)
        table.push_back({NameCRC(data.shots[i].name.c_str()), uint32_t(data.bank) << 16 | uint32_t(i)});
    return table;
}

std::vector<uint32_t> SmcamSkipTable(const SmcamData& data) {
    std::vector<uint32_t> table;
    for (const std::string& name : data.skipNames) table.push_back(NameCRC(name.c_str()));
    for (const SmcamShot& shot : data.shots)
        if (!shot.skip.empty()) table.push_back(NameCRC(shot.skip.c_str()));
    table.resize(size_t(SMCAM_SKIP_NAME_COUNT), 0u);
    return table;
}
