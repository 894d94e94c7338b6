// Host I/O link: the console's end of the mailbox and shared memory, over a Unix socket or an
// in-process host. Arrivals are taken in at the host-link interrupt point.
#include "platform/hio2/hio2.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>

#include "platform/os/ByteOrder.h"

namespace {

bool s_Initialised = false;
const HIO2HostEnd* s_Fake = nullptr;
int s_ListenFd = -1;
int s_ClientFd = -1;
std::string s_Path;
constexpr uint32_t kMessageSize = 5;  // 'M' and a word
uint8_t s_Incoming[kMessageSize];     // bytes read from the socket, not yet a whole message
uint32_t s_IncomingLength = 0;

// The open device.
bool s_Open = false;
HIO2ReceiveCallback s_Receive = nullptr;
HIO2DisconnectCallback s_Disconnect = nullptr;
// Host -> console: a ring of fixed size. Mail beyond it waits in the socket (or, from the in-process
// host, is dropped with a line); the link never allocates per mail.
uint32_t s_Mailbox[HIO2_MAILBOX_CAPACITY];
uint32_t s_MailFirst = 0, s_MailCount = 0;
uint32_t s_Notified = 0;  // words announced through the receive callback since the last read

void MailboxClear() {
    s_MailFirst = s_MailCount = 0;
    s_Notified = 0;
}

bool MailboxPush(uint32_t mail) {
    if (s_MailCount == HIO2_MAILBOX_CAPACITY) return false;
    s_Mailbox[(s_MailFirst + s_MailCount++) % HIO2_MAILBOX_CAPACITY] = mail;
    return true;
}
bool s_DisconnectPending = false;

constexpr HIO2Handle kHandle = 0;

bool DevicePresent() { return s_Fake || s_ClientFd >= 0; }

void DropClient() {
    if (s_ClientFd >= 0) close(s_ClientFd);
    s_ClientFd = -1;
    s_IncomingLength = 0;
    if (s_Open) s_DisconnectPending = true;
}

void AcceptClient() {
    if (s_ListenFd < 0 || s_ClientFd >= 0) return;
    int fd = accept(s_ListenFd, nullptr, nullptr);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    s_ClientFd = fd;
}

// Takes in what the host program has sent, as far as the mailbox has room (while the device is not
// open, mail is read and dropped).
void PollClient() {
    uint8_t buf[HIO2_MAILBOX_CAPACITY * kMessageSize];
    while (s_ClientFd >= 0) {
        const size_t room = s_Open ? (HIO2_MAILBOX_CAPACITY - s_MailCount) * kMessageSize - s_IncomingLength : sizeof buf;
        if (room == 0) return;  // the rest waits in the socket
        ssize_t n = recv(s_ClientFd, buf, room < sizeof buf ? room : sizeof buf, MSG_DONTWAIT);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            DropClient();
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            s_Incoming[s_IncomingLength++] = buf[i];
            if (s_Incoming[0] != 'M') {  // a host that does not speak the protocol is dropped
                OSReport("HIO2: the host program does not speak the link's protocol; it is dropped\n");
                DropClient();
                return;
            }
            if (s_IncomingLength < kMessageSize) continue;
            s_IncomingLength = 0;
            if (s_Open) MailboxPush(BeRead32(s_Incoming + 1));  // room was counted before the read
        }
    }
}

// Sends without blocking the game for good: a host program that does not take the data within the
// link's timeout is dropped (a disconnect).
bool SendAll(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HIO2_SEND_TIMEOUT_MS);
    while (size && s_ClientFd >= 0) {
        ssize_t n = send(s_ClientFd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            p += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() > 0) {
                pollfd out = {s_ClientFd, POLLOUT, 0};
                poll(&out, 1, int(left.count()));
                continue;
            }
            OSReport("HIO2: the host program took no data for %u ms; it is dropped\n", HIO2_SEND_TIMEOUT_MS);
        }
        DropClient();
        return false;
    }
    return size == 0;
}

// The host-link interrupt: take in arrivals, then announce a disconnect or the mails not yet announced.
void HostLinkInterrupt() {
    PollClient();
    if (s_DisconnectPending) {
        s_DisconnectPending = false;
        s_Open = false;
        MailboxClear();
        if (s_Disconnect) s_Disconnect(kHandle);
        return;
    }
    while (s_Open && s_Notified < s_MailCount) {
        ++s_Notified;
        if (s_Receive) s_Receive(kHandle);
    }
}

}  // namespace

