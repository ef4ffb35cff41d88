/*
 * Unit and lab tests for the HTTP and SSDP side of discovery: URL parsing and resolution,
 * private-address checks, SSDP search answers, UPnP device descriptions, raw HTTP answers, and the
 * description fetch and POST. The lab tests run a CannedServer thread on extra loopback addresses
 * and pair each expected fetch outcome with what the server saw. The server serves its canned
 * answers in order, one per connection, so each fetch's redirects use up answers in sequence.
 * CannedServer's Requests() lets a test check the bytes a client actually sent.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "discovery/DescriptionFetch.h"
#include "discovery/HttpUrl.h"
#include "discovery/Ipv4Address.h"
#include "discovery/Protocol.h"
#include "discovery/StandardSsdpMessage.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

TEST(HttpUrlTest, ParseAndResolve) {
    // The scheme comes back lower-cased and the fragment is dropped, while the query stays part of
    // path.
    const auto url = ParseHttpUrl("HTTP://192.168.1.20:5000/webman/index.cgi?x=1#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "http");
    EXPECT_EQ(url->host, "192.168.1.20");
    EXPECT_EQ(url->port, 5000);
    EXPECT_EQ(url->path, "/webman/index.cgi?x=1");
    EXPECT_EQ(ParseHttpUrl("https://10.0.0.1")->port, 443);
    // Each of these is refused: a non-HTTP scheme, a host name instead of an address, user info,
    // port 0 or 65536, an empty port, a blank in the path, a leading-zero octet, a CR LF in the
    // path, and a non-URL.
    for (const char* bad : {"ftp://10.0.0.1/", "http://nas.local/", "http://user@10.0.0.1/", "http://10.0.0.1:0/",
                            "http://10.0.0.1:65536/", "http://10.0.0.1:/", "http://10.0.0.1/a b", "http://10.0.0.01/",
                            "http://10.0.0.1/\r\nX: y", "javascript:alert(1)"}) {
        EXPECT_FALSE(ParseHttpUrl(bad)) << bad;
    }

    struct Case {
        const char* base;
        const char* reference;
        const char* resolved; // nullptr: not usable
    };
    // Relative references resolve against the base's directory, so "index.html" on /desc/root.xml
    // gives /desc/index.html; a default port 80 is left out of the result; network-path and empty
    // references, and a bad base, give nothing.
    const Case cases[] = {
        {"http://10.0.0.2:49152/desc/root.xml", "/admin/", "http://10.0.0.2:49152/admin/"},
        {"http://10.0.0.2:49152/desc/root.xml", "index.html", "http://10.0.0.2:49152/desc/index.html"},
        {"http://10.0.0.2:49152/desc/root.xml", "http://10.0.0.2:5000/", "http://10.0.0.2:5000/"},
        {"http://10.0.0.2:80/desc.xml", "http://10.0.0.2:80/", "http://10.0.0.2/"},
        {"http://10.0.0.2/desc.xml", "//10.0.0.9/", nullptr},
        {"http://10.0.0.2/desc.xml", "", nullptr},
        {"not a url", "/admin", nullptr},
    };
    for (const Case& c : cases) {
        const auto resolved = ResolveHttpUrl(c.base, c.reference);
        // value_or turns an empty result into "(none)" so one comparison covers both usable and
        // refused cases.
        EXPECT_EQ(resolved.value_or("(none)"), c.resolved ? c.resolved : "(none)") << c.base << " + " << c.reference;
    }
    EXPECT_TRUE(IsUrlOfHost("http://10.0.0.2:5000/", "10.0.0.2"));
    EXPECT_FALSE(IsUrlOfHost("http://10.0.0.20:5000/", "10.0.0.2"));
    EXPECT_FALSE(IsUrlOfHost("", "10.0.0.2"));
}

TEST(Ipv4AddressTest, PrivateOrLinkLocal) {
    for (const char* yes : {"10.0.0.1", "172.16.0.1", "172.31.255.254", "192.168.1.1", "169.254.3.4"}) {
        EXPECT_TRUE(IsPrivateOrLinkLocal(yes)) << yes;
    }
    // The 172 range is checked at both ends (172.15 and 172.32 fall outside 172.16 to 172.31);
    // loopback, a leading-zero octet and the empty string are refused too.
    for (const char* no : {"172.15.0.1", "172.32.0.1", "192.169.0.1", "8.8.8.8", "127.0.0.1", "10.0.0.01", ""}) {
        EXPECT_FALSE(IsPrivateOrLinkLocal(no)) << no;
    }
}

TEST(StandardSsdpMessageTest, AnswerHeaders) {
    // Header names match in any case, the LOCATION value loses its surrounding blanks, and the
    // uuid is taken from the USN without its prefix (matched in any case) and without its
    // "::upnp:rootdevice" suffix.
    const auto answer = ParseStandardSsdpAnswer(
        "HTTP/1.1 200 OK\r\ncache-control: max-age=1800\r\nlocation:  http://10.0.0.2:5000/description.xml \r\n"
        "st: upnp:rootdevice\r\nusn: UUID:73796E6F-6473-6D00-0000-001132aabbcc::upnp:rootdevice\r\n\r\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->location, "http://10.0.0.2:5000/description.xml");
    EXPECT_EQ(answer->uuid, "73796E6F-6473-6D00-0000-001132aabbcc");
    // Refused: a NOTIFY instead of a status line, a missing LOCATION, a missing USN, and a USN
    // that is not a uuid.
    for (const char* bad :
         {"NOTIFY * HTTP/1.1\r\nLOCATION: http://10.0.0.2/\r\nUSN: uuid:a\r\n\r\n",
          "HTTP/1.1 200 OK\r\nUSN: uuid:a\r\n\r\n", "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.2/\r\n\r\n",
          "HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.2/\r\nUSN: urn:x\r\n\r\n"}) {
        EXPECT_FALSE(ParseStandardSsdpAnswer(bad)) << bad;
    }
}

TEST(StandardSsdpMessageTest, DescriptionGivesNamesAndTheResolvedAdminPage) {
    const std::string device =
        "<device><friendlyName> Home NAS </friendlyName><manufacturer>Maker</manufacturer><modelName>NS-9</modelName>"
        "<UDN>uuid:1234-abcd</UDN><presentationURL>admin/</presentationURL></device>";
    const std::string prefixed =
        "<u:friendlyName>Home NAS</u:friendlyName><u:manufacturer>Maker</u:manufacturer><u:modelName>NS-9</u:modelName>"
        "<u:UDN>uuid:1234-abcd</u:UDN><u:presentationURL>admin/</u:presentationURL>";
    struct Case {
        std::string xml;
        const char* presentation;
    };
    const Case cases[] = {
        {"<root xmlns='urn:schemas-upnp-org:device-1-0'><URLBase>http://10.0.0.2:5000/</URLBase>" + device + "</root>",
         "http://10.0.0.2:5000/admin/"},
        {"<root>" + device + "</root>", "http://10.0.0.2:49152/admin/"},
        {"<u:root xmlns:u='urn:schemas-upnp-org:device-1-0'><u:device>" + prefixed + "</u:device></u:root>",
         "http://10.0.0.2:49152/admin/"},
    };
    for (const Case& c : cases) {
        const auto description = ParseDeviceDescription(c.xml, "http://10.0.0.2:49152/desc.xml");
        ASSERT_TRUE(description) << c.xml;
        EXPECT_EQ(description->friendlyName, "Home NAS");
        EXPECT_EQ(description->manufacturer, "Maker");
        EXPECT_EQ(description->modelName, "NS-9");
        EXPECT_EQ(description->udn, "1234-abcd");
        EXPECT_EQ(description->presentationUrl, c.presentation) << c.xml;
    }
    // A truncated document and a root without a device are both refused.
    EXPECT_FALSE(ParseDeviceDescription("<root><device>", "http://10.0.0.2/"));
    EXPECT_FALSE(ParseDeviceDescription("<html/>", "http://10.0.0.2/"));
}

// Entities are never expanded: neither a file nor a billion laughs.
TEST(StandardSsdpMessageTest, EntitiesAreNotExpanded) {
    const std::string xml =
        "<?xml version='1.0'?><!DOCTYPE root [<!ENTITY file SYSTEM 'file:///etc/passwd'>"
        "<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]>"
        "<root><device><friendlyName>&file;</friendlyName><modelName>&b;</modelName></device></root>";
    const auto description = ParseDeviceDescription(xml, "http://10.0.0.2/");
    ASSERT_TRUE(description);
    // The checks look for text that expansion would have produced: the "root:" line of the named
    // file, or a run of the repeated letters.
    EXPECT_EQ(description->friendlyName.find("root:"), std::string::npos);
    EXPECT_EQ(description->modelName.find("aaaa"), std::string::npos);
}

TEST(DescriptionFetchTest, HttpAnswers) {
    // The body is cut to Content-Length, so 3 keeps "abc" of "abcdef".
    auto answer = ParseHttpAnswer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "abc");
    answer = ParseHttpAnswer("HTTP/1.0 302 Found\r\nlocation: /x.xml\r\n\r\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_EQ(answer->location, "/x.xml");
    // Refused: a body shorter than Content-Length, no end of headers, a chunked body, a non-HTTP
    // status line, and a non-numeric status.
    for (const char* bad : {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", "HTTP/1.1 200 OK\r\n",
                            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
                            "SSH-2.0-x\r\n\r\n", "HTTP/1.1 2x0 OK\r\n\r\n"}) {
        EXPECT_FALSE(ParseHttpAnswer(bad)) << bad;
    }
}

// A one-connection-at-a-time TCP server on the device's address that
// answers each request with the next of its canned answers (an empty one:
// accept and say nothing).
class CannedServer {
public:
    CannedServer(const std::string& address, int port, std::vector<std::string> answers)
        : answers(std::move(answers)), listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &local.sin_addr);
        // bound records failure instead of asserting, because a constructor cannot use ASSERT;
        // tests check it themselves.
        bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                ::listen(listener, 4) == 0;
        thread = std::thread([this] { Serve(); });
    }
    ~CannedServer() {
        ::shutdown(listener, SHUT_RDWR);
        thread.join();
        ::close(listener);
    }
    bool bound = false;
    int served = 0;
    // The first bytes of each request served.
    std::vector<std::string> Requests() {
        std::lock_guard guard(requestsLock);
        return requests;
    }

private:
    void Serve() {
        // Each answer is used for exactly one connection, so a client that makes fewer connections
        // leaves the rest unserved.
        for (const std::string& answer : answers) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                return;
            ++served;
            char request[2048];
            // A single recv stores only what arrives first, up to 2048 bytes; a failed or empty
            // read is stored as an empty string.
            const ssize_t length = ::recv(connection, request, sizeof request, 0);
            {
                std::lock_guard guard(requestsLock);
                requests.emplace_back(request, length > 0 ? static_cast<std::size_t>(length) : 0);
            }
            // For an empty answer this recv blocks until the client closes or resets the
            // connection, which tests the client's timeout and cancel.
            if (answer.empty()) {
                char ignored;
                (void)::recv(connection, &ignored, 1, 0); // until the client gives up
            } else {
                (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(connection);
        }
    }
    std::vector<std::string> answers;
    std::mutex requestsLock;
    std::vector<std::string> requests;
    int listener;
    std::thread thread;
};

class DescriptionFetchLabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both addresses are added to lo as /32 so CannedServer can bind to them and they count as
        // private addresses on the host.
        REQUIRE_PRIVATE_NETWORK();
        ASSERT_TRUE(testnet::RunIp({"addr", "replace", "192.168.7.2/32", "dev", "lo"}));
        ASSERT_TRUE(testnet::RunIp({"addr", "replace", "192.168.7.3/32", "dev", "lo"}));
    }
};

TEST_F(DescriptionFetchLabTest, BoundsHold) {
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\n<root/>";
    {
        CannedServer server("192.168.7.2", 8080, {"HTTP/1.1 301 Moved\r\nLocation: /real.xml\r\n\r\n", ok});
        ASSERT_TRUE(server.bound);
        EXPECT_EQ(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.2").value_or("(none)"), "<root/>")
            << "a redirect on the same host is followed";
    }
    {
        CannedServer server("192.168.7.2", 8080, {"HTTP/1.1 302 Found\r\nLocation: http://192.168.7.3:8080/\r\n\r\n"});
        CannedServer other("192.168.7.3", 8080, {ok});
        EXPECT_FALSE(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.2")) << "redirect off the host";
        // served being 0 shows the other host was never even contacted.
        EXPECT_EQ(other.served, 0);
    }
    {
        CannedServer server("192.168.7.2", 8080,
                            {"HTTP/1.1 200 OK\r\n\r\n" + std::string(discovery::MaxDescriptionSize, 'x')});
        EXPECT_FALSE(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.2")) << "over 64 KiB";
    }
    {
        CannedServer server("192.168.7.2", 8080, {ok});
        EXPECT_FALSE(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.3")) << "not the sender's";
        EXPECT_FALSE(FetchDescription("https://192.168.7.2:8080/d.xml", "192.168.7.2")) << "not plain HTTP";
        // Both refusals happen before any connection is made.
        EXPECT_EQ(server.served, 0);
    }
    EXPECT_FALSE(FetchDescription("http://127.0.0.1:8080/d.xml", "127.0.0.1")) << "not a private address";
    {
        CannedServer server("192.168.7.2", 8080, {""});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.2")) << "a silent server";
        const auto waited = std::chrono::steady_clock::now() - start;
        // The wait must last about the full timeout (within 100 ms early and less than a second
        // late), which shows the client neither gave up early nor hung.
        EXPECT_GE(waited, std::chrono::milliseconds(discovery::DescriptionTimeoutMilliseconds - 100));
        EXPECT_LT(waited, std::chrono::milliseconds(discovery::DescriptionTimeoutMilliseconds + 1000));
    }
    {
        CannedServer server("192.168.7.2", 8080, {""});
        // The eventfd becomes readable when the other thread writes 1 to it after 100 ms, and the
        // fetch is expected to stop within a second.
        const int cancel = eventfd(0, EFD_CLOEXEC);
        std::thread canceller([cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::uint64_t one = 1;
            (void)!::write(cancel, &one, sizeof one);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchDescription("http://192.168.7.2:8080/d.xml", "192.168.7.2", cancel));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
            << "a cancel ends the wait";
        canceller.join();
        ::close(cancel);
    }
}

// A SOAP request goes out as a POST with its body; a redirect that would
// turn it into a GET is not followed.
TEST_F(DescriptionFetchLabTest, PostSendsTheBody) {
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\n<done/>";
    // The answers are used in turn: the first POST gets the 303 and stops; the second gets the
    // 307, follows it to /c, and gets the body.
    CannedServer server("192.168.7.2", 8080,
                        {"HTTP/1.1 303 See Other\r\nLocation: /b\r\n\r\n",
                         "HTTP/1.1 307 Temporary Redirect\r\nLocation: /c\r\n\r\n", ok});
    ASSERT_TRUE(server.bound);
    EXPECT_FALSE(PostDescription("http://192.168.7.2:8080/a", "192.168.7.2", "application/soap+xml", "<get/>"));
    EXPECT_EQ(PostDescription("http://192.168.7.2:8080/a", "192.168.7.2", "application/soap+xml", "<get/>")
                  .value_or("(none)"),
              "<done/>");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3U);
    // The third request shows that the 307 was followed with the same method and body;
    // Content-Length 6 is the length of "<get/>".
    EXPECT_EQ(requests[2],
              "POST /c HTTP/1.0\r\nHost: 192.168.7.2:8080\r\nConnection: close\r\n"
              "Content-Type: application/soap+xml\r\nContent-Length: 6\r\n\r\n<get/>");
}

} // namespace
