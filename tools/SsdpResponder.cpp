/*
 * Composes and sends the simulated storage device's SSDP messages: search responses and NOTIFY
 * announcements, built from default headers that the options can replace, extend or drop, or read
 * whole from a file. SsdpResponder listens on the shared SSDP port, joins
 * discovery::MulticastGroup and answers from a separate sender socket. It keeps the options by
 * reference, so the SimOptions must outlive it.
 */
#include "tools/SsdpResponder.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <boost/asio/ip/multicast.hpp>

#include "discovery/Protocol.h"
#include "tools/DelayedSend.h"

using boost::asio::ip::udp;

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Reads the file in binary so its bytes go out unchanged; a path that cannot be opened throws
// std::runtime_error.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Applies --header (replace or add) and --omit, then joins the message.
std::string Compose(const std::string& startLine, Headers headers, const SimOptions& options) {
    for (const std::string& header : options.headers) {
        // Splits at the first colon and the value keeps its leading space, so 'ST: x' gives name
        // 'ST' and value ' x'; text without a colon becomes a name with an empty value.
        const std::size_t colon = header.find(':');
        const std::string name = header.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : header.substr(colon + 1);
        bool replaced = false;
        for (auto& [existing, existingValue] : headers) {
            // The match is exact and case-sensitive: every header of that name is replaced, and
            // 'Cache-Control' would be appended beside 'CACHE-CONTROL'.
            if (existing == name)
                existingValue = value, replaced = true;
        }
        if (!replaced)
            headers.emplace_back(name, value);
    }
    std::string message = startLine + "\r\n";
    for (const auto& [name, value] : headers) {
        bool omitted = false;
        // Omission runs after the additions, so it can also drop a header that --header added.
        for (const std::string& left : options.omit)
            omitted = omitted || left == name;
        if (!omitted)
            message += name + ":" + value + "\r\n";
    }
    return message + "\r\n";
}

std::string Location(const SimOptions& options, const std::string& localAddress) {
    return options.location.empty() ? "http://" + localAddress + ":8080/desc.xml" : options.location;
}

std::string Server(const SimOptions& options) {
    return " NUXA/" + options.osVersion + ", UPnP/1.0, " + options.vendor + "/" + options.host + "/" + options.product +
           "/" + options.extra;
}

} // namespace

std::string BuildSsdpResponse(const SimOptions& options, const std::string& localAddress) {
    // A response file bypasses Compose, so --header and --omit do not apply to it.
    if (!options.responseFile.empty())
        return ReadFile(options.responseFile);
    return Compose("HTTP/1.1 200 OK",
                   {{"CACHE-CONTROL", " max-age=1800"},
                    {"LOCATION", " " + Location(options, localAddress)},
                    {"SERVER", Server(options)},
                    {"ST", " " + std::string(discovery::SearchTarget)},
                    {"USN", " uuid:" + options.id + "::" + std::string(discovery::SearchTarget)},
                    {"EXT", ""}},
                   options);
}

std::string BuildSsdpNotify(const SimOptions& options, const std::string& localAddress, std::string_view nts) {
    if (!options.notifyFile.empty())
        return ReadFile(options.notifyFile);
    return Compose("NOTIFY * HTTP/1.1",
                   {{"HOST", " " + std::string(discovery::MulticastGroup) + ":1900"},
                    {"CACHE-CONTROL", " max-age=1800"},
                    {"LOCATION", " " + Location(options, localAddress)},
                    {"NT", " upnp:rootdevice"},
                    {"NTS", " " + std::string(nts)},
                    {"SERVER", Server(options)},
                    {"USN", " uuid:" + options.id + "::upnp:rootdevice"}},
                   options);
}

SsdpResponder::SsdpResponder(boost::asio::io_context& io, const SimOptions& options)
    : UdpResponder(io), options(options), recorder(options.recordFile), burst(options.skipFirst) {
    Listen(discovery::SsdpPort);
    // The group is joined without naming an interface; options.address only steers the sender.
    listener.set_option(
        boost::asio::ip::multicast::join_group(boost::asio::ip::make_address_v4(discovery::MulticastGroup)));
    sender.open(udp::v4());
    // Without --address the sender stays unbound until its first send_to binds it to an ephemeral
    // port.
    if (!options.address.empty()) {
        const auto address = boost::asio::ip::make_address_v4(options.address);
        sender.bind(udp::endpoint(address, 0));
        sender.set_option(boost::asio::ip::multicast::outbound_interface(address));
    }
    Receive();
}

std::string SsdpResponder::LocalAddressFor(const udp::endpoint& target) {
    if (!options.address.empty())
        return options.address;
    // Connecting a UDP socket sends nothing; the kernel only picks a route and local address,
    // which is read back below. A failed connect throws.
    udp::socket probe(io, udp::v4());
    probe.connect(target);
    return probe.local_endpoint().address().to_string();
}

void SsdpResponder::SendNotify(std::string_view nts) {
    const udp::endpoint group(boost::asio::ip::make_address_v4(discovery::MulticastGroup), discovery::SsdpPort);
    boost::system::error_code ignored;
    sender.send_to(boost::asio::buffer(BuildSsdpNotify(options, LocalAddressFor(group), nts)), group, 0, ignored);
}

void SsdpResponder::OnDatagram(std::string_view text) {
    if (!text.starts_with("M-SEARCH"))
        return;
    // Every M-SEARCH is recorded, whether it is answered or not.
    recorder.Record(requester, text.data(), text.size());
    // The target may appear anywhere in the text. burst.Pass sees only matching searches, and the
    // response is built now, while requester still holds this datagram's sender.
    if (text.find(discovery::SearchTarget) != std::string_view::npos && burst.Pass(requester))
        SendLater(io, sender, BuildSsdpResponse(options, LocalAddressFor(requester)), requester, options.delayMs);
}
