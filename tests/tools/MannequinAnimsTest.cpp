// The mannequin's animations played through the engine on the mannequin: the walks' root motion along
// their centre angles with footsteps, the loops that end where they start, the pin pair lying about one point, and
// the menus' guard and flex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "game/SoundTables.h"
#include "tests/engine/anim/HAnimFixture.h"
#include "tests/tools/ContentFixture.h"

namespace {

class MannequinAnimsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ASSERT_NE(LoadMannequin("MANA"), nullptr);
        ASSERT_NE(LoadKinds(), nullptr);
        m_H = HModelLoad("MANA", 0);
        ASSERT_NE(m_H, nullptr);
    }
    void TearDown() override { HModelFree(m_H); }

    // Plays `kind` for `frames` frames of 1/60 s and returns the summed root motion.
    s_Vector3 Play(const std::string& kind, int frames, EventLog* log = nullptr, float angle = 0.0f) {
        EXPECT_NE(HModelPlayAnim(m_H, KindId(kind, angle), 1.0f, Loops(kind) ? HANIM_Repeat : 0, 0), nullptr);
        if (log) HModelSetAnimEventFunc(m_H, EventLog::Func, log);
        s_Vector3 sum = {};
        const s_Matrix4 place = At(0, 0, 0);
        for (int f = 0; f < frames; ++f) {
            GameTime += 1.0f / 60.0f;
            HModelUpdateMatrix(m_H, &place);
            s_Vector3 t;
            s_Matrix4 r;
            HModelGetExportLayer(m_H, ANIM_LAYER_PRIMARY, &t, &r);
            sum.x += t.x, sum.y += t.y, sum.z += t.z;
        }
        return sum;
    }

    // Where a loop's root bone stands (its first key; the engine clears the bone once it has exported
    // its motion, so the played model does not show it).
    Vec3 RootOf(const char* kind) const {
        const PhaAnim a = MannequinAnim({kind, 0.0f, true}, kind, m_Man);
        for (const PhaChannel& c : a.channels)
            if (c.bone == 35 && c.type == ANIM_FPOS) return {c.values.front()[0], c.values.front()[1], c.values.front()[2]};
        return {};
    }

    s_Vector3 Bone(uint32_t bone) {
        s_Vector3 p;
        HModelGetBonePosition(m_H, bone, &p);
        return p;
    }

    s_hmodel* m_H = nullptr;
};

TEST_F(MannequinAnimsTest, EachWalkMovesAlongItsCentreAngleAndSetsItsFeetDown) {
    for (const float want : MannequinWalkAngles()) {
        EventLog log;
        const s_Vector3 sum = Play("walk", 59, &log, want);  // one cycle, short of its wrap
        const float distance = std::sqrt(sum.x * sum.x + sum.z * sum.z);
        EXPECT_GT(distance, 80.0f) << want;
        EXPECT_NEAR(sum.y, 0.0f, 1e-3f) << want;
        // The angle from forward (+Z) towards the wrestler's right (-X).
        const double angle = std::atan2(-sum.x, sum.z) * 180.0 / M_PI;
        double off = std::fabs(angle - want);
        if (off > 180.0) off = 360.0 - off;
        EXPECT_LT(off, 1.0) << want << " runs at " << angle;
        EXPECT_EQ(log.Count(ANIM_EVENT_TYPE_FOOTSTEP_PLAY_LEFT), 1) << want;
        EXPECT_EQ(log.Count(ANIM_EVENT_TYPE_FOOTSTEP_PLAY_RIGHT), 1) << want;
    }
    // The manifest's walks go the way their names say: right is -X.
    for (const ManifestAnimation& a : m_Manifest.animations) {
        if (a.name.find("Right") != std::string::npos && a.kind == "walk") {
            EXPECT_GT(a.angle, 0.0f) << a.name;
        }
    }
}

