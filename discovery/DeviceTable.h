#pragma once
// The process-wide table of found devices. Workers report through
// OnDeviceFound; the window copies or clears it under the same lock and
// learns of changes through a subscription.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "discovery/DeviceEntry.h"
#include "discovery/DeviceSubscription.h"

class DeviceTable {
public:
    // Beyond this many devices a report of a new address is dropped.
    static constexpr std::size_t MaxDevices = 1024;

    // Kind 1 and 2 add or update, kind 4 removes, others do nothing.
    void OnDeviceFound(const DeviceEntry& entry);

    // The address identifies a device: a report for a known address is merged
    // into its entry (MergeReport) and tells the subscribers only when that
    // changed more than lifetime and age; a new address is appended. Addresses
    // no device can have are dropped.
    void AddOrUpdateDevice(const DeviceEntry& entry);
    // Removes the entry of this address if its identifier equals deviceId
    // exactly: a host can only take away its own row.
    void RemoveDevice(std::string_view deviceId, std::string_view address);
    void ClearDevices();
    // The entries in the order they were first added.
    std::vector<DeviceEntry> CopyDevices() const;

    // A new subscriber hears of every change made after this call. The table
    // must outlive the subscription. Throws std::system_error without an eventfd.
    std::unique_ptr<DeviceSubscription> Subscribe();

private:
    friend class DeviceSubscription;
    void ReindexFrom(std::size_t position);
    void Notify(DeviceChange::Kind kind, const DeviceEntry& entry);
    void Unsubscribe(DeviceSubscription& subscription);

    mutable std::mutex lock;
    std::vector<DeviceEntry> entries;
    // ip_address -> position in entries; addresses are unique in the table.
    std::unordered_map<std::string, std::size_t> positionByAddress;
    std::vector<DeviceSubscription*> subscribers;
};

// The table of the process, made on first use and never destroyed, so worker
// threads still running at exit never meet a destroyed table.
DeviceTable& GetDeviceTable();

// FindDeviceCallback for the process-wide table; the handle is not used.
int OnDeviceFound(const DeviceEntry* entry, int handle);

// Start-up of discovery: the log off (or on with logFilePath, an operator's
// choice), OnDeviceFound installed, per-address workers on, workers started.
// standardSources adds the searches of other devices than the own protocols'.
// table is not read: the workers' callback carries no context, so found devices
// always reach the process-wide table, the one callers pass.
int InitDeviceTable(DeviceTable& table, const char* logFilePath = nullptr, bool standardSources = false);
