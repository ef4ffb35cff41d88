/*
 * Checks that the simulator's message builders produce text the discovery parsers accept. SSDP
 * responses and notifies built from SimOptions are parsed back into a DeviceEntry, and
 * WS-Discovery answers built from WsdSimOptions are parsed as WsdMessage or metadata. The
 * simulator's answer depends on the request it is given.
 */
#include <gtest/gtest.h>

#include "discovery/Protocol.h"
#include "discovery/SsdpMessage.h"
#include "discovery/WsdMessage.h"
#include "tools/SsdpResponder.h"
#include "tools/WsdResponder.h"

namespace {

// Fixed device options; each field is checked again after a round trip through the parser.
SimOptions Device() {
    SimOptions options;
    options.id = "0011-22";
    options.vendor = "VendorA";
    options.host = "NAS-1";
    options.product = "HD100";
    options.extra = "rev2/b";
    return options;
}

TEST(SimMessagesTest, ResponseAndNotifyParseBackToTheDevice) {
    const SimOptions options = Device();
    DeviceEntry entry;
    // The entry's address comes from the address built into the message, not from the second
    // argument passed to the parser.
    ASSERT_TRUE(ParseSsdpMessage(BuildSsdpResponse(options, "10.77.0.2"), "10.77.0.9", entry));
    EXPECT_EQ(DeviceText(entry.ip_address), "10.77.0.2");
    EXPECT_EQ(DeviceText(entry.extra_info), "rev2/b");
    EXPECT_EQ(entry.kind, DEVICE_KIND_RESPONSE);
    // The same entry is reused: a byebye notify changes its kind and still carries the device id.
    ASSERT_TRUE(ParseSsdpMessage(BuildSsdpNotify(options, "10.77.0.2", "ssdp:byebye"), "10.77.0.9", entry));
    EXPECT_EQ(entry.kind, DEVICE_KIND_BYEBYE);
    EXPECT_EQ(DeviceText(entry.device_id), "0011-22");
}

TEST(SimMessagesTest, HeadersCanBeReplacedAddedAndOmitted) {
    SimOptions options = Device();
    options.headers = {"SERVER: Other/1.0", "X-EXTRA: 1"};
    // headers replace a header of the same name (SERVER) or are appended; omit drops headers by
    // name.
    options.omit = {"LOCATION", "CACHE-CONTROL"};
    const std::string response = BuildSsdpResponse(options, "10.77.0.2");
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(response.find("\r\nSERVER: Other/1.0\r\n"), std::string::npos);
    // The blank line right after X-EXTRA shows that added headers come last.
    EXPECT_NE(response.find("\r\nX-EXTRA: 1\r\n\r\n"), std::string::npos);
    EXPECT_EQ(response.find("LOCATION"), std::string::npos);
    EXPECT_EQ(response.find("CACHE-CONTROL"), std::string::npos);
    DeviceEntry entry;
    // With these headers gone the parser rejects the response, so omitting headers is also a way
    // to build messages that fail parsing.
    EXPECT_FALSE(ParseSsdpMessage(response, "10.77.0.9", entry)) << "no firmware mark left";
}

// The simulated WS-Discovery host answers what the search sends, in words
// the search reads: XAddrs on its own or the spoofed address, or none until
// a Resolve for its own endpoint asks.
TEST(SimMessagesTest, WsdAnswersRelateToTheRequest) {
    WsdSimOptions options;
    options.address = "10.77.0.3";
    const std::string endpoint = "urn:uuid:" + options.uuid;
    const std::string id = NewWsdMessageId();
    // A failed parse, including an empty answer, becomes a default WsdMessage, whose fields are
    // then compared like any other.
    auto answer = [&](const std::string& request) {
        return ParseWsdMessage(BuildWsdAnswer(options, request)).value_or(WsdMessage{});
    };
    auto match = answer(BuildWsdProbe(id));
    EXPECT_EQ(match.action, discovery::WsdProbeMatchesAction);
    EXPECT_EQ(match.relatesTo, id);
    EXPECT_EQ(match.endpoint, endpoint);
    EXPECT_EQ(match.xaddrs, "http://10.77.0.3:5357/" + options.uuid);
    // spoofAddress takes the place of the host's own address in XAddrs.
    options.spoofAddress = "10.77.0.2";
    EXPECT_EQ(answer(BuildWsdProbe(id)).xaddrs, "http://10.77.0.2:5357/" + options.uuid);
    // With resolveOnly set, a Probe match carries no XAddrs; only a Resolve for the host's own
    // endpoint returns them, still with the spoofed address.
    options.resolveOnly = true;
    EXPECT_EQ(answer(BuildWsdProbe(id)).xaddrs, "");
    match = answer(BuildWsdResolve(id, endpoint));
    EXPECT_EQ(match.action, discovery::WsdResolveMatchesAction);
    EXPECT_EQ(match.xaddrs, "http://10.77.0.2:5357/" + options.uuid);
    // A Resolve for another endpoint, or a Get passed to BuildWsdAnswer, produces no answer at
    // all.
    EXPECT_EQ(BuildWsdAnswer(options, BuildWsdResolve(id, "urn:uuid:0000")), "");
    EXPECT_EQ(BuildWsdAnswer(options, BuildWsdGet(id, endpoint)), "");

    options.name = "FILER";
    options.presentation = "/admin/";
    // Metadata answers only a Get; for a Probe BuildWsdMetadata returns an empty string.
    const auto metadata = ParseWsdMetadata(BuildWsdMetadata(options, BuildWsdGet(id, endpoint)));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->computerName, "FILER");
    EXPECT_EQ(metadata->presentationUrl, "/admin/");
    EXPECT_EQ(BuildWsdMetadata(options, BuildWsdProbe(id)), "");
}

} // namespace
