/*
 * Builds one reply at construction and sends it to each accepted search request. The reply is
 * either the raw bytes of a reply file or a zeroed SearchPacket carrying the opcode, kind and
 * reply text, sized to the requested length. The constructor listens on the broadcast reply port,
 * optionally binds a second socket to the chosen address to send from, then starts receiving.
 * OnDatagram records every datagram, then answers only those the size of a SearchPacket whose
 * first byte is the search request opcode and that pass the burst filter.
 */
#include "tools/BroadcastResponder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "discovery/Protocol.h"
#include "discovery/SearchPacket.h"
#include "tools/DelayedSend.h"

using boost::asio::ip::udp;

std::vector<char> BuildBroadcastReply(const SimOptions& options) {
    if (!options.replyFile.empty()) {
        std::ifstream file(options.replyFile, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot read " + options.replyFile);
        // A reply file is used byte for byte; length, opcode, kind and text are then ignored.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    SearchPacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.opcode = static_cast<std::uint8_t>(options.opcode);
    packet.kind = static_cast<std::uint8_t>(options.kind);
    const std::string text = ReplyText(options);
    // Text longer than the field is cut, and text that fills it has no terminating zero.
    std::memcpy(packet.text, text.data(), std::min(text.size(), sizeof packet.text));
    std::vector<char> reply(static_cast<std::size_t>(options.length), '\0');
    // A length below the packet size cuts the packet to that many bytes; above it, the extra bytes
    // stay zero.
    std::memcpy(reply.data(), &packet, std::min(reply.size(), sizeof packet));
    return reply;
}

BroadcastResponder::BroadcastResponder(boost::asio::io_context& io, const SimOptions& options)
    : UdpResponder(io),
      options(options),
      reply(BuildBroadcastReply(options)),
      recorder(options.recordFile),
      burst(options.skipFirst) {
    Listen(discovery::BroadcastReplyPort);
    if (!options.address.empty()) {
        sender.open(udp::v4());
        // reuse_address lets this socket bind the same port the listener already holds, so answers
        // leave from the chosen address and that port.
        sender.set_option(boost::asio::socket_base::reuse_address(true));
        sender.bind(udp::endpoint(boost::asio::ip::make_address_v4(options.address), discovery::BroadcastReplyPort));
    }
    Receive();
}

void BroadcastResponder::OnDatagram(std::string_view datagram) {
    recorder.Record(requester, datagram.data(), datagram.size());
    if (datagram.size() == sizeof(SearchPacket) &&
        static_cast<std::uint8_t>(datagram[0]) == discovery::SearchRequestOpcode && burst.Pass(requester)) {
        Answer(requester);
    }
}

void BroadcastResponder::Answer(const udp::endpoint& target) {
    SendLater(io, sender.is_open() ? sender : listener, std::string(reply.begin(), reply.end()), target,
              options.delayMs);
}
