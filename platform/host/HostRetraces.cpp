// Lists of retraces and the frames drawn for the pictures they read.
#include "platform/host/HostRetraces.h"

#include <cctype>
#include <cstdlib>

#include "platform/gx/gx.h"
#include "platform/host/HostOutputs.h"
#include "platform/vi/vi.h"

namespace {

// A retrace number: digits only, 1 to 2^32 - 1.
bool ParseRetrace(const std::string& text, uint32_t* retrace) {
    if (text.empty() || text.size() > 10) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
    if (n == 0 || n > 0xFFFFFFFFull) return false;
    *retrace = uint32_t(n);
    return true;
}

// The pictures read; filled before the game starts (the game's heap serves operator new once it runs).
std::vector<HostRetraceRange> s_Read;

void PickPixels(uint32_t count) { GXHostEnablePixels(HostFrameIsRead(s_Read, count) ? GX_TRUE : GX_FALSE); }

// At every retrace, for the frames drawn until the next one.
void AtRetrace(uint32_t retraceCount, const void*, uint32_t, uint32_t, BOOL, void*) { PickPixels(retraceCount); }

}  // namespace

bool HostParseRetraces(const std::string& text, std::vector<HostRetraceRange>* list) {
    std::vector<HostRetraceRange> parsed;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = item.find('-');
        HostRetraceRange range;
        if (dash == std::string::npos) {
            if (!ParseRetrace(item, &range.first)) return false;
            range.last = range.first;
        } else if (!ParseRetrace(item.substr(0, dash), &range.first) ||
                   !ParseRetrace(item.substr(dash + 1), &range.last) || range.first > range.last) {
            return false;
        }
        parsed.push_back(range);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *list = std::move(parsed);
    return true;
}

bool HostRetraceListed(const std::vector<HostRetraceRange>& list, uint32_t retrace) {
    for (const HostRetraceRange& r : list)
        if (retrace >= r.first && retrace <= r.last) return true;
    return false;
}

bool HostFrameIsRead(const std::vector<HostRetraceRange>& read, uint32_t count) {
    // Some read retrace R with count + 1 <= R <= count + HOST_DRAW_LOOKAHEAD.
    const uint64_t from = uint64_t(count) + 1, to = uint64_t(count) + HOST_DRAW_LOOKAHEAD;
    for (const HostRetraceRange& r : read)
        if (r.first <= to && r.last >= from) return true;
    return false;
}

void HostDrawOnlyFramesRead(const std::vector<HostRetraceRange>& read) {
    s_Read = read;
    PickPixels(VIGetRetraceCount());
    HostAddDisplay(AtRetrace, nullptr);
}
