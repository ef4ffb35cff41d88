#pragma once
// The 148-byte probe from port 67, broadcast to 255.255.255.255:68 and to the
// directed broadcast address of every local network.

#include "discovery/Search.h"
#include "discovery/SearchPacket.h"

class BroadcastSearch : public Search {
public:
    BroadcastSearch() : Search("Broadcast Search", DEVICE_SOURCE_OWN) {}
    void Configure(boost::asio::ip::udp::socket& socket, int port) override;
    std::vector<SearchRequest> Requests(int port) override;
    bool Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) override;

private:
    const SearchPacket request = MakeSearchRequest();
};
