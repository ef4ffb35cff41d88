#include <gtest/gtest.h>

#include "discovery/SsdpMessage.h"
#include "tools/SsdpResponder.h"

namespace {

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
    ASSERT_TRUE(ParseSsdpMessage(BuildSsdpResponse(options, "10.77.0.2"), "10.77.0.9", entry));
    EXPECT_EQ(DeviceText(entry.ip_address), "10.77.0.2");
    EXPECT_EQ(DeviceText(entry.extra_info), "rev2/b");
    EXPECT_EQ(entry.kind, DEVICE_KIND_RESPONSE);
    ASSERT_TRUE(ParseSsdpMessage(BuildSsdpNotify(options, "10.77.0.2", "ssdp:byebye"), "10.77.0.9", entry));
    EXPECT_EQ(entry.kind, DEVICE_KIND_BYEBYE);
    EXPECT_EQ(DeviceText(entry.device_id), "0011-22");
}

TEST(SimMessagesTest, HeadersCanBeReplacedAddedAndOmitted) {
    SimOptions options = Device();
    options.headers = {"SERVER: Other/1.0", "X-EXTRA: 1"};
    options.omit = {"LOCATION", "CACHE-CONTROL"};
    const std::string response = BuildSsdpResponse(options, "10.77.0.2");
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(response.find("\r\nSERVER: Other/1.0\r\n"), std::string::npos);
    EXPECT_NE(response.find("\r\nX-EXTRA: 1\r\n\r\n"), std::string::npos);
    EXPECT_EQ(response.find("LOCATION"), std::string::npos);
    EXPECT_EQ(response.find("CACHE-CONTROL"), std::string::npos);
    DeviceEntry entry;
    EXPECT_FALSE(ParseSsdpMessage(response, "10.77.0.9", entry)) << "no firmware mark left";
}

} // namespace
