/*
 * Tests the installation of the data files. InstallDataFiles writes a language-chosen layout XML
 * and every embedded image into a folder below the data home. It rewrites edited files, replaces
 * planted links and FIFOs, leaves unchanged files alone and stops at the first failing image,
 * recording why in InstallProblem. The fixture gives each test a fresh data home and a locale in
 * which LANG alone decides the language. Every expectation compares the bytes on disk with the
 * embedded resource.
 */
#include "app/DataInstall.h"
#include "resources/Resources.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Dereferences the lookup result without a check, so it may be called only with id and type pairs
// that exist among the resources.
std::string ResourceText(int id, const char* type) {
    const resources::Bytes bytes = *resources::FindResource(id, type);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct InstalledFile {
    const char* path; // below the data folder
    int id;
    const char* type;
};

// Each double-size id is the base image id plus resources::DoubleSize.
// TheFirstFailingImageStopsTheRest relies on the order: files listed before logo.png must exist
// after that failure, and later ones must not.
const InstalledFile kImages[] = {
    {"Picture/SearchDevice_BlackGround.bmp", resources::MaskBitmap, "BMP"},
    {"Picture/SearchDevice_BlackGround.png", resources::BackgroundImage, "PNG"},
    {"Picture/Brush.png", resources::BrushImage, "PNG"},
    {"Picture/logo.png", resources::LogoImage, "PNG"},
    {"Picture/headerbackground.png", resources::HeaderBackgroundImage, "PNG"},
    {"Picture/headerclip.png", resources::HeaderClipImage, "PNG"},
    {"Picture/close.png", resources::CloseButtonImage, "PNG"},
    {"Picture/ButtonMax.png", resources::ButtonImage, "PNG"},
    {"Picture/CheckBox.png", resources::CheckBoxImage, "PNG"},
    {"Picture/SearchDevice_BlackGround@2x.png", resources::BackgroundImage + resources::DoubleSize, "PNG"},
    {"Picture/Brush@2x.png", resources::BrushImage + resources::DoubleSize, "PNG"},
    {"Picture/logo@2x.png", resources::LogoImage + resources::DoubleSize, "PNG"},
    {"Picture/headerbackground@2x.png", resources::HeaderBackgroundImage + resources::DoubleSize, "PNG"},
    {"Picture/headerclip@2x.png", resources::HeaderClipImage + resources::DoubleSize, "PNG"},
    {"Picture/close@2x.png", resources::CloseButtonImage + resources::DoubleSize, "PNG"},
    {"Picture/ButtonMax@2x.png", resources::ButtonImage + resources::DoubleSize, "PNG"},
    {"Picture/CheckBox@2x.png", resources::CheckBoxImage + resources::DoubleSize, "PNG"},
};

class DataInstall : public testing::Test {
protected:
    fs::path DataFolder() const { return home_.Path() / "OrvelSearchTools"; }
    fs::path LayoutFile() const { return DataFolder() / "WndLayoutInfo.xml"; }

    ScopedDataHome home_;
    // LC_ALL and LC_MESSAGES take precedence over LANG in POSIX locale lookup, so both are unset;
    // tests then change only LANG.
    ScopedVariable all_{"LC_ALL", std::nullopt};
    ScopedVariable messages_{"LC_MESSAGES", std::nullopt};
    ScopedVariable lang_{"LANG", "en_US.UTF-8"};
};

} // namespace

TEST_F(DataInstall, FoldersHangBelowTheDataHome) {
    EXPECT_EQ(GetDataFolder(), DataFolder().string());
    EXPECT_EQ(GetPictureFolder(), (DataFolder() / "Picture").string());
    EXPECT_EQ(GetLayoutFilePath(), LayoutFile().string());
}

// Comparing the full contents catches truncated or partly written files as well as wrong ones.
TEST_F(DataInstall, WritesTheLayoutAndEveryImageByteForByte) {
    ASSERT_TRUE(InstallDataFiles());
    EXPECT_EQ(Contents(LayoutFile()), ResourceText(resources::LayoutEnglish, "XML"));
    for (const InstalledFile& file : kImages)
        EXPECT_EQ(Contents(DataFolder() / file.path), ResourceText(file.id, file.type)) << file.path;
}

