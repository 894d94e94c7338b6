// Channel decoding: the element formats, the key or frame pair around a time, the packed quaternion and
// the decoder dispatch. Elements are read from the bank's big-endian bytes every time.
#include <cmath>
#include <cstring>

#include "engine/HAnim.h"
#include "engine/HAnim_local.h"
#include "platform/os/ByteOrder.h"

using namespace hanim_local;

namespace {

// Element reads: the bank's big-endian bytes; the native-order form serves the benchmark's baseline.
struct BigEndianReads {
    static int16_t S16(const uint8_t* p) { return BeReadS16(p); }
    static uint32_t U32(const uint8_t* p) { return BeRead32(p); }
    static float F32(const uint8_t* p) { return BeReadF32(p); }
};
// memcpy makes no demand on the alignment of p, and the bytes must already be in the host's order.
struct NativeReads {
    static int16_t S16(const uint8_t* p) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static uint32_t U32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static float F32(const uint8_t* p) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

// A stored 16384 is 1.0, so a signed 16-bit component can span -2 to just under 2.
constexpr float QUAT_SCALE = 1.0f / 16384.0f;
// Seven fraction bits: a stored 320 becomes 2.5, and the range is -256 to just under 256.
constexpr float FIXED7 = 1.0f / 128.0f;
// Twelve fraction bits: a stored 4096 becomes 1.0, and the range is -8 to just under 8.
constexpr float FIXED12 = 1.0f / 4096.0f;

// i1 is the element in effect, i2 the one to blend towards and f the fraction between them. f is
// not clamped: a time before the first element makes it negative. An f of exactly 0 means i2 is
// not read at all.
struct s_pair {
    uint32_t i1, i2;
    float f;
};

// Which components a value decoded at fraction 0 writes.
enum e_exact { EXACT_XYZ, EXACT_XYZW, EXACT_XYZ_W0 };

s_Vector3 AsVector3(const s_Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// The element after the last one is element 0, so a channel blends back to its start; root motion
// pairs its last element with itself instead. With 10 elements, i1 = 9 gives 0, or 9 for the root
// motion bone.
uint32_t SecondOf(const s_hchannel* ch, uint32_t i1) {
    const uint32_t i2 = i1 + 1;
    if (i2 < ch->count) return i2;
    return ch->boneId == HANIM_ROOT_MOTION_BONE ? i1 : 0;
}

// The frame in effect at `time`; a time before 0 (or not a number) takes frame 0.
uint32_t FrameIndex(const s_hchannel* ch, float time) {
    const float x = float(ch->rate) * time;
    // The count must not be 0 here, or the subtraction wraps to a huge index; the decoders return
    // on an empty channel before they ask for a frame.
    const uint32_t last = ch->count - 1u;
    // The comparison is negated so that a NaN fails it and takes frame 0 too.
    if (!(x >= 1.0f)) return 0;
    // Clamping before the conversion keeps the cast below within the range of an integer.
    if (x >= float(last)) return last;
    return uint32_t(int32_t(x));
}

s_pair FramePair(const s_hchannel* ch, float time) {
    const uint32_t i1 = FrameIndex(ch, time);
    const float r = float(ch->rate);
    // The distance past frame i1, in frames. At rate 30 and time 0.25, x is 7.5, so i1 is 7 and f
    // is 30 * (0.25 - 7/30) = 0.5.
    const float f = r * (time - float(i1) / r);
    return {i1, SecondOf(ch, i1), f};
}

// The decoders over one byte order.
template <typename R>
struct Decode {
    static float KeyTime(const s_hchannel* ch, int32_t i, uint32_t size) { return R::F32(ch->data + uint32_t(i) * size); }

    // Finds the last key at or before `time`, or key 0 when the time precedes them all, by walking
    // from the key found last time; steady playback therefore moves only a step or so per call.
    // With keys at 0, 1, 2, 3 and a cached index of 0, time 2.5 walks to key 2; time 1.5 then
    // steps back to key 1. Among keys of equal time, an exact match stops at whichever is reached
    // first, so the result can depend on the starting index.
    static long FindKey(s_hchannel* ch, float time, uint32_t keySize) {
        const int32_t count = ch->count;
        if (count <= 1) return 0;
        int32_t i = ch->dataIndex;
        // The cached index may not fit this channel's count, so an index out of range restarts the
        // walk at the first key.
        if (i < 0 || i >= count) i = 0;
        for (;;) {
            const float k = KeyTime(ch, i, keySize);
            if (k == time) break;
            if (k > time) {
                if (i == 0) break;
                --i;
                continue;
            }
            const int32_t p = i;
            ++i;
            // After a step back the next key is known to be later than `time`, so this test ends
            // the walk rather than stepping forward again. The negated form also stops it when the
            // time is NaN.
            if (i >= count || !(KeyTime(ch, i, keySize) <= time)) {
                i = p;
                break;
            }
        }
        ch->dataIndex = int16_t(i);
        return i;
    }

    static s_pair KeyPair(s_hchannel* ch, float time, uint32_t size) {
        const uint32_t i1 = uint32_t(FindKey(ch, time, size));
        // FindKey returns early for a single key without storing an index, so this store is what
        // resets dataIndex to 0 in that case.
        ch->dataIndex = int16_t(i1);
        const uint32_t i2 = SecondOf(ch, i1);
        return {i1, i2, HAnimPercentage(time, KeyTime(ch, int32_t(i1), size), KeyTime(ch, int32_t(i2), size))};
    }

    static void S16x4(const uint8_t* p, float scale, s_Vector4* v) {
        v->x = float(R::S16(p)) * scale;
        v->y = float(R::S16(p + 2)) * scale;
        v->z = float(R::S16(p + 4)) * scale;
        v->w = float(R::S16(p + 6)) * scale;
    }
    // Only 12 bytes are read; w is set to 0 so that the caller never copies an unset value.
    static void F32x3(const uint8_t* p, s_Vector4* v) {
        v->x = R::F32(p);
        v->y = R::F32(p + 4);
        v->z = R::F32(p + 8);
        v->w = 0.0f;
    }
    static void F32x4(const uint8_t* p, s_Vector4* v) {
        // F32x3 zeroes w, so the fourth component has to be read after it.
        F32x3(p, v);
        v->w = R::F32(p + 12);
    }

    // Frame i of a packed position (types 12 to 18), w = 0.
    static void Packed(const s_hchannel* ch, uint32_t type, uint32_t i, s_Vector4* v) {
        const uint8_t* p = ch->data;
        // Only this type stores all three axes in every frame, giving a fixed step of 6 bytes.
        if (type == ANIM_POS_XYZ) p += i * 6;
        v->x = float(R::S16(p)) * FIXED7;
        v->y = float(R::S16(p + 2)) * FIXED7;
        v->z = float(R::S16(p + 4)) * FIXED7;
        v->w = 0.0f;
        // Frame 0 is complete in its first 6 bytes. Leaving here also keeps (i - 1) below from
        // wrapping.
        if (type == ANIM_POS_XYZ || i == 0) return;
        // Relies on the numbering of the types: the two-axis ones come before the single-axis
        // ones.
        const bool two = type <= ANIM_POS_YZ;
        // Later frames hold only the axes that move, and the others keep the frame 0 values read
        // above. Frame 3 of ANIM_POS_XZ lies at 6 + 2 * 4 = 14 bytes, frame 3 of ANIM_POS_Y at 6 +
        // 2 * 2 = 10.
        const uint8_t* q = p + 6 + (i - 1) * (two ? 4 : 2);
        const float a = float(R::S16(q)) * FIXED7;
        const float b = two ? float(R::S16(q + 2)) * FIXED7 : 0.0f;
        switch (type) {
            case ANIM_POS_XY: v->x = a, v->y = b; break;
            case ANIM_POS_XZ: v->x = a, v->z = b; break;
            case ANIM_POS_YZ: v->y = a, v->z = b; break;
            case ANIM_POS_X: v->x = a; break;
            case ANIM_POS_Y: v->y = a; break;
            default: v->z = a; break;
        }
    }

    // Shared path of the vector formats: `read` decodes element i, while this picks the pair and
    // blends it. `size` matters only for keyed channels, where it is the step between key times.
    template <typename Read>
    static void Vector(s_hchannel* ch, float time, s_Vector3* out, bool keyed, uint32_t size, e_exact exact,
                       Read read) {
        // An empty channel leaves *out as the caller had it.
        if (!ch->count) return;
        const s_pair pr = keyed ? KeyPair(ch, time, size) : FramePair(ch, time);
        s_Vector4 a, b;
        read(pr.i1, &a);
        // Exactly on an element the stored value is copied and the second element is not read.
        // What happens to w then depends on the format: EXACT_XYZ leaves the caller's w alone.
        if (pr.f == 0.0f) {
            out->x = a.x, out->y = a.y, out->z = a.z;
            if (exact == EXACT_XYZW) out->w = a.w;
            else if (exact == EXACT_XYZ_W0) out->w = 0.0f;
            return;
        }
        read(pr.i2, &b);
        const s_Vector3 va = AsVector3(a), vb = AsVector3(b);
        Vect3Interpolate(out, &va, &vb, pr.f);
    }

    static void Fixed16Key(s_hchannel* ch, float time, s_Vector3* out, float scale) {
        // A key is its 4-byte time followed by four 16-bit values, hence the step of 12 and the
        // offset of 4.
        Vector(ch, time, out, true, 12, EXACT_XYZ, [&](uint32_t i, s_Vector4* v) { S16x4(ch->data + i * 12 + 4, scale, v); });
    }
    static void Fixed16Frame(s_hchannel* ch, float time, s_Vector3* out, float scale) {
        Vector(ch, time, out, false, 8, EXACT_XYZW, [&](uint32_t i, s_Vector4* v) { S16x4(ch->data + i * 8, scale, v); });
    }
    static void FloatKey(s_hchannel* ch, float time, s_Vector3* out) {
        Vector(ch, time, out, true, 16, EXACT_XYZ, [&](uint32_t i, s_Vector4* v) { F32x3(ch->data + i * 16 + 4, v); });
    }
    static void FloatFrame(s_hchannel* ch, float time, s_Vector3* out) {
        Vector(ch, time, out, false, 12, EXACT_XYZ, [&](uint32_t i, s_Vector4* v) { F32x3(ch->data + i * 12, v); });
    }
    static void PackedFrame(s_hchannel* ch, float time, s_Vector3* out, uint32_t type) {
        // The size is 0 because the frame path never uses it; Packed works out its own offsets.
        Vector(ch, time, out, false, 0, EXACT_XYZ_W0, [&](uint32_t i, s_Vector4* v) { Packed(ch, type, i, v); });
    }

    // A rotation element i of the channel's type.
    static void ReadRotation(const s_hchannel* ch, bool keyed, uint32_t i, s_Quaternion* q) {
        s_Vector4 v;
        // A keyed element begins with its 4-byte time, so each keyed offset skips it. The default
        // is the 32-bit packed form, since Value sends only the three quaternion types here; it
        // writes q itself and returns before the unset v could be copied.
        switch (ch->type) {
            case ANIM_QUAT: S16x4(ch->data + (keyed ? i * 12 + 4 : i * 8), QUAT_SCALE, &v); break;
            case ANIM_FQUAT: F32x4(ch->data + (keyed ? i * 20 + 4 : i * 16), &v); break;
            default: DecompressQuat(q, R::U32(ch->data + (keyed ? i * 8 + 4 : i * 4))); return;
        }
        *q = {v.x, v.y, v.z, v.w};
    }

    static void Rotation(s_hchannel* ch, float time, bool keyed) {
        if (!ch->count) return;
        const uint32_t size = keyed ? pha::KeyedSize(ch->type) : pha::FrameSize(ch->type);
        const s_pair pr = keyed ? KeyPair(ch, time, size) : FramePair(ch, time);
        s_Quaternion a, b, out;
        ReadRotation(ch, keyed, pr.i1, &a);
        // On an exact element the stored quaternion goes through without a slerp.
        if (pr.f == 0.0f) {
            ch->currentData = {a.x, a.y, a.z, a.w};
            return;
        }
        ReadRotation(ch, keyed, pr.i2, &b);
        QuatSlerp(&out, &a, &b, pr.f);
        ch->currentData = {out.x, out.y, out.z, out.w};
    }

    template <typename Decoder>
    static void IntoCurrent(s_hchannel* ch, Decoder decoder) {
        // The copy starts from the current value, so whatever the decoder leaves untouched
        // survives the write back: w in some formats, or everything when the channel is empty.
        s_Vector3 v = AsVector3(ch->currentData);
        decoder(&v);
        ch->currentData = {v.x, v.y, v.z, v.w};
    }

    // The interpolating dispatch of a value channel (events, morphs and the no-interpolation path are
    // the caller's).
    static void Value(s_hchannel* ch, float time) {
        const uint32_t type = ch->type;
        // The packed positions exist only as frames, so they have no case among the keyed types
        // and end in NeedType.
        if (ch->flags & HCHANNEL_Is_Keyed) {
            switch (type) {
                case ANIM_QUAT: case ANIM_QUAT32: case ANIM_FQUAT: Rotation(ch, time, true); return;
                case ANIM_POS: IntoCurrent(ch, [&](s_Vector3* v) { Fixed16Key(ch, time, v, FIXED7); }); return;
                case ANIM_SCALE: case ANIM_TRANS:
                    IntoCurrent(ch, [&](s_Vector3* v) { Fixed16Key(ch, time, v, FIXED12); });
                    return;
                case ANIM_FPOS: case ANIM_FSCALE: IntoCurrent(ch, [&](s_Vector3* v) { FloatKey(ch, time, v); }); return;
                default: NeedType();
            }
        }
        switch (type) {
            case ANIM_QUAT: case ANIM_QUAT32: case ANIM_FQUAT: Rotation(ch, time, false); return;
            case ANIM_POS: IntoCurrent(ch, [&](s_Vector3* v) { Fixed16Frame(ch, time, v, FIXED7); }); return;
            case ANIM_SCALE: case ANIM_TRANS:
                IntoCurrent(ch, [&](s_Vector3* v) { Fixed16Frame(ch, time, v, FIXED12); });
                return;
            case ANIM_FPOS: case ANIM_FSCALE: IntoCurrent(ch, [&](s_Vector3* v) { FloatFrame(ch, time, v); }); return;
            case ANIM_POS_XYZ: case ANIM_POS_XY: case ANIM_POS_XZ: case ANIM_POS_YZ: case ANIM_POS_X: case ANIM_POS_Y:
            case ANIM_POS_Z:
                IntoCurrent(ch, [&](s_Vector3* v) { PackedFrame(ch, time, v, type); });
                return;
            default: NeedType();
        }
    }
};

using BE = Decode<BigEndianReads>;

}  // namespace

// Gives the fraction of the way from key 1 to key 2: time 1.5 between keys at 1.0 and 3.0 gives
// 0.25. Equal key times, as when a key is paired with itself, return the plain difference instead
// of dividing by zero.
float HAnimPercentage(float time, float key1Time, float key2Time) {
    const float d = time - key1Time;
    if (key1Time == key2Time) return d;
    return d / (key2Time - key1Time);
}

void DecompressQuat(s_Quaternion* quat, uint32_t value) {
    const float a = QuatTable[value >> 22];
    const float b = QuatTable[(value >> 12) & 0x3FF];
    const float c = QuatTable[(value >> 2) & 0x3FF];
    float r = 1.0f - a * a;
    r = r - b * b;
    r = r - c * c;
    // Three large stored components can leave the radicand below zero.
    if (!(r > 0.0f)) r = 0.0f;
    const float root = float(std::sqrt(double(r)));
    switch (value & 3) {
        case 0: *quat = {root, a, b, c}; break;
        case 1: *quat = {a, root, b, c}; break;
        case 2: *quat = {a, b, root, c}; break;
        default: *quat = {a, b, c, root}; break;
    }
}

// Morph channels drive nothing: models on this console have no morph targets.
void HAnimProcessMorphChannel(s_hanim*, s_hchannel*, float) {}

// Also moves the channel's cached index, so it shares its walking position with the decoders.
long HAnimFindKey(s_hchannel* hchannel, float time, uint32_t keySize) { return BE::FindKey(hchannel, time, keySize); }

// This and the extractors below do not check ch->type; the caller must choose the one that matches
// the channel's element layout. The keyed forms leave out->w alone when the time falls exactly on
// a key.
void ExtractFixed7KeyInterpToVector(s_hchannel* ch, float time, s_Vector3* out) { BE::Fixed16Key(ch, time, out, FIXED7); }
void ExtractFixed12KeyInterpToVector(s_hchannel* ch, float time, s_Vector3* out) {
    BE::Fixed16Key(ch, time, out, FIXED12);
}
void ExtractFloatKeyInterpToVector(s_hchannel* ch, float time, s_Vector3* out) {
    BE::FloatKey(ch, time, out);
}
// Exactly on a frame this also writes out->w from the fourth stored value, unlike the keyed form.
void ExtractFixed7FrameInterpToVector(s_hchannel* ch, float time, s_Vector3* out) {
    BE::Fixed16Frame(ch, time, out, FIXED7);
}
void ExtractFixed12FrameInterpToVector(s_hchannel* ch, float time, s_Vector3* out) {
    BE::Fixed16Frame(ch, time, out, FIXED12);
}
void ExtractFloatFrameInterpToVector(s_hchannel* ch, float time, s_Vector3* out) {
    BE::FloatFrame(ch, time, out);
}
// The packed extractors, from here on, set out->w to 0 when the time is exactly on a frame.
void ExtractFixed7FrameInterpToVectorXYZ(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_XYZ);
}
void ExtractFixed7FrameInterpToVectorXY(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_XY);
}
void ExtractFixed7FrameInterpToVectorXZ(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_XZ);
}
void ExtractFixed7FrameInterpToVectorYZ(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_YZ);
}
void ExtractFixed7FrameInterpToVectorX(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_X);
}
void ExtractFixed7FrameInterpToVectorY(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_Y);
}
void ExtractFixed7FrameInterpToVectorZ(s_hchannel* ch, float time, s_Vector3* out) {
    BE::PackedFrame(ch, time, out, ANIM_POS_Z);
}

