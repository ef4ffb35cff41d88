// Feeds arbitrary bytes to the WS-Discovery parsers: the UDP messages, the
// metadata, and the choice of an XAddrs URL. An endpoint that comes out is a
// urn:uuid; a URL that is followed is plain HTTP on the sender.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "discovery/HttpUrl.h"
#include "discovery/WsdMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto message = ParseWsdMessage(bytes)) {
        if (!message->endpoint.empty() && WsdEndpointUuid(message->endpoint).empty())
            __builtin_trap();
        const std::string followed = WsdAddressOfHost(message->xaddrs, "10.0.0.9");
        const auto url = ParseHttpUrl(followed);
        if (!followed.empty() && (!url || url->scheme != "http" || url->host != "10.0.0.9"))
            __builtin_trap();
    }
    (void)ParseWsdMetadata(bytes);
    return 0;
}
