// Writes movies for the movie codec stand-in.
#include "tools/lib/MovieWriter.h"

#include "platform/bink/bink.h"
#include "tools/lib/BeWriter.h"

std::vector<uint8_t> MovieBytes(const MovieShape& desc, const std::vector<std::vector<uint8_t>>& planes) {
    BeWriter w;
    w.U32(BINK_MOVIE_MAGIC).U32(BINK_MOVIE_VERSION).U16(desc.width).U16(desc.height).U32(desc.frames);
    w.U32(desc.fpsNum).U32(desc.fpsDen).U32(0).U32(0);
    const uint32_t luma = uint32_t(desc.width) * desc.height;
    const uint32_t chroma = uint32_t(desc.width / 2) * (desc.height / 2);
    // Without `planes`, a 32 x 16 movie has 512 luma and 2 * 128 chroma bytes, 768 a frame.
    for (uint32_t f = 0; f < desc.frames; ++f) {
        if (f < planes.size()) {
            // The length is taken from the caller, who must supply the full frame size or the
            // frames after it shift.
            w.Raw(planes[f].data(), planes[f].size());
            continue;
        }
        // The luma wraps after fourteen frames: frame 13 gets 224, frame 14 gets 16 again.
        std::vector<uint8_t> frame(luma, uint8_t(16 + 16 * (f % 14)));
        frame.resize(luma + 2 * chroma, 128);
        w.Raw(frame.data(), frame.size());
    }
    w.Align(32);
    return w.Bytes();
}
