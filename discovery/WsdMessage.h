#pragma once
// WS-Discovery messages: the envelopes a search (or a simulated device)
// sends, and parsers of what arrives. Pure functions of the bytes.

#include <optional>
#include <string>
#include <string_view>

// The header of an envelope and its one discovery element: the first match
// of a ProbeMatches or ResolveMatches, a Probe or a Resolve.
struct WsdMessage {
    std::string action;
    std::string messageId;
    std::string relatesTo;
    std::string endpoint; // "urn:uuid:..." as written; empty in a Probe
    std::string types;
    std::string xaddrs; // URLs separated by blanks, as written
};

// Nullopt unless xml is a SOAP envelope of at most MaxWsdDatagramSize bytes
// with an Action and a MessageID, whose endpoint (where it has one) is a
// urn:uuid.
std::optional<WsdMessage> ParseWsdMessage(std::string_view xml);

// What a metadata GetResponse tells of a host.
struct WsdMetadata {
    std::string computerName; // without its "/Workgroup:..." or "/Domain:..." part
    std::string friendlyName;
    std::string manufacturer;
    std::string modelName;
    std::string presentationUrl; // as written
};

// Nullopt unless xml is a SOAP envelope of at most MaxDescriptionSize bytes.
std::optional<WsdMetadata> ParseWsdMetadata(std::string_view xml);

// A fresh random "urn:uuid:..." for a MessageID.
std::string NewWsdMessageId();
// An envelope with the header fields given (relatesTo empty: none) and body
// as the content of its Body.
std::string BuildWsdEnvelope(std::string_view action, std::string_view messageId, std::string_view to,
                             std::string_view relatesTo, std::string_view body);
std::string BuildWsdProbe(std::string_view messageId);
std::string BuildWsdResolve(std::string_view messageId, std::string_view endpoint);
std::string BuildWsdGet(std::string_view messageId, std::string_view endpoint);

// The first URL of xaddrs that is plain HTTP on host, else empty.
std::string WsdAddressOfHost(std::string_view xaddrs, std::string_view host);
// The uuid of a "urn:uuid:" endpoint, else empty.
std::string_view WsdEndpointUuid(std::string_view endpoint);
