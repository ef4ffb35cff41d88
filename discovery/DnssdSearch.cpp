/*
 * Runs DNS-SD browsing on an Avahi threaded event loop and reports each host it finds as a device
 * entry to sink. Start loads the library, makes the loop and a client, then starts the loop. Once
 * the daemon runs, ClientChanged opens one browser per service type. Each new service gets a
 * resolver, whose results ServiceChanged stores in services before UpdateHost rebuilds the
 * affected hosts. hosts holds the last entry reported for each host name and address, guarded by
 * hostsLock. Reports wait for StartCycle, which replays every known host. Exit stops the loop
 * before it frees anything.
 */
#include "discovery/DnssdSearch.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <mutex>
#include <string_view>

#include "discovery/DiscoveryLog.h"
#include "discovery/DnssdLibrary.h"
#include "discovery/Protocol.h"

namespace {

// mDNS answers stay on their link: an address on none of the networks of the
// interface its service was found on was announced for some other host, and
// must not reach that host's row.
bool IsOnLinkOf(AvahiIfIndex interface, const AvahiIPv4Address& address) {
    char name[IF_NAMESIZE];
    ifaddrs* list = nullptr;
    if (if_indextoname(static_cast<unsigned>(interface), name) == nullptr || getifaddrs(&list) != 0)
        return false;
    bool onLink = false;
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_addr == nullptr || item->ifa_netmask == nullptr || item->ifa_addr->sa_family != AF_INET)
            continue;
        // Secondary addresses may carry a label, "eth0:1".
        const std::string_view label = item->ifa_name;
        if (label.substr(0, label.find(':')) != name)
            continue;
        const in_addr_t local = reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr;
        const in_addr_t mask = reinterpret_cast<const sockaddr_in*>(item->ifa_netmask)->sin_addr.s_addr;
        onLink = onLink || ((local ^ address.address) & mask) == 0;
    }
    freeifaddrs(list);
    return onLink;
}

} // namespace

struct DnssdSearch::Callbacks {
    // self is the DnssdSearch passed as user data when the client and the browsers were made.
    static void Client(AvahiClient* client, AvahiClientState state, void* self) {
        static_cast<DnssdSearch*>(self)->ClientChanged(client, state);
    }

    static void Browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                       const char* name, const char* type, const char* domain, AvahiLookupResultFlags flags,
                       void* self) {
        auto& search = *static_cast<DnssdSearch*>(self);
        // This machine's own services (its Samba, say) are no device on the network.
        if ((event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) || (flags & AVAHI_LOOKUP_RESULT_LOCAL) != 0)
            return;
        // The interface is part of the key, so one service seen on two interfaces is tracked
        // twice.
        const ServiceKey key{interface, name, type, domain};
        if (event == AVAHI_BROWSER_NEW)
            search.ServiceFound(key, protocol);
        else
            search.ServiceChanged(key, std::nullopt, true);
    }

    static void Resolve(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol, AvahiResolverEvent event,
                        const char* name, const char* type, const char* domain, const char* hostName,
                        const AvahiAddress* address, uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags,
                        void* self) {
        auto& search = *static_cast<DnssdSearch*>(self);
        const ServiceKey key{interface, name, type, domain};
        // Failures, timeouts and non-IPv4 answers clear what the service said before but keep its
        // resolver open.
        if (event != AVAHI_RESOLVER_FOUND || address == nullptr || address->proto != AVAHI_PROTO_INET) {
            search.ServiceChanged(key, std::nullopt, false);
            return;
        }
        char text[AVAHI_ADDRESS_STR_MAX];
        search.avahi->addressSnprint(text, sizeof text, address);
        if (!IsOnLinkOf(interface, address->data.ipv4)) {
            WriteLog("DNS-SD : %s Of %s Resolved Off Its Link To %s, Not Used  ", type, hostName, text);
            search.ServiceChanged(key, std::nullopt, false);
            return;
        }
        DnssdService service;
        service.type = type;
        service.hostName = hostName;
        service.address = text;
        service.port = port;
        // TXT items are bytes of any value, NULs included; each is kept whole
        // and judged by the record builder.
        for (AvahiStringList* item = txt; item != nullptr; item = search.avahi->stringListGetNext(item)) {
            service.txt.emplace_back(reinterpret_cast<const char*>(search.avahi->stringListGetText(item)),
                                     search.avahi->stringListGetSize(item));
        }
        search.ServiceChanged(key, std::move(service), false);
    }
};

