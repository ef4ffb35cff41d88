#include "discovery/SsdpSearch.h"

#include <netinet/in.h>

#include <cstring>

#include <boost/asio/ip/multicast.hpp>

#include "discovery/DiscoveryLog.h"
#include "discovery/LogTexts.h"
#include "discovery/Protocol.h"
#include "discovery/SsdpMessage.h"

using boost::asio::ip::udp;

namespace {

boost::asio::ip::address_v4 Group() { return boost::asio::ip::make_address_v4(discovery::MulticastGroup); }

} // namespace

void SsdpSearch::Configure(udp::socket& socket, int port) {
    if (membership != Membership::Group)
        return;
    AlterMulticastGroup(socket, port, true);
    // Without this, Linux delivers to a socket bound to the wildcard address
    // every group any other socket on the host has joined.
    const int off = 0;
    ::setsockopt(socket.native_handle(), IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
    // Port 1900 is often held by other SSDP software that shares it; sharing
    // too lets this search start and hear the announcements there. The cost:
    // a unicast answer to port 1900 reaches only one of the sharing sockets,
    // which is why the per-address searches ask from ports of their own.
    socket.set_option(boost::asio::socket_base::reuse_address(true));
}

void SsdpSearch::Leave(udp::socket& socket, int port) {
    if (membership == Membership::Group)
        AlterMulticastGroup(socket, port, false);
}

void SsdpSearch::AlterMulticastGroup(udp::socket& socket, int port, bool join) {
    try {
        const auto any = boost::asio::ip::address_v4::any();
        if (join) {
            socket.set_option(boost::asio::ip::multicast::join_group(Group(), any));
            WriteLog(logtext::kMulticastJoin, port);
        } else {
            socket.set_option(boost::asio::ip::multicast::leave_group(Group(), any));
            WriteLog(logtext::kMulticastLeave, port);
        }
    } catch (const std::exception& error) {
        WriteLog(logtext::kMulticastGroupError, port, error.what());
    }
}

std::vector<SearchRequest> SsdpSearch::Requests(int /*port*/) {
    return {{discovery::SsdpSearchRequest, udp::endpoint(Group(), discovery::SsdpPort)}};
}

bool SsdpSearch::Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) {
    WriteLog(logtext::kMulticastReceived, port);
    const std::string_view text(data, strnlen(data, length));
    if (!ParseSsdpMessage(text, sender, entry))
        return false;
    if (DeviceText(entry.ip_address) != sender) {
        WriteLog("SendThread %d : Location Host %.31s Is Not The Sender %s, Sender Taken  ", port, entry.ip_address,
                 sender.c_str());
        SetDeviceText(entry.ip_address, sender);
    }
    // A run of identical messages is handed on and dropped in turn.
    if (!TakeIfNew(entry, true)) {
        WriteLog(logtext::kMulticastOldDevice, port, entry.kind);
        return false;
    }
    WriteLog(logtext::kMulticastTaken, port, entry.kind);
    return true;
}
