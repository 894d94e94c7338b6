// The window backend: picture, pacing, live controllers and sound on SDL2.
#include "platform/host/HostWindow.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/host/DisplayPng.h"
#include "platform/host/HostOutputs.h"
#include "platform/os/Sanitized.h"
#include "platform/os/os.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

constexpr int PICTURE_WIDTH = 640;  // the first window size, until the console shows a picture
constexpr int PICTURE_HEIGHT = 448;
constexpr auto RETRACE_PERIOD = std::chrono::nanoseconds(1000000000 / 60);

// Sound: a stereo pair of 16-bit samples is 4 bytes. Playback starts once a few video frames of sound
// are queued and the queue is never let grow past about 100 ms.
constexpr uint32_t AUDIO_PAIR_BYTES = 4;
constexpr uint32_t AUDIO_LEAD_BYTES = AI_SAMPLE_RATE / 60 * 3 * AUDIO_PAIR_BYTES;
constexpr uint32_t AUDIO_MAX_BYTES = AI_SAMPLE_RATE / 10 * AUDIO_PAIR_BYTES;

// Keyboard and mouse: what each key holds on remote 0 (with its nunchuk) and on pad 0.
struct KeyBinding {
    SDL_Scancode key;
    uint32_t remote;
    uint16_t pad;
};
const KeyBinding kKeys[] = {
    {SDL_SCANCODE_LEFT, WPAD_BUTTON_LEFT, PAD_BUTTON_LEFT},
    {SDL_SCANCODE_RIGHT, WPAD_BUTTON_RIGHT, PAD_BUTTON_RIGHT},
    {SDL_SCANCODE_UP, WPAD_BUTTON_UP, PAD_BUTTON_UP},
    {SDL_SCANCODE_DOWN, WPAD_BUTTON_DOWN, PAD_BUTTON_DOWN},
    {SDL_SCANCODE_SPACE, WPAD_BUTTON_A, PAD_BUTTON_A},
    {SDL_SCANCODE_B, WPAD_BUTTON_B, PAD_BUTTON_B},
    {SDL_SCANCODE_1, WPAD_BUTTON_1, 0},
    {SDL_SCANCODE_2, WPAD_BUTTON_2, 0},
    {SDL_SCANCODE_EQUALS, WPAD_BUTTON_PLUS, 0},
    {SDL_SCANCODE_KP_PLUS, WPAD_BUTTON_PLUS, 0},
    {SDL_SCANCODE_MINUS, WPAD_BUTTON_MINUS, 0},
    {SDL_SCANCODE_KP_MINUS, WPAD_BUTTON_MINUS, 0},
    {SDL_SCANCODE_H, WPAD_BUTTON_HOME, 0},
    {SDL_SCANCODE_C, WPAD_BUTTON_C, 0},
    {SDL_SCANCODE_Z, WPAD_BUTTON_Z, PAD_BUTTON_Z},
    {SDL_SCANCODE_X, 0, PAD_BUTTON_X},
    {SDL_SCANCODE_Y, 0, PAD_BUTTON_Y},
    {SDL_SCANCODE_RETURN, 0, PAD_BUTTON_START},
    {SDL_SCANCODE_Q, 0, PAD_BUTTON_L},
    {SDL_SCANCODE_E, 0, PAD_BUTTON_R},
};
constexpr SDL_Scancode KEY_FULLSCREEN = SDL_SCANCODE_F11;
constexpr SDL_Scancode KEY_RESET = SDL_SCANCODE_F12;
constexpr int8_t KEY_STICK = 127;  // a held stick key pushes the pad's stick fully

// Game controllers: what each button holds on its pad.
struct ButtonBinding {
    SDL_GameControllerButton button;
    uint16_t pad;
};
const ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_BUTTON_Z},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
};
constexpr uint8_t TRIGGER_CLICK = 240;  // an analog trigger this far in also clicks its L or R button

struct LiveController {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
};

// A picture handed to the presenting thread: the shown frame buffer's bytes (YUYV), or none.
struct Picture {
    std::vector<uint8_t> xfb;  // reserved for the largest picture before the game starts
    uint32_t width = 0, height = 0;
    bool shown = false;  // a frame buffer is shown (else the window is black)
    BOOL black = TRUE;
};

