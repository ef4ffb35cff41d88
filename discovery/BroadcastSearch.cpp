#include "discovery/BroadcastSearch.h"

#include "discovery/DiscoveryLog.h"
#include "discovery/LogTexts.h"
#include "discovery/LocalInterfaces.h"
#include "discovery/Protocol.h"

using boost::asio::ip::udp;

void BroadcastSearch::Configure(udp::socket& socket, int /*port*/) {
    socket.set_option(boost::asio::socket_base::broadcast(true));
}

// 255.255.255.255 leaves through the interface of the default route only. A
// directed broadcast per network is routed out of that network's interface
// with its own source address, so one socket on port 67 reaches every network
// without binding to devices (which needs more privilege than the port).
std::vector<SearchRequest> BroadcastSearch::Requests(int port) {
    const std::string_view bytes(reinterpret_cast<const char*>(&request), sizeof request);
    std::vector<SearchRequest> requests{
        {bytes, udp::endpoint(boost::asio::ip::address_v4::broadcast(), discovery::BroadcastReplyPort)}};
    for (const LocalInterface& local : GetLocalInterfaces()) {
        if (local.broadcast.empty())
            continue;
        boost::system::error_code error;
        const auto address = boost::asio::ip::make_address_v4(local.broadcast, error);
        if (error)
            continue;
        WriteLog("SendThread %d : Broadcast To Network Of %s, Address %s  ", port, local.address.c_str(),
                 local.broadcast.c_str());
        requests.push_back({bytes, udp::endpoint(address, discovery::BroadcastReplyPort)});
    }
    return requests;
}

bool BroadcastSearch::Accept(const char* data, std::size_t length, const std::string& sender, int port,
                             DeviceEntry& entry) {
    if (length != sizeof(SearchPacket))
        return false;
    WriteLog(logtext::kBroadcastReceived, port);
    if (ParseSearchReply(data, length, sender, entry) != SearchReplyStatus::Device) {
        WriteLog(logtext::kBroadcastNotADevice, port, sender.c_str());
        return false;
    }
    if (!TakeIfNew(entry, false)) {
        WriteLog(logtext::kBroadcastReplyRefused, port);
        return false;
    }
    WriteLog(logtext::kBroadcastReplyTaken, port);
    return true;
}
