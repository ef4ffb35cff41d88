#pragma once
// Moves the calling test process into a network namespace of its own, with
// loopback up, so that discovery sockets (ports 67, 1900, 1530...) never
// touch the machine's network and tests never collide with each other. The
// namespace has no name and vanishes with the process.

#include <string>
#include <vector>

namespace testnet {

// True when the process is (now) in its private namespace; otherwise why
// holds the reason (typically: not root).
bool EnterPrivateNetwork(std::string& why);

// Runs "ip ARGS..." inside the private namespace; true on exit status 0.
bool RunIp(const std::vector<std::string>& arguments);

} // namespace testnet

// Skips the current test with a visible message when no namespace is possible.
#define REQUIRE_PRIVATE_NETWORK()                \
    do {                                         \
        std::string why_;                        \
        if (!testnet::EnterPrivateNetwork(why_)) \
            GTEST_SKIP() << why_;                \
    } while (false)
