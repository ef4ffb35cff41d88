#pragma once
// DNS-SD through the local avahi-daemon: browses the service types of
// DnssdServiceTypes on IPv4, resolves each service, and reports one entry per
// host (host name and address) to the sink as its services come and go.
//
// Avahi's own threaded poll carries it: discovery runs no event loop of its
// own (the workers block in their receive calls), and the threaded poll gives
// a thread whose stop joins it, under a lock that every call from outside
// takes. The client is made with AVAHI_CLIENT_NO_FAIL, so a missing daemon is
// waited for and a restarted one is browsed again.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "discovery/DeviceEntry.h"
#include "discovery/DnssdRecord.h"

struct AvahiClient;
struct AvahiThreadedPoll;
struct DnssdLibrary;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

class DnssdSearch {
public:
    using Sink = std::function<void(const DeviceEntry& entry)>;
    explicit DnssdSearch(Sink sink);
    // Stops the thread.
    ~DnssdSearch();
    DnssdSearch(const DnssdSearch&) = delete;
    DnssdSearch& operator=(const DnssdSearch&) = delete;

    // Loads Avahi's client library, connects (or starts waiting for the
    // daemon) and starts the thread. A library that cannot be loaded or a
    // client that cannot be made at all (no system bus) is logged, and the
    // search stays off.
    void Start();
    // A new search cycle: every known host is reported again, since the
    // table may have been emptied; the browsers keep running between cycles.
    // Nothing is reported before the first cycle, as the other searches
    // report nothing before their first requests: whoever watches the table
    // subscribes before it.
    void StartCycle();
    // Stops and joins the thread, which never blocks for long; nothing is
    // reported after it returns.
    void Exit();

private:
    // interface, name, type, domain
    using ServiceKey = std::tuple<int, std::string, std::string, std::string>;
    struct Service {
        AvahiServiceResolver* resolver = nullptr;
        std::optional<DnssdService> resolved;
    };
    // host name, address
    using HostKey = std::pair<std::string, std::string>;

    // Avahi's callbacks, with Avahi's types, live beside the code.
    struct Callbacks;
    friend struct Callbacks;

    void Connect();
    // Called on every change of the client's state, also during avahi_client_new.
    void ClientChanged(AvahiClient* changed, int state);
    void Browse(AvahiClient* changed);
    // Forgets every browser, resolver and host: the client that owned them is gone.
    void Forget();
    void ServiceFound(const ServiceKey& key, int protocol);
    // What the service of key says now (nullopt: nothing it can be used
    // for), or that it is gone; reports each host this changes.
    void ServiceChanged(const ServiceKey& key, std::optional<DnssdService> resolved, bool removed);
    // Reports host's entry built from its resolved services, or its leaving
    // when none is left.
    void UpdateHost(const HostKey& host);
    void Report(const DeviceEntry& entry);

    const Sink sink;
    // Loaded by the first Start.
    const DnssdLibrary* avahi = nullptr;
    std::atomic<bool> stopping{false};
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    bool daemonMissingLogged = false;
    std::vector<AvahiServiceBrowser*> browsers;
    std::map<ServiceKey, Service> services;
    // What was last reported for each host. Its own lock, never held across
    // a call to the daemon, lets a search cycle report them without waiting
    // for the event loop, which may be waiting for an answer over D-Bus.
    std::mutex hostsLock;
    std::map<HostKey, DeviceEntry> hosts;
    bool cycleStarted = false;
};
