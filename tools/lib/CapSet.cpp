// The create-a-player screen's set (see the header).
#include "tools/lib/CapSet.h"

#include <algorithm>
#include <cmath>

#include "engine/GameData.h"
#include "game/CAP/CapPreview.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/GamWriter.h"
#include "tools/lib/SceneModelBuilder.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr float kPi = 3.14159265f;
// The set lies up to 34 m from the origin: positions to the 2 mm within 64 m.
constexpr uint32_t kFractionBits = 9;
constexpr int kRoundSegments = 48;

// Colours, 0xRRGGBB, before the baked light.
constexpr uint32_t kDaisTop = 0xC8C0B4;
constexpr uint32_t kTrim = 0xF0B830;
constexpr uint32_t kDaisSide = 0x2C3444;
constexpr uint32_t kFloor = 0x323A4E;
constexpr uint32_t kBackdrop = 0x22347A;
constexpr uint32_t kGlow = 0x70B0FF;
constexpr uint32_t kBeam = 0x5068B8;

// A colour between a and b, t from 0 (a) to 1 (b).
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const float ca = float((a >> s) & 0xFF), cb = float((b >> s) & 0xFF);
        out |= uint32_t(std::lround(std::clamp(ca + (cb - ca) * t, 0.0f, 255.0f))) << s;
    }
    return out;
}

class SetBuilder {
public:
    SetBuilder(const CapSetShape& shape, const Vec3& centre, float away)
        : m_Shape(shape), m_Centre(centre), m_Away(away), m_Builder(kFractionBits) {}

    // The point at `radius` from the preview's spot in the direction `angle` (0 straight away from the
    // cameras), at height `y`.
    Vec3 At(float angle, float radius, float y) const {
        const float a = m_Away + angle;
        return {m_Centre[0] + radius * std::sin(a), y, m_Centre[2] + radius * std::cos(a)};
    }

    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint32_t ca, uint32_t cb, uint32_t cc,
              uint32_t cd) {
        m_Builder.LitQuad(ContentFace(a, b, c, d), {ca, cb, cc, cd});
    }

    // A flat ring round the spot from radius r0 to r1 at height y, each corner coloured by
    // `colour(radius, angle, segment)`.
    template <class Colour>
    void Ring(float r0, float r1, float y, Colour colour) {
        for (int i = 0; i < kRoundSegments; ++i) {
            const float a0 = 2.0f * kPi * float(i) / kRoundSegments, a1 = 2.0f * kPi * float(i + 1) / kRoundSegments;
            Quad(At(a0, r0, y), At(a0, r1, y), At(a1, r1, y), At(a1, r0, y), colour(r0, a0, i), colour(r1, a0, i),
                 colour(r1, a1, i), colour(r0, a1, i));
        }
    }

    // An upright band round the spot at radius r from y0 to y1, between the angles a0 and a1, in n
    // segments, coloured by `colour(y, segment)`.
    template <class Colour>
    void Band(float r, float y0, float y1, float a0, float a1, int n, Colour colour) {
        for (int i = 0; i < n; ++i) {
            const float b0 = a0 + (a1 - a0) * float(i) / float(n), b1 = a0 + (a1 - a0) * float(i + 1) / float(n);
            Quad(At(b0, r, y0), At(b1, r, y0), At(b1, r, y1), At(b0, r, y1), colour(y0, i), colour(y0, i),
                 colour(y1, i), colour(y1, i));
        }
    }

    void Build() {
        const float top = m_Centre[1], floor = top - m_Shape.stepHeight, R = m_Shape.daisRadius;
        // The dais: a pool of light on its top, brightest round the wrestler, with his soft shadow under
        // his feet, a gold trim round its edge and a dark side down to the floor.
        const auto pool = [&](float r, float, int) {
            const float f = r / R, shadow = std::clamp((r - 0.1f) / 0.4f, 0.0f, 1.0f);
            return SceneShade(kDaisTop, (0.55f + 0.45f * (1.0f - f * f)) * (0.5f + 0.5f * shadow * shadow));
        };
        const float trim = R - 0.06f;
        const float pads[] = {0.0f, 0.15f, 0.3f, 0.45f, 0.6f, 0.9f, 1.2f, trim};
        for (size_t k = 0; k + 1 < std::size(pads); ++k) Ring(pads[k], pads[k + 1], top, pool);
        Ring(trim, R, top, [](float, float, int) { return kTrim; });
        Band(R, top - 0.04f, top, 0.0f, 2.0f * kPi, kRoundSegments, [](float, int) { return SceneShade(kTrim, 0.8f); });
        Band(R, floor, top - 0.04f, 0.0f, 2.0f * kPi, kRoundSegments,
             [&](float y, int) { return SceneShade(kDaisSide, y < top - 0.1f ? 0.7f : 1.0f); });

        // The floor: the dais's light spilling onto it, fading outwards; rings of tiles.
        const float F = m_Shape.floorRadius;
        const float radii[] = {R, R + 0.4f, R + 1.0f, R + 1.8f, R + 2.8f, R + 4.0f, F};
        for (size_t k = 0; k + 1 < std::size(radii); ++k) {
            const float tile = k % 2 ? 0.9f : 1.0f;
            Ring(radii[k], radii[k + 1], floor, [&](float r, float, int i) {
                const float f = std::clamp((r - R) / (F - R), 0.0f, 1.0f);
                return SceneShade(kFloor, tile * (i % 2 ? 0.95f : 1.0f) * (1.0f - 0.65f * std::sqrt(f)));
            });
        }

        // The backdrop: upright panels round the back, lit from below by a glowing strip along its foot
        // and darkening upwards, with beams of light up some panel joints.
        const float B = m_Shape.backdropRadius, H = m_Shape.backdropHeight, half = m_Shape.backdropSpan / 2.0f;
        const int panels = 36;
        const float heights[] = {floor, floor + 0.15f, floor + 1.0f, floor + 2.5f, floor + 4.5f, floor + H};
        const auto wall = [&](float y, int i) {
            const float up = std::clamp((y - floor) / H, 0.0f, 1.0f);
            return SceneShade(kBackdrop, (i % 2 ? 0.9f : 1.0f) * (1.0f - 0.7f * std::sqrt(up)));
        };
        Band(B, heights[0], heights[1], -half, half, panels, [](float, int) { return kGlow; });
        for (size_t k = 1; k + 1 < std::size(heights); ++k) Band(B, heights[k], heights[k + 1], -half, half, panels, wall);
        for (int joint = 3; joint < panels; joint += 6) {
            const float a = -half + 2.0f * half * float(joint) / float(panels), w = 0.06f / B;
            Band(B - 0.02f, heights[1], floor + H, a - w, a + w, 1, [&](float y, int) {
                return Mix(kBeam, SceneShade(kBackdrop, 0.3f), std::clamp((y - floor) / H, 0.0f, 1.0f));
            });
        }
    }

    std::vector<uint8_t> Bytes() { return m_Builder.Bytes(); }

