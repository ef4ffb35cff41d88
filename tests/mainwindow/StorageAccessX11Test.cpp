/*
 * Runs the device-storage opener against a live X display, a temporary folder of mounted shares
 * and a mountinfo file written by the test, with the external commands replaced by recording
 * stubs. The opener is started for one host and waited on. Afterwards the test checks which
 * windows were asked to close and which command lines each stub received. Windows, folders and
 * mounts for a host whose address shares a prefix, and a terminal whose title names the share,
 * must be left alone.
 */
#include "mainwindow/StorageAccess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "mainwindow/ShareWindowOpener.h"
#include "platform/storage/SystemStoragePlatform.h"
#include "tests/platform/storage/TestDesktop.h"
#include "tests/platform/shell/StubCommands.h"

// My Storage on the real platform: an X server with file-manager windows, a FUSE
// folder and a mountinfo file of the test's making, and stand-ins for the commands.
TEST(StorageAccessOnX11, ClosesTheDevicesWindowsRemovesItsConnectionsAndOpensIt) {
    auto desktop = TestDesktop::Open();
    if (!desktop) {
        GTEST_SKIP() << "no X display (run under scripts/with-xvfb)";
    }
    // Only this window's title names the host exactly. The neighbour's host has the same prefix,
    // and the terminal has another window class, so both must be spared.
    auto device = desktop->AddWindow("org.gnome.Nautilus", "Org.gnome.Nautilus", "public on 192.168.1.20");
    auto neighbour = desktop->AddWindow("nautilus", "Nautilus", "public on 192.168.1.200");
    auto terminal = desktop->AddWindow("xterm", "XTerm", "smbclient //192.168.1.20/public");
    desktop->PublishClientList({device, neighbour, terminal});

    char folder[] = "/tmp/nimbrel-storage-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::filesystem::path root(folder);
    // The escaped space in the share name must reach the gio call as written, since the expected
    // unmount address keeps it.
    std::filesystem::create_directories(root / "gvfs" / "smb-share:server=192.168.1.20,share=my%20files");
    std::filesystem::create_directories(root / "gvfs" / "smb-share:server=192.168.1.200,share=public");
    // A 300-character share name makes the mount line long, and the umount check expects the full
    // mount point back.
    std::string longShare(300, 'q');
    std::ofstream(root / "mountinfo") << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                      << "40 22 0:45 / /mnt/" << longShare << " rw - cifs //192.168.1.20/" << longShare
                                      << " rw\n"
                                      << "41 22 0:46 / /mnt/neighbour rw - cifs //192.168.1.200/public rw\n";

    StubCommands stubs({"gio", "umount", "xdg-open"});
    {
        // The platform and opener live only in this block, so they are destroyed before the
        // recorded calls are read.
        platform::SystemStoragePlatform platform({(root / "gvfs").string(), (root / "mountinfo").string()});
        ShareWindowOpener opener(platform);
        ASSERT_TRUE(opener.OpenDeviceStorageAsync("192.168.1.20"));
        opener.Wait();
        EXPECT_TRUE(opener.TakeOutcome()->opened);
    }

    EXPECT_EQ(desktop->CloseRequests(), (std::vector<TestDesktop::CloseRequest>{{device, 2}}));
    EXPECT_EQ(stubs.Calls("gio", 1), std::vector<std::string>{"[mount][-u][smb://192.168.1.20/my%20files]"});
    EXPECT_EQ(stubs.Calls("umount", 1), std::vector<std::string>{"[/mnt/" + longShare + "]"});
    EXPECT_EQ(stubs.Calls("xdg-open", 1), std::vector<std::string>{"[smb://192.168.1.20/]"});
    std::filesystem::remove_all(root);
}
