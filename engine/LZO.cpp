// LZO1X decompression through the library's bounds-checked decoder.
#include "engine/LZO.h"

#include <lzo1x.h>

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"

namespace {

// Ordered by error number from -1 down to -8, so an error's index is -result - 1: -6 gives index
// 5, "LZO_E_LOOKBEHIND_OVERRUN".
const char* const LZOErrorNames[] = {
    "LZO_E_ERROR",         "LZO_E_OUT_OF_MEMORY",     "LZO_E_NOT_COMPRESSIBLE", "LZO_E_INPUT_OVERRUN",
    "LZO_E_OUTPUT_OVERRUN", "LZO_E_LOOKBEHIND_OVERRUN", "LZO_E_EOF_NOT_FOUND",    "LZO_E_INPUT_NOT_CONSUMED",
};
static_assert(LZO_E_INPUT_NOT_CONSUMED == -8, "the table follows the library's error numbers");

// Flushes every open output stream first, so that the error text LZOUnpack has already printed is
// not lost when the program stops.
[[noreturn]] void LZOHalt() {
    std::fflush(nullptr);
    DEBUG_ERROR("%s", "");
}

}  // namespace

const char* LZOErrorName(int32_t result) {
    return result <= -1 && result >= -8 ? LZOErrorNames[-result - 1] : "LZO_E_UNKNOWN";
}

int32_t LZODecompress(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* length) {
    if (LZOUnpack(in, inLength, out, length) != LZO_E_OK) LZOHalt();
    return 1;
}

int32_t LZOUnpack(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* length) {
    static bool s_Initialised = false;
    // The flag is set only after lzo_init succeeds, so a failed start is tried again on the next
    // call.
    if (!s_Initialised) {
        if (lzo_init() != LZO_E_OK) {
            DEBUG_PRINT("LZO Decompression Error: %s\n", LZOErrorName(LZO_E_ERROR));
            return LZO_E_ERROR;
        }
        s_Initialised = true;
    }
    // Packed bytes that share the output block are moved aside first: a stream whose tail does not pack
    // would otherwise have its output overtake its unread input.
    const uint8_t* src = in;
    uint8_t* scratch = nullptr;
    // True when the two half-open ranges overlap. With a 100-byte output at 0 and 40 packed bytes
    // at 60, 60 < 100 and 0 < 100, so the input is copied; input starting at 100 is read where it
    // lies.
    if (in < out + *length && out < in + inLength) {
        scratch = static_cast<uint8_t*>(QorMalloc(inLength ? inLength : 1, "Malloc", "LZO", __LINE__));
        if (!scratch) {
            DEBUG_PRINT("LZO Decompression Error: %s\n", LZOErrorName(LZO_E_OUT_OF_MEMORY));
            return LZO_E_OUT_OF_MEMORY;
        }
        std::memcpy(scratch, in, inLength);
        src = scratch;
    }
    // The library takes the room available and hands back the size through an lzo_uint, whose
    // width may differ from uint32_t. The caller's *length changes only on success.
    lzo_uint outLength = *length;
    int result = lzo1x_decompress_safe(src, inLength, out, &outLength, nullptr);
    if (scratch) QorMallocFree(scratch);
    if (result != LZO_E_OK) {
        if (result <= -1 && result >= -8) DEBUG_PRINT("LZO Decompression Error: %s\n", LZOErrorName(result));
        return result;
    }
    *length = uint32_t(outLength);
    return LZO_E_OK;
}