TEST_F(MannequinAnimsTest, IdleGroundedAndPinnedLoopInPlaceWithEqualEndFrames) {
    for (const char* kind : {"idle", "grounded", "pinned", "pin", "guard"}) {
        ASSERT_TRUE(Loops(kind)) << kind;
        // The data: the loop's last key, the last that equals its first in every channel, is its last key
        // or, for a loop with a way in (the pin's), the third from last: the two after it are the way in,
        // which ends on the loop's second key, where the script goes on. The root bone stands still
        // throughout.
        const PhaAnim a = MannequinAnim({kind, 0.0f, true}, kind, m_Man);
        const size_t keys = a.channels.back().values.size();
        size_t loopEnd = 0;
        for (size_t i = 1; i < keys; ++i) {
            bool same = true;
            for (const PhaChannel& c : a.channels)
                if (c.type != ANIM_EVENT) same = same && c.values[i] == c.values.front();
            if (same) loopEnd = i;
        }
        EXPECT_EQ(loopEnd, std::string(kind) == "pin" ? keys - 3 : keys - 1) << kind;
        bool rootAtOrigin = true;
        for (const PhaChannel& c : a.channels) {
            if (c.type == ANIM_EVENT) continue;
            ASSERT_EQ(c.values.size(), keys);
            if (loopEnd + 1 < keys) {
                EXPECT_EQ(c.values.back(), c.values[1]) << kind << " bone " << c.bone;
            }
            if (c.bone != 35 || c.type != ANIM_FPOS) continue;
            for (const auto& v : c.values)
                for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[size_t(k)], c.values.front()[size_t(k)]) << kind;
            rootAtOrigin = c.values.front()[0] == 0.0f && c.values.front()[1] == 0.0f && c.values.front()[2] == 0.0f;
        }
        // Played: no motion over two cycles, and the pose comes back. The engine's export counts a loop's
        // root from the origin at each cycle's start, so a root that stands off the origin all through
        // (the pin's) is held still by the data check above instead.
        Play(kind, 1);
        const s_Vector3 head = Bone(6), hips = Bone(1);
        const s_Vector3 sum = Play(kind, int(std::lround(a.timeEnd * 60.0f)) * 2);
        if (rootAtOrigin) {
            EXPECT_NEAR(sum.x, 0.0f, 1e-3f) << kind;
            EXPECT_NEAR(sum.z, 0.0f, 1e-3f) << kind;
        }
        const s_Vector3 head2 = Bone(6), hips2 = Bone(1);
        EXPECT_NEAR(head2.y, head.y, 0.5f) << kind;
        EXPECT_NEAR(head2.z, head.z, 0.5f) << kind;
        EXPECT_NEAR(hips2.y, hips.y, 0.5f) << kind;
        EXPECT_NEAR(hips2.x, hips.x, 0.5f) << kind;
    }
}

// The pinning wrestler's way down (data/ans/scripts/pin.yaml, Pin_01): the script blends into the way in's
// first key, starts the hold there as each loop starts it, and on the way in's last key goes on at the
// loop's second key, the pose the way in ends on.
TEST_F(MannequinAnimsTest, ThePinsScriptBlendsIntoItsWayInAndGoesOnFromTheLoopWhereItEnds) {
    const PhaAnim a = MannequinAnim({"pin", 0.0f, true}, "pin", m_Man);
    const std::vector<float>& times = a.channels.back().times;
    ASSERT_GE(times.size(), 4u);
    const auto frame = [](float seconds) { return std::lround(seconds * 60.0f); };
    const long first = frame(times[times.size() - 2]), last = frame(times.back()), loopSecond = frame(times[1]);

    YAML::Node commands;
    for (const YAML::Node& set : YAML::LoadFile(std::string(TORVANE_DATA_DIR) + "/ans/scripts/pin.yaml")["sets"])
        for (const YAML::Node& script : set["scripts"])
            if (script["script"].as<std::string>() == "Pin_01") commands = script["commands"];
    ASSERT_TRUE(commands.IsSequence());
    // A command's keyword and parameters, without its frame.
    const auto body = [](const YAML::Node& c) {
        std::string text;
        for (size_t i = 1; i < c.size(); ++i) text += c[i].as<std::string>() + " ";
        return text;
    };
    std::vector<std::string> loopStart, holdStart;
    long blendTo = -1, jumpTo = -1;
    for (const YAML::Node& c : commands) {
        const long at = c[0].as<long>();
        const std::string what = c[1].as<std::string>();
        if (what == "Interpolate") {
            blendTo = std::lround(c[2].as<float>());
        } else if (what == "GotoFrame" && at == last) {
            jumpTo = std::lround(c[2].as<float>());
        } else if (at == 0) {
            loopStart.push_back(body(c));
        } else if (at == first) {
            holdStart.push_back(body(c));
        }
    }
    EXPECT_EQ(blendTo, first);
    EXPECT_EQ(jumpTo, loopSecond);
    EXPECT_FALSE(loopStart.empty());
    EXPECT_EQ(holdStart, loopStart);
}

