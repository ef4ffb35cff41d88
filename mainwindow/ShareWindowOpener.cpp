#include "mainwindow/ShareWindowOpener.h"

#include <chrono>

#include "platform/netconn/SystemStoragePlatform.h"

ShareWindowOpener::~ShareWindowOpener() {
    Wait();
}

ShareWindowOpener& ShareWindowOpener::Instance() {
    // The platform is made first, so it is destroyed after the opener's last thread.
    static ShareWindowOpener opener(platform::SystemStoragePlatform::Instance());
    return opener;
}

void ShareWindowOpener::OpenShareWindowAsync(const std::string& serverPath) {
    std::lock_guard lock(lock_);
    std::erase_if(openings_, [](const std::future<void>& opening) {
        return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    openings_.push_back(std::async(std::launch::async, &ShareWindowOpener::OpenShareWindowThread, this, serverPath));
}

void ShareWindowOpener::Wait() {
    std::vector<std::future<void>> openings;
    {
        std::lock_guard lock(lock_);
        openings.swap(openings_);
    }
    // Leaving scope waits for each one, outside the lock the threads need.
}

void ShareWindowOpener::OpenShareWindowThread(const std::string& serverPath) {
    std::lock_guard lock(lock_);
    platform_.OpenServerPath(serverPath);
}
