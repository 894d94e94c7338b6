// The screenshot host: connects to a running torvane (started with --hio2 PATH), asks it for a picture
// of the embedded frame buffer (RGB) or the external frame buffer (YUYV, converted), chunk by chunk, and
// writes it as a PNG file. At scale 2 the game renders the picture as four tiles, each sent in full.
//
//   screenshot_host [--xfb] [--scale 1|2] [--timeout SECONDS] SOCKET OUT.png
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/DisplayPng.h"
#include "platform/os/ByteOrder.h"

namespace {

// Speaks a small request and answer protocol over a Unix stream socket. A request is one 32-bit
// mail, and the peer may send 'W' messages that fill Link::shared before the 'M' mail that answers
// it. main connects, shakes hands, sets the scale, then starts each pass and asks for its chunks
// in order. Every chunk arrives in the same shared buffer, so it is copied out before the next
// request. A complete tile becomes RGB and is placed into one picture, which is written once the
// link is closed.
constexpr uint32_t kChunk = 7680;
constexpr uint32_t kWidth = 640, kHeight = 448;
// Commands go in the upper 16 bits of a mail and their argument in the lower 16, so chunk 5 of
// kEFB is 0x00030005.
constexpr uint32_t kEcho = 1, kXFB = 2, kEFB = 3, kSizes = 4, kScale1 = 5, kScale2 = 6;
// Takes the place of a chunk index in the lower half. Indexes stay below 112, so the two cannot be
// confused.
constexpr uint32_t kNextPass = 0x8000;

struct Link {
    int fd = -1;
    int timeoutMs = 10000;
    // Must stay at least kChunk bytes long, since main copies that much from its start for each
    // chunk.
    std::vector<uint8_t> shared = std::vector<uint8_t>(0x4000);
    // Bytes received but not yet parsed. A message is removed only when it is complete, so a
    // Receive that times out halfway can be repeated without losing its place.
    std::vector<uint8_t> in;

    bool Send(uint32_t mail) {
        uint8_t msg[5] = {'M'};
        BeWrite32(msg + 1, mail);
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end
        // the process.
        return send(fd, msg, sizeof msg, MSG_NOSIGNAL) == ssize_t(sizeof msg);
    }

    // Reads until one whole message is buffered; false on a timeout or a closed link.
    bool Fill(size_t need, int timeoutMs) {
        // The deadline is fixed once, so bytes trickling in cannot stretch the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (in.size() < need) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0) return false;
            uint8_t buf[65536];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            // One recv may bring more than was needed; the surplus stays buffered for the next
            // message.
            in.insert(in.end(), buf, buf + n);
        }
        return true;
    }

    // Waits for the next mail, taking in shared-memory writes on the way.
    bool Receive(uint32_t* mail, int timeoutMs) {
        for (;;) {
            if (!Fill(1, timeoutMs)) return false;
            if (in[0] == 'M') {
                if (!Fill(5, timeoutMs)) return false;
                *mail = BeRead32(&in[1]);
                in.erase(in.begin(), in.begin() + 5);
                return true;
            }
            // A write has a 9-byte header: the tag, then offset and size, both big-endian.
            if (in[0] != 'W' || !Fill(9, timeoutMs)) return false;
            const uint32_t offset = BeRead32(&in[1]), size = BeRead32(&in[5]);
            // Subtracting avoids 32-bit wraparound: offset 0x3FF0 plus size 0xFFFFFFF0 would add
            // up to 0x3FE0 and seem to fit.
            if (offset > shared.size() || size > shared.size() - offset) return false;
            if (!Fill(9 + size_t(size), timeoutMs)) return false;
            std::memcpy(&shared[offset], &in[9], size);
            in.erase(in.begin(), in.begin() + 9 + long(size));
        }
    }

    // Takes the next mail as the answer, so requests and replies must stay in step.
    bool Ask(uint32_t mail, uint32_t* reply) { return Send(mail) && Receive(reply, timeoutMs); }
};

int Fail(const char* what) {
    std::fprintf(stderr, "screenshot_host: %s\n", what);
    return 1;
}

bool Connect(Link* link, const std::string& path, int timeoutMs) {
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zeroed addr supplies.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Each try uses a new socket, because the state of one whose connect failed is
        // unspecified. Retrying lets the peer start listening later than this program runs.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            link->fd = fd;
            return true;
        }
        if (fd >= 0) close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The game discards one word when it opens the link; an echo answered proves the link is up.