struct WindowState {
    HostWindowSettings settings;
    SDL_Window* window = nullptr;
    // The presenting thread owns the window's surface: it converts each picture the retrace hands over into
    // words of the window's own layout and puts them on the window (on X11 an image in memory shared with
    // the server) while the game goes on with its next frame. `renderLock` is held around every call on the
    // window's surface and around the reading of the window's events (SDL makes the surface again after a
    // size or mode change it reads from the event queue).
    std::thread presenter;
    std::mutex renderLock;
    bool surfaceMade = false;
    std::vector<uint32_t> xrgb;  // the converted picture, reserved for the largest before the game starts
    SDL_Surface* picture = nullptr;  // over `xrgb`, made again when the picture's size changes
    int pictureSurfaceW = 0, pictureSurfaceH = 0;
    Picture presented;  // the presenting thread's own
    // The hand-over: the latest picture not yet taken (a newer one replaces it), under `pictureLock`.
    std::mutex pictureLock;
    std::condition_variable pictureReady;
    Picture handed;
    bool pending = false;
    bool stop = false;
    bool started = false, startFailed = false;
    std::string startError;
    // The picture's size as the game last showed it (the pointer is placed over it); the game's thread's.
    int pictureW = PICTURE_WIDTH, pictureH = PICTURE_HEIGHT;
    std::chrono::steady_clock::time_point nextFrame;
    bool eventsPutOff = false;  // the last retrace found a picture being presented and read no events
    bool fullscreen = false;
    // Live input.
    bool keys[SDL_NUM_SCANCODES] = {};
    bool mouseLeft = false, mouseRight = false;
    bool mouseInWindow = false;
    int mouseX = 0, mouseY = 0;
    bool resetDown = false;
    LiveController ports[CONTROLLER_SLOTS];
    // Sound.
    SDL_AudioDeviceID audio = 0;
    bool audioPlaying = false;
};

WindowState* s_Window = nullptr;
bool s_ExitHandlerSet = false;

// Stick axis to the pad's -128..127 (SDL's vertical axes grow downwards, the pad's upwards).
int8_t PadAxis(int16_t v, bool vertical) {
    const int up = vertical ? (v == -32768 ? 32767 : -int(v)) : int(v);
    return int8_t(up >> 8);
}
uint8_t PadTrigger(int16_t v) { return v <= 0 ? 0 : uint8_t((int(v) * 255 + 16383) / 32767); }

// The pointer in -1..1 over the picture (y grows downwards), or false outside it.
bool PointerOverPicture(const WindowState& w, float* x, float* y) {
    if (!w.mouseInWindow) return false;
    int winW = 0, winH = 0;
    SDL_GetWindowSize(w.window, &winW, &winH);
    const HostPictureRect r = HostWindowFitPicture(winW, winH, w.pictureW, w.pictureH);
    if (r.w <= 0 || r.h <= 0 || w.mouseX < r.x || w.mouseY < r.y || w.mouseX >= r.x + r.w || w.mouseY >= r.y + r.h)
        return false;
    *x = (float(w.mouseX - r.x) + 0.5f) / float(r.w) * 2.0f - 1.0f;
    *y = (float(w.mouseY - r.y) + 0.5f) / float(r.h) * 2.0f - 1.0f;
    return true;
}

