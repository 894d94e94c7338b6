// The pictures the display shows, in RGB: a display hook that keeps the last one shown while it is set.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "platform/host/DisplayPng.h"
#include "platform/vi/vi.h"

struct ShownPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // The display hook: keeps the shown frame (VIHostSetDisplay(ShownPicture::Read, &picture)).
    static void Read(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void* user) {
        auto* shown = static_cast<ShownPicture*>(user);
        if (black || !xfb) return;
        shown->width = width;
        shown->height = height;
        shown->rgb.resize(size_t(width) * height * 3);
        HostYuyvToRgb(xfb, width, height, shown->rgb.data());
    }
    // The last picture shown over the next `frames` frames.
    static ShownPicture Over(int frames) {
        ShownPicture shown;
        VIHostSetDisplay(Read, &shown);
        EventWait(frames);
        VIHostSetDisplay(nullptr, nullptr);
        return shown;
    }
    // Pixels of the rectangle within `tolerance` of the colour (0xRRGGBB) in every channel.
    int Count(uint32_t color, int x0, int y0, int x1, int y1, int tolerance = 24) const {
        int n = 0;
        for (int y = y0; y < y1 && y < int(height); ++y)
            for (int x = x0; x < x1 && x < int(width); ++x) {
                const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
                n += std::abs(p[0] - int(color >> 16 & 0xFF)) <= tolerance &&
                     std::abs(p[1] - int(color >> 8 & 0xFF)) <= tolerance &&
                     std::abs(p[2] - int(color & 0xFF)) <= tolerance;
            }
        return n;
    }
};
