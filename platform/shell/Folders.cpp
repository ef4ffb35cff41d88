/*
 * Finds the user's home, data and config folders from the environment, with the password database
 * as a fallback. It also joins backslash-written paths onto them and checks or creates
 * directories. XdgFolder feeds both public folder getters; HomeFolder only backs it up when the
 * variable is unusable.
 */
#include "platform/shell/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {
namespace {

std::string HomeFolder() {
    // A relative or empty HOME is passed over in favour of the password entry.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return {};
}

std::string WithoutTrailingSlashes(std::string path) {
    // Keeps a lone "/" intact; "/home/a//" becomes "/home/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder an XDG base-directory variable names, else belowHome in the home folder.
// A relative value is invalid and must be ignored.
std::string XdgFolder(const char* variable, std::string_view belowHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return WithoutTrailingSlashes(value);
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    // e.g. home "/home/a/" and "/.config" give "/home/a/.config".
    return WithoutTrailingSlashes(home) + std::string(belowHome);
}

} // namespace

std::string GetDataHomePath() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string GetConfigHomePath() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string JoinLayoutPath(std::string_view base, std::string_view writtenPath) {
    std::string joined(base);
    joined.reserve(base.size() + writtenPath.size());
    // Only separators change: base "/data" and "\Tools\logo.png" give "/data/Tools/logo.png".
    for (char c : writtenPath)
        joined += c == '\\' ? '/' : c;
    return joined;
}

bool IsDirectory(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link to a directory counts as one.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsOwnDirectory(const std::string& path) {
    struct stat status {};
    // Compares against the effective user ID, which is the one whose rights apply to writing
    // there.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

bool CreateDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

} // namespace platform::shell
