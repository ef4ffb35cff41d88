/*
 * Tests the shell folder helpers under a controlled environment: GetDataHomePath's reading of
 * XDG_DATA_HOME and HOME, JoinLayoutPath's plain concatenation with slash conversion, and
 * CreateDirectory and IsDirectory inside a temporary data home. The variables are set per case
 * through ScopedVariable objects declared inside the loop body.
 */
#include "platform/shell/Folders.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform::shell;

TEST(CommonTemplatesPath, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> dataHome;
        std::string home;
        std::string expected;
    };
    // Trailing slashes are trimmed but the root alone stays '/'; an empty or relative
    // XDG_DATA_HOME falls back to HOME plus .local/share, with HOME's own trailing slash dropped.
    const Case cases[] = {
        {"/data/share", "/home/ada", "/data/share"},
        {"/data/share//", "/home/ada", "/data/share"},
        {std::nullopt, "/home/ada", "/home/ada/.local/share"},
        {"", "/home/ada/", "/home/ada/.local/share"},
        {"relative/share", "/home/ada", "/home/ada/.local/share"},
        {"/", "/home/ada", "/"},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case's XDG_DATA_HOME value.
        SCOPED_TRACE(c.dataHome.value_or("(unset)"));
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(GetDataHomePath(), c.expected);
    }
}

TEST(JoinLayoutPath, TurnsBackslashesIntoSlashesAndAddsNoSeparator) {
    EXPECT_EQ(JoinLayoutPath("/d", "\\OrvelSearchTools\\Picture\\logo.png"), "/d/OrvelSearchTools/Picture/logo.png");
    EXPECT_EQ(JoinLayoutPath("/d", ""), "/d");
    // No separator is inserted, so a part without a leading backslash runs straight into the base:
    // /d plus x\y gives /dx/y.
    EXPECT_EQ(JoinLayoutPath("/d", "x\\y"), "/dx/y");
    EXPECT_EQ(JoinLayoutPath("/d", "/already/slashes"), "/d/already/slashes");
}

TEST(Folders, CreateDirectoryMakesOneLevelOnly) {
    ScopedDataHome home;
    const std::string base = home.Path().string();
    EXPECT_TRUE(IsDirectory(base));
    // Creating a/b fails while a does not exist yet; a second create of an existing folder also
    // returns false.
    EXPECT_FALSE(CreateDirectory(base + "/a/b"));
    EXPECT_TRUE(CreateDirectory(base + "/a"));
    EXPECT_TRUE(IsDirectory(base + "/a"));
    EXPECT_FALSE(CreateDirectory(base + "/a"));

    std::ofstream(base + "/file") << "x";
    EXPECT_FALSE(IsDirectory(base + "/file"));
    EXPECT_FALSE(IsDirectory(base + "/missing"));
}