private:
    CapSetShape m_Shape;
    Vec3 m_Centre;
    float m_Away;
    SceneModelBuilder m_Builder;
};

// The preview's key light: white, from the cameras' side, above them and a little to one side, over
// an ambient that keeps the faces it misses readable. Light and ambient add up to 1.0 in each channel,
// so the face it meets square on shows the costume's own colours and no face washes out.
constexpr float kKeyLight = 0.7f;
constexpr uint32_t kAmbient = 0x4C4C4C;  // 0.3 a channel
constexpr float kKeyDrop = 0.8f;         // the light's fall per unit across the floor
constexpr float kKeySide = 0.35f;        // radians off the line from the cameras

GamInstance KeyLight(const s_Vector3& spot, float away) {
    const float heading = away + kKeySide;
    const float len = std::sqrt(1.0f + kKeyDrop * kKeyDrop);
    const float a = float(kAmbient & 0xFF) / 255.0f;
    GamInstance light = GamDirectionalLight("CAPKEYLIGHT", {spot.x, spot.y + 3.0f, spot.z, 1.0f},
                                            {std::sin(heading) / len, -kKeyDrop / len, std::cos(heading) / len, 0.0f},
                                            {kKeyLight, kKeyLight, kKeyLight, 1.0f}, {a, a, a, 1.0f});
    light.specular = light.diffuse;
    return light;
}

GamPlaceholder Mark(const char* name, const s_Vector3& at, uint32_t type) {
    GamPlaceholder p;
    p.name = name;
    p.pos = {at.x, at.y, at.z, 1.0f};
    p.type = type;
    return p;
}

}  // namespace

std::vector<uint8_t> CapSetArchive(const CapSetShape& shape) {
    const s_Vector3& spot = kCapPreviewPosition;
    // Away from the cameras: from the middle of the three towards the spot.
    float cx = 0.0f, cz = 0.0f;
    for (const s_Vector3& c : CAP_CameraLocations) cx += c.x / float(eCAPCamera_Num), cz += c.z / float(eCAPCamera_Num);
    const float away = std::atan2(spot.x - cx, spot.z - cz);
    SetBuilder set(shape, {spot.x, spot.y, spot.z}, away);
    set.Build();

    GamSpec placed;
    placed.instances.push_back(KeyLight(spot, away));
    placed.placeholders.push_back(Mark("CAPPLAYER", spot, PLACEHOLDER_TYPE_PLACEHOLDER_PLAYER_INIT));
    placed.placeholders.push_back(Mark("CAPCAMHEAD", CAP_CameraLocations[eCAPCamera_Head], PLACEHOLDER_TYPE_PLACEHOLDER_CAMERA_INIT));
    placed.placeholders.push_back(Mark("CAPCAMFULL", CAP_CameraLocations[eCAPCamera_Full], PLACEHOLDER_TYPE_PLACEHOLDER_CAMERA_INIT));
    placed.placeholders.push_back(Mark("CAPCAMFEET", CAP_CameraLocations[eCAPCamera_Feet], PLACEHOLDER_TYPE_PLACEHOLDER_CAMERA_INIT));

    WadBuilder wad;
    wad.Add(CAP_SET_MODEL, "PHM", set.Bytes());
    wad.Add(CAP_SET_PLACED_OBJECTS, "GAM", GamBytes(placed));
    return wad.End().Bytes();
}
