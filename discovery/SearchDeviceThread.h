#pragma once
// Base of the discovery workers: one UDP socket, one receive thread, the
// memory of the last accepted report.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/thread/thread.hpp>

#include "discovery/DeviceEntry.h"

class SearchCoordinator;
struct SearchPacket;

class CSearchDeviceThread {
 public:
  explicit CSearchDeviceThread(SearchCoordinator& coordinator);
  // Stops and joins the receive thread before the worker goes away.
  virtual ~CSearchDeviceThread();
  CSearchDeviceThread(const CSearchDeviceThread&) = delete;
  CSearchDeviceThread& operator=(const CSearchDeviceThread&) = delete;

  // Stores the address (null means any), port and retry flag, then starts.
  void Init(const char* localAddress, int port, bool retry);
  // Sets the exit flag and wakes the receive thread, which closes the socket
  // and leaves Run.
  virtual void Exit();
  virtual int SendSearchCommand(const SearchPacket* packet);
  void ResetLastDevice();
  // The receive loop, body of the worker's thread.
  int Run();
  // Parses one datagram; data[length] is always a zero byte.
  virtual void HandleRecvInfo(const char* data, int length, const std::string& senderIP);

  int Port() const { return nPort; }
  bool IsListening() const;
  // Blocks until Run has returned, or until deadline; false when it still runs.
  bool WaitUntilStopped(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

 protected:
  virtual void CreateWorkThread();

  // Every concrete worker's destructor calls this first, so the receive thread
  // never runs into a half-destroyed object.
  void StopAndJoin();

  // Shared steps of the CreateWorkThread versions.
  void StartReceiveThread();
  void ReportStartFailure(const std::exception& error);
  template <class Option>
  void SetSocketOption(const Option& option) {
    std::lock_guard guard(socketLock);
    socket.set_option(option);
  }
  // Sends one datagram under the socket lock; throws boost::system::system_error.
  void SendDatagram(const void* data, std::size_t size, const boost::asio::ip::udp::endpoint& target);
  // Replaces lastDevice with entry unless entry repeats it. On a repeat,
  // forgetRepeat empties lastDevice so that the next identical report passes.
  bool TakeIfNew(const DeviceEntry& entry, bool forgetRepeat);
  void HandFound(const DeviceEntry& entry);

  boost::asio::io_context ioService;
  boost::asio::ip::udp::socket socket{ioService};
  std::string strIP;
  int nPort = 1530;
  int testCount = 0;
  std::atomic<bool> bExitSock{false};
  bool bTestPort = false;

 private:
  void StopReceiving();
  void FinishReceiving();

  SearchCoordinator& coordinator;
  std::mutex lastDeviceLock;
  DeviceEntry lastDevice{};
  // Guards the socket's open/close/send against each other; the blocked
  // receive only reads the descriptor, which stays valid until Run closes it.
  mutable std::mutex socketLock;
  bool receiving = false;
  std::mutex stopLock;
  std::condition_variable stopped;
  bool runReturned = false;
  boost::thread thread;
};
