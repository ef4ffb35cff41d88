/*
 * Tests the table's change notices to subscribers and how the table behaves when an allocation
 * fails. Each subscription offers a descriptor that poll reports readable while notices wait, and
 * TakeChanges hands them over and ends that wake-up. Apply replays notices onto a plain list
 * matched by address, and Describe turns both that list and CopyDevices into text, so a test can
 * show the notices alone rebuild the table. A replaced global operator new, steered by a
 * per-thread countdown, makes a chosen allocation throw std::bad_alloc.
 */
#include "discovery/DeviceSubscription.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "discovery/DeviceTable.h"
#include "tests/discovery/DiscoveryTestSupport.h"

// Allocation failure on demand: the next allocations on this thread throw
// once the countdown reaches zero.
namespace {
// Countdown of allocations still allowed on this thread; -1 turns failing off, 0 makes each next
// allocation throw. Being thread_local, it leaves other threads' allocations alone.
thread_local int allocationsBeforeFailure = -1;
} // namespace

// Replaces the global allocator for the whole test binary. A countdown of 2 lets two allocations
// through, then throws on the third. Size 0 asks malloc for 1 byte so a request never gets a null
// pointer back as success.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// The matching deletes hand memory back to free, since the replaced new takes it from malloc.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using Kind = DeviceChange::Kind;
using testnet::Device;

// Timeout 0 asks only whether the descriptor is readable now; a positive timeout waits up to that
// many milliseconds.
bool Woken(const DeviceSubscription& subscription, int milliseconds = 0) {
    pollfd wait{subscription.WakeFd(), POLLIN, 0};
    return ::poll(&wait, 1, milliseconds) == 1;
}

// What a list kept only from the notices shows.
void Apply(std::vector<DeviceEntry>& rows, const std::vector<DeviceChange>& changes) {
    // Notices are applied in the order given; Changed and Removed act on the row with the same
    // address, Cleared empties the list.
    for (const DeviceChange& change : changes) {
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const DeviceEntry& row) {
            return DeviceText(row.ip_address) == DeviceText(change.entry.ip_address);
        });
        switch (change.kind) {
        case Kind::Added: rows.push_back(change.entry); break;
        case Kind::Changed: *same = change.entry; break;
        case Kind::Removed: rows.erase(same); break;
        case Kind::Cleared: rows.clear(); break;
        }
    }
}

std::string Describe(const std::vector<DeviceEntry>& rows) {
    std::string text;
    for (const DeviceEntry& row : rows) {
        text += std::string(DeviceText(row.ip_address)) + "=" + std::string(DeviceText(row.host_name)) + " ";
    }
    return text;
}

TEST(DeviceSubscriptionTest, EachKindOfChangeWakesOnceAndNothingElseDoes) {
    DeviceTable table;
    // Reported before subscribing, so it never reaches the subscription as a notice.
    table.OnDeviceFound(Device("OLD", "10.0.0.9")); // before the subscription: not announced
    const auto subscription = table.Subscribe();
    EXPECT_FALSE(Woken(*subscription));

    struct Step {
        const char* name;
        DeviceEntry report;
        std::vector<Kind> expected;
    };
    DeviceEntry refreshed = Device("A1", "10.0.0.1");
    // Only the lifetime differs from the first report, so no notice is expected.
    refreshed.lifetime = 90;
    // Each step lists the notices expected: an unchanged report, an update kind of 0, a byebye
    // from another address and a loopback address yield none.
    const std::vector<Step> steps = {
        {"new address", Device("A1", "10.0.0.1"), {Kind::Added}},
        {"identical texts", refreshed, {}},
        {"other texts", Device("A1", "10.0.0.1", "Renamed", DEVICE_KIND_ALIVE), {Kind::Changed}},
        {"update kind", Device("A1", "10.0.0.1", "Other", 0), {}},
        {"byebye of another host", Device("A1", "10.0.0.2", "", DEVICE_KIND_BYEBYE), {}},
        {"loopback", Device("L", "127.0.0.1"), {}},
        {"byebye", Device("A1", "10.0.0.1", "", DEVICE_KIND_BYEBYE), {Kind::Removed}},
    };
    for (const Step& step : steps) {
        table.OnDeviceFound(step.report);
        EXPECT_EQ(Woken(*subscription), !step.expected.empty()) << step.name;
        std::vector<Kind> kinds;
        for (const DeviceChange& change : subscription->TakeChanges())
            kinds.push_back(change.kind);
        EXPECT_EQ(kinds, step.expected) << step.name;
        EXPECT_FALSE(Woken(*subscription)) << step.name << ": taking the changes ends the wake-up";
    }

    table.ClearDevices();
    ASSERT_TRUE(Woken(*subscription));
    const auto cleared = subscription->TakeChanges();
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].kind, Kind::Cleared);
    // The table is empty now, so this clear sends no notice.
    table.ClearDevices();
    EXPECT_FALSE(Woken(*subscription)) << "clearing an empty table changes nothing";
}

