// The resource viewer on the sample disc, driven by a tool script: each test starts with no pending
// event, no cancel, no picker path and the model view's locals cleared, and ends with the pointer,
// the pad and the display hook released. Picture keeps the frames the display shows.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "engine/Pad.h"
#include "engine/RViewer.h"
#include "engine/RViewerModel.h"
#include "platform/vi/vi.h"
#include "tests/engine/ui/ToolScript.h"
#include "tests/support/ShownPicture.h"

// A frame the display showed, in RGB (standard layout: the display hook reads it as a ShownPicture).
struct Picture : ShownPicture {
    // Writes the picture as a binary PPM file into TORVANE_TEST_PNG_DIR when that is set.
    void SaveForLooking(const char* name) const {
        const char* dir = std::getenv("TORVANE_TEST_PNG_DIR");
        if (!dir) return;
        if (FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb")) {
            std::fprintf(f, "P6\n%u %u\n255\n", width, height);
            std::fwrite(rgb.data(), 1, rgb.size(), f);
            std::fclose(f);
        }
    }
    // Pixels in the rectangle whose red clearly exceeds green and blue / that are light grey.
    int Count(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, bool red) const {
        int n = 0;
        for (uint32_t y = y0; y < y1 && y < height; ++y)
            for (uint32_t x = x0; x < x1 && x < width; ++x) {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                if (red ? (p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60)
                        : (p[0] > 40 && std::abs(p[0] - p[1]) < 16 && std::abs(p[0] - p[2]) < 16))
                    ++n;
            }
        return n;
    }
};

class RViewerScriptTest : public ToolScriptTest {
protected:
    void SetUp() override {
        ToolScriptTest::SetUp();
        RViewerEvent = RV_EVENT_NONE;
        RViewerCancel = 0;
        UIQuitFlag = 0;
        OpenFileDialogPath[0] = 0;
        std::memset(&RVModelLocals, 0, sizeof RVModelLocals);
    }
    void TearDown() override {
        OpenFileDialogPath[0] = 0;
        Mouse.connected = 0;
        Pad[0].bnew = Pad[0].bdown = 0;
        VIHostSetDisplay(nullptr, nullptr);
        ToolScriptTest::TearDown();
    }
    static Step Post(e_rv_event event) {
        return Do([event] { RViewerEvent = event; });
    }
    static Step Quit() {
        return Do([] { QuitMenuFunc(nullptr); });
    }
    static Step Cancel() {
        return Do([] { CancelMenuFunc(nullptr); });
    }
    static void Append(std::vector<Step>& to, std::vector<Step> steps) {
        for (Step& s : steps) to.push_back(std::move(s));
    }
    // The frame being drawn, read back pixel by pixel.
    static Picture FramePicture();
};

inline Picture RViewerScriptTest::FramePicture() {
    Picture p;
    p.width = 640, p.height = 448;
    p.rgb.resize(size_t(p.width) * p.height * 3);
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t argb = Peek(uint16_t(x), uint16_t(y));
            uint8_t* out = &p.rgb[(size_t(y) * p.width + x) * 3];
            out[0] = uint8_t(argb >> 16), out[1] = uint8_t(argb >> 8), out[2] = uint8_t(argb);
        }
    return p;
}
