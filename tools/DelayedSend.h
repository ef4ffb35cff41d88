/*
 * The timer is owned by a shared_ptr that its own handler captures, so it lives until the wait
 * ends, and the bytes are moved into that handler. A cancelled or failed wait sends nothing, and
 * send errors are dropped. The socket is captured by reference and must outlive the wait.
 */
#pragma once
// Sends one datagram after a delay, as a device that takes its time would.

#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

inline void SendLater(boost::asio::io_context& io, boost::asio::ip::udp::socket& socket, std::string bytes,
                      const boost::asio::ip::udp::endpoint& target, int delayMs) {
    auto timer = std::make_shared<boost::asio::steady_timer>(io, std::chrono::milliseconds(delayMs));
    timer->async_wait([timer, &socket, bytes = std::move(bytes), target](const boost::system::error_code& error) {
        if (error)
            return;
        boost::system::error_code ignored;
        socket.send_to(boost::asio::buffer(bytes), target, 0, ignored);
    });
}
