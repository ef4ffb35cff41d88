/*
 * Tests for WS-Discovery: parsing and building SOAP messages, reading device metadata, choosing
 * the XAddrs entry on the sender's host, and the WsdSearch cycle. ProbeMatches builds a reply the
 * way hosts send one, and WithDoctype adds a type declaration whose entity names a file. This
 * checks that declarations are skipped and never expanded. The WsdSearch test reads back the
 * MessageID of its own probe and answers it, so acceptance depends on RelatesTo matching the
 * current cycle's probe.
 */
#include <gtest/gtest.h>

#include <string>

#include "discovery/Protocol.h"
#include "discovery/WsdMessage.h"
#include "discovery/WsdSearch.h"

namespace {

// A ProbeMatches as hosts send it: their own prefixes, blanks around texts.
std::string ProbeMatches(const std::string& relatesTo, const std::string& address, const std::string& xaddrs) {
    // RelatesTo is wrapped in blanks, so the parser is expected to trim them back to the plain id.
    return "<?xml version='1.0' encoding='utf-8'?><s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope' "
           "xmlns:a='http://schemas.xmlsoap.org/ws/2004/08/addressing' "
           "xmlns:d='http://schemas.xmlsoap.org/ws/2005/04/discovery'><s:Header>"
           "<a:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:To>"
           "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
           "<a:MessageID>urn:uuid:9e2c1a40-0000-4000-8000-000000000001</a:MessageID>"
           "<a:RelatesTo> " +
           relatesTo +
           " </a:RelatesTo></s:Header><s:Body><d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>" +
           address + "</a:Address></a:EndpointReference><d:Types>wsdp:Device pub:Computer</d:Types><d:XAddrs>" +
           xaddrs + "</d:XAddrs></d:ProbeMatch></d:ProbeMatches></s:Body></s:Envelope>";
}

// The same document behind a type declaration whose entity names a file.
std::string WithDoctype(const std::string& xml) {
    // The declaration goes just before the root element, after the XML declaration, where a
    // document type must stand.
    const std::size_t root = xml.find("<s:Envelope");
    return xml.substr(0, root) + "<!DOCTYPE s:Envelope [<!ENTITY e SYSTEM 'file:///etc/hostname'>]>" + xml.substr(root);
}

constexpr const char* Endpoint = "urn:uuid:0a0b0c0d-1111-4222-8333-444455556666";

TEST(WsdMessageTest, MatchesAndRequests) {
    // XAddrs comes back whole, with an IPv6 entry included; choosing one address is left to
    // WsdAddressOfHost.
    const auto match =
        ParseWsdMessage(ProbeMatches("urn:uuid:1", Endpoint, "http://10.0.0.2:5357/x http://[fe80::1]/"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->action, discovery::WsdProbeMatchesAction);
    EXPECT_EQ(match->relatesTo, "urn:uuid:1");
    EXPECT_EQ(match->endpoint, Endpoint);
    EXPECT_EQ(match->types, "wsdp:Device pub:Computer");
    EXPECT_EQ(match->xaddrs, "http://10.0.0.2:5357/x http://[fe80::1]/");

    // What the search sends reads back as what it means.
    const std::string id = NewWsdMessageId();
    // Version 4, variant 1, lower-case hex.
    const std::string_view uuid = WsdEndpointUuid(id);
    // Dashes must sit at 8, 13, 18 and 23; index 14 is the version nibble and index 19 holds the
    // variant, which must be 8, 9, a or b.
    ASSERT_EQ(uuid.size(), 36U) << id;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_EQ(uuid[i] == '-', dash) << id;
        EXPECT_TRUE(dash || std::string_view("0123456789abcdef").find(uuid[i]) != std::string_view::npos) << id;
    }
    EXPECT_EQ(uuid[14], '4') << id;
    EXPECT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos) << id;
    EXPECT_NE(id, NewWsdMessageId());
    // Each builder's output is parsed back, so any builder and parser that disagree fail here.
    const auto probe = ParseWsdMessage(BuildWsdProbe(id));
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->action, discovery::WsdProbeAction);
    EXPECT_EQ(probe->messageId, id);
    EXPECT_EQ(probe->types, discovery::WsdProbeTypes);
    const auto resolve = ParseWsdMessage(BuildWsdResolve(id, Endpoint));
    ASSERT_TRUE(resolve);
    EXPECT_EQ(resolve->action, discovery::WsdResolveAction);
    EXPECT_EQ(resolve->endpoint, Endpoint);
    const auto get = ParseWsdMessage(BuildWsdGet(id, Endpoint));
    ASSERT_TRUE(get);
    EXPECT_EQ(get->action, discovery::WsdGetAction);
}

