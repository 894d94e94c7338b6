// The window backend's outputs: the torvane program's picture grabbed from an X server (Xvfb) against the
// PNG files of the same run, closing the window, the refusal without a display; and the speakers
// through SDL's file-writing audio driver against the WAV file of the same audio frames.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/host/HostAudioOut.h"
#include "platform/host/HostWindow.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/torvane-window-XXXXXX";
        m_Path = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

// Starts torvane with extra environment (NAME=VALUE, or NAME alone to remove it); its output (both
// streams) goes to `out`.
pid_t StartTorvane(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    for (const std::string& e : env) {
        size_t eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv = {const_cast<char*>(TORVANE_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TORVANE_BIN, argv.data());
    _exit(127);
}

int WaitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct WindowRun {
    int status;
    std::string output;
};

WindowRun RunWindowTorvane(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir dir;
    const fs::path out = dir.Path() / "out.txt";
    WindowRun r;
    r.status = WaitStatus(StartTorvane(args, env, out));
    r.output = ReadFile(out);
    return r;
}

const std::string kDebugDisplayScript =
    "1  remote 0 connect\n"
    "30 remote 0 hold minus 2\n"
    "31 remote 0 hold\n";

std::string WriteScript(const fs::path& dir, const std::string& text) {
    const fs::path path = dir / "input.txt";
    std::ofstream(path) << text;
    return path.string();
}

// The count a run at the real-time pace prints as it ends: true when `output` holds the line exactly once.
bool MissedRetraces(const std::string& output, unsigned* missed, unsigned* retraces) {
    const std::string tail = " retraces passed without a new frame\n";
    const size_t end = output.find(tail);
    if (end == std::string::npos || output.find(tail, end + 1) != std::string::npos) return false;
    const size_t start = output.rfind("torvane: ", end);
    return start != std::string::npos &&
           std::sscanf(output.c_str() + start, "torvane: %u of %u retraces", missed, retraces) == 2;
}

TEST(TorvaneWindow, WithoutADisplayItSaysWhyInOneLineAndStops) {
    WindowRun r = RunWindowTorvane({"--window", "--frames", "3"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "torvane: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");

    // A display that is named but cannot be reached: SDL's reason, still one line, before the game starts.
    r = RunWindowTorvane({"--window", "--frames", "3"},
                   {"DISPLAY=:4093", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY=/nonexistent"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output.rfind("torvane: cannot open a window: ", 0), 0u) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    EXPECT_EQ(r.output.find("Cold Reset"), std::string::npos) << r.output;
}

TEST(TorvaneWindow, AScriptedRunInAWindowShowsTheSameFramesAsHeadless) {
    TempDir dir;
    const fs::path windowed = dir.Path() / "windowed", headless = dir.Path() / "headless";
    fs::create_directories(windowed);
    fs::create_directories(headless);
    const std::string script = WriteScript(dir.Path(), kDebugDisplayScript);
    const std::vector<std::string> args = {"--frames", "40", "--input", script};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), args.begin(), args.end());
        return extra;
    };
    WindowRun w = RunWindowTorvane(with({"--window", "--screenshot-dir", windowed.string()}),
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    WindowRun h = RunWindowTorvane(with({"--screenshot-dir", headless.string()}), {});
    WindowRun plain = RunWindowTorvane(args, {});
    ASSERT_EQ(w.status, 0) << w.output;
    // The same lines (heap sizes and addresses among them): neither backend touches the game's heaps.
    EXPECT_TRUE(w.output == h.output && h.output == plain.output);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(headless)) {
        ++files;
        EXPECT_EQ(ReadFile(windowed / entry.path().filename()), ReadFile(entry.path())) << entry.path().filename();
    }
    EXPECT_GT(files, 30u);
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(windowed), fs::directory_iterator())), files);
}