DnssdSearch::DnssdSearch(Sink sink) : sink(std::move(sink)) {}

DnssdSearch::~DnssdSearch() { Exit(); }

// A second Start while the loop exists does nothing. The loaded library is kept across Exit and a
// later Start.
void DnssdSearch::Start() {
    if (poll != nullptr)
        return;
    // Cleared so that Report delivers again after an earlier Exit.
    stopping = false;
    if (avahi == nullptr) {
        std::string error;
        avahi = LoadDnssdLibrary(error);
        if (avahi == nullptr) {
            WriteLog("DNS-SD : Avahi Client Library Not Loaded, DNS-SD Search Off : %s  ", error.c_str());
            return;
        }
    }
    poll = avahi->threadedPollNew();
    if (poll == nullptr) {
        WriteLog("DNS-SD : No Memory For The Event Loop, Search Off  ");
        return;
    }
    Connect();
    // Connect already logged a failed client, so only a failed thread start is logged here. Exit
    // then frees the loop.
    if (client == nullptr || avahi->threadedPollStart(poll) < 0) {
        if (client != nullptr)
            WriteLog("DNS-SD : Thread Not Started, Search Off  ");
        Exit();
    }
}

// Runs on the caller's thread before the loop starts, and later on the loop's.
void DnssdSearch::Connect() {
    int error = 0;
    // With AVAHI_CLIENT_NO_FAIL, a client is made even without a daemon and waits in CONNECTING.
    // Its callback can run inside this call, before client is set.
    client = avahi->clientNew(avahi->threadedPollGet(poll), AVAHI_CLIENT_NO_FAIL, &Callbacks::Client, this, &error);
    if (client == nullptr)
        WriteLog("DNS-SD : No avahi-daemon Reachable, DNS-SD Search Off : %s  ", avahi->strError(error));
}

void DnssdSearch::ClientChanged(AvahiClient* changed, int state) {
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        // The running states can repeat for one client; the browsers are opened only once.
        if (browsers.empty())
            Browse(changed);
        return;
    case AVAHI_CLIENT_CONNECTING:
        // Logged once for each absence of the daemon; Browse clears the flag.
        if (!daemonMissingLogged)
            WriteLog("DNS-SD : No avahi-daemon Runs, DNS-SD Search Waits For One  ");
        daemonMissingLogged = true;
        return;
    case AVAHI_CLIENT_FAILURE:
        // Failing inside avahi_client_new, the client is not ours to free:
        // Connect hears of it from the call.
        if (changed == client)
            break;
        return;
    default: return;
    }
    // The error is read before the client is freed. Forget drops the pointers that clientFree
    // releases with the client.
    const int error = avahi->clientErrno(changed);
    Forget();
    // The client ends with its daemon; a new one waits for the next daemon.
    avahi->clientFree(changed);
    client = nullptr;
    // Only a lost daemon leads to a new client. Any other error leaves the loop running with no
    // client, and ServiceFound then ignores new services.
    if (error != AVAHI_ERR_DISCONNECTED) {
        WriteLog("DNS-SD : Client Failed, Search Off : %s  ", avahi->strError(error));
        return;
    }
    WriteLog("DNS-SD : avahi-daemon Gone, Waiting For It  ");
    daemonMissingLogged = true;
    Connect();
}

void DnssdSearch::Browse(AvahiClient* changed) {
    WriteLog("DNS-SD : avahi-daemon Runs, Browsing  ");
    daemonMissingLogged = false;
    for (const std::string_view type : discovery::DnssdServiceTypes) {
        const std::string typeText(type);
        AvahiServiceBrowser* browser =
            avahi->serviceBrowserNew(changed, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, typeText.c_str(), nullptr,
                                     AvahiLookupFlags(0), &Callbacks::Browse, this);
        if (browser == nullptr) {
            WriteLog("DNS-SD : Browse %s Failed : %s  ", typeText.c_str(),
                     avahi->strError(avahi->clientErrno(changed)));
            continue;
        }
        browsers.push_back(browser);
    }
}

