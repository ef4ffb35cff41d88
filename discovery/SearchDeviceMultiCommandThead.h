#pragma once
// Sends the SSDP search from one local address, on a socket bound to that
// address, so the answers to it come back to this worker. Not a group member.

#include "discovery/SearchDeviceMulticastThread.h"

class CSearchDeviceMultiCommandThead : public CSearchDeviceMulticastThread {
 public:
  using CSearchDeviceMulticastThread::CSearchDeviceMulticastThread;
  ~CSearchDeviceMultiCommandThead() override { StopAndJoin(); }

  // The base exit: there is no group to leave.
  void Exit() override { CSearchDeviceThread::Exit(); }

 protected:
  // Binds strIP (any when empty) and nPort, trying the next ports on failure.
  void CreateWorkThread() override;
};
