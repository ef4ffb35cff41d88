#pragma once
// Appends each request a simulator receives to a file, one line each:
// "ADDRESS:PORT HEX", so tests can check the bytes and the source port.

#include <cstddef>
#include <string>

#include <boost/asio/ip/udp.hpp>

class RequestRecorder {
public:
    explicit RequestRecorder(std::string path) : path(std::move(path)) {}
    void Record(const boost::asio::ip::udp::endpoint& from, const char* data, std::size_t length) const;

private:
    std::string path; // empty: nothing is recorded
};