// Lying on the ground a wrestler collides as two capsules, from his hips to his head and to his feet, and
// nothing but a script switches that off again. Every script that stands him up from the ground (those
// playing the get-up: GetUp_01, PinReversal_01) switches it off on the first frame of the get-up on which
// he stands: his head above his hips and his head and both feet within a standing body's radius of the
// upright through his hips, so that the one upright capsule holds them.
TEST_F(MannequinAnimsTest, TheGetUpsScriptsSwitchTheLyingCollisionOffOnTheFrameHeStands) {
    constexpr float kStandingRadius = 37.5f;  // the pawn's broad-phase radius
    const int frames = int(std::lround(MannequinAnim({"getUp", 0.0f, false}, "getUp", m_Man).timeEnd * 60.0f));
    EXPECT_NE(HModelPlayAnim(m_H, KindId("getUp"), 1.0f, 0, 0), nullptr);
    const s_Matrix4 place = At(0, 0, 0);
    int standsAt = -1;
    for (int f = 1; f <= frames && standsAt < 0; ++f) {
        GameTime += 1.0f / 60.0f;
        HModelUpdateMatrix(m_H, &place);
        const s_Vector3 hips = Bone(1);
        bool upright = Bone(6).y > hips.y;
        for (uint32_t bone : {6u, 29u, 33u})
            upright = upright && std::hypot(Bone(bone).x - hips.x, Bone(bone).z - hips.z) < kStandingRadius;
        if (upright) standsAt = f;
    }
    ASSERT_GT(standsAt, 0) << "the get-up never stands him";

    std::set<std::string> checked;
    for (const char* file : {"pin.yaml", "defend.yaml"})
        for (const YAML::Node& set : YAML::LoadFile(std::string(TORVANE_DATA_DIR) + "/ans/scripts/" + file)["sets"])
            for (const YAML::Node& script : set["scripts"]) {
                if (script["anim"].as<std::string>() != "GetUp_01") continue;
                const std::string name = script["script"].as<std::string>();
                std::vector<long> off;
                for (const YAML::Node& c : script["commands"])
                    if (c[1].as<std::string>() == "SetTwoCapsuleMode" && c[2].as<int>() == 0) off.push_back(c[0].as<long>());
                EXPECT_EQ(off, std::vector<long>{standsAt}) << name;
                checked.insert(name);
            }
    EXPECT_EQ(checked, (std::set<std::string>{"GetUp_01", "PinReversal_01"}));
}

