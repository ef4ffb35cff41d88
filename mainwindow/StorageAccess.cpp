#include "mainwindow/StorageAccess.h"

#include "platform/storage/DisconnectCommand.h"
#include "platform/storage/FileManagers.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What may continue a server's address or name in a title: 10.0.0.1 is not
// shown by 10.0.0.10, nor nas.local by nas.local2.
bool IsServerCharacter(char c) {
    // Letters, digits, dots and hyphens continue a server; anything else, such as a space, slash
    // or colon, ends it.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

// Runs one disconnect and waits for it, so the share is not opened while it goes.
void Disconnect(platform::StoragePlatform& platform, const platform::NetworkConnection& connection,
                std::vector<std::string>& refused) {
    const std::vector<std::string> command = platform::DisconnectCommand(connection);
    const platform::CommandResult result = platform.RunCommand(command, kDisconnectWait);
    // A share is reported by its local name, which for a mapped drive is its mount point, and by
    // its remote name only when that is empty.
    const std::string& share = connection.localName.empty() ? connection.remoteName : connection.localName;
    if (!result.started) {
        std::cerr << "nimbrel: cannot start " << command.front() << " to disconnect " << share << "\n";
    } else if (!result.finished) {
        // A disconnect still running after the wait is not counted as refused, so the open can
        // still go ahead.
        std::cerr << "nimbrel: " << command.front() << " for " << share << " still runs after "
                  << kDisconnectWait.count() / 1000 << " s; going on\n";
    } else if (result.exitStatus != 0) {
        // Only a finished run with a nonzero exit status counts as refused; with no error text the
        // entry reads like "SHARE (exit status 1)".
        refused.push_back(
            share + " (" +
            (result.errorText.empty() ? "exit status " + std::to_string(result.exitStatus) : result.errorText) + ")");
    }
}

// A program took the path: it ended well, or it still runs showing it.
bool Took(const platform::CommandResult& result) {
    // A program not yet finished after the wait counts as having taken the path; one that never
    // started never does.
    return result.started && (!result.finished || result.exitStatus == 0);
}

} // namespace

std::string ServerPath(std::string_view server) { return "smb://" + std::string(server) + "/"; }

bool HostResolvesTo(std::string_view name, std::string_view address, std::chrono::milliseconds limit) {
    struct Lookup {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool matches = false;
    };
    // Shared ownership lets the state outlive this call when the wait times out and the thread
    // finishes later.
    const auto lookup = std::make_shared<Lookup>();
    // getaddrinfo has no time limit of its own; a slow resolver keeps only its thread.
    std::thread([lookup, host = std::string(name), wanted = std::string(address)] {
        addrinfo hints{};
        // Only IPv4 answers are asked for, to compare against a dotted IPv4 address.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        bool matches = false;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            // Only the first answer is compared, as text, so a name with several addresses matches
            // only when address comes first.
            matches = inet_ntop(AF_INET, &first->sin_addr, text, sizeof text) != nullptr && wanted == text;
        }
        if (found != nullptr)
            freeaddrinfo(found);
        // The result is set under the lock, so the waiter's predicate cannot miss the notify.
        std::lock_guard guard(lookup->lock);
        lookup->finished = true;
        lookup->matches = matches;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock guard(lookup->lock);
    // A timeout returns false even if the thread sets matches a moment later; a late result is
    // then ignored.
    return lookup->done.wait_for(guard, limit, [&] { return lookup->finished; }) && lookup->matches;
}

bool ShowsServer(std::string_view text, std::string_view address) {
    if (address.empty()) {
        return false;
    }
    for (size_t at = text.find(address); at != text.npos; at = text.find(address, at + 1)) {
        size_t end = at + address.size();
        if ((at == 0 || !IsServerCharacter(text[at - 1])) && (end == text.size() || !IsServerCharacter(text[end]))) {
            return true;
        }
    }
    return false;
}

void CloseShareWindows(platform::StoragePlatform& platform, std::string_view address) {
    for (const platform::DesktopWindow& window : platform.TopLevelWindows()) {
        // Only windows of a known file manager whose title shows the server are closed.
        if (platform::IsFileManagerClass(window.instance, window.className) && ShowsServer(window.title, address)) {
            platform.CloseWindow(window.id);
        }
    }
}

void DeleteConnectionsToServer(platform::StoragePlatform& platform, std::string_view address,
                               std::vector<std::string>& refused) {
    for (const platform::NetworkConnection& connection : platform.Connections()) {
        // The server is compared exactly, so a connection recorded under a name is reached only on
        // the pass for that name.
        if (connection.server == address) {
            Disconnect(platform, connection, refused);
        }
    }
}

std::vector<MappedDrive> FindMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address) {
    std::vector<MappedDrive> drives = platform.MappedDrives();
    // Keeps only the mounts whose server equals address.
    std::erase_if(drives, [address](const MappedDrive& drive) { return drive.server != address; });
    return drives;
}

void DeleteMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address,
                                std::vector<std::string>& refused) {
    for (const MappedDrive& drive : FindMappedDrivesToServer(platform, address)) {
        // A mount with no local name is skipped.
        if (!drive.localName.empty()) {
            Disconnect(platform, drive, refused);
        }
    }
}

bool OpenServerPath(platform::StoragePlatform& platform, const std::string& path) {
    // A session with nothing registered for smb:// makes xdg-open fail (exit 3);
    // a file manager that speaks SMB may still be installed.
    if (Took(platform.RunCommand({"xdg-open", path}, kOpenerWait))) {
        return true;
    }
    // File managers are tried in the order FileManagers gives, and the first that takes the path
    // ends the search.
    for (const platform::FileManager& manager : platform::FileManagers()) {
        if (Took(platform.RunCommand({std::string(manager.command), path}, kOpenerWait))) {
            return true;
        }
    }
    return false;
}

StorageOutcome OpenDeviceStorage(platform::StoragePlatform& platform, std::string_view address, std::string_view name) {
    StorageOutcome outcome;
    outcome.address = address;
    outcome.server = address;
    // Anything but canonical dotted IPv4 returns at once with opened false and nothing closed.
    if (!IsCanonicalIPv4(address)) {
        return outcome;
    }
    // The name is used only when it passes IsDeviceHostName and resolves to address within
    // kNameLookupWait; otherwise the address stays the server.
    if (IsDeviceHostName(name) && HostResolvesTo(name, address, kNameLookupWait)) {
        outcome.server = name;
    }
    // The cleanup runs twice, for the address and then for the name, so windows and shares
    // recorded under either go. When the server is the address, the break stops after the first
    // pass.
    for (const std::string_view server : {address, std::string_view(outcome.server)}) {
        CloseShareWindows(platform, server);
        DeleteConnectionsToServer(platform, server, outcome.refusedDisconnects);
        DeleteMappedDrivesToServer(platform, server, outcome.refusedDisconnects);
        if (outcome.server == address) {
            break;
        }
    }
    // Opened over a share that is still there, the file manager would show it stale.
    if (outcome.refusedDisconnects.empty()) {
        // opened is true only when some program took the path.
        outcome.opened = OpenServerPath(platform, ServerPath(outcome.server));
    }
    return outcome;
}