TEST_F(DataInstall, TheLayoutFollowsTheLanguage) {
    struct Case {
        const char* locale;
        int layout;
    };
    // zh_TW gets the traditional layout, every other Chinese region the simplified one, and any
    // other language English.
    const Case cases[] = {
        {"zh_TW.UTF-8", resources::LayoutTraditionalChinese},
        {"zh_CN.UTF-8", resources::LayoutSimplifiedChinese},
        {"zh_HK.UTF-8", resources::LayoutSimplifiedChinese},
        {"zh_MO.UTF-8", resources::LayoutSimplifiedChinese},
        {"zh_SG.UTF-8", resources::LayoutSimplifiedChinese},
        {"en_US.UTF-8", resources::LayoutEnglish},
        {"fr_FR.UTF-8", resources::LayoutEnglish},
    };
    for (const Case& c : cases) {
        // This overrides the fixture's LANG for one iteration only and restores it afterwards.
        ScopedVariable lang("LANG", c.locale);
        ASSERT_TRUE(InstallDataFiles()) << c.locale;
        EXPECT_EQ(Contents(LayoutFile()), ResourceText(c.layout, "XML")) << c.locale;
    }
}

TEST_F(DataInstall, EveryStartReplacesEditedFilesAndMissingFolders) {
    ASSERT_TRUE(InstallDataFiles());
    std::ofstream(LayoutFile(), std::ios::trunc) << "<edited/>";
    std::ofstream(DataFolder() / "Picture/logo.png", std::ios::trunc) << "x";
    ASSERT_TRUE(InstallDataFiles());
    EXPECT_EQ(Contents(LayoutFile()), ResourceText(resources::LayoutEnglish, "XML"));
    EXPECT_EQ(Contents(DataFolder() / "Picture/logo.png"), ResourceText(resources::LogoImage, "PNG"));

    // Removing the whole Picture folder checks that missing folders are recreated, not just
    // missing files.
    fs::remove_all(DataFolder() / "Picture");
    ASSERT_TRUE(InstallDataFiles());
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "Picture/ButtonMax.png"));
}

TEST_F(DataInstall, FailsWithoutAUsableBaseOrDataFolder) {
    {
        // A missing XDG_DATA_HOME is an error here and must not be created; only EnsureDataHome
        // makes it.
        ScopedVariable dataHome("XDG_DATA_HOME", (home_.Path() / "missing").string());
        EXPECT_FALSE(InstallDataFiles());
        EXPECT_FALSE(fs::exists(home_.Path() / "missing"));
    }
    {
        std::ofstream(home_.Path() / "file") << "x";
        ScopedVariable dataHome("XDG_DATA_HOME", (home_.Path() / "file").string());
        EXPECT_FALSE(InstallDataFiles());
    }
    // With a usable base, a plain file where the data folder belongs gives the exact message
    // checked below.
    std::ofstream(DataFolder()) << "a file where the data folder belongs";
    EXPECT_FALSE(InstallDataFiles());
    EXPECT_EQ(InstallProblem(), DataFolder().string() + ": a file that is not a folder is in the way");
}

TEST_F(DataInstall, AMissingDataHomeIsCreatedPrivate) {
    // Three missing levels check that EnsureDataHome creates the whole chain, and that the result
    // is owner-only.
    const fs::path fresh = home_.Path() / "home" / ".local" / "share";
    ScopedVariable dataHome("XDG_DATA_HOME", fresh.string());
    ASSERT_TRUE(EnsureDataHome());
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(InstallDataFiles());
    // A second call on an existing folder must still succeed.
    EXPECT_TRUE(EnsureDataHome());

    std::ofstream(home_.Path() / "file") << "x";
    // A regular file in the middle of the path makes creation impossible.
    ScopedVariable blocked("XDG_DATA_HOME", (home_.Path() / "file" / "share").string());
    EXPECT_FALSE(EnsureDataHome());
}

TEST_F(DataInstall, TheFirstFailingImageStopsTheRest) {
    // A directory named like the image makes its write fail with the system's Is a directory
    // message. Earlier entries are still written, later ones are never reached.
    fs::create_directories(DataFolder() / "Picture/logo.png");
    EXPECT_FALSE(InstallDataFiles());
    EXPECT_EQ(InstallProblem(), (DataFolder() / "Picture/logo.png").string() + ": Is a directory");
    EXPECT_TRUE(fs::is_regular_file(LayoutFile()));
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "Picture/SearchDevice_BlackGround.bmp"));
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "Picture/Brush.png"));
    EXPECT_FALSE(fs::exists(DataFolder() / "Picture/headerbackground.png"));
    EXPECT_FALSE(fs::exists(DataFolder() / "Picture/ButtonMax.png"));
}

