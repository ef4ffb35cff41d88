/*
 * Tests ParseSsdpMessage, which turns an SSDP search response or NOTIFY into a DeviceEntry, and
 * the IPv4 checks it relies on. Accepted messages are built by editing one base response or one
 * NOTIFY, and every entry field is compared with an expected set. A second list of edits must each
 * be refused. Further tests pin down which address texts count as canonical or as a device
 * address, and show that binary or cut-off input is parsed within its bytes.
 */
#include "discovery/SsdpMessage.h"

#include <gtest/gtest.h>

#include <string>

#include "discovery/Ipv4Address.h"

namespace {

// The device id is the text between "uuid:" and "::" in USN. The address is the LOCATION host. The
// version follows the '/' in SERVER's first comma part, and the third comma part splits on '/'
// into vendor, host, product and the rest.
const std::string Response =
    "HTTP/1.1 200 OK\r\n"
    "CACHE-CONTROL: max-age=1800\r\n"
    "LOCATION: http://192.168.1.30:8080/desc.xml\r\n"
    "SERVER: NUXA/2.1, UPnP/1.0, VendorA/NAS-1/HD100/rev2/b\r\n"
    "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
    "USN: uuid:0011-22::upnp:rootdevice\r\n"
    "\r\n";

// Replaces the first match only. A typo in from fails the test, so a message cannot silently stay
// unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// NTS: is followed directly by nts, so the caller controls the blanks before the value.
std::string Notify(const std::string& nts) {
    return "NOTIFY * HTTP/1.1\r\n"
           "HOST: 239.143.255.250:1900\r\n"
           "NT: upnp:rootdevice\r\n"
           "NTS:" +
           nts +
           "\r\n"
           "SERVER: NUXA/2.1, UPnP/1.0, VendorA/NAS-1/HD100\r\n"
           "USN: uuid:0011-22::upnp:rootdevice\r\n\r\n";
}

struct Expected {
    std::string id, ip, version, vendor, host, product, extra;
    int kind;
};

struct SsdpCase {
    std::string name;
    std::string message;
    Expected expected;
};

void PrintTo(const SsdpCase& c, std::ostream* out) { *out << c.name; }

class AcceptedSsdpTest : public ::testing::TestWithParam<SsdpCase> {};

TEST_P(AcceptedSsdpTest, Fields) {
    const SsdpCase& c = GetParam();
    DeviceEntry entry;
    ASSERT_TRUE(ParseSsdpMessage(c.message, "10.0.0.9", entry));
    EXPECT_EQ(DeviceText(entry.device_id), c.expected.id);
    EXPECT_EQ(DeviceText(entry.ip_address), c.expected.ip);
    EXPECT_EQ(DeviceText(entry.os_version), c.expected.version);
    EXPECT_EQ(DeviceText(entry.vendor), c.expected.vendor);
    EXPECT_EQ(DeviceText(entry.host_name), c.expected.host);
    EXPECT_EQ(DeviceText(entry.product), c.expected.product);
    EXPECT_EQ(DeviceText(entry.extra_info), c.expected.extra);
    EXPECT_EQ(entry.kind, c.expected.kind);
    EXPECT_EQ(entry.lifetime, 60);
    EXPECT_EQ(entry.age, 0);
}

// A response gives kind 1, and the address comes from LOCATION, not from the sender 10.0.0.9.
const Expected Full{"0011-22", "192.168.1.30", "2.1", "VendorA", "NAS-1", "HD100", "rev2/b", 1};
const std::string ServerLine = "VendorA/NAS-1/HD100/rev2/b";

INSTANTIATE_TEST_SUITE_P(
    Messages, AcceptedSsdpTest,
    ::testing::Values(
        SsdpCase{"Response", Response, Full},
        SsdpCase{"TwoPieces",
                 Replace(Response, ServerLine, "VendorA/NAS-1"),
                 {"0011-22", "192.168.1.30", "2.1", "VendorA", "", "", "", 1}},
        SsdpCase{"ThreePieces",
                 Replace(Response, ServerLine, "VendorA/NAS-1/HD100"),
                 {"0011-22", "192.168.1.30", "2.1", "VendorA", "NAS-1", "HD100", "", 1}},
        SsdpCase{"NoSlashInProduct",
                 Replace(Response, ServerLine, "VendorA"),
                 {"0011-22", "192.168.1.30", "2.1", "", "", "", "", 1}},
        SsdpCase{"ServerWithoutCommas",
                 Replace(Response, "NUXA/2.1, UPnP/1.0, " + ServerLine, "NUXA/2.1"),
                 {"0011-22", "192.168.1.30", "", "", "", "", "", 1}},
        SsdpCase{"ServerWithOneComma",
                 Replace(Response, "UPnP/1.0, " + ServerLine, "UPnP/1.0"),
                 {"0011-22", "192.168.1.30", "2.1", "", "", "", "", 1}},
        SsdpCase{"NoServer",
                 Replace(Response, "SERVER:", "X-SERVER-GONE"),
                 {"0011-22", "192.168.1.30", "", "", "", "", "", 1}},
        SsdpCase{"LowerCaseLocationUsesSender",
                 Replace(Response, "LOCATION:", "Location:"),
                 {"0011-22", "10.0.0.9", "2.1", "VendorA", "NAS-1", "HD100", "rev2/b", 1}},
        SsdpCase{"UrlWithoutPort", Replace(Response, "192.168.1.30:8080/desc.xml", "192.168.1.30/desc.xml"), Full},
        SsdpCase{"UrlWithoutPath", Replace(Response, "192.168.1.30:8080/desc.xml", "192.168.1.30"), Full},
        SsdpCase{"LongProductPartCutTo63",
                 Replace(Response, ServerLine,
                         std::string(19, 'v') + "/" + std::string(19, 'h') + "/" + std::string(19, 'p') + "/" +
                             std::string(20, 'e')),
                 {"0011-22", "192.168.1.30", "2.1", std::string(19, 'v'), std::string(19, 'h'), std::string(19, 'p'),
                  "eee", 1}},
        SsdpCase{"ValuesCutTo31",
                 Replace(Response, "uuid:0011-22::", "uuid:" + std::string(40, 'u') + "::"),
                 {std::string(31, 'u'), "192.168.1.30", "2.1", "VendorA", "NAS-1", "HD100", "rev2/b", 1}},
        SsdpCase{"RepeatedHeadersFirstWins",
                 Replace(Replace(Response, "USN:", "LOCATION: http://10.9.9.9:1/\r\nUSN: uuid:first::x\r\nUSN:"),
                         "SERVER:", "SERVER: NUXA/9, a, W/X/Y/Z\r\nSERVER:"),
                 {"first", "192.168.1.30", "9", "W", "X", "Y", "Z", 1}},
        SsdpCase{"Alive", Notify(" ssdp:alive"), {"0011-22", "10.0.0.9", "2.1", "VendorA", "NAS-1", "HD100", "", 2}},
        SsdpCase{"ByebyeAfterBlanksAndTabs",
                 Notify(" \t \t ssdp:byebye"),
                 {"0011-22", "10.0.0.9", "2.1", "VendorA", "NAS-1", "HD100", "", 4}},
        SsdpCase{
            "OtherNts", Notify(" ssdp:update"), {"0011-22", "10.0.0.9", "2.1", "VendorA", "NAS-1", "HD100", "", 0}}),
    [](const auto& info) { return info.param.name; });

// Each message misses one thing the parser requires, or has a value it refuses, and must return
// false.
TEST(SsdpMessageTest, MalformedMessagesAreDropped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NoMark", Replace(Replace(Response, "NUXA/2.1", "OTHER/2.1"), "HTTP", "HTTP")},
        {"OwnSearchRequest",
         "M-SEARCH * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\nST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
         "MAN: \"ssdp:discover\"\r\nMX: 3\r\n\r\n"},
        {"NoUsn", Replace(Response, "USN:", "XSN:")},
        {"UuidWithoutColons", Replace(Response, "uuid:0011-22::upnp:rootdevice", "uuid:0011-22")},
        {"UsnWithoutUuid", Replace(Response, "uuid:", "uid:")},
        {"LocationWithoutSlashes", Replace(Response, "http://", "http:")},
        {"LocationHostNotAnAddress", Replace(Response, "192.168.1.30", "nas.local")},
        {"LocationHostTooLong", Replace(Response, "192.168.1.30", "192.168.1.300")},
        {"LocationHostFiveParts", Replace(Response, "192.168.1.30", "1.2.3.4.5")},
        {"LocationEmptyHost", Replace(Response, "192.168.1.30", "")},
        {"NotifyWithoutRootdevice",
         Replace(Replace(Notify(" ssdp:alive"), "upnp:rootdevice", "x"), "upnp:rootdevice", "x")},
        {"NotifyWithoutNts", Replace(Notify(" ssdp:alive"), "NTS:", "NTX:")},
        {"NeitherResponseNorNotify", Replace(Response, "HTTP/1.1 200 OK", "GET / HTTP/1.1")},
        {"Empty", ""},
    };
    for (const auto& [name, message] : cases) {
        DeviceEntry entry;
        EXPECT_FALSE(ParseSsdpMessage(message, "10.0.0.9", entry)) << name;
    }
}

