#include "tools/lib/MannequinAnims.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/HAnim.h"

namespace {

using Quat = std::array<float, 4>;  // x, y, z, w

constexpr float PI = 3.14159265358979f;
constexpr float KEYS_PER_SECOND = 15.0f;
// How far to his side the pinning wrestler's root stands from the pinned one's: more than a body's
// width (about 50 units across the shoulders).
constexpr float PIN_ROOT_ASIDE = 60.0f;
// How high the pinning wrestler's hips lie over the mat: his chest lies on the pinned one's, his legs
// clear of the pinned one's body as the pinned one glides under him.
constexpr float PIN_HIPS_HEIGHT = 34.0f;
// How far the pinning wrestler's thighs are raised behind him and his knees bent (degrees) as he comes
// down onto the pinned one.
constexpr float PIN_LEAD_THIGHS = 35.0f;
constexpr float PIN_LEAD_KNEES = 60.0f;

// The finisher's punch: how far he steps in (the pawns' bodies stop him when the two stand as close as
// their collision lets them, 75 apart) and how far the right elbow stays bent inward (degrees). Together
// they lay the fist on the chest of an opponent 75 apart instead of into it, before his breastbone.
constexpr float FINISHER_STEP = 10.0f;
constexpr float FINISHER_ELBOW = 33.0f;

float Rad(float degrees) { return degrees * PI / 180.0f; }

Quat AxisAngle(Vec3 axis, float degrees) {
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float h = Rad(degrees) * 0.5f, s = std::sin(h) / len;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(h)};
}

// a applied after b.
Quat Mul(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Quat Slerp(Quat a, const Quat& b, float t) {
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0) {
        for (float& x : a) x = -x;
        d = -d;
    }
    if (d > 0.9995f) {
        Quat q;
        float len = 0;
        for (int i = 0; i < 4; ++i) q[i] = a[i] + (b[i] - a[i]) * t, len += q[i] * q[i];
        for (float& x : q) x /= std::sqrt(len);
        return q;
    }
    const float th = std::acos(d), s = std::sin(th);
    const float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb, a[3] * wa + b[3] * wb};
}

const Quat ID = {0, 0, 0, 1};
const Vec3 X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

float Smooth(float t) {
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}
// 0 at the start and end of [0, len], 1 in the middle.
float Bump(float t, float len) { return t <= 0 || t >= len ? 0.0f : std::sin(PI * t / len); }

// The driven bones, by bone number.
enum : int {
    HIPS = 1, SPINE = 2, SPINE1 = 3, SPINE2 = 4, NECK = 5, HEAD = 6, LARM = 8, LFORE = 9, RARM = 18, RFORE = 19,
    LUPLEG = 27, LLEG = 28, LFOOT = 29, RUPLEG = 31, RLEG = 32, RFOOT = 33, ROOT = 35
};
const int DRIVEN[] = {HIPS, SPINE, SPINE1, SPINE2, NECK, HEAD, LARM, LFORE, RARM, RFORE,
                      LUPLEG, LLEG, LFOOT, RUPLEG, RLEG, RFOOT, ROOT};

struct Pose {
    std::map<int, Quat> rot;
    Vec3 hips{0, MANNEQUIN_HIPS_HEIGHT, 0};  // the hips' local translation
    Vec3 root{};                             // root motion so far
    Quat Get(int bone) const {
        const auto it = rot.find(bone);
        return it == rot.end() ? ID : it->second;
    }
};

// Arms hanging at the sides with the elbows a little bent.
void Stance(Pose& p) {
    p.rot[LARM] = AxisAngle(Z, -75);
    p.rot[RARM] = AxisAngle(Z, 75);
    p.rot[LFORE] = AxisAngle(Y, -15);
    p.rot[RFORE] = AxisAngle(Y, 15);
}

// Lying on the back (face up) or on the front, the hips `height` above the floor, arms out.
void Lying(Pose& p, bool faceUp, float height) {
    p.rot[HIPS] = AxisAngle(X, faceUp ? -90 : 90);
    p.hips = {0, height, 0};
    p.rot[LARM] = AxisAngle(Z, -20);
    p.rot[RARM] = AxisAngle(Z, 20);
}

// Every bone of `b` blended towards `a` by w (0: all b, 1: all a).
Pose Blend(const Pose& a, const Pose& b, float w) {
    Pose p;
    for (int bone : DRIVEN) p.rot[bone] = Slerp(b.Get(bone), a.Get(bone), w);
    for (int k = 0; k < 3; ++k) {
        p.hips[k] = b.hips[k] + (a.hips[k] - b.hips[k]) * w;
        p.root[k] = b.root[k] + (a.root[k] - b.root[k]) * w;
    }
    return p;
}

// A stepping cycle along angle `angle`: legs swing in the plane of the motion, arms swing against them.
Pose Stride(float t, float period, float angle, float swing, float speed, float lean) {
    Pose p;
    Stance(p);
    const float a = Rad(angle);
    const Vec3 dir = {-std::sin(a), 0, std::cos(a)}, axis = {-std::cos(a), 0, -std::sin(a)};
    const float phase = 2 * PI * t / period;
    const float legL = swing * std::sin(phase), legR = -legL;
    p.rot[LUPLEG] = AxisAngle(axis, legL);
    p.rot[RUPLEG] = AxisAngle(axis, legR);
    p.rot[LLEG] = AxisAngle(axis, -swing * 0.5f * (1 - std::cos(phase)) * 0.5f);
    p.rot[RLEG] = AxisAngle(axis, -swing * 0.5f * (1 + std::cos(phase)) * 0.5f);
    p.rot[LARM] = Mul(AxisAngle(axis, -legL * 0.6f), p.rot[LARM]);
    p.rot[RARM] = Mul(AxisAngle(axis, -legR * 0.6f), p.rot[RARM]);
    p.rot[SPINE] = AxisAngle(axis, -lean);
    p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 1.5f + 1.5f * std::cos(2 * phase);
    for (int k = 0; k < 3; ++k) p.root[k] = dir[k] * speed * t;
    return p;
}

struct KindDef {
    const char* kind;
    float length;  // seconds
    bool loops;
    std::function<Pose(float t, float angle)> pose;
    std::vector<PhaEvent> events;
    float floor = 0.0f;  // the height of the floor he stands on (the entrance's: the mat's top)
    // Whether the hips rise where a pose would put a box below the floor. The motions that fights are
    // played with (walks, run, strikes, the fall, lying, the get-up, pinned) keep their measured poses:
    // the computer's fights are tuned on them.
    bool floored = false;
    // Whether the legs bend where a pose would put a leg's box below the floor: the foot tilts and the
    // knee bends, the ankle rising over the spot the pose puts it; the hips and the body above them keep
    // the pose the computer's fights are tuned on.
    bool legsAbove = false;
    // A looping motion's way in, played once: two keys past the loop's end, a key apart, from this pose
    // to the loop's pose a key in. A script blends into the first of them and, on reaching the second,
    // goes on from the loop's second key: the loop itself is played as it would be without it.
    std::function<Pose()> leadIn = nullptr;
};

Pose Standing(float t) {
    Pose p;
    Stance(p);
    const float breath = std::sin(2 * PI * t / 2.0f);
    p.rot[SPINE1] = AxisAngle(X, 2 * breath);
    p.rot[LARM] = AxisAngle(Z, -75 - 3 * breath);
    p.rot[RARM] = AxisAngle(Z, 75 + 3 * breath);
    p.hips[1] = MANNEQUIN_HIPS_HEIGHT + 0.5f * breath;
    return p;
}

// How high the hips lie off the floor on the back.
constexpr float LYING_HIPS_HEIGHT = 12.0f;

Pose Grounded(float t) {
    Pose p;
    Lying(p, true, LYING_HIPS_HEIGHT);
    // Breathing, the chest rises off the mat and settles back onto it.
    p.rot[SPINE1] = AxisAngle(X, 1.5f - 1.5f * std::cos(2 * PI * t / 2.0f));
    return p;
}

// The legs folded at the hips (`hip` degrees, the thighs forward) and the knees (`knee`), the pelvis
// pitched back by `pitch`, the hips raised so that the feet stay on the floor but never lower than
// `lowest` nor so low that the pelvis meets the floor. The sizes are the mannequin's (data/mannequin.yaml):
// thigh 37, shin 34, the ankle 8 above the sole, the foot from 6 behind the ankle to 16 before it, the
// pelvis from 9 below the hips to 10 above and 10 to either side.
void Legs(Pose& p, float pitch, float hip, float knee, float lowest) {
    p.rot[LUPLEG] = p.rot[RUPLEG] = AxisAngle(X, -hip);
    p.rot[LLEG] = p.rot[RLEG] = AxisAngle(X, knee);
    p.rot[LFOOT] = p.rot[RFOOT] = ID;
    const float thigh = Rad(pitch + hip), shin = Rad(pitch + hip - knee);
    float below = 37 * std::cos(thigh) + 34 * std::cos(shin);
    float foot = 0;
    for (float y : {-8.0f, 0.0f})
        for (float z : {-6.0f, 16.0f}) foot = std::max(foot, -(y * std::cos(shin) + z * std::sin(shin)));
    below += foot;
    const float back = Rad(pitch);
    for (float y : {-9.0f, 10.0f})
        for (float z : {-10.0f, 10.0f}) below = std::max(below, -(y * std::cos(back) + z * std::sin(back)));
    p.hips[1] = std::max(lowest, below);
}

// Both hands before the chest, a chair's width apart, holding it up before him: the arms reach forward
// and a little down from the shoulders, the forearms straight on (the chair stands on the hands, leaning
// away from him). `w` blends from the arms of `p` (0) to the hold (1).
void Holding(Pose& p, float w) {
    // The unit direction from the left shoulder to its hand (the right one mirrors it in X), and the
    // turn of each arm's rest axis (+X left, -X right) onto it.
    const float dx = 0.080f, dy = -0.140f, dz = 0.987f;
    const float reach = std::acos(dx) * 180.0f / PI;
    p.rot[LARM] = Slerp(p.Get(LARM), AxisAngle({0, -dz, dy}, reach), w);
    p.rot[RARM] = Slerp(p.Get(RARM), AxisAngle({0, dz, -dy}, reach), w);
    p.rot[LFORE] = Slerp(p.Get(LFORE), ID, w);
    p.rot[RFORE] = Slerp(p.Get(RFORE), ID, w);
}

