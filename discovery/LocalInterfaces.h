#pragma once
// The host's IPv4 networks, read anew at every search so that interfaces
// that appear later are used from the next search on.

#include <string>
#include <vector>

struct LocalInterface {
    std::string address;   // dotted
    std::string broadcast; // the subnet's directed broadcast, dotted; empty without one
};

// The interfaces that are up, loopback excluded, in the kernel's order.
std::vector<LocalInterface> GetLocalInterfaces();

// Fills list with their addresses.
void GetLocalIPList(std::vector<std::string>& list);
