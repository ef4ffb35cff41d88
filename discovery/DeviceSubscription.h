#pragma once
// Change notices of the device table. A subscriber waits on WakeFd (an
// eventfd, beside its other descriptors in one poll loop) and then takes the
// changes; the table's writers never call into the subscriber.

#include <cstddef>
#include <vector>

#include "discovery/DeviceEntry.h"

class DeviceTable;

struct DeviceChange {
    enum class Kind {
        Added,   // a new row at the end of the table
        Changed, // the row of entry.ip_address now holds other texts
        Removed, // the row of entry.ip_address is gone
        Cleared, // every row is gone; entry is empty
    };
    Kind kind;
    DeviceEntry entry;
};

class DeviceSubscription {
public:
    // Changes waiting beyond this many are replaced by a fresh copy of the
    // table (Cleared, then one Added per row), so a subscriber that falls behind
    // costs bounded memory and still ends up with the table's content.
    static constexpr std::size_t MaxPendingChanges = 4096;

    ~DeviceSubscription();
    DeviceSubscription(const DeviceSubscription&) = delete;
    DeviceSubscription& operator=(const DeviceSubscription&) = delete;

    // Readable while changes wait; non-blocking, close-on-exec.
    int WakeFd() const { return wakeFd; }
    // The changes since the last call, in the order they happened. Clears the
    // wake-up under the table's lock, so a change made afterwards wakes again
    // and none is lost or announced twice.
    std::vector<DeviceChange> TakeChanges();

private:
    friend class DeviceTable;
    DeviceSubscription(DeviceTable& table, int wakeFd);
    // Called by the table under its lock.
    void Post(DeviceChange::Kind kind, const DeviceEntry& entry);
    void Wake();

    DeviceTable& table;
    const int wakeFd;
    // Both guarded by the table's lock.
    std::vector<DeviceChange> pending;
    bool overflowed = false;
    bool woken = false;
};
