#pragma once
// The 148-byte broadcast request and reply, and the reply's parser.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "discovery/DeviceEntry.h"
#include "discovery/Protocol.h"

struct SearchPacket {
    std::uint8_t opcode;
    std::uint8_t kind;
    std::uint8_t reserved1;
    std::uint8_t reserved2;
    std::uint8_t address[4];
    std::uint32_t reserved3;
    std::uint32_t reserved4;
    std::uint32_t reserved5;
    char text[discovery::SearchTextSize]; // key=value pairs joined by '&'
};
static_assert(sizeof(SearchPacket) == 148);

// The request every search cycle broadcasts: opcode 11, kind 1, address
// 255.255.255.255, everything else zero.
SearchPacket MakeSearchRequest();

enum class SearchReplyStatus { WrongLength, NotDevice, Device };

// Turns a received datagram into an entry. Only 148-byte datagrams with
// opcode 12 are devices; senderIP becomes the entry's address.
SearchReplyStatus ParseSearchReply(const char* data, std::size_t length, std::string_view senderIP, DeviceEntry& entry);
