/*
 * Keeps one row per found device, indexed by every address the device was seen at, and tells
 * subscribers of each change. Reports come in through OnDeviceFound. AddOrUpdateDevice picks the
 * row a report joins, first by address and then by the neighbour table's MAC, and may split or
 * merge rows. Apply then folds the report into that row. EraseRow and ReindexFrom keep
 * positionByAddress pointing at each row's current position. Row state changes only under lock,
 * and every Notify runs with it held, so subscriber queues see changes in table order.
 */
#include "discovery/DeviceTable.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "discovery/DiscoveryLog.h"
#include "discovery/HttpUrl.h"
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

namespace {

// The same value as npos; it marks "no row".
constexpr std::size_t None = static_cast<std::size_t>(-1);

// Which search's admin page wins: the description a device serves over one
// it announces, over a port and path from its DNS-SD records.
int AdminRank(std::uint32_t sources) {
    // A report with several source bits takes the highest rank, so SSDP|DNSSD ranks 3; an entry
    // with none of these bits ranks 0.
    if (sources & DEVICE_SOURCE_SSDP)
        return 3;
    if (sources & DEVICE_SOURCE_WSD)
        return 2;
    if (sources & DEVICE_SOURCE_DNSSD)
        return 1;
    return 0;
}

} // namespace

void DeviceTable::AddOrUpdateDevice(const DeviceEntry& entry) {
    const std::string address(DeviceText(entry.ip_address));
    if (!IsDeviceAddress(address)) {
        WriteLog("Device Table Not A Device Address, Drop Device IP : %s  ", address.c_str());
        return;
    }
    DeviceEntry report = entry;
    // An admin URL pointing at another host than the sender is dropped from this report, while the
    // report itself still counts.
    if (report.admin_url[0] != '\0' && !IsUrlOfHost(AdminUrl(report), address)) {
        WriteLog("Device Table Admin Page Not On %s, Not Used  ", address.c_str());
        SetAdminUrl(report, "");
    }
    // A MAC a device claims in its texts is shown, but only the kernel's is trusted.
    const std::string mac = neighbours ? neighbours->Mac(address) : std::string();
    if (!mac.empty())
        SetDeviceText(report.mac, mac);

    std::lock_guard guard(lock);
    std::size_t position = FindAddress(address);
    // When the address's row now belongs to another box, the address is taken out of it and the
    // report is handled as if the address were new.
    if (position != None && Contradicts(rows[position], report, mac)) {
        WriteLog("Device Table Another Device Now At %s  ", address.c_str());
        Unlink(position, address);
        position = None;
    }
    const ReportIds known{position != None ? &rows[position].ids : nullptr, report.sources,
                          DeviceText(report.device_id)};
    // FindMac skips rows whose identifiers disagree with the report's or with those of the row
    // holding the address.
    std::size_t byMac = mac.empty() ? None : FindMac(mac, known);
    // Rows join only when their addresses fit in one: a row that dropped some
    // would see them come back as rows of their own, and join again.
    const std::size_t joining = position != None ? rows[position].addresses.size() : 1;
    if (byMac != None && byMac != position && rows[byMac].addresses.size() + joining > MaxAddressesPerDevice)
        byMac = None;
    if (position != None && byMac != None && position != byMac) {
        // The row that stays is the one that keeps its shown address.
        const bool macOwn = (rows[byMac].entry.sources & DEVICE_SOURCE_OWN) != 0;
        const bool addressOwn = (rows[position].entry.sources & DEVICE_SOURCE_OWN) != 0;
        // A row with the own source stays over one without; when both or neither have it, the
        // earlier row stays.
        const bool macStays = macOwn != addressOwn ? macOwn : byMac < position;
        const std::size_t into = macStays ? byMac : position;
        const std::size_t from = macStays ? position : byMac;
        MergeRows(into, from);
        // Erasing from shifts later rows down by one: with into 5 and from 2, the kept row is now
        // at 4.
        position = into - (from < into ? 1 : 0);
    } else if (position == None) {
        // With no row at the address, the report joins the MAC row, if there is one.
        position = byMac;
    }
    if (position != None) {
        Apply(position, report, mac);
        return;
    }
    // Only new rows are capped; reports for existing rows were already applied above.
    if (rows.size() >= MaxDevices) {
        WriteLog("Device Table Full, Drop Device IP : %s  ", address.c_str());
        return;
    }
    Row row;
    row.entry = report;
    row.mac = mac;
    // Room for all a row may hold, so that merging two rows cannot fail half-way.
    row.addresses.reserve(MaxAddressesPerDevice);
    row.ids.reserve(MaxIdsPerDevice);
    row.addresses.push_back({address, round});
    if (report.device_id[0] != '\0')
        row.ids.push_back({report.sources, std::string(DeviceText(report.device_id))});
    // Records which search named the admin URL, so that Apply and MergeRows let only an equal or
    // better search replace it.
    row.adminRank = report.admin_url[0] != '\0' ? AdminRank(report.sources) : 0;
    KeepStorageName(row, report);
    // The row first, then its index: if either allocation fails the table is
    // left as it was, never with an index past the end.
    rows.push_back(std::move(row));
    try {
        // Rethrown after the row is popped, so the table and its index stay in step; OnDeviceFound
        // logs a bad_alloc.
        positionByAddress.emplace(address, rows.size() - 1);
    } catch (...) {
        rows.pop_back();
        throw;
    }
    Notify(DeviceChange::Kind::Added, report);
}

