#pragma once
// What the whole-process benchmarks share: starting and stopping the program, and
// finding its window on the display.

#include <X11/Xlib.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace bench {

inline pid_t Start(const std::string& program) {
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

inline void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A window may go away between finding and reading it; that is only a miss.
inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

inline std::string Title(Display* d, Window w) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The viewable top-level window with this title, or 0.
inline Window FindMapped(Display* d, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && Title(d, children[i]) == title)
                found = children[i];
        }
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace bench