TEST_F(MannequinAnimsTest, PosesLieStandAndPinAboutOnePoint) {
    Play("idle", 1);
    EXPECT_GT(Bone(6).y, 140.0f);  // standing: the head high
    Play("grounded", 1);
    EXPECT_LT(Bone(6).y, 30.0f);  // lying on the back
    EXPECT_LT(Bone(6).z, -40.0f);
    const s_Vector3 pinnedHips = Bone(1);
    const Vec3 pinnedRoot = RootOf("pinned");
    Play("pin", 1);
    const s_Vector3 pinHips = Bone(1);
    const Vec3 pinRoot = RootOf("pin");
    // The pair's coupling lays the pinning wrestler's root where his root bone stands off the pinned
    // one's: more than a body's width to his side, so that each gets up on his own spot. There he lies
    // across the pinned one, above it, about the same point.
    EXPECT_GT(std::hypot(pinRoot[0] - pinnedRoot[0], pinRoot[2] - pinnedRoot[2]), 50.0f);
    EXPECT_NEAR(pinHips.x + pinRoot[0] - pinnedRoot[0], pinnedHips.x, 1.0f);
    EXPECT_NEAR(pinHips.z + pinRoot[2] - pinnedRoot[2], pinnedHips.z, 1.0f);
    EXPECT_GT(pinHips.y, pinnedHips.y + 15.0f);
    EXPECT_GT(std::fabs(Bone(6).x - pinHips.x), 40.0f);  // its head off to one side
    // A knock-down ends on the floor, a get-up back on the feet.
    Play("knockDown", 80);
    EXPECT_LT(Bone(6).y, 30.0f);
    Play("getUp", 100);
    EXPECT_GT(Bone(6).y, 140.0f);
    // The punch reaches forward with the right hand.
    Play("punch", 21);
    EXPECT_GT(Bone(20).z, 40.0f);
}

// The knock-down and the get-up bend: somewhere in each, both hips fold and both knees bend by 30 degrees
// or more (the thigh against the line of the pelvis, the shin against the thigh), instead of the body
// turning over stiff as a plank.
TEST_F(MannequinAnimsTest, TheFallAndTheGetUpFoldTheHipsAndBendTheKnees) {
    const auto angle = [](const s_Vector3& a, const s_Vector3& b) {
        const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
        const float len = std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
        return float(std::acos(std::clamp(dot / len, -1.0f, 1.0f)) * 180.0 / M_PI);
    };
    const auto from = [](const s_Vector3& a, const s_Vector3& b) { return s_Vector3{b.x - a.x, b.y - a.y, b.z - a.z, 0}; };
    for (const char* kind : {"knockDown", "getUp"}) {
        const int frames = int(std::lround(MannequinAnim({kind, 0.0f, false}, kind, m_Man).timeEnd * 60.0f));
        EXPECT_NE(HModelPlayAnim(m_H, KindId(kind), 1.0f, 0, 0), nullptr);
        const s_Matrix4 place = At(0, 0, 0);
        float hipFold[2] = {}, kneeBend[2] = {};
        for (int f = 1; f <= frames; ++f) {
            GameTime += 1.0f / 60.0f;
            HModelUpdateMatrix(m_H, &place);
            const s_Vector3 down = from(Bone(2), Bone(1));  // the pelvis's line, spine to hips
            for (int leg = 0; leg < 2; ++leg) {
                const uint32_t upleg = leg == 0 ? 27 : 31;
                const s_Vector3 thigh = from(Bone(upleg), Bone(upleg + 1)), shin = from(Bone(upleg + 1), Bone(upleg + 2));
                hipFold[leg] = std::max(hipFold[leg], angle(down, thigh));
                kneeBend[leg] = std::max(kneeBend[leg], angle(thigh, shin));
            }
        }
        for (int leg = 0; leg < 2; ++leg) {
            EXPECT_GE(hipFold[leg], 30.0f) << kind << " leg " << leg;
            EXPECT_GE(kneeBend[leg], 30.0f) << kind << " leg " << leg;
        }
    }
}