TEST(WsdMessageTest, BadMessagesAreRefused) {
    const std::string good = ProbeMatches("urn:uuid:1", Endpoint, "http://10.0.0.2:5357/x");
    ASSERT_TRUE(ParseWsdMessage(good));
    ASSERT_TRUE(ParseWsdMessage(WithDoctype(good))) << "a type declaration alone is skipped";
    std::string oversize = good;
    // MaxWsdDatagramSize blanks are inserted ahead of the body, so the padding alone reaches the
    // limit.
    oversize.insert(oversize.find("<s:Body>"), discovery::MaxWsdDatagramSize, ' ');
    // Refused in turn: half a document, a missing closing tag, an oversize message, an endpoint
    // that is not a urn:uuid, one with a newline and markup, an unexpanded entity as endpoint, an
    // envelope with empty header and body, and plain text.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),
        good.substr(0, good.find("</s:Envelope>")),
        oversize,
        ProbeMatches("urn:uuid:1", "http://10.0.0.9/", "http://10.0.0.2:5357/x"),
        ProbeMatches("urn:uuid:1", "urn:uuid:0a0b\n<x>", "http://10.0.0.2:5357/x"),
        // The document type is skipped: its entity names no file and no uuid.
        WithDoctype(ProbeMatches("urn:uuid:1", "&e;", "http://10.0.0.2:5357/x")),
        "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Header/><s:Body/></s:Envelope>",
        "not xml at all",
    };
    for (const std::string& bad : cases)
        EXPECT_FALSE(ParseWsdMessage(bad)) << bad.substr(0, 300);
}

TEST(WsdMessageTest, MetadataGivesTheComputerNameAndAdminPage) {
    const std::string head =
        "<soap:Envelope xmlns:soap='http://www.w3.org/2003/05/soap-envelope' "
        "xmlns:wsdp='urn:dp' xmlns:pub='urn:pub' xmlns:wsx='urn:mex'><soap:Body><wsx:Metadata>";
    const std::string model =
        "<wsx:MetadataSection><wsdp:ThisModel><wsdp:Manufacturer>Maker</wsdp:Manufacturer>"
        "<wsdp:ModelName>NS-9</wsdp:ModelName><wsdp:PresentationUrl> /admin/ "
        "</wsdp:PresentationUrl></wsdp:ThisModel></wsx:MetadataSection>";
    const std::string device =
        "<wsx:MetadataSection><wsdp:ThisDevice><wsdp:FriendlyName>Computer HOMENAS"
        "</wsdp:FriendlyName></wsdp:ThisDevice></wsx:MetadataSection>";
    auto host = [](const std::string& computer) {
        return "<wsx:MetadataSection><wsdp:Relationship><wsdp:Host><pub:Computer>" + computer +
               "</pub:Computer></wsdp:Host></wsdp:Relationship></wsx:MetadataSection>";
    };
    const std::string tail = "</wsx:Metadata></soap:Body></soap:Envelope>";
    struct Case {
        std::string xml;
        const char* computer;
    };
    // Sections can come in any order; the computer name is the part of pub:Computer before "/",
    // and without a Relationship section it is empty while the rest still parses.
    const Case cases[] = {
        {head + device + model + host("HOMENAS/Workgroup:WORKGROUP") + tail, "HOMENAS"},
        {head + host("FILER/Domain:corp.example") + model + device + tail, "FILER"},
        {head + host("PLAIN") + model + tail, "PLAIN"},
        {head + device + model + tail, ""},
    };
    for (const Case& c : cases) {
        const auto metadata = ParseWsdMetadata(c.xml);
        ASSERT_TRUE(metadata) << c.xml;
        EXPECT_EQ(metadata->computerName, c.computer);
        EXPECT_EQ(metadata->manufacturer, "Maker");
        EXPECT_EQ(metadata->modelName, "NS-9");
        // The presentation URL loses its surrounding blanks but is not resolved, so it stays
        // "/admin/".
        EXPECT_EQ(metadata->presentationUrl, "/admin/");
    }
    // The friendly name is kept whole; only the computer name is cut at "/".
    EXPECT_EQ(ParseWsdMetadata(cases[0].xml)->friendlyName, "Computer HOMENAS");
    EXPECT_FALSE(ParseWsdMetadata(cases[0].xml.substr(0, 200)));
    EXPECT_FALSE(ParseWsdMetadata("<html><body/></html>"));
    // The padding of MaxDescriptionSize blanks makes the document larger than the limit, so it is
    // refused.
    EXPECT_FALSE(ParseWsdMetadata(head + std::string(discovery::MaxDescriptionSize, ' ') + tail));
    const auto attack = ParseWsdMetadata(
        "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'>"
        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
        "<!ENTITY f SYSTEM 'file:///etc/hostname'>]>" +
        head + host("&b;&f;") + tail);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->computerName.find("aaaa"), std::string::npos);
}

