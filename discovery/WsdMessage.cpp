/*
 * Parses and builds WS-Discovery SOAP messages. ParseWsdMessage reads the addressing header and
 * the first probe or resolve item of a datagram, and ParseWsdMetadata reads names from a metadata
 * answer. The builders wrap a body in an envelope with a given message id. WsdAddressOfHost and
 * WsdEndpointUuid check what a peer sent before it is used as an address or an id.
 */
#include "discovery/WsdMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "discovery/HttpUrl.h"
#include "discovery/Protocol.h"
#include "discovery/XmlChild.h"

namespace {

constexpr std::string_view UuidPrefix = "urn:uuid:";

// The first element below node (at any depth) called name with any prefix.
pugi::xml_node Descendant(pugi::xml_node node, std::string_view name) {
    return node.find_node([name](pugi::xml_node candidate) {
        std::string_view candidateName = candidate.name();
        // npos + 1 is 0: a name without a prefix stays whole.
        candidateName.remove_prefix(candidateName.find(':') + 1);
        return candidate.type() == pugi::node_element && candidateName == name;
    });
}

} // namespace

std::optional<WsdMessage> ParseWsdMessage(std::string_view xml) {
    pugi::xml_document document;
    // The size limit is checked before any parsing.
    if (xml.size() > discovery::MaxWsdDatagramSize || !LoadNetworkXml(document, xml))
        return std::nullopt;
    const pugi::xml_node envelope = Child(document, "Envelope");
    const pugi::xml_node header = Child(envelope, "Header");
    const pugi::xml_node body = Child(envelope, "Body");
    WsdMessage message;
    message.action = ChildText(header, "Action");
    message.messageId = ChildText(header, "MessageID");
    message.relatesTo = ChildText(header, "RelatesTo");
    // Action and MessageID are required, while RelatesTo may be empty.
    if (message.action.empty() || message.messageId.empty())
        return std::nullopt;
    pugi::xml_node item;
    // The body is tried as ProbeMatches, then ResolveMatches, then a Probe, then a Resolve; only
    // the first match item is read.
    if (const pugi::xml_node matches = Child(body, "ProbeMatches"))
        item = Child(matches, "ProbeMatch");
    else if (const pugi::xml_node resolveMatches = Child(body, "ResolveMatches"))
        item = Child(resolveMatches, "ResolveMatch");
    else if (!(item = Child(body, "Probe")))
        item = Child(body, "Resolve");
    message.endpoint = ChildText(Child(item, "EndpointReference"), "Address");
    message.types = ChildText(item, "Types");
    message.xaddrs = ChildText(item, "XAddrs");
    // An endpoint is optional, but one that is present must be in urn:uuid: form, or the whole
    // message is rejected.
    if (!message.endpoint.empty() && WsdEndpointUuid(message.endpoint).empty())
        return std::nullopt;
    return message;
}

std::optional<WsdMetadata> ParseWsdMetadata(std::string_view xml) {
    pugi::xml_document document;
    if (xml.size() > discovery::MaxDescriptionSize || !LoadNetworkXml(document, xml))
        return std::nullopt;
    const pugi::xml_node body = Child(Child(document, "Envelope"), "Body");
    if (!body)
        return std::nullopt;
    WsdMetadata metadata;
    const std::string computer = ChildText(Descendant(body, "Host"), "Computer");
    // The computer name is cut at its first '/', so "PC1/Domain:WORK" gives "PC1".
    metadata.computerName = computer.substr(0, computer.find('/'));
    metadata.friendlyName = ChildText(Descendant(body, "ThisDevice"), "FriendlyName");
    const pugi::xml_node model = Descendant(body, "ThisModel");
    metadata.manufacturer = ChildText(model, "Manufacturer");
    metadata.modelName = ChildText(model, "ModelName");
    metadata.presentationUrl = ChildText(model, "PresentationUrl");
    return metadata;
}

