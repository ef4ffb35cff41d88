/*
 * Runs My Storage on a worker thread and reports its end through a nonblocking eventfd.
 * OpenDeviceStorageAsync checks the address, refuses while running_ is set, joins the previous
 * finished thread and starts OpenShareWindowThread. That thread stores the outcome, clears
 * running_ and bumps the eventfd, all under lock_. TakeOutcome drains the counter and hands the
 * outcome out once. Wait and the destructor join the thread.
 */
#include "mainwindow/ShareWindowOpener.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/storage/SystemStoragePlatform.h"

namespace {

int MakeWakeFd() {
    // Nonblocking, so TakeOutcome's read returns at once when no run has finished; close-on-exec
    // keeps the descriptor out of started programs.
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    return fd;
}

} // namespace

ShareWindowOpener::ShareWindowOpener(platform::StoragePlatform& platform)
    : platform_(platform), wakeFd_(MakeWakeFd()) {}

ShareWindowOpener::~ShareWindowOpener() {
    Wait();
    close(wakeFd_);
}

ShareWindowOpener& ShareWindowOpener::Instance() {
    // The platform is made first, so it is destroyed after the opener's thread.
    static ShareWindowOpener opener(platform::SystemStoragePlatform::Instance());
    return opener;
}

bool ShareWindowOpener::OpenDeviceStorageAsync(const std::string& address, const std::string& name) {
    if (!IsCanonicalIPv4(address)) {
        return false;
    }
    std::lock_guard lock(lock_);
    if (running_) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join(); // the last run has ended: only its thread is left
    }
    running_ = true;
    thread_ = std::thread(&ShareWindowOpener::OpenShareWindowThread, this, address, name);
    return true;
}

bool ShareWindowOpener::IsRunning() const {
    std::lock_guard lock(lock_);
    return running_;
}

std::optional<StorageOutcome> ShareWindowOpener::TakeOutcome() {
    std::lock_guard lock(lock_);
    uint64_t count = 0;
    // Reading resets the counter to zero, so the descriptor stops being readable; with nothing
    // pending it fails with EAGAIN, which is ignored.
    [[maybe_unused]] const ssize_t drained = read(wakeFd_, &count, sizeof count);
    return std::exchange(outcome_, std::nullopt);
}

void ShareWindowOpener::Wait() {
    std::thread thread;
    {
        std::lock_guard lock(lock_);
        // The thread is swapped out under the lock and joined outside it, because the worker needs
        // lock_ to finish and would otherwise wait forever.
        thread.swap(thread_);
    }
    if (thread.joinable()) {
        thread.join();
    }
}

void ShareWindowOpener::OpenShareWindowThread(std::string address, std::string name) {
    StorageOutcome outcome = OpenDeviceStorage(platform_, address, name);
    std::lock_guard lock(lock_);
    outcome_ = std::move(outcome);
    running_ = false;
    const uint64_t one = 1;
    // The write follows the outcome under the lock, so a loop woken by the descriptor always finds
    // outcome_ set.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}
