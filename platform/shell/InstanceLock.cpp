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

} // namespace

std::string InstanceLockPath(std::string_view name) {
    const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/" + std::string(name) + ".lock";
    std::string temp = AbsoluteVariable("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    return temp + "/" + std::string(name) + "-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::InstanceLock(std::string_view name) : path_(InstanceLockPath(name)) {
    // The temporary folder is shared: a link planted there, or a file of another
    // user, must not become our lock.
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