// Sets the controllers from the live input: remote 0 with a nunchuk and pad 0 from the keyboard and the
// mouse, pads 0 to 3 from the game controllers.
void ApplyLiveInput(const WindowState& w) {
    ControllerHostRemote& remote = *ControllerHostGetRemote(0);
    remote = ControllerHostRemote();
    remote.connected = true;
    remote.devType = WPAD_DEV_NUNCHUK;
    uint16_t keyPad = 0;
    for (const KeyBinding& k : kKeys)
        if (w.keys[k.key]) {
            remote.buttons |= k.remote;
            keyPad |= k.pad;
        }
    if (w.mouseLeft) remote.buttons |= WPAD_BUTTON_A, keyPad |= PAD_BUTTON_A;
    if (w.mouseRight) remote.buttons |= WPAD_BUTTON_B, keyPad |= PAD_BUTTON_B;
    const int stickX = int(w.keys[SDL_SCANCODE_D]) - int(w.keys[SDL_SCANCODE_A]);
    const int stickY = int(w.keys[SDL_SCANCODE_W]) - int(w.keys[SDL_SCANCODE_S]);
    const int cstickX = int(w.keys[SDL_SCANCODE_L]) - int(w.keys[SDL_SCANCODE_J]);
    const int cstickY = int(w.keys[SDL_SCANCODE_I]) - int(w.keys[SDL_SCANCODE_K]);
    remote.stickX = float(stickX);
    remote.stickY = float(stickY);
    remote.pointerValid = PointerOverPicture(w, &remote.pointerX, &remote.pointerY);

    for (int port = 0; port < CONTROLLER_SLOTS; ++port) {
        ControllerHostPad& pad = *ControllerHostGetPad(port);
        const LiveController& c = w.ports[port];
        const bool keyboard = port == 0;
        pad = ControllerHostPad();
        pad.connected = keyboard || c.controller;
        if (c.controller) {
            for (const ButtonBinding& b : kButtons)
                if (c.buttons[b.button]) pad.buttons |= b.pad;
            pad.stickX = PadAxis(c.axes[SDL_CONTROLLER_AXIS_LEFTX], false);
            pad.stickY = PadAxis(c.axes[SDL_CONTROLLER_AXIS_LEFTY], true);
            pad.substickX = PadAxis(c.axes[SDL_CONTROLLER_AXIS_RIGHTX], false);
            pad.substickY = PadAxis(c.axes[SDL_CONTROLLER_AXIS_RIGHTY], true);
            pad.triggerL = PadTrigger(c.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
            pad.triggerR = PadTrigger(c.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
        }
        if (keyboard) {
            pad.buttons |= keyPad;
            if (stickX) pad.stickX = int8_t(stickX * KEY_STICK);
            if (stickY) pad.stickY = int8_t(stickY * KEY_STICK);
            if (cstickX) pad.substickX = int8_t(cstickX * KEY_STICK);
            if (cstickY) pad.substickY = int8_t(cstickY * KEY_STICK);
            if (keyPad & PAD_BUTTON_L) pad.triggerL = 255;
            if (keyPad & PAD_BUTTON_R) pad.triggerR = 255;
        }
        if (pad.triggerL >= TRIGGER_CLICK) pad.buttons |= PAD_BUTTON_L;
        if (pad.triggerR >= TRIGGER_CLICK) pad.buttons |= PAD_BUTTON_R;
    }
}

LiveController* FindController(WindowState& w, SDL_JoystickID id) {
    for (LiveController& c : w.ports)
        if (c.controller && c.id == id) return &c;
    return nullptr;
}

void AddController(WindowState& w, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        const char* name = SDL_JoystickNameForIndex(deviceIndex);
        std::fprintf(stderr, "torvane: the controller '%s' has no known mapping; it is ignored\n",
                     name ? name : "unnamed");
        return;
    }
    if (FindController(w, SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    for (LiveController& c : w.ports) {
        if (c.controller) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) return;
        c = LiveController();
        c.controller = controller;
        c.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        return;
    }
    const char* name = SDL_GameControllerNameForIndex(deviceIndex);
    std::fprintf(stderr, "torvane: the controller '%s' is ignored: four are already playing\n",
                 name ? name : "unnamed");
}

void RemoveController(WindowState& w, SDL_JoystickID id) {
    if (LiveController* c = FindController(w, id)) {
        SDL_GameControllerClose(c->controller);
        *c = LiveController();
    }
}

void ToggleFullscreen(WindowState& w) {
    w.fullscreen = !w.fullscreen;
    SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void HandleEvent(WindowState& w, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            OSHostPressPowerButton();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode key = e.key.keysym.scancode;
            if (key < 0 || key >= SDL_NUM_SCANCODES) break;
            if (key == KEY_FULLSCREEN && down && !e.key.repeat) ToggleFullscreen(w);
            if (key == KEY_RESET && down != w.resetDown) {
                w.resetDown = down;
                OSHostSetResetButton(down ? TRUE : FALSE);
            }
            w.keys[key] = down;
            break;
        }
        case SDL_MOUSEMOTION:
            w.mouseInWindow = true;
            w.mouseX = e.motion.x;
            w.mouseY = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) w.mouseLeft = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_RIGHT) w.mouseRight = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) w.mouseInWindow = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has the keyboard are never seen: release them all.
                for (bool& k : w.keys) k = false;
                w.mouseLeft = w.mouseRight = false;
                if (w.resetDown) {
                    w.resetDown = false;
                    OSHostSetResetButton(FALSE);
                }
            }
            break;
        case SDL_JOYDEVICEADDED:
            // Controllers SDL knows a mapping for come as controller events too.
            if (!SDL_IsGameController(e.jdevice.which)) AddController(w, e.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            AddController(w, e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(w, e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (LiveController* c = FindController(w, e.caxis.which))
                if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) c->axes[e.caxis.axis] = e.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (LiveController* c = FindController(w, e.cbutton.which))
                if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                    c->buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        default:
            break;
    }
}

