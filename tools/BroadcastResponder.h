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

// The reply datagram the options describe.
std::vector<char> BuildBroadcastReply(const SimOptions& options);

class BroadcastResponder {
public:
    // Binds 0.0.0.0:68 to hear the probe (shared, so several simulators can run
    // side by side) and answers from the chosen address. Throws on setup errors.
    BroadcastResponder(boost::asio::io_context& io, const SimOptions& options);

private:
    void Receive();
    void Answer(const boost::asio::ip::udp::endpoint& requester);

    boost::asio::io_context& io;
    const SimOptions& options;
    std::vector<char> reply;
    RequestRecorder recorder;
    BurstFilter burst;
    boost::asio::ip::udp::socket listener;
    boost::asio::ip::udp::socket sender;
    boost::asio::ip::udp::endpoint requester;
    std::vector<char> buffer = std::vector<char>(2048);
};
