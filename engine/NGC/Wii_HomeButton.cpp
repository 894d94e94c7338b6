// The home-button menu: loading its data, watching HOME, the menu frame and the unavailability icon.
#include "engine/NGC/Wii_HomeButton.h"

#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/QorMalloc.h"
#include "engine/QorStream.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "platform/cx/cx.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/tpl/tpl.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

// Loads the home menu's layout, sounds and texts from disc, hands them to the HBM library, and
// runs the menu or a fading refusal icon over the game. HomeButtonStartup does the loading and
// inserts the poll thread, whose calls step PollThreadState from the HOME press to the closed
// menu. HomeButtonDisplay then starts either the menu thread or the icon thread. A non-null
// HomeButtonUpdateThreadPtr is the shared sign that the menu is open: the menu thread clears it on
// closing, and the poll thread waits for that. The menu programs GX directly, so each of its steps
// ends by putting the draw layer's state back.
HBMDataInfo hbmInfo;
HBMControllerData conData;
int HomeButtonEnabled = 0;
int AllowHomeButtonButtonPress = 0;
int EnableHomeButtonPollThread = 0;
// 0 waits for HOME, 2 opens the menu, 3 waits for it to close, and 4 lets one call pass before
// HOME is watched again.
int PollThreadState = 0;
int HomeButtonControllerID = 0;
s_thread* HomeButtonUpdateThreadPtr = nullptr;
s_thread* HomeButtonPollThreadPtr = nullptr;
s_thread* HomeButtonNoAvailThreadPtr = nullptr;
// What SetGamePause(1) returned when the menu opened; closing hands it back to SetGamePause.
int g_GameAlreadyPaused = 0;
s_texture* HomeButtonNoAvailTexture = nullptr;
// 0 fades the icon in, 1 holds it at full strength, 2 fades it out.
int HomeButtonIconStatus = 0;
float HomeButtonIconTime = 0.0f;
// Raised before a read is issued and dropped by its completion callback; HomeButtonFileLoad waits
// on it.
int HomeButtonFileIO = 0;
int sTvmode = 0;

