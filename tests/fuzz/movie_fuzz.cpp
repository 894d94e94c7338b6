// libFuzzer target: movie files, opened from the disc and from memory and played through a few frames
// into registered plane buffers.
#include <cstdlib>

#include "platform/bink/bink.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/MovieWriter.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSeeds seeds;
    MovieShape small;
    small.width = 4;
    small.height = 2;
    small.frames = 3;
    seeds.push_back(MovieBytes(small));
    // A width of 34 and a height of 6 are not multiples of 4, and 30000/1001 gives a fractional
    // rate of about 29.97 frames a second.
    MovieShape odd;
    odd.width = 34;
    odd.height = 6;
    odd.frames = 2;
    odd.fpsNum = 30000;
    odd.fpsDen = 1001;
    seeds.push_back(MovieBytes(odd));
    FuzzInitialize(argc, argv, seeds);
    FuzzEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("M.BIK", data, size);
    // The same file is opened both ways; if one open fails, the other is still tried.
    for (uint32_t flags : {0u, BINK_OPEN_LOADINTOMEM}) {
        BINK* bink = BinkOpen("M.BIK", flags);
        if (!bink) continue;
        BINKTEXTURESET set = {};
        BinkGetFrameBuffersInfo(bink, &set.bink_buffers);
        // Without buffers the movie is still played, only with none registered, and there is
        // nothing to free at the end.
        const bool buffers = Create_Bink_textures(&set) != 0;
        if (buffers) BinkRegisterFrameBuffers(bink, &set.bink_buffers);
        // Six passes run beyond the seeds' 3 and 2 frames, so stepping past the last frame is
        // covered too.
        for (int i = 0; i < 6; ++i) {
            BinkWait(bink);
            BinkDoFrame(bink);
            BinkNextFrame(bink);
            OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
        }
        BinkPause(bink, 1);
        BinkPause(bink, 0);
        // The movie is closed before its registered buffers are freed, so it never holds freed
        // planes.
        BinkClose(bink);
        if (buffers) Free_Bink_textures(&set);
    }
    return 0;
}
