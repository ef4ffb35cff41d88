// Feeds arbitrary bytes to the parsers of standard SSDP: the M-SEARCH answer,
// the HTTP answer of a description fetch, the description itself and the URL
// rules. An admin page that comes out must be a URL the rules accept.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "discovery/DescriptionFetch.h"
#include "discovery/HttpUrl.h"
#include "discovery/StandardSsdpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ParseStandardSsdpAnswer(bytes);
    (void)ParseHttpAnswer(bytes);
    if (const auto description = ParseDeviceDescription(bytes, "http://10.0.0.9:49152/desc/root.xml")) {
        if (!description->presentationUrl.empty() && !ParseHttpUrl(description->presentationUrl))
            __builtin_trap();
    }
    const std::size_t split = bytes.find('\n');
    if (split != std::string_view::npos) {
        if (const auto resolved = ResolveHttpUrl(bytes.substr(0, split), bytes.substr(split + 1))) {
            if (!ParseHttpUrl(*resolved))
                __builtin_trap();
        }
    }
    return 0;
}
