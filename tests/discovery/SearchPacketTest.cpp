/*
 * Tests the fixed-size search packet: the exact bytes of a request, and the parsing of replies. In
 * a reply, the text field carries key=value pairs joined by '&'. The parsed entry takes its
 * address from the sender and has a lifetime of 60. Replies are refused by opcode, and any length
 * other than 148 is refused outright.
 */
#include "discovery/SearchPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroes the packet, sets opcode and kind, and copies at most the text field's size, so a
// full-length text has no terminator. An extra zero byte follows the packet, past the length the
// parser is given.
std::vector<char> Reply(const std::string& text, std::uint8_t opcode = 12, std::uint8_t kind = 1) {
    SearchPacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.opcode = opcode;
    packet.kind = kind;
    std::memcpy(packet.text, text.data(), std::min(text.size(), sizeof packet.text));
    std::vector<char> bytes(sizeof packet + 1, '\0');
    std::memcpy(bytes.data(), &packet, sizeof packet);
    return bytes;
}

TEST(SearchPacketTest, RequestBytes) {
    const SearchPacket request = MakeSearchRequest();
    // Every byte is zero except byte 0 (0x0b), byte 1 (0x01) and bytes 4 to 7 (0xff).
    std::vector<unsigned char> expected(148, 0);
    expected[0] = 0x0b;
    expected[1] = 0x01;
    for (int i = 4; i < 8; ++i)
        expected[i] = 0xff;
    EXPECT_EQ(std::memcmp(&request, expected.data(), 148), 0);
}

struct ReplyCase {
    const char* name;
    std::string text;
    std::string id;
    std::string host;
    std::string vendor;
    std::string product;
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class ReplyTextTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTextTest, Keys) {
    const ReplyCase& c = GetParam();
    const auto bytes = Reply(c.text);
    DeviceEntry entry;
    // The sender argument becomes ip_address. Fields with no key in the text stay empty.
    ASSERT_EQ(ParseSearchReply(bytes.data(), 148, "192.168.1.20", entry), SearchReplyStatus::Device);
    EXPECT_EQ(DeviceText(entry.device_id), c.id);
    EXPECT_EQ(DeviceText(entry.host_name), c.host);
    EXPECT_EQ(DeviceText(entry.vendor), c.vendor);
    EXPECT_EQ(DeviceText(entry.product), c.product);
    EXPECT_EQ(DeviceText(entry.ip_address), "192.168.1.20");
    EXPECT_EQ(DeviceText(entry.extra_info), "");
    EXPECT_EQ(DeviceText(entry.os_version), "");
    EXPECT_EQ(entry.lifetime, 60);
}

// Long40 is longer than the 31 characters a field keeps. Full128 is 5 + 123 = 128 characters, with
// no zero after it.
const std::string Long40(40, 'v');
const std::string Full128 = "host=" + std::string(123, 'h');

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplyTextTest,
    ::testing::Values(ReplyCase{"AllKeys", "id=A1&host=NAS1&vendor=V&product=P2", "A1", "NAS1", "V", "P2"},
                      ReplyCase{"AnyOrder", "product=P2&vendor=V&host=NAS1&id=A1", "A1", "NAS1", "V", "P2"},
                      ReplyCase{"IdInsideUuid", "uuid=7&id=5", "7", "", "", ""},
                      ReplyCase{"ValueCutTo31", "id=" + Long40, std::string(31, 'v'), "", "", ""},
                      ReplyCase{"OnlyHostNoAmpersand", "host=" + Long40, "", std::string(31, 'v'), "", ""},
                      ReplyCase{"EmptyText", "", "", "", "", ""},
                      ReplyCase{"FullFieldWithoutZero", Full128, "", std::string(31, 'h'), "", ""},
                      ReplyCase{"EmptyValue", "id=&host=H", "", "H", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchPacketTest, KindOpcodeAndLength) {
    DeviceEntry entry;
    // With kind 200 the result is 200, not a negative value.
    auto bytes = Reply("id=A", 12, 200);
    ASSERT_EQ(ParseSearchReply(bytes.data(), 148, "10.0.0.1", entry), SearchReplyStatus::Device);
    EXPECT_EQ(entry.kind, 200) << "the kind byte is unsigned";

    // Opcode 11, the value in a request's first byte, is not a reply and gives NotDevice.
    bytes = Reply("id=A", 11);
    EXPECT_EQ(ParseSearchReply(bytes.data(), 148, "10.0.0.1", entry), SearchReplyStatus::NotDevice);
    // Every length other than 148, including 0, gives WrongLength before the opcode matters. Byte
    // 0 is set to 12 so that only the length is wrong.
    for (std::size_t length : {0u, 1u, 147u, 149u, 1024u}) {
        std::vector<char> other(length + 1, '\0');
        if (length > 0)
            other[0] = 12;
        EXPECT_EQ(ParseSearchReply(other.data(), length, "10.0.0.1", entry), SearchReplyStatus::WrongLength) << length;
    }
}

} // namespace
