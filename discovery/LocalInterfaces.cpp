#include "discovery/LocalInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "discovery/DiscoveryLog.h"
#include "discovery/LogTexts.h"

namespace {

in_addr_t Address(const sockaddr* address) { return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr; }

std::string Dotted(in_addr_t address) {
    char text[INET_ADDRSTRLEN] = {};
    const in_addr value{address};
    return inet_ntop(AF_INET, &value, text, sizeof text) != nullptr ? text : "";
}

// The subnet's directed broadcast, from the address and its mask: an address
// added without a broadcast address of its own has none to report.
std::string DirectedBroadcast(const ifaddrs& item) {
    if ((item.ifa_flags & IFF_BROADCAST) == 0 || item.ifa_netmask == nullptr)
        return "";
    const in_addr_t mask = Address(item.ifa_netmask);
    // /31 and /32 have no broadcast address.
    if (ntohl(mask) >= 0xfffffffeu)
        return "";
    return Dotted(Address(item.ifa_addr) | ~mask);
}

} // namespace

// getifaddrs rather than resolving the host name: on Debian the name resolves
// to 127.0.1.1, which no device can answer.
std::vector<LocalInterface> GetLocalInterfaces() {
    std::vector<LocalInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        WriteLog("Get Current Local IP Error : %s   ", std::strerror(errno));
        return interfaces;
    }
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET)
            continue;
        if ((item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        LocalInterface local{Dotted(Address(item->ifa_addr)), DirectedBroadcast(*item)};
        if (!local.address.empty())
            interfaces.push_back(std::move(local));
    }
    freeifaddrs(list);
    return interfaces;
}

void GetLocalIPList(std::vector<std::string>& list) {
    list.clear();
    WriteLog(logtext::kLocalAddressesBegin);
    for (LocalInterface& local : GetLocalInterfaces()) {
        WriteLog(logtext::kLocalAddress, local.address.c_str());
        list.push_back(std::move(local.address));
    }
}
