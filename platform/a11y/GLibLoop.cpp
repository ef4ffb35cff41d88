/*
 * Runs GLib's default main context for one turn of the platform's poll loop, in two calls that
 * must come in pairs. Prepare acquires the context, adds its descriptors to the shared poll list
 * and returns its timeout. Dispatch copies the poll results back, dispatches ready sources and
 * releases the context.
 */
#include "platform/a11y/GLibLoop.h"

namespace platform::a11y {

int GLibLoop::Prepare(std::vector<pollfd>& fds) {
    GMainContext* context = g_main_context_default();
    acquired_ = g_main_context_acquire(context);
    if (!acquired_) {
        return -1; // another thread runs it
    }
    g_main_context_prepare(context, &priority_);
    gint timeout = -1;
    glibFds_.resize(std::max<size_t>(glibFds_.size(), 8));
    gint count = 0;
    // Query returns how many descriptors it needs. When that is more than the buffer holds, grow
    // and ask again: a count of 11 with 8 slots resizes to 11 and retries.
    while ((count = g_main_context_query(context, priority_, &timeout, glibFds_.data(), gint(glibFds_.size()))) >
           gint(glibFds_.size())) {
        glibFds_.resize(size_t(count));
    }
    glibFds_.resize(size_t(count));
    // Other sources' descriptors come before ours, so Dispatch reads revents from this offset.
    first_ = fds.size();
    for (const GPollFD& g : glibFds_) {
        fds.push_back({g.fd, short(g.events), 0});
    }
    return timeout;
}

void GLibLoop::Dispatch(std::vector<pollfd>& fds) {
    if (!acquired_) {
        return;
    }
    GMainContext* context = g_main_context_default();
    for (size_t i = 0; i < glibFds_.size() && first_ + i < fds.size(); ++i) {
        glibFds_[i].revents = gushort(fds[first_ + i].revents);
    }
    if (g_main_context_check(context, priority_, glibFds_.data(), gint(glibFds_.size()))) {
        g_main_context_dispatch(context);
    }
    // Clearing acquired_ keeps a Dispatch without a fresh Prepare from releasing twice.
    g_main_context_release(context);
    acquired_ = false;
}

} // namespace platform::a11y