// Converts a picture into `w.xrgb` and the surface over it (the presenting thread); false when the window
// is to be black.
bool Convert(WindowState& w, const Picture& p) {
    if (!p.shown) return false;
    if (!w.picture || w.pictureSurfaceW != int(p.width) || w.pictureSurfaceH != int(p.height)) {
        if (w.picture) SDL_FreeSurface(w.picture);
        w.xrgb.resize(size_t(p.width) * p.height);  // within the reserve: no block is made
        w.picture = SDL_CreateRGBSurfaceWithFormatFrom(w.xrgb.data(), int(p.width), int(p.height), 32,
                                                       int(p.width) * 4, SDL_PIXELFORMAT_RGB888);
        w.pictureSurfaceW = int(p.width);
        w.pictureSurfaceH = int(p.height);
    }
    if (!w.picture) return false;
    if (p.black)
        std::memset(w.xrgb.data(), 0, w.xrgb.size() * 4);
    else
        HostYuyvToXrgb(p.xfb.data(), p.width, p.height, w.xrgb.data(), p.width);
    return true;
}

// Shows the converted picture in the window, or black (the presenting thread, `renderLock` held): the
// picture as large as fits with its aspect kept, copied word for word at its own size and scaled to the
// nearest pixel otherwise, black bars around it.
void Present(WindowState& w, bool converted) {
    SDL_Surface* out = SDL_GetWindowSurface(w.window);
    if (!out) return;
    const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
    const HostPictureRect r =
        converted ? HostWindowFitPicture(out->w, out->h, w.pictureSurfaceW, w.pictureSurfaceH) : HostPictureRect{};
    if (r.w <= 0 || r.h <= 0) {
        SDL_FillRect(out, nullptr, black);
    } else {
        const SDL_Rect bars[4] = {{0, 0, out->w, r.y},
                                  {0, r.y + r.h, out->w, out->h - r.y - r.h},
                                  {0, r.y, r.x, r.h},
                                  {r.x + r.w, r.y, out->w - r.x - r.w, r.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, black);
        SDL_Rect dst = {r.x, r.y, r.w, r.h};
        if (r.w == w.pictureSurfaceW && r.h == w.pictureSurfaceH)
            SDL_BlitSurface(w.picture, nullptr, out, &dst);
        else
            SDL_BlitScaled(w.picture, nullptr, out, &dst);
    }
    SDL_UpdateWindowSurface(w.window);
}

// Makes the window's surface, then shows each picture handed over until told to stop.
void PresentPictures(WindowState& w) {
    {
        std::lock_guard<std::mutex> render(w.renderLock);
        w.surfaceMade = SDL_GetWindowSurface(w.window) != nullptr;
        std::lock_guard<std::mutex> lock(w.pictureLock);
        if (!w.surfaceMade) w.startError = SDL_GetError(), w.startFailed = true;
        w.started = true;
    }
    w.pictureReady.notify_all();
    if (!w.surfaceMade) return;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(w.pictureLock);
            w.pictureReady.wait(lock, [&] { return w.pending || w.stop; });
            if (w.stop) break;
            std::swap(w.presented, w.handed);
            w.pending = false;
        }
        // The conversion needs no window: only the copy to the window and the putting on screen hold the
        // lock that the game's thread takes to read the window's events.
        const bool converted = Convert(w, w.presented);
        std::lock_guard<std::mutex> render(w.renderLock);
        Present(w, converted);
    }
    if (w.picture) SDL_FreeSurface(w.picture);
    w.picture = nullptr;
}

