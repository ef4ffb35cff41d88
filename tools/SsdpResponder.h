#pragma once
// The simulated device's SSDP side: answers M-SEARCH for the storage device
// type and sends alive/byebye announcements to the group.

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "tools/BurstFilter.h"
#include "tools/RequestRecorder.h"
#include "tools/SimOptions.h"
#include "tools/UdpResponder.h"

// The messages the options describe; localAddress fills the default LOCATION.
std::string BuildSsdpResponse(const SimOptions& options, const std::string& localAddress);
std::string BuildSsdpNotify(const SimOptions& options, const std::string& localAddress, std::string_view nts);

class SsdpResponder : public UdpResponder {
public:
    // Joins the group on port 1900 (shared). Throws on setup errors.
    SsdpResponder(boost::asio::io_context& io, const SimOptions& options);
    // Sends an announcement with this NTS value ("ssdp:alive", "ssdp:byebye").
    void SendNotify(std::string_view nts);

private:
    void OnDatagram(std::string_view datagram) override;
    // The local address the kernel would use to reach target.
    std::string LocalAddressFor(const boost::asio::ip::udp::endpoint& target);

    const SimOptions& options;
    RequestRecorder recorder;
    BurstFilter burst;
};
