#pragma once
// The run of a simulated device: until SIGINT or SIGTERM, or for a given time.

#include <chrono>
#include <fstream>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

// Runs io for milliseconds (below 0: until a stop signal); creates readyFile
// (unless empty) first, as the sign that every socket is bound.
inline void RunSimulator(boost::asio::io_context& io, int milliseconds, const std::string& readyFile) {
    boost::asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    boost::asio::steady_timer deadline(io);
    if (milliseconds >= 0) {
        deadline.expires_after(std::chrono::milliseconds(milliseconds));
        deadline.async_wait([&io](const boost::system::error_code& e) {
            if (!e)
                io.stop();
        });
    }
    if (!readyFile.empty())
        std::ofstream(readyFile) << "ready\n";
    io.run();
}
