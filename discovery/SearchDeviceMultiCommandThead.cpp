/*
 * Binds strIP, or any address when it is empty, at nPort and starts receiving; on failure it
 * closes the socket and, when retries are allowed, moves on to the next port.
 */
#include "discovery/SearchDeviceMultiCommandThead.h"

#include "discovery/DiscoveryLog.h"

using boost::asio::ip::udp;

void CSearchDeviceMultiCommandThead::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  try {
    socket.open(udp::v4());
    const auto address =
        strIP.empty() ? boost::asio::ip::address_v4::any() : boost::asio::ip::make_address_v4(strIP);
    socket.bind(udp::endpoint(address, static_cast<unsigned short>(nPort)));
    StartReceiveThread();
  } catch (const std::exception& error) {
    ReportStartFailure(error);
    if (bTestPort) TestCreateWorkThread();
  }
}