// The client frees its browsers and resolvers with itself.
void DnssdSearch::Forget() {
    // Pointers only: the browsers and resolvers are not freed here.
    browsers.clear();
    services.clear();
    std::lock_guard guard(hostsLock);
    hosts.clear();
}

void DnssdSearch::ServiceFound(const ServiceKey& key, int protocol) {
    // A repeated NEW for a known key opens no second resolver.
    if (services.contains(key) || client == nullptr)
        return;
    const auto& [interface, name, type, domain] = key;
    // The resolver stays open and reports again when the service changes.
    AvahiServiceResolver* resolver =
        avahi->serviceResolverNew(client, interface, protocol, name.c_str(), type.c_str(), domain.c_str(),
                                  AVAHI_PROTO_INET, AvahiLookupFlags(0), &Callbacks::Resolve, this);
    if (resolver == nullptr)
        return;
    // The entry starts without a resolved value until the resolver reports.
    services[key].resolver = resolver;
}

// A resolver that fails or times out is kept: it reports when the service
// answers again, and until then what it said before no longer holds.
void DnssdSearch::ServiceChanged(const ServiceKey& key, std::optional<DnssdService> resolved, bool removed) {
    const auto found = services.find(key);
    if (found == services.end())
        return;
    const auto hostOf = [](const std::optional<DnssdService>& service) {
        return service ? std::optional(HostKey{service->hostName, service->address}) : std::nullopt;
    };
    const std::optional<HostKey> before = hostOf(found->second.resolved);
    const std::optional<HostKey> after = hostOf(resolved);
    if (removed) {
        if (found->second.resolver != nullptr)
            avahi->serviceResolverFree(found->second.resolver);
        services.erase(found);
    } else {
        found->second.resolved = std::move(resolved);
    }
    // When both name the same host, it is rebuilt once.
    if (before && before != after)
        UpdateHost(*before);
    if (after)
        UpdateHost(*after);
}

void DnssdSearch::UpdateHost(const HostKey& host) {
    std::vector<DnssdService> offered;
    for (const auto& [key, service] : services) {
        // Only resolved services with the same host name and the same address form a host.
        if (service.resolved && service.resolved->hostName == host.first && service.resolved->address == host.second)
            offered.push_back(*service.resolved);
    }
    const std::optional<DeviceEntry> entry = BuildDnssdEntry(offered);
    std::lock_guard guard(hostsLock);
    const auto known = hosts.find(host);
    // With no usable entry, a known host is reported one last time as BYEBYE, with its last
    // contents, and then forgotten.
    if (!entry) {
        if (known == hosts.end())
            return;
        DeviceEntry leaving = known->second;
        leaving.kind = DEVICE_KIND_BYEBYE;
        hosts.erase(known);
        Report(leaving);
        return;
    }
    // An entry that IsSameDevice finds unchanged is not reported again.
    if (known != hosts.end() && IsSameDevice(known->second, *entry))
        return;
    hosts[host] = *entry;
    Report(*entry);
}

void DnssdSearch::Report(const DeviceEntry& entry) {
    // sink runs with hostsLock held, from both UpdateHost and StartCycle. Before the first
    // StartCycle, entries are only kept in hosts.
    if (cycleStarted && !stopping)
        sink(entry);
}

void DnssdSearch::StartCycle() {
    std::lock_guard guard(hostsLock);
    // cycleStarted stays set, so later changes are reported at once, and each later cycle replays
    // every host.
    cycleStarted = true;
    for (const auto& [host, entry] : hosts)
        Report(entry);
}

void DnssdSearch::Exit() {
    // stopping is set first so nothing reaches sink during teardown. Stopping the loop before
    // clientFree keeps callbacks from running while the client goes. A second call finds poll null
    // and returns.
    stopping = true;
    if (poll == nullptr)
        return;
    avahi->threadedPollStop(poll);
    if (client != nullptr)
        avahi->clientFree(client);
    client = nullptr;
    Forget();
    avahi->threadedPollFree(poll);
    poll = nullptr;
}
