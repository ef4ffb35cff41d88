#pragma once
// A simulated WS-Discovery host, for the namespace lab: it answers Probe and
// Resolve on 239.255.255.250:3702 and the metadata Get over HTTP with its
// made-up computer name, model and admin page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "tools/UdpResponder.h"

struct WsdSimOptions {
    std::string address; // the host's address; required
    std::string uuid = "5a1e0000-0000-4000-8000-0000000000a1";
    std::string name = "SIM-WSD";
    std::string workgroup = "WORKGROUP";
    std::string model = "SIM-W1";
    std::string presentation; // PresentationUrl as written; empty: none
    int httpPort = 5357;
    // Claims XAddrs on this address instead of its own.
    std::string spoofAddress;
    // Matches without XAddrs, so that a Resolve must ask for them.
    bool resolveOnly = false;
    std::string readyFile;
    int milliseconds = -1;
};

std::optional<WsdSimOptions> ParseWsdSimOptions(const std::vector<std::string>& arguments, std::string& error,
                                                bool& help);

// The answer to a datagram (a ProbeMatches to any Probe, a ResolveMatches to
// a Resolve for this host), else empty.
std::string BuildWsdAnswer(const WsdSimOptions& options, std::string_view request);
// The GetResponse to a metadata Get, else empty.
std::string BuildWsdMetadata(const WsdSimOptions& options, std::string_view request);

class WsdResponder : public UdpResponder {
public:
    // Binds port 3702 (shared) on the group and the HTTP port on the
    // address. Throws on setup errors.
    WsdResponder(boost::asio::io_context& io, const WsdSimOptions& options);

private:
    void OnDatagram(std::string_view datagram) override;
    void Accept();

    const WsdSimOptions& options;
    boost::asio::ip::tcp::acceptor acceptor;
};