// Stereo pairs that are not silence, in order: the device plays silence whenever it runs ahead of the
// console, so only the sound itself is compared.
std::vector<uint32_t> SoundedPairs(const std::string& bytes, size_t from) {
    std::vector<uint32_t> pairs;
    for (size_t i = from; i + 4 <= bytes.size(); i += 4) {
        uint32_t p;
        std::memcpy(&p, bytes.data() + i, 4);
        if (p) pairs.push_back(p);
    }
    return pairs;
}

// A sound that never repeats within the run: every sample a different value, on both sides.
uint32_t s_Sample = 0;
void GiveFrame() {
    int16_t frame[AI_FRAME_SAMPLES * 2];
    for (uint32_t i = 0; i < AI_FRAME_SAMPLES; ++i, ++s_Sample) {
        frame[i * 2] = int16_t(1 + s_Sample % 30000);
        frame[i * 2 + 1] = int16_t(-1 - int(s_Sample % 30000));
    }
    AIInitDMA(frame, sizeof frame);
}

TEST(HostWindowSound, TheSpeakersPlayTheSameSamplesAsTheWavFile) {
    const fs::path dir = fs::temp_directory_path() / ("torvane_window_sound_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav", raw = dir / "speakers.raw";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // the file is written faster than the console plays

    OSInit();
    OSHostSetReportStream(stderr);
    OSHostSetClockMode(OS_CLOCK_DETERMINISTIC);
    VIInit();
    AIInit(nullptr);
    AIRegisterDMACallback(GiveFrame);
    std::string error;
    ASSERT_TRUE(HostAudioOutOpen(wav.c_str(), &error)) << error;
    HostWindowSettings settings;
    settings.liveInput = false;
    ASSERT_TRUE(HostWindowStart(settings, &error)) << error;
    for (int frame = 0; frame < 30; ++frame) VIWaitForRetrace();
    HostWindowStop();
    HostAudioOutClose();
    AIRegisterDMACallback(nullptr);

    const std::string wavBytes = ReadFile(wav), rawBytes = ReadFile(raw);
    fs::remove_all(dir);
    const std::vector<uint32_t> played = SoundedPairs(wavBytes, 44);
    EXPECT_EQ(played.size(), size_t(30) * AI_SAMPLE_RATE / 60 / AI_FRAME_SAMPLES * AI_FRAME_SAMPLES);
    EXPECT_EQ(SoundedPairs(rawBytes, 0), played);
}

// ---- The picture under an X server -----------------------------------------------------------------

class Xvfb {
public:
    ~Xvfb() { Stop(); }
    // Starts a private X server and connects to it; Connection() is null when that failed, and Why() then
    // says what the server printed.
    void Start() {
        Stop();
        char log[] = "/tmp/torvane-xvfb-XXXXXX";
        const int logFd = mkstemp(log);
        if (logFd < 0) return;
        m_Log = log;
        int fds[2];
        if (pipe(fds) != 0) {
            close(logFd);
            return;
        }
        m_Pid = fork();
        if (m_Pid == 0) {
            close(fds[0]);
            dup2(logFd, 1);
            dup2(logFd, 2);
            const std::string fd = std::to_string(fds[1]);
            // A screen that holds the window at twice the picture's size (1280 x 896).
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(logFd);
        close(fds[1]);
        // The server writes its number and then a newline, in two writes: the pipe stays open until the
        // newline has come, or the second write fails and the server stops.
        std::string number;
        char c = 0;
        while (number.size() < 16) {
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (c != '\n' || number.empty()) return;
        m_Display = ":" + std::to_string(std::atoi(number.c_str()));
        // A loaded machine can be slow to let the first client in; a server that went away (it lost a
        // display to another one started at the same moment) is no use.
        for (int i = 0; i < 100 && !m_Connection; ++i) {
            m_Connection = XOpenDisplay(m_Display.c_str());
            if (m_Connection || waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    void Stop() {
        if (m_Connection) XCloseDisplay(m_Connection);
        m_Connection = nullptr;
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        m_Pid = -1;
        m_Display.clear();
        if (!m_Log.empty()) unlink(m_Log.c_str());
        m_Log.clear();
    }
    const std::string& Display() const { return m_Display; }
    ::Display* Connection() const { return m_Connection; }
    std::string Why() const {
        std::ifstream in(m_Log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
    std::string m_Log;
    ::Display* m_Connection = nullptr;
};

Window FindWindowNamed(::Display* dpy, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(dpy, w, &title) && title) {
        const bool found = std::strcmp(title, name) == 0;
        XFree(title);
        if (found) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindowNamed(dpy, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

// The program's window when it is on the screen, else 0. SDL may put a new window in place of the first
// one when it sets up its renderer, so a window found once can be gone the next moment: callers find it
// again whenever it stops answering.
Window ShownWindow(::Display* dpy) {
    if (Window w = FindWindowNamed(dpy, DefaultRootWindow(dpy), "Torvane")) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
    }
    return 0;
}

Window WaitForWindow(::Display* dpy, pid_t pid) {
    for (int i = 0; i < 2400; ++i) {  // up to a minute
        if (Window w = ShownWindow(dpy)) return w;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

int IgnoreXErrors(::Display*, XErrorEvent*) { return 0; }

// The window's pixels as 8-bit RGB; empty when it cannot be read (it is gone).
std::string Grab(::Display* dpy, Window w, int* width, int* height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return {};
    XImage* image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return {};
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
    std::string rgb(size_t(a.width) * a.height * 3, '\0');
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            char* o = &rgb[(size_t(y) * a.width + x) * 3];
            o[0] = char((p & image->red_mask) >> rs);
            o[1] = char((p & image->green_mask) >> gs);
            o[2] = char((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    *width = a.width;
    *height = a.height;
    return rgb;
}

void CloseWindow(::Display* dpy, Window w) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

class TorvaneWindowX : public ::testing::Test {
protected:
    void SetUp() override {
        // Servers started at the same moment by other tests may race for a display: try again, a little
        // later each time.
        if (system("command -v Xvfb >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no Xvfb to run the window under (tools/deps.sh installs it)";
        std::string why;
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_X.Start();
            if ((m_Dpy = m_X.Connection())) break;
            why = m_X.Why();
            m_X.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
        }
        ASSERT_NE(m_Dpy, nullptr) << "cannot start and reach an Xvfb; it said:\n" << why;
        XSetErrorHandler(IgnoreXErrors);
    }
    std::vector<std::string> Env() const {
        return {"DISPLAY=" + m_X.Display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
    }

    Xvfb m_X;
    ::Display* m_Dpy = nullptr;
};

// The window's pixels at `scale` times the picture's size reduced to the picture: each block of scale x scale
// pixels must be one colour (the picture scaled to the nearest pixel); empty where one is not.
std::string Unscaled(const std::string& rgb, int width, int height, int scale) {
    if (scale == 1) return rgb;
    const int w = width / scale, h = height / scale;
    std::string picture(size_t(w) * h * 3, '\0');
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x) {
            const char* from = &rgb[(size_t(y) * width + x) * 3];
            char* to = &picture[(size_t(y / scale) * w + x / scale) * 3];
            if (x % scale == 0 && y % scale == 0)
                std::memcpy(to, from, 3);
            else if (std::memcmp(to, from, 3) != 0)
                return {};
        }
    return picture;
}

// At the window's first size (the picture's own) and at twice it, scaled.
TEST_F(TorvaneWindowX, TheWindowShowsThePicturesThePngFilesShow) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("window scale " + std::to_string(scale));
        TempDir dir;
        const fs::path shots = dir.Path() / "shots", out = dir.Path() / "out.txt";
        fs::create_directories(shots);
        const std::string script = WriteScript(dir.Path(), kDebugDisplayScript);
        // 240 paced frames keep the window up for at least four seconds, time enough to grab it even when the
        // window is found late on a loaded machine.
        const pid_t pid = StartTorvane({"--window", "--window-scale", std::to_string(scale), "--frames", "240",
                                        "--input", script, "--screenshot-dir", shots.string()},
                                       Env(), out);
        Window w = WaitForWindow(m_Dpy, pid);
        ASSERT_NE(w, 0u) << ReadFile(out);
        // Grab the window until the program ends; every distinct picture seen is kept.
        std::vector<std::string> grabs;
        int width = 0, height = 0;
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            int gw = 0, gh = 0;
            std::string rgb = Grab(m_Dpy, w, &gw, &gh);
            if (rgb.empty()) {
                if (Window now = ShownWindow(m_Dpy)) w = now;
            } else if (grabs.empty() || grabs.back() != rgb) {
                grabs.push_back(std::move(rgb));
                width = gw, height = gh;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(grabs.empty());
        EXPECT_EQ(width, 640 * scale);
        EXPECT_EQ(height, 448 * scale);
        std::set<std::string> frames;
        for (const auto& entry : fs::directory_iterator(shots)) {
            uint32_t pw = 0, ph = 0;
            const std::vector<uint8_t> rgb = ReadPngRgb(entry.path().string(), &pw, &ph);
            frames.insert(std::string(rgb.begin(), rgb.end()));
        }
        ASSERT_FALSE(frames.empty());
        const std::string black(size_t(640) * 448 * 3, '\0');
        size_t matched = 0, pictures = 0;
        for (size_t i = 0; i < grabs.size(); ++i) {
            const std::string picture = Unscaled(grabs[i], width, height, scale);
            if (picture == black) continue;
            ++pictures;
            if (frames.count(picture)) ++matched;
        }
        // The window shows the debug display the script opens: pictures that are not black, each one a frame
        // the PNG backend wrote for the same run.
        EXPECT_GT(pictures, 0u) << grabs.size() << " pictures grabbed";
        EXPECT_EQ(matched, pictures);
    }
}

// At the frame limit every one of the run's retraces is either a shown frame or a miss; a run on the
// console's own clock has no misses to count and says nothing of them.
TEST_F(TorvaneWindowX, ARealTimeRunSaysHowManyRetracesPassedWithoutANewFrame) {
    TempDir dir;
    const std::string script = WriteScript(dir.Path(), kDebugDisplayScript);
    WindowRun r = RunWindowTorvane({"--window", "--realtime", "--frames", "120", "--input", script}, Env());
    ASSERT_EQ(r.status, 0) << r.output;
    unsigned missed = 0, retraces = 0;
    ASSERT_TRUE(MissedRetraces(r.output, &missed, &retraces)) << r.output;
    EXPECT_EQ(retraces, 120u + missed);
    r = RunWindowTorvane({"--window", "--frames", "30", "--input", script}, Env());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("without a new frame"), std::string::npos) << r.output;
}

TEST_F(TorvaneWindowX, ClosingTheWindowIsThePowerButton) {
    TempDir dir;
    const fs::path out = dir.Path() / "out.txt";
    const pid_t pid = StartTorvane({"--window", "--realtime", "--frames", "1200"}, Env(), out);
    Window w = WaitForWindow(m_Dpy, pid);
    ASSERT_NE(w, 0u) << ReadFile(out);
    // Closed again every so often: a press before the game listens for the power button is not seen.
    int status = -1;
    // The frame limit ends a run whose power button is never seen; a slow boot (sanitizers, a busy
    // machine) gets time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (Window now = ShownWindow(m_Dpy)) w = now;
        CloseWindow(m_Dpy, w);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) == pid) {
            status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
            break;
        }
    }
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    const std::string output = ReadFile(out);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("OSShutdownSystem called: the console switches off\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("frames shown, stopping"), std::string::npos) << output;
    // A player who closes the window sees how many retraces passed without a new frame.
    unsigned missed = 0, retraces = 0;
    ASSERT_TRUE(MissedRetraces(output, &missed, &retraces)) << output;
    EXPECT_GT(retraces, 0u);
    EXPECT_LE(missed, retraces);
}

}  // namespace
