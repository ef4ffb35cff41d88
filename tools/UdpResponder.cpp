/*
 * Implements the shared UDP plumbing: a listener bound to a port that is shared through
 * reuse_address, an optional group join with a sender bound to the interface's address, and a
 * receive loop that re-arms itself after each datagram.
 */
#include "tools/UdpResponder.h"

#include <boost/asio/ip/multicast.hpp>

using boost::asio::ip::udp;

UdpResponder::UdpResponder(boost::asio::io_context& io, std::size_t datagramLimit)
    : io(io), listener(io), sender(io), buffer(datagramLimit) {}

void UdpResponder::Listen(unsigned short port) {
    listener.open(udp::v4());
    // This must come before bind for the port to be shared.
    listener.set_option(boost::asio::socket_base::reuse_address(true));
    listener.bind(udp::endpoint(boost::asio::ip::address_v4::any(), port));
}

void UdpResponder::JoinOn(const char* group, const boost::asio::ip::address_v4& address) {
    listener.set_option(boost::asio::ip::multicast::join_group(boost::asio::ip::make_address_v4(group), address));
    sender.open(udp::v4());
    sender.bind(udp::endpoint(address, 0));
}

void UdpResponder::Receive() {
    listener.async_receive_from(boost::asio::buffer(buffer), requester,
                                [this](const boost::system::error_code& error, std::size_t length) {
                                    if (error == boost::asio::error::operation_aborted)
                                        return;
                                    if (!error)
                                        OnDatagram(std::string_view(buffer.data(), length));
                                    // The loop re-arms after errors too; only operation_aborted,
                                    // from closing the listener, ends it.
                                    Receive();
                                });
}
