// The input script: parsing and playing it at the controller reads.
#include "platform/host/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

// Each script line becomes one Change, and its kind decides which fields hold the value: the hold
// and classic kinds use word, sticks, triggers, pointer and accelerations use values, and connect,
// probe, status, error, reset and drive use number. ParseLine picks the kind and ApplyFrame
// switches on it. That switch has no default and the kind is stored as a plain int, so a kind
// added here without a case there is silently ignored.
enum ChangeKind {
    REMOTE_CONNECT,
    REMOTE_DISCONNECT,
    REMOTE_HOLD,
    REMOTE_POINTER,
    REMOTE_POINTER_OFF,
    REMOTE_ACC,
    REMOTE_STICK,
    REMOTE_NUNCHUK_ACC,
    REMOTE_CLASSIC,
    REMOTE_LSTICK,
    REMOTE_RSTICK,
    REMOTE_TRIGGERS,
    REMOTE_PROBE,
    REMOTE_STATUS,
    PAD_CONNECT,
    PAD_DISCONNECT,
    PAD_HOLD,
    PAD_STICK,
    PAD_CSTICK,
    PAD_TRIGGERS,
    PAD_ERROR,
    CONSOLE_RESET,
    CONSOLE_POWER,
    CONSOLE_DRIVE,
};

// One word of the script language and the console constant it stands for. The same tables serve
// FindName for parsing and NameList for error texts, so a new entry is accepted and listed in the
// messages at once.
struct Name {
    const char* name;
    int32_t value;
};

// The values are bit masks that ParseLine ORs together, so each entry must be a flag and not an
// index.
const Name kRemoteButtons[] = {
    {"left", WPAD_BUTTON_LEFT}, {"right", WPAD_BUTTON_RIGHT}, {"up", WPAD_BUTTON_UP},
    {"down", WPAD_BUTTON_DOWN}, {"a", WPAD_BUTTON_A},         {"b", WPAD_BUTTON_B},
    {"1", WPAD_BUTTON_1},       {"2", WPAD_BUTTON_2},         {"plus", WPAD_BUTTON_PLUS},
    {"minus", WPAD_BUTTON_MINUS}, {"home", WPAD_BUTTON_HOME}, {"c", WPAD_BUTTON_C},
    {"z", WPAD_BUTTON_Z},
};

// Kept apart from the remote's table because the result lands in classicButtons and not in
// buttons: "a" after hold and "a" after classic are different constants in different fields.
const Name kClassicButtons[] = {
    {"left", WPAD_CL_BUTTON_LEFT}, {"right", WPAD_CL_BUTTON_RIGHT}, {"up", WPAD_CL_BUTTON_UP},
    {"down", WPAD_CL_BUTTON_DOWN}, {"a", WPAD_CL_BUTTON_A},         {"b", WPAD_CL_BUTTON_B},
    {"x", WPAD_CL_BUTTON_X},       {"y", WPAD_CL_BUTTON_Y},         {"l", WPAD_CL_TRIGGER_L},
    {"r", WPAD_CL_TRIGGER_R},      {"zl", WPAD_CL_TRIGGER_ZL},      {"zr", WPAD_CL_TRIGGER_ZR},
    {"plus", WPAD_CL_BUTTON_PLUS}, {"minus", WPAD_CL_BUTTON_MINUS}, {"home", WPAD_CL_BUTTON_HOME},
};

const Name kPadButtons[] = {
    {"left", PAD_BUTTON_LEFT}, {"right", PAD_BUTTON_RIGHT}, {"up", PAD_BUTTON_UP}, {"down", PAD_BUTTON_DOWN},
    {"a", PAD_BUTTON_A},       {"b", PAD_BUTTON_B},         {"x", PAD_BUTTON_X},   {"y", PAD_BUTTON_Y},
    {"l", PAD_BUTTON_L},       {"r", PAD_BUTTON_R},         {"z", PAD_BUTTON_Z},   {"start", PAD_BUTTON_START},
};