// Both arms turned from their rest axes onto the direction (dx, dy, dz) of the left arm (the right one
// mirrored in X), blended in by w.
void ArmsToward(Pose& p, float dx, float dy, float dz, float w) {
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= len, dy /= len, dz /= len;
    const float reach = std::acos(dx) * 180.0f / PI;
    p.rot[LARM] = Slerp(p.Get(LARM), AxisAngle({0, -dz, dy}, reach), w);
    p.rot[RARM] = Slerp(p.Get(RARM), AxisAngle({0, dz, -dy}, reach), w);
    p.rot[LFORE] = Slerp(p.Get(LFORE), ID, w);
    p.rot[RFORE] = Slerp(p.Get(RFORE), ID, w);
}

// The leg of the thigh `upleg` in the body's middle plane (a pelvis pitched back by `pitch` degrees about
// X alone, as the fall and the get-up have it), reaching from the hips to the ankle at model height
// `ankleY` and depth `ankleZ`, the knee bending forward and up, the foot turned `toes` degrees up from
// level. The thigh is 37 long and the shin 34 (data/mannequin.yaml); an ankle out of reach is reached for.
void ReachLeg(Pose& p, int upleg, float pitch, float ankleY, float ankleZ, float toes) {
    constexpr float THIGH = 37.0f, SHIN = 34.0f;
    const float dz = ankleZ - p.hips[2], dy = ankleY - p.hips[1];
    const float d = std::clamp(std::sqrt(dz * dz + dy * dy), THIGH - SHIN + 0.5f, THIGH + SHIN);
    // Angles from straight down, forward positive.
    const float toAnkle = std::atan2(dz, -dy);
    const float atHip = std::acos(std::clamp((THIGH * THIGH + d * d - SHIN * SHIN) / (2 * THIGH * d), -1.0f, 1.0f));
    const float thigh = toAnkle + atHip;
    const float kneeZ = p.hips[2] + THIGH * std::sin(thigh), kneeY = p.hips[1] - THIGH * std::cos(thigh);
    const float ankleAtZ = p.hips[2] + d * std::sin(toAnkle), ankleAtY = p.hips[1] - d * std::cos(toAnkle);
    const float shin = std::atan2(ankleAtZ - kneeZ, kneeY - ankleAtY);
    const float deg = 180.0f / PI;
    p.rot[upleg] = AxisAngle(X, pitch - thigh * deg);
    p.rot[upleg + 1] = AxisAngle(X, (thigh - shin) * deg);
    p.rot[upleg + 2] = AxisAngle(X, shin * deg - toes);
}

// The foot set down from toes up (share 0, as lying) to its sole flat on the mat (share 1): how far the
// toes stay turned up and the ankle's height, high enough that the heel clears the mat as it turns (the
// heel 6 behind the ankle, the sole 8 under it).
struct FootDown {
    float toes, ankleY;
};
FootDown SetDown(float share) {
    const float up = 1.0f - std::clamp(share, 0.0f, 1.0f);
    return {90.0f * up, 8.0f + (LYING_HIPS_HEIGHT - 8.0f) * std::sqrt(up)};
}

// The knock-down. Struck high, he is thrown back off his feet: the arms fly up, the knees give and the
// hips fold as he drops back into a crouch with his feet where they stood, he sits back and rolls onto his
// back, the legs shooting out along the mat and the arms slapping it as the shoulders land (1.05 s, the
// slam), the chin tucked. His hips, turning back and dropping, and the root go as a straight fall takes
// them; he ends lying as a grounded wrestler lies, 40 back.
Pose KnockDown(float t) {
    constexpr float LENGTH = 1.2f, BACK = 40.0f;
    if (t >= LENGTH) {
        Pose end = Grounded(0);
        end.root = {0, 0, -BACK};
        return end;
    }
    const float w = Smooth(t / LENGTH), pitch = 90.0f * w;
    Pose p = Standing(0);
    p.rot[HIPS] = AxisAngle(X, -pitch);
    // He tips back stiff at first, clear of the kicker's leg, and then drops.
    const float drop = Smooth((t - 0.35f) / 0.8f);
    p.hips = {0, MANNEQUIN_HIPS_HEIGHT + (LYING_HIPS_HEIGHT - MANNEQUIN_HIPS_HEIGHT) * drop, 0};
    p.root = {0, 0, -BACK * w};
    // The feet stay where they stood until he sits back, then slide out to where the straight legs lie.
    const float out = Smooth((t - 0.75f) / 0.45f);
    const FootDown foot = SetDown(1.0f - out);
    const float ankleZ = BACK * w + (MANNEQUIN_HIPS_HEIGHT - 8.0f - BACK) * out;
    for (const int upleg : {LUPLEG, RUPLEG}) ReachLeg(p, upleg, pitch, foot.ankleY, ankleZ, foot.toes);
    // The body curls forward over the hips as he drops, and lies straight once he is down; the chin tucks.
    p.rot[SPINE] = AxisAngle(X, 20.0f * Bump(t - 0.1f, 0.9f));
    p.rot[HEAD] = AxisAngle(X, 20.0f * Bump(t - 0.2f, 1.0f));
    // The arms: flung up by the blow, then out and down to the mat beside him.
    Pose lying = Grounded(0);
    ArmsToward(p, 0.35f, 0.8f, 0.45f, Smooth(t / 0.2f));
    const float slap = Smooth((t - 0.45f) / 0.6f);
    for (const int arm : {LARM, RARM, LFORE, RFORE}) p.rot[arm] = Slerp(p.Get(arm), lying.Get(arm), slap);
    return p;
}

// The get-up, from lying as a grounded wrestler lies to the stance, on his spot. He sits up, the knees
// drawing the feet in and the hands pushing off the mat behind him; rocks forward onto his feet, the
// hips rising over them into a crouch; and stands.
Pose GetUp(float t) {
    constexpr float LENGTH = 1.5f;
    if (t >= LENGTH) return Standing(0);
    if (t <= 0.0f) return Grounded(0);
    // The pelvis's pitch back, the hips' height, the ankles' depth before them and the feet's setting
    // down, keyed.
    struct Key {
        float t, pitch, hips, ankleZ, down;
    };
    const Key keys[] = {{0.0f, 90, LYING_HIPS_HEIGHT, MANNEQUIN_HIPS_HEIGHT - 8.0f, 0},
                        {0.45f, 25, 14.5f, 48, 1},
                        {0.85f, -25, 42, 10, 1},
                        {1.5f, 0, MANNEQUIN_HIPS_HEIGHT, 0, 1}};
    size_t i = 1;
    while (i + 1 < sizeof(keys) / sizeof(keys[0]) && t > keys[i].t) ++i;
    const Key &a = keys[i - 1], &b = keys[i];
    const float s = Smooth((t - a.t) / (b.t - a.t));
    const auto mix = [s](float x, float y) { return x + (y - x) * s; };
    const float pitch = mix(a.pitch, b.pitch);
    Pose p = Standing(0);
    p.rot[HIPS] = AxisAngle(X, -pitch);
    p.hips = {0, mix(a.hips, b.hips), 0};
    const FootDown foot = SetDown(mix(a.down, b.down));
    for (const int upleg : {LUPLEG, RUPLEG}) ReachLeg(p, upleg, pitch, foot.ankleY, mix(a.ankleZ, b.ankleZ), foot.toes);
    p.rot[SPINE] = AxisAngle(X, 15.0f * Bump(t, 0.9f));
    // The arms: from lying out beside him, back and down to push off the mat, forward for balance as he
    // rocks onto his feet, and down to his sides.
    Pose lying = Grounded(0);
    for (const int arm : {LARM, RARM, LFORE, RFORE}) p.rot[arm] = lying.Get(arm);
    ArmsToward(p, 0.5f, -0.45f, -0.75f, Bump(t - 0.1f, 0.6f));
    ArmsToward(p, 0.15f, 0.05f, 1.0f, Bump(t - 0.55f, 0.75f));
    const Pose stance = Standing(0);
    const float down = Smooth((t - 0.9f) / 0.6f);
    for (const int arm : {LARM, RARM, LFORE, RFORE}) p.rot[arm] = Slerp(p.Get(arm), stance.Get(arm), down);
    return p;
}

// The kick's leg: raised in KICK_CHAMBER s (the thigh KICK_THIGH_UP degrees up, the knee bent
// KICK_KNEE_UP), the foot out by KICK_OUT s (thigh KICK_THIGH_OUT, knee KICK_KNEE_OUT), held until KICK_HOLD.
constexpr float KICK_CHAMBER = 0.12f, KICK_OUT = 0.2f, KICK_HOLD = 0.3f;
constexpr float KICK_THIGH_UP = 70.0f, KICK_KNEE_UP = 100.0f, KICK_THIGH_OUT = 80.0f, KICK_KNEE_OUT = 52.0f;

// A sound-group event: the group of a table kind (0 game, 12 ground, 13 grunt), played by the pawn.
PhaEvent SoundAt(float time, int32_t kind, int32_t group) { return {time, ANIM_EVENT_TYPE_PLAY_SFX, 0, kind, group}; }

// The sound groups the motions play: game groups by number, ground and grunt groups by their place in
// their tables.
constexpr int32_t SFX_GAME = 0, SFX_GROUND = 12, SFX_GRUNT = 13;
constexpr int32_t GROUND_WALK = 0, GROUND_SHUFFLE = 1, GROUND_RUN = 2, GROUND_STEPS = 3, GROUND_STOMP_REG = 4,
                  GROUND_SLAM_REG = 7;
constexpr int32_t GRUNT_EFFORT_JUMP = 0, GRUNT_IMPACT_FALL = 1, GRUNT_IMPACT_REGULAR = 4, GRUNT_EFFORT_REGULAR = 7,
                  GRUNT_EFFORT_HEAVY = 8;
constexpr int32_t GAME_PUNCH_IMPACT = 17, GAME_BLOCK = 22, GAME_WHOOSH_REG = 25, GAME_WHOOSH_MD = 26,
                  GAME_ROPES_REG = 45;
