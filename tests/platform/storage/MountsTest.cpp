/*
 * Runs table tests of the parsers and helpers behind network connections. They cover gvfs folder
 * names, reading a gvfs folder, kernel mountinfo lines, the disconnect command line and file
 * manager window classes. Each table case streams its input on failure, so the failing row is
 * named in the output.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/storage/CifsMounts.h"
#include "platform/storage/DisconnectCommand.h"
#include "platform/storage/FileManagers.h"
#include "platform/storage/GvfsMounts.h"

using platform::NetworkConnection;

TEST(GvfsMounts, EntryNamesGiveServerAndUnmountUri) {
    struct Case {
        const char* name;
        std::optional<NetworkConnection> expected;
    };
    // Key order in the name does not matter, and percent escapes pass through unchanged. Domain
    // and user become a "DOMAIN;user@" prefix, and a port follows the host. An smb-server entry
    // gives the server's root URI. A share entry missing its server or share, other protocols, and
    // names without a colon all give nullopt.
    const Case cases[] = {
        {"smb-share:server=192.168.1.20,share=public", NetworkConnection{"192.168.1.20", "smb://192.168.1.20/public"}},
        {"smb-share:share=public,server=192.168.1.20", NetworkConnection{"192.168.1.20", "smb://192.168.1.20/public"}},
        {"smb-share:server=192.168.1.20,share=my%20files%2Cold",
         NetworkConnection{"192.168.1.20", "smb://192.168.1.20/my%20files%2Cold"}},
        {"smb-share:domain=HOME,server=192.168.1.20,share=public,user=bob",
         NetworkConnection{"192.168.1.20", "smb://HOME;bob@192.168.1.20/public"}},
        {"smb-share:server=192.168.1.20,share=public,user=bob",
         NetworkConnection{"192.168.1.20", "smb://bob@192.168.1.20/public"}},
        {"smb-server:server=192.168.1.20", NetworkConnection{"192.168.1.20", "smb://192.168.1.20/"}},
        {"smb-share:port=4450,server=192.168.1.20,share=public",
         NetworkConnection{"192.168.1.20", "smb://192.168.1.20:4450/public"}},
        {"smb-share:server=192.168.1.20", std::nullopt},
        {"smb-share:share=public", std::nullopt},
        {"sftp:host=192.168.1.20,user=bob", std::nullopt},
        {"smb-share", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseGvfsMountName(c.name), c.expected) << c.name;
    }
}

TEST(GvfsMounts, ReadsTheFolderAndToleratesItsAbsence) {
    char folder[] = "/tmp/nimbrel-gvfs-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so folder then holds the real path.
    ASSERT_TRUE(mkdtemp(folder));
    for (const char* name :
         {"smb-share:server=192.168.1.20,share=public", "sftp:host=example", "smb-server:server=10.0.0.7"}) {
        std::filesystem::create_directory(std::filesystem::path(folder) / name);
    }
    auto connections = platform::ReadGvfsConnections(folder);
    // Directory listing order is not fixed, so the result is sorted by server before comparing.
    std::ranges::sort(connections, {}, &NetworkConnection::server);
    // The sftp entry is dropped.
    EXPECT_EQ(connections, (std::vector<NetworkConnection>{{"10.0.0.7", "smb://10.0.0.7/"},
                                                           {"192.168.1.20", "smb://192.168.1.20/public"}}));
    std::filesystem::remove_all(folder);
    // Reading the folder after it is removed gives an empty result, not an error.
    EXPECT_TRUE(platform::ReadGvfsConnections(folder).empty());
}

TEST(CifsMounts, ParsesKernelSmbMountsOnly) {
    // Each mountinfo line has a varying number of optional fields (none, one or two here) before
    // the " - " separator. After the separator come the filesystem type, the source and the
    // options.
    const char* mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:45 / /mnt/nas rw,relatime shared:20 - cifs //192.168.1.20/public rw,vers=3.0\n"
        "41 22 0:46 / /media/my\\040share rw,relatime - smb3 //192.168.1.20/my\\040share/sub rw\n"
        "42 22 0:47 / /mnt/other rw master:3 shared:4 - cifs //192.168.1.200/backup rw\n"
        "43 22 0:48 / /mnt/nfs rw - nfs4 192.168.1.20:/export rw\n"
        "garbage line\n"
        "44 22 0:49 / /mnt/bad rw - cifs\n"
        "45 22 0:50 / /mnt/noshare rw - cifs //192.168.1.20 rw";
    // Both cifs and smb3 are kept, while ext4 and nfs4 are dropped. The garbage line and the cifs
    // line with no source are skipped. \040 is decoded to a space in both the source and the mount
    // point. A source with no share path is still accepted.
    EXPECT_EQ(platform::ParseCifsMounts(mountinfo),
              (std::vector<NetworkConnection>{
                  {"192.168.1.20", "//192.168.1.20/public", "/mnt/nas"},
                  {"192.168.1.20", "//192.168.1.20/my share/sub", "/media/my share"},
                  {"192.168.1.200", "//192.168.1.200/backup", "/mnt/other"},
                  {"192.168.1.20", "//192.168.1.20", "/mnt/noshare"},
              }));
    EXPECT_TRUE(platform::ReadCifsMounts("/nonexistent/mountinfo").empty());
}

TEST(DisconnectCommand, NamesStaySingleArgumentsHoweverLong) {
    std::string share(300, 'x');
    // A connection with no mount point is disconnected through gio by its URI. One with a mount
    // point is disconnected with umount on that point. A 300-character name, even with a space in
    // it, stays one argument.
    EXPECT_EQ(platform::DisconnectCommand({"192.168.1.20", "smb://192.168.1.20/" + share}),
              (std::vector<std::string>{"gio", "mount", "-u", "smb://192.168.1.20/" + share}));
    EXPECT_EQ(platform::DisconnectCommand({"192.168.1.20", "//192.168.1.20/" + share, "/mnt/" + share + " x"}),
              (std::vector<std::string>{"umount", "/mnt/" + share + " x"}));
}

TEST(FileManagers, KnowsTheUsualClassesInAnyCase) {
    struct Case {
        const char* instance;
        const char* className;
        bool expected;
    };
    // A match on either the instance or the class is enough, as the row with an empty instance
    // shows. A name that only contains a known name does not match, and both names empty gives
    // false.
    const Case cases[] = {
        {"org.gnome.Nautilus", "Org.gnome.Nautilus", true},
        {"nautilus", "Nautilus", true},
        {"nemo", "Nemo", true},
        {"caja", "Caja", true},
        {"Thunar", "Thunar", true},
        {"dolphin", "dolphin", true},
        {"pcmanfm", "Pcmanfm", true},
        {"pcmanfm-qt", "pcmanfm-qt", true},
        {"konqueror", "konqueror", true},
        {"", "Nemo", true},
        {"xterm", "XTerm", false},
        {"firefox", "Firefox", false},
        {"nautilus-extra", "NautilusX", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsFileManagerClass(c.instance, c.className), c.expected)
            << c.instance << "/" << c.className;
    }
}
