/*
 * Unmounts a desktop SMB mount through GIO and reports who kept it busy. The mount's FUSE folder
 * is checked first by scanning /proc for processes with a working folder or open file below it; if
 * any are found, GIO is never asked. Otherwise an asynchronous unmount runs on a private main
 * context. Its show-processes question is answered by recording the holders and aborting, and the
 * loop stops when the finish callback runs or a timeout fires. All paths end by turning the
 * recorded pids into "program (pid)" names.
 */
#include "platform/storage/GioUnmount.h"

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace platform {

namespace {

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// State shared between UnmountDesktopMount's loop and the GIO callbacks, which reach it through
// their user-data pointer.
struct Unmount {
    bool finished = false;
    bool timedOut = false;
    std::vector<pid_t> holders;
    GioUnmountResult result;
};

void OnShowProcesses(GMountOperation* operation, gchar*, GArray* processes, GStrv, gpointer data) {
    auto* unmount = static_cast<Unmount*>(data);
    unmount->holders.clear();
    for (guint i = 0; i < processes->len; ++i) {
        unmount->holders.push_back(pid_t(g_array_index(processes, GPid, i)));
    }
    // The question would wait for a choice nobody is shown: the window reports the
    // holders instead, and the unmount ends as refused.
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
}

void OnUnmounted(GObject* mount, GAsyncResult* asyncResult, gpointer data) {
    auto* unmount = static_cast<Unmount*>(data);
    unmount->finished = true;
    GError* error = nullptr;
    if (g_mount_unmount_with_operation_finish(G_MOUNT(mount), asyncResult, &error)) {
        unmount->result.outcome = GioUnmountResult::Outcome::Unmounted;
        return;
    }
    // When OnShowProcesses has recorded holders, the refusal counts as busy whatever error the
    // aborted reply produced.
    const bool busy = !unmount->holders.empty() || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_BUSY);
    unmount->result.outcome = busy ? GioUnmountResult::Outcome::Busy : GioUnmountResult::Outcome::Failed;
    unmount->result.error = error->message;
    g_error_free(error);
}

// The programs holding files through the mount's FUSE folder, where it has one.
std::vector<pid_t> FuseHolders(GMount* mount) {
    GPtr<GFile> root(g_mount_get_root(mount));
    std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(root.get()), g_free);
    return path ? ProcessesUsing(path.get()) : std::vector<pid_t>{};
}

} // namespace

std::vector<pid_t> ProcessesUsing(const std::string& folder) {
    namespace fs = std::filesystem;
    // The trailing slash keeps a sibling such as "/x/share2" from counting as inside "/x/share".
    const std::string below = folder + "/";
    auto inside = [&](const fs::path& link) {
        std::error_code error;
        const std::string target = fs::read_symlink(link, error).string();
        return !error && (target == folder || target.starts_with(below));
    };
    std::vector<pid_t> holders;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only the numeric entries of /proc are processes; names such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        bool holds = inside(process.path() / "cwd");
        std::error_code unreadable; // another user's, or gone meanwhile
        // The scan stops at the first matching descriptor, and it also stops when the fd folder
        // cannot be read.
        for (fs::directory_iterator fd(process.path() / "fd", unreadable), end; !holds && !unreadable && fd != end;
             fd.increment(unreadable)) {
            holds = inside(fd->path());
        }
        if (holds) {
            holders.push_back(pid_t(std::stol(name)));
        }
    }
    return holders;
}

std::vector<std::string> ProgramsOf(const std::vector<pid_t>& pids) {
    std::vector<std::string> programs;
    for (pid_t pid : pids) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        // A process that has ended has no comm file left to read, so getline fails and that
        // process is dropped.
        if (std::getline(comm, name) && !name.empty()) {
            programs.push_back(name + " (" + std::to_string(pid) + ")");
        }
    }
    return programs;
}

GioUnmountResult UnmountDesktopMount(const std::string& uri, std::chrono::milliseconds limit) {
    // GIO delivers async callbacks on the thread-default context, so pushing this new context
    // keeps them off any other loop and lets this thread iterate it alone.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Unmount unmount;
    {
        GPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
        GError* error = nullptr;
        GPtr<GMount> mount(g_file_find_enclosing_mount(file.get(), nullptr, &error));
        if (!mount) {
            unmount.result.outcome = GioUnmountResult::Outcome::NoMount;
            unmount.result.error = error ? error->message : "";
            unmount.finished = true;
            if (error) {
                g_error_free(error);
            }
        } else if (unmount.holders = FuseHolders(mount.get()); !unmount.holders.empty()) {
            unmount.result.outcome = GioUnmountResult::Outcome::Busy;
            unmount.finished = true;
        } else {
            GPtr<GMountOperation> operation(g_mount_operation_new());
            g_signal_connect(operation.get(), "show-processes", G_CALLBACK(OnShowProcesses), &unmount);
            g_mount_unmount_with_operation(mount.get(), G_MOUNT_UNMOUNT_NONE, operation.get(), nullptr, OnUnmounted,
                                           &unmount);
            // The timeout shares the private context, so the blocking iteration below wakes for
            // either the unmount's end or the limit.
            GSource* timeout = g_timeout_source_new(guint(limit.count()));
            g_source_set_callback(
                timeout,
                [](gpointer data) {
                    static_cast<Unmount*>(data)->timedOut = true;
                    return G_SOURCE_REMOVE;
                },
                &unmount, nullptr);
            g_source_attach(timeout, context);
            while (!unmount.finished && !unmount.timedOut) {
                g_main_context_iteration(context, TRUE);
            }
            // Destroying the source also covers the case where it never fired, so it cannot run
            // after this frame.
            g_source_destroy(timeout);
            g_source_unref(timeout);
            if (!unmount.finished) {
                unmount.result.outcome = GioUnmountResult::Outcome::TimedOut;
                // The callback must not reach this frame once it is gone.
                g_signal_handlers_disconnect_by_data(operation.get(), &unmount);
            }
        }
    }
    // This runs on every path; NoMount has no holders and gets an empty list.
    unmount.result.holders = ProgramsOf(unmount.holders);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return unmount.result;
}

} // namespace platform