// Three rounds of 4000 reports over 20 addresses plus a byebye, all between two takes. The notices
// must stay within MaxPendingChanges plus one per device, yet replaying them onto the list still
// matches the table.
TEST(DeviceSubscriptionTest, ASubscriberThatFallsBehindGetsTheWholeTable) {
    DeviceTable table;
    const auto subscription = table.Subscribe();
    std::vector<DeviceEntry> rows;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            for (int address = 1; address <= 20; ++address) {
                table.OnDeviceFound(Device("D", "10.0.1." + std::to_string(address), "H" + std::to_string(i)));
            }
        }
        table.OnDeviceFound(Device("D", "10.0.1.5", "", DEVICE_KIND_BYEBYE));
        const auto changes = subscription->TakeChanges();
        EXPECT_LE(changes.size(), DeviceSubscription::MaxPendingChanges + DeviceTable::MaxDevices);
        Apply(rows, changes);
        EXPECT_EQ(Describe(rows), Describe(table.CopyDevices())) << "round " << round;
    }
}

TEST(DeviceSubscriptionTest, APollLoopOnAnotherThreadSeesEveryChange) {
    DeviceTable table;
    const auto subscription = table.Subscribe();
    // The writer spreads 2000 reports over 50 addresses, every seventh a byebye, then reports END,
    // which the reader waits to see.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            const std::string address = "10.0.2." + std::to_string(1 + i % 50);
            if (i % 7 == 0) {
                table.OnDeviceFound(Device("D", address, "", DEVICE_KIND_BYEBYE));
            } else {
                table.OnDeviceFound(Device("D", address, "H" + std::to_string(i)));
            }
        }
        table.OnDeviceFound(Device("END", "10.0.3.1"));
    });
    std::vector<DeviceEntry> rows;
    const auto done = [&] {
        return std::any_of(rows.begin(), rows.end(),
                           [](const DeviceEntry& row) { return DeviceText(row.device_id) == "END"; });
    };
    while (!done()) {
        // Each wait may take up to 5 seconds; a miss means a notice came without a wake-up.
        ASSERT_TRUE(Woken(*subscription, 5000)) << "no wake-up while changes were made";
        Apply(rows, subscription->TakeChanges());
    }
    writer.join();
    // Notices made after the reader saw END are taken after the join, so the list ends equal to
    // the table.
    Apply(rows, subscription->TakeChanges());
    EXPECT_EQ(Describe(rows), Describe(table.CopyDevices()));
}

TEST(DeviceSubscriptionTest, AnEndedSubscriptionIsForgotten) {
    DeviceTable table;
    auto first = table.Subscribe();
    const auto second = table.Subscribe();
    // The ended subscription is dropped from the table; the report still reaches the other one as
    // a single notice.
    first.reset();
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    EXPECT_EQ(second->TakeChanges().size(), 1u);
}

TEST(DeviceTableTest, FailedGrowthLeavesTheTableAsItWas) {
    // Each allocation of an add fails in turn: the row, the index node, the
    // notice. Whatever fails, the table stays consistent and usable.
    for (int failAt = 0; failAt < 4; ++failAt) {
        DeviceTable table;
        const auto subscription = table.Subscribe();
        table.OnDeviceFound(Device("A1", "10.0.0.1"));
        std::vector<DeviceEntry> rows;
        Apply(rows, subscription->TakeChanges());

        // failAt allocations succeed and the next throws: 0 fails the first allocation of the add,
        // 3 the fourth.
        allocationsBeforeFailure = failAt;
        try {
            table.OnDeviceFound(Device("B1", "10.0.0.2"));
        } catch (const std::bad_alloc&) {
        }
        // Reset before the checks below so their own allocations cannot fail.
        allocationsBeforeFailure = -1;

        // Reports to both addresses after the failure land on the right rows.
        table.OnDeviceFound(Device("B1", "10.0.0.2", "B-new"));
        table.OnDeviceFound(Device("A1", "10.0.0.1", "A-new"));
        const auto devices = table.CopyDevices();
        ASSERT_EQ(devices.size(), 2u) << "failure at allocation " << failAt;
        for (const DeviceEntry& device : devices) {
            // Each host name is one letter then "-new", so both later reports reached the row for
            // their address.
            EXPECT_EQ(DeviceText(device.host_name).substr(1), "-new") << "failure at allocation " << failAt;
        }
        Apply(rows, subscription->TakeChanges());
        EXPECT_EQ(Describe(rows), Describe(devices)) << "failure at allocation " << failAt;
    }
}

} // namespace
