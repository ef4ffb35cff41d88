#pragma once
// Finds devices with the 148-byte probe broadcast from port 67.

#include "discovery/SearchDeviceThread.h"

class CSearchDeviceBroadcastThread : public CSearchDeviceThread {
 public:
  using CSearchDeviceThread::CSearchDeviceThread;
  ~CSearchDeviceBroadcastThread() override { StopAndJoin(); }

  // Broadcasts the request to 255.255.255.255:68.
  int SendSearchCommand(const SearchPacket* packet) override;
  void HandleRecvInfo(const char* data, int length, const std::string& senderIP) override;

 protected:
  // Like the base, with broadcasting allowed; never retries another port.
  void CreateWorkThread() override;
};