constexpr int32_t GAME_WHOOSH_HEAVY = 27, GAME_TURNBUCKLE_REG = 43,
                  GAME_TURNBUCKLE_HEAVY = 44;
// The grapple's heavier landings and grunts.
constexpr int32_t GROUND_SLAM_MED = 8, GROUND_SLAM_HVY = 9;
constexpr int32_t GRUNT_IMPACT_PAIN = 2, GRUNT_IMPACT_PREMOVE = 3, GRUNT_IMPACT_HEAVY = 5,
                  GRUNT_IMPACT_HEAVY_ALWAYS = 6;

// The guard's arms: fists up before the face, elbows in.
void GuardArms(Pose& p) {
    p.rot[LARM] = Mul(AxisAngle(X, -35), AxisAngle(Z, -65));
    p.rot[RARM] = Mul(AxisAngle(X, -35), AxisAngle(Z, 65));
    p.rot[LFORE] = AxisAngle(Y, -115);
    p.rot[RFORE] = AxisAngle(Y, 115);
}

// The pin's hold. Face down across the pinned wrestler, on top of it, the chest on his and clear of his
// arms. The pinning wrestler's root stands a body's width to his side, his body drawn back over the pinned
// one: the pair's coupling lays the roots that far apart, so that when the pin ends each stands up on his
// own spot instead of inside the other. (The game reads a standing root's offset with y and z exchanged;
// this one lies along x, which the exchange leaves as it is.)
Pose PinHold(float t) {
    Pose p;
    Lying(p, false, PIN_HIPS_HEIGHT);
    p.rot[HIPS] = Mul(AxisAngle(Y, 90), p.rot[HIPS]);
    p.root = {PIN_ROOT_ASIDE, 0, 0};
    p.hips[0] = -PIN_ROOT_ASIDE;
    p.rot[SPINE1] = AxisAngle(X, 2 * std::sin(2 * PI * t / 2.0f));
    return p;
}

// The grapple's motions. The two stand locked up face to face, LOCKUP_APART apart: the leading
// wrestler's root stands that far before him, where the pair's coupling puts the held one's root (and
// his body); the held one faces the way the leader faces, so his body is turned about to
// face him. The slam, the throw and the extreme move lift the held one and drive him down onto the mat
// on his own spot, where he lands lying face up as a grounded wrestler lies.
constexpr float LOCKUP_APART = 50.0f;

// A pose keyed at times: Smooth blends between the keys, the first and last held outside them.
Pose KeyedPose(const std::vector<std::pair<float, Pose>>& keys, float t) {
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].first) continue;
        const float span = keys[i].first - keys[i - 1].first;
        return Blend(keys[i].second, keys[i - 1].second, span > 0 ? Smooth((t - keys[i - 1].first) / span) : 1.0f);
    }
    return keys.back().second;
}

// The lock-up's hold: leaning in, knees bent, the hands on the other's neck and shoulder; `sway` rocks
// the body in the struggle.
Pose LockupHold(float sway) {
    Pose p = Standing(0);
    ArmsToward(p, 0.15f, 0.2f, 0.97f, 1.0f);
    p.rot[LFORE] = AxisAngle(Y, -25);
    p.rot[RFORE] = AxisAngle(Y, 25);
    p.rot[SPINE] = AxisAngle(X, 18 + 4 * sway);
    p.rot[SPINE2] = AxisAngle(Y, 6 * sway);
    p.rot[LUPLEG] = AxisAngle(X, -15);
    p.rot[RUPLEG] = AxisAngle(X, -15);
    p.rot[LLEG] = AxisAngle(X, 25);
    p.rot[RLEG] = AxisAngle(X, 25);
    p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 5.0f;
    return p;
}

// The leader's pose with his root before him.
Pose Leading(Pose p) {
    p.root = {0, -LOCKUP_APART, 0};
    return p;
}

// The held one's pose, his body turned about to face the leader.
Pose Held(Pose p) {
    p.rot[HIPS] = Mul(AxisAngle(Y, 180), p.Get(HIPS));
    return p;
}

// Lying face up `height` above the mat, as a grounded wrestler lies at that height.
Pose LyingUp(float height) {
    Pose p = Grounded(0);
    p.hips[1] = height;
    return p;
}

void AddGrappleKinds(std::vector<KindDef>& k) {
    k.push_back({"lockupMaster", 2.0f, true, [](float t, float) {
                     return Leading(LockupHold(std::sin(2 * PI * t / 2.0f)));
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.5f, SFX_GROUND, GROUND_SHUFFLE),
                     SoundAt(1.5f, SFX_GROUND, GROUND_SHUFFLE)}, 0.0f, false, true});
    k.push_back({"lockupSlave", 2.0f, true, [](float t, float) {
                     return Held(LockupHold(-std::sin(2 * PI * t / 2.0f)));
                 }, {SoundAt(0.6f, SFX_GRUNT, GRUNT_IMPACT_PREMOVE)}, 0.0f, false, true});
    k.push_back({"grappleSlam", 1.2f, false, [](float t, float) {
                     // Arms around his waist, up with him over the shoulder, and down with him hard.
                     Pose wrap = LockupHold(0);
                     ArmsToward(wrap, 0.1f, -0.3f, 0.95f, 1.0f);
                     wrap.hips[1] = MANNEQUIN_HIPS_HEIGHT - 12.0f;
                     Pose lift = Standing(0);
                     ArmsToward(lift, 0.2f, 0.85f, 0.45f, 1.0f);
                     lift.rot[SPINE] = AxisAngle(X, -12);
                     Pose drive = Standing(0);
                     ArmsToward(drive, 0.1f, -0.75f, 0.65f, 1.0f);
                     drive.rot[SPINE] = AxisAngle(X, 50);
                     drive.hips[1] = MANNEQUIN_HIPS_HEIGHT - 22.0f;
                     return Leading(KeyedPose({{0.0f, LockupHold(0)}, {0.25f, wrap}, {0.5f, lift}, {0.67f, drive},
                                               {0.85f, drive}, {1.2f, Standing(0)}}, t));
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.5f, SFX_GAME, GAME_WHOOSH_HEAVY),
                     SoundAt(0.67f, SFX_GROUND, GROUND_SLAM_MED)}, 0.0f, false, true});
    k.push_back({"grappleSlamVictim", 1.3f, false, [](float t, float) {
                     // Lifted off his feet, turned over in the air and driven down flat on his back.
                     Pose lifted = LyingUp(MANNEQUIN_HIPS_HEIGHT + 45.0f);
                     lifted.rot[HIPS] = Mul(AxisAngle(Y, 90), AxisAngle(X, -60));
                     return KeyedPose({{0.0f, Held(LockupHold(0))}, {0.25f, Held(LockupHold(0))}, {0.5f, lifted},
                                       {0.67f, LyingUp(12)}, {1.3f, LyingUp(12)}}, t);
                 }, {SoundAt(0.6f, SFX_GRUNT, GRUNT_IMPACT_HEAVY)}, 0.0f, false, true});
    k.push_back({"grappleThrow", 1.1f, false, [](float t, float) {
                     // A turn of the hips that pulls him across and over, the arms letting go low.
                     Pose pull = LockupHold(0);
                     pull.rot[SPINE2] = AxisAngle(Y, 40);
                     pull.hips[1] = MANNEQUIN_HIPS_HEIGHT - 10.0f;
                     Pose release = Standing(0);
                     ArmsToward(release, 0.3f, -0.5f, 0.8f, 1.0f);
                     release.rot[SPINE2] = AxisAngle(Y, -35);
                     release.rot[SPINE] = AxisAngle(X, 30);
                     return Leading(KeyedPose({{0.0f, LockupHold(0)}, {0.3f, pull}, {0.6f, release}, {0.75f, release},
                                               {1.1f, Standing(0)}}, t));
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.4f, SFX_GAME, GAME_WHOOSH_MD),
                     SoundAt(0.6f, SFX_GROUND, GROUND_SLAM_REG)}, 0.0f, false, true});
    k.push_back({"grappleThrowVictim", 1.2f, false, [](float t, float) {
                     // Over the hip, legs high, onto his back: the arms held in at his sides as he turns
                     // over, so that they come down with him instead of sweeping through the mat, and
                     // thrown out as he lands.
                     Pose over = LyingUp(MANNEQUIN_HIPS_HEIGHT + 20.0f);
                     over.rot[HIPS] = Mul(AxisAngle(Y, 180), AxisAngle(X, 150));
                     Stance(over);
                     Pose down = LyingUp(30);
                     Stance(down);
                     return KeyedPose({{0.0f, Held(LockupHold(0))}, {0.3f, Held(LockupHold(0))}, {0.45f, over},
                                       {0.55f, down}, {0.6f, LyingUp(12)}, {1.2f, LyingUp(12)}}, t);
                 }, {SoundAt(0.55f, SFX_GRUNT, GRUNT_IMPACT_PAIN)}, 0.0f, false, true});
    k.push_back({"grappleExtreme", 1.6f, false, [](float t, float) {
                     // Up over his head at arm's length, held there, and down with all his weight.
                     Pose press = Standing(0);
                     ArmsToward(press, 0.1f, 1.0f, 0.1f, 1.0f);
                     press.rot[SPINE] = AxisAngle(X, -8);
                     Pose turn = press;
                     turn.rot[SPINE2] = AxisAngle(Y, 30);
                     Pose drive = Standing(0);
                     ArmsToward(drive, 0.1f, -0.8f, 0.6f, 1.0f);
                     drive.rot[SPINE] = AxisAngle(X, 55);
                     drive.hips[1] = MANNEQUIN_HIPS_HEIGHT - 30.0f;
                     drive.rot[LUPLEG] = AxisAngle(X, -45);
                     drive.rot[RUPLEG] = AxisAngle(X, -45);
                     drive.rot[LLEG] = AxisAngle(X, 70);
                     drive.rot[RLEG] = AxisAngle(X, 70);
                     return Leading(KeyedPose({{0.0f, LockupHold(0)}, {0.4f, press}, {0.8f, turn}, {1.0f, drive},
                                               {1.2f, drive}, {1.6f, Standing(0)}}, t));
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.85f, SFX_GAME, GAME_WHOOSH_HEAVY),
                     SoundAt(1.0f, SFX_GROUND, GROUND_SLAM_HVY)}, 0.0f, false, true});
    k.push_back({"grappleExtremeVictim", 1.7f, false, [](float t, float) {
                     // Pressed overhead on his back, turned there, and slammed down from the top.
                     Pose up = LyingUp(MANNEQUIN_HIPS_HEIGHT + 95.0f);
                     Pose turned = up;
                     turned.rot[HIPS] = Mul(AxisAngle(Y, 40), up.Get(HIPS));
                     return KeyedPose({{0.0f, Held(LockupHold(0))}, {0.4f, up}, {0.8f, turned}, {1.0f, LyingUp(12)},
                                       {1.7f, LyingUp(12)}}, t);
                 }, {SoundAt(0.95f, SFX_GRUNT, GRUNT_IMPACT_HEAVY_ALWAYS)}, 0.0f, false, true});
    k.push_back({"grappleLanded", 0.5f, false, [](float t, float) {
                     // The mat gives under him and throws him up a little.
                     return LyingUp(12 + 8 * Bump(t, 0.3f));
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_IMPACT_FALL)}});
    k.push_back({"grappleReversal", 0.8f, false, [](float t, float) {
                     // He spins out of the hold with a back elbow, ending turned away from him.
                     Pose out = Standing(0);
                     out.rot[RARM] = Mul(AxisAngle(Y, 60), AxisAngle(Z, 70));
                     out.rot[RFORE] = AxisAngle(Y, 120);
                     out.rot[SPINE2] = AxisAngle(Y, 30);
                     Pose spin = out;
                     spin.rot[HIPS] = AxisAngle(Y, 90);
                     return KeyedPose({{0.0f, Held(LockupHold(0))}, {0.25f, spin}, {0.4f, out}, {0.8f, Standing(0)}},
                                      t);
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.2f, SFX_GAME, GAME_WHOOSH_MD)}, 0.0f, false, true});
}

