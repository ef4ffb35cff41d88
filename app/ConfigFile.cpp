/*
 * Keeps the settings file as its raw lines, so Set and Save change only the keys touched and every
 * other line, comment or unknown key, is written back unchanged. Load reads the file through
 * ReadSmallFile and splits it on newlines. It clears readable and records problem when the path is
 * empty or the file is too large, binary or not a regular file. Get, GetBool and Set find keys
 * with KeyOf, and Text joins the lines for Save, which refuses to write when readable is false.
 */
#include "app/ConfigFile.h"

#include "platform/shell/Folders.h"
#include "platform/shell/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few lines; anything larger is not one of ours.
constexpr size_t kMaxFileSize = 64 * 1024;

// Strips spaces, tabs and carriage returns at both ends, so " k = v \r" gives "k = v"; text that
// is all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of a "key=value" line; empty for comments, blank lines and lines without "=".
std::string_view KeyOf(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == '#')
        return {};
    // The key is cut from the untrimmed line and trimmed again, so " a = 1" gives the key "a".
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view{} : Trimmed(line.substr(0, equals));
}

// Reads at most kMaxFileSize + 1 bytes of a regular file; errno tells why it failed.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    // O_NONBLOCK keeps open from waiting on a FIFO before fstat can reject it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        // EINVAL lets Load word the failure as "not a regular file"; an ENOENT from open passes
        // through as a missing file.
        errno = EINVAL;
        return std::nullopt;
    }
    // One byte past the limit is read, so a full buffer of 65537 bytes shows the file is too large
    // without reading the rest.
    std::string content(kMaxFileSize + 1, '\0');
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = read(fd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // close may change errno, so the read error is saved and restored for Load.
            const int error = errno;
            close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    close(fd);
    content.resize(done);
    return content;
}

} // namespace

ConfigFile ConfigFile::Load(const std::string& path) {
    ConfigFile file;
    file.path = path;
    if (path.empty()) {
        file.readable = false;
        file.problem = "no settings file: neither XDG_CONFIG_HOME nor HOME is set";
        return file;
    }
    std::optional<std::string> content = ReadSmallFile(path);
    if (!content) {
        // A missing file leaves readable true and no lines, so Save may create it.
        if (errno != ENOENT) {
            file.readable = false;
            file.problem = path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        }
        return file;
    }
    if (content->size() > kMaxFileSize || content->find('\0') != std::string::npos) {
        file.readable = false;
        file.problem = path + ": not a settings file (too large or binary)";
        return file;
    }
    std::string_view rest = *content;
    // "a=1\n\nb=2\n" gives "a=1", "", "b=2" with no empty last line; Text adds the final newline
    // back.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        file.lines.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return file;
}

std::optional<std::string> ConfigFile::Get(std::string_view key) const {
    std::optional<std::string> value;
    // Every line is checked and the last match wins.
    for (const std::string& line : lines) {
        if (KeyOf(line) == key)
            value = std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
    }
    return value;
}

void ConfigFile::Set(std::string_view key, std::string_view value) {
    // The line is rebuilt without spaces around "=", whatever spacing the old line had.
    const std::string line = std::string(key) + "=" + std::string(value);
    bool found = false;
    for (std::string& existing : lines) {
        if (KeyOf(existing) == key) {
            existing = line;
            found = true;
        }
    }
    if (!found)
        lines.push_back(line);
}

std::string ConfigFile::Text() const {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool ConfigFile::GetBool(std::string_view key, bool fallback) {
    const std::optional<std::string> value = Get(key);
    if (!value)
        return fallback;
    // The comparison is exact: "True" gives the fallback and a problem, but readable stays true,
    // so Save still writes.
    if (*value == "true" || *value == "false")
        return *value == "true";
    problem = path + ": " + std::string(key) + "=" + *value + " is neither true nor false";
    return fallback;
}

bool ConfigFile::Save() {
    if (!readable)
        return false; // a file we could not read is not ours to overwrite
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // create_directories returns true only when it made a folder, so an existing folder keeps its
    // mode.
    if (std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    const std::string text = Text();
    if (platform::shell::ReplaceFileDurably(path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}))
        return true;
    problem = path + ": " + std::strerror(errno);
    return false;
}

std::string GetConfigFilePath() {
    const std::string home = platform::shell::GetConfigHomePath();
    // An empty path makes Load mark the file unreadable with the missing-home message.
    return home.empty() ? std::string{} : home + "/nimbrel/nimbrel.conf";
}
