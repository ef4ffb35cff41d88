#pragma once
// The simulated device's answer to the broadcast probe.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "tools/BurstFilter.h"
#include "tools/RequestRecorder.h"
#include "tools/SimOptions.h"
#include "tools/UdpResponder.h"

// The reply datagram the options describe.
std::vector<char> BuildBroadcastReply(const SimOptions& options);

class BroadcastResponder : public UdpResponder {
public:
    // Binds 0.0.0.0:68 to hear the probe (shared, so several simulators can run
    // side by side) and answers from the chosen address. Throws on setup errors.
    BroadcastResponder(boost::asio::io_context& io, const SimOptions& options);

private:
    void OnDatagram(std::string_view datagram) override;
    void Answer(const boost::asio::ip::udp::endpoint& requester);

    const SimOptions& options;
    std::vector<char> reply;
    RequestRecorder recorder;
    BurstFilter burst;
};