// A vector turned by a unit quaternion.
Vec3 Turn(const Quat& q, const Vec3& v) {
    const Vec3 u = {q[0], q[1], q[2]};
    const Vec3 t = {2 * (u[1] * v[2] - u[2] * v[1]), 2 * (u[2] * v[0] - u[0] * v[2]), 2 * (u[0] * v[1] - u[1] * v[0])};
    return {v[0] + q[3] * t[0] + (u[1] * t[2] - u[2] * t[1]), v[1] + q[3] * t[1] + (u[2] * t[0] - u[0] * t[2]),
            v[2] + q[3] * t[2] + (u[0] * t[1] - u[1] * t[0])};
}

// The bones of a pose placed over the root: each bone's turn and position.
struct Placed {
    std::vector<Quat> rot;
    std::vector<Vec3> at;
};

Placed Place(const Pose& p, const MannequinDesc& body) {
    const size_t n = body.bones.size();
    Placed out{std::vector<Quat>(n, ID), std::vector<Vec3>(n, Vec3{})};
    std::vector<Quat>& rot = out.rot;
    std::vector<Vec3>& at = out.at;
    for (size_t i = 0; i < n; ++i) {
        const MannequinBone& b = body.bones[i];
        const Quat own = p.Get(int(i));
        if (b.parent < 0 || size_t(b.parent) >= i) {
            rot[i] = own;
            at[i] = b.at;
            continue;
        }
        const size_t up = size_t(b.parent);
        rot[i] = Mul(rot[up], own);
        if (int(i) == HIPS) {
            at[i] = {at[up][0] + p.hips[0], at[up][1] + p.hips[1], at[up][2] + p.hips[2]};
            continue;
        }
        const Vec3 off = Turn(rot[up], {b.at[0] - body.bones[up].at[0], b.at[1] - body.bones[up].at[1],
                                        b.at[2] - body.bones[up].at[2]});
        at[i] = {at[up][0] + off[0], at[up][1] + off[1], at[up][2] + off[2]};
    }
    return out;
}

// The lowest point of the boxes on the bones `only` names (every box when it is empty), as placed.
float LowestOf(const Placed& placed, const MannequinDesc& body, const std::vector<int>& only);

Quat Conj(const Quat& q) { return {-q[0], -q[1], -q[2], q[3]}; }

float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(Dot(d, d));
}
// The unit direction from `from` to `to`.
Vec3 Along(const Vec3& from, const Vec3& to) {
    const float len = Distance(from, to);
    return {(to[0] - from[0]) / len, (to[1] - from[1]) / len, (to[2] - from[2]) / len};
}

// The shortest turn taking the unit direction a onto the unit direction b.
Quat Arc(const Vec3& a, const Vec3& b) {
    const float d = Dot(a, b);
    if (d < -0.9999f) return AxisAngle(std::fabs(a[0]) < 0.9f ? Cross(a, X) : Cross(a, Y), 180);
    const Vec3 c = Cross(a, b);
    Quat q = {c[0], c[1], c[2], 1 + d};
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& x : q) x /= len;
    return q;
}

// Keeps the boxes of the leg from the thigh `upleg` down (the thigh, the shin, the foot) on or above
// the floor, leaving the hips and the rest of the body as the pose has them. The foot first tilts
// towards lying flat, no further than it has to; where that is not enough the ankle rises straight up
// over the spot the pose puts it, the knee bending forward, until the leg clears the floor.
void LegAboveFloor(Pose& p, const MannequinDesc& body, float floor, int upleg) {
    const int knee = upleg + 1, foot = upleg + 2;
    const std::vector<int> boxes = {upleg, knee, foot};
    auto lowest = [&](const Pose& q) { return LowestOf(Place(q, body), body, boxes); };
    if (lowest(p) >= floor) return;
    // The foot turned towards flat by the share t (0: as posed, 1: the sole level).
    auto tilted = [&](const Pose& q, float t) {
        const Placed at = Place(q, body);
        const Quat world = at.rot[size_t(foot)];
        const Quat flat = Mul(Arc(Turn(world, Y), Y), world);
        Pose r = q;
        r.rot[foot] = Mul(Conj(at.rot[size_t(knee)]), Slerp(world, flat, t));
        return r;
    };
    auto tiltFoot = [&](const Pose& q) {
        if (lowest(tilted(q, 1.0f)) < floor) return tilted(q, 1.0f);
        float lo = 0.0f, hi = 1.0f;
        for (int i = 0; i < 16; ++i) {
            const float mid = 0.5f * (lo + hi);
            (lowest(tilted(q, mid)) >= floor ? hi : lo) = mid;
        }
        return tilted(q, hi);
    };
    Pose q = tiltFoot(p);
    if (lowest(q) >= floor) {
        p = q;
        return;
    }
    const Placed at = Place(p, body);
    const Vec3 hip = at.at[size_t(upleg)], bent = at.at[size_t(knee)], ankle = at.at[size_t(foot)];
    const float thigh = Distance(body.bones[size_t(upleg)].at, body.bones[size_t(knee)].at);
    const float shin = Distance(body.bones[size_t(knee)].at, body.bones[size_t(foot)].at);
    const Quat parent = at.rot[size_t(body.bones[size_t(upleg)].parent)];
    float rise = floor - lowest(q);
    for (int tries = 0; tries < 12; ++tries) {
        const Vec3 target = {ankle[0], ankle[1] + rise, ankle[2]};
        const Vec3 u = Along(hip, target);
        const float d =
            std::max(std::fabs(thigh - shin) + 0.01f, std::min(thigh + shin - 0.01f, Distance(hip, target)));
        // The knee bends forward, the way the hips face (the same way at every key, so that the frames
        // blended between two keys do not straighten the leg through the floor).
        Vec3 side = Turn(at.rot[HIPS], Z);
        const float off = Dot(side, u);
        for (int k = 0; k < 3; ++k) side[k] -= u[k] * off;
        const float sideLen = std::sqrt(Dot(side, side));
        const float a = (thigh * thigh - shin * shin + d * d) / (2 * d);
        const float h = std::sqrt(std::max(0.0f, thigh * thigh - a * a));
        const Vec3 newKnee = {hip[0] + u[0] * a + side[0] / sideLen * h, hip[1] + u[1] * a + side[1] / sideLen * h,
                              hip[2] + u[2] * a + side[2] / sideLen * h};
        const Vec3 newAnkle = {hip[0] + u[0] * d, hip[1] + u[1] * d, hip[2] + u[2] * d};
        const Quat thighTurn = Mul(Arc(Along(hip, bent), Along(hip, newKnee)), at.rot[size_t(upleg)]);
        const Quat shinTurn = Mul(Arc(Along(bent, ankle), Along(newKnee, newAnkle)), at.rot[size_t(knee)]);
        q = p;
        q.rot[upleg] = Mul(Conj(parent), thighTurn);
        q.rot[knee] = Mul(Conj(thighTurn), shinTurn);
        q.rot[foot] = Mul(Conj(shinTurn), at.rot[size_t(foot)]);
        q = tiltFoot(q);
        const float low = lowest(q);
        if (low >= floor) break;
        rise += std::max(0.25f, floor - low);
    }
    p = q;
}

// The frames between keys blend them: where a blend of two keys would put a leg's box below the floor,
// both keys bend that leg further, until no blend does. A loop's last key stays its first.
void LegsAboveBetweenKeys(std::vector<Pose>& poses, const MannequinDesc& body, float floor, bool loop) {
    for (const int upleg : {LUPLEG, RUPLEG}) {
        const std::vector<int> boxes = {upleg, upleg + 1, upleg + 2};
        std::vector<float> above(poses.size(), 0.0f);
        for (int pass = 0; pass < 16; ++pass) {
            std::vector<float> shortBy(poses.size(), 0.0f);
            for (size_t i = 0; i + 1 < poses.size(); ++i)
                for (const float w : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}) {
                    const float under = floor - LowestOf(Place(Blend(poses[i + 1], poses[i], w), body), body, boxes);
                    shortBy[i] = std::max(shortBy[i], under);
                    shortBy[i + 1] = std::max(shortBy[i + 1], under);
                }
            if (loop) shortBy.front() = shortBy.back() = std::max(shortBy.front(), shortBy.back());
            bool lifted = false;
            for (size_t j = 0; j < poses.size(); ++j) {
                if (shortBy[j] <= 0.0f || (loop && j + 1 == poses.size())) continue;
                above[j] += shortBy[j];
                LegAboveFloor(poses[j], body, floor + above[j], upleg);
                lifted = true;
            }
            if (loop)
                for (const int bone : {upleg, upleg + 1, upleg + 2}) poses.back().rot[bone] = poses.front().Get(bone);
            if (!lifted) break;
        }
    }
}

