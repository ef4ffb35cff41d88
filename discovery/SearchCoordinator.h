#pragma once
// Owns the discovery workers: starts them, runs a search cycle on all of
// them, stops them, and passes accepted devices one at a time to the table.
//
// The program uses the process-wide coordinator through the free functions
// at the end; tests may run a SearchCoordinator of their own.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <boost/thread/mutex.hpp>

#include "discovery/DeviceEntry.h"
#include "discovery/Discovery.h"
#include "discovery/Protocol.h"

class CSearchDeviceThread;
struct SearchPacket;

using FindDeviceCallbackType = int (*)(const DeviceEntry* entry, int handle);

struct SearchThreadItem {
  std::string localAddress;  // empty for the broadcast and the multicast worker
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
  // forgotten, each one's request sent.
  int SendSearchDeviceCommand();
  // Tells every worker to exit and writes the log's closing line. It does not
  // wait for the receive threads.
  void ExitSearchDevice();
  // Waits until every receive thread has returned (after ExitSearchDevice),
  // at most limit; false when one still runs.
  bool WaitUntilStopped(std::chrono::milliseconds limit = std::chrono::hours(1));

  // Called by the workers' threads with each accepted entry; the handle is the
  // worker's port. Calls FindDeviceCallback under FindDeviceMutex.
  void HandleFindDevice(const DeviceEntry& entry, int handle);

  void CreateMultiCommandThreads();
  int SendSearchCommandToAll(const SearchPacket& request);

  // The workers in creation order.
  const std::vector<SearchThreadItem>& Workers() const { return SearchThreadList; }

  // Must be set before StartSearchDevice: HandleFindDevice calls it untested.
  FindDeviceCallbackType FindDeviceCallback = nullptr;
  bool bMultiCommand = false;
  int NextMultiCommandPort = discovery::FirstMultiCommandPort;

 private:
  boost::mutex FindDeviceMutex;
  // Declared after the mutex so that workers, whose threads use it, go first.
  std::vector<SearchThreadItem> SearchThreadList;
};

// Fills list with the IPv4 addresses of the interfaces that are up, loopback
// excluded, in the kernel's order.
void GetLocalIPList(std::vector<std::string>& list);

// The process-wide coordinator, made on first use and never destroyed.
SearchCoordinator& GetSearchCoordinator();
void StartSearchDevice();
