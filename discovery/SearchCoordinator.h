#pragma once
// Owns the searches and the workers that carry them: starts them, runs a
// search cycle on all of them, stops them, and passes accepted devices one
// at a time to the table.
//
// The program uses the process-wide coordinator through the free functions
// of discovery/Discovery.h; tests may run a SearchCoordinator of their own.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/thread/mutex.hpp>

#include "discovery/DeviceEntry.h"
#include "discovery/Discovery.h"
#include "discovery/DnssdSearch.h"
#include "discovery/Protocol.h"
#include "discovery/Search.h"
#include "discovery/SearchDeviceThread.h"

using FindDeviceCallbackType = int (*)(const DeviceEntry* entry, int handle);

struct SearchThreadItem {
    std::string localAddress; // empty for the broadcast and the group search
    std::unique_ptr<Search> search;
    // Declared after its search, so it stops before the search goes away.
    std::unique_ptr<CSearchDeviceThread> worker;
};

class SearchCoordinator {
public:
    SearchCoordinator();
    // Stops and joins every worker.
    ~SearchCoordinator();
    SearchCoordinator(const SearchCoordinator&) = delete;
    SearchCoordinator& operator=(const SearchCoordinator&) = delete;

    // Creates and starts the workers; nothing is sent yet.
    void StartSearchDevice();
    // One search cycle: workers brought up to date, each one's last report
    // forgotten, each one's requests sent now and repeated later
    // (RequestRepeatMilliseconds) by the coordinator's timer thread.
    int SendSearchDeviceCommand();
    // Tells every worker to exit, cancels pending repeats and writes the log's
    // closing line. It does not wait for the receive threads.
    void ExitSearchDevice();
    // Waits until every thread has returned (after ExitSearchDevice), at most
    // limit; false when one still runs.
    bool WaitUntilStopped(std::chrono::milliseconds limit = std::chrono::hours(1));

    // Called by the workers' threads with each accepted entry; the handle is the
    // worker's port. Calls FindDeviceCallback under FindDeviceMutex.
    void HandleFindDevice(const DeviceEntry& entry, int handle);

    void CreateMultiCommandThreads();
    // One round of requests on every worker.
    int SendSearchCommandToAll();

    // The workers in creation order; only grows.
    const std::vector<SearchThreadItem>& Workers() const { return SearchThreadList; }

    // Must be set before StartSearchDevice: HandleFindDevice calls it untested.
    FindDeviceCallbackType FindDeviceCallback = nullptr;
    bool bMultiCommand = false;
    // Adds the searches of other devices than the own protocols' (standard-group
    // SSDP, DNS-SD) at the start.
    bool bStandardSources = false;
    // Turns those searches on or off while running: on starts them (they join
    // the next cycle), off stops their workers and lets them go.
    void SetStandardSources(bool on);
    int NextMultiCommandPort = discovery::FirstMultiCommandPort;

private:
    void AddWorker(const std::string& localAddress, std::unique_ptr<Search> search, int port, bool retry);
    void AddStandardSearches();
    void RunRepeats();

    boost::mutex FindDeviceMutex;
    // Every socket lives in this one context; it is never run.
    boost::asio::io_context io;
    // Guards the list against a repeat round sent while a cycle adds workers.
    std::recursive_mutex listLock;
    std::vector<SearchThreadItem> SearchThreadList;
    // No UDP worker of ours: it browses through the local avahi-daemon.
    std::unique_ptr<DnssdSearch> dnssd;

    // The repeats of the current cycle, sent by repeatThread.
    std::mutex repeatLock;
    std::condition_variable repeatChanged;
    std::vector<std::chrono::steady_clock::time_point> repeatsDue;
    bool stopping = false;
    std::thread repeatThread;
};

// The process-wide coordinator, made on first use and never destroyed.
SearchCoordinator& GetSearchCoordinator();
void StartSearchDevice();
