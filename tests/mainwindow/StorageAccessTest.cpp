/*
 * Tests the routine that takes a device's dotted IPv4 address and, when given, a device name,
 * closes file-manager windows showing that server, unmounts its desktop connections and kernel
 * mounts, and opens the share root. A RecordingStoragePlatform stands in for the desktop: tests
 * fill in its windows, connections, mapped drives, scripted command results and delays, then
 * compare the recorded close/run steps in order. The two text checks, IsCanonicalIPv4 and
 * ShowsServer, decide which input is acted on at all. ShareWindowOpener runs the same work on
 * another thread and signals completion through a pollable descriptor.
 */
#include "mainwindow/StorageAccess.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "mainwindow/ShareWindowOpener.h"
#include "platform/storage/FileManagers.h"
#include "tests/platform/storage/RecordingStoragePlatform.h"

#include <poll.h>

using Steps = std::vector<platform::RecordingStoragePlatform::Step>;

TEST(StorageAccess, DottedIPv4IsTheOnlyAddressAccepted) {
    for (const char* good : {"192.168.1.20", "10.0.0.1", "255.255.255.255", "0.0.0.0"}) {
        EXPECT_TRUE(IsCanonicalIPv4(good)) << good;
    }
    // Each rejected form is something a shell, URL or resolver might still read as an address:
    // padding, suffixes, hex, a leading zero, names and IPv6.
    for (const char* bad : {"", "192.168.1", "192.168.1.256", "192.168.1.20 ", " 192.168.1.20", "192.168.1.20;reboot",
                            "192.168.1.20/share", "0x7f.0.0.1", "192.168.01.20", "nas.local", "::1", "1.2.3.4.5"}) {
        EXPECT_FALSE(IsCanonicalIPv4(bad)) << bad;
    }
    // The view is 15 bytes long, so the NUL and the text after it are checked too; a check that
    // stopped at the NUL would see only 1.2.3.4.
    EXPECT_FALSE(IsCanonicalIPv4(std::string_view("1.2.3.4\0;reboot", 15)));
}

