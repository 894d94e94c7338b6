// The arena's developer trace (see the header). Its state is fixed-size: nothing it keeps is allocated,
// so nothing outlives the level's heaps.
#include "game/Arena/ArenaTrace.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/Engine/TrailRendering.h"
#include "game/Rope/Rope.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

// A rope side moves once an inner point is this far from its rest place, and is still again below the
// second figure.
constexpr float kRopeMoves = 0.01f;
constexpr float kRopeStill = 0.005f;
constexpr int kCrowdKept = 4096;
// Counted in compared frames, that is calls of TraceCrowd, not in retraces.
constexpr unsigned kCrowdEvery = 60;

struct FSideSeen {
    bool moving;
    float out, up;  // the most an inner point went out (across the ground) and up in this movement
};

// What the last traced frame showed. Each tracer compares the live system with its part of this
// and prints only on a difference, so the fields must be written back after the comparison. It has
// to stay plain data, because ArenaTraceForget clears it with memset.
struct FSeen {
    bool started;
    unsigned long activity;
    uint8_t crowdFrames[kCrowdKept];
    long crowdCount;
    unsigned crowdChanged;
    unsigned crowdSince;
    FSideSeen sides[ROPE_SIDES];
    bool flashesOn;
    float flashLife[CAMERA_FLASH_SLOTS];
    int trailPairs[TRAIL_OBJECT_COUNT];
    bool ringOn[RING_OBJECT_COUNT];
    unsigned ringFrom[RING_OBJECT_COUNT];
};

FSeen s_Seen;

unsigned Now() { return unsigned(VIGetRetraceCount()); }

void TraceCrowd() {
    const CrowdSystem* Crowd = CrowdSys;
    if (!Crowd || !Crowd->m_CrowdElemBuffer) return;
    // Until the first frame is done the activity is printed even if it equals the zero left by
    // ArenaTraceForget.
    if (!s_Seen.started || Crowd->m_ActivityPercentage != s_Seen.activity) {
        s_Seen.activity = Crowd->m_ActivityPercentage;
        DEBUG_PRINT("Arena at %u: crowd activity %lu\n", Now(), s_Seen.activity);
    }
    // People beyond the first 4096 are not watched, which keeps the index inside crowdFrames.
    const long Count = Crowd->m_CrowdElemCount < kCrowdKept ? Crowd->m_CrowdElemCount : kCrowdKept;
    // A new count makes the stored frames useless for comparison, so this frame only takes a fresh
    // baseline. It adds nothing to crowdChanged and does not advance crowdSince.
    if (Count != s_Seen.crowdCount) {
        for (long i = 0; i < Count; ++i) s_Seen.crowdFrames[i] = Crowd->m_CrowdElemBuffer[i].curSprIdx;
        s_Seen.crowdCount = Count;
        return;
    }
    for (long i = 0; i < Count; ++i) {
        const uint8_t Frame = Crowd->m_CrowdElemBuffer[i].curSprIdx;
        if (Frame != s_Seen.crowdFrames[i]) ++s_Seen.crowdChanged;
        s_Seen.crowdFrames[i] = Frame;
    }
    // The figure sums changes over 60 compared frames, so one person who changes sprite three
    // times in that span adds three.
    if (++s_Seen.crowdSince >= kCrowdEvery) {
        DEBUG_PRINT("Arena at %u: crowd frames changed %u\n", Now(), s_Seen.crowdChanged);
        s_Seen.crowdSince = 0;
        s_Seen.crowdChanged = 0;
    }
}

void TraceRopes() {
    RopeSys* Ropes = RopeSysThreadLocals.ropeSysPtr;
    if (!Ropes || !Ropes->Rope || !Ropes->mRopeLineTable) return;
    const long Sides = Ropes->mMaxRopeLines < ROPE_SIDES ? Ropes->mMaxRopeLines : ROPE_SIDES;
    for (long Side = 0; Side < Sides; ++Side) {
        float Far = 0.0f, Out = 0.0f, Up = 0.0f;
        for (long Level = 0; Level < Ropes->mMaxRopeLevels; ++Level) {
            const _rope_lines& Line = Ropes->Line(Level, Side);
            // Point 0 is left out, so only points 1 to mMaxRopeSegments - 1 are measured against
            // their rest places. The maxima run over every level, which makes the side move or
            // rest as a whole.
            for (long i = 1; i < Ropes->mMaxRopeSegments; ++i) {
                const s_Vector4& P = Ropes->Particle(Level, Line.points[i].pointId);
                const s_Vector3& R = Line.points[i].attachedPoint;
                const float dx = P.x - R.x, dy = P.y - R.y, dz = P.z - R.z;
                Far = std::fmax(Far, std::sqrt(dx * dx + dy * dy + dz * dz));
                Out = std::fmax(Out, std::sqrt(dx * dx + dz * dz));
                // Up starts at zero, so sagging is not recorded: a dy of -0.2 leaves it at 0.
                Up = std::fmax(Up, dy);
            }
        }
        FSideSeen& Seen = s_Seen.sides[Side];
        if (!Seen.moving && Far > kRopeMoves) {
            // The maxima start again from this frame's values, so those of an earlier movement do
            // not leak into this one.
            Seen = {true, Out, Up};
            DEBUG_PRINT("Arena at %u: rope side %ld moves\n", Now(), Side);
        } else if (Seen.moving) {
            Seen.out = std::fmax(Seen.out, Out);
            Seen.up = std::fmax(Seen.up, Up);
            if (Far < kRopeStill) {
                Seen.moving = false;
                DEBUG_PRINT("Arena at %u: rope side %ld still, out %.3f, up %.3f\n", Now(), Side, double(Seen.out),
                            double(Seen.up));
            }
        }
    }
}

