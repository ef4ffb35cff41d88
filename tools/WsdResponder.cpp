/*
 * Simulates a WS-Discovery host. ParseWsdSimOptions fills WsdSimOptions through the shared option
 * table, BuildWsdAnswer and BuildWsdMetadata turn parsed WS-Discovery messages into reply
 * envelopes, and WsdResponder wires them to the network. Datagrams on the WS-Discovery port go
 * through BuildWsdAnswer and are answered when it returns text. HTTP connections are read head
 * first, then body, and each gets one answer with metadata or an admin page. Options are held by
 * reference and must outlive the responder.
 */
#include "tools/WsdResponder.h"

#include <charconv>
#include <memory>

#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "discovery/HttpUrl.h"
#include "discovery/Protocol.h"
#include "discovery/WsdMessage.h"
#include "tools/OptionTable.h"

using boost::asio::ip::tcp;

namespace {

// Requests and their bodies are small; a larger one is not read.
constexpr std::size_t MaxRequestSize = 16384;

std::string EndpointReference(const WsdSimOptions& options) {
    return "<wsa:EndpointReference><wsa:Address>urn:uuid:" + options.uuid + "</wsa:Address></wsa:EndpointReference>";
}

std::string Match(const WsdSimOptions& options) {
    // --spoof changes only the address in XAddrs; the endpoint reference keeps the host's own
    // uuid.
    const std::string host = options.spoofAddress.empty() ? options.address : options.spoofAddress;
    return EndpointReference(options) + "<wsd:Types>wsdp:Device pub:Computer</wsd:Types>" +
           (options.resolveOnly ? ""
                                : "<wsd:XAddrs>http://" + host + ":" + std::to_string(options.httpPort) + "/" +
                                      options.uuid + "</wsd:XAddrs>") +
           "<wsd:MetadataVersion>1</wsd:MetadataVersion>";
}

std::string HttpAnswer(std::string_view type, const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: " + std::string(type) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

std::optional<WsdSimOptions> ParseWsdSimOptions(const std::vector<std::string>& arguments, std::string& error,
                                                bool& help) {
    WsdSimOptions options;
    // Each option writes straight into options. NumberOption gets the allowed range, so
    // --http-port takes 1 to 65535 and --ms takes 0 to 3600000.
    const OptionSetters setters = {
        {"--address", TextOption(options.address)},
        {"--uuid", TextOption(options.uuid)},
        {"--name", TextOption(options.name)},
        {"--workgroup", TextOption(options.workgroup)},
        {"--model", TextOption(options.model)},
        {"--presentation", TextOption(options.presentation)},
        {"--http-port", NumberOption(options.httpPort, 1, 65535)},
        {"--spoof", TextOption(options.spoofAddress)},
        {"--ready-file", TextOption(options.readyFile)},
        {"--ms", NumberOption(options.milliseconds, 0, 3600000)},
    };
    const OptionFlags flags = {{"--resolve-only", [&] { options.resolveOnly = true; }}};
    if (!ParseOptionTable(arguments, setters, flags, error, help))
        return std::nullopt;
    // The address is checked only after parsing, and it is not needed when help was asked for.
    if (options.address.empty() && !help) {
        error = "--address is required";
        return std::nullopt;
    }
    return options;
}

std::string BuildWsdAnswer(const WsdSimOptions& options, std::string_view request) {
    const auto message = ParseWsdMessage(request);
    // A datagram that does not parse produces no answer.
    if (!message)
        return {};
    // Any Probe is matched, whatever it asks for, and the reply carries the request's message id.
    if (message->action == discovery::WsdProbeAction) {
        return BuildWsdEnvelope(
            discovery::WsdProbeMatchesAction, NewWsdMessageId(), discovery::WsdAnonymous, message->messageId,
            "<wsd:ProbeMatches><wsd:ProbeMatch>" + Match(options) + "</wsd:ProbeMatch></wsd:ProbeMatches>");
    }
    if (message->action == discovery::WsdResolveAction && WsdEndpointUuid(message->endpoint) == options.uuid) {
        // A Resolve is answered only for this host's uuid, and always with XAddrs: a resolveOnly
        // host withholds them from probes, so clients must resolve to learn them.
        WsdSimOptions resolved = options;
        resolved.resolveOnly = false;
        return BuildWsdEnvelope(
            discovery::WsdResolveMatchesAction, NewWsdMessageId(), discovery::WsdAnonymous, message->messageId,
            "<wsd:ResolveMatches><wsd:ResolveMatch>" + Match(resolved) + "</wsd:ResolveMatch></wsd:ResolveMatches>");
    }
    return {};
}

std::string BuildWsdMetadata(const WsdSimOptions& options, std::string_view request) {
    const auto message = ParseWsdMessage(request);
    // Only a Get is answered; anything else, or text that does not parse, gives an empty string.
    if (!message || message->action != discovery::WsdGetAction)
        return {};
    const std::string section = "<wsx:MetadataSection Dialect=\"http://schemas.xmlsoap.org/ws/2006/02/devprof/";
    const std::string presentation =
        options.presentation.empty() ? "" : "<wsdp:PresentationUrl>" + options.presentation + "</wsdp:PresentationUrl>";
    // With the defaults the host entry reads 'SIM-WSD/Workgroup:WORKGROUP' and the friendly name
    // reads 'Computer SIM-WSD'.
    return BuildWsdEnvelope(
        discovery::WsdGetResponseAction, NewWsdMessageId(), discovery::WsdAnonymous, message->messageId,
        "<wsx:Metadata>" + section + "ThisDevice\"><wsdp:ThisDevice><wsdp:FriendlyName>Computer " + options.name +
            "</wsdp:FriendlyName></wsdp:ThisDevice></wsx:MetadataSection>" + section +
            "ThisModel\"><wsdp:ThisModel><wsdp:Manufacturer>SimMaker</wsdp:Manufacturer><wsdp:ModelName>" +
            options.model + "</wsdp:ModelName>" + presentation + "</wsdp:ThisModel></wsx:MetadataSection>" + section +
            "Relationship\"><wsdp:Relationship Type=\"http://schemas.xmlsoap.org/ws/2006/02/devprof/host\">"
            "<wsdp:Host>" +
            EndpointReference(options) + "<wsdp:Types>pub:Computer</wsdp:Types><pub:Computer>" + options.name +
            "/Workgroup:" + options.workgroup +
            "</pub:Computer></wsdp:Host></wsdp:Relationship></wsx:MetadataSection></wsx:Metadata>");
}

// The UDP buffer is sized to discovery::MaxWsdDatagramSize. The acceptor binds address:httpPort in
// the initializer list, so a busy HTTP port or a bad address throws before the UDP listener opens.
WsdResponder::WsdResponder(boost::asio::io_context& io, const WsdSimOptions& options)
    : UdpResponder(io, discovery::MaxWsdDatagramSize),
      options(options),
      acceptor(io, tcp::endpoint(boost::asio::ip::make_address_v4(options.address),
                                 static_cast<unsigned short>(options.httpPort))) {
    Listen(discovery::WsdPort);
    JoinOn(discovery::StandardGroup, boost::asio::ip::make_address_v4(options.address));
    Accept();
    Receive();
}

void WsdResponder::OnDatagram(std::string_view datagram) {
    const std::string answer = BuildWsdAnswer(options, datagram);
    // An empty answer means there is nothing to send, and send errors are ignored.
    if (!answer.empty()) {
        boost::system::error_code ignored;
        sender.send_to(boost::asio::buffer(answer), requester, 0, ignored);
    }
}

// One request per connection, answered and closed: a POST is a metadata Get,
// anything else asks for the admin page.
void WsdResponder::Accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket connection) {
        if (error == boost::asio::error::operation_aborted)
            return;
        if (!error) {
            auto socket = std::make_shared<tcp::socket>(std::move(connection));
            auto request = std::make_shared<boost::asio::streambuf>(MaxRequestSize);
            // The answer lives in a shared_ptr created here, so the write buffer outlives reply.
            auto answer = std::make_shared<std::string>();
            const auto reply = [this, socket, request, answer](const boost::system::error_code& readError,
                                                               std::size_t) {
                const std::string text(boost::asio::buffers_begin(request->data()),
                                       boost::asio::buffers_end(request->data()));
                const std::size_t headEnd = text.find("\r\n\r\n");
                // EOF is accepted because a client may shut down its side after sending; any other
                // error, or a text with no complete head, drops the connection unanswered.
                if ((readError && readError != boost::asio::error::eof) || headEnd == std::string::npos)
                    return;
                *answer =
                    text.starts_with("POST ")
                        ? HttpAnswer(discovery::WsdContentType, BuildWsdMetadata(options, text.substr(headEnd + 4)))
                        : HttpAnswer("text/html", "<html><body>admin page of " + options.name + "</body></html>\n");
                // A POST that is not a Get still gets a 200 answer, with Content-Length 0.
                boost::asio::async_write(*socket, boost::asio::buffer(*answer),
                                         [socket, answer](const boost::system::error_code&, std::size_t) {});
            };
            // Reads the head, then as much more as Content-Length says.
            boost::asio::async_read_until(
                *socket, *request, "\r\n\r\n",
                [socket, request, reply](const boost::system::error_code& headError, std::size_t headLength) {
                    if (headError)
                        return;
                    const std::string head(boost::asio::buffers_begin(request->data()),
                                           boost::asio::buffers_begin(request->data()) + headLength);
                    // A missing Content-Length counts as 0, and unparsable text leaves bodyLength
                    // at 0 because from_chars then writes nothing.
                    const std::string_view length = HeaderValue(head, "Content-Length").value_or("0");
                    std::size_t bodyLength = 0;
                    std::from_chars(length.data(), length.data() + length.size(), bodyLength);
                    // read_until may have buffered past the head. For example, Content-Length 500
                    // with 120 body bytes already held reads exactly 380 more, and a body that is
                    // already complete reads 0.
                    const std::size_t have = request->size() - headLength;
                    boost::asio::async_read(*socket, *request,
                                            boost::asio::transfer_exactly(bodyLength > have ? bodyLength - have : 0),
                                            reply);
                });
        }
        // Accept is re-armed after failed accepts too.
        Accept();
    });
}
