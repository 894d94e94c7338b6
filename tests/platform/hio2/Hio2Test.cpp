// The host I/O link over a Unix socket: the connection is the device, mails cross in both directions in
// network order, shared-memory writes reach the host, and a host that leaves is a disconnect.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hio2/hio2.h"
#include "platform/os/ByteOrder.h"

namespace {

// Plays both ends of the host link in one process: a raw client socket stands for the host program
// while the test calls the HIO2 functions as the game would. The fixture listens before each test,
// and a test then connects, enumerates and opens a handle, in that order, since without a
// connection there is no device to open. Callbacks record into static counters, and calls to
// OSGetTime give the link its chance to deliver. The last two tests need no client: one attaches a
// host end directly, the other checks what listening does to an ordinary file.
class Hio2SocketTest : public testing::Test {
protected:
    void SetUp() override {
        OSInit();
        // The process id keeps test processes running side by side off each other's socket.
        m_Path = testing::TempDir() + "hio2_" + std::to_string(getpid()) + ".sock";
        std::string error;
        ASSERT_TRUE(HIO2HostListen(m_Path, &error)) << error;
        ASSERT_TRUE(HIO2Init());
    }
    void TearDown() override {
        if (m_Client >= 0) close(m_Client);
        HIO2HostStop();
    }

