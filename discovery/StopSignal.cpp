/*
 * Wraps a nonblocking, close-on-exec eventfd. Raise adds one to its counter, which makes it
 * readable to a fetch that polls it.
 */
#include "discovery/StopSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "discovery/DiscoveryLog.h"

StopSignal::StopSignal(const char* owner) : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd < 0)
        WriteLog("%s Without eventfd : %s, Fetches Run To Their Time Limit  ", owner, std::strerror(errno));
}

StopSignal::~StopSignal() {
    if (fd >= 0)
        ::close(fd);
}

void StopSignal::Raise() {
    const std::uint64_t one = 1;
    // Without a descriptor, raising does nothing; the write's result is ignored.
    if (fd >= 0)
        (void)!::write(fd, &one, sizeof one);
}
