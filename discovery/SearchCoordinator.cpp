/*
 * Builds one worker per search and drives them all. StartSearchDevice adds the broadcast and
 * own-group workers, the optional standard searches and one SSDP worker per local address, then
 * starts the repeat thread. Each cycle resets every worker's memory, sends every request at once
 * and queues the later rounds for RunRepeats. listLock is recursive because a cycle re-enters it
 * through CreateMultiCommandThreads, AddWorker and SendSearchCommandToAll. Entries accepted on any
 * thread meet in HandleFindDevice, which passes them on one at a time.
 */
#include "discovery/SearchCoordinator.h"

#include <algorithm>

#include "discovery/BroadcastSearch.h"
#include "discovery/DeviceTable.h"
#include "discovery/DiscoveryLog.h"
#include "discovery/LogTexts.h"
#include "discovery/LocalInterfaces.h"
#include "discovery/SsdpSearch.h"
#include "discovery/StandardSsdpSearch.h"
#include "discovery/WsdSearch.h"

SearchCoordinator::SearchCoordinator() = default;

// stopping is set under repeatLock so RunRepeats sees it after the notify; the repeat thread is
// joined before the list is cleared, and clearing destroys each worker before its search.
SearchCoordinator::~SearchCoordinator() {
    {
        std::lock_guard guard(repeatLock);
        stopping = true;
    }
    repeatChanged.notify_all();
    if (repeatThread.joinable())
        repeatThread.join();
    SearchThreadList.clear();
}

void SearchCoordinator::AddWorker(const std::string& localAddress, std::unique_ptr<Search> search, int port,
                                  bool retry) {
    // The worker keeps a reference to the Search owned by the unique_ptr; moving the item into the
    // list moves the pointer, not the Search, so that reference stays valid.
    SearchThreadItem item{localAddress, std::move(search), nullptr};
    item.worker = std::make_unique<CSearchDeviceThread>(
        io, *item.search, [this](const DeviceEntry& entry, int handle) { HandleFindDevice(entry, handle); });
    item.worker->Init(localAddress, port, retry);
    std::lock_guard guard(listLock);
    SearchThreadList.push_back(std::move(item));
}

void SearchCoordinator::StartSearchDevice() {
    AddWorker("", std::make_unique<BroadcastSearch>(), discovery::BroadcastPort, false);
    AddWorker("", std::make_unique<SsdpSearch>(SsdpSearch::Membership::Group), discovery::SsdpPort, false);
    if (bStandardSources)
        AddStandardSearches();
    CreateMultiCommandThreads();
    if (!repeatThread.joinable())
        repeatThread = std::thread([this] { RunRepeats(); });
}

void SearchCoordinator::AddStandardSearches() {
    AddWorker("", std::make_unique<StandardSsdpSearch>(), discovery::StandardSearchPort, true);
    AddWorker("", std::make_unique<WsdSearch>(), discovery::WsdSearchPort, true);
    // DNS-SD is made only once; its entries reach HandleFindDevice with the handle 5353 instead of
    // a worker port.
    if (!dnssd) {
        dnssd = std::make_unique<DnssdSearch>(
            [this](const DeviceEntry& entry) { HandleFindDevice(entry, discovery::DnssdHandle); });
        dnssd->Start();
    }
}

void SearchCoordinator::SetStandardSources(bool on) {
    std::lock_guard guard(listLock);
    if (on == bStandardSources)
        return;
    bStandardSources = on;
    if (on) {
        AddStandardSearches();
        return;
    }
    // Exit first, all of them: it also cancels a description fetch, which would
    // otherwise hold the caller (the window) until the fetch times out. Each
    // worker's destructor then joins its receive thread, which never waits for
    // this lock.
    const auto other = [](const SearchThreadItem& item) { return item.search->source != DEVICE_SOURCE_OWN; };
    for (const SearchThreadItem& item : SearchThreadList) {
        if (other(item))
            item.worker->Exit();
    }
    // Erasing destroys each removed worker, and its destructor joins its thread; the own-protocol
    // workers stay in the list.
    std::erase_if(SearchThreadList, other);
    dnssd.reset();
}

void SearchCoordinator::CreateMultiCommandThreads() {
    std::vector<std::string> addresses;
    GetLocalIPList(addresses);
    std::lock_guard guard(listLock);
    for (const std::string& address : addresses) {
        // An address that already has a worker is skipped, so a later cycle adds workers only for
        // addresses that are new since.
        const bool served = std::any_of(SearchThreadList.begin(), SearchThreadList.end(),
                                        [&](const SearchThreadItem& item) { return item.localAddress == address; });
        if (served)
            continue;
        // A worker may move up to MaxPortRetries ports past its start.
        if (NextMultiCommandPort + discovery::MaxPortRetries > discovery::MaxPort) {
            // Example: with NextMultiCommandPort at 65520, 65520 + 20 = 65540 exceeds 65535, so
            // the address gets no worker and the port is not advanced.
            WriteLog("No Port Left For Local IP %s, Search Skipped  ", address.c_str());
            continue;
        }
        AddWorker(address, std::make_unique<SsdpSearch>(SsdpSearch::Membership::None), NextMultiCommandPort, true);
        NextMultiCommandPort += discovery::MultiCommandPortStep;
    }
}

