#pragma once
// Finds devices with SSDP on the private multicast group: sends the M-SEARCH
// and hears both the answers and the devices' alive/byebye announcements.

#include "discovery/SearchDeviceThread.h"

class CSearchDeviceMulticastThread : public CSearchDeviceThread {
 public:
  using CSearchDeviceThread::CSearchDeviceThread;
  ~CSearchDeviceMulticastThread() override { StopAndJoin(); }

  // Leaves the group, then exits as the base does.
  void Exit() override;
  // Sends the 129-byte M-SEARCH to the group; the packet is not used.
  int SendSearchCommand(const SearchPacket* packet) override;
  void HandleRecvInfo(const char* data, int length, const std::string& senderIP) override;

 protected:
  void CreateWorkThread() override;
  // Joins (true) or leaves (false) the group on the default interface;
  // failures are logged and otherwise ignored.
  void AlterMulticastGroup(bool join);
  // After a failed start: the next port, at most MaxPortRetries times.
  void TestCreateWorkThread();
};
