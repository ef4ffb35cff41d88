#include "mainwindow/StorageAccess.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "mainwindow/ShareWindowOpener.h"
#include "platform/netconn/RecordingStoragePlatform.h"

using Steps = std::vector<platform::RecordingStoragePlatform::Step>;

TEST(StorageAccess, DottedIPv4IsTheOnlyAddressAccepted) {
    for (const char* good : {"192.168.1.20", "10.0.0.1", "255.255.255.255", "0.0.0.0"}) {
        EXPECT_TRUE(IsCanonicalIPv4(good)) << good;
    }
    for (const char* bad : {"", "192.168.1", "192.168.1.256", "192.168.1.20 ", " 192.168.1.20", "192.168.1.20;reboot",
                            "192.168.1.20/share", "0x7f.0.0.1", "192.168.01.20", "nas.local", "::1", "1.2.3.4.5"}) {
        EXPECT_FALSE(IsCanonicalIPv4(bad)) << bad;
    }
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
    Steps Run(const std::string& address) {
        EXPECT_TRUE(OpenDeviceStorage(platform_, opener_, address));
        opener_.Wait();
        return platform_.Steps();
    }

    platform::RecordingStoragePlatform platform_;
    ShareWindowOpener opener_{platform_};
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
                                       {"open", "smb://192.168.1.20/"},
                                   }));
}

TEST_F(StorageAccessNeighbours, ShorterAddressDoesNotTouchTheLongerOne) {
    EXPECT_EQ(Run("192.168.1.2"), (Steps{
                                      {"close", "6"},
                                      {"run", "gio", "mount", "-u", "smb://192.168.1.2/media"},
                                      {"run", "umount", "/mnt/media"},
                                      {"open", "smb://192.168.1.2/"},
                                  }));
}

TEST_F(StorageAccessNeighbours, AddressThatIsNotDottedIPv4DoesNothing) {
    for (const char* address : {"", "192.168.1", "192.168.1.20 ", "192.168.1.20/public", "$(reboot)", "-u"}) {
        EXPECT_FALSE(OpenDeviceStorage(platform_, opener_, address)) << address;
    }
    opener_.Wait();
    EXPECT_TRUE(platform_.Steps().empty());
}

TEST_F(StorageAccessRun, WithoutWindowsOrConnectionsTheShareOpensAtOnce) {
    platform_.windows = {{7, "nautilus", "Nautilus", "Home"}};
    EXPECT_EQ(Run("192.168.1.20"), (Steps{{"open", "smb://192.168.1.20/"}}));
}

TEST_F(StorageAccessRun, LongShareNamesStaySingleArguments) {
    std::string share(300, 'q');
    platform_.connections = {{"192.168.1.20", "smb://192.168.1.20/" + share}};
    platform_.mappedDrives = {{"192.168.1.20", "//192.168.1.20/" + share, "/mnt/" + share}};
    EXPECT_EQ(Run("192.168.1.20"), (Steps{
                                       {"run", "gio", "mount", "-u", "smb://192.168.1.20/" + share},
                                       {"run", "umount", "/mnt/" + share},
                                       {"open", "smb://192.168.1.20/"},
                                   }));
}

TEST_F(StorageAccessRun, TwoQuickRunsOpenTheirOwnDevices) {
    ASSERT_TRUE(OpenDeviceStorage(platform_, opener_, "192.168.1.20"));
    ASSERT_TRUE(OpenDeviceStorage(platform_, opener_, "192.168.1.21"));
    opener_.Wait();
    Steps steps = platform_.Steps();
    std::ranges::sort(steps);
    EXPECT_EQ(steps, (Steps{{"open", "smb://192.168.1.20/"}, {"open", "smb://192.168.1.21/"}}));
}