// The lowest point of the body's boxes in the pose, over the root.
float Lowest(const Pose& p, const MannequinDesc& body) { return LowestOf(Place(p, body), body, {}); }

float LowestOf(const Placed& placed, const MannequinDesc& body, const std::vector<int>& only) {
    float lowest = 1e9f;
    for (const MannequinPart& part : body.parts) {
        if (!only.empty() && std::find(only.begin(), only.end(), part.bone) == only.end()) continue;
        const size_t b = size_t(part.bone);
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner = {(c & 1 ? part.max : part.min)[0] - body.bones[b].at[0],
                                 (c & 2 ? part.max : part.min)[1] - body.bones[b].at[1],
                                 (c & 4 ? part.max : part.min)[2] - body.bones[b].at[2]};
            lowest = std::min(lowest, placed.at[b][1] + Turn(placed.rot[b], corner)[1]);
        }
    }
    return lowest;
}

std::vector<KindDef> MakeKinds() {
    std::vector<KindDef> k;
    k.push_back({"idle", 2.0f, true, [](float t, float) { return Standing(t); }, {}});
    k.push_back({"walk", 1.0f, true, [](float t, float angle) { return Stride(t, 1.0f, angle, 25, 110, 0); },
                 {{0.25f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT, 0, 0, 0}, SoundAt(0.25f, SFX_GROUND, GROUND_WALK),
                  {0.75f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT, 0, 0, 0}, SoundAt(0.75f, SFX_GROUND, GROUND_WALK)},
                 0.0f, false, true});
    k.push_back({"run", 0.6f, true, [](float t, float) { return Stride(t, 0.6f, 0, 40, 300, 10); },
                 {{0.15f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT, 0, 0, 0}, SoundAt(0.15f, SFX_GROUND, GROUND_RUN),
                  {0.45f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT, 0, 0, 0}, SoundAt(0.45f, SFX_GROUND, GROUND_RUN)},
                 0.0f, false, true});
    k.push_back({"punch", 0.8f, false, [](float t, float) {
                     Pose p = Standing(0);
                     const float w = Bump(t, 0.7f);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle(Y, 90), w);
                     p.rot[RFORE] = Slerp(p.rot[RFORE], ID, w);
                     p.rot[SPINE2] = AxisAngle(Y, 15 * w);
                     return p;
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.2f, SFX_GAME, GAME_WHOOSH_REG)}});
    k.push_back({"finisherPunch", 0.8f, false, [](float t, float) {
                     // The finisher's straight right: a short step in behind a right hand driven to the
                     // chest, the elbow a little bent and the shoulders square, so that the fist stops on
                     // the chest of an opponent who stands as close as two wrestlers can instead
                     // of passing into it. Both arrive at frame 12, inside the finisher's hit window; the
                     // fist holds there and comes back by 0.7 s. The sounds are the punch's.
                     Pose p = Standing(0);
                     const float w = t < 0.35f ? Smooth((t - 0.05f) / 0.15f) : 1.0f - Smooth((t - 0.35f) / 0.35f);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle(Y, 90), w);
                     p.rot[RFORE] = Slerp(p.rot[RFORE], AxisAngle(Y, FINISHER_ELBOW), w);
                     p.root = {0, 0, FINISHER_STEP * Smooth(t / 0.2f)};
                     return p;
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.2f, SFX_GAME, GAME_WHOOSH_REG)}});
    k.push_back({"kick", 0.9f, false, [](float t, float) {
                     // A push kick: the right knee comes up, the foot snaps out into the opponent's
                     // thigh and is drawn back at once, the body leaning back against it; the leg comes
                     // down to the stance.
                     Pose p = Standing(0);
                     const float up = Smooth(t / KICK_CHAMBER) * (1.0f - Smooth((t - 0.45f) / 0.35f));
                     const float out = Smooth((t - KICK_CHAMBER + 0.05f) / (KICK_OUT - KICK_CHAMBER + 0.05f)) * (1.0f - Smooth((t - KICK_HOLD) / 0.15f));
                     p.rot[RUPLEG] = AxisAngle(X, -(KICK_THIGH_UP + (KICK_THIGH_OUT - KICK_THIGH_UP) * out) * up);
                     p.rot[RLEG] = AxisAngle(X, (KICK_KNEE_UP + (KICK_KNEE_OUT - KICK_KNEE_UP) * out) * up);
                     p.rot[SPINE1] = AxisAngle(X, 10 * up);
                     return p;
                 }, {SoundAt(0.15f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.25f, SFX_GAME, GAME_WHOOSH_MD)}});
    k.push_back({"hitReaction", 0.8f, false, [](float t, float) {
                     Pose p = Standing(0);
                     const float w = Bump(t, 0.8f);
                     p.rot[SPINE1] = AxisAngle(X, -20 * w);
                     p.rot[HEAD] = AxisAngle(X, -15 * w);
                     p.root = {0, 0, -20 * Smooth(t / 0.8f)};
                     return p;
                 }, {SoundAt(0.02f, SFX_GAME, GAME_PUNCH_IMPACT), SoundAt(0.05f, SFX_GRUNT, GRUNT_IMPACT_REGULAR)}});
    k.push_back({"block", 1.0f, true, [](float t, float) {
                     // Standing in his guard, breathing, the chin tucked.
                     Pose p = Standing(t);
                     GuardArms(p);
                     p.rot[HEAD] = AxisAngle(X, 10);
                     return p;
                 }, {}});
    k.push_back({"blockHit", 0.5f, false, [](float t, float) {
                     // The blow meets the guard: he rocks back half a step behind it and settles again.
                     Pose p = Standing(0);
                     GuardArms(p);
                     p.rot[HEAD] = AxisAngle(X, 10);
                     const float w = Bump(t, 0.5f);
                     p.rot[SPINE1] = Mul(AxisAngle(X, -12 * w), p.Get(SPINE1));
                     p.root = {0, 0, -8 * Smooth(t / 0.3f)};
                     return p;
                 }, {SoundAt(0.02f, SFX_GAME, GAME_BLOCK), SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_REGULAR)}});
    k.push_back({"counter", 0.5f, false, [](float t, float) {
                     // Both open hands thrust forward to catch the blow, and back to the stance.
                     Pose p = Standing(0);
                     ArmsToward(p, 0.3f, 0.05f, 0.95f, Bump(t, 0.5f));
                     p.rot[SPINE2] = AxisAngle(X, 8 * Bump(t, 0.5f));
                     return p;
                 }, {SoundAt(0.05f, SFX_GAME, GAME_WHOOSH_REG)}});
    k.push_back({"counterAttack", 0.6f, false, [](float t, float) {
                     // The answer: a short left hand, the body turned into it.
                     Pose p = Standing(0);
                     const float w = Bump(t, 0.5f);
                     p.rot[LARM] = Slerp(p.rot[LARM], AxisAngle(Y, -90), w);
                     p.rot[LFORE] = Slerp(p.rot[LFORE], ID, w);
                     p.rot[SPINE2] = AxisAngle(Y, -20 * w);
                     return p;
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.1f, SFX_GAME, GAME_WHOOSH_MD)}});
    k.push_back({"knockDown", 1.2f, false, [](float t, float) { return KnockDown(t); }, {SoundAt(0.02f, SFX_GAME, GAME_PUNCH_IMPACT), SoundAt(1.05f, SFX_GROUND, GROUND_SLAM_REG),
                     SoundAt(1.1f, SFX_GRUNT, GRUNT_IMPACT_FALL)}});
    k.push_back({"grounded", 2.0f, true, [](float t, float) { return Grounded(t); }, {}});
    k.push_back({"getUp", 1.5f, false, [](float t, float) { return GetUp(t); },
                 {SoundAt(0.4f, SFX_GRUNT, GRUNT_EFFORT_REGULAR)}});
    k.push_back({"pinned", 2.0f, true, [](float t, float) {
                     // Each leg in turn lifts off the mat and comes down onto it again.
                     Pose p = Grounded(0);
                     const float s = std::sin(2 * PI * t / 2.0f);
                     p.rot[LUPLEG] = AxisAngle(X, -10 * std::max(s, 0.0f));
                     p.rot[RUPLEG] = AxisAngle(X, -10 * std::max(-s, 0.0f));
                     return p;
                 }, {}});
    k.push_back({"pin", 2.0f, true, [](float t, float) { return PinHold(t); }, {}, 0.0f, false, false, [] {
                     // The way down onto him: the hold with the thighs raised behind him and the knees
                     // bent, the feet up, so that his legs pass over the pinned one's head and hands as
                     // that one is drawn under him and turned. Only the legs differ from the hold.
                     Pose p = PinHold(0);
                     p.rot[LUPLEG] = p.rot[RUPLEG] = AxisAngle(X, PIN_LEAD_THIGHS);
                     p.rot[LLEG] = p.rot[RLEG] = AxisAngle(X, PIN_LEAD_KNEES);
                     return p;
                 }});
    k.push_back({"celebrate", 2.0f, false, [](float t, float) {
                     Pose p = Standing(0);
                     const float w = Bump(t, 2.0f);
                     p.rot[LARM] = Slerp(p.rot[LARM], AxisAngle(Z, 80), w);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle(Z, -80), w);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT + 8 * std::fabs(std::sin(4 * PI * t / 2.0f)) * w;
                     return p;
                 }, {}});
    // The winner's celebrations, each a loop of one second whose two halves mirror each other: the
    // pictures half a second apart differ most.
    k.push_back({"celebrateBig", 1.0f, true, [](float t, float) {
                     // Both fists pumped at the sky, bouncing on the toes.
                     Pose p = Standing(0);
                     const float w = 0.5f - 0.5f * std::cos(2 * PI * t);
                     p.rot[LARM] = AxisAngle(Z, 5 + 80 * w);
                     p.rot[RARM] = AxisAngle(Z, -5 - 80 * w);
                     p.rot[LFORE] = AxisAngle(Z, 100 * (1 - w));
                     p.rot[RFORE] = AxisAngle(Z, -100 * (1 - w));
                     p.rot[HEAD] = AxisAngle(X, -15 * w);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT + 6 * w;
                     return p;
                 }, {}, 0.0f, true});
    k.push_back({"celebrateExhausted", 1.0f, true, [](float t, float) {
                     // Spent: bent over with the hands on the knees, heaving up for breath and down again.
                     Pose p = Standing(0);
                     const float w = 0.5f + 0.5f * std::cos(2 * PI * t);
                     p.rot[SPINE] = AxisAngle(X, 10 + 35 * w);
                     p.rot[SPINE1] = AxisAngle(X, 10 * w);
                     p.rot[HEAD] = AxisAngle(X, -25 * w + 10 * (1 - w));
                     ArmsToward(p, -0.15f, -0.6f, 0.8f * w + 0.1f, 1.0f);
                     Legs(p, 0, 20 * w, 35 * w, 0);
                     return p;
                 }, {}, 0.0f, true});
    k.push_back({"celebrateOnKnees", 1.0f, true, [](float t, float) {
                     // On his knees, the shins flat behind him, throwing both arms up and his head back.
                     Pose p = Standing(0);
                     const float w = 0.5f - 0.5f * std::cos(2 * PI * t);
                     p.rot[LARM] = AxisAngle(Z, -40 + 120 * w);
                     p.rot[RARM] = AxisAngle(Z, 40 - 120 * w);
                     p.rot[SPINE1] = AxisAngle(X, -12 * w + 8 * (1 - w));
                     p.rot[HEAD] = AxisAngle(X, -30 * w + 15 * (1 - w));
                     Legs(p, 0, 0, 90, 0);
                     // The feet lie flat behind the shins, the soles up.
                     p.rot[LFOOT] = p.rot[RFOOT] = AxisAngle(X, 90);
                     p.hips[1] = 37 + 6;  // the knees on the floor: a thigh's length above it
                     return p;
                 }, {}, 0.0f, true});
    k.push_back({"dejected", 2.0f, false, [](float t, float) {
                     // He first scrambles back a stride: a lost pin leaves him where the winner lay on
                     // him, and the winner stands up there, one behind the other when the camera looks
                     // along them. He moves off fastest at once and slows into the stance, so that the two
                     // stand apart as soon as they are up. Then his head and shoulders sag.
                     constexpr float BACK_OFF = 90.0f, BACK_TIME = 0.5f;
                     const float step = std::min(t, BACK_TIME), u = 1.0f - step / BACK_TIME;
                     Pose p = Stride(step, BACK_TIME, 180, 20 * Bump(step, BACK_TIME), 0, 0);
                     p.root = {0, 0, -BACK_OFF * (1.0f - u * u)};
                     const float w = Smooth((t - BACK_TIME) / 0.8f);
                     p.rot[HEAD] = AxisAngle(X, 30 * w);
                     p.rot[SPINE2] = AxisAngle(X, 15 * w);
                     return p;
                 }, {}, 0.0f, false, true});
    k.push_back({"ropeShowboat", 1.2f, false, [](float t, float) {
                     // His back to the ropes: both arms go out to the sides and back until the hands rest
                     // on the top rope 22 units behind him, at the shoulders' height less 7 (arms straight),
                     // and stay there while he leans back a little and lifts his head.
                     Pose p = Standing(0);
                     const float w = Smooth(t / 0.3f);
                     const float lean = Smooth((t - 0.3f) / 0.4f);
                     // The unit direction from the left shoulder to its hand (the right one mirrors it in X),
                     // and the turn of each arm's rest axis (+X left, -X right) onto it.
                     const float dx = 0.904f, dy = -0.130f, dz = -0.407f;
                     const float reach = std::acos(dx) * 180.0f / PI;
                     p.rot[LARM] = Slerp(p.rot[LARM], AxisAngle({0, -dz, dy}, reach), w);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle({0, dz, -dy}, reach), w);
                     p.rot[LFORE] = Slerp(p.rot[LFORE], ID, w);
                     p.rot[RFORE] = Slerp(p.rot[RFORE], ID, w);
                     p.rot[SPINE1] = AxisAngle(X, -4 * lean);
                     p.rot[HEAD] = AxisAngle(X, -12 * lean);
                     return p;
                 }, {}});
    k.push_back({"entrance", 4.0f, false, [](float t, float) {
                     // The entrance: two strides on the spot, a half turn each way to show himself to the
                     // crowd, then both arms up and held. The wrestler enters at the arena's origin, under
                     // the ring's mat, so the hips stand a mat's height (100) higher than anywhere else.
                     Pose p = t < 2.0f ? Stride(t, 1.0f, 0, 25 * Bump(t, 2.0f), 0, 0) : Standing(t);
                     p.hips[1] += 100.0f;
                     const float turn = 60 * std::sin(PI * Smooth((t - 1.0f) / 2.0f));
                     p.rot[HIPS] = Mul(AxisAngle(Y, turn), p.Get(HIPS));
                     const float w = Smooth((t - 2.5f) / 0.6f);
                     p.rot[LARM] = Slerp(p.rot[LARM], AxisAngle(Z, 80), w);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle(Z, -80), w);
                     return p;
                 }, {}, 100.0f, false, true});
    k.push_back({"guard", 2.0f, true, [](float t, float) {
                     // Fists up before the face, elbows in, bobbing on the knees.
                     Pose p = Standing(t);
                     const float bob = std::sin(2 * PI * t / 1.0f);
                     GuardArms(p);
                     p.rot[SPINE1] = AxisAngle(X, 6 + 2 * bob);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 3.0f + 1.5f * bob;
                     return p;
                 }, {}, 0.0f, false, true});
    k.push_back({"flex", 2.0f, false, [](float t, float) {
                     // Both arms raised to the side and bent up at the elbows, held, then lowered.
                     Pose p = Standing(0);
                     const float w = Smooth(t / 0.4f) * (1.0f - Smooth((t - 1.6f) / 0.4f));
                     p.rot[LARM] = Slerp(p.rot[LARM], AxisAngle(Z, -5), w);
                     p.rot[RARM] = Slerp(p.rot[RARM], AxisAngle(Z, 5), w);
                     p.rot[LFORE] = Slerp(p.rot[LFORE], AxisAngle(Z, 95), w);
                     p.rot[RFORE] = Slerp(p.rot[RFORE], AxisAngle(Z, -95), w);
                     p.rot[SPINE2] = AxisAngle(X, -8 * w);
                     return p;
                 }, {}});
    // The weapon moves: the chair held before the chest in both hands (standing and walking), picked up
    // from the floor before him, swung down from over the head, and let go.
    k.push_back({"weaponHold", 2.0f, true, [](float t, float) {
                     Pose p = Standing(t);
                     Holding(p, 1.0f);
                     return p;
                 }, {}});
    k.push_back({"weaponWalk", 1.0f, true, [](float t, float) {
                     Pose p = Stride(t, 1.0f, 0, 25, 110, 0);
                     Holding(p, 1.0f);
                     return p;
                 }, {{0.25f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT, 0, 0, 0}, SoundAt(0.25f, SFX_GROUND, GROUND_WALK),
                     {0.75f, ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT, 0, 0, 0}, SoundAt(0.75f, SFX_GROUND, GROUND_WALK)},
                 0.0f, false, true});
    k.push_back({"weaponPickup", 1.0f, false, [](float t, float) {
                     // He bends over and reaches down before him (the hands arrive at 0.45 s, when the
                     // script takes the weapon), then straightens with it held before the chest.
                     Pose p = Standing(0);
                     const float down = Smooth(t / 0.45f) * (1.0f - Smooth((t - 0.45f) / 0.45f));
                     p.rot[SPINE] = AxisAngle(X, 45 * down);
                     p.rot[HEAD] = AxisAngle(X, -20 * down);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 12.0f * down;
                     p.rot[LUPLEG] = AxisAngle(X, -25 * down);
                     p.rot[RUPLEG] = AxisAngle(X, -25 * down);
                     p.rot[LLEG] = AxisAngle(X, 40 * down);
                     p.rot[RLEG] = AxisAngle(X, 40 * down);
                     if (t < 0.45f) {
                         ArmsToward(p, -0.1f, -0.75f, 0.65f, Smooth(t / 0.45f));
                     } else {
                         ArmsToward(p, -0.1f, -0.75f, 0.65f, 1.0f);
                         Pose held = Standing(0);
                         Holding(held, 1.0f);
                         const float up = Smooth((t - 0.45f) / 0.45f);
                         p.rot[LARM] = Slerp(p.rot[LARM], held.rot[LARM], up);
                         p.rot[RARM] = Slerp(p.rot[RARM], held.rot[RARM], up);
                     }
                     return p;
                 }, {SoundAt(0.5f, SFX_GRUNT, GRUNT_EFFORT_REGULAR)}, 0.0f, false, true});
    k.push_back({"weaponSwing", 1.0f, false, [](float t, float) {
                     // From the hold the chair goes up over the head (by 0.35 s), comes down hard before
                     // him (0.4 to 0.55 s, the blow), and returns to the hold.
                     Pose p = Standing(0);
                     Holding(p, 1.0f);
                     Pose up = Standing(0), low = Standing(0);
                     ArmsToward(up, -0.15f, 0.95f, -0.1f, 1.0f);
                     ArmsToward(low, -0.1f, -0.55f, 0.85f, 1.0f);
                     const float raise = Smooth(t / 0.35f) * (1.0f - Smooth((t - 0.4f) / 0.15f));
                     const float strike = Smooth((t - 0.4f) / 0.15f) * (1.0f - Smooth((t - 0.6f) / 0.4f));
                     for (int bone : {LARM, RARM}) {
                         p.rot[bone] = Slerp(p.rot[bone], up.rot[bone], raise);
                         p.rot[bone] = Slerp(p.rot[bone], low.rot[bone], strike);
                     }
                     p.rot[SPINE1] = AxisAngle(X, -8 * raise + 15 * strike);
                     return p;
                 }, {SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_REGULAR), SoundAt(0.4f, SFX_GAME, GAME_WHOOSH_MD)}});
    k.push_back({"weaponDrop", 0.8f, false, [](float t, float) {
                     // The held chair is lowered before him and let go at 0.3 s; the arms fall back to the
                     // sides.
                     Pose p = Standing(0);
                     Pose held = Standing(0);
                     Holding(held, 1.0f);
                     ArmsToward(p, -0.1f, -0.7f, 0.7f, 1.0f);
                     const float lower = Smooth(t / 0.3f);
                     const float rest = Smooth((t - 0.3f) / 0.5f);
                     Pose stance = Standing(0);
                     for (int bone : {LARM, RARM, LFORE, RFORE}) {
                         const Quat q = Slerp(held.Get(bone), p.Get(bone), lower);
                         p.rot[bone] = Slerp(q, stance.Get(bone), rest);
                     }
                     return p;
                 }, {}});
    // Out of the ring and back. The scripts carry the wrestler along (his root stays put): these are the
    // body's motions while they do.
    k.push_back({"climbThroughRopes", 1.0f, false, [](float t, float) {
                     // He ducks, bent forward under the middle rope, steps over the bottom one with his
                     // right leg, then the left, and straightens up on the apron.
                     Pose p = Standing(0);
                     const float duck = Bump(t, 1.0f);
                     p.rot[SPINE] = AxisAngle(X, 50 * duck);
                     p.rot[HEAD] = AxisAngle(X, -25 * duck);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 15.0f * duck;
                     p.rot[RUPLEG] = AxisAngle(X, -60 * Bump(t - 0.15f, 0.45f));
                     p.rot[RLEG] = AxisAngle(X, 50 * Bump(t - 0.15f, 0.45f));
                     p.rot[LUPLEG] = AxisAngle(X, -60 * Bump(t - 0.45f, 0.45f));
                     p.rot[LLEG] = AxisAngle(X, 50 * Bump(t - 0.45f, 0.45f));
                     ArmsToward(p, -0.3f, 0.2f, 0.9f, 0.6f * duck);
                     return p;
                 }, {SoundAt(0.2f, SFX_GAME, GAME_ROPES_REG), SoundAt(0.3f, SFX_GRUNT, GRUNT_EFFORT_REGULAR),
                     SoundAt(0.95f, SFX_GROUND, GROUND_STEPS)}, 0.0f, false, true});
    k.push_back({"climbIntoRing", 1.0f, false, [](float t, float) {
                     // The same duck between the ropes, the other way, a little quicker to the feet.
                     Pose p = Standing(0);
                     const float duck = Bump(t, 0.9f);
                     p.rot[SPINE] = AxisAngle(X, 55 * duck);
                     p.rot[HEAD] = AxisAngle(X, -25 * duck);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 18.0f * duck;
                     p.rot[LUPLEG] = AxisAngle(X, -65 * Bump(t - 0.1f, 0.45f));
                     p.rot[LLEG] = AxisAngle(X, 55 * Bump(t - 0.1f, 0.45f));
                     p.rot[RUPLEG] = AxisAngle(X, -65 * Bump(t - 0.4f, 0.45f));
                     p.rot[RLEG] = AxisAngle(X, 55 * Bump(t - 0.4f, 0.45f));
                     ArmsToward(p, -0.3f, 0.2f, 0.9f, 0.6f * duck);
                     return p;
                 }, {SoundAt(0.15f, SFX_GAME, GAME_ROPES_REG), SoundAt(0.25f, SFX_GRUNT, GRUNT_EFFORT_REGULAR),
                     SoundAt(0.9f, SFX_GROUND, GROUND_STEPS)}, 0.0f, false, true});
    k.push_back({"apronIdle", 2.0f, true, [](float t, float) {
                     // Standing on the narrow apron, the hands back on the top rope behind him.
                     Pose p = Standing(t);
                     ArmsToward(p, 0.6f, 0.1f, -0.8f, 0.8f);
                     return p;
                 }, {}});
    k.push_back({"apronWalk", 1.0f, true, [](float t, float) {
                     // A side step along the apron, the hands sliding along the rope.
                     Pose p = Stride(t, 1.0f, 90, 15, 0, 0);
                     ArmsToward(p, 0.6f, 0.1f, -0.8f, 0.8f);
                     return p;
                 }, {SoundAt(0.25f, SFX_GROUND, GROUND_SHUFFLE), SoundAt(0.75f, SFX_GROUND, GROUND_SHUFFLE)},
                 0.0f, false, true});
    k.push_back({"dropToFloor", 0.9f, false, [](float t, float) {
                     // He crouches at the apron's edge, hops down and lands with bent knees.
                     Pose p = Standing(0);
                     const float crouch = Bump(t, 0.35f) + Bump(t - 0.55f, 0.35f);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 18.0f * crouch;
                     p.rot[LUPLEG] = AxisAngle(X, -35 * crouch);
                     p.rot[RUPLEG] = AxisAngle(X, -35 * crouch);
                     p.rot[LLEG] = AxisAngle(X, 60 * crouch);
                     p.rot[RLEG] = AxisAngle(X, 60 * crouch);
                     p.rot[SPINE] = AxisAngle(X, 20 * crouch);
                     ArmsToward(p, -0.6f, 0.2f, 0.7f, Bump(t - 0.2f, 0.5f));
                     return p;
                 }, {SoundAt(0.25f, SFX_GRUNT, GRUNT_EFFORT_JUMP), SoundAt(0.6f, SFX_GROUND, GROUND_STOMP_REG)},
                 0.0f, false, true});
    k.push_back({"climbOntoApron", 1.0f, false, [](float t, float) {
                     // Both hands reach up onto the apron, the right knee comes up onto its edge, and he
                     // pulls himself up and stands.
                     Pose p = Standing(0);
                     const float reach = Bump(t, 0.9f);
                     ArmsToward(p, -0.2f, 0.6f, 0.75f, reach);
                     p.rot[RUPLEG] = AxisAngle(X, -85 * Bump(t - 0.2f, 0.6f));
                     p.rot[RLEG] = AxisAngle(X, 90 * Bump(t - 0.2f, 0.6f));
                     p.rot[SPINE] = AxisAngle(X, 30 * reach);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 10.0f * reach;
                     return p;
                 }, {SoundAt(0.2f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.85f, SFX_GROUND, GROUND_STEPS)},
                 0.0f, false, true});
    // Running, the rope rebound, the turnbuckle and the charged moves. Their scripts carry the wrestler
    // (the run's speed, the climb's lift, the dive's leap): these are the body's motions while they do.
    k.push_back({"runStrike", 0.8f, false, [](float t, float) {
                     // Out of the run he drives his right forearm across at head height, leaning into it,
                     // and rights himself.
                     Pose p = Stride(0.15f, 0.6f, 0, 40, 0, 10);
                     const float w = Bump(t, 0.7f);
                     ArmsToward(p, -0.9f, 0.15f, 0.4f, w);
                     p.rot[SPINE] = AxisAngle(X, 20 * w);
                     p.rot[SPINE2] = AxisAngle(Y, 25 * w);
                     return p;
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.15f, SFX_GAME, GAME_WHOOSH_HEAVY),
                     SoundAt(0.1f, SFX_GROUND, GROUND_RUN)}});
    k.push_back({"ropeRebound", 0.7f, false, [](float t, float) {
                     // His back meets the ropes: he sinks into them, arms hooked back over the middle
                     // rope, and is thrown forward off them into his stride again.
                     Pose p = Standing(0);
                     const float give = Bump(t, 0.5f);
                     p.rot[SPINE] = AxisAngle(X, -20 * give);
                     p.rot[HEAD] = AxisAngle(X, 10 * give);
                     ArmsToward(p, -0.7f, 0.0f, -0.7f, give);
                     const float go = Smooth((t - 0.4f) / 0.3f);
                     return Blend(Stride(0.0f, 0.6f, 0, 40, 0, 10), p, go);
                 }, {SoundAt(0.05f, SFX_GAME, GAME_ROPES_REG), SoundAt(0.1f, SFX_GRUNT, GRUNT_EFFORT_REGULAR),
                     SoundAt(0.55f, SFX_GROUND, GROUND_RUN)}, 0.0f, false, true});
    k.push_back({"tbClimb", 1.0f, false, [](float t, float) {
                     // Hands on the top rope, he steps up onto the bottom rope and then the middle one,
                     // and straightens up crouched on the corner.
                     Pose p = Standing(0);
                     ArmsToward(p, -0.4f, 0.5f, 0.75f, Smooth(t / 0.2f));
                     p.rot[RUPLEG] = AxisAngle(X, -70 * Bump(t - 0.1f, 0.4f));
                     p.rot[RLEG] = AxisAngle(X, 80 * Bump(t - 0.1f, 0.4f));
                     p.rot[LUPLEG] = AxisAngle(X, -70 * Bump(t - 0.4f, 0.4f));
                     p.rot[LLEG] = AxisAngle(X, 80 * Bump(t - 0.4f, 0.4f));
                     p.rot[SPINE] = AxisAngle(X, 25 * Bump(t, 1.0f));
                     return p;
                 }, {SoundAt(0.1f, SFX_GAME, GAME_TURNBUCKLE_REG), SoundAt(0.15f, SFX_GRUNT, GRUNT_EFFORT_REGULAR),
                     SoundAt(0.5f, SFX_GAME, GAME_ROPES_REG)}});
    k.push_back({"tbIdle", 2.0f, true, [](float t, float) {
                     // Crouched on the corner facing the ring, arms spread for balance.
                     Pose p = Standing(t);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 10.0f;
                     p.rot[LUPLEG] = AxisAngle(X, -30);
                     p.rot[RUPLEG] = AxisAngle(X, -30);
                     p.rot[LLEG] = AxisAngle(X, 50);
                     p.rot[RLEG] = AxisAngle(X, 50);
                     p.rot[SPINE] = AxisAngle(X, 15);
                     ArmsToward(p, -0.9f, 0.3f, 0.2f, 0.8f + 0.1f * std::sin(2 * PI * t / 2.0f));
                     return p;
                 }, {}, 0.0f, false, true});
    k.push_back({"tbDive", 1.2f, false, [](float t, float) {
                     // Off the corner: arms up on the spring, stretched out flat in the air, and down
                     // onto the mat before rolling up to his feet.
                     Pose p = Standing(0);
                     const float air = Bump(t - 0.1f, 0.6f);
                     ArmsToward(p, -0.3f, 0.6f, 0.75f, Smooth(t / 0.15f) * (1.0f - Smooth((t - 0.8f) / 0.3f)));
                     p.rot[HIPS] = AxisAngle(X, 70 * air);
                     p.rot[LUPLEG] = AxisAngle(X, 10 * air);
                     p.rot[RUPLEG] = AxisAngle(X, 10 * air);
                     const float crouch = Bump(t - 0.7f, 0.5f);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 25.0f * crouch;
                     return p;
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_JUMP), SoundAt(0.1f, SFX_GAME, GAME_TURNBUCKLE_HEAVY),
                     SoundAt(0.2f, SFX_GAME, GAME_WHOOSH_HEAVY), SoundAt(0.7f, SFX_GROUND, GROUND_SLAM_REG)},
                 0.0f, false, true});
    k.push_back({"tbClimbDown", 0.9f, false, [](float t, float) {
                     // Down off the corner into the ring: a step down to the bottom rope, a hop to the mat.
                     Pose p = Standing(0);
                     const float w = 1.0f - Smooth(t / 0.9f);
                     p.rot[LUPLEG] = AxisAngle(X, -40 * w);
                     p.rot[RUPLEG] = AxisAngle(X, -40 * Bump(t, 0.6f));
                     p.rot[LLEG] = AxisAngle(X, 60 * w);
                     p.rot[RLEG] = AxisAngle(X, 60 * Bump(t, 0.6f));
                     ArmsToward(p, -0.4f, 0.5f, -0.6f, w);
                     return p;
                 }, {SoundAt(0.2f, SFX_GAME, GAME_ROPES_REG), SoundAt(0.7f, SFX_GROUND, GROUND_STEPS)}});
    k.push_back({"tbFall", 1.2f, false, [](float t, float) {
                     // Struck off his perch: the arms fly up and he drops flat on his back.
                     Pose down = Grounded(0);
                     Pose up = Standing(0);
                     ArmsToward(up, -0.5f, 0.8f, 0.2f, 1.0f);
                     return Blend(down, up, Smooth(t / 1.0f));
                 }, {SoundAt(0.02f, SFX_GAME, GAME_PUNCH_IMPACT), SoundAt(0.05f, SFX_GRUNT, GRUNT_IMPACT_REGULAR),
                     SoundAt(0.9f, SFX_GROUND, GROUND_SLAM_REG), SoundAt(0.95f, SFX_GRUNT, GRUNT_IMPACT_FALL)},
                 0.0f, false, true});
    k.push_back({"chargeStrike", 1.0f, true, [](float t, float) {
                     // Winding up: the right fist drawn far back, the body coiled, trembling with it.
                     Pose p = Standing(0);
                     const float shake = 2.0f * std::sin(2 * PI * t / 0.25f);
                     p.rot[RARM] = Mul(AxisAngle(Y, -40), AxisAngle(Z, 60));
                     p.rot[RFORE] = AxisAngle(Y, 110);
                     p.rot[SPINE2] = AxisAngle(Y, -25 + shake);
                     p.rot[SPINE] = AxisAngle(X, 10);
                     return p;
                 }, {SoundAt(0.0f, SFX_GRUNT, GRUNT_EFFORT_HEAVY)}});
    k.push_back({"chargedStrike", 0.9f, false, [](float t, float) {
                     // The wound-up fist comes through in a great swing, the body turning with it.
                     Pose wound = Standing(0);
                     wound.rot[RARM] = Mul(AxisAngle(Y, -40), AxisAngle(Z, 60));
                     wound.rot[RFORE] = AxisAngle(Y, 110);
                     wound.rot[SPINE2] = AxisAngle(Y, -25);
                     Pose out = Standing(0);
                     out.rot[RARM] = AxisAngle(Y, 90);
                     out.rot[RFORE] = ID;
                     out.rot[SPINE2] = AxisAngle(Y, 25);
                     const float swing = Smooth(t / 0.25f);
                     return Blend(Standing(0), Blend(out, wound, swing), Smooth((t - 0.45f) / 0.45f));
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.12f, SFX_GAME, GAME_WHOOSH_HEAVY)}});
    k.push_back({"chargeGrab", 1.0f, true, [](float t, float) {
                     // Crouched, both arms wide and low, ready to spring at him.
                     Pose p = Standing(0);
                     const float sway = 3.0f * std::sin(2 * PI * t / 1.0f);
                     ArmsToward(p, -0.8f, -0.1f, 0.6f, 1.0f);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 12.0f;
                     p.rot[LUPLEG] = AxisAngle(X, -25);
                     p.rot[RUPLEG] = AxisAngle(X, -25);
                     p.rot[LLEG] = AxisAngle(X, 40);
                     p.rot[RLEG] = AxisAngle(X, 40);
                     p.rot[SPINE] = AxisAngle(X, 20 + sway);
                     return p;
                 }, {SoundAt(0.0f, SFX_GRUNT, GRUNT_EFFORT_REGULAR)}, 0.0f, false, true});
    k.push_back({"chargedGrab", 1.0f, false, [](float t, float) {
                     // He springs forward, arms closing around the opponent's waist, lifts and drives him
                     // down, and straightens up.
                     Pose p = Standing(0);
                     const float lunge = Bump(t, 0.8f);
                     ArmsToward(p, -0.2f, -0.2f, 0.95f, lunge);
                     p.rot[SPINE] = AxisAngle(X, 35 * lunge);
                     p.hips[1] = MANNEQUIN_HIPS_HEIGHT - 15.0f * lunge;
                     p.root = {0, 0, 30 * Smooth(t / 0.3f)};
                     return p;
                 }, {SoundAt(0.05f, SFX_GRUNT, GRUNT_EFFORT_HEAVY), SoundAt(0.5f, SFX_GROUND, GROUND_SLAM_REG)},
                 0.0f, false, true});
    AddGrappleKinds(k);
    return k;
}

