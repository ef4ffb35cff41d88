#include "discovery/SearchCoordinator.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "discovery/DiscoveryLog.h"
#include "discovery/SearchDeviceBroadcastThread.h"
#include "discovery/SearchDeviceMultiCommandThead.h"
#include "discovery/SearchDeviceMulticastThread.h"
#include "discovery/SearchPacket.h"

SearchCoordinator::SearchCoordinator() = default;

SearchCoordinator::~SearchCoordinator() { SearchThreadList.clear(); }

void SearchCoordinator::StartSearchDevice() {
  auto broadcast = std::make_unique<CSearchDeviceBroadcastThread>(*this);
  broadcast->Init(nullptr, discovery::BroadcastPort, false);
  SearchThreadList.push_back({"", std::move(broadcast)});

  auto multicast = std::make_unique<CSearchDeviceMulticastThread>(*this);
  multicast->Init(nullptr, discovery::SsdpPort, false);
  SearchThreadList.push_back({"", std::move(multicast)});

  CreateMultiCommandThreads();
}

void SearchCoordinator::CreateMultiCommandThreads() {
  std::vector<std::string> addresses;
  GetLocalIPList(addresses);
  for (const std::string& address : addresses) {
    const bool served = std::any_of(SearchThreadList.begin(), SearchThreadList.end(),
                                    [&](const SearchThreadItem& item) { return item.localAddress == address; });
    if (served) continue;
    auto worker = std::make_unique<CSearchDeviceMultiCommandThead>(*this);
    worker->Init(address.c_str(), NextMultiCommandPort, true);
    SearchThreadList.push_back({address, std::move(worker)});
    NextMultiCommandPort += discovery::MultiCommandPortStep;
  }
}

int SearchCoordinator::SendSearchDeviceCommand() {
  WriteLog("SendMessage : pdhcp is NULL ");
  const SearchPacket request = MakeSearchRequest();
  SendSearchCommandToAll(request);
  return 0;
}

int SearchCoordinator::SendSearchCommandToAll(const SearchPacket& request) {
  if (bMultiCommand) CreateMultiCommandThreads();
  for (const SearchThreadItem& item : SearchThreadList) {
    item.worker->ResetLastDevice();
    item.worker->SendSearchCommand(&request);
  }
  return 0;
}

void SearchCoordinator::ExitSearchDevice() {
  for (const SearchThreadItem& item : SearchThreadList) item.worker->Exit();
  WriteLogExitLine();
}

bool SearchCoordinator::WaitUntilStopped(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool stopped = true;
  for (const SearchThreadItem& item : SearchThreadList) stopped = item.worker->WaitUntilStopped(deadline) && stopped;
  return stopped;
}

void SearchCoordinator::HandleFindDevice(const DeviceEntry& entry, int handle) {
  WriteLog("Handle %d : Search %d Thread Find Device and wait for mutex  ", handle, handle);
  boost::lock_guard<boost::mutex> guard(FindDeviceMutex);
  WriteLog("Handle %d : Search %d Thread Find Device have Mutex  ", handle, handle);
  const DeviceEntry copy = entry;
  WriteLog("Handle %d : Search %d Thread Find Device ID : %.31s, IP : %.31s  ", handle, handle, copy.device_id,
           copy.ip_address);
  FindDeviceCallback(&copy, handle);
  WriteLog("Handle %d : Search %d Thread Find Device Success Handle  ", handle, handle);
}

// getifaddrs rather than resolving the host name: on Debian the name resolves
// to 127.0.1.1, which no device can answer.
void GetLocalIPList(std::vector<std::string>& list) {
  list.clear();
  WriteLog("Get Current Local IP Info ");
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) {
    WriteLog("Add To Mulitcast Group Error : %s   ", std::strerror(errno));
    return;
  }
  for (const ifaddrs* item = interfaces; item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    if ((item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
    list.emplace_back(text);
    WriteLog("Get Current Local IP, IP = %s  ", text);
  }
  freeifaddrs(interfaces);
}

SearchCoordinator& GetSearchCoordinator() {
  static SearchCoordinator* const coordinator = new SearchCoordinator;
  return *coordinator;
}

void StartSearchDevice() { GetSearchCoordinator().StartSearchDevice(); }

int SendSearchDeviceCommand() { return GetSearchCoordinator().SendSearchDeviceCommand(); }

void ExitSearchDevice() { GetSearchCoordinator().ExitSearchDevice(); }

bool WaitSearchDeviceStopped(std::chrono::milliseconds limit) { return GetSearchCoordinator().WaitUntilStopped(limit); }
