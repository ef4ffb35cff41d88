/*
 * Tests the DNS-SD side of discovery. It covers the functions that turn resolved services into a
 * device entry (TxtValue, CleanDeviceText, NormaliseMac and BuildDnssdEntry with its admin URL
 * choice), and how DnssdSearch behaves when no system bus is reachable. Service builds one
 * resolved service on host HomeNAS.local, so each case varies only the type, port, TXT items and
 * address. Most tests are tables of input and expected output, with nullptr or an empty string
 * marking a refusal.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "discovery/DiscoveryLog.h"
#include "discovery/DnssdRecord.h"
#include "discovery/DnssdSearch.h"

namespace {

using namespace std::string_literals;

DnssdService Service(std::string type, std::uint16_t port, std::vector<std::string> txt,
                     std::string address = "192.168.1.20") {
    return {std::move(type), "HomeNAS.local", std::move(address), port, std::move(txt)};
}

TEST(DnssdRecordTest, TxtValues) {
    const std::vector<std::string> txt = {"flag", "Vendor=First", "vendor=Second", "model=", "path=/a=b", "=x"};
    // Keys match regardless of case and the first matching item wins, so VENDOR finds First. An
    // empty value after = is still a value.
    EXPECT_EQ(TxtValue(txt, "VENDOR").value_or("-"), "First");
    EXPECT_EQ(TxtValue(txt, "model").value_or("-"), "");
    // Only the first = separates key from value.
    EXPECT_EQ(TxtValue(txt, "path").value_or("-"), "/a=b");
    // A bare key such as flag gives no value, the same as an absent key.
    EXPECT_FALSE(TxtValue(txt, "flag"));
    EXPECT_FALSE(TxtValue(txt, "serial"));
    EXPECT_FALSE(TxtValue({"flag", "flag=late"}, "flag")); // the first item of a key decides

    struct Case {
        std::string text;
        const char* clean; // nullptr: refused
    };
    // Spaces are trimmed and text is cut to 31 bytes. Empty or blank text, control characters (C1
    // and DEL included), an embedded NUL and malformed UTF-8 are refused. Ten three-byte
    // characters make 30 bytes, because an eleventh would reach 33.
    const Case cases[] = {
        {"  Home NAS ", "Home NAS"},
        {"家庭存储", "家庭存储"},
        {std::string(40, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // Cut before a character that would not fit whole: ten three-byte characters.
        {"存存存存存存存存存存存", "存存存存存存存存存存"},
        {"", nullptr},
        {"   ", nullptr},
        {"a\nb", nullptr},
        {"a\x7f", nullptr},
        {"a\0b"s, nullptr},
        {"\xc2\x85next line", nullptr},
        {"bad \xff byte", nullptr},
        {"overlong \xc0\xaf", nullptr},
        {"surrogate \xed\xa0\x80", nullptr},
        {"cut \xe5\xae", nullptr},
        {std::string(40, 'a') + "\x01", nullptr}, // a control character past the cut still counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanDeviceText(c.text).value_or("(refused)"), c.clean ? c.clean : "(refused)") << c.text;
}

TEST(DnssdRecordTest, MacAddresses) {
    struct Case {
        const char* text;
        const char* mac; // nullptr: refused
    };
    // Colons, dashes or no separators are accepted, but not mixed. Hex digits become lower case,
    // and only the first address of a list joined by | or , is used. All-zero, broadcast and
    // multicast addresses are refused.
    const Case cases[] = {
        {"00:11:32:AA:bb:0C", "00:11:32:aa:bb:0c"},
        {"00-11-32-aa-bb-0c", "00:11:32:aa:bb:0c"},
        {"001132aabb0c", "00:11:32:aa:bb:0c"},
        {"00:11:32:aa:bb:0c|00:11:32:aa:bb:0d", "00:11:32:aa:bb:0c"},
        {"00:11:32:aa:bb:0c,00:11:32:aa:bb:0d", "00:11:32:aa:bb:0c"},
        {"00:11-32:aa:bb:0c", nullptr},
        {"00:11:32:aa:bb", nullptr},
        {"00:11:32:aa:bb:0c:", nullptr},
        {"00:11:32:aa:bb:0g", nullptr},
        {"0x:11:32:aa:bb:0c", nullptr},
        {"00:00:00:00:00:00", nullptr},
        {"ff:ff:ff:ff:ff:ff", nullptr},
        {"01:00:5e:00:00:fb", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseMac(c.text).value_or("(refused)"), c.mac ? c.mac : "(refused)") << c.text;
}

TEST(DnssdRecordTest, EntryOfAHost) {
    // Three services of one host merge into one entry. The host name, lowered, becomes the
    // identifier, and its first label becomes the host name. The web service's TXT gives vendor,
    // model and the first MAC, and its port and path give the admin URL.
    const auto entry = BuildDnssdEntry({
        Service("_smb._tcp", 445, {}),
        Service("_device-info._tcp", 0, {"model=DevInfoModel"}),
        Service("_http._tcp", 5000,
                {"vendor=Example", "model=NS-220", "mac_address=00:11:32:AA:BB:CC|00:11:32:AA:BB:CD",
                 "secure_admin_port=5001", "admin_port=5000", "path=/"}),
    });
    ASSERT_TRUE(entry);
    EXPECT_EQ(DeviceText(entry->device_id), "homenas.local");
    EXPECT_EQ(DeviceText(entry->ip_address), "192.168.1.20");
    EXPECT_EQ(DeviceText(entry->host_name), "homenas");
    EXPECT_EQ(DeviceText(entry->vendor), "Example");
    EXPECT_EQ(DeviceText(entry->product), "NS-220");
    EXPECT_EQ(DeviceText(entry->mac), "00:11:32:aa:bb:cc");
    EXPECT_EQ(AdminUrl(*entry), "http://192.168.1.20:5000/");
    EXPECT_EQ(entry->sources, DEVICE_SOURCE_DNSSD);
    EXPECT_EQ(entry->kind, DEVICE_KIND_RESPONSE);

    // A model of the web record's is believed before the device-info one,
    // whatever order the services resolved in; without it device-info's counts.
    const auto smbOnly = BuildDnssdEntry(
        {Service("_device-info._tcp", 0, {"model=DevInfoModel"}), Service("_smb._tcp", 445, {"model=Hostile\x01"})});
    ASSERT_TRUE(smbOnly);
    EXPECT_EQ(DeviceText(smbOnly->product), "DevInfoModel");
    EXPECT_EQ(AdminUrl(*smbOnly), "");
    EXPECT_EQ(DeviceText(smbOnly->vendor), "");

    DnssdService trailingDot = Service("_smb._tcp", 445, {});
    // A trailing dot is dropped and the name lowered before it becomes the identifier.
    trailingDot.hostName = "Box.Local.";
    EXPECT_EQ(DeviceText(BuildDnssdEntry({trailingDot})->device_id), "box.local");

    // Unspecified, multicast and loopback addresses, a leading-zero octet, a host name instead of
    // an address, and empty text each give no entry.
    for (const char* badAddress : {"0.0.0.0", "224.0.0.251", "127.0.0.1", "10.0.0.01", "box.local", ""})
        EXPECT_FALSE(BuildDnssdEntry({Service("_smb._tcp", 445, {}, badAddress)})) << badAddress;
    // A host name with a control character, invalid UTF-8, nothing before the domain, or an
    // embedded NUL gives no entry, as does an empty service list.
    for (const std::string& badHost : {"box\n.local"s, "b\xffox.local"s, ""s, "\0.local"s}) {
        DnssdService service = Service("_smb._tcp", 445, {});
        service.hostName = badHost;
        EXPECT_FALSE(BuildDnssdEntry({service})) << badHost;
    }
    EXPECT_FALSE(BuildDnssdEntry({}));
}

TEST(DnssdRecordTest, AdminPage) {
    struct Case {
        std::vector<DnssdService> services;
        const char* url; // "": none
    };
    // An https service is preferred over http, and a web service's own port beats admin_port.
    // Without a web service, secure_admin_port beats admin_port. Port 80 is left out of the URL.
    const Case cases[] = {
        {{Service("_http._tcp", 5000, {"path=/webman/index.cgi"})}, "http://192.168.1.20:5000/webman/index.cgi"},
        {{Service("_http._tcp", 80, {})}, "http://192.168.1.20/"},
        {{Service("_http._tcp", 5000, {}), Service("_https._tcp", 5001, {"path=/admin"})},
         "https://192.168.1.20:5001/admin"},
        {{Service("_http._tcp", 8080, {"admin_port=5000"})}, "http://192.168.1.20:8080/"},
        {{Service("_smb._tcp", 445, {"admin_port=5000", "secure_admin_port=5001"})}, "https://192.168.1.20:5001/"},
        {{Service("_smb._tcp", 445, {"admin_port=5000"})}, "http://192.168.1.20:5000/"},
        // A path that does not stay on the resolved address, or is no plain
        // path, leaves the service out; the TXT ports are the next choice.
        {{Service("_http._tcp", 5000, {"path=//10.9.9.9/", "admin_port=5002"})}, "http://192.168.1.20:5002/"},
        {{Service("_http._tcp", 5000, {"path=@10.9.9.9/"})}, ""},
        {{Service("_http._tcp", 5000, {"path=/a b"})}, ""},
        {{Service("_http._tcp", 5000, {"path=/\r\nX: y"})}, ""},
        {{Service("_http._tcp", 5000, {"path=/\xe5\xae\xb6"})}, ""},
        {{Service("_http._tcp", 5000, {"path=/" + std::string(300, 'a')})}, ""},
        {{Service("_http._tcp", 0, {})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=0"})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=65536"})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=+80"})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=080"})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=80x"})}, ""},
        {{Service("_smb._tcp", 445, {"admin_port=10.9.9.9:80"})}, ""},
    };
    // Every case must still give an entry, because a refused admin page only leaves the URL empty.
    // TXT ports must be plain decimal from 1 to 65535, with no sign, leading zero or trailing
    // text.
    for (const Case& c : cases) {
        const auto entry = BuildDnssdEntry(c.services);
        ASSERT_TRUE(entry);
        EXPECT_EQ(AdminUrl(*entry), c.url) << c.services.front().txt.size();
    }
}

// Without a system bus there is no daemon to wait for: one line says so, and
// a cycle and the stop find nothing running. A bus that does not exist also
// keeps the test from ever asking this machine's avahi-daemon.
TEST(DnssdSearchTest, WithoutSystemBus) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/nimbrel-dnssd-test", 1);
    const std::string path = ::testing::TempDir() + "dnssd-log-" + std::to_string(getpid()) + ".txt";
    SetDiscoveryLog(path.c_str());
    {
        // Any report fails the test. Start, StartCycle and Exit must each return with no daemon,
        // and leaving the scope destroys the search before the log is switched off.
        DnssdSearch search([](const DeviceEntry&) { ADD_FAILURE() << "reported without a daemon"; });
        search.Start();
        search.StartCycle();
        search.Exit();
    }
    // The log is switched off before the file is read and removed.
    SetDiscoveryLog(nullptr);
    std::stringstream log;
    log << std::ifstream(path).rdbuf();
    std::remove(path.c_str());
    EXPECT_NE(log.str().find("DNS-SD : No avahi-daemon Reachable, DNS-SD Search Off"), std::string::npos) << log.str();
}

} // namespace
