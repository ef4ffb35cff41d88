#include "app/DataInstall.h"

#include "app/UiLanguage.h"
#include "mainwindow/DataFolder.h"
#include "platform/gfx/Image.h"
#include "platform/shell/Folders.h"
#include "platform/shell/SafeFile.h"
#include "resources/Resources.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

struct SkinImage {
    int id;
    std::string_view type;
    std::string_view file;
};

// The mask goes first: the window cannot take its shape without it.
constexpr SkinImage kSkinImages[] = {
    {resources::MaskBitmap, "BMP", data_folder::kMaskBitmap},
    {resources::BackgroundImage, "PNG", "\\SearchDevice_BlackGround.png"},
    {resources::BrushImage, "PNG", "\\Brush.png"},
    {resources::LogoImage, "PNG", "\\logo.png"},
    {resources::HeaderBackgroundImage, "PNG", data_folder::kHeaderBackground},
    {resources::HeaderClipImage, "PNG", data_folder::kHeaderClip},
    {resources::CloseButtonImage, "PNG", "\\close.png"},
    {resources::ButtonImage, "PNG", "\\ButtonMax.png"},
};

// What the last failed installation step was: set where a step fails, read by the
// message that tells the user.
std::string lastProblem;

bool Fail(const std::string& path, const std::string& reason) {
    lastProblem = path + ": " + reason;
    return false;
}

bool FailWithErrno(const std::string& path) { return Fail(path, std::strerror(errno)); }

std::string BelowBase(std::string_view writtenPath) {
    return platform::shell::JoinLayoutPath(platform::shell::GetDataHomePath(), writtenPath);
}

// The files are replaced by rename, which never follows a link at the file's name;
// the folders themselves must be the user's own, or the files would land wherever a
// planted link points.
bool EnsureFolder(const std::string& path) {
    if (platform::shell::IsOwnDirectory(path))
        return true;
    if (!platform::shell::CreateDirectory(path)) {
        // "File exists" would puzzle: something that is no folder of ours has the name.
        if (errno != EEXIST)
            return FailWithErrno(path);
        return Fail(path, platform::shell::IsDirectory(path) ? "a folder that is not yours is in the way"
                                                             : "a file that is not a folder is in the way");
    }
    return platform::shell::IsOwnDirectory(path) || Fail(path, "the new folder is not yours");
}

int LayoutResourceFor(UiLanguage language) {
    switch (language) {
    case UiLanguage::TraditionalChinese: return resources::LayoutTraditionalChinese;
    case UiLanguage::SimplifiedChinese: return resources::LayoutSimplifiedChinese;
    case UiLanguage::English: break;
    }
    return resources::LayoutEnglish;
}

} // namespace

void UseDecodedSkinImages() {
    for (const resources::DecodedImage& image : resources::DecodedImages()) {
        if (const auto bytes = resources::FindResource(image.id, image.type)) {
            platform::AddKnownPicture({*bytes, {image.width, image.height}, image.hasAlpha, image.pixels});
        }
    }
}

std::string GetDataFolder() { return BelowBase(data_folder::kFolder); }

std::string GetPictureFolder() { return BelowBase(data_folder::kPictureFolder); }

std::string GetLayoutFilePath() { return BelowBase(data_folder::kLayoutFile); }

bool EnsureDataHome() {
    const std::string base = platform::shell::GetDataHomePath();
    if (base.empty())
        return false;
    if (platform::shell::IsDirectory(base))
        return true;
    std::error_code error;
    if (!std::filesystem::create_directories(base, error))
        return false;
    std::filesystem::permissions(base, std::filesystem::perms::owner_all, error);
    return true;
}

std::string InstallProblem() { return lastProblem; }

bool InstallDataFiles() {
    lastProblem.clear();
    // Without a base folder the paths would hang below the file system root.
    if (platform::shell::GetDataHomePath().empty())
        return Fail("$XDG_DATA_HOME", "no data folder: neither XDG_DATA_HOME nor HOME is set");
    return EnsureFolder(GetDataFolder()) && EnsureFolder(GetPictureFolder()) && InstallLayoutFile() &&
           InstallSkinImages();
}

bool InstallLayoutFile() { return WriteResourceToFile(LayoutResourceFor(GetUiLanguage()), "XML", GetLayoutFilePath()); }

bool InstallSkinImages() {
    const std::string pictureFolder = GetPictureFolder();
    for (const SkinImage& image : kSkinImages) {
        const std::string path = platform::shell::JoinLayoutPath(pictureFolder, image.file);
        if (!WriteResourceToFile(image.id, image.type, path))
            return false;
        // The larger art lives beside the file the layout names; image loading finds it there.
        if (image.type == "PNG" &&
            !WriteResourceToFile(image.id + resources::DoubleSize, image.type, platform::ImageAtDoubleSize(path)))
            return false;
    }
    return true;
}

bool WriteResourceToFile(int id, std::string_view type, const std::string& path) {
    if (type.empty() || path.empty())
        return Fail(path, "nothing to write");
    std::optional<resources::Bytes> bytes = resources::FindResource(id, type);
    if (!bytes)
        return Fail(path, "the program carries no resource " + std::to_string(id) + " of type " + std::string(type));
    // A file that already holds these bytes is left alone: most starts change nothing.
    return platform::shell::FileHolds(path, *bytes) || platform::shell::ReplaceFile(path, *bytes) ||
           FailWithErrno(path);
}