bool DeviceTable::Contradicts(const Row& row, const DeviceEntry& report, std::string_view mac) const {
    // When both MACs are known, they alone decide.
    if (!row.mac.empty() && !mac.empty())
        return row.mac != mac;
    // Within one round an address is one box, whatever it calls itself (a host
    // may serve several descriptions); a later round may meet another box there.
    const std::string_view address = DeviceText(report.ip_address);
    const auto link = std::find_if(row.addresses.begin(), row.addresses.end(),
                                   [&](const AddressLink& known) { return known.address == address; });
    const std::string_view id = DeviceText(report.device_id);
    // No contradiction when the address is not linked to this row, was already seen this round, or
    // the report names no identifier.
    if (link == row.addresses.end() || link->round == round || id.empty())
        return false;
    bool sourceKnown = false;
    // Sources are compared as whole bitmasks. With a row holding SSDP "a", a later-round report
    // SSDP "b" contradicts it, while WSD "b" does not, since that search has no identifier in the
    // row.
    for (const SourceId& known : row.ids) {
        if (known.source != report.sources)
            continue;
        if (known.id == id)
            return false;
        sourceKnown = true;
    }
    return sourceKnown;
}

void DeviceTable::Unlink(std::size_t position, std::string_view address) {
    Row& row = rows[position];
    // Losing the shown address removes the whole row with its other addresses. Otherwise only the
    // link and its index entry go, with no notice, since the shown entry is unchanged.
    if (DeviceText(row.entry.ip_address) == address) {
        const DeviceEntry removed = row.entry;
        EraseRow(position);
        Notify(DeviceChange::Kind::Removed, removed);
        return;
    }
    positionByAddress.erase(std::string(address));
    std::erase_if(row.addresses, [&](const AddressLink& link) { return link.address == address; });
}

