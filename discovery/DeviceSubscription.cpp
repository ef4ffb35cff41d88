/*
 * Queues table changes for one subscriber and signals them through an eventfd. The table calls
 * Post with its lock held. The subscriber, woken by the descriptor, calls TakeChanges under the
 * same lock. That call drains the counter and returns the queued changes or, after an overflow, a
 * snapshot of the whole table.
 */
#include "discovery/DeviceSubscription.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "discovery/DeviceTable.h"

DeviceSubscription::DeviceSubscription(DeviceTable& table, int wakeFd) : table(table), wakeFd(wakeFd) {}

DeviceSubscription::~DeviceSubscription() {
    table.Unsubscribe(*this);
    ::close(wakeFd);
}

void DeviceSubscription::Post(DeviceChange::Kind kind, const DeviceEntry& entry) {
    // Wakes even after an overflow, because the snapshot that TakeChanges builds still has to be
    // fetched.
    Wake();
    if (overflowed)
        return;
    if (pending.size() >= MaxPendingChanges) {
        overflowed = true;
        pending.clear();
        return;
    }
    try {
        pending.push_back({kind, entry});
    } catch (const std::bad_alloc&) {
        // A lost change is not silently lost: the subscriber gets the whole table.
        overflowed = true;
        pending.clear();
    }
}

void DeviceSubscription::Wake() {
    // One write per wake-up: the counter stays readable until TakeChanges reads it back and clears
    // woken.
    if (woken)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    woken = true;
}

std::vector<DeviceChange> DeviceSubscription::TakeChanges() {
    std::lock_guard guard(table.lock);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
    woken = false;
    if (!overflowed) {
        std::vector<DeviceChange> changes;
        changes.swap(pending);
        return changes;
    }
    std::vector<DeviceChange> changes;
    changes.reserve(table.rows.size() + 1);
    // The snapshot opens with Cleared so the subscriber drops what it held before the Added rows
    // arrive.
    DeviceChange cleared{DeviceChange::Kind::Cleared, {}};
    InitDeviceEntry(cleared.entry);
    changes.push_back(cleared);
    for (const auto& row : table.rows)
        changes.push_back({DeviceChange::Kind::Added, row.entry});
    overflowed = false;
    return changes;
}
