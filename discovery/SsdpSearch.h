#pragma once
// SSDP: the 129-byte M-SEARCH to the private group. On the group port the
// socket is a member and also hears the alive/byebye announcements; from a
// local address it hears only the answers to its own request.

#include "discovery/Search.h"

class SsdpSearch : public Search {
public:
    enum class Membership { Group, None };
    explicit SsdpSearch(Membership membership) : Search("Search Device", DEVICE_SOURCE_OWN), membership(membership) {}

    void Configure(boost::asio::ip::udp::socket& socket, int port) override;
    void Leave(boost::asio::ip::udp::socket& socket, int port) override;
    std::vector<SearchRequest> Requests(int port) override;
    // A LOCATION naming another host than the sender is taken with the
    // sender's address, so one host can only ever fill or change its own row.
    bool Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) override;

private:
    // Joins (true) or leaves (false) the group on the default interface;
    // failures are logged and otherwise ignored.
    void AlterMulticastGroup(boost::asio::ip::udp::socket& socket, int port, bool join);

    const Membership membership;
};