bool Handshake(Link* link) {
    link->Send(0);
    for (int attempt = 0; attempt < 20; ++attempt) {
        uint32_t reply = 0;
        // Each attempt has its own number, from 0x100 up, so a late answer to an earlier echo is
        // read and dropped instead of being taken for this one.
        const uint32_t echo = (kEcho << 16) | uint32_t(0x100 + attempt);
        if (!link->Send(echo)) return false;
        while (link->Receive(&reply, 500))
            if (reply == echo) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool xfb = false;
    uint32_t scale = 1;
    int timeoutSeconds = 30;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--xfb") {
            xfb = true;
        } else if (a == "--scale" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, which the range test then rejects.
            scale = uint32_t(std::atoi(argv[++i]));
            if (scale != 1 && scale != 2) return Fail("--scale is 1 or 2");
        } else if (a == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atoi(argv[++i]);
            if (timeoutSeconds <= 0) return Fail("--timeout needs a number of seconds above 0");
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: screenshot_host [--xfb] [--scale 1|2] [--timeout SECONDS] SOCKET OUT.png");
            return 0;
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2) return Fail("usage: screenshot_host [--xfb] [--scale 1|2] [--timeout SECONDS] SOCKET OUT.png");

    Link link;
    link.timeoutMs = timeoutSeconds * 1000;
    if (!Connect(&link, args[0], link.timeoutMs)) return Fail("cannot connect to the game");
    if (!Handshake(&link)) return Fail("the game does not answer");

    uint32_t reply = 0;
    if (!link.Ask((scale == 2 ? kScale2 : kScale1) << 16, &reply) || reply != (kSizes << 16))
        return Fail("no sizes from the game");
    // These sizes are only printed; the buffers below use the fixed 640x448.
    const uint32_t efbW = BeRead16(&link.shared[0]), efbH = BeRead16(&link.shared[2]);
    const uint32_t xfbW = BeRead16(&link.shared[4]), xfbH = BeRead16(&link.shared[6]);
    std::printf("screenshot_host: embedded %ux%u, external %ux%u\n", efbW, efbH, xfbW, xfbH);

    const uint32_t cmd = xfb ? kXFB : kEFB;
    const uint32_t bytes = xfb ? kWidth * kHeight * 2 : kWidth * kHeight * 3;
    // Rounds up: YUYV has 573440 bytes, which makes 75 chunks with 5120 bytes used in the last,
    // while RGB has 860160 and fills exactly 112.
    const uint32_t chunks = (bytes + kChunk - 1) / kChunk;
    const uint32_t outW = kWidth * scale, outH = kHeight * scale;
    std::vector<uint8_t> picture(size_t(outW) * outH * 3);
    // Sized in whole chunks so that the full-length copy of a partly used last chunk still fits.
    std::vector<uint8_t> tile(size_t(chunks) * kChunk);
    for (uint32_t pass = 0; pass < scale * scale; ++pass) {
        // Any mail counts as the answer here, whereas chunk replies must repeat the request.
        if (!link.Ask((cmd << 16) | kNextPass, &reply)) return Fail("the game stopped answering");
        for (uint32_t c = 0; c < chunks; ++c) {
            if (!link.Ask((cmd << 16) | c, &reply) || reply != ((cmd << 16) | c)) return Fail("a chunk went missing");
            std::memcpy(&tile[size_t(c) * kChunk], link.shared.data(), kChunk);
        }
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        if (xfb) HostYuyvToRgb(tile.data(), kWidth, kHeight, rgb.data());
        else std::memcpy(rgb.data(), tile.data(), rgb.size());
        // Tiles run left to right, then down: at scale 2, pass 1 lands at (640, 0) and pass 2 at
        // (0, 448).
        const uint32_t tx = (pass % scale) * kWidth, ty = (pass / scale) * kHeight;
        // Copied row by row because a picture row is outW pixels long, not kWidth.
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&picture[(size_t(ty + y) * outW + tx) * 3], &rgb[size_t(y) * kWidth * 3], size_t(kWidth) * 3);
    }
    close(link.fd);
    if (!HostWritePng(args[1].c_str(), picture.data(), outW, outH)) return Fail("cannot write the picture");
    std::printf("screenshot_host: wrote %s (%ux%u)\n", args[1].c_str(), outW, outH);
    return 0;
}