TEST(StorageAccess, TextShowsTheServerOnlyAsAWholeAddress) {
    struct Case {
        const char* text;
        bool shows;
    };
    const Case cases[] = {
        {"192.168.1.2", true},
        {"smb://192.168.1.2/", true},
        {"public on 192.168.1.2", true},
        {"\\\\192.168.1.2\\public", true},
        {"server=192.168.1.2,share=x", true},
        {"192.168.1.2 - File Manager", true},
        {"192.168.1.20 and then 192.168.1.2", true},
        {"192.168.1.20", false},
        {"public on 192.168.1.200", false},
        {"10.192.168.1.2", false},
        {"192.168.1.2.5", false},
        {"192.168.1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowsServer(c.text, "192.168.1.2"), c.shows) << c.text;
    }
}

class StorageAccessRun : public testing::Test {
protected:
    // Fails the test unless the share was opened, then hands back every step recorded so far for
    // comparison.
    Steps Run(const std::string& address) {
        EXPECT_TRUE(OpenDeviceStorage(platform_, address).opened);
        return platform_.Steps();
    }

    platform::RecordingStoragePlatform platform_;
};

// Two devices whose addresses are prefixes of each other, and a third, all with
// windows, desktop connections and kernel mounts.
class StorageAccessNeighbours : public StorageAccessRun {
protected:
    void SetUp() override {
        platform_.windows = {
            {1, "org.gnome.Nautilus", "Org.gnome.Nautilus", "public on 192.168.1.20"},
            {2, "Thunar", "Thunar", "192.168.1.20 - File Manager"},
            {3, "nemo", "Nemo", "public on 192.168.1.200"},
            {4, "caja", "Caja", "/home/user"},
            {5, "xterm", "XTerm", "smb://192.168.1.20/public"},
            {6, "dolphin", "dolphin", "public \xe2\x80\x94 smb://192.168.1.2/public \xe2\x80\x94 Dolphin"},
        };
        platform_.connections = {
            {"192.168.1.20", "smb://192.168.1.20/public"},
            {"192.168.1.2", "smb://192.168.1.2/media"},
            {"192.168.1.200", "smb://192.168.1.200/public"},
            {"192.168.1.20", "smb://192.168.1.20/"},
        };
        platform_.mappedDrives = {
            {"192.168.1.200", "//192.168.1.200/backup", "/mnt/backup"},
            {"192.168.1.20", "//192.168.1.20/public", "/mnt/nas"},
            {"192.168.1.2", "//192.168.1.2/media", "/mnt/media"},
        };
    }
};

TEST_F(StorageAccessNeighbours, ClosesRemovesAndOpensOnlyTheChosenDeviceInOrder) {
    EXPECT_EQ(Run("192.168.1.20"), (Steps{
                                       {"close", "1"},
                                       {"close", "2"},
                                       {"run", "gio", "mount", "-u", "smb://192.168.1.20/public"},
                                       {"run", "gio", "mount", "-u", "smb://192.168.1.20/"},
                                       {"run", "umount", "/mnt/nas"},
                                       {"run", "xdg-open", "smb://192.168.1.20/"},
                                   }));
}

TEST_F(StorageAccessNeighbours, ShorterAddressDoesNotTouchTheLongerOne) {
    EXPECT_EQ(Run("192.168.1.2"), (Steps{
                                      {"close", "6"},
                                      {"run", "gio", "mount", "-u", "smb://192.168.1.2/media"},
                                      {"run", "umount", "/mnt/media"},
                                      {"run", "xdg-open", "smb://192.168.1.2/"},
                                  }));
}

TEST_F(StorageAccessNeighbours, AddressThatIsNotDottedIPv4DoesNothing) {
    ShareWindowOpener opener(platform_);
    // None of these is dotted IPv4; "-u" and "$(reboot)" would otherwise reach a command line as
    // an option or shell text.
    for (const char* address : {"", "192.168.1", "192.168.1.20 ", "192.168.1.20/public", "$(reboot)", "-u"}) {
        EXPECT_FALSE(OpenDeviceStorage(platform_, address).opened) << address;
        EXPECT_FALSE(opener.OpenDeviceStorageAsync(address)) << address;
    }
    opener.Wait();
    // Wait lets any started work finish before the check, so an empty record means neither path
    // recorded a step.
    EXPECT_TRUE(platform_.Steps().empty());
}

TEST_F(StorageAccessNeighbours, ABusyShareIsReportedAndTheServerIsNotOpenedOverIt) {
    // Makes umount report failure with that message while the other commands keep their default
    // result.
    platform_.results["umount"] = {true, true, 32, "umount: /mnt/nas: target is busy."};
    const StorageOutcome outcome = OpenDeviceStorage(platform_, "192.168.1.20");
    EXPECT_FALSE(outcome.opened);
    // Each refused disconnect is reported as the mount point followed by the command's message in
    // parentheses.
    EXPECT_EQ(outcome.refusedDisconnects, std::vector<std::string>{"/mnt/nas (umount: /mnt/nas: target is busy.)"});
    // The umount is the last step, so nothing is opened over a share that stayed mounted.
    EXPECT_EQ(platform_.Steps().back(), (platform::RecordingStoragePlatform::Step{"run", "umount", "/mnt/nas"}));
}

TEST_F(StorageAccessRun, WithoutWindowsOrConnectionsTheShareOpensAtOnce) {
    platform_.windows = {{7, "nautilus", "Nautilus", "Home"}};
    // A file-manager window that does not show the server is not closed, so the open is the only
    // step.
    EXPECT_EQ(Run("192.168.1.20"), (Steps{{"run", "xdg-open", "smb://192.168.1.20/"}}));
}

// localhost is the one name every machine resolves without asking a network.
TEST_F(StorageAccessRun, ADeviceNameIsOpenedOnlyWhenItLeadsToTheDevice) {
    platform_.windows = {{1, "nautilus", "Nautilus", "public on localhost"}, {2, "thunar", "Thunar", "localhost2"}};
    platform_.connections = {{"localhost", "smb://localhost/public"}, {"127.0.0.1", "smb://127.0.0.1/"}};
    const StorageOutcome byName = OpenDeviceStorage(platform_, "127.0.0.1", "localhost");
    EXPECT_EQ(byName.server, "localhost");
    // The address is cleared first, then the name, each with its windows before its connections.
    // "localhost2" is not a whole match and stays open. The name is what gets opened and reported
    // as the server.
    EXPECT_EQ(platform_.Steps(), (Steps{
                                     {"run", "gio", "mount", "-u", "smb://127.0.0.1/"},
                                     {"close", "1"},
                                     {"run", "gio", "mount", "-u", "smb://localhost/public"},
                                     {"run", "xdg-open", "smb://localhost/"},
                                 }));

    // A name that leads elsewhere, or that could be taken for more than a
    // name, is never used: the address is.
    for (const char* name : {"localhost", "-oProxyCommand=x", "nas local", "nas/share", "user@nas", "nas..local",
                             "nas-.local", "a-very-long-name-of-thirty-two-b"}) {
        // A new platform per name keeps each run's recorded steps apart.
        platform::RecordingStoragePlatform fresh;
        const StorageOutcome outcome = OpenDeviceStorage(fresh, "10.0.0.1", name);
        EXPECT_EQ(outcome.server, "10.0.0.1") << name;
        // Only the address is opened. Either the name resolves elsewhere, or it is not a plain
        // host name: an option, a space, a slash, an @, an empty label, a label ending in a
        // hyphen, or 32 characters.
        EXPECT_EQ(fresh.Steps(), (Steps{{"run", "xdg-open", "smb://10.0.0.1/"}})) << name;
    }
}

TEST_F(StorageAccessRun, LongShareNamesStaySingleArguments) {
    // Three hundred characters must reach each command as one argument, neither split nor cut.
    std::string share(300, 'q');
    platform_.connections = {{"192.168.1.20", "smb://192.168.1.20/" + share}};
    platform_.mappedDrives = {{"192.168.1.20", "//192.168.1.20/" + share, "/mnt/" + share}};
    EXPECT_EQ(Run("192.168.1.20"), (Steps{
                                       {"run", "gio", "mount", "-u", "smb://192.168.1.20/" + share},
                                       {"run", "umount", "/mnt/" + share},
                                       {"run", "xdg-open", "smb://192.168.1.20/"},
                                   }));
}

TEST_F(StorageAccessRun, WhenTheDesktopCannotOpenSmbTheFileManagersAreTriedInTurn) {
    const std::string path = "smb://192.168.1.20/";
    platform_.results["xdg-open"] = {true, true, 3, ""};    // nothing registered for smb://
    platform_.results["nautilus"] = {false, false, -1, ""}; // not installed
    platform_.results["nemo"] = {true, true, 1, "cannot open"};
    // Nautilus cannot start and Nemo fails, so Caja, left with the default result, is the first to
    // accept and the trying stops there.
    EXPECT_EQ(
        Run("192.168.1.20"),
        (Steps{{"run", "xdg-open", path}, {"run", "nautilus", path}, {"run", "nemo", path}, {"run", "caja", path}}));

    // Nothing takes it: every file manager was asked, and the outcome says so.
    platform::RecordingStoragePlatform none;
    none.results["xdg-open"] = {true, true, 3, ""};
    for (const platform::FileManager& manager : platform::FileManagers())
        none.results[std::string(manager.command)] = {false, false, -1, ""};
    EXPECT_FALSE(OpenDeviceStorage(none, "192.168.1.20").opened);
    // One xdg-open step plus one per file manager shows that every manager was tried.
    EXPECT_EQ(none.Steps().size(), 1 + platform::FileManagers().size());
    // A file manager still running at the end of the wait is showing the share.
    none.results["thunar"] = {};
    // Thunar gets the default result but runs one second past kOpenerWait, so it is still running
    // when the wait ends and that counts as opened.
    none.slow["thunar"] = kOpenerWait + std::chrono::seconds(1);
    EXPECT_TRUE(OpenServerPath(none, path));
}

TEST_F(StorageAccessRun, OpenerRunsOffTheCallersThreadWaitsForTheDisconnectsAndIgnoresASecondClick) {
    using namespace std::chrono_literals;
    platform_.connections = {{"192.168.1.20", "smb://192.168.1.20/public"}};
    // Each gio unmount takes 400 ms, which leaves time to probe the opener while it is busy.
    platform_.slow["gio"] = 400ms;
    ShareWindowOpener opener(platform_);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(opener.OpenDeviceStorageAsync("192.168.1.20"));
    // While a run is in progress every new request is refused, even for another address.
    EXPECT_FALSE(opener.OpenDeviceStorageAsync("192.168.1.20")) << "a second click while it runs";
    EXPECT_FALSE(opener.OpenDeviceStorageAsync("192.168.1.21"));
    // Starting returned well before the 400 ms unmount, so the work is not done on the calling
    // thread.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_TRUE(opener.IsRunning());
    // No outcome is available until the run has finished.
    EXPECT_FALSE(opener.TakeOutcome());

    pollfd wake{opener.WakeFd(), POLLIN, 0};
    // The descriptor becomes readable only when the run ends, after the slow unmount.
    ASSERT_EQ(poll(&wake, 1, 5000), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_EQ(platform_.Steps(), (Steps{{"run", "gio", "mount", "-u", "smb://192.168.1.20/public"},
                                        {"run", "xdg-open", "smb://192.168.1.20/"}}));
    const std::optional<StorageOutcome> outcome = opener.TakeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->opened);
    // Taking the outcome clears the readable state, so a later poll does not wake again for the
    // same run.
    EXPECT_EQ(poll(&wake, 1, 0), 0) << "taking the outcome ends the wake-up";

    // Once the outcome is taken a new request is accepted, and Wait blocks until that run is done.
    ASSERT_TRUE(opener.OpenDeviceStorageAsync("192.168.1.21")) << "free again once it ended";
    opener.Wait();
    EXPECT_EQ(opener.TakeOutcome()->address, "192.168.1.21");
}
