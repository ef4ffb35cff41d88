#pragma once
// The process-wide table of found devices. Workers report through
// OnDeviceFound; the window copies or clears it under the same lock.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "discovery/DeviceEntry.h"

class DeviceTable {
 public:
  // Beyond this many devices a report of a new address is dropped.
  static constexpr std::size_t MaxDevices = 1024;

  // Kind 1 and 2 add or update, kind 4 removes by identifier, others do nothing.
  void OnDeviceFound(const DeviceEntry& entry);

  // The address identifies a device: identical texts refresh lifetime and age
  // only; other texts from a known address replace its entry in place; a new
  // address is appended.
  void AddOrUpdateDevice(const DeviceEntry& entry);
  // Removes the first entry whose identifier equals deviceId exactly.
  void RemoveDevice(std::string_view deviceId);
  void ClearDevices();
  // The entries in the order they were first added.
  std::vector<DeviceEntry> CopyDevices() const;

 private:
  void ReindexFrom(std::size_t position);

  mutable std::mutex lock;
  std::vector<DeviceEntry> entries;
  // ip_address -> position in entries; addresses are unique in the table.
  std::unordered_map<std::string, std::size_t> positionByAddress;
};

// The table of the process, made on first use and never destroyed, so worker
// threads still running at exit never meet a destroyed table.
DeviceTable& GetDeviceTable();

// FindDeviceCallback for the process-wide table; the handle is not used.
int OnDeviceFound(const DeviceEntry* entry, int handle);

// Start-up of discovery: the log off (or on with logFilePath, an operator's
// choice), OnDeviceFound installed, per-address workers on, workers started.
int InitDeviceTable(DeviceTable& table, const char* logFilePath = nullptr);
