// The window's live input: keys, mouse and game controllers pushed as SDL events (SDL's dummy video
// driver, no display needed) and what the console's controllers read from them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/host/HostWindow.h"
#include "platform/os/os.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

// Runs the window backend without a display and checks input from end to end. The static helpers
// only queue SDL events; HostWindowReadEvents takes them from the queue and updates the shared
// controller state, which Remote and Pad then read. A test therefore has to call
// HostWindowReadEvents between pushing an event and checking its effect. The window is started and
// stopped around each test, and the controller state is reset first so that nothing stays plugged
// in or held from the test before.
class HostWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it is initialised, so these variables must be set before
        // HostWindowStart. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the keyboard's focus; controllers are read anyway.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ControllerHostReset();
        HostWindowSettings settings;
        settings.pace = false;
        std::string error;
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so
        // HostWindowStop is also called after a start that failed.
        ASSERT_TRUE(HostWindowStart(settings, &error)) << error;
    }
    void TearDown() override { HostWindowStop(); }

    // Queues one key change. Pushing an event does not alter SDL's own keyboard state, so the
    // effect has to come from the event itself. SDL_PushEvent copies the event, which is why a
    // local variable is enough here and in the helpers below.
    static void Key(SDL_Scancode key, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = HostWindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&e);
    }
    // The position is passed on unclamped, so a test can also place the mouse outside the picture,
    // as with x = 640 or y = -1.
    static void MouseAt(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = HostWindowId();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // The event's own position stays 0, 0. The pointer test relies on clicks alone not making the
    // pointer valid.
    static void MouseButton(Uint8 button, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = HostWindowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void WindowEvent(Uint8 event) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = HostWindowId();
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // Returns a reference to the live state, not a copy, so the same call gives new values after
    // the next HostWindowReadEvents.
    static const ControllerHostRemote& Remote() { return *ControllerHostGetRemote(0); }
    static const ControllerHostPad& Pad(int port) { return *ControllerHostGetPad(port); }
};

TEST_F(HostWindowInput, LiveInputPlugsInRemoteZeroWithANunchukAndPadZero) {
    // No key has been pressed yet: reading an empty queue is enough for the keyboard's remote and
    // pad to count as connected.
    HostWindowReadEvents();
    EXPECT_TRUE(Remote().connected);
    EXPECT_EQ(Remote().devType, WPAD_DEV_NUNCHUK);
    EXPECT_TRUE(Pad(0).connected);
    for (int port = 1; port < CONTROLLER_SLOTS; ++port) EXPECT_FALSE(Pad(port).connected) << port;
    for (int slot = 1; slot < CONTROLLER_SLOTS; ++slot) EXPECT_FALSE(ControllerHostGetRemote(slot)->connected);
}

TEST_F(HostWindowInput, EachKeyHoldsItsRemoteAndPadBitsAndSticks) {
    // One key and the complete state it must produce; a zero means that the field has to stay at
    // rest. The nunchuk stick runs from -1 to 1, while the keys move the pad's sticks by 127 and
    // its triggers to 255.
    struct Case {
        SDL_Scancode key;
        uint32_t remote;
        uint16_t pad;
        float nunchukX, nunchukY;
        int stickX, stickY, cstickX, cstickY, triggerL, triggerR;
    };
    // Many keys drive both controllers at once: W pushes the nunchuk stick to Y = 1 and the pad's
    // main stick to Y = 127. Q sets the pad's L bit as well as the full analog trigger.
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, WPAD_BUTTON_LEFT, PAD_BUTTON_LEFT, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_RIGHT, WPAD_BUTTON_RIGHT, PAD_BUTTON_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_UP, WPAD_BUTTON_UP, PAD_BUTTON_UP, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_DOWN, WPAD_BUTTON_DOWN, PAD_BUTTON_DOWN, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_SPACE, WPAD_BUTTON_A, PAD_BUTTON_A, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_B, WPAD_BUTTON_B, PAD_BUTTON_B, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_1, WPAD_BUTTON_1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_2, WPAD_BUTTON_2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_EQUALS, WPAD_BUTTON_PLUS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_KP_PLUS, WPAD_BUTTON_PLUS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_MINUS, WPAD_BUTTON_MINUS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_H, WPAD_BUTTON_HOME, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_C, WPAD_BUTTON_C, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_Z, WPAD_BUTTON_Z, PAD_BUTTON_Z, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_X, 0, PAD_BUTTON_X, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_Y, 0, PAD_BUTTON_Y, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_RETURN, 0, PAD_BUTTON_START, 0, 0, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_Q, 0, PAD_BUTTON_L, 0, 0, 0, 0, 0, 0, 255, 0},
        {SDL_SCANCODE_E, 0, PAD_BUTTON_R, 0, 0, 0, 0, 0, 0, 0, 255},
        {SDL_SCANCODE_W, 0, 0, 0, 1, 0, 127, 0, 0, 0, 0},
        {SDL_SCANCODE_S, 0, 0, 0, -1, 0, -127, 0, 0, 0, 0},
        {SDL_SCANCODE_A, 0, 0, -1, 0, -127, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_D, 0, 0, 1, 0, 127, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_I, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0},
        {SDL_SCANCODE_K, 0, 0, 0, 0, 0, 0, 0, -127, 0, 0},
        {SDL_SCANCODE_J, 0, 0, 0, 0, 0, 0, -127, 0, 0, 0},
        {SDL_SCANCODE_L, 0, 0, 0, 0, 0, 0, 127, 0, 0, 0},
        {SDL_SCANCODE_G, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // not a console key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        // Each key is pressed and released within its own pass, so a bit left over from one case
        // would show up in the exact comparisons of that pass or the next.
        Key(c.key, true);
        HostWindowReadEvents();
        EXPECT_EQ(Remote().buttons, c.remote);
        EXPECT_EQ(Pad(0).buttons, c.pad);
        EXPECT_EQ(Remote().stickX, c.nunchukX);
        EXPECT_EQ(Remote().stickY, c.nunchukY);
        EXPECT_EQ(Pad(0).stickX, c.stickX);
        EXPECT_EQ(Pad(0).stickY, c.stickY);
        EXPECT_EQ(Pad(0).substickX, c.cstickX);
        EXPECT_EQ(Pad(0).substickY, c.cstickY);
        EXPECT_EQ(Pad(0).triggerL, c.triggerL);
        EXPECT_EQ(Pad(0).triggerR, c.triggerR);
        Key(c.key, false);
        HostWindowReadEvents();
        EXPECT_EQ(Remote().buttons, 0u);
        EXPECT_EQ(Pad(0).buttons, 0u);
        EXPECT_EQ(Pad(0).stickX, 0);
        EXPECT_EQ(Pad(0).triggerL, 0);
    }
}

