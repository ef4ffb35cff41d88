/*
 * Tests the config file store: how ConfigFile::Load reads the other_devices toggle, how it reports
 * problems, and how Save rewrites the file while keeping every other line. Each fixture test works
 * in a fresh scoped folder. It writes raw text at Config(), loads it, queries it, sets the key,
 * saves, and then compares the bytes on disk. The last test checks how GetConfigFilePath chooses
 * between XDG_CONFIG_HOME and HOME.
 */
#include "app/ConfigFile.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, so \r\n and embedded NUL bytes compare exactly; a missing
// file yields an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ConfigFileTest : public testing::Test {
protected:
    ScopedDataHome home; // a fresh folder, removed afterwards
    fs::path Config() const { return home.Path() / "nimbrel" / "nimbrel.conf"; }
    // Creates the parent folder first and writes in binary mode, so the test text reaches disk
    // unchanged, line endings included.
    void Write(const std::string& text) {
        fs::create_directories(Config().parent_path());
        std::ofstream(Config(), std::ios::binary) << text;
    }
};

TEST_F(ConfigFileTest, ReadsTheToggleAndKeepsEveryOtherLineWhenItWrites) {
    struct Case {
        const char* file;     // nullptr: no file
        bool on;              // what the window starts with
        bool problem;         // reported in the log
        const char* afterOff; // the file after the toggle is turned off
    };
    // In the other_devices_x and #other_devices lines, the key must match the whole name outside a
    // comment, so the toggle reads off and Save appends a new key line at the end.
    const Case cases[] = {
        {nullptr, false, false, "other_devices=false\n"},
        {"", false, false, "other_devices=false\n"},
        {"other_devices=true\n", true, false, "other_devices=false\n"},
        {"  other_devices = true \r\n", true, false, "other_devices=false\n"},
        {"other_devices=false", false, false, "other_devices=false\n"},
        // Unknown keys, comments, blank and broken lines stay where they are.
        {"# mine\nwindow=big\n\nother_devices=true\nno equals sign\n", true, false,
         "# mine\nwindow=big\n\nother_devices=false\nno equals sign\n"},
        {"#other_devices=true\nother_devices_x=true\n", false, false,
         "#other_devices=true\nother_devices_x=true\nother_devices=false\n"},
        // The last line wins; every line with the key follows the new choice.
        {"other_devices=false\nother_devices=true\n", true, false, "other_devices=false\nother_devices=false\n"},
        // Malformed values: off, reported, and set right by the next choice.
        {"other_devices=yes\n", false, true, "other_devices=false\n"},
        {"other_devices=\n", false, true, "other_devices=false\n"},
        {"other_devices=TRUE\n", false, true, "other_devices=false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Removing the whole folder each round means the nullptr case starts with neither file nor
        // folder, so Save must create the folder too.
        fs::remove_all(Config().parent_path());
        if (c.file)
            Write(c.file);
        ConfigFile file = ConfigFile::Load(Config());
        // The default is false, so every malformed or missing value must come back as off rather
        // than the default being overridden.
        EXPECT_EQ(file.GetBool(ConfigFile::kOtherDevices, false), c.on);
        EXPECT_EQ(!file.Problem().empty(), c.problem) << file.Problem();
        file.Set(ConfigFile::kOtherDevices, "false");
        ASSERT_TRUE(file.Save()) << file.Problem();
        EXPECT_EQ(Contents(Config()), c.afterOff);
        // Reloading proves the saved text parses back to the value that was set.
        EXPECT_EQ(ConfigFile::Load(Config()).Get(ConfigFile::kOtherDevices), "false");
    }
}

// What cannot be read is reported, counts as off, and is never overwritten.
TEST_F(ConfigFileTest, AFileItCannotReadIsLeftAlone) {
    // A 70 KiB file and a text holding NUL bytes are both expected to be refused: the toggle reads
    // off, a problem is set, and Save leaves the bytes untouched.
    const std::string big(70 * 1024, 'x');
    // The length 21 is passed explicitly because the literal contains a NUL byte, where a plain
    // char pointer constructor would stop after 19 characters.
    const std::string binary("other_devices=true\n\0\x01", 21);
    for (const std::string& text : {big, binary}) {
        Write(text);
        ConfigFile file = ConfigFile::Load(Config());
        EXPECT_FALSE(file.GetBool(ConfigFile::kOtherDevices, false));
        EXPECT_NE(file.Problem(), "");
        file.Set(ConfigFile::kOtherDevices, "true");
        EXPECT_FALSE(file.Save());
        EXPECT_EQ(Contents(Config()), text);
    }
    fs::remove(Config());
    // A directory at the file's path must be reported as not a regular file, and Save must neither
    // remove nor replace it.
    fs::create_directory(Config());
    ConfigFile folder = ConfigFile::Load(Config());
    EXPECT_NE(folder.Problem().find("not a regular file"), std::string::npos) << folder.Problem();
    EXPECT_FALSE(folder.Save());
    EXPECT_TRUE(fs::is_directory(Config()));
}

TEST_F(ConfigFileTest, SavingMakesAPrivateFolderAndLeavesNoTemporaryBehind) {
    ConfigFile file = ConfigFile::Load(Config());
    file.Set(ConfigFile::kOtherDevices, "true");
    ASSERT_TRUE(file.Save()) << file.Problem();
    struct stat info {};
    ASSERT_EQ(stat(Config().parent_path().c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits; the folder must be readable by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Exactly one entry, the config file itself; a leftover temporary would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(Config().parent_path()), fs::directory_iterator()), 1);
    // A folder in the way of the file: the failure says so, nothing is left behind.
    fs::remove(Config());
    // A non-empty directory at the file's path makes the final replace step fail; the count of one
    // afterwards shows no temporary was left next to it.
    fs::create_directories(Config() / "inside");
    EXPECT_FALSE(file.Save());
    EXPECT_NE(file.Problem(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(Config().parent_path()), fs::directory_iterator()), 1);
}

TEST(ConfigFilePath, FollowsXdgConfigHomeElseTheHomeFolder) {
    struct Case {
        std::optional<std::string> configHome, home;
        std::string path;
    };
    // An absolute XDG_CONFIG_HOME is used with repeated trailing slashes dropped; a relative one
    // is ignored in favour of HOME/.config.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/nimbrel/nimbrel.conf"},
        {"/cfg//", "/home/u", "/cfg/nimbrel/nimbrel.conf"},
        {"relative", "/home/u", "/home/u/.config/nimbrel/nimbrel.conf"},
        {std::nullopt, "/home/u/", "/home/u/.config/nimbrel/nimbrel.conf"},
    };
    for (const Case& c : cases) {
        // A nullopt value unsets the variable; both variables are restored when each iteration
        // ends.
        ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(GetConfigFilePath(), c.path);
    }
}

} // namespace
