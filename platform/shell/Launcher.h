#pragma once

#include <chrono>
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

// How a command that was waited for went.
struct CommandResult {
    bool started = false;  // false: it could not be started (not installed, not executable)
    bool finished = false; // false: still running when the wait ended; it runs on, reaped later
    int exitStatus = -1;   // the exit code; 128 + the signal's number when a signal ended it
    std::string errorText; // what it wrote to standard error (the first few kilobytes), trimmed
};

// Starts argv like Launch, with its standard error captured, and waits until it ends,
// at most limit.
CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

// Hands a URL or a path (http://..., smb://host/, /home/...) to the desktop's
// default handler. A target beginning with '-' would read as an option and is
// refused. Returns false when nothing was started.
bool OpenUrl(const std::string& target);

} // namespace platform
