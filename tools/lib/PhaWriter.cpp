/*
 * Lays an animation bank out as one block: header, animation records, names, then each animation's
 * channels. Records and size fields are first written as zeros and patched at the end, because the
 * offsets and sizes they hold are known only once the names and channels are out. Channel values
 * are written as floats, packed words or scaled 16-bit integers according to the channel's type.
 */
#include "tools/lib/PhaWriter.h"

#include <cmath>

#include "engine/HAnimFormat.h"
#include "tools/lib/BeWriter.h"

namespace {

// Rounds to the nearest step and clamps rather than wrapping: at scale 16384, 1.0 gives 16384,
// while 2.0 would give 32768 and is held at 32767.
int16_t Fixed(float v, float scale) {
    const float q = std::round(v * scale);
    return int16_t(q > 32767.0f ? 32767 : q < -32768.0f ? -32768 : q);
}

// The scale trades range for precision: 16384 reaches just under 2, 4096 just under 8 and 128 just
// under 256. Types stored as floats or packed words also get the default, but do not use it.
float ScaleOf(uint32_t type) {
    switch (type) {
        case pha::T_QUAT: return 16384.0f;
        case pha::T_SCALE: case pha::T_TRANS: return 4096.0f;
        default: return 128.0f;
    }
}

uint32_t ElementCount(const PhaChannel& c) {
    // An explicit count goes into the channel word as given and does not change how many entries
    // are written: a count of 5 with two values still writes two.
    if (c.count >= 0) return uint32_t(c.count);
    if (c.type == pha::T_EVENT) return uint32_t(c.events.size());
    if (c.type == pha::T_QUAT32) return uint32_t(c.packed.size());
    return uint32_t(c.values.size());
}

void WriteChannel(BeWriter& w, const PhaChannel& c, size_t chunkStart) {
    const uint32_t count = ElementCount(c);
    const uint32_t flags = (c.keyed ? pha::CH_KEYED : 0) | (c.material ? pha::CH_MATERIAL : 0) |
                           (c.noInterp ? pha::CH_NO_INTERP : 0);
    w.U32(pha::ChannelWord(c.type, flags, c.rateIndex, count, c.bone));
    const float scale = ScaleOf(c.type);
    const size_t n = c.type == pha::T_EVENT ? c.events.size() : c.type == pha::T_QUAT32 ? c.packed.size() : c.values.size();
    for (size_t i = 0; i < n; ++i) {
        // With too few times, an event falls back to its own time and any other entry to 0.
        if (c.keyed) w.F32(i < c.times.size() ? c.times[i] : (c.type == pha::T_EVENT ? c.events[i].time : 0.0f));
        if (c.type == pha::T_EVENT) {
            const PhaEvent& e = c.events[i];
            w.S32(e.type).S32(e.parm8).S32(e.parm16).S32(e.parm32);
            continue;
        }
        if (c.type == pha::T_QUAT32) {
            w.U32(c.packed[i]);
            continue;
        }
        const std::array<float, 4>& v = c.values[i];
        switch (c.type) {
            case pha::T_QUAT: case pha::T_POS: case pha::T_SCALE: case pha::T_TRANS:
                // All four components are written here, for the position type too; T_POS_XYZ below
                // writes three.
                for (float x : v) w.S16(Fixed(x, scale));
                break;
            case pha::T_FPOS: case pha::T_FSCALE: w.F32(v[0]).F32(v[1]).F32(v[2]); break;
            case pha::T_FQUAT: w.F32(v[0]).F32(v[1]).F32(v[2]).F32(v[3]); break;
            case pha::T_POS_XYZ: w.S16(Fixed(v[0], scale)).S16(Fixed(v[1], scale)).S16(Fixed(v[2], scale)); break;
            default: {
                // Packed positions: the first frame whole, then the moving components only.
                if (i == 0) {
                    w.S16(Fixed(v[0], scale)).S16(Fixed(v[1], scale)).S16(Fixed(v[2], scale));
                    break;
                }
                // `a` is the first moving component and `b` the second: T_POS_YZ gives 1 and 2, so
                // v[1] and v[2] are written.
                const int a = c.type == pha::T_POS_YZ || c.type == pha::T_POS_Y ? 1 : c.type == pha::T_POS_Z ? 2 : 0;
                const int b = c.type == pha::T_POS_XY ? 1 : 2;
                w.S16(Fixed(v[a], scale));
                // Relies on the numbering of the types: those up to T_POS_YZ move two components,
                // and for the later ones `b` is ignored.
                if (c.type <= pha::T_POS_YZ) w.S16(Fixed(v[b], scale));
                break;
            }
        }
    }
    // Runs of 16-bit values can end off a word boundary: a first frame of 6 bytes and one of 4
    // make 10, so two zeros follow if the channel began aligned.
    if (pha::Realigned(c.type))
        while ((w.Size() - chunkStart) % 4) w.U8(0);
}

}  // namespace

std::vector<uint8_t> PhaBytes(const PhaBank& desc, std::vector<uint32_t>* channelOffsets) {
    BeWriter w;
    const uint32_t animList = pha::HEADER_SIZE;
    w.U32(0).U16(desc.flags).U16(desc.bankNum).S16(int16_t(desc.anims.size())).S16(0);
    w.U32(animList).U32(0).U32(0).U32(0).U32(0);
    const size_t listAt = w.Size();
    // Reserves the records now, since the names and channels must come after them.
    w.Zeros(desc.anims.size() * pha::ANIM_SIZE);
    std::vector<uint32_t> names;
    for (const PhaAnim& a : desc.anims) {
        names.push_back(uint32_t(w.Size()));
        w.Raw(a.name.data(), a.name.size()).U8(0);
    }
    w.Align(4);
    std::vector<uint32_t> offsets;
    uint32_t largest = 0, last = 0;
    for (const PhaAnim& a : desc.anims) {
        offsets.push_back(uint32_t(w.Size()));
        for (const PhaChannel& c : a.channels) WriteChannel(w, c, 0);
        w.Align(4);
        // The size includes the closing padding. After the loop `last` belongs to the final
        // animation, and both sizes stay 0 for an empty bank.
        last = uint32_t(w.Size()) - offsets.back();
        if (last > largest) largest = last;
    }
    // Taken once all appending is done; from here on bytes are only overwritten in place, so the
    // pointers into the buffer stay valid.
    std::vector<uint8_t>& b = w.Bytes();
    BeWrite32(&b[pha::H_LARGEST_ANIM_SIZE], largest);
    BeWrite32(&b[pha::H_LAST_ANIM_SIZE], last);
    for (size_t i = 0; i < desc.anims.size(); ++i) {
        const PhaAnim& a = desc.anims[i];
        uint8_t* r = &b[listAt + i * pha::ANIM_SIZE];
        BeWrite32(r + pha::A_NAME, names[i]);
        BeWrite16(r + pha::A_FLAGS, a.flags);
        BeWrite16(r + pha::A_COUNT, uint16_t(a.channels.size()));
        BeWriteF32(r + pha::A_TIME_START, a.timeStart);
        BeWriteF32(r + pha::A_TIME_END, a.timeEnd);
        BeWriteF32(r + pha::A_BLEND_TIME, a.blendTime);
        BeWrite32(r + pha::A_CHANNELS, offsets[i]);
    }
    // Gives the caller one offset per animation, from the start of the bank, where its first
    // channel begins.
    if (channelOffsets) *channelOffsets = offsets;
    return b;
}
