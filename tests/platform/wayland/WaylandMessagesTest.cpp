/*
 * Tests the datagram socket through which a window of a given title gets messages. The fixture
 * points XDG_RUNTIME_DIR at a fresh temporary folder, so every socket path lies under it. Each
 * test listens by title, then sends and receives, or probes a leftover socket or a missing folder.
 * TearDown closes what Listen opened before it removes the folder.
 */
#include "platform/ui/wayland/WaylandMessages.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::wayland {
namespace {

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing X's in place, so the name must be a writable array ending
        // in them.
        char folder[] = "/tmp/nimbrel-messages-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        runtime_ = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
        setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    }
    void TearDown() override {
        for (int fd : open_) {
            close(fd);
        }
        std::filesystem::remove_all(runtime_);
    }
    int Listen(const std::string& title) {
        const int fd = ListenForWindowMessages(MessageSocketPath(title));
        // Only descriptors that opened are kept, so TearDown never closes a negative one.
        if (fd >= 0) {
            open_.push_back(fd);
        }
        return fd;
    }

    std::filesystem::path runtime_;
    std::vector<int> open_;
};

TEST_F(WindowMessages, ReachTheWindowOfThatTitleWithTheToken) {
    const int fd = Listen("Nimbrel");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::filesystem::path(MessageSocketPath("Nimbrel")).parent_path(), runtime_);
    EXPECT_NE(MessageSocketPath("Nimbrel"), MessageSocketPath("Nimbrel 2"));

    // The fields go message, wParam, lParam, token, as the checks below read them back.
    ASSERT_TRUE(SendWindowMessage("Nimbrel", {0x8001, -7, 1234567890123, "token-from-the-launcher"}));
    ASSERT_TRUE(SendWindowMessage("Nimbrel", {0x8002, 0, 0, ""}));
    EXPECT_FALSE(SendWindowMessage("Another title", {0x8001, 0, 0, ""})) << "nobody listens there";
    EXPECT_FALSE(SendWindowMessage("Nimbrel", {0x8001, 0, 0, std::string(4096, 't')})) << "no token is that long";

    std::optional<WindowMessage> got;
    // True means a datagram was taken; got is set only when it held a whole message.
    ASSERT_TRUE(ReceiveWindowMessage(fd, got));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->message, 0x8001u);
    EXPECT_EQ(got->wParam, -7);
    EXPECT_EQ(got->lParam, intptr_t(1234567890123));
    EXPECT_EQ(got->token, "token-from-the-launcher");
    ASSERT_TRUE(ReceiveWindowMessage(fd, got));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->message, 0x8002u);
    EXPECT_EQ(got->token, "");
    EXPECT_FALSE(ReceiveWindowMessage(fd, got)) << "nothing more waits";
}

TEST_F(WindowMessages, AShortDatagramIsTakenAndDropped) {
    const int fd = Listen("Nimbrel");
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = MessageSocketPath("Nimbrel");
    // address was value-initialised, so copying the path without its terminator still leaves
    // sun_path terminated, as long as the path fits.
    std::copy(path.begin(), path.end(), address.sun_path);
    const int sender = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_EQ(sendto(sender, "xy", 2, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address), 2);
    close(sender);
    std::optional<WindowMessage> got;
    ASSERT_TRUE(ReceiveWindowMessage(fd, got));
    EXPECT_FALSE(got);
}

TEST_F(WindowMessages, ALeftOverSocketIsTakenOverALiveOneIsNot) {
    // What a window that crashed leaves behind: the file, nobody reading.
    const int dead = Listen("Nimbrel");
    ASSERT_GE(dead, 0);
    close(dead);
    // The closed number may be reused by the next Listen, so it must not be closed again in
    // TearDown.
    open_.clear();
    ASSERT_TRUE(std::filesystem::exists(MessageSocketPath("Nimbrel")));
    const int fd = Listen("Nimbrel");
    ASSERT_GE(fd, 0) << "a socket nobody reads is replaced";
    // Fails while fd is still open, and a failed Listen records nothing.
    EXPECT_LT(Listen("Nimbrel"), 0) << "a live window keeps its socket";
    ASSERT_TRUE(SendWindowMessage("Nimbrel", {1, 0, 0, ""}));
    std::optional<WindowMessage> got;
    EXPECT_TRUE(ReceiveWindowMessage(fd, got) && got);
}

TEST_F(WindowMessages, NoRuntimeFolderNoSocket) {
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(MessageSocketPath("Nimbrel"), "");
    EXPECT_LT(Listen("Nimbrel"), 0);
    EXPECT_FALSE(SendWindowMessage("Nimbrel", {1, 0, 0, ""}));
}

} // namespace
} // namespace platform::wayland
