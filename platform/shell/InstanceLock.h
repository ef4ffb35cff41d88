#pragma once

#include <string>
#include <string_view>

namespace platform::shell {

// Where the lock of a single-instance name lives: $XDG_RUNTIME_DIR/NAME.lock when that
// is a directory of this user that only the user can write to; otherwise
// NAME.lock in $XDG_CACHE_HOME/nimbrel (default ~/.cache/nimbrel), created 0700 when
// missing. Never in a shared folder, where another user could take the name first.
// Empty when neither folder is usable.
std::string InstanceLockPath(std::string_view name);

// A process-wide name only one process holds at a time: an flock on a lock file.
// The kernel drops the lock when the holder ends, however it ends. The descriptor is
// closed on exec, so programs the holder starts never keep the name alive.
class InstanceLock {
public:
    enum class State {
        Owned,         // this object holds the name
        HeldElsewhere, // another process holds it
        Failed,        // the lock file could not be opened or is not ours
    };

    // Tries to take the name at once; never waits.
    explicit InstanceLock(std::string_view name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return state_; }
    const std::string& Path() const { return path_; }
    // Gives the name up; afterwards the state is Failed.
    void Release();

private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Failed;
};

} // namespace platform::shell
