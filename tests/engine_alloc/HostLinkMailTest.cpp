// The host link under a flood of mail, with the engine's global new and delete in place: the link takes
// nothing from the engine's heaps, however much mail arrives.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/QorMalloc.h"
#include "platform/hio2/hio2.h"
#include "tests/engine/memory/MemoryTestSupport.h"

using namespace memtest;

namespace {

BOOL TakeFirst(HIO2DeviceType) { return FALSE; }

TEST(HostLinkMailTest, AMailFloodLeavesTheHeapsFreeBytesUnchanged) {
    BringUpSystemHeaps();
    OSInit();
    const std::string path = testing::TempDir() + "hio2_flood_" + std::to_string(getpid()) + ".sock";
    std::string error;
    ASSERT_TRUE(HIO2HostListen(path, &error)) << error;
    ASSERT_TRUE(HIO2Init());
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(HIO2EnumDevices(TakeFirst));
    static int s_Announced = 0;
    ASSERT_GE(HIO2Open(HIO2_DEVICE_EXI2USB_0, [](HIO2Handle) { ++s_Announced; }, nullptr), 0);
    // Mail that nobody reads: 20,000 words, sent as fast as the socket takes them.
    std::vector<uint8_t> mail(5 * 20000);
    for (size_t i = 0; i < mail.size(); i += 5) mail[i] = 'M';
    const uint32_t mainFree = MainSystemHeap.mAvailMem, extraFree = MainSystemExtraHeap.mAvailMem;
    size_t sent = 0;
    for (int round = 0; round < 1000 && sent < mail.size(); ++round) {
        ssize_t n = send(client, mail.data() + sent, mail.size() - sent, MSG_DONTWAIT);
        if (n > 0) sent += size_t(n);
        OSGetTime();  // the host-link interrupt point
    }
    EXPECT_GT(s_Announced, 0);
    EXPECT_EQ(MainSystemHeap.mAvailMem, mainFree);
    EXPECT_EQ(MainSystemExtraHeap.mAvailMem, extraFree);
    close(client);
    HIO2HostStop();
}

}  // namespace