    // Connecting succeeds as soon as the listening socket queues it, so one thread can play both
    // ends. The zeroed address supplies the terminator that the copied path lacks.
    void ConnectClient() {
        m_Client = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, m_Path.c_str(), m_Path.size());
        ASSERT_EQ(connect(m_Client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }

    // The callbacks carry no pointer to the fixture, so their results go to statics. These outlive
    // a test, so each test resets the ones it checks.
    static BOOL Enum(HIO2DeviceType type) {
        s_Found = type;
        return FALSE;
    }
    static void OnMail(HIO2Handle) { ++s_Mails; }
    static void OnDisconnect(HIO2Handle) { ++s_Disconnects; }

    std::string m_Path;
    // -1 means there is nothing to close. A test that closes the client itself must put -1 back,
    // or TearDown would close the descriptor a second time.
    int m_Client = -1;
    static inline int s_Found = HIO2_DEVICE_INVALID;
    static inline int s_Mails = 0;
    static inline int s_Disconnects = 0;
};

TEST_F(Hio2SocketTest, NoHostProgramNoDevice) {
    s_Found = HIO2_DEVICE_INVALID;
    EXPECT_TRUE(HIO2EnumDevices(Enum));
    EXPECT_EQ(s_Found, HIO2_DEVICE_INVALID);
    EXPECT_EQ(HIO2Open(HIO2_DEVICE_EXI2USB_0, OnMail, OnDisconnect), -1);
}

TEST_F(Hio2SocketTest, MailsAndWritesCrossTheLink) {
    ConnectClient();
    s_Found = HIO2_DEVICE_INVALID;
    ASSERT_TRUE(HIO2EnumDevices(Enum));
    ASSERT_EQ(s_Found, HIO2_DEVICE_EXI2USB_0);
    const HIO2Handle h = HIO2Open(HIO2DeviceType(s_Found), OnMail, OnDisconnect);
    ASSERT_GE(h, 0);

    // A mail is the letter M and four bytes, highest first: 00 03 80 00 reads back as 0x00038000.
    const uint8_t fromHost[10] = {'M', 0x00, 0x03, 0x80, 0x00, 'M', 0x00, 0x01, 0x00, 0x07};
    ASSERT_EQ(send(m_Client, fromHost, sizeof fromHost, 0), ssize_t(sizeof fromHost));
    s_Mails = 0;
    for (int i = 0; i < 100 && s_Mails < 2; ++i) {
        OSGetTime();  // the host-link interrupt point
        usleep(1000);
    }
    EXPECT_EQ(s_Mails, 2);
    uint32_t mail = 0;
    ASSERT_TRUE(HIO2ReadMailbox(h, &mail));
    EXPECT_EQ(mail, 0x00038000u);
    ASSERT_TRUE(HIO2ReadMailbox(h, &mail));
    EXPECT_EQ(mail, 0x00010007u);
    EXPECT_FALSE(HIO2ReadMailbox(h, &mail));

    ASSERT_TRUE(HIO2WriteMailbox(h, 0x00040000u));
    const uint8_t data[3] = {1, 2, 3};
    ASSERT_TRUE(HIO2Write(h, 0, data, sizeof data));
    EXPECT_FALSE(HIO2Write(h, 0, data, int32_t(HIO2_SHARED_MEMORY_SIZE + 1)));
    uint8_t got[17] = {};
    size_t have = 0;
    // A stream socket may hand over the bytes in pieces, so reading goes on until all 17 have
    // come.
    while (have < sizeof got) {
        ssize_t n = recv(m_Client, got + have, sizeof got - have, 0);
        ASSERT_GT(n, 0);
        have += size_t(n);
    }
    // Five bytes of mail, then W, a four-byte offset of 0, a four-byte length of 3 and the data: 5
    // + 9 + 3 = 17.
    const uint8_t expected[17] = {'M', 0, 4, 0, 0, 'W', 0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3};
    EXPECT_EQ(0, std::memcmp(got, expected, sizeof got));
}

TEST_F(Hio2SocketTest, AHostThatLeavesIsADisconnect) {
    ConnectClient();
    ASSERT_TRUE(HIO2EnumDevices(Enum));
    const HIO2Handle h = HIO2Open(HIO2_DEVICE_EXI2USB_0, OnMail, OnDisconnect);
    ASSERT_GE(h, 0);
    close(m_Client);
    m_Client = -1;
    s_Disconnects = 0;
    for (int i = 0; i < 100 && !s_Disconnects; ++i) {
        OSGetTime();
        usleep(1000);
    }
    EXPECT_EQ(s_Disconnects, 1);
    EXPECT_FALSE(HIO2WriteMailbox(h, 1));
}

TEST_F(Hio2SocketTest, AMailFloodWaitsInTheSocketAndArrivesWholeAndInOrder) {
    ConnectClient();
    ASSERT_TRUE(HIO2EnumDevices(Enum));
    const HIO2Handle h = HIO2Open(HIO2_DEVICE_EXI2USB_0, OnMail, OnDisconnect);
    ASSERT_GE(h, 0);
    constexpr uint32_t kMails = 2000;
    std::vector<uint8_t> flood;
    for (uint32_t i = 0; i < kMails; ++i) {
        flood.push_back('M');
        for (int b = 3; b >= 0; --b) flood.push_back(uint8_t(i >> (8 * b)));
    }
    // Nothing reads during this blocking send, so all 2000 x 5 = 10000 bytes must fit in the
    // socket's buffers.
    ASSERT_EQ(send(m_Client, flood.data(), flood.size(), 0), ssize_t(flood.size()));
    s_Mails = 0;
    for (int i = 0; i < 20; ++i) OSGetTime();
    EXPECT_EQ(s_Mails, int(HIO2_MAILBOX_CAPACITY));  // no more than the mailbox holds were taken in
    uint32_t expected = 0, mail = 0;
    // OSGetTime is not called here, so refilling the emptied mailbox must not depend on it. The
    // bound on spins turns a lost mail into a failure instead of an endless loop.
    for (int spins = 0; expected < kMails && spins < 100000; ++spins) {
        if (!HIO2ReadMailbox(h, &mail)) continue;
        EXPECT_EQ(mail, expected);
        ++expected;
    }
    EXPECT_EQ(expected, kMails);
}

TEST_F(Hio2SocketTest, AHostProgramThatTakesNoDataIsDroppedAfterTheTimeout) {
    ConnectClient();
    ASSERT_TRUE(HIO2EnumDevices(Enum));
    const HIO2Handle h = HIO2Open(HIO2_DEVICE_EXI2USB_0, OnMail, OnDisconnect);
    ASSERT_GE(h, 0);
    // Reset before the writes, so that a disconnect reported during a write counts too.
    s_Disconnects = 0;
    static uint8_t chunk[HIO2_SHARED_MEMORY_SIZE];
    int sent = 0;
    while (HIO2Write(h, 0, chunk, sizeof chunk) && sent < 100000) ++sent;
    EXPECT_LT(sent, 100000);  // the writes stop failing the host, not the game
    OSGetTime();
    EXPECT_EQ(s_Disconnects, 1);
    EXPECT_FALSE(HIO2WriteMailbox(h, 1));
}

TEST(Hio2InProcessTest, MailBeyondTheMailboxIsDroppedWithALine) {
    OSInit();
    ASSERT_TRUE(HIO2Init());
    static const HIO2HostEnd end = {nullptr, nullptr, nullptr};
    HIO2HostAttach(&end);
    const HIO2Handle h = HIO2Open(HIO2_DEVICE_EXI2USB_0, nullptr, nullptr);
    ASSERT_GE(h, 0);
    // Static because the hook is a lambda without captures, which can reach only such variables.
    static std::string s_Reports;
    OSHostSetReportHook([](const char* text, void*) { s_Reports += text; }, nullptr);
    // Mails 0 to 17 are sent unread. The expected lines name 0x10 and 0x11, so the mailbox holds
    // 16, numbered 0 to 15.
    for (uint32_t i = 0; i < HIO2_MAILBOX_CAPACITY + 2; ++i) HIO2HostSendMail(i);
    OSHostSetReportHook(nullptr, nullptr);
    EXPECT_EQ(s_Reports,
              "HIO2: the mailbox is full; mail 0x00000010 is dropped\n"
              "HIO2: the mailbox is full; mail 0x00000011 is dropped\n");
    // Each mail's value is its place in the sending order, so comparing it with the running count
    // shows that the oldest were kept, in order.
    uint32_t mail = 0, count = 0;
    while (HIO2ReadMailbox(h, &mail)) EXPECT_EQ(mail, count++);
    EXPECT_EQ(count, HIO2_MAILBOX_CAPACITY);
    HIO2HostAttach(nullptr);
}

TEST(Hio2ListenTest, AFileThatIsNotASocketIsLeftAlone) {
    const std::string path = testing::TempDir() + "hio2_plain_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("keep", f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(HIO2HostListen(path, &error));
    EXPECT_NE(error.find("not a socket"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Four bytes are the length of "keep": the file was neither removed nor emptied.
    EXPECT_EQ(st.st_size, 4);
    unlink(path.c_str());
}

}  // namespace
