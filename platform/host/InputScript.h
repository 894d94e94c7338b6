// The input script: a plain text file that plays the controllers and the console's buttons and drive,
// frame by frame. Frame n of the script is applied at the n-th controller read (the first read is
// frame 1); a frame the script does not name keeps the state of the frame before.
//
// One change per line: "<frame> <target> <what> [values]", words separated by blanks, "#" starts a
// comment, blank lines are ignored, frames never go back. See docs/input-scripts.md for the
// full list; in short:
//   <f> remote <slot> connect [remote|nunchuk|classic|motion|motion-nunchuk|motion-classic|<type>]
//   <f> remote <slot> disconnect
//   <f> remote <slot> hold [buttons]          left right up down a b 1 2 plus minus home c z
//   <f> remote <slot> pointer <x> <y> | pointer off
//   <f> remote <slot> acc <x> <y> <z>
//   <f> remote <slot> stick <x> <y>           the nunchuk's stick
//   <f> remote <slot> nunchuk-acc <x> <y> <z>
//   <f> remote <slot> classic [buttons]       left right up down a b x y l r zl zr plus minus home
//   <f> remote <slot> lstick <x> <y> | rstick <x> <y> | triggers <l> <r>
//   <f> remote <slot> probe ok|busy|<n>       what the probe answers
//   <f> remote <slot> status ok|<n>           the read status of its samples
//   <f> pad <port> connect | disconnect
//   <f> pad <port> hold [buttons]             left right up down a b x y l r z start
//   <f> pad <port> stick <x> <y> | cstick <x> <y>   (-128..127)
//   <f> pad <port> triggers <l> <r>           (0..255)
//   <f> pad <port> error ok|not-ready|transfer|<n>
//   <f> reset down|up
//   <f> power
//   <f> drive ok|busy|no-disc|cover-open|wrong-disc|retry|fatal|<n>
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InputScript {
public:
    // Parses a whole script; on an error `error` says "line N: what is wrong" and the script is empty.
    bool Parse(const std::string& text, std::string* error);
    // Reads and parses a file; the error names the file.
    bool Load(const char* path, std::string* error);
    // Applies the changes of one frame to the controllers and the console.
    void ApplyFrame(uint32_t frame);
    // Makes this script drive the controller reads from now on (it must outlive the run).
    void Install();

    size_t ChangeCount() const { return m_Changes.size(); }

private:
    struct Change {
        uint32_t frame;
        int kind;
        int index;  // slot or port
        uint32_t word;
        int32_t number;
        float values[3];
    };
    static void SampleHook(uint32_t sample, void* user);
    bool ParseLine(const std::vector<std::string>& words, uint32_t frame, Change* change, std::string* error);

    std::vector<Change> m_Changes;
    size_t m_Next = 0;
};
