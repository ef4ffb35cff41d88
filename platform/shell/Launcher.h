#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// Starts argv[0] (looked up on PATH) with exactly these arguments: no shell ever
// sees them, so no text can turn into extra commands. Standard input and output go
// to /dev/null and no other descriptor of ours reaches the child; the child is not
// waited for but is reaped when it ends. Returns the
// child's process ID, or -1 when it could not be started.
pid_t Launch(const std::vector<std::string>& argv);

// A command whose outcome nobody looks at: started like Launch, then 100 ms of
// grace so that commands started one after another do not all race at once.
void RunHiddenCommand(const std::vector<std::string>& argv);

// Hands a URL or a path (http://..., smb://host/, /home/...) to the desktop's
// default handler. A target beginning with '-' would read as an option and is
// refused. Returns false when nothing was started.
bool OpenUrl(const std::string& target);

} // namespace platform