const Name kDeviceKinds[] = {
    {"remote", WPAD_DEV_REMOTE}, {"nunchuk", WPAD_DEV_NUNCHUK}, {"classic", WPAD_DEV_CLASSIC},
    {"motion", WPAD_DEV_MOTION}, {"motion-nunchuk", WPAD_DEV_MOTION_NUNCHUK},
    {"motion-classic", WPAD_DEV_MOTION_CLASSIC},
};

// Only the common answers have names; ParseNamedOrNumber lets a script give any other code as a
// number.
const Name kProbeResults[] = {{"ok", WPAD_ERR_NONE}, {"busy", WPAD_ERR_BUSY}};
const Name kReadStatuses[] = {{"ok", WPAD_ERR_NONE}};
const Name kPadErrors[] = {{"ok", PAD_ERR_NONE}, {"not-ready", PAD_ERR_NOT_READY}, {"transfer", PAD_ERR_TRANSFER}};
const Name kDriveStates[] = {
    {"ok", DVD_STATE_END},           {"busy", DVD_STATE_BUSY},           {"no-disc", DVD_STATE_NO_DISK},
    {"cover-open", DVD_STATE_COVER_OPEN}, {"wrong-disc", DVD_STATE_WRONG_DISK}, {"retry", DVD_STATE_RETRY},
    {"fatal", DVD_STATE_FATAL_ERROR},
};

// The match is exact and case-sensitive. When nothing matches, *value is left as it was, so a
// caller can set a default first or try another parser afterwards.
template <size_t N>
bool FindName(const Name (&names)[N], const std::string& word, int32_t* value) {
    for (const Name& n : names)
        if (word == n.name) {
            *value = n.value;
            return true;
        }
    return false;
}

// Joins the names in table order for error messages; kPadErrors gives "ok, not-ready, transfer".
template <size_t N>
std::string NameList(const Name (&names)[N]) {
    std::string list;
    for (const Name& n : names) list += (list.empty() ? "" : ", ") + std::string(n.name);
    return list;
}

// Accepts a decimal number only if the whole word is used up and it lies in lo..hi, both ends
// included; "12x" fails because strtol stops at the x. *value is written only on success.
bool ParseInt(const std::string& word, long lo, long hi, int32_t* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    *value = int32_t(v);
    return true;
}