// The presenting thread. It is scheduled as a batch thread: a picture handed over wakes it without taking
// the core from the game's thread that woke it (it runs on an idle core, or when the game's thread next
// waits), with the same share of the cores as before. SDL keeps data of its own for each thread that
// calls it (its error text among them); a thread SDL did not start frees it before it ends.
void PresentLoop(WindowState* w) {
#ifdef SCHED_BATCH
    const sched_param batch = {};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    PresentPictures(*w);
    SDL_TLSCleanup();
}

// Hands a picture to the presenting thread (a copy of the frame buffer's bytes: the game draws on into its
// buffers); one it has not taken yet is replaced.
void HandOver(WindowState& w, const void* xfb, uint32_t width, uint32_t height, BOOL black) {
    {
        std::lock_guard<std::mutex> lock(w.pictureLock);
        Picture& p = w.handed;
        p.shown = xfb && width && height;
        p.width = width, p.height = height, p.black = black;
        if (p.shown && !black) {
            p.xfb.resize(size_t(width) * height * 2);
            std::memcpy(p.xfb.data(), xfb, p.xfb.size());
        }
        w.pending = true;
    }
    w.pictureReady.notify_one();
}

// Reads the window's pending events; with `wait` false, not while a picture is being presented (they are
// read at the next retrace, which waits for the picture if need be: a host that presents more slowly than
// the console's pace still reads them every other retrace).
void ReadEvents(WindowState& w, bool wait) {
    std::unique_lock<std::mutex> render(w.renderLock, std::defer_lock);
    if (wait || w.eventsPutOff) {
        render.lock();
    } else if (!render.try_lock()) {
        w.eventsPutOff = true;
        return;
    }
    w.eventsPutOff = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(w, e);
    if (w.settings.liveInput) ApplyLiveInput(w);
}

// At every retrace: wait for the host's clock, read the window's events, hand the picture to the presenting
// thread. A frame late on the host's clock is shown at once and the pace starts again from it: nothing is
// skipped.
void Display(uint32_t, const void* xfb, uint32_t width, uint32_t height, BOOL black, void*) {
    WindowState& w = *s_Window;
    if (w.settings.pace) {
        const auto now = std::chrono::steady_clock::now();
        if (now < w.nextFrame)
            std::this_thread::sleep_until(w.nextFrame);
        else
            w.nextFrame = now;
        w.nextFrame += RETRACE_PERIOD;
    }
    ReadEvents(w, false);
    if (xfb && width && height) w.pictureW = int(width), w.pictureH = int(height);
    HandOver(w, xfb, width, height, black);
}

void PlayAudio(const int16_t* samples, uint32_t frames, void*) {
    WindowState& w = *s_Window;
    if (!w.audio) return;
    const uint32_t queued = SDL_GetQueuedAudioSize(w.audio);
    if (w.audioPlaying && queued == 0) {
        // Ran dry: wait for a few frames again before playing on.
        SDL_PauseAudioDevice(w.audio, 1);
        w.audioPlaying = false;
    }
    if (queued >= AUDIO_MAX_BYTES) return;  // the speakers are behind: this frame is dropped
    const uint32_t bytes = frames * AUDIO_PAIR_BYTES;
    SDL_QueueAudio(w.audio, samples, bytes);
    if (!w.audioPlaying && queued + bytes >= AUDIO_LEAD_BYTES) {
        SDL_PauseAudioDevice(w.audio, 0);
        w.audioPlaying = true;
    }
}

void OpenAudio(WindowState& w) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "torvane: no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want = {};
    want.freq = int(AI_SAMPLE_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have = {};
    w.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!w.audio) {
        std::fprintf(stderr, "torvane: no sound: %s\n", SDL_GetError());
        return;
    }
    HostAddAudioSink(PlayAudio, nullptr);
}

void Close(bool unloadSdl);
// When the program ends SDL stays loaded: its libraries' own blocks stay theirs to the end.
void StopAtExit() { Close(false); }

}  // namespace