// No box of the body passes below the floor, at any frame, in any motion.
// Every box of the mannequin's body is measured, corner by corner, on the bones it moves with.
TEST_F(MannequinAnimsTest, NoBodyBoxGoesBelowTheFloor) {
    for (const MannequinMotion& m : MannequinMotions()) {
        // Every motion is measured against the floor its root stands on, the root's own height: the
        // scripts carry the root onto the apron, the corner or the floor outside, and the body goes with
        // it. The entrance stands its root under the ring, a mat's height below the mat it walks on.
        const float floor = MannequinFloor(m.kind);
        const PhaAnim a = MannequinAnim(m, m.kind, m_Man);
        const int frames = int(std::lround(a.timeEnd * 60.0f));
        EXPECT_NE(HModelPlayAnim(m_H, KindId(m.kind, m.angle), 1.0f, m.loop ? HANIM_Repeat : 0, 0), nullptr);
        const s_Matrix4 place = At(0, 0, 0);
        float lowest = 1e9f;
        int at = -1;
        std::string box;
        for (int f = 0; f < frames; ++f) {
            GameTime += 1.0f / 60.0f;
            HModelUpdateMatrix(m_H, &place);
            for (const MannequinPart& part : m_Man.parts) {
                const Vec3& bind = m_Man.bones[size_t(part.bone)].at;
                for (int corner = 0; corner < 8; ++corner) {
                    const s_Vector3 offset = {(corner & 1 ? part.max : part.min)[0] - bind[0],
                                              (corner & 2 ? part.max : part.min)[1] - bind[1],
                                              (corner & 4 ? part.max : part.min)[2] - bind[2], 0};
                    s_Vector3 p;
                    HModelGetBonePositionWithOffset(m_H, uint32_t(part.bone), &offset, &p);
                    if (p.y < lowest) lowest = p.y, at = f, box = m_Man.bones[size_t(part.bone)].name;
                }
            }
        }
        // The frames between keys blend them: there a box may dip under a unit.
        EXPECT_GE(lowest, floor - 1.0f) << m.kind << " " << m.angle << " at frame " << at << ", " << box;
    }
}

// The menus' poses: the guard holds both fists up before the chest; the flex raises both fists above the
// shoulders and lowers them again by its end.
TEST_F(MannequinAnimsTest, TheGuardRaisesTheFistsAndTheFlexLiftsThemAboveTheShoulders) {
    Play("idle", 1);
    const float restingHands = std::max(Bone(10).y, Bone(20).y);
    Play("guard", 30);
    for (uint32_t hand : {10u, 20u}) {
        EXPECT_GT(Bone(hand).y, 110.0f) << hand;
        EXPECT_GT(Bone(hand).z, 5.0f) << hand;  // in front of the body
        EXPECT_LT(std::fabs(Bone(hand).x), 35.0f) << hand;
    }
    Play("flex", 60);
    for (uint32_t hand : {10u, 20u}) EXPECT_GT(Bone(hand).y, 150.0f) << hand;
    Play("flex", 118);
    EXPECT_NEAR(std::max(Bone(10).y, Bone(20).y), restingHands, 3.0f);
}

}  // namespace

namespace {

// Every motion that makes a sound plays its sound groups through the animation's events, each group an
// entry of its table that plays something.
TEST_F(MannequinAnimsTest, MotionsPlayTheirStepsWhooshesImpactsSlamsAndGruntsAsSoundGroups) {
    struct Case {
        const char* kind;
        int frames;
        std::vector<std::pair<int32_t, int32_t>> sounds;  // (table kind, group) in order
    };
    const Case cases[] = {
        {"walk", 59, {{12, 0}, {12, 0}}},
        {"run", 35, {{12, 2}, {12, 2}}},
        {"punch", 48, {{13, 7}, {0, 25}}},
        {"kick", 54, {{13, 7}, {0, 26}}},
        {"hitReaction", 48, {{0, 17}, {13, 4}}},
        {"knockDown", 72, {{0, 17}, {12, 7}, {13, 1}}},
        {"getUp", 90, {{13, 7}}},
        {"idle", 110, {}},
    };
    for (const Case& c : cases) {
        EventLog log;
        Play(c.kind, c.frames, &log);
        std::vector<std::pair<int32_t, int32_t>> sounds;
        for (const s_hanim_event_parms& e : log.events)
            if (e.type == ANIM_EVENT_TYPE_PLAY_SFX) sounds.push_back({e.parm16, e.parm32});
        EXPECT_EQ(sounds, c.sounds) << c.kind;
        for (const auto& [kind, group] : sounds) {
            const __soundtypedevent* entry = kind == 0    ? SfxEventGroups[group]
                                             : kind == 12 ? GroundEventGroups[group]
                                                          : GruntEventGroups[group];
            EXPECT_NE(entry, nullptr) << c.kind << " kind " << kind << " group " << group;
        }
    }
}

}  // namespace
