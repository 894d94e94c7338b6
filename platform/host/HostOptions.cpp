// Host options of the torvane program.
#include "platform/host/HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/host/HostAudioOut.h"
#include "platform/host/InputScript.h"
#include "platform/nand/nand.h"
#include "platform/hio2/hio2.h"
#include "platform/host/DisplayPng.h"
#include "platform/host/HostWindow.h"
#include "platform/host/HostTrace.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {

// Takes the next argument whatever it looks like, so "--disc --window" names a folder called
// "--window". Advancing *i makes the caller's loop step over the value. At the end of the
// arguments it sets `error` and leaves *i and `value` alone.
bool TakeValue(int argc, const char* const* argv, int* i, const char* name, std::string* value, std::string* error) {
    if (*i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return false;
    }
    *value = argv[++*i];
    return true;
}

}  // namespace

// The text is a string literal, so the caller must not free it. It is kept by hand apart from the
// parser: an option added to HostParseOptions needs its lines here too, and the limits and
// defaults quoted must follow the checks there.
const char* HostUsage() {
    return "usage: torvane [options]\n"
           "  --disc DIR        the folder that plays the game disc (default: the sample disc)\n"
           "  --frames N        stop after N frames (default: run until the game ends)\n"
           "  --language NAME   the console's language: japanese, english, german, french, spanish,\n"
           "                    italian or dutch (default: english)\n"
           "  --audio-out FILE  write what the console plays to FILE as a WAV file (16-bit stereo, 32 kHz)\n"
           "  --input FILE      play the controllers, the reset and power buttons and the disc drive from an\n"
           "                    input script (see docs/input-scripts.md; default: no controller plugged in)\n"
           "  --nand DIR        the folder that plays the console's flash, where saves land (default: a new\n"
           "                    empty temporary folder, removed when the program ends)\n"
           "  --screenshot-dir DIR\n"
           "                    write every shown frame as DIR/frame_NNNNNN.png, NNNNNN being the\n"
           "                    retrace that showed it (the folder must exist; default: none written)\n"
           "  --screenshot-frames LIST\n"
           "                    with --screenshot-dir, write only the pictures of the listed retraces: numbers\n"
           "                    and ranges A-B separated by commas, e.g. 120,300-310\n"
           "  --skip-unread-frames\n"
           "                    draw no frame whose picture nothing reads (the game, its sound and its output\n"
           "                    stay the same). --window, --hio2 and --screenshot-dir alone read every frame;\n"
           "                    with --screenshot-frames each listed retrace R reads the frames drawn from\n"
           "                    retrace R - 8 on (R shows the frame drawn before retrace R - 1, which starts\n"
           "                    from the frame before it); with none of them nothing is drawn\n"
           "  --hio2 PATH       listen for the screenshot host (tools/screenshot_host) on a Unix socket at\n"
           "                    PATH; an existing socket there is replaced\n"
           "  --window          play in a window: the picture, the sound, and the keyboard, mouse and game\n"
           "                    controllers as the console's controllers (see docs/program.md)\n"
           "  --window-scale N  the window's first size: the 640x448 picture times N (1 to 4; default 1)\n"
           "  --trace-flows     print a line for every state change of the game's flows\n"
           "  --trace-pawns     print a line whenever a wrestler's machine state, target or paired-move\n"
           "                    leader changes, and when a move's script changes his rope locks, custom\n"
           "                    flags or style-point override, and when his style points are shown\n"
           "  --trace-camera    print a line whenever the view passes to another camera (the match camera,\n"
           "                    a special move's shot, the free camera)\n"
           "  --trace-arena     print a line whenever the crowd's activity changes, once a second how much of\n"
           "                    the crowd moved, and when a rope side moves or comes to rest, the camera\n"
           "                    flashes switch or place a flash, a trail gains or loses point pairs or\n"
           "                    ends, and a shock ring starts or ends\n"
           "  --trace-hud       print a line when a loading screen starts or ends, a help hint shows, the\n"
           "                    pin count or shake meter goes on or off, and a popup opens or closes\n"
           "  --trace-audio     print a line whenever a sound stream, crowd sound, effect, music, announcer\n"
           "                    line or comment starts or stops, and when the game's sound pauses or resumes\n"
           "  --gx-threads N    threads drawing the graphics (1 to 64; default: one per core\n"
           "                    that other work leaves idle, at least one)\n"
           "  --realtime        run at the pace of a real console (default: deterministic, as fast as possible)\n"
           "  --help            show this text\n";
}

