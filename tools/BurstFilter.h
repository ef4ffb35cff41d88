#pragma once
// A simulated lossy link: drops the first request of every burst from a
// requester, so only a device that is asked again within the burst answers.

#include <chrono>
#include <map>

#include <boost/asio/ip/udp.hpp>

class BurstFilter {
public:
    explicit BurstFilter(bool enabled) : enabled(enabled) {}

    // False for a request that starts a burst: the first from its requester,
    // or the first after a quiet BurstGap.
    bool Pass(const boost::asio::ip::udp::endpoint& requester) {
        if (!enabled)
            return true;
        const auto now = std::chrono::steady_clock::now();
        const auto [last, first] = lastRequest.try_emplace(requester, now);
        const bool startsBurst = first || now - last->second > BurstGap;
        last->second = now;
        return !startsBurst;
    }

private:
    static constexpr std::chrono::seconds BurstGap{2};
    const bool enabled;
    std::map<boost::asio::ip::udp::endpoint, std::chrono::steady_clock::time_point> lastRequest;
};
