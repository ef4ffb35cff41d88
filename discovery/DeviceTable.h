#pragma once
// The process-wide table of found devices. Workers report through
// OnDeviceFound; the window copies or clears it under the same lock and
// learns of changes through a subscription.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "discovery/DeviceEntry.h"
#include "discovery/DeviceSubscription.h"
#include "discovery/NeighbourTable.h"

class DeviceTable {
public:
    // Beyond this many devices a report of a new device is dropped.
    static constexpr std::size_t MaxDevices = 1024;
    // What one row keeps beyond its entry is bounded too: further addresses
    // make rows of their own, further identifiers are not kept.
    static constexpr std::size_t MaxAddressesPerDevice = 8;
    static constexpr std::size_t MaxIdsPerDevice = 8;

    // Without neighbours no MAC is trusted and devices are merged by address
    // only. The lookup is asked once per report, outside the table's lock.
    DeviceTable() = default;
    explicit DeviceTable(std::unique_ptr<NeighbourLookup> neighbours) : neighbours(std::move(neighbours)) {}

    // Kind 1 and 2 add or update, kind 4 removes, others do nothing.
    void OnDeviceFound(const DeviceEntry& entry);

    // One row per device. A report joins the row that already holds its
    // sender's address, unless it shows another box now has that address
    // (another MAC, or, without MACs, in a later round an identifier of the
    // same search that the row never had); and the row whose MAC the
    // neighbour table gives for the sender. Identifiers never link two
    // addresses: only the MAC does, which no datagram can choose. A report
    // linking two rows merges them (one Removed, one Changed) when their
    // addresses fit in one row. The row shows the address an own-protocol
    // report came from, else the first one seen; when that changes the row
    // is Removed and Added again. A row's admin
    // page is the best one its searches named (standard SSDP, WS-Discovery,
    // DNS-SD), and only ever one on the address of the report that named it.
    // Subscribers hear only of changes beyond lifetime and age.
    void AddOrUpdateDevice(const DeviceEntry& entry);
    // Removes the row holding this address if deviceId is one of the row's
    // identifiers: a host can only take away its own row.
    void RemoveDevice(std::string_view deviceId, std::string_view address);
    void ClearDevices();
    // A new search round: addresses linked before it no longer link
    // identifiers that contradict the row, and the neighbours are asked afresh.
    void StartRound();
    // The entries in the order they were first added.
    std::vector<DeviceEntry> CopyDevices() const;
    // Where Log In goes for the row shown at address: its admin page when one
    // is known and on one of the device's addresses, else http://ADDRESS.
    std::string LoginUrl(std::string_view address) const;
    // The name My Storage may open the row shown at address by: its DNS-SD
    // host name, else its WS-Discovery computer name, when the name passes
    // IsDeviceHostName; else empty. Whether it leads to the device is for the
    // caller to find out.
    std::string StorageName(std::string_view address) const;

    // A new subscriber hears of every change made after this call. The table
    // must outlive the subscription. Throws std::system_error without an eventfd.
    std::unique_ptr<DeviceSubscription> Subscribe();

private:
    friend class DeviceSubscription;
    struct AddressLink {
        std::string address;
        unsigned round = 0;
    };
    struct SourceId {
        std::uint32_t source = 0;
        std::string id;
    };
    struct Row {
        DeviceEntry entry{};
        std::string mac; // from the neighbour table only
        std::vector<AddressLink> addresses;
        std::vector<SourceId> ids;
        int adminRank = 0;
        std::string dnssdName; // DNS-SD host, "nas.local"
        std::string wsdName;   // WS-Discovery computer name
        bool shownByOwn = false;
    };

    // What a report names: its own identifier and those of the row that holds
    // its address, read where they are.
    struct ReportIds {
        const std::vector<SourceId>* row = nullptr;
        std::uint32_t source = 0;
        std::string_view id; // empty when the report names none
    };

    // The row holding address, or npos.
    std::size_t FindAddress(std::string_view address) const;
    // The row of the device behind mac, or npos. One MAC can front several boxes
    // (a bridge or range extender that rewrites MACs), so a row that knows
    // another identifier from the same search as the report is another device.
    std::size_t FindMac(std::string_view mac, const ReportIds& ids) const;
    static bool Holds(const std::vector<SourceId>& ids, std::uint32_t source, std::string_view id);
    // True when ids and the report both name a device for one search and share
    // no name there.
    static bool IdsDisagree(const std::vector<SourceId>& ids, const ReportIds& report);
    bool Contradicts(const Row& row, const DeviceEntry& report, std::string_view mac) const;
    // Takes address out of row; a row that loses the address it shows is removed.
    void Unlink(std::size_t position, std::string_view address);
    // Moves the row at from into the row at into and removes it; their
    // addresses together are at most MaxAddressesPerDevice.
    void MergeRows(std::size_t into, std::size_t from);
    void Apply(std::size_t position, const DeviceEntry& report, const std::string& mac);
    static void KeepStorageName(Row& row, const DeviceEntry& report);
    void EraseRow(std::size_t position);
    void ReindexFrom(std::size_t position);
    void Notify(DeviceChange::Kind kind, const DeviceEntry& entry);
    void Unsubscribe(DeviceSubscription& subscription);

    const std::unique_ptr<NeighbourLookup> neighbours;
    mutable std::mutex lock;
    std::vector<Row> rows;
    // Every linked address -> position in rows; an address is in one row only.
    std::unordered_map<std::string, std::size_t> positionByAddress;
    unsigned round = 0;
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