// Only fills `options`; nothing in the platform layer changes until HostApplyOptions. Arguments
// are read from left to right and the first error ends the parse, leaving `options` partly filled,
// so it should be used only after HOST_PARSE_OK. When an option with a value is repeated, the last
// one wins.
HostParseResult HostParseOptions(int argc, const char* const* argv, const char* defaultDisc, HostOptions* options,
                                 std::string* error) {
    *options = HostOptions();
    // A null default counts as no default. The empty string then reaches the check at the end,
    // which fails unless --disc gave a folder.
    options->disc = defaultDisc ? defaultDisc : "";
    // Needed because windowScale alone cannot tell an explicit "--window-scale 1" from the default
    // of 1.
    bool windowScaleGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::string value;
        // Help returns as soon as it is met: "--help --bogus" shows the help, while "--bogus
        // --help" reports the unknown option.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return HOST_PARSE_HELP;
        if (std::strcmp(arg, "--realtime") == 0) {
            options->realtime = true;
        } else if (std::strcmp(arg, "--window") == 0) {
            options->window = true;
        } else if (std::strcmp(arg, "--window-scale") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &value, error)) return HOST_PARSE_ERROR;
            // Exactly one character is accepted, so "04", "+2" and "2x" are refused, and the digit
            // subtraction below is enough to convert it.
            if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
                *error = "--window-scale needs a whole number from 1 to 4, not '" + value + "'";
                return HOST_PARSE_ERROR;
            }
            options->windowScale = value[0] - '0';
            windowScaleGiven = true;
        } else if (std::strcmp(arg, "--gx-threads") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &value, error)) return HOST_PARSE_ERROR;
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // *end is nonzero when text follows the number, as in "8x". errno needs no check here:
            // on overflow strtol returns the largest or smallest long, and both lie outside 1 to
            // 64.
            if (value.empty() || *end || n < 1 || n > 64) {
                *error = "--gx-threads needs a whole number from 1 to 64, not '" + value + "'";
                return HOST_PARSE_ERROR;
            }
            options->gxThreads = int(n);
        } else if (std::strcmp(arg, "--trace-flows") == 0) {
            options->traceFlows = true;
        } else if (std::strcmp(arg, "--trace-pawns") == 0) {
            options->tracePawns = true;
        } else if (std::strcmp(arg, "--trace-camera") == 0) {
            options->traceCamera = true;
        } else if (std::strcmp(arg, "--trace-arena") == 0) {
            options->traceArena = true;
        } else if (std::strcmp(arg, "--trace-hud") == 0) {
            options->traceHud = true;
        } else if (std::strcmp(arg, "--trace-audio") == 0) {
            options->traceAudio = true;
        } else if (std::strcmp(arg, "--disc") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &options->disc, error)) return HOST_PARSE_ERROR;
        } else if (std::strcmp(arg, "--input") == 0) {
            // An empty value is accepted here, as for --nand, --hio2 and --audio-out.
            // HostApplyOptions tests these strings with empty(), so it has the same effect as
            // leaving the option out.
            if (!TakeValue(argc, argv, &i, arg, &options->input, error)) return HOST_PARSE_ERROR;
        } else if (std::strcmp(arg, "--nand") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &options->nand, error)) return HOST_PARSE_ERROR;
        } else if (std::strcmp(arg, "--screenshot-dir") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &options->screenshotDir, error)) return HOST_PARSE_ERROR;
            // HostApplyOptions takes an empty folder to mean that no screenshots are wanted, so an
            // empty value is refused here rather than silently turning them off.
            if (options->screenshotDir.empty()) {
                *error = "--screenshot-dir needs a folder";
                return HOST_PARSE_ERROR;
            }
        } else if (std::strcmp(arg, "--screenshot-frames") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &value, error)) return HOST_PARSE_ERROR;
            if (!HostParseRetraces(value, &options->screenshotFrames)) {
                *error = "--screenshot-frames needs retrace numbers from 1 and ranges A-B separated by commas, "
                         "not '" + value + "'";
                return HOST_PARSE_ERROR;
            }
        } else if (std::strcmp(arg, "--skip-unread-frames") == 0) {
            options->skipUnreadFrames = true;
        } else if (std::strcmp(arg, "--hio2") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &options->hio2, error)) return HOST_PARSE_ERROR;
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &value, error)) return HOST_PARSE_ERROR;
            char* end = nullptr;
            // strtoul sets errno on overflow but does not clear it on success, so an older error
            // would otherwise refuse a good number.
            errno = 0;
            unsigned long n = std::strtoul(value.c_str(), &end, 10);
            // strtoul accepts a minus sign and wraps the result: with a 64-bit long,
            // "-18446744073709551615" comes back as 1. The sign is therefore checked in the text
            // itself. The upper bound makes the cast to uint32_t below lossless.
            if (value.empty() || *end || errno || n == 0 || n > 0xFFFFFFFFul || value[0] == '-') {
                *error = "--frames needs a whole number of frames above 0, not '" + value + "'";
                return HOST_PARSE_ERROR;
            }
            options->frames = uint32_t(n);
        } else if (std::strcmp(arg, "--audio-out") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &options->audioOut, error)) return HOST_PARSE_ERROR;
        } else if (std::strcmp(arg, "--language") == 0) {
            if (!TakeValue(argc, argv, &i, arg, &value, error)) return HOST_PARSE_ERROR;
            options->language = SCHostParseLanguage(value.c_str());
            // A negative language also means "not given" to HostApplyOptions, so an unknown name
            // must stop here or the default would be used without a word.
            if (options->language < 0) {
                *error = "unknown language '" + value + "'";
                return HOST_PARSE_ERROR;
            }
        } else {
            *error = std::string("unknown option '") + arg + "' (see --help)";
            return HOST_PARSE_ERROR;
        }
    }
    // Checks between options wait until every argument is read, so their order does not matter:
    // "--screenshot-frames 120 --screenshot-dir out" is as good as the reverse.
    if (!options->screenshotFrames.empty() && options->screenshotDir.empty()) {
        *error = "--screenshot-frames needs --screenshot-dir";
        return HOST_PARSE_ERROR;
    }
    if (windowScaleGiven && !options->window) {
        *error = "--window-scale needs --window";
        return HOST_PARSE_ERROR;
    }
    if (options->disc.empty()) {
        *error = "no disc folder: give one with --disc DIR";
        return HOST_PARSE_ERROR;
    }
    return HOST_PARSE_OK;
}

