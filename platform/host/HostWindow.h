// The window backend (SDL2): a person plays the console on the desktop.
//
// The window shows every picture the video interface shows (the same conversion from the console's YUYV
// the PNG files use, into the window's 32-bit words), scaled to the nearest pixel to fit the window with
// its aspect kept and black bars around it; F11 toggles fullscreen.
// The speakers play the console's mixed sound. Closing the window presses the console's power button
// and F12 is its reset button. With live input, the keyboard and the mouse play remote 0 (with a
// nunchuk) and pad 0 at once, and game controllers play pads 0 to 3 in the order they connect (see
// docs/program.md, "Playing in a window", for the key table).
//
// The window's events are read only at the retrace, where the picture is handed over, so the console
// sees its controllers change only at that interrupt point. Frames are paced to the host's clock at
// the retrace rate; the console clock is left alone, so a run with an input script shows the same
// frames in a window as headless.
#pragma once

#include <cstdint>
#include <string>

struct HostWindowSettings {
    int scale = 1;          // the first window size is the picture times this (1 to 4)
    bool liveInput = true;  // the keyboard, mouse and game controllers play the controllers
    bool pace = true;       // wait for the host's clock between shown frames
};

// Opens the window and the sound device. False with `error` (one line) when there is no display or the
// window cannot be made; a missing sound device only prints a line and the game runs silent.
bool HostWindowStart(const HostWindowSettings& settings, std::string* error);
// Closes the window and the sound device (also done when the program ends).
void HostWindowStop();

// Reads the window's pending events and, with live input, sets the controllers from them. The backend
// does this at every retrace; tests call it after pushing events.
void HostWindowReadEvents();
uint32_t HostWindowId();

// Where a picture of `picW` x `picH` lands in an output of `outW` x `outH`: as large as fits with its
// aspect kept, centred (the rest is black bars).
struct HostPictureRect {
    int x, y, w, h;
};
HostPictureRect HostWindowFitPicture(int outW, int outH, int picW, int picH);
