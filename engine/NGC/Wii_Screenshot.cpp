// Development screenshots over the host I/O link, served from the frame end: connect when a host is
// present, answer its one-word commands, and send a picture chunk by chunk while the game is paused.
// Pictures larger than the screen are rendered as 2 x 2 tiles with shifted projections.
#include "engine/NGC/Wii_Screenshot.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorBink.h"
#include "platform/gx/gx.h"
#include "platform/hio2/hio2.h"
#include "platform/os/ByteOrder.h"

// A picture goes from pending to transferring, then back and forth with waiting for mail, through
// rendering for each tile, and ends in finalize. Transferring, waiting and finalize are worked
// through inside one RunTransfer call, so between frames a picture stands at pending or rendering.
GRAB_STATUS g_grabStatus = GRAB_NOT_TRANSFERING;
// Decides which of the two capture functions serves the picture; the other one returns at once.
GRAB_SOURCE g_grabSource = GRAB_FROM_EFB;
// Set by SCREENSHOTService once the link is open and cleared by DisconnectCallback. The send and
// wait loops watch it so that they end when the host goes.
int g_connected = 0;

namespace {

// These are the picture sizes reported to the host, scale included. They do not set how many bytes
// a pass sends.
uint16_t s_ScreenEFBWidth = 640, s_ScreenEFBHeight = 448;
uint32_t s_ScreenEFBSize = 640u * 448u * 3u;
uint16_t s_ScreenXFBWidth = 640, s_ScreenXFBHeight = 448;
uint32_t s_ScreenXFBSize = 640u * 448u * 2u;
// Tiles per direction: 1 gives one pass, 2 gives four.
uint16_t s_ScreenScale = 1;
// The sizes at program start: every pass of a transfer covers these.
const uint32_t s_ScreenPhysEFBSize = 640u * 448u * 3u;
// 573,440 bytes, against 860,160 for the three-byte pixels of the embedded buffer.
const uint32_t s_ScreenPhysXFBSize = 640u * 448u * 2u;
constexpr uint32_t kImageRowPixels = 640;

int g_hio2Initilized = 0;
int g_usb_type = HIO2_DEVICE_INVALID;
HIO2Handle g_usb_handle = -1;
// The last mail read or sent. Bits 16 to 23 hold the command; during a picture the low 16 bits
// hold a chunk number or the next-pass flag.
uint32_t g_mail = 0;
volatile int g_mail_waiting = 0;

// `buffer` differs by source: scratch space for SendEFBChunk, the picture itself for SendXFBChunk.
typedef void (*TransferHandler)(uint8_t* buffer, uint32_t chunk);
TransferHandler s_TransferHandler = nullptr;
// Bytes in one pass, not in the whole tiled picture.
uint32_t s_ScreenTransferSize = 0;
// Passes finished so far; the picture can end normally only once this equals s_ExpectedPasses.
uint32_t s_RenderPass = 0;
uint32_t s_RenderFrameCounter = 0;
uint32_t s_ExpectedPasses = 1;
int s_WasPaused = 0;
uint32_t s_SavedClipMode = 0;
OSTime s_MailClock = 0;
// The viewport's projection before the first tile, put back when the picture is done.
s_Matrix4 s_SavedProjection, s_SavedProjectionInv;
float s_SavedFov = 0.0f, s_SavedHFov = 0.0f;
s_viewport* s_SavedViewport = nullptr;

constexpr uint32_t kCommandEcho = 1, kCommandXFB = 2, kCommandEFB = 3, kCommandSizes = 4, kCommandScale1 = 5,
                   kCommandScale2 = 6;
// Takes the top bit of the low word, so chunk numbers have to stay below 0x8000.
constexpr uint32_t kNextPass = 0x8000;
// Three seconds in timer ticks.
constexpr OSTime kMailTimeout = OSTime(OS_TIMER_CLOCK) * 3;

// The clock a wait for the host's mail runs on; reading it also lets host-link mail in. The console
// clock, except in the deterministic mode, where it stands still within a frame: there the host's
// silence is measured on the host's own clock, so that a host that stops answering cannot hang the game.
OSTime MailClock() {
    // Read in both modes, because the read also lets mail in; skipping it in the deterministic
    // mode would leave the wait without an answer.
    const OSTime console = OSGetTime();
    if (OSHostGetClockMode() == OS_CLOCK_REALTIME) return console;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Converted to console ticks so that kMailTimeout fits both clocks. The starting points
    // differ, which does no harm since only differences are used.
    return OSTime(std::chrono::duration_cast<std::chrono::microseconds>(since).count() * (OS_TIMER_CLOCK / 1000000));
}

BOOL EnumCallback(HIO2DeviceType type) {
    g_usb_type = type;
    return FALSE;  // the first device is the one
}
// Just raises the flag; the mailbox itself is read in SCREENSHOTService or RunTransfer.
void MailCallback(HIO2Handle) { g_mail_waiting = 1; }
void DisconnectCallback(HIO2Handle) { g_connected = 0; }

// Sends g_mail, repeating until it goes (or the host has gone).
void SendMail(uint32_t mail) {
    g_mail = mail;
    while (!HIO2WriteMailbox(g_usb_handle, g_mail)) {
        // Reading the clock gives the host link a chance to run while this loop retries.
        OSGetTime();
        if (!g_connected) return;
    }
}

// Returns without a result when the host disconnects, so callers carry on and the next look at
// g_connected ends the picture. Senders write the data first and mail afterwards, so the data is
// in place when the host hears of it.
void WriteData(const void* data, uint32_t size) {
    while (!HIO2Write(g_usb_handle, 0, data, int32_t(size))) {
        OSGetTime();
        if (!g_connected) return;
    }
}

void SendSizes() {
    // Four big-endian 16-bit values fill the first 8 bytes; the other 24 stay zero.
    uint8_t record[32] = {};
    BeWrite16(record + 0, s_ScreenEFBWidth);
    BeWrite16(record + 2, s_ScreenEFBHeight);
    BeWrite16(record + 4, s_ScreenXFBWidth);
    BeWrite16(record + 6, s_ScreenXFBHeight);
    WriteData(record, sizeof record);
}

// Chunk n of the RGB image of the embedded buffer, read pixel by pixel.
void SendEFBChunk(uint8_t* buffer, uint32_t chunk) {
    // Chunks are cut by bytes, not pixels, so one may begin in the middle of a pixel.
    const uint32_t start = chunk * SCREENSHOT_CHUNK_SIZE;
    // No pixel has this number, so the first byte of a chunk forces a read.
    uint32_t pixel = ~0u;
    uint32_t argb = 0;
    for (uint32_t i = 0; i < SCREENSHOT_CHUNK_SIZE; ++i) {
        const uint32_t byte = start + i;
        // The last chunk is filled up with zeros, so the host receives the same size each time.
        if (byte >= s_ScreenPhysEFBSize) {
            buffer[i] = 0;
            continue;
        }
        // One read of the buffer serves up to three bytes; without this test each pixel would be
        // fetched three times.
        if (byte / 3 != pixel) {
            pixel = byte / 3;
            // Pixel 1000 is column 360 of row 1.
            GXPeekARGB(uint16_t(pixel % kImageRowPixels), uint16_t(pixel / kImageRowPixels), &argb);
        }
        // Sends red, green, blue and drops alpha: 0xFF204060 goes out as 20 40 60.
        buffer[i] = uint8_t(argb >> (16 - 8 * (byte % 3)));
    }
    WriteData(buffer, SCREENSHOT_CHUNK_SIZE);
    SendMail(g_mail);
}

// Chunk n of the external buffer as stored; bytes past its end are sent as zeros.
void SendXFBChunk(uint8_t* xfb, uint32_t chunk) {
    // A separate copy, because the tail may need zeros and the frame buffer must not be changed.
    uint8_t out[SCREENSHOT_CHUNK_SIZE];
    const uint32_t start = chunk * SCREENSHOT_CHUNK_SIZE;
    // Tested before subtracting, since an unsigned difference would wrap to a huge count for a
    // chunk past the end.
    const uint32_t avail = start < s_ScreenPhysXFBSize ? s_ScreenPhysXFBSize - start : 0;
    const uint32_t n = avail < SCREENSHOT_CHUNK_SIZE ? avail : SCREENSHOT_CHUNK_SIZE;
    if (n) std::memcpy(out, xfb + start, n);
    std::memset(out + n, 0, SCREENSHOT_CHUNK_SIZE - n);
    WriteData(out, SCREENSHOT_CHUNK_SIZE);
    SendMail(g_mail);
}

// Rounds up, so a remainder of even one byte gets its own chunk.
uint32_t ChunkCount() { return (s_ScreenTransferSize + SCREENSHOT_CHUNK_SIZE - 1) / SCREENSHOT_CHUNK_SIZE; }

// The projection of tile `pass` of a picture `scale` times the screen in each direction.
void BuildTileProjection(s_viewport* vp, uint32_t pass) {
    const float scale = s_ScreenScale;
    float h, aspectX, aspectY;
    if (s_SavedHFov != 0.0f) {
        const float half = (s_SavedHFov / scale) * 3.1416015625f / 360.0f;
        h = vp->nearZ * std::tan(half);
        aspectX = DrawContext.screenAspectMode == DC_SCREEN_ASPECT_16x9 ? 4.0f / 3.0f : 1.0f;
        aspectY = float(s_ScreenEFBHeight) / float(s_ScreenEFBWidth);
    } else {
        // A vertical field of view: split the projection in use, keeping its framing.
        h = vp->nearZ / (s_SavedProjection.element[0] * scale);
        aspectX = 1.0f;
        aspectY = s_SavedProjection.element[0] / s_SavedProjection.element[5];
    }
    Matrix4CreateProjection(&vp->projectionMatrix, &vp->projectionMatrixInv, -h, h, -h, h, vp->nearZ, vp->farZ,
                            aspectX, aspectY);
    // Moves the view off centre by one tile half in x and y. Passes 0 and 1 differ in x, passes 0
    // and 2 in y, so the four together cover the 2 x 2 picture.
    static const float kShift[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    vp->projectionMatrix.element[2] = kShift[pass & 3][0];
    vp->projectionMatrix.element[6] = kShift[pass & 3][1];
    // The matrix was changed behind the drawing code's back, so the projection mode it remembers
    // no longer holds.
    DrawContext.projectionMode = DC_PROJ_INVALID;
}

// Runs the transfer until the game must render (a tile) or the picture is done.
void RunTransfer(uint8_t* buffer) {
    // Holds the game inside the frame while chunks are exchanged; each break from the switch goes
    // straight on to the next state.
    for (;;) {
        switch (g_grabStatus) {
            case GRAB_NOT_TRANSFERING: return;
            case GRAB_PENDING: {
                // Remembered so that a game already paused stays paused after the picture.
                s_WasPaused = GamePaused();
                SetGamePause(1);
                BinkPauseMovie(1);
                s_SavedClipMode = DrawContext.clipMode;
                s_ExpectedPasses = uint32_t(s_ScreenScale) * s_ScreenScale;
                s_RenderPass = 0;
                // May be null; the picture then goes ahead with no projection to change or
                // restore.
                s_SavedViewport = DrawContext.viewport;
                if (s_SavedViewport) {
                    s_SavedProjection = s_SavedViewport->projectionMatrix;
                    s_SavedProjectionInv = s_SavedViewport->projectionMatrixInv;
                    s_SavedFov = s_SavedViewport->fov;
                    s_SavedHFov = s_SavedViewport->hfov;
                }
                g_grabStatus = GRAB_TRANSFERING;
                break;
            }
            case GRAB_TRANSFERING: {
                // On the first round this is still the mail that started the picture, so its low
                // word already counts as a request: 0x00030000 asks for chunk 0.
                const uint32_t arg = g_mail & 0xFFFF;
                if ((arg & kNextPass) && s_ExpectedPasses > 1) {
                    // s_RenderPass has not been raised yet, so it is the index of the tile about
                    // to be drawn.
                    if (s_SavedViewport && s_RenderPass < s_ExpectedPasses) BuildTileProjection(s_SavedViewport, s_RenderPass);
                    DrawContext.clipMode = 0;
                    // Counted down once per capture call, so the tile is taken on the fourth call
                    // after this one, when frames with the new projection have been drawn.
                    s_RenderFrameCounter = 4;
                    g_grabStatus = GRAB_RENDERING;
                    return;
                }
                if (arg & kNextPass) {
                    // A picture of one pass needs no new rendering, so the request is counted and
                    // answered at once.
                    ++s_RenderPass;
                    SendMail(g_mail);
                } else {
                    const uint32_t chunks = ChunkCount();
                    // Only chunks of the picture are sent; other indices get no data.
                    if (arg < chunks) s_TransferHandler(buffer, arg);
                    // The host must ask for a pass before fetching its last chunk. At scale 1 the
                    // next-pass mail raises the count to 1, and the final chunk then ends the
                    // picture; without that mail the transfer goes on waiting.
                    if (arg + 1 >= chunks && s_RenderPass == s_ExpectedPasses) {
                        g_grabStatus = GRAB_FINALIZE;
                        break;
                    }
                }
                g_grabStatus = GRAB_WAITFORMAIL;
                // Restarted after each answer, so the timeout measures one silence of the host and
                // not the whole picture.
                s_MailClock = MailClock();
                break;
            }
            case GRAB_WAITFORMAIL: {
                // Comes before the tests because reading the clock may bring in the mail or the
                // disconnect they look for.
                const OSTime now = MailClock();
                if (!g_connected) {  // the host has gone: nobody will answer
                    g_grabStatus = GRAB_FINALIZE;
                } else if (g_mail_waiting && HIO2ReadMailbox(g_usb_handle, &g_mail)) {
                    g_mail_waiting = 0;
                    g_grabStatus = GRAB_TRANSFERING;
                    s_MailClock = now;
                } else if (now - s_MailClock > kMailTimeout) {
                    // Ends through the normal cleanup, so a silent host does not leave the game
                    // paused.
                    g_grabStatus = GRAB_FINALIZE;
                }
                break;
            }
            case GRAB_RENDERING: {
                if (--s_RenderFrameCounter == 0) {
                    ++s_RenderPass;
                    // Echoes the next-pass mail, which tells the host that the tile can now be
                    // fetched.
                    SendMail(g_mail);
                    g_grabStatus = GRAB_WAITFORMAIL;
                    s_MailClock = MailClock();
                    break;
                }
                return;
            }
            case GRAB_FINALIZE: {
                if (s_SavedViewport) {
                    // Reached after success, timeout and disconnect alike, so an abandoned tile
                    // does not leave its shifted projection behind.
                    s_SavedViewport->projectionMatrix = s_SavedProjection;
                    s_SavedViewport->projectionMatrixInv = s_SavedProjectionInv;
                    s_SavedViewport->fov = s_SavedFov;
                    s_SavedViewport->hfov = s_SavedHFov;
                    DrawContext.projectionMode = DC_PROJ_INVALID;
                }
                DrawContext.clipMode = s_SavedClipMode;
                BinkPauseMovie(0);
                SetGamePause(s_WasPaused);
                g_grabStatus = GRAB_NOT_TRANSFERING;
                s_TransferHandler = nullptr;
                return;
            }
        }
    }
}

// Starts nothing by itself: the capture function for this source picks the request up at its next
// call. g_mail must stay untouched until then, because RunTransfer reads its low word.
void StartPicture(GRAB_SOURCE source) {
    g_grabStatus = GRAB_PENDING;
    g_grabSource = source;
    // The unscaled size, since each tile of a larger picture is one full screen.
    s_ScreenTransferSize = source == GRAB_FROM_XFB ? s_ScreenPhysXFBSize : s_ScreenPhysEFBSize;
    s_TransferHandler = source == GRAB_FROM_XFB ? SendXFBChunk : SendEFBChunk;
}

}  // namespace

void SCREENSHOTColdReset() {
    // Has to come before the handle is overwritten below, or the open link could no longer be
    // closed.
    if (g_connected) HIO2Close(g_usb_handle);
    g_grabStatus = GRAB_NOT_TRANSFERING;
    g_grabSource = GRAB_FROM_EFB;
    g_connected = 0;
    s_ScreenEFBWidth = s_ScreenXFBWidth = 640;
    s_ScreenEFBHeight = s_ScreenXFBHeight = 448;
    s_ScreenEFBSize = s_ScreenPhysEFBSize;
    s_ScreenXFBSize = s_ScreenPhysXFBSize;
    s_ScreenScale = 1;
    g_hio2Initilized = 0;
    g_usb_type = HIO2_DEVICE_INVALID;
    g_usb_handle = -1;
    g_mail = 0;
    g_mail_waiting = 0;
    s_TransferHandler = nullptr;
    s_ScreenTransferSize = 0;
    s_RenderPass = 0;
    s_RenderFrameCounter = 0;
    s_ExpectedPasses = 1;
    s_WasPaused = 0;
    s_SavedClipMode = 0;
    s_MailClock = 0;
    s_SavedViewport = nullptr;
}

// Takes one step per call: set up the link, connect to a device, or answer one command. After
// connecting it returns, so commands are first handled on the next call.
void SCREENSHOTService() {
    if (!g_hio2Initilized) {
        g_hio2Initilized = HIO2Init();
        // The flag stays 0, so setup is tried again on the next call.
        if (!g_hio2Initilized) return;
    }
    if (!g_connected) {
        // EnumCallback writes this, so it is cleared first to tell a device found now from an
        // earlier one.
        g_usb_type = HIO2_DEVICE_INVALID;
        if (HIO2EnumDevices(EnumCallback) && g_usb_type != HIO2_DEVICE_INVALID) {
            g_usb_handle = HIO2Open(HIO2DeviceType(g_usb_type), MailCallback, DisconnectCallback);
            if (g_usb_handle >= 0) {
                uint32_t discard;
                // Throws away mail left in the box, so it is not taken for a command.
                HIO2ReadMailbox(g_usb_handle, &discard);
                g_mail_waiting = 0;
                g_connected = 1;
            }
        }
        return;
    }
    // While a picture is under way the mail belongs to RunTransfer, and reading it here would lose
    // a chunk request.
    if (g_grabStatus != GRAB_NOT_TRANSFERING || !g_mail_waiting) return;
    if (!HIO2ReadMailbox(g_usb_handle, &g_mail)) {
        g_mail_waiting = 0;
        return;
    }
    g_mail_waiting = 0;
    // A mail of 0x00020000 gives 2, a picture from the external buffer.
    switch ((g_mail >> 16) & 0xFF) {
        case kCommandEcho: SendMail(g_mail); break;
        case kCommandXFB: StartPicture(GRAB_FROM_XFB); break;
        case kCommandEFB: StartPicture(GRAB_FROM_EFB); break;
        case kCommandSizes:
            SendSizes();
            SendMail(g_mail);
            break;
        case kCommandScale1:
        case kCommandScale2: {
            const uint16_t scale = ((g_mail >> 16) & 0xFF) == kCommandScale1 ? 1 : 2;
            // Height comes first. Scale 2 makes the reported size 1280 x 896; both calls pass the
            // same scale because they set one shared value.
            SCREENSHOTSetEFBSize(448, 640, scale);
            SCREENSHOTSetXFBSize(448, 640, scale);
            SendSizes();
            // Answers with the mail of the sizes command, 0x00040000, instead of echoing the scale
            // command, because a size record has just been sent.
            SendMail(kCommandSizes << 16);
            break;
        }
        // Unknown commands get no reply.
        default: break;
    }
}

void SCREENSHOTCaptureEFB(uint8_t* workBuffer, uint32_t workBufferSize) {
    if (workBufferSize > 8192) OSPanic("Wii_Screenshot", __LINE__, "");
    if (!g_connected || g_grabSource != GRAB_FROM_EFB) return;
    // Pending starts a picture and rendering continues one between tiles; the remaining states do
    // not outlast a RunTransfer call.
    if (g_grabStatus == GRAB_PENDING || g_grabStatus == GRAB_RENDERING) RunTransfer(workBuffer);
}

void SCREENSHOTCaptureXFB(uint8_t* frameBuffer) {
    if (!g_connected || g_grabSource != GRAB_FROM_XFB) return;
    // The frame buffer goes in as the handler's buffer, and SendXFBChunk reads the picture
    // directly from it.
    if (g_grabStatus == GRAB_PENDING || g_grabStatus == GRAB_RENDERING) RunTransfer(frameBuffer);
}

void SCREENSHOTSetEFBSize(uint16_t height, uint16_t width, uint16_t scale) {
    // Shared with SCREENSHOTSetXFBSize, so the later call decides the number of passes. A picture
    // already running keeps the count it took at its start.
    s_ScreenScale = scale;
    s_ScreenEFBHeight = uint16_t(height * scale);
    s_ScreenEFBWidth = uint16_t(width * scale);
    s_ScreenEFBSize = uint32_t(s_ScreenEFBWidth) * s_ScreenEFBHeight * 3u;
}

void SCREENSHOTSetXFBSize(uint16_t height, uint16_t width, uint16_t scale) {
    s_ScreenScale = scale;
    s_ScreenXFBHeight = uint16_t(height * scale);
    s_ScreenXFBWidth = uint16_t(width * scale);
    s_ScreenXFBSize = uint32_t(s_ScreenXFBWidth) * s_ScreenXFBHeight * 2u;
}

void SCREENSHOTSetRenderModeObj(const GXRenderModeObj* renderMode, uint16_t scale) {
    SCREENSHOTSetXFBSize(renderMode->xfbHeight, renderMode->fbWidth, scale);
    // The framebuffer width serves both sizes; the heights come from separate fields.
    SCREENSHOTSetEFBSize(renderMode->efbHeight, renderMode->fbWidth, scale);
}
