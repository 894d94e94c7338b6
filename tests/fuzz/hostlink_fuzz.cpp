// libFuzzer target: what a host program sends over the host link's socket, taken in as mail and read
// back, with writes going the other way and the host leaving at the end.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hio2/hio2.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string g_Socket;

void Message(std::vector<uint8_t>* out, uint32_t mail) {
    out->push_back('M');
    for (int b = 3; b >= 0; --b) out->push_back(uint8_t(mail >> (8 * b)));
}

BOOL TakeFirst(HIO2DeviceType) { return FALSE; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSeeds seeds;
    std::vector<uint8_t> seed;
    seeds.push_back(seed);
    Message(&seed, 0);
    Message(&seed, 3u << 16);
    seeds.push_back(seed);
    for (uint32_t i = 0; i < 40; ++i) Message(&seed, (1u << 16) | i);
    seeds.push_back(seed);
    seed.push_back('M');
    seed.push_back(0);
    seeds.push_back(seed);  // a message cut short
    FuzzInitialize(argc, argv, seeds);
    OSInit();
    g_Socket = FuzzTempFolder("hio2") + "/link";
    std::string error;
    if (!HIO2HostListen(g_Socket, &error) || !HIO2Init()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, g_Socket.c_str(), g_Socket.size());
    if (client < 0 || connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
    HIO2EnumDevices(TakeFirst);
    static int s_Disconnected = 0;
    const HIO2Handle h = HIO2Open(HIO2_DEVICE_EXI2USB_0, nullptr, [](HIO2Handle) { s_Disconnected = 1; });
    if (h < 0) std::abort();
    s_Disconnected = 0;
    size_t sent = 0;
    for (int round = 0; round < 64 && sent < size; ++round) {
        const ssize_t n = send(client, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) sent += size_t(n);
        OSGetTime();  // the host-link interrupt point
        uint32_t mail = 0;
        int reads = 0;
        while (HIO2ReadMailbox(h, &mail)) {
            if (++reads > int(HIO2_MAILBOX_CAPACITY) + 1) break;  // the socket refills the mailbox as it empties
            HIO2WriteMailbox(h, mail);
        }
        if (s_Disconnected) break;
    }
    HIO2Write(h, 0, data, int32_t(size < HIO2_SHARED_MEMORY_SIZE ? size : HIO2_SHARED_MEMORY_SIZE));
    close(client);
    for (int i = 0; i < 4 && !s_Disconnected; ++i) OSGetTime();
    HIO2Close(h);
    return 0;
}