void TraceFlashes() {
    const CameraFlashSystem* Flashes = CameraFlashSys;
    if (!Flashes) return;
    if (Flashes->bIsLowOn != s_Seen.flashesOn) {
        s_Seen.flashesOn = Flashes->bIsLowOn;
        DEBUG_PRINT("Arena at %u: flashes %s\n", Now(), s_Seen.flashesOn ? "on" : "off");
    }
    for (int i = 0; i < CAMERA_FLASH_SLOTS; ++i) {
        const FCameraFlash& Flash = Flashes->mActiveCameraFlashes[i];
        // A slot's life only falls, so a rise is a new flash.
        if (Flash.Lifetime > s_Seen.flashLife[i])
            DEBUG_PRINT("Arena at %u: flash %d placed at %.2f %.2f %.2f\n", Now(), i, double(Flash.Position.x),
                        double(Flash.Position.y), double(Flash.Position.z));
        // Stored on falls as well as rises. With lives of 0.5, 0.2 and 0.5 on successive frames,
        // the last is reported as new because it is compared with 0.2.
        s_Seen.flashLife[i] = Flash.Lifetime;
    }
}

void TraceTrailsAndRings() {
    const UTrailRendering* Trails = UTrailRenderingSingleton;
    if (!Trails || !Trails->m_TrailObjects || !Trails->m_RingObjects) return;
    for (int i = 0; i < TRAIL_OBJECT_COUNT; ++i) {
        const FTrailObject& Trail = Trails->m_TrailObjects[i];
        // -1 stands for an inactive trail, which differs from 0, an active trail with no live
        // pair.
        int Live = -1;
        if (Trail.m_IsActive) {
            Live = 0;
            for (int k = 0, At = Trail.m_VertexStartIndex; k < Trail.m_NumActiveVertices; ++k) {
                if (Trail.m_TrailVertex[At].m_LifeTimer > 0.0f) ++Live;
                // The vertices form a ring: a trail that starts near the end of the array carries
                // on at index 0.
                At = (At + 1) % UCONST_TRAIL_VERTEX_MAX;
            }
        }
        // On the first frame every trail counts as inactive before, so those that are inactive
        // print nothing.
        const int Was = s_Seen.started ? s_Seen.trailPairs[i] : -1;
        if (Live == Was) continue;
        if (Live < 0)
            DEBUG_PRINT("Arena at %u: trail %d ended\n", Now(), i);
        else
            DEBUG_PRINT("Arena at %u: trail %d live pairs %d\n", Now(), i, Live);
        s_Seen.trailPairs[i] = Live;
    }
    for (int i = 0; i < RING_OBJECT_COUNT; ++i) {
        const bool On = Trails->m_RingObjects[i].m_IsActive;
        if (On == s_Seen.ringOn[i]) continue;
        s_Seen.ringOn[i] = On;
        if (On) {
            s_Seen.ringFrom[i] = Now();
            const FVector& At = Trails->m_RingObjects[i].m_VertexPrimary;
            DEBUG_PRINT("Arena at %u: ring %d starts at %.2f %.2f %.2f\n", Now(), i, double(At.x), double(At.y),
                        double(At.z));
        } else {
            // The unsigned subtraction gives the right length even if the retrace count wrapped
            // while the ring was on.
            DEBUG_PRINT("Arena at %u: ring %d ends after %u frames\n", Now(), i, Now() - s_Seen.ringFrom[i]);
        }
    }
}

}  // namespace

void ArenaTraceForget() {
    std::memset(&s_Seen, 0, sizeof s_Seen);
    // Zero would mean an active trail without live pairs, and each inactive trail would then be
    // reported as ended.
    for (int& Pairs : s_Seen.trailPairs) Pairs = -1;
}

void ArenaTraceFrame() {
    if (!g_HostTraceArena) return;
    TraceCrowd();
    TraceRopes();
    TraceFlashes();
    TraceTrailsAndRings();
    // Set last, since TraceCrowd and TraceTrailsAndRings both read it to recognise the first
    // frame.
    s_Seen.started = true;
}
