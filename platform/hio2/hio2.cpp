// Host I/O link: the console's end of the mailbox and shared memory, over a Unix socket or an
// in-process host. Arrivals are taken in at the host-link interrupt point.
#include "platform/hio2/hio2.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/os/ByteOrder.h"

namespace {

bool s_Initialised = false;
const HIO2HostEnd* s_Fake = nullptr;
int s_ListenFd = -1;
int s_ClientFd = -1;
std::string s_Path;
std::vector<uint8_t> s_Incoming;  // bytes read from the socket, not yet a whole message

// The open device.
bool s_Open = false;
HIO2ReceiveCallback s_Receive = nullptr;
HIO2DisconnectCallback s_Disconnect = nullptr;
std::deque<uint32_t> s_Mailbox;  // host -> console
size_t s_Notified = 0;           // words announced through the receive callback since the last read
bool s_DisconnectPending = false;

constexpr HIO2Handle kHandle = 0;

bool DevicePresent() { return s_Fake || s_ClientFd >= 0; }

void DropClient() {
    if (s_ClientFd >= 0) close(s_ClientFd);
    s_ClientFd = -1;
    s_Incoming.clear();
    if (s_Open) s_DisconnectPending = true;
}

void AcceptClient() {
    if (s_ListenFd < 0 || s_ClientFd >= 0) return;
    int fd = accept(s_ListenFd, nullptr, nullptr);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s_ClientFd = fd;
}

// Takes in whatever the host program has sent.
void PollClient() {
    while (s_ClientFd >= 0) {
        pollfd p = {s_ClientFd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        uint8_t buf[512];
        ssize_t n = recv(s_ClientFd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            DropClient();
            return;
        }
        s_Incoming.insert(s_Incoming.end(), buf, buf + n);
        size_t at = 0;
        while (s_Incoming.size() - at >= 5) {
            if (s_Incoming[at] != 'M') {  // a host that does not speak the protocol is dropped
                DropClient();
                return;
            }
            if (s_Open) s_Mailbox.push_back(BeRead32(&s_Incoming[at + 1]));
            at += 5;
        }
        s_Incoming.erase(s_Incoming.begin(), s_Incoming.begin() + long(at));
    }
}

bool SendAll(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size && s_ClientFd >= 0) {
        ssize_t n = send(s_ClientFd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            DropClient();
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return size == 0;
}

// The host-link interrupt: take in arrivals, then announce a disconnect or the mails not yet announced.
void HostLinkInterrupt() {
    PollClient();
    if (s_DisconnectPending) {
        s_DisconnectPending = false;
        s_Open = false;
        s_Mailbox.clear();
        s_Notified = 0;
        if (s_Disconnect) s_Disconnect(kHandle);
        return;
    }
    while (s_Open && s_Notified < s_Mailbox.size()) {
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
    s_Notified = 0;
    s_DisconnectPending = false;
    return kHandle;
}

BOOL HIO2Close(HIO2Handle handle) {
    if (handle != kHandle || !s_Open) return FALSE;
    s_Open = false;
    s_Mailbox.clear();
    s_Notified = 0;
    return TRUE;
}

BOOL HIO2ReadMailbox(HIO2Handle handle, uint32_t* mail) {
    if (handle != kHandle || !s_Open || !mail) return FALSE;
    PollClient();
    if (s_Mailbox.empty()) return FALSE;
    *mail = s_Mailbox.front();
    s_Mailbox.pop_front();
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
    if (s_Open) s_Mailbox.push_back(mail);
}
