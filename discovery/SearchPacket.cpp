/*
 * Builds the fixed-size broadcast request and turns a received datagram into an entry, copying the
 * values FindValue cuts from the reply's key=value text into the entry's fields.
 */
#include "discovery/SearchPacket.h"

#include <cstring>

SearchPacket MakeSearchRequest() {
    SearchPacket packet;
    // Every byte is zeroed first, so the reserved fields stay zero and only opcode, kind and
    // address are set.
    std::memset(&packet, 0, sizeof packet);
    packet.opcode = discovery::SearchRequestOpcode;
    packet.kind = discovery::SearchRequestKind;
    std::memset(packet.address, 255, sizeof packet.address);
    return packet;
}

namespace {

// The value after the first occurrence of key, up to the next '&' or the end.
std::string_view FindValue(std::string_view text, std::string_view key) {
    const std::size_t start = text.find(key);
    if (start == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(start + key.size());
    // With text "id=7&host=cam" and key "host=", rest is "cam"; with no later '&' the whole rest
    // is the value. A missing key gives an empty view.
    return rest.substr(0, rest.find('&'));
}

} // namespace

SearchReplyStatus ParseSearchReply(const char* data, std::size_t length, std::string_view senderIP,
                                   DeviceEntry& entry) {
    if (length != sizeof(SearchPacket))
        return SearchReplyStatus::WrongLength;
    SearchPacket packet;
    std::memcpy(&packet, data, sizeof packet);
    // The entry is reset before the opcode test, so a NotDevice reply leaves it cleared, while
    // WrongLength leaves it untouched.
    InitDeviceEntry(entry);
    if (packet.opcode != discovery::SearchReplyOpcode)
        return SearchReplyStatus::NotDevice;

    SetDeviceText(entry.ip_address, senderIP);
    entry.kind = packet.kind;
    // strnlen stops at the field's end when a reply fills text with no zero byte.
    const std::string_view text(packet.text, strnlen(packet.text, sizeof packet.text));
    SetDeviceText(entry.device_id, FindValue(text, discovery::KeyId));
    SetDeviceText(entry.host_name, FindValue(text, discovery::KeyHost));
    SetDeviceText(entry.vendor, FindValue(text, discovery::KeyVendor));
    SetDeviceText(entry.product, FindValue(text, discovery::KeyProduct));
    return SearchReplyStatus::Device;
}
