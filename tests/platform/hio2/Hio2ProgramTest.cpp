// The torvane program with a screenshot host that asks for a picture and then takes none of it: the
// host is dropped after the link's timeout and the frames go on to the end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

TEST(Hio2Program, AHostThatNeverReadsIsDroppedAndTheFramesGoOn) {
    char pattern[] = "/tmp/torvane-hio2-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, socketPath = dir + "/link", outPath = dir + "/out.txt";
    std::vector<std::string> args = {TORVANE_BIN, "--frames", "400", "--hio2", socketPath};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t game = -1;
    ASSERT_EQ(posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Connect as soon as the game listens; a small receive buffer fills at once.
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    int small = 4096;
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size());
    bool connected = false;
    for (int i = 0; i < 2000 && !connected; ++i) {
        connected = connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (!connected) usleep(5000);
    }
    ASSERT_TRUE(connected);
    // The first word is discarded by the game; then a picture of the embedded buffer and every chunk of it.
    std::vector<uint8_t> mails;
    auto mail = [&](uint32_t word) {
        mails.push_back('M');
        for (int b = 3; b >= 0; --b) mails.push_back(uint8_t(word >> (8 * b)));
    };
    mail(0);
    mail(3u << 16);
    for (uint32_t chunk = 1; chunk < 112; ++chunk) mail((3u << 16) | chunk);
    ASSERT_EQ(send(client, mails.data(), mails.size(), MSG_NOSIGNAL), ssize_t(mails.size()));

    // The game must end by itself (a stuck one is stopped after a minute and fails the test).
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 600 && done == 0; ++i) {
        done = waitpid(game, &status, WNOHANG);
        if (done == 0) usleep(100000);
    }
    if (done == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    close(client);
    std::ifstream in(outPath);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ASSERT_NE(done, 0) << "the game stopped in the host link\n" << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("HIO2: the host program took no data for 3000 ms; it is dropped\n"), std::string::npos) << out;
}

}  // namespace
