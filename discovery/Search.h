#pragma once
// One discovery protocol: how its socket is set up, the requests of a search
// cycle, and the parser of what comes back. A Search knows nothing of
// threads; a CSearchDeviceThread carries it over UDP.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/udp.hpp>

#include "discovery/DeviceEntry.h"
#include "discovery/Protocol.h"

struct SearchRequest {
    std::string_view bytes; // lives as long as the Search
    boost::asio::ip::udp::endpoint target;
};

class Search {
public:
    // requestName names the request in the log: "Send <requestName> Command";
    // source is the DEVICE_SOURCE_ bit every accepted entry carries; a longer
    // datagram than maxDatagramSize is dropped unread.
    Search(const char* requestName, std::uint32_t source, std::size_t maxDatagramSize = discovery::MaxDatagramSize)
        : requestName(requestName), source(source), maxDatagramSize(maxDatagramSize) {}
    virtual ~Search() = default;

    const char* const requestName;
    const std::uint32_t source;
    const std::size_t maxDatagramSize;

    // Socket options set before the bind (the socket is open); throws
    // boost::system::system_error.
    virtual void Configure(boost::asio::ip::udp::socket& /*socket*/, int /*port*/) {}
    // Undoes what Configure joined, before the socket closes.
    virtual void Leave(boost::asio::ip::udp::socket& /*socket*/, int /*port*/) {}
    // The datagrams one round of a search cycle sends; logged by the caller.
    virtual std::vector<SearchRequest> Requests(int port) = 0;
    // Parses one datagram (data[length] is a zero byte) from sender, received
    // on port. True when entry holds news to hand on.
    virtual bool Accept(const char* data, std::size_t length, const std::string& sender, int port,
                        DeviceEntry& entry) = 0;

    // Forgets the last accepted report, at the start of every search cycle.
    void ResetLastDevice();
    // Called by ResetLastDevice: a search forgets what it keeps per cycle.
    virtual void StartCycle() {}

protected:
    // Replaces the last report with entry unless entry repeats it. On a repeat,
    // forgetRepeat empties the memory so that the next identical report passes.
    bool TakeIfNew(const DeviceEntry& entry, bool forgetRepeat);

private:
    std::mutex lastDeviceLock;
    DeviceEntry lastDevice = [] {
        DeviceEntry empty;
        InitDeviceEntry(empty);
        return empty;
    }();
};
