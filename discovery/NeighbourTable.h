#pragma once
// The kernel's neighbour (ARP) table: the hardware address behind a device's
// IPv4 address, the one identifier of a device that its datagrams cannot
// choose for themselves.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Every complete entry of text laid out as /proc/net/arp, address -> MAC as
// "aa:bb:cc:dd:ee:ff". An entry whose hardware address is no device's
// (all-zero, broadcast, multicast, malformed) maps to empty; incomplete
// entries are left out. The first entry of an address counts.
std::unordered_map<std::string, std::string> ParseNeighbourTable(std::string_view arpText);

// Room for the kernel's default largest table (1024 entries of about 80 bytes).
inline constexpr std::size_t NeighbourTableReadLimit = 128 * 1024;

// At most NeighbourTableReadLimit bytes of this network namespace's
// /proc/net/arp; empty when unreadable.
std::string ReadNeighbourTable();

// What the device table asks about the senders of reports, from any thread.
class NeighbourLookup {
public:
    virtual ~NeighbourLookup() = default;
    // The MAC behind address, or empty.
    virtual std::string Mac(std::string_view address) = 0;
    // A search round starts: what was learnt before may be out of date.
    virtual void StartRound() = 0;
};

// The kernel's table read by the first question of a search round, and within
// the round again only for an address the last read did not have (a new
// device's entry completes as its first answers come in). Those re-reads come
// in a burst of at most RereadBurst, then one per RereadInterval, so that a
// flood of reports from unknown addresses cannot make each of them read the file.
class NeighbourCache final : public NeighbourLookup {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RereadInterval{100};
    static constexpr int RereadBurst = 8;

    explicit NeighbourCache(std::function<std::string()> read = &ReadNeighbourTable,
                            std::function<Clock::time_point()> now = &Clock::now);

    std::string Mac(std::string_view address) override;
    void StartRound() override;

private:
    bool TakeReread(Clock::time_point time);

    const std::function<std::string()> read;
    const std::function<Clock::time_point()> now;
    std::mutex lock;
    std::unordered_map<std::string, std::string> macs;
    bool stale = true;
    int rereads = RereadBurst;
    Clock::time_point refilled{};
};
