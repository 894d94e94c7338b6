// libFuzzer target: sound banks ("SFX" chunks) and sound tags ("STG" chunks), each the payload of a
// chunk in an archive, loaded through the loaders the sound layer's warm resets register.
#include <string>

#include "engine/Audio.h"
#include "engine/Sfx.h"
#include "engine/SpatialSfx.h"
#include "engine/Wad.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AsfWriter.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/SfxWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

std::vector<uint8_t> Tag(uint32_t type, const std::string& idName) {
    BeWriter w;
    w.U32(0).U32(type).Text(idName, 32).S32(0).U32(0).U32(10).F32(1.0f).F32(0.1f).F32(0.2f);
    for (int i = 0; i < 6; ++i) w.F32(0.5f);
    w.F32(1.0f).F32(100.0f);
    return w.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Parts: a bank, then a tag.
    SfxWriterSound beep{"BEEP", AsfToneHeader(4, 32000), AsfToneData(4, 16), 0};
    SfxWriterSound boom{"BOOM", AsfToneHeader(2, 22050), AsfToneData(2, 9), 3};
    FuzzSeeds seeds = {FuzzJoin({SfxWriteChunk({beep, boom}), Tag(1, "BEEP")}),
                       FuzzJoin({SfxWriteChunk({}), Tag(0, "NONE")})};
    FuzzInitialize(argc, argv, seeds);
    FuzzEngineStart();
    AudioColdReset();
    AudioWarmReset(64, 0);
    SfxWarmReset();
    SpatialSfxWarmReset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto parts = FuzzSplit(data, size, 2);
    FuzzWriteDiscFile("SOUND.WAD", WadBuilder().Add("BANK", "SFX", parts[0]).Add("TAG", "STG", parts[1]).End().Bytes());
    WadFree(WadLoad("SOUND", 0));
    return 0;
}