void DeviceTable::MergeRows(std::size_t into, std::size_t from) {
    Row& keep = rows[into];
    Row& gone = rows[from];
    const DeviceEntry removed = gone.entry;
    // keep.entry acts as the report, so its texts, lifetime and age win unless gone has the own
    // source and keep has not.
    DeviceEntry merged = MergeReport(gone.entry, keep.entry);
    // Gone's admin page is taken when its search ranked higher, or when keep has none.
    if (gone.adminRank > keep.adminRank || (keep.entry.admin_url[0] == '\0' && gone.entry.admin_url[0] != '\0')) {
        std::memcpy(merged.admin_url, gone.entry.admin_url, AdminUrlSize);
        keep.adminRank = gone.adminRank;
    } else {
        std::memcpy(merged.admin_url, keep.entry.admin_url, AdminUrlSize);
    }
    // The merged row still shows keep's address.
    std::memcpy(merged.ip_address, keep.entry.ip_address, DeviceTextSize);
    if (keep.mac.empty())
        keep.mac = gone.mac;
    if (keep.dnssdName.empty())
        keep.dnssdName = std::move(gone.dnssdName);
    if (keep.wsdName.empty())
        keep.wsdName = std::move(gone.wsdName);
    // Both rows' addresses fit in the reserved room: nothing here allocates.
    for (AddressLink& link : gone.addresses) {
        // Each row reserved MaxAddressesPerDevice, and AddOrUpdateDevice checked the combined
        // count, so these push_backs do not reallocate.
        positionByAddress.erase(link.address);
        keep.addresses.push_back(std::move(link));
    }
    gone.addresses.clear();
    for (SourceId& id : gone.ids) {
        // Identifiers already held or beyond MaxIdsPerDevice are dropped.
        if (!Holds(keep.ids, id.source, id.id) && keep.ids.size() < MaxIdsPerDevice)
            keep.ids.push_back(std::move(id));
    }
    keep.entry = merged;
    EraseRow(from);
    // Starts at the lower position, because when into precedes from, the addresses moved into keep
    // must point at into as well.
    ReindexFrom(std::min(into, from));
    // Removed comes first, so subscribers drop gone's row, known by its address, before updating
    // the kept one.
    Notify(DeviceChange::Kind::Removed, removed);
    Notify(DeviceChange::Kind::Changed, merged);
}

void DeviceTable::Apply(std::size_t position, const DeviceEntry& report, const std::string& mac) {
    Row& row = rows[position];
    const std::string address(DeviceText(report.ip_address));
    const auto link = std::find_if(row.addresses.begin(), row.addresses.end(),
                                   [&](const AddressLink& known) { return known.address == address; });
    if (link != row.addresses.end()) {
        // Refreshes the link to this round, which is what Contradicts compares against.
        link->round = round;
    } else {
        row.addresses.push_back({address, round});
        try {
            // The link is undone if its index entry cannot be added, so the two never disagree.
            positionByAddress.emplace(address, position);
        } catch (...) {
            row.addresses.pop_back();
            throw;
        }
    }
    const std::string_view id = DeviceText(report.device_id);
    if (!id.empty() && !Holds(row.ids, report.sources, id) && row.ids.size() < MaxIdsPerDevice)
        row.ids.push_back({report.sources, std::string(id)});
    if (row.mac.empty())
        row.mac = mac;
    KeepStorageName(row, report);

    DeviceEntry merged = MergeReport(row.entry, report);
    const int rank = AdminRank(report.sources);
    // An equal rank lets a newer URL from the same search replace the old one. Otherwise the row's
    // URL is restored over the one MergeReport took from the report.
    if (report.admin_url[0] != '\0' && rank >= row.adminRank)
        row.adminRank = rank;
    else
        std::memcpy(merged.admin_url, row.entry.admin_url, AdminUrlSize);
    // The trusted MAC overrides whatever MergeReport picked.
    if (!row.mac.empty())
        SetDeviceText(merged.mac, row.mac);
    const std::string_view shown = DeviceText(row.entry.ip_address);
    // The shown address moves only when the first own-protocol report comes from another address
    // of a row so far shown by other searches.
    const bool moves =
        (report.sources & DEVICE_SOURCE_OWN) != 0 && (row.entry.sources & DEVICE_SOURCE_OWN) == 0 && shown != address;
    if (!moves)
        std::memcpy(merged.ip_address, row.entry.ip_address, DeviceTextSize);
    if (moves) {
        // Subscribers know a row by its address: a new address is a new row to them.
        Notify(DeviceChange::Kind::Removed, row.entry);
        row.entry = merged;
        // Moves the row to the end, where Added rows go, so table order matches what subscribers
        // hold after Removed and Added.
        std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(position),
                    rows.begin() + static_cast<std::ptrdiff_t>(position) + 1, rows.end());
        ReindexFrom(position);
        Notify(DeviceChange::Kind::Added, merged);
    } else if (IsSameDevice(row.entry, merged) && row.entry.sources == merged.sources) {
        row.entry.lifetime = merged.lifetime;
        row.entry.age = merged.age;
    } else {
        row.entry = merged;
        Notify(DeviceChange::Kind::Changed, merged);
    }
}