const std::vector<KindDef>& Kinds() {
    static const std::vector<KindDef> kinds = MakeKinds();
    return kinds;
}

const KindDef* Find(const std::string& kind) {
    for (const KindDef& k : Kinds())
        if (kind == k.kind) return &k;
    return nullptr;
}

}  // namespace

const std::vector<float>& MannequinWalkAngles() {
    static const std::vector<float> angles = {0, 40, 90, 140, 180, -140, -90, -40};
    return angles;
}

const std::vector<MannequinMotion>& MannequinMotions() {
    static const std::vector<MannequinMotion> motions = [] {
        std::vector<MannequinMotion> v;
        for (const KindDef& k : Kinds()) {
            if (std::string(k.kind) != "walk") {
                v.push_back({k.kind, 0.0f, k.loops});
                continue;
            }
            for (float angle : MannequinWalkAngles()) v.push_back({k.kind, angle, k.loops});
        }
        return v;
    }();
    return motions;
}

bool MannequinAnimKnown(const std::string& kind) { return Find(kind) != nullptr; }

float MannequinFloor(const std::string& kind) { return Find(kind)->floor; }

PhaAnim MannequinAnim(const MannequinMotion& motion, const std::string& name, const MannequinDesc& body) {
    const KindDef& k = *Find(motion.kind);
    PhaAnim a;
    a.name = name;
    a.flags = uint16_t(motion.loop ? HANIM_Repeat : 0);
    a.timeStart = 0.0f;
    a.timeEnd = k.length;
    const int keys = int(std::lround(k.length * KEYS_PER_SECOND));
    std::vector<float> times;
    std::vector<Pose> poses;
    for (int i = 0; i <= keys; ++i) {
        const float t = k.length * float(i) / float(keys);
        times.push_back(t);
        poses.push_back(k.pose(t, motion.angle));
        // No box of the body goes through the floor: the hips rise as far as one would, here or half way
        // to either next key (the frames between keys are blended from them).
        float below = 0;
        for (const float at : {t - 0.5f / KEYS_PER_SECOND, t, t + 0.5f / KEYS_PER_SECOND})
            if (k.floored && at >= 0 && at <= k.length) below = std::max(below, k.floor - Lowest(k.pose(at, motion.angle), body));
        poses.back().hips[1] += below;
        if (k.legsAbove)
            for (const int upleg : {LUPLEG, RUPLEG}) LegAboveFloor(poses.back(), body, k.floor, upleg);
    }
    // A loop ends where it starts (the root motion aside).
    if (motion.loop) {
        const Vec3 root = poses.back().root;
        poses.back() = poses.front();
        poses.back().root = root;
    }
    if (k.legsAbove) LegsAboveBetweenKeys(poses, body, k.floor, motion.loop);
    if (k.leadIn) {
        // On the whole frames (of 1/60 s) the script names: a key and two past the loop's end.
        const float end = k.length * 60.0f, key = 60.0f / KEYS_PER_SECOND;
        const Pose second = poses[1];
        times.push_back((end + key) / 60.0f);
        poses.push_back(k.leadIn());
        times.push_back((end + 2.0f * key) / 60.0f);
        poses.push_back(second);
        a.timeEnd = times.back();
    }
    if (!k.events.empty()) {
        PhaChannel ev;
        ev.type = ANIM_EVENT;
        ev.keyed = true;
        ev.bone = 255;
        ev.events = k.events;
        for (const PhaEvent& e : ev.events) ev.times.push_back(e.time);
        a.channels.push_back(ev);
    }
    // One keyed channel of a bone: a value per key time.
    auto keyed = [&](uint32_t type, int bone, const std::function<std::array<float, 4>(const Pose&)>& value) {
        PhaChannel c;
        c.type = type;
        c.keyed = true;
        c.bone = uint32_t(bone);
        c.times = times;
        for (const Pose& p : poses) c.values.push_back(value(p));
        a.channels.push_back(c);
    };
    for (int bone : DRIVEN) {
        // The engine turns by the conjugate of the stored quaternion.
        keyed(ANIM_FQUAT, bone, [bone](const Pose& p) {
            const Quat q = p.Get(bone);
            return std::array<float, 4>{-q[0], -q[1], -q[2], q[3]};
        });
        if (bone != HIPS && bone != ROOT) continue;
        keyed(ANIM_FPOS, bone, [bone](const Pose& p) {
            const Vec3& v = bone == HIPS ? p.hips : p.root;
            return std::array<float, 4>{v[0], v[1], v[2], 0};
        });
    }
    return a;
}
