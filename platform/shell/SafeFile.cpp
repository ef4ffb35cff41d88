/*
 * Writes whole files safely and checks their contents without following links or blocking.
 * ReplaceFile and ReplaceFileDurably both go through Replace. Replace writes a fresh temporary
 * beside the target and renames it over the target, syncing to disk first when durability is asked
 * for. FileHolds opens the path without following a link and compares size before reading.
 */
#include "platform/shell/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {

namespace {

// Loops over short writes; a zero-byte write is treated as a failure so the loop cannot spin
// forever.
bool WriteAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

// An early end of file (got == 0), e.g. a file that shrank after fstat, is a failure, not a short
// success.
bool ReadExactly(int fd, std::vector<unsigned char>& buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool Replace(const std::string& path, std::span<const unsigned char> bytes, bool durable) {
    // A path ending in '/' names a folder, and the temporary "dir/.XXXXXX" would not sit beside
    // any target.
    if (path.empty() || path.back() == '/')
        return false;
    // mkostemp opens with O_CREAT|O_EXCL: a name that exists, a link among them, is
    // never opened, and the new file is ours alone until it is renamed into place.
    std::string temporary = path + ".XXXXXX";
    // The six X's are replaced in place, so temporary then holds the real name used for rename and
    // unlink.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // fchmod is needed because mkostemp creates the file 0600. The steps run in order and stop at
    // the first failure.
    bool done = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && (!durable || fsync(fd) == 0);
    // The descriptor is closed even after a failure, and an error reported by close also counts as
    // failure.
    done = close(fd) == 0 && done;
    done = done && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!done) {
        const int error = errno; // the caller reports why the write failed, not the clean-up
        unlink(temporary.c_str());
        errno = error;
    }
    return done;
}

} // namespace

// An empty span matches only an empty regular file: the size check passes and reading zero bytes
// succeeds.
bool FileHolds(const std::string& path, std::span<const unsigned char> bytes) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    std::vector<unsigned char> content;
    // Sizes are compared first, so a file of a different length is never read.
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) == bytes.size();
    if (same) {
        content.resize(bytes.size());
        same = ReadExactly(fd, content) && std::equal(content.begin(), content.end(), bytes.begin());
    }
    close(fd);
    return same;
}

bool ReplaceFile(const std::string& path, std::span<const unsigned char> bytes) { return Replace(path, bytes, false); }

bool ReplaceFileDurably(const std::string& path, std::span<const unsigned char> bytes) {
    return Replace(path, bytes, true);
}

} // namespace platform::shell
