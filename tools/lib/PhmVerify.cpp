/*
 * Walks an archive in memory from one 32-byte chunk header to the next until the WEND marker, and
 * passes the payloads of five chunk types to their format checks. The cursor `at` only moves
 * forward, past a header and then past the table, packed data or plain payload that follows it.
 * The first problem ends the walk and its reason goes to the caller.
 */
#include "tools/lib/PhmVerify.h"

#include <lzo1x.h>

#include <cstring>

#include "engine/ModelCheck.h"
#include "engine/ParticleSystemFormat.h"
#include "tools/lib/LevelVerify.h"
#include "platform/os/ByteOrder.h"

bool PhmVerifyArchive(const std::vector<uint8_t>& bytes, std::string* error, uint32_t* checked,
                      std::vector<std::string>* models) {
    size_t at = 0;
    uint32_t count = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    while (true) {
        // Every advance of `at` is checked against the bytes left first, so `at` never passes the
        // end and this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 32) return fail("the archive ends without its end marker");
        const uint8_t* h = bytes.data() + at;
        // A name that fills all 16 bytes has no terminator, hence the bounded length.
        const std::string name(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 16));
        const std::string type(reinterpret_cast<const char*>(h + 16), strnlen(reinterpret_cast<const char*>(h + 16), 4));
        const uint32_t size = BeRead32(h + 20);
        const uint16_t flags = BeRead16(h + 24);
        at += 32;
        if (type == "WEND") break;
        std::vector<uint8_t> payload;
        if (type == "TOC") {
            const uint32_t entries = BeRead16(h + 26);
            if (bytes.size() - at < size_t(entries) * 36) return fail("table of contents past the end");
            at += size_t(entries) * 36;
            continue;
        }
        if (flags & (0x2000 | 0x8000)) {
            if (bytes.size() - at < 4) return fail(name + ": packed length past the end");
            const uint32_t packed = BeRead32(bytes.data() + at);
            at += 4;
            if (bytes.size() - at < packed) return fail(name + ": packed data past the end");
            // A size of zero still gets one byte, so the unpacker has a real buffer; the resize
            // below restores the length.
            payload.resize(size ? size : 1);
            // `out` goes in as the room available and comes back as the length produced; a short
            // result is refused too.
            lzo_uint out = size;
            if (lzo1x_decompress_safe(bytes.data() + at, packed, payload.data(), &out, nullptr) != LZO_E_OK || out != size)
                return fail(name + ": packed data does not unpack");
            payload.resize(size);
            at += packed;
        } else {
            if (bytes.size() - at < size) return fail(name + ": payload past the end");
            payload.assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
            at += size;
        }
        const char* why = nullptr;
        const ChunkView view(payload.data(), uint32_t(payload.size()));
        if (type == "PHM") {
            ++count;
            if (!PhmCheck(view, &why)) return fail(name + " [PHM]: " + why);
            if (models) models->push_back(name);
        } else if (type == "GRP") {
            ++count;
            if (!GrpCheck(view, &why)) return fail(name + " [GRP]: " + why);
        } else if (type == "PAT") {
            ++count;
            if (!PatCheck(view, &why)) return fail(name + " [PAT]: " + why);
        } else if (type == "WRL") {
            ++count;
            if (!WrlVerifyChunk(view, &why)) return fail(name + " [WRL]: " + why);
        } else if (type == "GAM") {
            ++count;
            if (!GamVerifyChunk(view, &why)) return fail(name + " [GAM]: " + why);
        }
    }
    // Written only on success, whereas `models` may already hold names when a later chunk fails.
    if (checked) *checked = count;
    return true;
}
