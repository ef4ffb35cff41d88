#pragma once
// WS-Discovery: a Probe for computers on the standard group from a port of
// its own; for each endpoint that answers (after a Resolve when its match
// names no address), the metadata Get over HTTP from the answering host only,
// for the computer name and the admin page. Like the description fetch of
// standard SSDP, the Get runs on the receive thread, once per endpoint and
// cycle, within DescriptionTimeout.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

#include "discovery/Search.h"
#include "discovery/StopSignal.h"

class WsdSearch : public Search {
public:
    WsdSearch();

    // Keeps the socket's descriptor to send Resolves from the receive thread.
    void Configure(boost::asio::ip::udp::socket& socket, int port) override;
    std::vector<SearchRequest> Requests(int port) override;
    // Only matches relating to our own Probes and Resolves count; the row is
    // the sender's, and XAddrs or an admin page naming another host are not
    // followed and not used.
    bool Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) override;
    // Each cycle probes with a fresh MessageID.
    void StartCycle() override;
    // A Get in progress gives up at once.
    void Leave(boost::asio::ip::udp::socket& socket, int port) override;

private:
    // True once per cycle for key; false too when the cycle has seen too many.
    bool FirstThisCycle(const std::string& key);
    // True when relatesTo names our Probe, or a Resolve asking for endpoint.
    bool IsAnswerToUs(const std::string& relatesTo, const std::string& endpoint, bool resolve);
    void SendResolve(const std::string& endpoint, int port);
    void FillFromMetadata(const std::string& address, const std::string& endpoint, const std::string& sender, int port,
                          DeviceEntry& entry);

    std::mutex lock;
    std::string probeId;
    std::string probe;
    // The last cycles' Probe MessageIDs, and the Resolves sent (MessageID,
    // endpoint asked for): late answers still count, bounded.
    std::deque<std::string> probeIds;
    std::deque<std::pair<std::string, std::string>> resolves;
    std::unordered_set<std::string> seenThisCycle;
    std::atomic<int> socketFd{-1};
    StopSignal stop{"WS-Discovery Search"};
};