void DeviceTable::KeepStorageName(Row& row, const DeviceEntry& report) {
    // Only single-source reports set a name: the DNS-SD device_id or the WS-Discovery host_name,
    // when IsDeviceHostName accepts it.
    if (report.sources == DEVICE_SOURCE_DNSSD && IsDeviceHostName(DeviceText(report.device_id)))
        row.dnssdName = DeviceText(report.device_id);
    else if (report.sources == DEVICE_SOURCE_WSD && IsDeviceHostName(DeviceText(report.host_name)))
        row.wsdName = DeviceText(report.host_name);
}

std::string DeviceTable::StorageName(std::string_view address) const {
    std::lock_guard guard(lock);
    const std::size_t position = FindAddress(address);
    // A row answers only for the address it shows; its other linked addresses give an empty name.
    if (position == None || DeviceText(rows[position].entry.ip_address) != address)
        return {};
    const Row& row = rows[position];
    return row.dnssdName.empty() ? row.wsdName : row.dnssdName;
}

std::size_t DeviceTable::FindAddress(std::string_view address) const {
    const auto found = positionByAddress.find(std::string(address));
    return found == positionByAddress.end() ? None : found->second;
}

std::size_t DeviceTable::FindMac(std::string_view mac, const ReportIds& ids) const {
    for (std::size_t position = 0; position < rows.size(); ++position) {
        // Linear scan that returns the first matching row in table order.
        if (rows[position].mac == mac && !IdsDisagree(rows[position].ids, ids))
            return position;
    }
    return None;
}

bool DeviceTable::Holds(const std::vector<SourceId>& ids, std::uint32_t source, std::string_view id) {
    return std::any_of(ids.begin(), ids.end(),
                       [&](const SourceId& known) { return known.source == source && known.id == id; });
}

// For each source in ids, the report's identifiers for that source are compared. They disagree
// when the source appears on both sides but none of the report's identifiers for it is in ids. Row
// {SSDP "a"} against report SSDP "b" disagrees; against WSD "b" it does not.
bool DeviceTable::IdsDisagree(const std::vector<SourceId>& ids, const ReportIds& report) {
    for (const SourceId& first : ids) {
        bool sourceInBoth = false;
        bool idShared = false;
        const auto compare = [&](std::uint32_t source, std::string_view id) {
            if (source != first.source)
                return;
            sourceInBoth = true;
            idShared = idShared || Holds(ids, source, id);
        };
        if (report.row != nullptr) {
            for (const SourceId& second : *report.row)
                compare(second.source, second.id);
        }
        if (!report.id.empty())
            compare(report.source, report.id);
        if (sourceInBoth && !idShared)
            return true;
    }
    return false;
}

