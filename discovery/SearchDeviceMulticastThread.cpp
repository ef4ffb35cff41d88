/*
 * Joins the private SSDP group, sends the M-SEARCH there and parses every datagram received as
 * SSDP. A failed start retries higher ports through TestCreateWorkThread, which calls
 * CreateWorkThread again. Exit leaves the group before the base exit.
 */
#include "discovery/SearchDeviceMulticastThread.h"

#include <cstring>

#include <boost/asio/ip/multicast.hpp>

#include "discovery/DiscoveryLog.h"
#include "discovery/Protocol.h"
#include "discovery/SsdpMessage.h"

using boost::asio::ip::udp;

namespace {

boost::asio::ip::address_v4 Group() { return boost::asio::ip::make_address_v4(discovery::MulticastGroup); }

}  // namespace

void CSearchDeviceMulticastThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  try {
    socket.open(udp::v4());
    // The join happens on the open socket before the bind; a failed join is only logged, so the
    // worker still binds and starts receiving.
    AlterMulticastGroup(true);
    // Port 1900 is often held by other SSDP software that shares it; sharing
    // too lets this worker start and hear the announcements there.
    socket.set_option(boost::asio::socket_base::reuse_address(true));
    socket.bind(udp::endpoint(boost::asio::ip::address_v4::any(), static_cast<unsigned short>(nPort)));
    StartReceiveThread();
  } catch (const std::exception& error) {
    ReportStartFailure(error);
    if (bTestPort) TestCreateWorkThread();
  }
}

void CSearchDeviceMulticastThread::AlterMulticastGroup(bool join) {
  try {
    const auto any = boost::asio::ip::address_v4::any();
    if (join) {
      SetSocketOption(boost::asio::ip::multicast::join_group(Group(), any));
      WriteLog("SendThread %d : Add To Multicast Group Info ", nPort);
    } else {
      SetSocketOption(boost::asio::ip::multicast::leave_group(Group(), any));
      WriteLog("SendThread %d : Leave To Multicast Group Info ", nPort);
    }
  } catch (const std::exception& error) {
    WriteLog("SendThread %d : Alter Device Mulitcast Group Error : %s  \r\n", nPort, error.what());
  }
}

void CSearchDeviceMulticastThread::TestCreateWorkThread() {
  WriteLog("SendThread %d : Handle Create Search Device Work Thread Error  ", nPort);
  // Example: starting at 1900, at most 20 retries reach port 1920, and then it gives up.
  if (testCount >= discovery::MaxPortRetries) return;
  ++nPort;
  ++testCount;
  WriteLog("SendThread %d : Test Create Search Device Work Thread, testCount = %d, port = %d  ", nPort, testCount,
           nPort);
  // The recursion is bounded by the same 20 retries; each call reopens the socket that
  // ReportStartFailure closed.
  CreateWorkThread();
}

void CSearchDeviceMulticastThread::Exit() {
  // Leaving needs the socket still open, so it comes before the base exit can close it.
  AlterMulticastGroup(false);
  CSearchDeviceThread::Exit();
}

int CSearchDeviceMulticastThread::SendSearchCommand(const SearchPacket* /*packet*/) {
  WriteLog("SendThread %d : Send Search Device Command  ", nPort);
  try {
    SendDatagram(discovery::SsdpSearchRequest.data(), discovery::SsdpSearchRequest.size(),
                 udp::endpoint(Group(), discovery::SsdpPort));
  } catch (const std::exception& error) {
    WriteLog("SendThread %d : Send Search Device Error : %s   ", nPort, error.what());
  }
  return 0;
}

void CSearchDeviceMulticastThread::HandleRecvInfo(const char* data, int length, const std::string& senderIP) {
  WriteLog("SendThread %d : Handle Mulitcast Recive Information  ", nPort);
  DeviceEntry entry;
  // strnlen stops at the first zero byte, so the text never runs past length and ends early when
  // the datagram holds a zero.
  const std::string_view text(data, strnlen(data, static_cast<std::size_t>(length)));
  if (!ParseSsdpMessage(text, senderIP, entry)) return;
  // A run of identical messages is handed on and dropped in turn.
  if (!TakeIfNew(entry, true)) {
    WriteLog("SendThread %d : Handle Mulitcast Recive Information Fail : Old Device, type = %d ", nPort, entry.kind);
    return;
  }
  WriteLog("SendThread %d : Handle Mulitcast Recive Information Success, type = %d ", nPort, entry.kind);
  HandFound(entry);
}