// Holds the element in effect until the next one begins: no second element is read and no fraction
// is computed. The layout follows the `type` argument, while the keyed flag and the data come from
// the channel.
void HAnimExtractChannelDataNoInterp(s_hanim*, s_hchannel* ch, float time, uint32_t type) {
    const bool keyed = ch->flags & HCHANNEL_Is_Keyed;
    if (type == ANIM_QUAT32) NeedType();
    const uint32_t size = keyed ? pha::KeyedSize(type) : pha::FrameSize(type);
    // A size of 0 marks a type without a layout in this mode; this has to be settled before the
    // size is used to step through the data.
    if (!size || (keyed && type >= ANIM_POS_XYZ)) NeedType();
    if (!ch->count) return;
    const uint32_t i = keyed ? uint32_t(BE::FindKey(ch, time, size)) : FrameIndex(ch, time);
    s_Vector4 v = ch->currentData;
    // Set when the element supplies a w worth keeping; otherwise currentData.w stays as it was,
    // even though Packed and F32x3 put 0 in v.w.
    bool four = false;
    if (!keyed && pha::Realigned(type)) {
        BE::Packed(ch, type, i, &v);
    } else {
        const uint8_t* p = ch->data + i * size + (keyed ? 4 : 0);
        switch (type) {
            case ANIM_QUAT: BE::S16x4(p, QUAT_SCALE, &v), four = true; break;
            // The fourth value is taken from keyed elements only, the reverse of the interpolating
            // decoders at an exact element.
            case ANIM_POS: BE::S16x4(p, FIXED7, &v), four = keyed; break;
            case ANIM_SCALE: case ANIM_TRANS: BE::S16x4(p, FIXED12, &v), four = keyed; break;
            case ANIM_FQUAT: BE::F32x4(p, &v), four = true; break;
            case ANIM_FPOS: case ANIM_FSCALE: BE::F32x3(p, &v); break;
            default: NeedType();
        }
    }
    ch->currentData.x = v.x, ch->currentData.y = v.y, ch->currentData.z = v.z;
    if (four) ch->currentData.w = v.w;
}

namespace {

// The decoder dispatch over one byte order: events fire, morphs do nothing, the rest decode.
template <typename R>
void Extract(s_hanim* hanim, s_hchannel* ch) {
    const float time = hanim->time;
    const uint32_t type = ch->type;
    // Events and morphs are sorted out before the flag test, because neither type has a value for
    // the decoders to put in currentData.
    if (type == ANIM_EVENT) {
        HAnimProcessEventChannel(hanim, ch, time);
        return;
    }
    if (type == ANIM_MORPH) {
        HAnimProcessMorphChannel(hanim, ch, time);
        return;
    }
    if (ch->flags & HCHANNEL_No_Interp) {
        HAnimExtractChannelDataNoInterp(hanim, ch, time, type);
        return;
    }
    Decode<R>::Value(ch, time);
}

}  // namespace

void HAnimExtractChannelData(s_hanim* hanim, s_hchannel* ch) { Extract<BigEndianReads>(hanim, ch); }

namespace hanim_local {

// For channel data already in the host's byte order; on a little-endian host, bytes straight from
// a bank would be misread.
void ExtractChannelDataNativeOrder(s_hanim* hanim, s_hchannel* hchannel) { Extract<NativeReads>(hanim, hchannel); }

}  // namespace hanim_local
