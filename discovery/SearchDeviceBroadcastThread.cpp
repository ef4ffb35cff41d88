#include "discovery/SearchDeviceBroadcastThread.h"

#include "discovery/DiscoveryLog.h"
#include "discovery/Protocol.h"
#include "discovery/SearchPacket.h"

using boost::asio::ip::udp;

void CSearchDeviceBroadcastThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread ", nPort);
  try {
    socket.open(udp::v4());
    socket.set_option(boost::asio::socket_base::broadcast(true));
    socket.bind(udp::endpoint(boost::asio::ip::address_v4::any(), static_cast<unsigned short>(nPort)));
    StartReceiveThread();
  } catch (const std::exception& error) {
    ReportStartFailure(error);
  }
}

int CSearchDeviceBroadcastThread::SendSearchCommand(const SearchPacket* packet) {
  WriteLog("SendThread %d : Send Broadcast Search Command  ", nPort);
  try {
    const udp::endpoint target(boost::asio::ip::make_address_v4(discovery::BroadcastAddress),
                               discovery::BroadcastReplyPort);
    // A send error is only logged; the call still returns 0.
    SendDatagram(packet, sizeof *packet, target);
  } catch (const std::exception& error) {
    WriteLog("SendThread %d : Send Broadcast Search Error : %s   ", nPort, error.what());
  }
  return 0;
}

void CSearchDeviceBroadcastThread::HandleRecvInfo(const char* data, int length, const std::string& senderIP) {
  // Only a datagram exactly the size of a SearchPacket is parsed; any other length is dropped
  // without a log line.
  if (length != static_cast<int>(sizeof(SearchPacket))) return;
  WriteLog("SendThread %d : Handle Broadcast Recive Information  ", nPort);
  DeviceEntry entry;
  if (ParseSearchReply(data, sizeof(SearchPacket), senderIP, entry) != SearchReplyStatus::Device) {
    WriteLog("SendThread %d : Recive IP : %s is not Device ", nPort, senderIP.c_str());
    return;
  }
  // With forgetRepeat false a repeat leaves the memory as it is, so a device answering every round
  // is handed on again only after another device's reply or a cycle reset has replaced it.
  if (!TakeIfNew(entry, false)) {
    WriteLog("SendThread %d : Handle Broadcast Recive Information Fail ", nPort);
    return;
  }
  WriteLog("SendThread %d : Handle Broadcast Recive Information Success ", nPort);
  HandFound(entry);
}