HostPictureRect HostWindowFitPicture(int outW, int outH, int picW, int picH) {
    if (outW <= 0 || outH <= 0 || picW <= 0 || picH <= 0) return {0, 0, 0, 0};
    HostPictureRect r;
    if (int64_t(outW) * picH <= int64_t(outH) * picW) {
        r.w = outW;
        r.h = int(int64_t(outW) * picH / picW);
    } else {
        r.h = outH;
        r.w = int(int64_t(outH) * picW / picH);
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

bool HostWindowStart(const HostWindowSettings& settings, std::string* error) {
    HostWindowStop();
    // A driver named in SDL's environment (a test's dummy video) needs no desktop.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!driver || !*driver) && (!display || !*display) && (!wayland || !*wayland)) {
        *error = "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (settings.scale < 1 || settings.scale > 4) {
        *error = "the window scale must be 1 to 4";
        return false;
    }
    if (!driver || !*driver) {
        // Only the desktops named in the environment: never a console or off-screen driver.
        std::string desktops;
        if (display && *display) desktops = "x11";
        if (wayland && *wayland) desktops += desktops.empty() ? "wayland" : ",wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, desktops.c_str());
    }
    // The window's own surface is put on the screen as it is (on X11 through memory shared with the server)
    // rather than through a texture of SDL's renderer, which on a desktop without a graphics card is
    // OpenGL drawn in software (SDL_FRAMEBUFFER_ACCELERATION=1 in the environment takes the texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const Uint32 systems = SDL_INIT_VIDEO | (settings.liveInput ? SDL_INIT_GAMECONTROLLER : 0);
    if (SDL_InitSubSystem(systems) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    auto w = std::make_unique<WindowState>();
    w->settings = settings;
    w->window = SDL_CreateWindow("Torvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 PICTURE_WIDTH * settings.scale, PICTURE_HEIGHT * settings.scale,
                                 SDL_WINDOW_RESIZABLE);
    if (w->window) {
        w->xrgb.reserve(HOST_PICTURE_MAX_XRGB_BYTES / 4);
        w->handed.xfb.reserve(HOST_PICTURE_MAX_XFB_BYTES);
        w->presented.xfb.reserve(HOST_PICTURE_MAX_XFB_BYTES);
        w->presenter = std::thread(PresentLoop, w.get());
        std::unique_lock<std::mutex> lock(w->pictureLock);
        w->pictureReady.wait(lock, [&] { return w->started; });
    }
    if (!w->window || w->startFailed) {
        *error = std::string("cannot open a window: ") + (w->window ? w->startError : SDL_GetError());
        if (w->presenter.joinable()) w->presenter.join();
        if (w->window) SDL_DestroyWindow(w->window);
        SDL_Quit();
        return false;
    }
    w->nextFrame = std::chrono::steady_clock::now();
    s_Window = w.release();
    OpenAudio(*s_Window);
    HostAddDisplay(Display, nullptr);
    // The first picture is black, and live controllers are plugged in before the game's first read.
    HandOver(*s_Window, nullptr, 0, 0, TRUE);
    HostWindowReadEvents();
    if (!s_ExitHandlerSet) {
        OSHostAddShutdownHook(StopAtExit);
        std::atexit(StopAtExit);
        s_ExitHandlerSet = true;
    }
    return true;
}

void HostWindowStop() { Close(true); }

namespace {

void Close(bool unloadSdl) {
    if (!s_Window) return;
    WindowState* w = s_Window;
    HostRemoveDisplay(Display, nullptr);
    HostRemoveAudioSink(PlayAudio, nullptr);
    if (w->audio) {
        // The sound already queued (at most about 100 ms) plays out before the device closes.
        SDL_PauseAudioDevice(w->audio, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (SDL_GetQueuedAudioSize(w->audio) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        SDL_CloseAudioDevice(w->audio);
    }
    {
        std::lock_guard<std::mutex> lock(w->pictureLock);
        w->stop = true;
    }
    w->pictureReady.notify_one();
    if (w->presenter.joinable()) w->presenter.join();
    for (LiveController& c : w->ports)
        if (c.controller) SDL_GameControllerClose(c.controller);
    SDL_DestroyWindow(w->window);
    delete w;
    s_Window = nullptr;
    if (unloadSdl) SDL_Quit();
}

}  // namespace

void HostWindowReadEvents() {
    if (s_Window) ReadEvents(*s_Window, true);
}

#ifdef TORVANE_SANITIZED
// Leak checking in sanitizer builds: the desktop libraries SDL loads (D-Bus, X11, GL, sound servers)
// keep blocks for the life of the process; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libasound.so\n"
           "leak:libpulse\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

uint32_t HostWindowId() { return s_Window ? SDL_GetWindowID(s_Window->window) : 0; }
