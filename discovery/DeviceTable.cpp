#include "discovery/DeviceTable.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "discovery/DiscoveryLog.h"
#include "discovery/Ipv4Address.h"
#include "discovery/SearchCoordinator.h"

void DeviceTable::OnDeviceFound(const DeviceEntry& entry) {
    const DeviceEntry copy = entry;
    if (copy.kind == DEVICE_KIND_RESPONSE || copy.kind == DEVICE_KIND_ALIVE) {
        AddOrUpdateDevice(copy);
    } else if (copy.kind == DEVICE_KIND_BYEBYE) {
        RemoveDevice(DeviceText(copy.device_id), DeviceText(copy.ip_address));
    }
}

void DeviceTable::AddOrUpdateDevice(const DeviceEntry& entry) {
    const std::string address(DeviceText(entry.ip_address));
    if (!IsDeviceAddress(address)) {
        WriteLog("Device Table Not A Device Address, Drop Device IP : %s  ", address.c_str());
        return;
    }
    std::lock_guard guard(lock);
    if (const auto found = positionByAddress.find(address); found != positionByAddress.end()) {
        DeviceEntry& stored = entries[found->second];
        const DeviceEntry merged = MergeReport(stored, entry);
        if (IsSameDevice(stored, merged) && stored.sources == merged.sources) {
            stored.lifetime = merged.lifetime;
            stored.age = merged.age;
        } else {
            stored = merged;
            Notify(DeviceChange::Kind::Changed, stored);
        }
        return;
    }
    if (entries.size() >= MaxDevices) {
        WriteLog("Device Table Full, Drop Device IP : %s  ", address.c_str());
        return;
    }
    // The row first, then its index: if either allocation fails the table is
    // left as it was, never with an index past the end.
    entries.push_back(entry);
    try {
        positionByAddress.emplace(address, entries.size() - 1);
    } catch (...) {
        entries.pop_back();
        throw;
    }
    Notify(DeviceChange::Kind::Added, entry);
}

void DeviceTable::RemoveDevice(std::string_view deviceId, std::string_view address) {
    std::lock_guard guard(lock);
    const auto found = positionByAddress.find(std::string(address));
    if (found == positionByAddress.end())
        return;
    const std::size_t position = found->second;
    if (DeviceText(entries[position].device_id) != deviceId)
        return;
    const DeviceEntry removed = entries[position];
    positionByAddress.erase(found);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    ReindexFrom(position);
    Notify(DeviceChange::Kind::Removed, removed);
}

void DeviceTable::ReindexFrom(std::size_t position) {
    for (; position < entries.size(); ++position) {
        positionByAddress[std::string(DeviceText(entries[position].ip_address))] = position;
    }
}

void DeviceTable::ClearDevices() {
    std::lock_guard guard(lock);
    if (entries.empty())
        return;
    entries.clear();
    positionByAddress.clear();
    DeviceEntry empty;
    InitDeviceEntry(empty);
    Notify(DeviceChange::Kind::Cleared, empty);
}

std::unique_ptr<DeviceSubscription> DeviceTable::Subscribe() {
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    std::unique_ptr<DeviceSubscription> subscription(new DeviceSubscription(*this, fd));
    std::lock_guard guard(lock);
    subscribers.push_back(subscription.get());
    return subscription;
}

void DeviceTable::Notify(DeviceChange::Kind kind, const DeviceEntry& entry) {
    for (DeviceSubscription* subscriber : subscribers)
        subscriber->Post(kind, entry);
}

void DeviceTable::Unsubscribe(DeviceSubscription& subscription) {
    std::lock_guard guard(lock);
    std::erase(subscribers, &subscription);
}

std::vector<DeviceEntry> DeviceTable::CopyDevices() const {
    std::lock_guard guard(lock);
    return entries;
}

DeviceTable& GetDeviceTable() {
    static DeviceTable* const table = new DeviceTable;
    return *table;
}

int OnDeviceFound(const DeviceEntry* entry, int /*handle*/) {
    try {
        GetDeviceTable().OnDeviceFound(*entry);
    } catch (const std::bad_alloc&) {
        WriteLog("Device Table Out Of Memory, Drop Device IP : %.31s  ", entry->ip_address);
    }
    return 0;
}

int InitDeviceTable(DeviceTable& /*table*/, const char* logFilePath, bool standardSources) {
    SetDiscoveryLog(logFilePath);
    SearchCoordinator& coordinator = GetSearchCoordinator();
    coordinator.FindDeviceCallback = &OnDeviceFound;
    coordinator.bMultiCommand = true;
    coordinator.bStandardSources = standardSources;
    coordinator.StartSearchDevice();
    return 0;
}