void DeviceTable::RemoveDevice(std::string_view deviceId, std::string_view address) {
    std::lock_guard guard(lock);
    // Any linked address finds the row, not only the one it shows.
    const std::size_t position = FindAddress(address);
    if (position == None)
        return;
    const Row& row = rows[position];
    // The identifier may match the shown device_id or any stored identifier, whatever its source.
    const bool own = DeviceText(row.entry.device_id) == deviceId ||
                     std::any_of(row.ids.begin(), row.ids.end(), [&](const SourceId& id) { return id.id == deviceId; });
    if (!own)
        return;
    const DeviceEntry removed = row.entry;
    EraseRow(position);
    Notify(DeviceChange::Kind::Removed, removed);
}

void DeviceTable::EraseRow(std::size_t position) {
    // Index entries for all of the row's addresses go first; ReindexFrom then moves later rows
    // down by one.
    for (const AddressLink& link : rows[position].addresses)
        positionByAddress.erase(link.address);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    ReindexFrom(position);
}

void DeviceTable::ReindexFrom(std::size_t position) {
    for (; position < rows.size(); ++position) {
        for (const AddressLink& link : rows[position].addresses)
            positionByAddress[link.address] = position;
    }
}

void DeviceTable::StartRound() {
    {
        std::lock_guard guard(lock);
        // Only the counter needs the lock; the neighbour lookup is restarted outside it.
        ++round;
    }
    if (neighbours)
        neighbours->StartRound();
}

std::string DeviceTable::LoginUrl(std::string_view address) const {
    std::lock_guard guard(lock);
    const std::size_t position = FindAddress(address);
    if (position != None && DeviceText(rows[position].entry.ip_address) == address) {
        const Row& row = rows[position];
        const auto url = ParseHttpUrl(AdminUrl(row.entry));
        // The admin page is used only when its host is one of the row's linked addresses.
        const bool onDevice = url && std::any_of(row.addresses.begin(), row.addresses.end(),
                                                 [&](const AddressLink& link) { return link.address == url->host; });
        if (onDevice)
            return std::string(AdminUrl(row.entry));
    }
    return "http://" + std::string(address);
}

void DeviceTable::ClearDevices() {
    std::lock_guard guard(lock);
    // An empty table sends no Cleared notice.
    if (rows.empty())
        return;
    rows.clear();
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
    // Registered under the lock, so it hears exactly the changes made after this point.
    subscribers.push_back(subscription.get());
    return subscription;
}

void DeviceTable::Notify(DeviceChange::Kind kind, const DeviceEntry& entry) {
    // Post only queues the change and writes the eventfd; no subscriber code runs here.
    for (DeviceSubscription* subscriber : subscribers)
        subscriber->Post(kind, entry);
}

void DeviceTable::Unsubscribe(DeviceSubscription& subscription) {
    std::lock_guard guard(lock);
    // Runs from the subscription's destructor; afterwards the table no longer posts to it.
    std::erase(subscribers, &subscription);
}

std::vector<DeviceEntry> DeviceTable::CopyDevices() const {
    std::lock_guard guard(lock);
    std::vector<DeviceEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows)
        entries.push_back(row.entry);
    return entries;
}

DeviceTable& GetDeviceTable() {
    static DeviceTable* const table = new DeviceTable(std::make_unique<NeighbourCache>());
    return *table;
}

int OnDeviceFound(const DeviceEntry* entry, int /*handle*/) {
    try {
        GetDeviceTable().OnDeviceFound(*entry);
    } catch (const std::bad_alloc&) {
        // %.31s limits the read to the field's 31 text bytes.
        WriteLog("Device Table Out Of Memory, Drop Device IP : %.31s  ", entry->ip_address);
    }
    return 0;
}

int InitDeviceTable(DeviceTable& /*table*/, const char* logFilePath, bool standardSources) {
    SetDiscoveryLog(logFilePath);
    SearchCoordinator& coordinator = GetSearchCoordinator();
    // All settings are made before StartSearchDevice, so the workers start with them in place.
    coordinator.FindDeviceCallback = &OnDeviceFound;
    coordinator.bMultiCommand = true;
    coordinator.bStandardSources = standardSources;
    coordinator.StartSearchDevice();
    return 0;
}
