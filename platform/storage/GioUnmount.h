#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// What unmounting a desktop mount through GIO came to.
struct GioUnmountResult {
    enum class Outcome {
        Unmounted, // gone
        Busy,      // programs still use it; holders names them
        Failed,    // error says why
        // GIO in this process finds no mount there (none, or no module for the
        // desktop's file system loaded here): the gio tool is the one to ask.
        NoMount,
        TimedOut, // still going when the wait ended; it goes on without us
    };
    Outcome outcome = Outcome::Failed;
    std::string error;
    std::vector<std::string> holders; // "program (pid)"
};

// Unmounts the desktop's mount of uri (smb://server/share) with a mount operation,
// as a file manager does: file managers that watch the mount close their windows
// of it (the only way to reach them where windows of other programs cannot be
// listed, as on Wayland), and a mount still in use reports the programs that hold
// it instead of waiting on a question nobody sees. The virtual file system lets a
// mount go while programs hold files through its FUSE folder, and names none of
// them: such a mount is refused as busy, naming them, before it is asked. Runs GIO
// on a main context of its own, so any thread may call it; waits at most limit.
GioUnmountResult UnmountDesktopMount(const std::string& uri, std::chrono::milliseconds limit);

// The processes with an open file, or their working folder, in folder or below it;
// only those this user may look into (the user's own).
std::vector<pid_t> ProcessesUsing(const std::string& folder);

// "program (pid)" for each process, the program's name as the kernel keeps it; a
// process that ended meanwhile is left out.
std::vector<std::string> ProgramsOf(const std::vector<pid_t>& pids);

} // namespace platform
