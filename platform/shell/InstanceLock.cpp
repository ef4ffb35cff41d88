#include "platform/shell/InstanceLock.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {

namespace {

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder of this user that no one else can write to, created 0700 when missing.
std::string FallbackLockFolder() {
    std::string cache = AbsoluteVariable("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty())
            return {};
        cache = home + "/.cache";
    }
    mkdir(cache.c_str(), 0700);
    const std::string folder = cache + "/nimbrel";
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

} // namespace

std::string InstanceLockPath(std::string_view name) {
    std::string folder = AbsoluteVariable("XDG_RUNTIME_DIR");
    // The runtime folder is private to the user by definition; one that is missing or
    // not the user's is not used. A shared folder such as /tmp never is: anyone could
    // take the name there first.
    if (folder.empty() || !IsPrivateFolder(folder))
        folder = FallbackLockFolder();
    if (folder.empty())
        return {};
    return folder + "/" + std::string(name) + ".lock";
}

InstanceLock::InstanceLock(std::string_view name) : path_(InstanceLockPath(name)) {
    if (path_.empty())
        return;
    // Even in a private folder a link or a file of someone else is not our lock.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        Release();
        return;
    }
    int result;
    do {
        result = flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Owned;
        return;
    }
    const bool busy = errno == EWOULDBLOCK;
    Release();
    state_ = busy ? State::HeldElsewhere : State::Failed;
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    state_ = State::Failed;
}

} // namespace platform::shell