TEST_F(DataInstall, WriteResourceToFileRefusesWhatItCannotCopy) {
    const std::string target = (home_.Path() / "out").string();
    // An empty type, an empty target, an unknown id or a type that does not match the id are all
    // refused before anything is created.
    EXPECT_FALSE(WriteResourceToFile(resources::LogoImage, "", target));
    EXPECT_FALSE(WriteResourceToFile(resources::LogoImage, "PNG", ""));
    EXPECT_FALSE(WriteResourceToFile(999, "PNG", target));
    EXPECT_FALSE(WriteResourceToFile(resources::LogoImage, "XML", target));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(WriteResourceToFile(resources::LogoImage, "PNG", (home_.Path() / "no/such/folder").string()));
    // The home folder is an existing directory, so it cannot become a file.
    EXPECT_FALSE(WriteResourceToFile(resources::LogoImage, "PNG", home_.Path().string()));

    // A 100000-byte file already at the target must end up holding only the resource, so any
    // leftover bytes past its end would fail the comparison.
    std::ofstream(target) << std::string(100000, 'x');
    EXPECT_TRUE(WriteResourceToFile(resources::LogoImage, "PNG", target));
    EXPECT_EQ(Contents(target), ResourceText(resources::LogoImage, "PNG"));
}

// Plants a link to an existing outside file, a dangling link and a FIFO. Each must be replaced by
// a regular file without writing through the link or opening the FIFO.
TEST_F(DataInstall, PlantedLinksAndFifosAreReplacedNeverFollowed) {
    ASSERT_TRUE(InstallDataFiles());
    const fs::path outside = home_.Path() / "outside.txt";
    std::ofstream(outside) << "keep";
    const fs::path created = home_.Path() / "created-outside";
    fs::remove(LayoutFile());
    fs::create_symlink(outside, LayoutFile());
    fs::remove(DataFolder() / "Picture/logo.png");
    fs::create_symlink(created, DataFolder() / "Picture/logo.png");
    fs::remove(DataFolder() / "Picture/Brush.png");
    ASSERT_EQ(mkfifo((DataFolder() / "Picture/Brush.png").c_str(), 0644), 0);

    ASSERT_TRUE(InstallDataFiles()); // a FIFO that was opened for writing would hang here
    EXPECT_EQ(Contents(outside), "keep");
    // The dangling link's target must not come into being, which it would if the link were
    // followed.
    EXPECT_FALSE(fs::exists(created));
    EXPECT_EQ(Contents(LayoutFile()), ResourceText(resources::LayoutEnglish, "XML"));
    for (const InstalledFile& file : kImages) {
        // symlink_status does not follow links, so a link to a correct regular file would still
        // fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(DataFolder() / file.path))) << file.path;
        EXPECT_EQ(Contents(DataFolder() / file.path), ResourceText(file.id, file.type)) << file.path;
    }
    // Any name other than an image means a temporary file survived the replace.
    for (const fs::directory_entry& entry : fs::directory_iterator(DataFolder() / "Picture")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.ends_with(".png") || name.ends_with(".bmp")) << "a temporary was left: " << name;
    }
}

TEST_F(DataInstall, UnchangedFilesAreLeftAlone) {
    ASSERT_TRUE(InstallDataFiles());
    // Returns 0 when stat fails, so a missing file never matches a recorded inode.
    const auto inode = [](const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto layout = inode(LayoutFile());
    const auto logo = inode(DataFolder() / "Picture/logo.png");
    std::ofstream(DataFolder() / "Picture/logo.png", std::ios::trunc) << "edited";
    ASSERT_TRUE(InstallDataFiles());
    // The same inode shows the unchanged layout was not rewritten. A new inode for the edited logo
    // shows it was replaced by a new file rather than overwritten in place.
    EXPECT_EQ(inode(LayoutFile()), layout) << "rewritten although unchanged";
    EXPECT_NE(inode(DataFolder() / "Picture/logo.png"), logo) << "an edited file is replaced";
    EXPECT_EQ(Contents(DataFolder() / "Picture/logo.png"), ResourceText(resources::LogoImage, "PNG"));
}

// A linked folder is followed only when it leads to a directory of this user.
TEST_F(DataInstall, ALinkedFolderMustLeadToTheUsersOwnDirectory) {
    const fs::path elsewhere = home_.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory(DataFolder());
    // A linked Picture folder that leads to a directory the user owns is followed, and the images
    // land in the linked directory.
    fs::create_directory_symlink(elsewhere, DataFolder() / "Picture");
    ASSERT_TRUE(InstallDataFiles());
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "logo.png"));

    fs::remove(DataFolder() / "Picture");
    // A link to nothing fails the install, and the missing directory is not created through it.
    fs::create_directory_symlink(home_.Path() / "dangling", DataFolder() / "Picture");
    EXPECT_FALSE(InstallDataFiles());
    EXPECT_FALSE(fs::exists(home_.Path() / "dangling"));

    // Changing a directory's owner needs root, so this case runs only with effective uid 0.
    if (geteuid() == 0) {
        // Only root can hand a folder to another user here.
        fs::remove(DataFolder() / "Picture");
        fs::create_directory_symlink(elsewhere, DataFolder() / "Picture");
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        // Once the directory belongs to another uid, the install must refuse it and write nothing
        // there.
        ASSERT_EQ(chown(elsewhere.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(InstallDataFiles());
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}
