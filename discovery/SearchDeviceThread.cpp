#include "discovery/SearchDeviceThread.h"

#include <sys/socket.h>

#include <array>

#include <boost/bind/bind.hpp>

#include "discovery/DiscoveryLog.h"
#include "discovery/Protocol.h"
#include "discovery/SearchCoordinator.h"

using boost::asio::ip::udp;

namespace {

// Dotted text of a sender's address, without the printf that inet_ntop
// spends on every datagram.
void SetDottedText(std::string& text, const boost::asio::ip::address_v4& address) {
  const auto bytes = address.to_bytes();
  text.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += '.';
    const unsigned value = bytes[i];
    if (value >= 100) text += static_cast<char>('0' + value / 100);
    if (value >= 10) text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
  }
}

}  // namespace

CSearchDeviceThread::CSearchDeviceThread(SearchCoordinator& coordinator) : coordinator(coordinator) {
  InitDeviceEntry(lastDevice);
}

CSearchDeviceThread::~CSearchDeviceThread() { StopAndJoin(); }

void CSearchDeviceThread::StopAndJoin() {
  bExitSock = true;
  StopReceiving();
  WaitUntilStopped();
}

void CSearchDeviceThread::Init(const char* localAddress, int port, bool retry) {
  strIP = localAddress != nullptr ? localAddress : "";
  nPort = port;
  bTestPort = retry;
  WriteLog("SendThread %d : Init Search Device Work Thread Value, strIP : %s, nPort : %d  ", nPort,
           strIP.c_str(), nPort);
  CreateWorkThread();
}

void CSearchDeviceThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  try {
    socket.open(udp::v4());
    socket.bind(udp::endpoint(boost::asio::ip::address_v4::any(), static_cast<unsigned short>(nPort)));
    StartReceiveThread();
  } catch (const std::exception& error) {
    ReportStartFailure(error);
  }
}

void CSearchDeviceThread::StartReceiveThread() {
  std::lock_guard guard(socketLock);
  thread = boost::thread(boost::bind(&CSearchDeviceThread::Run, this));
  receiving = true;
}

void CSearchDeviceThread::ReportStartFailure(const std::exception& error) {
  {
    std::lock_guard guard(socketLock);
    boost::system::error_code ignored;
    socket.close(ignored);
  }
  WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort, error.what());
}

void CSearchDeviceThread::Exit() {
  bExitSock = true;
  StopReceiving();
  WriteLog("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort, bExitSock ? 1 : 0);
}

// Closing a descriptor does not wake a thread blocked in recvfrom on Linux,
// and closing it under that thread would let the number be reused. Shutting
// the receive side down wakes the thread; the thread closes the socket itself.
void CSearchDeviceThread::StopReceiving() {
  std::lock_guard guard(socketLock);
  if (receiving) {
    ::shutdown(socket.native_handle(), SHUT_RD);
  } else {
    boost::system::error_code ignored;
    socket.close(ignored);
  }
}

void CSearchDeviceThread::FinishReceiving() {
  std::lock_guard guard(socketLock);
  boost::system::error_code ignored;
  socket.close(ignored);
  receiving = false;
}

bool CSearchDeviceThread::IsListening() const {
  std::lock_guard guard(socketLock);
  return receiving;
}

bool CSearchDeviceThread::WaitUntilStopped(std::chrono::steady_clock::time_point deadline) {
  if (!thread.joinable() || thread.get_id() == boost::this_thread::get_id()) return true;
  {
    std::unique_lock guard(stopLock);
    if (!stopped.wait_until(guard, deadline, [this] { return runReturned; })) return false;
  }
  thread.join();
  return true;
}

int CSearchDeviceThread::SendSearchCommand(const SearchPacket* /*packet*/) { return 0; }

void CSearchDeviceThread::SendDatagram(const void* data, std::size_t size, const udp::endpoint& target) {
  std::lock_guard guard(socketLock);
  socket.send_to(boost::asio::buffer(data, size), target);
}

void CSearchDeviceThread::ResetLastDevice() {
  std::lock_guard guard(lastDeviceLock);
  InitDeviceEntry(lastDevice);
}

bool CSearchDeviceThread::TakeIfNew(const DeviceEntry& entry, bool forgetRepeat) {
  std::lock_guard guard(lastDeviceLock);
  if (IsRepeatedReport(entry, lastDevice)) {
    if (forgetRepeat) InitDeviceEntry(lastDevice);
    return false;
  }
  lastDevice = entry;
  return true;
}

void CSearchDeviceThread::HandFound(const DeviceEntry& entry) { coordinator.HandleFindDevice(entry, nPort); }

void CSearchDeviceThread::HandleRecvInfo(const char* /*data*/, int /*length*/, const std::string& /*senderIP*/) {}

int CSearchDeviceThread::Run() {
  try {
    WriteLog("SendThread %d : Begin Search Device Work Thread  ", nPort);
    udp::endpoint sender;
    std::string senderIP;
    // One byte beyond the largest datagram holds the terminating zero.
    std::array<char, discovery::MaxDatagramSize + 1> buffer{};
    while (!bExitSock) {
      WriteLog("SendThread %d : Wait Reciver Socket Protocol Info  ", nPort);
      boost::system::error_code error;
      // MSG_TRUNC makes the count the datagram's real length, so a datagram
      // longer than the buffer is recognised instead of arriving cut.
      const std::size_t count =
          socket.receive_from(boost::asio::buffer(buffer.data(), discovery::MaxDatagramSize), sender, MSG_TRUNC, error);
      WriteLog("SendThread %d : Reciver Socket Protocol Info  ", nPort);
      if (bExitSock) break;
      if (error || count == 0 || count > discovery::MaxDatagramSize) continue;
      buffer[count] = '\0';
      SetDottedText(senderIP, sender.address().to_v4());
      WriteLog("SendThread %d : Recive Socket Protocol IP : %s, nLen : %d  ", nPort, senderIP.c_str(),
               static_cast<int>(count));
      HandleRecvInfo(buffer.data(), static_cast<int>(count), senderIP);
    }
  } catch (const std::exception& error) {
    WriteLog("SendThread %d : Create Socket Protocolt Server Error : %s  ", nPort, error.what());
  }
  FinishReceiving();
  {
    std::lock_guard guard(stopLock);
    runReturned = true;
  }
  stopped.notify_all();
  return 0;
}
