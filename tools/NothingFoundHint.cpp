/*
 * Explains an empty search result from the state of the search sockets. ReadSearchSockets sorts
 * the coordinator's workers into per-address, broadcast and multicast searches. MayBindPort checks
 * the kernel's unprivileged port start and then the process's effective capabilities.
 * NothingFoundHint turns both into the list of causes, stopping after the first line when no local
 * address is up.
 */
#include "tools/NothingFoundHint.h"

#include <linux/capability.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "discovery/Protocol.h"
#include "discovery/SearchCoordinator.h"
#include "discovery/SearchDeviceThread.h"

SearchSockets ReadSearchSockets() {
    SearchSockets sockets;
    // A worker with a local address is a per-address search, one on BroadcastPort the broadcast
    // search, and any other the multicast search; with several of those, the last one read wins.
    for (const SearchThreadItem& item : GetSearchCoordinator().Workers()) {
        const bool listening = item.worker->IsListening();
        if (!item.localAddress.empty()) {
            ++sockets.localAddresses;
            if (listening)
                sockets.addressPorts.push_back(item.worker->Port());
        } else if (item.worker->Port() == discovery::BroadcastPort) {
            sockets.broadcastListening = listening;
        } else {
            sockets.multicastListening = listening;
            sockets.multicastPort = item.worker->Port();
        }
    }
    return sockets;
}

bool MayBindPort(int port) {
    int unprivilegedStart = 1024;
    // If the file cannot be read, 1024 stays.
    std::ifstream("/proc/sys/net/ipv4/ip_unprivileged_port_start") >> unprivilegedStart;
    if (port >= unprivilegedStart)
        return true;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0) {
            // The CapEff value is hex after the seven-character prefix; strtoull skips the tab
            // before it.
            const unsigned long long effective = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (effective >> CAP_NET_BIND_SERVICE) & 1;
        }
    }
    // Without a CapEff line the capability counts as missing.
    return false;
}

std::string NothingFoundHint(const SearchSockets& sockets, bool mayBindPort67, const std::string& program) {
    std::ostringstream out;
    out << "nimbrel-search: no device answered. Likely causes:\n";
    // Without an address nothing else matters: no search reached any network.
    if (sockets.localAddresses == 0) {
        out << "  - no network connection: no local IPv4 address is up.\n";
        return out.str();
    }
    out << "  - no device on this network, or none switched on;\n";
    std::vector<int> ports;
    if (sockets.broadcastListening)
        ports.push_back(discovery::BroadcastPort);
    if (sockets.multicastListening)
        ports.push_back(sockets.multicastPort);
    // Ports are listed broadcast first, then multicast, then per-address; two ports print as
    // "ports A, B", one as "port A".
    ports.insert(ports.end(), sockets.addressPorts.begin(), sockets.addressPorts.end());
    if (!ports.empty()) {
        out << "  - a firewall dropping the answers: allow incoming UDP to port" << (ports.size() > 1 ? "s " : " ");
        for (std::size_t i = 0; i < ports.size(); ++i)
            out << (i > 0 ? ", " : "") << ports[i];
        out << " (see man nimbrel-search);\n";
    }
    if (!sockets.multicastListening) {
        out << "  - the SSDP search is off: its port could not be bound (--log FILE says why);\n";
    }
    if (!sockets.broadcastListening) {
        // When the port may be bound, the failure to listen points to another holder of it.
        if (mayBindPort67) {
            out << "  - the broadcast search is off: another program (a DHCP server?) holds UDP port 67;\n";
        } else {
            out << "  - the broadcast search is off: it needs the privilege for UDP port 67. Grant it with:\n"
                << "      sudo setcap cap_net_bind_service=+ep " << program << "\n";
        }
    }
    return out.str();
}
