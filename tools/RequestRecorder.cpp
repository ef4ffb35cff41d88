/*
 * Each record reopens the file for appending and closes it, so every line is written before the
 * next request; each byte becomes two lowercase hex digits.
 */
#include "tools/RequestRecorder.h"

#include <cstdio>
#include <fstream>

void RequestRecorder::Record(const boost::asio::ip::udp::endpoint& from, const char* data, std::size_t length) const {
    if (path.empty())
        return;
    std::string line = from.address().to_string() + ":" + std::to_string(from.port()) + " ";
    for (std::size_t i = 0; i < length; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(data[i]));
        line += hex;
    }
    std::ofstream(path, std::ios::app) << line << '\n';
}