std::string NewWsdMessageId() {
    std::random_device random;
    std::uint32_t words[4];
    // Each word takes 32 bits from random_device, 128 bits in all.
    for (std::uint32_t& word : words)
        word = random();
    // Version 4, variant 1.
    words[1] = (words[1] & 0xffff0fffU) | 0x00004000U;
    // The top two bits of words[2] become binary 10. The line before sets the version nibble:
    // words[1] = 0x1234abcd becomes 0x12344bcd, printed as "1234-4bcd".
    words[2] = (words[2] & 0x3fffffffU) | 0x80000000U;
    char text[64];
    // The last group joins the low half of words[2] with all of words[3], giving the 12 hex digits
    // of the 8-4-4-4-12 layout.
    std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%04x%08x", words[0], words[1] >> 16,
                  words[1] & 0xffffU, words[2] >> 16, words[2] & 0xffffU, words[3]);
    return text;
}

std::string BuildWsdEnvelope(std::string_view action, std::string_view messageId, std::string_view to,
                             std::string_view relatesTo, std::string_view body) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope ";
    text += discovery::WsdNamespaces;
    text += "><soap:Header><wsa:To>";
    text += to;
    text += "</wsa:To><wsa:Action>";
    text += action;
    text += "</wsa:Action><wsa:MessageID>";
    text += messageId;
    text += "</wsa:MessageID>";
    // RelatesTo is written only when given, so requests carry none while answers can name the
    // message they reply to.
    if (!relatesTo.empty()) {
        text += "<wsa:RelatesTo>";
        text += relatesTo;
        text += "</wsa:RelatesTo>";
    }
    text += "</soap:Header><soap:Body>";
    text += body;
    text += "</soap:Body></soap:Envelope>\n";
    return text;
}

std::string BuildWsdProbe(std::string_view messageId) {
    return BuildWsdEnvelope(
        discovery::WsdProbeAction, messageId, discovery::WsdDiscoveryTo, "",
        "<wsd:Probe><wsd:Types>" + std::string(discovery::WsdProbeTypes) + "</wsd:Types></wsd:Probe>");
}

std::string BuildWsdResolve(std::string_view messageId, std::string_view endpoint) {
    return BuildWsdEnvelope(discovery::WsdResolveAction, messageId, discovery::WsdDiscoveryTo, "",
                            "<wsd:Resolve><wsa:EndpointReference><wsa:Address>" + std::string(endpoint) +
                                "</wsa:Address></wsa:EndpointReference></wsd:Resolve>");
}

std::string BuildWsdGet(std::string_view messageId, std::string_view endpoint) {
    // A Get is addressed to the device's endpoint instead of the discovery target and has an empty
    // body.
    return BuildWsdEnvelope(discovery::WsdGetAction, messageId, endpoint, "", "");
}

std::string WsdAddressOfHost(std::string_view xaddrs, std::string_view host) {
    std::size_t start = 0;
    while ((start = xaddrs.find_first_not_of(" \t\r\n", start)) != std::string_view::npos) {
        // find_first_of gives npos after the last address, and min turns that into the end of
        // xaddrs.
        const std::size_t end = std::min(xaddrs.find_first_of(" \t\r\n", start), xaddrs.size());
        const std::string_view address = xaddrs.substr(start, end - start);
        const auto url = ParseHttpUrl(address);
        // The first address in the list whose scheme is "http" and whose host equals host exactly
        // is returned; when none matches, the result is an empty string.
        if (url && url->scheme == "http" && url->host == host)
            return std::string(address);
        start = end;
    }
    return {};
}

std::string_view WsdEndpointUuid(std::string_view endpoint) {
    // The endpoint must be longer than the prefix, which is matched without regard to case, so
    // "urn:uuid:" alone gives an empty view.
    if (endpoint.size() <= UuidPrefix.size() || !EqualNoCase(endpoint.substr(0, UuidPrefix.size()), UuidPrefix))
        return {};
    const std::string_view uuid = endpoint.substr(UuidPrefix.size());
    // The uuid becomes the device's id: nothing but its own characters.
    if (uuid.find_first_not_of("0123456789abcdefABCDEF-") != std::string_view::npos)
        return {};
    return uuid;
}