TEST(WsdMessageTest, OnlyAnAddressOnTheHostIsFollowed) {
    struct Case {
        const char* xaddrs;
        const char* followed;
    };
    // Entries split on any whitespace, including tabs; the first plain-HTTP URL whose host is the
    // sender's address is chosen, and IPv6, other hosts, https and names give an empty result.
    const Case cases[] = {
        {"http://10.0.0.2:5357/x", "http://10.0.0.2:5357/x"},
        {" http://[fe80::1]:5357/x\thttp://10.0.0.2:5357/y ", "http://10.0.0.2:5357/y"},
        {"http://10.0.0.9:5357/x", ""},
        {"https://10.0.0.2/x", ""},
        {"http://host.local:5357/x", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WsdAddressOfHost(c.xaddrs, "10.0.0.2"), c.followed) << c.xaddrs;
}

// Without a fetch (the XAddrs name another host, which is never asked): which
// matches the search takes.
TEST(WsdSearchTest, TakesOnlyMatchesToItsOwnProbeOncePerCycle) {
    WsdSearch search;
    auto probeId = [&search] {
        const auto requests = search.Requests(0);
        EXPECT_EQ(requests.size(), 1U);
        // Requests(0) yields one probe sent to WsdPort; its MessageID is read back so the matches
        // can relate to it.
        EXPECT_EQ(requests[0].target.port(), discovery::WsdPort);
        return ParseWsdMessage(requests[0].bytes).value_or(WsdMessage{}).messageId;
    };
    const std::string first = probeId();
    ASSERT_FALSE(first.empty());
    auto accept = [&search](const std::string& relatesTo) {
        const std::string match = ProbeMatches(relatesTo, Endpoint, "http://10.0.0.9:5357/x");
        DeviceEntry entry;
        const bool taken = search.Accept(match.c_str(), match.size(), "10.0.0.2", 0, entry);
        return taken ? std::string(DeviceText(entry.device_id)) + " " + std::string(DeviceText(entry.ip_address)) +
                           " " + std::string(DeviceText(entry.host_name))
                     : "(refused)";
    };
    EXPECT_EQ(accept("urn:uuid:not-ours"), "(refused)");
    // The 36-character uuid comes back as its first 31 characters, so the test pins the length of
    // the device id field.
    EXPECT_EQ(accept(first), "0a0b0c0d-1111-4222-8333-4444555 10.0.0.2 ");
    EXPECT_EQ(accept(first), "(refused)") << "once per cycle";
    // After a reset, the next Requests call starts a new cycle with a fresh probe, and the same
    // endpoint is taken once again.
    search.ResetLastDevice();
    const std::string second = probeId();
    EXPECT_NE(second, first) << "a fresh MessageID each cycle";
    EXPECT_EQ(accept(second), "0a0b0c0d-1111-4222-8333-4444555 10.0.0.2 ");
}

} // namespace
