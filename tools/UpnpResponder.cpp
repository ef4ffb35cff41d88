/*
 * Simulates a device of the standard SSDP kind. ParseUpnpSimOptions turns command-line arguments
 * into UpnpSimOptions, the Build functions render the search answer and the description from those
 * options, and UpnpResponder serves both. The responder answers qualifying M-SEARCH datagrams on
 * the standard group. With serveHttp it also runs an accept loop in which each connection gets one
 * HTTP/1.0 answer. Options are held by reference and must outlive the responder.
 */
#include "tools/UpnpResponder.h"

#include <charconv>

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "discovery/Protocol.h"

using boost::asio::ip::tcp;

std::optional<UpnpSimOptions> ParseUpnpSimOptions(const std::vector<std::string>& arguments, std::string& error,
                                                  bool& help) {
    UpnpSimOptions options;
    help = false;
    // Options may repeat and the last value wins. --help does not stop parsing, so a later bad
    // argument still fails.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            continue;
        }
        if (argument == "--no-http") {
            options.serveHttp = false;
            continue;
        }
        // Every other argument needs a value, so a trailing one without it fails here, known or
        // not.
        if (i + 1 >= arguments.size()) {
            error = "unknown argument or missing value: '" + argument + "'";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        std::string* text = argument == "--address"        ? &options.address
                            : argument == "--uuid"         ? &options.uuid
                            : argument == "--name"         ? &options.name
                            : argument == "--model"        ? &options.model
                            : argument == "--presentation" ? &options.presentation
                            : argument == "--location"     ? &options.location
                            : argument == "--ready-file"   ? &options.readyFile
                                                           : nullptr;
        // Both numbers share one check, from 0 to 65535000.
        int* number = argument == "--http-port" ? &options.httpPort
                      : argument == "--ms"      ? &options.milliseconds
                                                : nullptr;
        if (text != nullptr) {
            *text = value;
        } else if (number != nullptr) {
            const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), *number);
            // The whole text must parse: '12a' stops before 'a', and '-5' parses but is below 0,
            // so both are rejected.
            if (status != std::errc() || end != value.data() + value.size() || *number < 0 || *number > 65535000) {
                error = argument + " wants a whole number, not '" + value + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + argument + "'";
            return std::nullopt;
        }
    }
    if (options.address.empty() && !help) {
        error = "--address is required";
        return std::nullopt;
    }
    return options;
}

std::string BuildUpnpAnswer(const UpnpSimOptions& options) {
    const std::string location = options.location.empty() ? "http://" + options.address + ":" +
                                                                std::to_string(options.httpPort) + "/description.xml"
                                                          : options.location;
    // The answer always names upnp:rootdevice, whatever ST the search asked for.
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: " + location +
           "\r\nSERVER: SimOS/1.0 UPnP/1.0 SimUpnp/1.0\r\nST: upnp:rootdevice\r\nUSN: uuid:" + options.uuid +
           "::upnp:rootdevice\r\n\r\n";
}

std::string BuildUpnpDescription(const UpnpSimOptions& options) {
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
           "<specVersion><major>1</major><minor>0</minor></specVersion>\n<device>\n"
           "<deviceType>urn:schemas-upnp-org:device:Basic:1</deviceType>\n<friendlyName>" +
           options.name + "</friendlyName>\n<manufacturer>SimMaker</manufacturer>\n<modelName>" + options.model +
           "</modelName>\n<UDN>uuid:" + options.uuid + "</UDN>\n<presentationURL>" + options.presentation +
           "</presentationURL>\n</device>\n</root>\n";
}

UpnpResponder::UpnpResponder(boost::asio::io_context& io, const UpnpSimOptions& options)
    : UdpResponder(io), options(options) {
    // The address is parsed first, so an invalid one throws before any socket is opened.
    const auto address = boost::asio::ip::make_address_v4(options.address);
    Listen(discovery::SsdpPort);
    JoinOn(discovery::StandardGroup, address);
    if (options.serveHttp) {
        // The HTTP port is bound on the device's address, not on all interfaces.
        acceptor.emplace(io, tcp::endpoint(address, static_cast<unsigned short>(options.httpPort)));
        Accept();
    }
    Receive();
}

void UpnpResponder::OnDatagram(std::string_view text) {
    // A search is answered only if its text contains the literal group address somewhere; it is
    // not filtered by ST, and send errors are ignored.
    if (text.starts_with("M-SEARCH") && text.find("239.255.255.250") != std::string_view::npos) {
        boost::system::error_code ignored;
        sender.send_to(boost::asio::buffer(BuildUpnpAnswer(options)), requester, 0, ignored);
    }
}

// One request per connection, answered and closed: the description at
// /description.xml, the admin page anywhere else.
void UpnpResponder::Accept() {
    acceptor->async_accept([this](const boost::system::error_code& error, tcp::socket connection) {
        if (error == boost::asio::error::operation_aborted)
            return;
        if (!error) {
            // The socket and buffer live in shared_ptrs captured by the handlers, so they survive
            // until the read and write finish; the connection closes when the last copy goes.
            auto socket = std::make_shared<tcp::socket>(std::move(connection));
            // A head over 4096 bytes makes the read fail, and the connection is dropped
            // unanswered.
            auto request = std::make_shared<boost::asio::streambuf>(4096);
            boost::asio::async_read_until(
                *socket, *request, "\r\n\r\n",
                [this, socket, request](const boost::system::error_code& readError, std::size_t) {
                    if (readError)
                        return;
                    const std::string head(boost::asio::buffers_begin(request->data()),
                                           boost::asio::buffers_end(request->data()));
                    // The trailing space makes the match exact, so '/description.xml?x' gets the
                    // admin page.
                    const bool description = head.starts_with("GET /description.xml ");
                    const std::string body = description
                                                 ? BuildUpnpDescription(options)
                                                 : "<html><body>admin page of " + options.name + "</body></html>\n";
                    auto answer = std::make_shared<std::string>(
                        "HTTP/1.0 200 OK\r\nContent-Type: " + std::string(description ? "text/xml" : "text/html") +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
                    // The answer string is captured so it stays alive until the write completes;
                    // write errors are not looked at.
                    boost::asio::async_write(*socket, boost::asio::buffer(*answer),
                                             [socket, answer](const boost::system::error_code&, std::size_t) {});
                });
        }
        // Accept is re-armed after failed accepts as well, so one bad connection does not stop
        // serving.
        Accept();
    });
}