// Must run before AppMain, since it sets up the disc, flash, input and outputs that the game runs
// with. It stops at the first failure and does not undo the steps already taken; the caller, main,
// then ends the program with status 2.
bool HostApplyOptions(const HostOptions& options, std::string* error) {
    if (!DVDHostSetRoot(options.disc.c_str())) {
        *error = "cannot read the disc folder '" + options.disc + "'";
        return false;
    }
    // The condition picks one of two calls and is true when that call fails: the temporary folder
    // without --nand, the given folder with it. The message is chosen by the same test.
    if (options.nand.empty() ? !NANDHostUseTemporaryRoot() : !NANDHostSetRoot(options.nand.c_str())) {
        *error = options.nand.empty() ? std::string("cannot make a temporary folder for the console's flash")
                                      : "cannot use the flash folder '" + options.nand + "' (it must be a writable folder)";
        return false;
    }
    if (!options.input.empty()) {
        // Static, so the script outlives this function and still exists while AppMain runs. Load
        // comes before Install, so a script that cannot be read is never installed.
        static InputScript s_Script;
        if (!s_Script.Load(options.input.c_str(), error)) return false;
        s_Script.Install();
    }
    if (options.window) {
        HostWindowSettings window;
        window.scale = options.windowScale;
        // A script already plays the controllers, so the window's own input is used only when none
        // was given.
        window.liveInput = options.input.empty();
        window.pace = !options.realtime;  // the real-time clock already waits for each retrace
        if (!HostWindowStart(window, error)) return false;
    }
    if (!options.screenshotDir.empty()) {
        if (!HostDisplayPngStart(options.screenshotDir, error)) return false;
        // Called even without a list, because an empty one selects every retrace.
        HostDisplayPngOnly(options.screenshotFrames);
    }
    if (!options.hio2.empty() && !HIO2HostListen(options.hio2, error)) return false;
    SCHostSettings settings;
    // Without --language the value is negative and the default in SCHostSettings stays. Casting it
    // unchecked would turn -1 into 255.
    if (options.language >= 0) settings.language = uint8_t(options.language);
    SCHostSetSettings(settings);
    OSHostSetClockMode(options.realtime ? OS_CLOCK_REALTIME : OS_CLOCK_DETERMINISTIC);
    VIHostSetRetraceLimit(options.frames);
    g_HostTraceFlows = options.traceFlows;
    g_HostTracePawns = options.tracePawns;
    g_HostTraceCamera = options.traceCamera;
    g_HostTraceArena = options.traceArena;
    g_HostTraceHud = options.traceHud;
    g_HostTraceAudio = options.traceAudio;
    GXHostSetThreads(options.gxThreads);
    // A window or the host link may read any picture, and so may the screenshots without a list.
    const bool everyPictureRead = options.window || !options.hio2.empty() ||
                                  (!options.screenshotDir.empty() && options.screenshotFrames.empty());
    // --skip-unread-frames has no effect when every picture is read. Otherwise, with
    // "--screenshot-dir out --screenshot-frames 120,300-310" the list is passed on; with no
    // screenshot folder an empty list is passed. Here an empty list stands for no frame read, as
    // the usage text says, whereas for HostDisplayPngOnly it means every retrace.
    if (options.skipUnreadFrames && !everyPictureRead)
        HostDrawOnlyFramesRead(options.screenshotDir.empty() ? std::vector<HostRetraceRange>()
                                                             : options.screenshotFrames);
    // Opening the audio file empties an existing file of that name. As the last step that can
    // fail, it leaves such a file untouched when the disc, flash, script, window, screenshot
    // folder or host link is refused.
    if (!options.audioOut.empty() && !HostAudioOutOpen(options.audioOut.c_str(), error)) return false;
    return true;
}