namespace {

HomeButtonCallback StartCallback = nullptr;
HomeButtonCallback EndCallback = nullptr;
// The icon texture is created from image data in this file, so the file is kept while the texture
// exists and freed after it.
void* sIconTplFile = nullptr;
TPLPalette sIconTpl;
void* sound_data_ptr = nullptr;
void* sound_buf = nullptr;
int32_t HomeButtonFileResult = 0;

// Render-mode sizes that scale the menu's projection: frame-buffer 608 x 456 centred in the screen.
constexpr float viWidth = 670.0f, viWidthWide = 686.0f, viWidthWide_Pal = 682.0f;
constexpr float viHeight = 456.0f, viHeight_Pal = 542.0f;

// Indexed by the console language, 0 to 6; FillHbmInfo turns a larger value into 0 to stay inside
// the table.
const char* const kLayoutFiles[] = {"/LZ77_homeBtn.arc",     "/LZ77_homeBtn_ENG.arc", "/LZ77_homeBtn_GER.arc",
                                    "/LZ77_homeBtn_FRA.arc", "/LZ77_homeBtn_SPA.arc", "/LZ77_homeBtn_ITA.arc",
                                    "/LZ77_homeBtn_NED.arc"};


// The result is stored before the flag drops, because the waiting loader reads it as soon as it
// sees the flag clear.
void FileLoadCallback(int32_t result, DVDFileInfo*) {
    HomeButtonFileResult = result;
    HomeButtonFileIO = 0;
}

// The name brings its own leading slash, giving for example HomeButton2/home.csv, relative to the
// directory HomeButtonStartup has changed to.
void* LoadFile(const char* name, uint32_t* size) {
    char path[64];
    std::snprintf(path, sizeof path, "HomeButton2%s", name);
    return HomeButtonFileLoad(path, size);
}

// Takes over the input buffer and frees it whether or not the unpacking succeeds, so a LoadFile
// call can be nested directly in the argument. The caller owns the returned block; size goes in as
// the packed length and comes out as the unpacked one, unchanged on failure.
void* Decompress(void* buffer, uint32_t* size, bool lz) {
    if (!buffer) return nullptr;
    const uint32_t srcLen = size ? *size : 0;
    void* out = nullptr;
    // Every block the menu reads starts with a 4-byte tag: a shorter one is damaged.
    if (srcLen >= CX_HEADER_SIZE && CXGetUncompressedSize(buffer) >= 4) {
        const uint32_t length = CXGetUncompressedSize(buffer);
        // Rounded up to whole 32-byte cache lines, for example 100 to 128, so the flush below
        // touches no neighbouring allocation.
        out = QorAlignedMalloc((length + 31u) & ~31u, 32, "Malloc", "Wii_HomeButton", __LINE__);
        // A failed allocation is given an error code too, so it leaves by the same path as damaged
        // data.
        const int32_t r = !out ? -1
                          : lz ? CXUncompressLZBounded(buffer, srcLen, out, length)
                               : CXUncompressHuffmanBounded(buffer, srcLen, out, length);
        if (r != 0 && out) {
            QorFree(out);
            out = nullptr;
        }
        if (out && size) *size = length;
        // The CPU has just written this data; the flush moves it from the cache to main memory,
        // where hardware that bypasses the cache reads it.
        if (out) DCFlushRange(out, length);
    }
    QorFree(buffer);
    return out;
}

// Takes the pointer by reference and leaves it null, so a repeated shutdown finds nothing to free.
void FreeBuffer(void*& p) {
    if (p) QorFree(p);
    p = nullptr;
}

bool GetTplTexture(const TPLPalette* tpl, s_texture** out, uint32_t index) {
    const TPLDescriptor* d = TPLGet(tpl, index);
    *out = nullptr;
    if (!d) return false;
    if (d->format != GX_TF_RGB565 && d->format != GX_TF_RGB5A3) return false;  // not a format the icon draws
    // Both accepted formats use 16 bits a pixel, but only RGB5A3 can carry alpha.
    const uint32_t flags = d->format == GX_TF_RGB5A3 ? TF_Has_Alpha : 0;
    *out = TextureCreate(d->width, d->height, 16, flags, const_cast<uint8_t*>(d->data), nullptr);
    return *out != nullptr;
}

// Loads the menu's data; false (everything freed) when a file is missing or damaged.
bool FillHbmInfo() {
    std::memset(&hbmInfo, 0, sizeof hbmInfo);
    // Allocations from here to the pop come from this heap; there is no early return between the
    // two, so push and pop stay paired.
    QorHeapPush(SystemExtraHeap);
    int region = SCGetLanguage();
    if (region > 6) region = 0;
    hbmInfo.region = region;
    uint32_t size = 0;
    // The size goes by address, so Decompress reads the length LoadFile has just stored. After a
    // failed load it returns on the null buffer before looking at the size, which may still be an
    // earlier file's.
    hbmInfo.layoutBuf = DecompressLZ(LoadFile(kLayoutFiles[region], &size), &size);
    hbmInfo.spkSeBuf = DecompressHuff(LoadFile("/Huf8_SpeakerSe.arc", &size), &size);
    hbmInfo.msgBuf = LoadFile("/home.csv", &size);
    hbmInfo.configBuf = LoadFile("/config.txt", &hbmInfo.configBufSize);
    hbmInfo.sound_callback = [](int, int) { return 0; };
    hbmInfo.backFlag = 1;
    hbmInfo.cursor = 0;
    hbmInfo.messageFlag = 0;
    hbmInfo.frameDelta = 1.0f;
    // 26/19 is 416/304, the ratio of the wide and normal half widths in MenuProjection, which also
    // takes any x other than 1 as the sign of a wide screen.
    hbmInfo.adjust = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? KPADVec2{26.0f / 19.0f, 1.0f} : KPADVec2{1.0f, 1.0f};
    hbmInfo.mem = QorAlignedMalloc(HOME_MEM_SIZE, 32, "Malloc", "Wii_HomeButton", __LINE__);
    if (hbmInfo.mem) std::memset(hbmInfo.mem, 0, HOME_MEM_SIZE);
    hbmInfo.memSize = HOME_MEM_SIZE;
    hbmInfo.pAllocator = nullptr;
    for (int slot = 0; slot < 4; ++slot) {
        uint32_t type = 0;
        int32_t result = 0;
        ContGetStatus(slot, &type, &result);
        conData.wiiCon[slot].pos = {0.0f, 0.0f};
        conData.wiiCon[slot].use_devtype = type == WPAD_DEV_CLASSIC ? WPAD_DEV_CLASSIC : 0;
        conData.wiiCon[slot].kpad = nullptr;
    }
    bool ok = HBMCreate(&hbmInfo) != 0;
    if (ok) {
        HBMSetAdjustFlag(1);
        // The sounds are loaded only once the menu itself has been created; without their work
        // buffer the whole load counts as failed.
        sound_data_ptr = DecompressHuff(LoadFile("/Huf8_HomeButtonSe.arc", &size), &size);
        sound_buf = QorAlignedMalloc(HOME_SOUND_BUF_SIZE, 32, "Malloc", "Wii_HomeButton", __LINE__);
        ok = sound_buf && HBMCreateSound(sound_data_ptr, sound_buf, HOME_SOUND_BUF_SIZE) != 0;
    }
    QorHeapPop();
    return ok;
}

// The classic controller's D-pad and left stick move the cursor; true when it moved.
bool ClassicCursor(const KPADStatus& k, KPADVec2* pos) {
    // The diagonal step is the straight one divided by the square root of two, so the cursor
    // travels equally fast in all eight directions. Crossing from -1 to 1 takes 57 straight steps.
    constexpr float step = 0.03515625f, diagonal = 0.024858983f;
    float dx = 0.0f, dy = 0.0f;
    // The mask keeps just the four direction bits, so other held buttons do not spoil the match.
    // Opposite directions held together match no case and add nothing.
    switch (k.ex_status.cl.hold & 0xC003) {
        case WPAD_CL_BUTTON_UP: dy = -step; break;
        case WPAD_CL_BUTTON_LEFT: dx = -step; break;
        case WPAD_CL_BUTTON_DOWN: dy = step; break;
        case WPAD_CL_BUTTON_RIGHT: dx = step; break;
        case WPAD_CL_BUTTON_UP | WPAD_CL_BUTTON_LEFT: dx = dy = -diagonal; break;
        case WPAD_CL_BUTTON_UP | WPAD_CL_BUTTON_RIGHT: dx = diagonal, dy = -diagonal; break;
        case WPAD_CL_BUTTON_DOWN | WPAD_CL_BUTTON_LEFT: dx = -diagonal, dy = diagonal; break;
        case WPAD_CL_BUTTON_DOWN | WPAD_CL_BUTTON_RIGHT: dx = dy = diagonal; break;
        default: break;
    }
    bool moved = dx != 0.0f || dy != 0.0f;
    pos->x += dx;
    pos->y += dy;
    // 1 / 28.444445 is 0.03515625, so a stick value of 1.0 moves the cursor exactly one D-pad
    // step. Stick and D-pad movements add up.
    float sx = k.ex_status.cl.lstick.x / 28.444445f, sy = k.ex_status.cl.lstick.y / 28.444445f;
    sx = sx > 1.0f ? 1.0f : sx < -1.0f ? -1.0f : sx;
    sy = sy > 1.0f ? 1.0f : sy < -1.0f ? -1.0f : sy;
    if (sx != 0.0f || sy != 0.0f) {
        pos->x += sx;
        // Subtracted because stick up is positive while the cursor's y grows downwards.
        pos->y -= sy;
        moved = true;
    }
    pos->x = pos->x > 1.0f ? 1.0f : pos->x < -1.0f ? -1.0f : pos->x;
    pos->y = pos->y > 1.0f ? 1.0f : pos->y < -1.0f ? -1.0f : pos->y;
    // Reports input rather than a change of position: pushing against the edge still returns true,
    // which keeps the pointer from taking the cursor over.
    return moved;
}

// Sets GX up for the menu's plain coloured, untextured drawing. It bypasses the draw layer, so
// HomeButtonProcessThread has to repair that layer's state before it returns.
void MenuProjection() {
    Mtx identity;
    MTXIdentity(identity);
    // The menu uses matrix slot 3, so slot 0, which RestoreEngineGraphics selects again, is not
    // overwritten here.
    GXLoadPosMtxImm(identity, GX_PNMTX3);
    const bool wide = hbmInfo.adjust.x != 1.0f;
    const float height = sTvmode == 1 ? viHeight_Pal : viHeight;
    const float width = wide ? (sTvmode == 1 ? viWidthWide_Pal : viWidthWide) : viWidth;
    // Half the visible height: 228 for the 456-line mode and 228 * 542 / 456 = 271 for PAL.
    const float halfH = 228.0f * (height / 456.0f);
    // Half the visible width: 304 on a normal screen, 416 on wide PAL and 416 * 686 / 682, about
    // 418.4, on wide NTSC.
    const float halfW = wide ? 416.0f * (width / 682.0f) : 304.0f * (width / 670.0f);
    Mtx44 projection;
    // Top is positive and the limits are symmetric, so the origin lies at the screen centre with y
    // pointing up.
    MTXOrtho(projection, halfH, -halfH, -halfW, halfW, 0.0f, 500.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    HBMSetAdjustFlag(0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX3);
}

void RestoreEngineGraphics() {
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    DrawSetupDefaultVertFormat();
    GXSetCurrentMtx(GX_PNMTX0);
    const uint32_t combine = DrawContext.combineMode;
    // The recorded mode is made to differ from the one set next, so a comparison with it cannot
    // make the setter skip the hardware.
    DrawContext.combineMode = 0xFFFFFFFFu;
    DrawSetCombineMode(combine);
}

}  // namespace

// Reads a whole file and returns only when the read has ended. The caller owns the buffer and
// frees it with QorFree; null means the open, the allocation or the read failed.
void* HomeButtonFileLoad(const char* path, uint32_t* size) {
    DVDFileInfo info;
    if (!DVDOpen(path, &info)) return nullptr;
    const uint32_t length = info.length;
    // Disc reads need a 32-byte aligned buffer and a length in multiples of 32. A 100-byte file is
    // read as 128 bytes, while the size handed back stays 100.
    void* buffer = QorAlignedMalloc((length + 31u) & ~31u, 32, "Malloc", "Wii_HomeButton", __LINE__);
    if (size) *size = length;
    if (!buffer) {
        DVDClose(&info);
        return nullptr;
    }
    // Must come before the read is issued: the callback could otherwise clear the flag first and
    // leave the loop below waiting for ever.
    HomeButtonFileIO = 1;
    HomeButtonFileResult = 0;
    if (!DVDReadAsyncPrio(&info, buffer, int32_t((length + 31u) & ~31u), 0, FileLoadCallback, 2)) {
        HomeButtonFileIO = 0;
        HomeButtonFileResult = -1;
    }
    // The wait keeps polling reset and power, so both buttons still work during a slow or stuck
    // read.
    while (HomeButtonFileIO) {
        HardwareResetCheck();
        if (HardwareGetPowerButtonStatus()) {
            HardwareBlackout(1);
            OSShutdownSystem();
        }
    }
    DVDClose(&info);
    // The read asked for the rounded length, so a good result may exceed the file's length; errors
    // are negative and fall below it.
    if (HomeButtonFileResult < int32_t(length)) {  // a refused or failed read
        QorFree(buffer);
        return nullptr;
    }
    return buffer;
}

void* DecompressLZ(void* buffer, uint32_t* size) { return Decompress(buffer, size, true); }
void* DecompressHuff(void* buffer, uint32_t* size) { return Decompress(buffer, size, false); }

void HomeButtonStartup(const char* directory) {
    // The current directory is put back at the end on both the success and the failure path.
    char saved[FILE_NAME_LENGTH];
    FileGetDirectory(saved);
    // The video library is already up (hardware power-on); starting it again would drop the retrace
    // callback and count.
    const uint32_t format = VIGetTvFormat();
    if (format == VI_NTSC) sTvmode = 0;
    else if (format == VI_PAL) sTvmode = 1;
    else OSPanic("Wii_HomeButton", __LINE__, "VIGetTvFormat(): invalid TV format\n");
    FileChangeDirectory(directory && directory[0] ? directory : "");
    // A second start-up loads the icon afresh: the one loaded before is released first.
    if (HomeButtonNoAvailTexture) TextureFree(HomeButtonNoAvailTexture);
    HomeButtonNoAvailTexture = nullptr;
    if (sIconTplFile) QorFree(sIconTplFile);
    sIconTplFile = nullptr;
    uint32_t size = 0;
    // The icon is optional, but a damaged one (a file that does not bind, or an image the icon cannot
    // draw) is damage like any other and turns the menu off.
    bool iconDamaged = false;
    sIconTplFile = LoadFile("/homeBtnIcon.tpl", &size);
    if (sIconTplFile) {
        iconDamaged = !TPLBind(&sIconTpl, sIconTplFile, size);
        if (!iconDamaged) {
            // The new image may lie at an address whose old texels are still in the texture cache.
            GXInvalidateTexAll();
            iconDamaged = !GetTplTexture(&sIconTpl, &HomeButtonNoAvailTexture, 0);
        }
        if (iconDamaged) {
            QorFree(sIconTplFile);
            sIconTplFile = nullptr;
        }
    }
    // A missing icon file leaves iconDamaged false, so the menu still loads and only the icon goes
    // undrawn.
    if (!iconDamaged && FillHbmInfo()) {
        HomeButtonPollThreadPtr =
            ThreadInsertPriorityDebug("HBMPollThread", nullptr, nullptr, HomeButtonPollThread, nullptr, 6300);
        HomeButtonEnable(1);
        EnableHomeButtonPollThread = 1;
    } else {
        DEBUG_PRINT("HomeButtonStartup: the home button menu's data is missing or damaged; the menu is off\n");
        // Off whatever an earlier start-up turned on.
        EnableHomeButtonPollThread = 0;
        // Frees whatever FillHbmInfo had loaded before it failed; the buffers that were never
        // obtained are null and are passed over.
        HomeButtonShutdown();
    }
    FileChangeDirectory(saved);
}

// The library is shut down before the buffers it was given are freed.
void HomeButtonShutdown() {
    HBMDeleteSound();
    HBMDelete();
    FreeBuffer(hbmInfo.mem);
    FreeBuffer(hbmInfo.layoutBuf);
    FreeBuffer(hbmInfo.spkSeBuf);
    FreeBuffer(hbmInfo.msgBuf);
    FreeBuffer(hbmInfo.configBuf);
    FreeBuffer(sound_data_ptr);
    FreeBuffer(sound_buf);
    std::memset(&hbmInfo, 0, sizeof hbmInfo);
}

// Either callback may be null. The start one runs one poll call before the menu is opened, the end
// one once it is found closed.
void HomebuttonRegisterFuncs(HomeButtonCallback start, HomeButtonCallback end) {
    StartCallback = start;
    EndCallback = end;
}

// Presses are let through even when flag is 0: the poll thread then still sees HOME and answers
// with the refusal icon instead of the menu.
void HomeButtonEnable(int flag) {
    // Under the disc-error screen HOME stays refused until the handling ends.
    if (!HardwareErrorActive) AllowHomeButtonButtonPress = 1;
    HomeButtonEnabled = flag;
}

int HomeButtonMenuIsActive() { return HomeButtonUpdateThreadPtr ? 1 : 0; }

int HomeButtonWasPressed() {
    for (int slot = 0; slot < 4; ++slot) {
        uint32_t type = 0;
        int32_t result = 0;
        ContGetStatus(slot, &type, &result);
        if (result != 0) continue;
        const KPADStatus* k = ContGetRawData(slot);
        if (!k) continue;
        // The newly pressed buttons must be HOME alone; HOME going down together with another
        // button does not count. The lowest slot that matches wins.
        if (k->trig == WPAD_BUTTON_HOME ||
            (k->dev_type == WPAD_DEV_CLASSIC && k->ex_status.cl.trig == WPAD_CL_BUTTON_HOME)) {
            HomeButtonControllerID = slot;
            return 1;
        }
    }
    return 0;
}

void HomeButtonDisplay() {
    // The menu is refused while it is disabled or a fade is running; the icon is shown instead.
    if (HomeButtonEnabled && !DrawFading()) {
        g_GameAlreadyPaused = SetGamePause(1);
        HBMInit();
        HomeButtonUpdateThreadPtr =
            ThreadInsertPriorityDebug("HBMProcessThread", nullptr, nullptr, HomeButtonProcessThread, nullptr, 4099);
        KPADEnableDPD(HomeButtonControllerID);
        for (int slot = 0; slot < 4; ++slot) KPADEnableDPD(slot);
        return;
    }
    if (!HomeButtonNoAvailThreadPtr)
        HomeButtonNoAvailThreadPtr = ThreadInsertPriorityDebug("HBMNoAvailThread", nullptr, nullptr,
                                                               HomeButtonNoAvailThread, nullptr,
                                                               IsHardwareErrorMsgOn() ? 3396 : 4099);
    // Also reached when the icon is already up, so another refused press restarts its fade from
    // the beginning.
    HomeButtonIconTime = 0.0f;
    HomeButtonIconStatus = 0;
}

void HomeButtonPollThread(s_thread*, void*) {
    if (!EnableHomeButtonPollThread || !AllowHomeButtonButtonPress) return;
    // A refused press goes straight to the icon and leaves PollThreadState alone, so neither
    // callback runs.
    if (!HomeButtonEnabled && HomeButtonWasPressed()) {
        HomeButtonDisplay();
        return;
    }
    switch (PollThreadState) {
        case 0:
            if (HomeButtonWasPressed()) {
                // The menu opens on the next call, after the start callback has run.
                PollThreadState = 2;
                if (StartCallback) StartCallback();
            }
            break;
        case 2:
            VISetBlack(0);
            for (int slot = 0; slot < 4; ++slot) KPADEnableDPD(slot);
            FadeShow = 0;
            HomeButtonDisplay();
            // Set even if a fade made HomeButtonDisplay show the icon: the next call then finds no
            // menu open and runs the end callback and the resumes, so the start callback still
            // gets its counterpart.
            PollThreadState = 3;
            break;
        case 3:
            if (!HomeButtonMenuIsActive()) {
                PollThreadState = 4;
                FadeShow = 1;
                if (EndCallback) EndCallback();
                QorStreamManager.Resume();
                SfxResume();
            }
            break;
        case 4:
            PollThreadState = 0;
            break;
        default:
            break;
    }
}

// One step of the open menu: it gathers controller input, advances the menu, then either draws it
// or closes it. Input and projection are set up again on each call.
void HomeButtonProcessThread(s_thread* thread, void*) {
    static int resetWasDown = 0;
    PadDisabled = 1;
    MenuProjection();
    QorStreamManager.Pause();
    for (int slot = 0; slot < 4; ++slot) {
        uint32_t type = 0;
        int32_t result = 0;
        ContGetStatus(slot, &type, &result);
        HBMKPadData& c = conData.wiiCon[slot];
        // Busy and transfer errors keep the controller in the menu; any other error takes it out
        // by clearing its data pointer.
        if (result != 0 && result != WPAD_ERR_BUSY && result != WPAD_ERR_TRANSFER) {
            c.kpad = nullptr;
            continue;
        }
        c.kpad = ContGetRawData(slot);
        c.use_devtype = type;
        bool moved = false;
        if (c.kpad && (type == WPAD_DEV_CLASSIC || type == WPAD_DEV_MOTION_CLASSIC))
            moved = ClassicCursor(*c.kpad, &c.pos);
        // Without a valid pointer reading the old position stays, so the cursor rests where it was
        // when the remote points away from the screen.
        if (!moved && c.kpad && c.kpad->dpd_valid_fg > 0) c.pos = c.kpad->pos;
    }
    const int resetDown = OSGetResetButtonState();
    // Reset must be down on two calls running. Clearing the flag afterwards means a button held
    // for four calls starts the blackout on the second and the fourth.
    if (resetWasDown && resetDown) {
        HBMStartBlackOut();
        resetWasDown = 0;
    } else {
        resetWasDown = resetDown;
    }
    // A negative result means the menu is still running; zero or more means it has finished and a
    // selection can be read.
    if (HBMCalc(&conData) >= 0) {
        const int selection = HBMGetSelectBtnNum();
        if (selection == HBM_SELECT_HOMEMENU) {
            OSReturnToMenu();
        } else if (selection == HBM_SELECT_RESET) {
            OSRestart(0);
        }
        // The rest of this call still runs after the kill, and it must: it gives back the pads,
        // the pause state and the graphics.
        ThreadKill(thread);
        for (int slot = 0; slot < 4; ++slot) KPADDisableDPD(slot);
        VISetBlack(0);
        PadDisabled = 0;
        // This is what lets the poll thread leave state 3.
        HomeButtonUpdateThreadPtr = nullptr;
        SetGamePause(g_GameAlreadyPaused);
    } else {
        HBMUpdateSound();
        HBMDraw();
    }
    // MenuProjection loaded its matrix straight into GX, so the draw layer's record of the current
    // projection no longer holds.
    DrawSetProjection(DC_PROJ_INVALID);
    if (HardwareGetPowerButtonStatus()) {
        HardwareBlackout(1);
        OSShutdownSystem();
    }
    RestoreEngineGraphics();
}

void HomeButtonNoAvailThread(s_thread* thread, void*) {
    // The icon gives way as soon as the menu opens.
    if (HomeButtonMenuIsActive()) {
        ThreadKill(thread);
        HomeButtonNoAvailThreadPtr = nullptr;
        return;
    }
    HomeButtonIconTime += RealDeltaTime;
    float alpha = 255.0f;
    if (HomeButtonIconStatus == 0) {
        // Rises from 0 to 255 over the first 0.25 of the timer: at 0.1 it is 102. A long frame can
        // overshoot, hence the clamp.
        alpha = 255.0f * HomeButtonIconTime / 0.25f;
        if (alpha > 255.0f) alpha = 255.0f;
        if (HomeButtonIconTime >= 0.25f) HomeButtonIconStatus = 1;
    } else if (HomeButtonIconStatus == 1) {
        if (HomeButtonIconTime >= 1.25f) HomeButtonIconStatus = 2;
    } else {
        // Falls from 255 at 1.25 to 0 at 1.5: at 1.375 it is 127.5, drawn as 127. Later times end
        // the thread before a negative value could be drawn.
        alpha = 255.0f - 255.0f * (HomeButtonIconTime - 1.25f) / 0.25f;
        if (HomeButtonIconTime >= 1.5f) {
            ThreadKill(thread);
            HomeButtonNoAvailThreadPtr = nullptr;
            return;
        }
    }
    // Checked after the timer has advanced, so the thread ends on time even when there is no image
    // to draw.
    if (!HomeButtonNoAvailTexture || !HomeButtonNoAvailTexture->file.maps) return;
    // What each setter returns is kept and passed back to it after the draw, in reverse order, so
    // later drawing is not affected.
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t combine = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const float depth = DrawSetConstantZ(0.0f);
    const uint32_t zmode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    // White, with the alpha in the lowest byte: 102 gives 0xFFFFFF66.
    const uint32_t color = DrawSetFlatColor(0xFFFFFF00u | uint32_t(alpha < 0.0f ? 0.0f : alpha));
    DrawSetTexture(HomeButtonNoAvailTexture, 0);
    DrawTexture(48.0f, 48.0f, 1.0f, 1.0f, 0.0f);
    DrawSetFlatColor(color);
    DrawSetZBufferMode(zmode);
    DrawSetConstantZ(depth);
    DrawSetCombineMode(combine);
    DrawSetProjection(projection);
}
