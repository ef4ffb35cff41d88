#pragma once
// SSDP on the standard group: ssdp:all and Basic:1 M-SEARCH from a port of
// its own, and for each answering host its device description, fetched from
// that host only, for the names and the admin page. The fetch runs on the
// receive thread, once per description and cycle, within DescriptionTimeout.

#include <mutex>
#include <string>
#include <unordered_set>

#include "discovery/Search.h"
#include "discovery/StopSignal.h"

class StandardSsdpSearch : public Search {
public:
    StandardSsdpSearch();

    std::vector<SearchRequest> Requests(int port) override;
    // The row is always the sender's: a LOCATION or a presentationURL naming
    // another host is not followed and not used.
    bool Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) override;
    void StartCycle() override;
    // The worker stops: a fetch in progress gives up at once, so that the
    // receive thread can return within the program's stop wait.
    void Leave(boost::asio::ip::udp::socket& socket, int port) override;

private:
    // Sender and LOCATION of the answers this cycle already handled: a device
    // answers ssdp:all once per service with one LOCATION, and a slow host must
    // cost one timeout per description, not one per answer.
    std::mutex seenLock;
    std::unordered_set<std::string> seenThisCycle;
    StopSignal stop{"Standard SSDP Search"};
};
