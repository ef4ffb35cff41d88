#pragma once
// A simulated device of the standard SSDP kind, for the namespace lab: it
// answers M-SEARCH on 239.255.255.250:1900 and serves its own made-up
// device description and an admin page over HTTP.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

#include "tools/UdpResponder.h"

struct UpnpSimOptions {
    std::string address; // the device's address; required
    std::string uuid = "5a1e0000-0000-4000-8000-000000000001";
    std::string name = "SIM-UPNP";
    std::string model = "SIM-U1";
    int httpPort = 5000;            // description and admin page
    std::string presentation = "/"; // presentationURL as written in the description
    std::string location;           // LOCATION; default http://ADDRESS:PORT/description.xml
    bool serveHttp = true;
    std::string readyFile;
    int milliseconds = -1;
};

std::optional<UpnpSimOptions> ParseUpnpSimOptions(const std::vector<std::string>& arguments, std::string& error,
                                                  bool& help);

// The answer to an M-SEARCH and the description document the options describe.
std::string BuildUpnpAnswer(const UpnpSimOptions& options);
std::string BuildUpnpDescription(const UpnpSimOptions& options);

class UpnpResponder : public UdpResponder {
public:
    // Binds port 1900 (shared) on the group and, with serveHttp, the HTTP
    // port on the address. Throws on setup errors.
    UpnpResponder(boost::asio::io_context& io, const UpnpSimOptions& options);

private:
    void OnDatagram(std::string_view datagram) override;
    void Accept();

    const UpnpSimOptions& options;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;
};
