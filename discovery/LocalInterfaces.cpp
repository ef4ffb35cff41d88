#include "discovery/LocalInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "discovery/DiscoveryLog.h"

namespace {

std::string Dotted(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  return inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr ? text : "";
}

}  // namespace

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
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    if ((item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK) != 0) continue;
    LocalInterface local{Dotted(item->ifa_addr), ""};
    if (local.address.empty()) continue;
    if ((item->ifa_flags & IFF_BROADCAST) != 0 && item->ifa_broadaddr != nullptr) {
      local.broadcast = Dotted(item->ifa_broadaddr);
    }
    interfaces.push_back(std::move(local));
  }
  freeifaddrs(list);
  return interfaces;
}

void GetLocalIPList(std::vector<std::string>& list) {
  list.clear();
  WriteLog("Get Current Local IP Info ");
  for (LocalInterface& local : GetLocalInterfaces()) {
    WriteLog("Get Current Local IP, IP = %s  ", local.address.c_str());
    list.push_back(std::move(local.address));
  }
}