BOOL HIO2Init() {
    s_Initialised = true;
    OSHostSetInterruptHandler(OS_INTR_HOSTLINK, HostLinkInterrupt);
    return TRUE;
}

void HIO2Exit() {
    HIO2Close(kHandle);
    s_Initialised = false;
}

BOOL HIO2EnumDevices(HIO2EnumCallback callback) {
    if (!s_Initialised) return FALSE;
    AcceptClient();
    if (DevicePresent() && callback) callback(HIO2_DEVICE_EXI2USB_0);
    return TRUE;
}

HIO2Handle HIO2Open(HIO2DeviceType type, HIO2ReceiveCallback receive, HIO2DisconnectCallback disconnect) {
    if (!s_Initialised || type == HIO2_DEVICE_INVALID || !DevicePresent()) return -1;
    s_Open = true;
    s_Receive = receive;
    s_Disconnect = disconnect;
    MailboxClear();
    s_DisconnectPending = false;
    return kHandle;
}

BOOL HIO2Close(HIO2Handle handle) {
    if (handle != kHandle || !s_Open) return FALSE;
    s_Open = false;
    MailboxClear();
    return TRUE;
}

BOOL HIO2ReadMailbox(HIO2Handle handle, uint32_t* mail) {
    if (handle != kHandle || !s_Open || !mail) return FALSE;
    PollClient();
    if (s_MailCount == 0) return FALSE;
    *mail = s_Mailbox[s_MailFirst];
    s_MailFirst = (s_MailFirst + 1) % HIO2_MAILBOX_CAPACITY;
    --s_MailCount;
    s_Notified = 0;  // the words still waiting are announced again at the next interrupt point
    return TRUE;
}

BOOL HIO2WriteMailbox(HIO2Handle handle, uint32_t mail) {
    if (handle != kHandle || !s_Open) return FALSE;
    if (s_Fake) {
        if (s_Fake->mail) s_Fake->mail(mail, s_Fake->user);
        return TRUE;
    }
    uint8_t msg[5] = {'M'};
    BeWrite32(msg + 1, mail);
    return SendAll(msg, sizeof msg) ? TRUE : FALSE;
}

BOOL HIO2Write(HIO2Handle handle, uint32_t offset, const void* buffer, int32_t size) {
    if (handle != kHandle || !s_Open || !buffer || size < 0 || offset > HIO2_SHARED_MEMORY_SIZE ||
        uint32_t(size) > HIO2_SHARED_MEMORY_SIZE - offset)
        return FALSE;
    if (s_Fake) {
        if (s_Fake->write) s_Fake->write(offset, buffer, uint32_t(size), s_Fake->user);
        return TRUE;
    }
    uint8_t head[9] = {'W'};
    BeWrite32(head + 1, offset);
    BeWrite32(head + 5, uint32_t(size));
    return SendAll(head, sizeof head) && SendAll(buffer, size_t(size)) ? TRUE : FALSE;
}

bool HIO2HostListen(const std::string& path, std::string* error) {
    HIO2HostStop();
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        *error = "--hio2 needs a socket path of 1 to " + std::to_string(sizeof addr.sun_path - 1) + " characters";
        return false;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            *error = "'" + path + "' exists and is not a socket";
            return false;
        }
        unlink(path.c_str());
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0) {
        *error = "cannot listen on '" + path + "': " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    s_ListenFd = fd;
    s_Path = path;
    static bool hooked = false;
    if (!hooked) OSHostAddShutdownHook(HIO2HostStop);
    hooked = true;
    return true;
}

void HIO2HostStop() {
    DropClient();
    if (s_ListenFd >= 0) {
        close(s_ListenFd);
        unlink(s_Path.c_str());
    }
    s_ListenFd = -1;
    s_Path.clear();
}

void HIO2HostAttach(const HIO2HostEnd* end) {
    if (!end && s_Fake && s_Open) s_DisconnectPending = true;
    s_Fake = end;
}

void HIO2HostSendMail(uint32_t mail) {
    if (s_Open && !MailboxPush(mail)) OSReport("HIO2: the mailbox is full; mail 0x%08X is dropped\n", mail);
}