int SearchCoordinator::SendSearchDeviceCommand() {
    WriteLog(logtext::kNoWorker);
    std::lock_guard guard(listLock);
    if (bMultiCommand)
        CreateMultiCommandThreads();
    for (const SearchThreadItem& item : SearchThreadList)
        item.worker->ResetLastDevice();
    if (dnssd)
        dnssd->StartCycle();
    SendSearchCommandToAll();
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard repeatGuard(repeatLock);
        repeatsDue.clear();
        // The 0 ms round was sent just above, so only nonzero times are queued: with {0, 300, 900}
        // the queue becomes now + 300 ms and now + 900 ms, replacing whatever the previous cycle
        // left.
        for (const int milliseconds : discovery::RequestRepeatMilliseconds) {
            if (milliseconds > 0)
                repeatsDue.push_back(now + std::chrono::milliseconds(milliseconds));
        }
    }
    repeatChanged.notify_all();
    return 0;
}

int SearchCoordinator::SendSearchCommandToAll() {
    std::lock_guard guard(listLock);
    for (const SearchThreadItem& item : SearchThreadList)
        item.worker->SendSearchCommand();
    return 0;
}

// Sleeps until the next repeat is due; idle, it waits without a timeout.
void SearchCoordinator::RunRepeats() {
    std::unique_lock guard(repeatLock);
    while (!stopping) {
        if (repeatsDue.empty()) {
            repeatChanged.wait(guard);
            continue;
        }
        const auto due = repeatsDue.front();
        // A notify or a spurious wake means the queue may have changed, so the loop starts over
        // and reads it again.
        if (repeatChanged.wait_until(guard, due) == std::cv_status::no_timeout)
            continue;
        // A new cycle may have replaced the queue during the wait; the round is sent only if the
        // time waited for is still first.
        if (repeatsDue.empty() || repeatsDue.front() != due)
            continue;
        repeatsDue.erase(repeatsDue.begin());
        // repeatLock is released before SendSearchCommandToAll takes listLock: a cycle holds
        // listLock while taking repeatLock, so holding both here in the other order could
        // deadlock.
        guard.unlock();
        SendSearchCommandToAll();
        guard.lock();
    }
}

void SearchCoordinator::ExitSearchDevice() {
    {
        std::lock_guard guard(repeatLock);
        stopping = true;
        repeatsDue.clear();
    }
    repeatChanged.notify_all();
    std::lock_guard guard(listLock);
    for (const SearchThreadItem& item : SearchThreadList)
        item.worker->Exit();
    if (dnssd)
        dnssd->Exit();
    WriteLogExitLine();
}

bool SearchCoordinator::WaitUntilStopped(std::chrono::milliseconds limit) {
    // The deadline is fixed before the repeat thread is joined, so that join counts against limit;
    // every worker is still waited for after one fails, and any one still running makes the result
    // false.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (repeatThread.joinable())
        repeatThread.join();
    std::lock_guard guard(listLock);
    bool stopped = true;
    for (const SearchThreadItem& item : SearchThreadList)
        stopped = item.worker->WaitUntilStopped(deadline) && stopped;
    return stopped;
}

void SearchCoordinator::HandleFindDevice(const DeviceEntry& entry, int handle) {
    WriteLog(logtext::kFoundWaitsForMutex, handle, handle);
    boost::lock_guard<boost::mutex> guard(FindDeviceMutex);
    WriteLog(logtext::kFoundHasMutex, handle, handle);
    // The callback gets a pointer to a copy taken under the mutex, so it sees one fixed entry
    // while it runs, and calls from different threads never overlap.
    const DeviceEntry copy = entry;
    WriteLog(logtext::kFoundDevice, handle, handle, copy.device_id, copy.ip_address);
    FindDeviceCallback(&copy, handle);
    WriteLog(logtext::kFoundHandled, handle, handle);
}

SearchCoordinator& GetSearchCoordinator() {
    // Allocated once and never deleted, so its destructor never runs at process exit.
    static SearchCoordinator* const coordinator = new SearchCoordinator;
    return *coordinator;
}

void StartSearchDevice() { GetSearchCoordinator().StartSearchDevice(); }

int SendSearchDeviceCommand() {
    GetDeviceTable().StartRound();
    return GetSearchCoordinator().SendSearchDeviceCommand();
}

void ExitSearchDevice() { GetSearchCoordinator().ExitSearchDevice(); }

bool WaitSearchDeviceStopped(std::chrono::milliseconds limit) { return GetSearchCoordinator().WaitUntilStopped(limit); }

void SetStandardSources(bool on) { GetSearchCoordinator().SetStandardSources(on); }