TEST_F(HostWindowInput, KeysHeldTogetherCombineAndLosingTheKeyboardReleasesThem) {
    Key(SDL_SCANCODE_MINUS, true);
    Key(SDL_SCANCODE_2, true);
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_D, true);
    HostWindowReadEvents();
    EXPECT_EQ(Remote().buttons, WPAD_BUTTON_MINUS | WPAD_BUTTON_2);
    // The two axes are independent: W and D together give 1 and 1, not a diagonal shortened to
    // length 1.
    EXPECT_EQ(Remote().stickX, 1.0f);
    EXPECT_EQ(Remote().stickY, 1.0f);
    // No key-up events are pushed. Keys released while another window has the focus would not be
    // reported here, so the loss of focus itself has to let go of everything held.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    HostWindowReadEvents();
    EXPECT_EQ(Remote().buttons, 0u);
    EXPECT_EQ(Remote().stickX, 0.0f);
}

TEST_F(HostWindowInput, MouseButtonsAreAAndBAndThePointerFollowsTheMouseOverThePicture) {
    MouseButton(SDL_BUTTON_LEFT, true);
    HostWindowReadEvents();
    EXPECT_EQ(Remote().buttons, WPAD_BUTTON_A);
    EXPECT_EQ(Pad(0).buttons, PAD_BUTTON_A);
    // The release and the new press are handled by the same read, and the result must be B alone.
    MouseButton(SDL_BUTTON_LEFT, false);
    MouseButton(SDL_BUTTON_RIGHT, true);
    HostWindowReadEvents();
    EXPECT_EQ(Remote().buttons, WPAD_BUTTON_B);
    MouseButton(SDL_BUTTON_RIGHT, false);

    // The window is the 640x448 picture: its corners and centre are the pointer's -1..1.
    EXPECT_FALSE(Remote().pointerValid);  // the mouse has not been over the window yet
    struct Case {
        int x, y;
        bool valid;
        float px, py;
    };
    // The pointer is taken at the middle of a pixel. For x = 0 that is 0.5 / 640 * 2 - 1 = -1 +
    // 1/640, and for x = 639 it is 1 - 1/640. The window's middle falls between two pixels, so x =
    // 320 gives 1/640 rather than 0. Column 640 and row -1 are the first ones outside.
    const Case cases[] = {
        {0, 0, true, -1.0f + 1.0f / 640, -1.0f + 1.0f / 448},
        {639, 447, true, 1.0f - 1.0f / 640, 1.0f - 1.0f / 448},
        {320, 224, true, 1.0f / 640, 1.0f / 448},
        {640, 100, false, 0, 0},
        {100, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        MouseAt(c.x, c.y);
        HostWindowReadEvents();
        ASSERT_EQ(Remote().pointerValid, c.valid);
        // Outside the picture only the valid flag is checked; the coordinates are left
        // unspecified.
        if (!c.valid) continue;
        // The tolerance is far below 1/640, about 0.0016, so an error of half a pixel would still
        // be caught.
        EXPECT_NEAR(Remote().pointerX, c.px, 1e-5f);
        EXPECT_NEAR(Remote().pointerY, c.py, 1e-5f);
    }
    // The table ends outside the picture, so the mouse first goes back inside; otherwise the leave
    // event would have nothing to clear.
    MouseAt(320, 224);
    WindowEvent(SDL_WINDOWEVENT_LEAVE);
    HostWindowReadEvents();
    EXPECT_FALSE(Remote().pointerValid);
}

TEST(HostWindowFit, ThePictureKeepsItsAspectWithBarsAround) {
    struct Case {
        int outW, outH;
        HostPictureRect r;
    };
    // The tighter side sets the scale and the rest is split into two bars. At 1920x1080 the height
    // limits: 640 * 1080 / 448 is 1542.86, cut to 1542, and (1920 - 1542) / 2 = 189 is left on
    // each side. At 640x1000 the width limits, leaving (1000 - 448) / 2 = 276 above. An output
    // with no width gives an empty rectangle.
    const Case cases[] = {
        {640, 448, {0, 0, 640, 448}},      {1280, 896, {0, 0, 1280, 896}},    {1920, 1080, {189, 0, 1542, 1080}},
        {640, 1000, {0, 276, 640, 448}},   {100, 70, {0, 0, 100, 70}},        {0, 448, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HostPictureRect r = HostWindowFitPicture(c.outW, c.outH, 640, 448);
        EXPECT_EQ(r.x, c.r.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.y, c.r.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.w, c.r.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.h, c.r.h) << c.outW << "x" << c.outH;
    }
}

// Kept at namespace scope because the power callback is a lambda without captures and has no other
// place to count.
int s_PowerPresses = 0;

TEST_F(HostWindowInput, ClosingTheWindowPressesPowerAndF12IsTheResetButton) {
    OSInit();
    s_PowerPresses = 0;
    OSSetPowerCallback([] { ++s_PowerPresses; });
    Key(SDL_SCANCODE_F12, true);
    HostWindowReadEvents();
    EXPECT_TRUE(OSGetResetButtonState());
    Key(SDL_SCANCODE_F12, false);
    HostWindowReadEvents();
    EXPECT_FALSE(OSGetResetButtonState());
    // Pressed again so that the button is down when the focus goes. Without this press the check
    // below would pass for the wrong reason.
    Key(SDL_SCANCODE_F12, true);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // its release will never be seen
    HostWindowReadEvents();
    EXPECT_FALSE(OSGetResetButtonState());
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    HostWindowReadEvents();
    // The count is checked only after this interrupt point, which comes after the quit event has
    // been read and gives the OS the chance to run the callback.
    OSHostInterruptPoint(OS_INTR_ALL);
    EXPECT_EQ(s_PowerPresses, 1);
    // Callbacks outlive the test, so this one is removed before later tests use the same OS state.
    OSSetPowerCallback(nullptr);
}

// A virtual game controller: SDL makes it as a device with a standard controller layout.
SDL_JoystickID AttachController(SDL_JoystickType type, int* deviceIndex) {
    SDL_VirtualJoystickDesc desc = {};
    // SDL refuses a description whose version does not match, so this must be set before
    // attaching.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for every axis: with SDL's six controller axes, (1 << 6) - 1 = 63 sets bits 0 to 5.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;      // axis i is SDL's controller axis i
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;  // and button i its button i
    // The name comes back in the line printed about a controller without a mapping, and the test
    // for that compares it literally.
    desc.name = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? "test pad" : "test wheel";
    *deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    // A failed attach becomes the id -1, so callers need to test just the returned id. The
    // instance id stays with the device, while its index can change as others come and go.
    return *deviceIndex < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(*deviceIndex);
}

// Finds the current index of a device just before it is detached, since an index kept from the
// attach may by then belong to another one. Gives -1 when the device is gone.
int DeviceIndex(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// SDL finds only joysticks that are already open, so HostWindowReadEvents must have run since the
// attach. The joystick stays owned by whoever opened it and must not be closed here.
SDL_Joystick* OpenedJoystick(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }

TEST_F(HostWindowInput, GameControllersPlayPadsInTheOrderTheyConnect) {
    int first = -1, second = -1;
    const SDL_JoystickID a = AttachController(SDL_JOYSTICK_TYPE_GAMECONTROLLER, &first);
    // If the very first attach fails, this SDL build or system has no virtual controllers and the
    // test is skipped. Once one has worked, a later failure counts as an error.
    if (a < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
    HostWindowReadEvents();
    ASSERT_TRUE(Pad(0).connected);
    const SDL_JoystickID b = AttachController(SDL_JOYSTICK_TYPE_GAMECONTROLLER, &second);
    ASSERT_GE(b, 0) << SDL_GetError();
    HostWindowReadEvents();
    ASSERT_TRUE(Pad(1).connected);
    EXPECT_FALSE(Pad(2).connected);

    // Buttons and axes of the second controller reach pad 1, in the pad's ranges.
    SDL_Joystick* js = OpenedJoystick(b);
    ASSERT_NE(js, nullptr);
    struct ButtonCase {
        SDL_GameControllerButton button;
        uint16_t bits;
    };
    // The right shoulder is the pad's Z. Back and the left shoulder are listed with 0 to show that
    // they press nothing.
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},         {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},         {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_BUTTON_Z},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
        {SDL_CONTROLLER_BUTTON_BACK, 0},                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        SDL_JoystickSetVirtualButton(js, c.button, SDL_PRESSED);
        HostWindowReadEvents();
        EXPECT_EQ(Pad(1).buttons, c.bits);
        // Pad 0 is checked as well, so that input from the second controller cannot leak into the
        // first port.
        EXPECT_EQ(Pad(0).buttons, 0u);
        SDL_JoystickSetVirtualButton(js, c.button, SDL_RELEASED);
        HostWindowReadEvents();
        EXPECT_EQ(Pad(1).buttons, 0u);
    }
    // The raw value at which an axis is let go: sticks rest in the middle of their range, triggers
    // at its lowest end.
    auto Rest = [](SDL_GameControllerAxis axis) -> int16_t {
        return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? -32768 : 0;
    };
    // A raw trigger value of 0 is a half pull, as the table below shows, so both triggers are
    // moved to their resting end before any case expects them to read 0.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    HostWindowReadEvents();
    EXPECT_EQ(Pad(1).triggerL, 0);
    struct AxisCase {
        SDL_GameControllerAxis axis;
        int16_t value;
        int stickX, stickY, cstickX, cstickY, triggerL, triggerR;
        uint16_t bits;
    };
    // Stick values shrink by 256, so 16384 becomes 64. SDL's Y grows downwards and the pad's
    // upwards, so the sign turns: -32768 would become 128 and is held to 127, the largest value
    // the pad has. A trigger pulled half way gives 127 without its button bit; at the full 255 the
    // bit is set too.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -128, 0, 0, 0, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 127, 0, 0, 0, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0, 127, 0, 0, 0, 0, 0},  // pushed up
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0, -128, 0, 0, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_RIGHTX, 16384, 0, 0, 64, 0, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, -16384, 0, 0, 0, 64, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, 0, 0, 0, -64, 0, 0, 0},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 0, 0, 0, 0, 127, 0, 0},  // a trigger's raw axis rests at -32768
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0, 0, 0, 0, 255, 0, PAD_BUTTON_L},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0, 0, 0, 0, 0, 255, PAD_BUTTON_R},
    };
    for (const AxisCase& c : axes) {
        SCOPED_TRACE(std::string(SDL_GameControllerGetStringForAxis(c.axis)) + " " + std::to_string(c.value));
        SDL_JoystickSetVirtualAxis(js, c.axis, c.value);
        HostWindowReadEvents();
        EXPECT_EQ(Pad(1).stickX, c.stickX);
        EXPECT_EQ(Pad(1).stickY, c.stickY);
        EXPECT_EQ(Pad(1).substickX, c.cstickX);
        EXPECT_EQ(Pad(1).substickY, c.cstickY);
        EXPECT_EQ(Pad(1).triggerL, c.triggerL);
        EXPECT_EQ(Pad(1).triggerR, c.triggerR);
        EXPECT_EQ(Pad(1).buttons, c.bits);
        // Back to rest before the next case, which expects the other axes to read zero.
        SDL_JoystickSetVirtualAxis(js, c.axis, Rest(c.axis));
        HostWindowReadEvents();
    }

    // Unplugging the first frees port 0 (the keyboard still plays pad 0); the next controller to connect
    // takes the first free port; unplugging the second leaves pad 1 with nothing plugged in.
    SDL_JoystickSetVirtualButton(OpenedJoystick(a), SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    HostWindowReadEvents();
    EXPECT_EQ(Pad(0).buttons, PAD_BUTTON_A);
    // The controller is detached while A is still held, so the cleared buttons below show that
    // unplugging also releases what was pressed.
    SDL_JoystickDetachVirtual(DeviceIndex(a));
    HostWindowReadEvents();
    EXPECT_TRUE(Pad(0).connected);
    EXPECT_EQ(Pad(0).buttons, 0u);
    int third = -1;
    const SDL_JoystickID c = AttachController(SDL_JOYSTICK_TYPE_GAMECONTROLLER, &third);
    ASSERT_GE(c, 0) << SDL_GetError();
    HostWindowReadEvents();
    SDL_JoystickSetVirtualButton(OpenedJoystick(c), SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    HostWindowReadEvents();
    EXPECT_EQ(Pad(0).buttons, PAD_BUTTON_B);
    // The second controller keeps port 1 when the first one leaves; ports are not closed up.
    EXPECT_EQ(Pad(1).buttons, 0u);
    EXPECT_FALSE(Pad(2).connected);
    SDL_JoystickDetachVirtual(DeviceIndex(b));
    HostWindowReadEvents();
    EXPECT_FALSE(Pad(1).connected);
    EXPECT_TRUE(Pad(0).connected);
}

TEST_F(HostWindowInput, AControllerWithoutAKnownMappingIsIgnoredWithOneLine) {
    // Capturing starts before the attach so that no message is missed, whichever step prints it.
    testing::internal::CaptureStderr();
    int index = -1;
    const SDL_JoystickID id = AttachController(SDL_JOYSTICK_TYPE_WHEEL, &index);
    HostWindowReadEvents();
    // The capture must end before the skip below, which leaves the test at once and would
    // otherwise keep stderr redirected.
    const std::string err = testing::internal::GetCapturedStderr();
    if (id < 0) GTEST_SKIP() << "SDL cannot make a virtual controller here: " << SDL_GetError();
    // The whole captured text is compared, so a second line or a repeat of this one would fail.
    EXPECT_EQ(err, "torvane: the controller 'test wheel' has no known mapping; it is ignored\n");
    // Port 0 is left out because the keyboard keeps that pad connected.
    for (int port = 1; port < CONTROLLER_SLOTS; ++port) EXPECT_FALSE(Pad(port).connected);
}

}  // namespace
