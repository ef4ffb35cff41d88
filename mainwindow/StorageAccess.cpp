#include "mainwindow/StorageAccess.h"

#include "mainwindow/ShareWindowOpener.h"
#include "platform/netconn/DisconnectCommand.h"
#include "platform/netconn/FileManagers.h"

namespace {

bool IsAddressCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

} // namespace

std::string ServerPath(std::string_view address) {
    return "smb://" + std::string(address) + "/";
}

bool ShowsServer(std::string_view text, std::string_view address) {
    if (address.empty()) {
        return false;
    }
    for (size_t at = text.find(address); at != text.npos; at = text.find(address, at + 1)) {
        size_t end = at + address.size();
        if ((at == 0 || !IsAddressCharacter(text[at - 1])) && (end == text.size() || !IsAddressCharacter(text[end]))) {
            return true;
        }
    }
    return false;
}

void CloseShareWindows(platform::StoragePlatform& platform, std::string_view address) {
    for (const platform::DesktopWindow& window : platform.TopLevelWindows()) {
        if (platform::IsFileManagerClass(window.instance, window.className) && ShowsServer(window.title, address)) {
            platform.CloseWindow(window.id);
        }
    }
}

void DeleteConnectionsToServer(platform::StoragePlatform& platform, std::string_view address) {
    for (const platform::NetworkConnection& connection : platform.Connections()) {
        if (connection.server == address) {
            platform.RunHiddenCommand(platform::DisconnectCommand(connection));
        }
    }
}

std::vector<MappedDrive> FindMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address) {
    std::vector<MappedDrive> drives = platform.MappedDrives();
    std::erase_if(drives, [address](const MappedDrive& drive) { return drive.server != address; });
    return drives;
}

void DeleteMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address) {
    for (const MappedDrive& drive : FindMappedDrivesToServer(platform, address)) {
        if (!drive.localName.empty()) {
            platform.RunHiddenCommand(platform::DisconnectCommand(drive));
        }
    }
}

bool OpenDeviceStorage(platform::StoragePlatform& platform, ShareWindowOpener& opener, std::string_view address) {
    if (!IsCanonicalIPv4(address)) {
        return false;
    }
    CloseShareWindows(platform, address);
    DeleteConnectionsToServer(platform, address);
    DeleteMappedDrivesToServer(platform, address);
    opener.OpenShareWindowAsync(ServerPath(address));
    return true;
}