bool ParseFloat(const std::string& word, float lo, float hi, float* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(word.c_str(), &end);
    // The isfinite test is needed because strtof accepts "nan", and a NaN would pass both range
    // comparisons.
    if (*end || errno || !std::isfinite(v) || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// A named value or a number.
template <size_t N>
bool ParseNamedOrNumber(const Name (&names)[N], const std::string& word, int32_t* value) {
    // Names are tried first. The number range is that of a signed byte, so the later int8_t casts
    // in ApplyFrame for the read status and the pad error lose nothing.
    return FindName(names, word, value) || ParseInt(word, -128, 127, value);
}

}  // namespace

// Turns the words of one line into a Change. The caller must pass at least two words, as w[1] is
// read at once. *c is zeroed first, so fields that the kind does not use are 0. On failure it
// returns false with *error set and *c may be half filled, so it must not be used then.
bool InputScript::ParseLine(const std::vector<std::string>& w, uint32_t frame, Change* c, std::string* error) {
    *c = Change();
    c->frame = frame;
    const std::string& target = w[1];
    // Checks the exact word count, frame included, and otherwise reports the expected form. For
    // remote and pad the message also names the change: "5 remote 0 pointer 0.5" has five words
    // instead of six and is reported as 'remote pointer'.
    auto want = [&](size_t count, const char* form) {
        if (w.size() == count) return true;
        bool device = (target == "remote" || target == "pad") && w.size() > 3;
        *error = "'" + target + (device ? " " + w[3] : std::string()) + "' takes the form '" + form + "'";
        return false;
    };
    // Reads count words starting at w[first] into values[0] onward. It does not check the word
    // count itself, so want must succeed first; the callers ensure this with "want(...) &&
    // floats(...)".
    auto floats = [&](size_t first, size_t count, float lo, float hi) {
        for (size_t i = 0; i < count; ++i)
            if (!ParseFloat(w[first + i], lo, hi, &c->values[i])) {
                char range[64];
                std::snprintf(range, sizeof range, "%g..%g", double(lo), double(hi));
                *error = "'" + w[first + i] + "' is not a number in " + range;
                return false;
            }
        return true;
    };
    // ORs the named buttons into word, so a repeated name changes nothing. With no names at all
    // word stays 0, which makes a bare "hold" release every button.
    auto buttons = [&](size_t first, const auto& names) {
        for (size_t i = first; i < w.size(); ++i) {
            int32_t bit;
            if (!FindName(names, w[i], &bit)) {
                *error = "unknown button '" + w[i] + "' (buttons: " + NameList(names) + ")";
                return false;
            }
            c->word |= uint32_t(bit);
        }
        return true;
    };

    if (target == "reset") {
        if (!want(3, "<frame> reset down|up")) return false;
        c->kind = CONSOLE_RESET;
        if (w[2] != "down" && w[2] != "up") {
            *error = "reset is 'down' or 'up', not '" + w[2] + "'";
            return false;
        }
        // Stored as 1 for down and 0 for up.
        c->number = w[2] == "down";
        return true;
    }
    if (target == "power") {
        c->kind = CONSOLE_POWER;
        return want(2, "<frame> power");
    }
    if (target == "drive") {
        if (!want(3, "<frame> drive <state>")) return false;
        c->kind = CONSOLE_DRIVE;
        if (!ParseNamedOrNumber(kDriveStates, w[2], &c->number)) {
            *error = "unknown drive state '" + w[2] + "' (" + NameList(kDriveStates) + " or a number)";
            return false;
        }
        return true;
    }
    // The console targets were handled above because they have no slot; from here on w[2] is a
    // slot or port and w[3] the change.
    if (target != "remote" && target != "pad") {
        *error = "unknown target '" + target + "' (remote, pad, reset, power, drive)";
        return false;
    }
    bool remote = target == "remote";
    // Must come before w[2] and w[3] are read below.
    if (w.size() < 4) {
        *error = "'" + target + "' takes the form '<frame> " + target + " <" + (remote ? "slot" : "port") +
                 "> <what> ...'";
        return false;
    }
    if (!ParseInt(w[2], 0, CONTROLLER_SLOTS - 1, &c->index)) {
        *error = std::string(remote ? "slot" : "port") + " '" + w[2] + "' is not 0 to 3";
        return false;
    }
    const std::string& what = w[3];
    if (remote) {
        if (what == "connect") {
            c->kind = REMOTE_CONNECT;
            // The kind is optional: this default stays when the line has only four words.
            c->number = WPAD_DEV_REMOTE;
            // With more than five words want(5) always fails, so this line serves only to produce
            // the error message.
            if (w.size() > 5) return want(5, "<frame> remote <slot> connect [kind]");
            if (w.size() == 5 && !FindName(kDeviceKinds, w[4], &c->number) && !ParseInt(w[4], 0, 255, &c->number)) {
                *error = "unknown remote kind '" + w[4] + "' (" + NameList(kDeviceKinds) + " or a device type)";
                return false;
            }
            return true;
        }
        if (what == "disconnect") {
            c->kind = REMOTE_DISCONNECT;
            return want(4, "<frame> remote <slot> disconnect");
        }
        if (what == "hold") {
            c->kind = REMOTE_HOLD;
            return buttons(4, kRemoteButtons);
        }
        if (what == "classic") {
            c->kind = REMOTE_CLASSIC;
            return buttons(4, kClassicButtons);
        }
        if (what == "pointer") {
            // "off" is tested first because it is the only five-word form; any other pointer line
            // must have both coordinates.
            if (w.size() == 5 && w[4] == "off") {
                c->kind = REMOTE_POINTER_OFF;
                return true;
            }
            c->kind = REMOTE_POINTER;
            return want(6, "<frame> remote <slot> pointer <x> <y> | pointer off") && floats(4, 2, -1.0f, 1.0f);
        }
        // One row per change that is just a list of floats: how many values it takes and the range
        // they share. count may not exceed 3, the size of Change::values.
        struct Vector {
            const char* name;
            int kind;
            size_t count;
            float lo, hi;
            const char* form;
        };
        const Vector vectors[] = {
            {"acc", REMOTE_ACC, 3, -100.0f, 100.0f, "<frame> remote <slot> acc <x> <y> <z>"},
            {"stick", REMOTE_STICK, 2, -1.0f, 1.0f, "<frame> remote <slot> stick <x> <y>"},
            {"nunchuk-acc", REMOTE_NUNCHUK_ACC, 3, -100.0f, 100.0f, "<frame> remote <slot> nunchuk-acc <x> <y> <z>"},
            {"lstick", REMOTE_LSTICK, 2, -1.0f, 1.0f, "<frame> remote <slot> lstick <x> <y>"},
            {"rstick", REMOTE_RSTICK, 2, -1.0f, 1.0f, "<frame> remote <slot> rstick <x> <y>"},
            {"triggers", REMOTE_TRIGGERS, 2, 0.0f, 1.0f, "<frame> remote <slot> triggers <l> <r>"},
        };
        for (const Vector& v : vectors)
            if (what == v.name) {
                c->kind = v.kind;
                // The four fixed words are frame, target, slot and change, so acc with its 3
                // values needs 7 words.
                return want(4 + v.count, v.form) && floats(4, v.count, v.lo, v.hi);
            }
        if (what == "probe" || what == "status") {
            bool probe = what == "probe";
            c->kind = probe ? REMOTE_PROBE : REMOTE_STATUS;
            if (!want(5, probe ? "<frame> remote <slot> probe ok|busy|<n>" : "<frame> remote <slot> status ok|<n>"))
                return false;
            bool ok = probe ? ParseNamedOrNumber(kProbeResults, w[4], &c->number)
                            : ParseNamedOrNumber(kReadStatuses, w[4], &c->number);
            if (!ok) *error = "'" + w[4] + "' is not a " + what + " (" + (probe ? "ok, busy" : "ok") + " or a number)";
            return ok;
        }
        *error = "unknown remote change '" + what +
                 "' (connect, disconnect, hold, pointer, acc, stick, nunchuk-acc, classic, lstick, rstick, "
                 "triggers, probe, status)";
        return false;
    }
    if (what == "connect" || what == "disconnect") {
        c->kind = what == "connect" ? PAD_CONNECT : PAD_DISCONNECT;
        return want(4, what == "connect" ? "<frame> pad <port> connect" : "<frame> pad <port> disconnect");
    }
    if (what == "hold") {
        c->kind = PAD_HOLD;
        return buttons(4, kPadButtons);
    }
    if (what == "stick" || what == "cstick" || what == "triggers") {
        bool triggers = what == "triggers";
        c->kind = what == "stick" ? PAD_STICK : what == "cstick" ? PAD_CSTICK : PAD_TRIGGERS;
        if (!want(6, triggers ? "<frame> pad <port> triggers <l> <r>" : "<frame> pad <port> stick|cstick <x> <y>"))
            return false;
        int32_t v[2];
        // Pad values are whole numbers in the controller's own units, unlike the remote's -1..1
        // floats: sticks are signed bytes and triggers unsigned ones.
        for (int i = 0; i < 2; ++i)
            if (!ParseInt(w[4 + i], triggers ? 0 : -128, triggers ? 255 : 127, &v[i])) {
                *error = "'" + w[4 + i] + "' is not a whole number in " + (triggers ? "0..255" : "-128..127");
                return false;
            }
        // Whole numbers this small are exact as floats, so the casts back to int8_t and uint8_t in
        // ApplyFrame return the same values.
        c->values[0] = float(v[0]);
        c->values[1] = float(v[1]);
        return true;
    }
    if (what == "error") {
        c->kind = PAD_ERROR;
        if (!want(5, "<frame> pad <port> error ok|not-ready|transfer|<n>")) return false;
        if (!ParseNamedOrNumber(kPadErrors, w[4], &c->number)) {
            *error = "'" + w[4] + "' is not a pad error (" + NameList(kPadErrors) + " or a number)";
            return false;
        }
        return true;
    }
    *error = "unknown pad change '" + what + "' (connect, disconnect, hold, stick, cstick, triggers, error)";
    return false;
}

// Replaces any script held before and rewinds the play position. Changes are stored in file order,
// and since frames may not go down, the list is sorted by frame, which ApplyFrame relies on.
// Parsing stops at the first bad line. Text with no changes is valid and gives an empty list.
bool InputScript::Parse(const std::string& text, std::string* error) {
    m_Changes.clear();
    m_Next = 0;
    std::istringstream in(text);
    std::string line;
    uint32_t lineNumber = 0;
    // Starting at 1 matches the lowest frame allowed, so the first line can never count as going
    // back.
    uint32_t lastFrame = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        // Cuts the comment wherever it starts, so a change may be followed by one on the same
        // line.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace also drops the carriage return of a Windows line end, which
        // getline leaves in place.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        std::string why;
        int32_t frame = 0;
        Change change;
        bool ok = true;
        // The upper limit is the largest int32_t, so the cast to uint32_t is exact.
        if (!ParseInt(w[0], 1, 0x7FFFFFFF, &frame)) {
            why = "a line starts with its frame, a whole number from 1, not '" + w[0] + "'";
            ok = false;
        } else if (uint32_t(frame) < lastFrame) {
            why = "frame " + w[0] + " comes after frame " + std::to_string(lastFrame) + "; frames never go back";
            ok = false;
        } else if (w.size() < 2) {
            why = "frame " + w[0] + " names no change";
            ok = false;
        } else {
            ok = ParseLine(w, uint32_t(frame), &change, &why);
        }
        if (!ok) {
            // Drops the good lines before the bad one too, so a script is never played in part.
            m_Changes.clear();
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        lastFrame = uint32_t(frame);
        m_Changes.push_back(change);
    }
    return true;
}

bool InputScript::Load(const char* path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = std::string("cannot read the input script '") + path + "'";
        return false;
    }
    std::ostringstream text;
    // An empty file puts text into a failed state, but str() still returns an empty string, so it
    // loads as a script with no changes.
    text << file.rdbuf();
    std::string why;
    if (!Parse(text.str(), &why)) {
        *error = std::string("input script '") + path + "', " + why;
        return false;
    }
    return true;
}

