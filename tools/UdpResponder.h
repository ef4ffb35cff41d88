#pragma once
// What the simulated devices' UDP sides share: a listener on a port that
// several simulators may hold at once, a socket to answer from, and the loop
// that hands each datagram heard to the device.

#include <cstddef>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

class UdpResponder {
public:
    virtual ~UdpResponder() = default;

protected:
    // Datagrams longer than datagramLimit are cut to it.
    explicit UdpResponder(boost::asio::io_context& io, std::size_t datagramLimit = 2048);

    // Binds the listener to 0.0.0.0:port, shared. Throws on setup errors.
    void Listen(unsigned short port);
    // Joins group on the interface of address and answers from address.
    // Throws on setup errors.
    void JoinOn(const char* group, const boost::asio::ip::address_v4& address);
    // Hears datagrams until the listener closes; each goes to OnDatagram with
    // its sender in requester.
    void Receive();
    virtual void OnDatagram(std::string_view datagram) = 0;

    boost::asio::io_context& io;
    boost::asio::ip::udp::socket listener;
    boost::asio::ip::udp::socket sender;
    boost::asio::ip::udp::endpoint requester;

private:
    std::vector<char> buffer;
};
