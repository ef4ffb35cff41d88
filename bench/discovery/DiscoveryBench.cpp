// Cost of one accepted report from the received bytes to the table update.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "discovery/BroadcastSearch.h"
#include "discovery/DeviceTable.h"
#include "discovery/NeighbourTable.h"
#include "discovery/SearchCoordinator.h"
#include "discovery/SearchPacket.h"
#include "discovery/SsdpSearch.h"

namespace {

DeviceTable* benchTable = nullptr;

int IntoBenchTable(const DeviceEntry* entry, int) {
    benchTable->OnDeviceFound(*entry);
    return 0;
}

// The real road of an accepted report: coordinator, callback, table.
struct Pipeline {
    explicit Pipeline(std::unique_ptr<NeighbourLookup> neighbours = {}) : table(std::move(neighbours)) {
        benchTable = &table;
        coordinator.FindDeviceCallback = &IntoBenchTable;
    }
    // What a receive thread does with one datagram: the protocol, then the
    // hand-over to the table.
    void Receive(Search& search, const char* data, std::size_t length, const std::string& sender) {
        DeviceEntry entry;
        if (search.Accept(data, length, sender, 0, entry))
            coordinator.HandleFindDevice(entry, 0);
    }
    DeviceTable table;
    SearchCoordinator coordinator;
};

std::vector<char> Reply(const std::string& text) {
    SearchPacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.opcode = 12;
    packet.kind = 1;
    std::memcpy(packet.text, text.data(), text.size());
    std::vector<char> bytes(sizeof packet + 1, '\0');
    std::memcpy(bytes.data(), &packet, sizeof packet);
    return bytes;
}

// A neighbour table of entries lines, 10.1.0.0 upwards.
std::string NeighbourText(int entries) {
    std::string text = "IP address       HW type     Flags       HW address            Mask     Device\n";
    for (int i = 0; i < entries; ++i) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "10.1.%d.%-13d0x1         0x2         02:00:00:00:%02x:%02x     *        eth0\n", i / 256,
                      i % 256, i / 256, i % 256);
        text += line;
    }
    return text;
}

// This machine's neighbour table read for every report, to compare the cache with.
struct ReadEveryTime final : NeighbourLookup {
    std::string Mac(std::string_view address) override {
        const auto macs = ParseNeighbourTable(ReadNeighbourTable());
        const auto found = macs.find(std::string(address));
        return found == macs.end() ? std::string() : found->second;
    }
    void StartRound() override {}
};

// How the table learns MACs, by state.range(1): 0 not at all; 1 reading this
// machine's neighbour table for every report; 2 the cache over this machine's
// table, which lacks the sender, so every report may reread at the cache's
// rate; 3 the cache over a 1024-entry table holding the sender.
std::unique_ptr<NeighbourLookup> BenchNeighbours(std::int64_t kind, const std::string& sender) {
    switch (kind) {
    case 1: return std::make_unique<ReadEveryTime>();
    case 2: return std::make_unique<NeighbourCache>();
    case 3:
        return std::make_unique<NeighbourCache>(
            [text = NeighbourText(1023) + sender + " 0x1 0x2 02:00:00:00:ff:ff * eth0\n"] { return text; });
    default: return nullptr;
    }
}

// The table holds state.range(0) devices; the report updates one of them
// (alternating texts, so every report is accepted by the worker).
void BM_BroadcastReplyToTable(benchmark::State& state) {
    // The same reporting address in every run, after devices - 1 others.
    const std::string sender = "10.9.9.9";
    Pipeline pipeline(BenchNeighbours(state.range(1), sender));
    DeviceTable& table = pipeline.table;
    BroadcastSearch search; // no socket: the protocol and the hand-over only

    const auto devices = static_cast<int>(state.range(0));
    for (int i = 0; i < devices; ++i) {
        DeviceEntry entry;
        InitDeviceEntry(entry);
        entry.kind = 1;
        SetDeviceText(entry.device_id, "D" + std::to_string(i));
        SetDeviceText(entry.ip_address,
                      i + 1 == devices ? sender : "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256));
        table.OnDeviceFound(entry);
    }
    const std::vector<char> replies[2] = {Reply("id=A1&host=NAS1&vendor=VendorA&product=HD100"),
                                          Reply("id=A1&host=NAS2&vendor=VendorA&product=HD100")};
    std::size_t turn = 0;
    for (auto _ : state) {
        pipeline.Receive(search, replies[turn & 1].data(), sizeof(SearchPacket), sender);
        ++turn;
    }
    benchmark::DoNotOptimize(table.CopyDevices().size());
}
BENCHMARK(BM_BroadcastReplyToTable)->ArgsProduct({{1, 1024}, {0, 1, 2, 3}})->Repetitions(9)->ReportAggregatesOnly(true);

// A neighbour table of state.range(0) entries parsed, as each read of it is.
void BM_ParseNeighbourTable(benchmark::State& state) {
    const std::string text = NeighbourText(static_cast<int>(state.range(0)));
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseNeighbourTable(text));
}
BENCHMARK(BM_ParseNeighbourTable)->Arg(16)->Arg(1024)->Repetitions(9)->ReportAggregatesOnly(true);

// One typical SSDP response (about 300 bytes), parsed and accepted into the
// table. Two responses that differ in the host name alternate, so each one is
// news to the worker.
void BM_SsdpResponseToTable(benchmark::State& state) {
    Pipeline pipeline;
    SsdpSearch search(SsdpSearch::Membership::Group); // no socket: the protocol and the hand-over only

    auto response = [](const std::string& host) {
        return "HTTP/1.1 200 OK\r\n"
               "CACHE-CONTROL: max-age=1800\r\n"
               "DATE: Sat, 12 Dec 2026 17:00:00 GMT\r\n"
               "EXT:\r\n"
               "LOCATION: http://192.168.1.30:8080/desc.xml\r\n"
               "SERVER: NUXA/2.1, UPnP/1.0, VendorA/" +
               host +
               "/HD100/rev2/b\r\n"
               "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
               "USN: uuid:0011-22::urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
               "\r\n";
    };
    const std::string responses[2] = {response("NAS-1"), response("NAS-2")};
    const std::string sender = "192.168.1.30";
    state.counters["bytes"] = static_cast<double>(responses[0].size());
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string& text = responses[turn & 1];
        pipeline.Receive(search, text.c_str(), text.size(), sender);
        ++turn;
    }
    benchmark::DoNotOptimize(pipeline.table.CopyDevices().size());
}
BENCHMARK(BM_SsdpResponseToTable)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