// Plays the changes of one frame in file order and moves m_Next past them. It expects rising frame
// numbers: asking again for the same or an earlier frame does nothing. Changes of frames that were
// passed over are dropped and not caught up: with changes at 1, 5 and 9, a first call for 5 skips
// the one at 1, applies the one at 5 and leaves m_Next at 9.
void InputScript::ApplyFrame(uint32_t frame) {
    while (m_Next < m_Changes.size() && m_Changes[m_Next].frame < frame) ++m_Next;
    for (; m_Next < m_Changes.size() && m_Changes[m_Next].frame == frame; ++m_Next) {
        const Change& c = m_Changes[m_Next];
        const float* v = c.values;
        // Both are looked up for every change, but only the one that fits the kind is used.
        // Console changes have index 0 from the zeroed Change and use neither.
        ControllerHostRemote* r = ControllerHostGetRemote(c.index);
        ControllerHostPad* p = ControllerHostGetPad(c.index);
        switch (c.kind) {
            // Connecting starts from a fresh default state, so whatever earlier lines set for this
            // slot is lost. Within one frame, connect must therefore stand before the hold, stick
            // or pointer lines that go with it.
            case REMOTE_CONNECT:
                *r = ControllerHostRemote();
                r->connected = true;
                r->devType = uint32_t(c.number);
                break;
            // Only the flag changes; the other fields keep their values until the next connect
            // resets them.
            case REMOTE_DISCONNECT:
                r->connected = false;
                break;
            case REMOTE_HOLD:
                // The whole set is replaced, not added to: "hold a" followed later by "hold b"
                // leaves only b down.
                r->buttons = c.word;
                break;
            case REMOTE_POINTER:
                r->pointerX = v[0];
                r->pointerY = v[1];
                // Giving a position also turns the pointer back on after "pointer off", which
                // clears just this flag and keeps the old coordinates.
                r->pointerValid = true;
                break;
            case REMOTE_POINTER_OFF:
                r->pointerValid = false;
                break;
            case REMOTE_ACC:
                r->accX = v[0];
                r->accY = v[1];
                r->accZ = v[2];
                break;
            case REMOTE_STICK:
                r->stickX = v[0];
                r->stickY = v[1];
                break;
            case REMOTE_NUNCHUK_ACC:
                r->nunchukAccX = v[0];
                r->nunchukAccY = v[1];
                r->nunchukAccZ = v[2];
                break;
            case REMOTE_CLASSIC:
                r->classicButtons = c.word;
                break;
            case REMOTE_LSTICK:
                r->lstickX = v[0];
                r->lstickY = v[1];
                break;
            case REMOTE_RSTICK:
                r->rstickX = v[0];
                r->rstickY = v[1];
                break;
            case REMOTE_TRIGGERS:
                r->ltrigger = v[0];
                r->rtrigger = v[1];
                break;
            case REMOTE_PROBE:
                r->probeResult = c.number;
                break;
            case REMOTE_STATUS:
                r->readStatus = int8_t(c.number);
                break;
            // Like the remote's connect, this wipes the port's earlier state, including an error
            // set before it.
            case PAD_CONNECT:
                *p = ControllerHostPad();
                p->connected = true;
                break;
            case PAD_DISCONNECT:
                p->connected = false;
                break;
            case PAD_HOLD:
                p->buttons = uint16_t(c.word);
                break;
            case PAD_STICK:
                p->stickX = int8_t(v[0]);
                p->stickY = int8_t(v[1]);
                break;
            case PAD_CSTICK:
                p->substickX = int8_t(v[0]);
                p->substickY = int8_t(v[1]);
                break;
            case PAD_TRIGGERS:
                p->triggerL = uint8_t(v[0]);
                p->triggerR = uint8_t(v[1]);
                break;
            case PAD_ERROR:
                p->err = int8_t(c.number);
                break;
            case CONSOLE_RESET:
                // The button stays as set until another reset line, so a full press takes a "down"
                // and a later "up"; power is a single press with no release line.
                OSHostSetResetButton(c.number ? TRUE : FALSE);
                break;
            case CONSOLE_POWER:
                OSHostPressPowerButton();
                break;
            case CONSOLE_DRIVE:
                DVDHostSetDriveStatus(c.number);
                break;
        }
    }
}

// Bridges the plain callback to the object: user is the pointer given in Install, and the sample
// number is used directly as the frame. A sample numbered 0 would match nothing, as Parse accepts
// frames only from 1.
void InputScript::SampleHook(uint32_t sample, void* user) { static_cast<InputScript*>(user)->ApplyFrame(sample); }

// Rewinds to the first change, so a script that has already played can be played again. The hook
// keeps the bare address of this object, so the object must also not be moved while installed.
void InputScript::Install() {
    m_Next = 0;
    ControllerHostSetSampleHook(SampleHook, this);
}