TEST(SsdpMessageTest, AddressesFollowTheOneIPv4Rule) {
    struct Case {
        const char* text;
        bool canonical;
        bool device;
    };
    const Case cases[] = {
        {"192.168.1.30", true, true},     {"10.77.0.1", true, true},        {"223.255.255.254", true, true},
        {"0.0.0.0", true, false},         {"127.0.0.1", true, false},       {"127.1.2.3", true, false},
        {"239.143.255.250", true, false}, {"255.255.255.255", true, false}, {"240.0.0.1", true, false},
        {"10.077.0.1", false, false},     {"192.168.01.20", false, false},  {"", false, false},
        {"1.2.3", false, false},          {"1.2.3.4.", false, false},       {"256.1.1.1", false, false},
        {"1.2.3.4 ", false, false},       {"0x7f.0.0.1", false, false},     {"192.168.1.30/desc.xml", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCanonicalIPv4(c.text), c.canonical) << c.text;
        EXPECT_EQ(IsDeviceAddress(c.text), c.device) << c.text;
    }
    // The view is 15 bytes with a zero in the middle, and the whole view is checked rather than
    // stopping at the zero.
    EXPECT_FALSE(IsCanonicalIPv4(std::string_view("1.2.3.4\0;reboot", 15)));

    // A leading zero in LOCATION would make a second row for one device.
    DeviceEntry entry;
    // The sender matches the address, yet the message is still refused.
    EXPECT_FALSE(ParseSsdpMessage(Replace(Response, "192.168.1.30", "192.168.001.30"), "192.168.1.30", entry));
}

TEST(SsdpMessageTest, BinaryAndUnterminatedInputStaysInBounds) {
    // A LOCATION URL that runs to the end, CR without LF, bytes above 127.
    const std::string tail = "HTTP NUXA USN: uuid:\xff\xfe::\rLOCATION: http://10.1.2.3";
    DeviceEntry entry;
    ASSERT_TRUE(ParseSsdpMessage(tail, "10.0.0.9", entry));
    EXPECT_EQ(DeviceText(entry.ip_address), "10.1.2.3");
    EXPECT_EQ(DeviceText(entry.device_id), "\xff\xfe");
    // SERVER with its second comma as the very last byte.
    EXPECT_TRUE(ParseSsdpMessage("HTTP NUXA USN: uuid:a:: SERVER: NUXA/1,2,", "10.0.0.9", entry));
    EXPECT_EQ(DeviceText(entry.os_version), "1");
}

} // namespace
