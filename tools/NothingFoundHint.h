#pragma once
// What nimbrel-search says when no device answered: only the causes that
// apply on this machine, and the exact ports a firewall must let in.

#include <string>
#include <vector>

struct SearchSockets {
    bool broadcastListening = false; // port 67
    bool multicastListening = false;
    int multicastPort = 0;
    int localAddresses = 0;        // one per-address search each
    std::vector<int> addressPorts; // the per-address searches that listen
};

// The process-wide searches' sockets, read while they still run: a stopped
// search listens no more.
SearchSockets ReadSearchSockets();

// Whether this process may bind the privileged port: the capability, or a
// kernel that lets everyone bind it.
bool MayBindPort(int port);

std::string NothingFoundHint(const SearchSockets& sockets, bool mayBindPort67, const std::string& program);
