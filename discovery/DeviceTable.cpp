#include "discovery/DeviceTable.h"

#include <new>

#include "discovery/DiscoveryLog.h"
#include "discovery/SearchCoordinator.h"

void DeviceTable::OnDeviceFound(const DeviceEntry& entry) {
  const DeviceEntry copy = entry;
  if (copy.kind == DEVICE_KIND_RESPONSE || copy.kind == DEVICE_KIND_ALIVE) {
    AddOrUpdateDevice(copy);
  } else if (copy.kind == DEVICE_KIND_BYEBYE) {
    RemoveDevice(DeviceText(copy.device_id));
  }
}

void DeviceTable::AddOrUpdateDevice(const DeviceEntry& entry) {
  std::lock_guard guard(lock);
  const std::string address(DeviceText(entry.ip_address));
  if (const auto found = positionByAddress.find(address); found != positionByAddress.end()) {
    DeviceEntry& stored = entries[found->second];
    if (IsSameDevice(stored, entry)) {
      stored.lifetime = entry.lifetime;
      stored.age = entry.age;
    } else {
      stored = entry;
    }
    return;
  }
  if (entries.size() >= MaxDevices) {
    WriteLog("Device Table Full, Drop Device IP : %s  ", address.c_str());
    return;
  }
  positionByAddress.emplace(address, entries.size());
  entries.push_back(entry);
}

void DeviceTable::RemoveDevice(std::string_view deviceId) {
  std::lock_guard guard(lock);
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (DeviceText(entries[position].device_id) != deviceId) continue;
    positionByAddress.erase(std::string(DeviceText(entries[position].ip_address)));
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    ReindexFrom(position);
    return;
  }
}

void DeviceTable::ReindexFrom(std::size_t position) {
  for (; position < entries.size(); ++position) {
    positionByAddress[std::string(DeviceText(entries[position].ip_address))] = position;
  }
}

void DeviceTable::ClearDevices() {
  std::lock_guard guard(lock);
  entries.clear();
  positionByAddress.clear();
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

int InitDeviceTable(DeviceTable& /*table*/, const char* logFilePath) {
  SetDiscoveryLog(logFilePath);
  SearchCoordinator& coordinator = GetSearchCoordinator();
  coordinator.FindDeviceCallback = &OnDeviceFound;
  coordinator.bMultiCommand = true;
  coordinator.StartSearchDevice();
  return 0;
}
