/*
 * Runs WS-Discovery as one Search: the constructor builds the first Probe, Requests hands it out
 * for the standard group, and each datagram from the receive thread goes through Accept. Accept
 * keeps only matches whose RelatesTo names a recent Probe or a sent Resolve. A match without
 * XAddrs leads to one Resolve per sender and endpoint per cycle, sent straight on the kept socket
 * descriptor. A match with XAddrs becomes a row, filled from a metadata Get over HTTP. Probe ids,
 * sent Resolves and the per-cycle seen set are shared under lock; stop aborts a Get in progress.
 */
#include "discovery/WsdSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "discovery/DescriptionFetch.h"
#include "discovery/DiscoveryLog.h"
#include "discovery/HttpUrl.h"
#include "discovery/Protocol.h"
#include "discovery/WsdMessage.h"

using boost::asio::ip::udp;

namespace {

// A cycle meets few devices; a flood of answers must not grow the memory.
constexpr std::size_t MaxAnswersPerCycle = 1024;
// Two ids are kept, the current and the previous cycle's, so a match that arrives just after
// StartCycle still counts.
constexpr std::size_t KeptProbeIds = 2;
// The oldest Resolve is forgotten once 64 newer ones have been sent; its late answers are then
// refused.
constexpr std::size_t KeptResolves = 64;

} // namespace

// StartCycle runs here so that a Probe and its MessageID exist before the first call to Requests.
WsdSearch::WsdSearch() : Search("WS-Discovery Probe", DEVICE_SOURCE_WSD, discovery::MaxWsdDatagramSize) {
    StartCycle();
}

// Stored atomically because SendResolve reads it on the receive thread while the socket is set up
// elsewhere.
void WsdSearch::Configure(udp::socket& socket, int /*port*/) { socketFd = socket.native_handle(); }

// Raising stop makes PostDescription, which waits on stop.Fd(), return at once.
void WsdSearch::Leave(udp::socket& /*socket*/, int /*port*/) { stop.Raise(); }

// Clearing the seen set lets every device be reported again this cycle. With push then pop, after
// the third cycle probeIds holds the ids of cycles two and three.
void WsdSearch::StartCycle() {
    std::lock_guard guard(lock);
    seenThisCycle.clear();
    probeId = NewWsdMessageId();
    probe = BuildWsdProbe(probeId);
    probeIds.push_back(probeId);
    if (probeIds.size() > KeptProbeIds)
        probeIds.pop_front();
}

std::vector<SearchRequest> WsdSearch::Requests(int /*port*/) {
    const udp::endpoint group(boost::asio::ip::make_address_v4(discovery::StandardGroup), discovery::WsdPort);
    std::lock_guard guard(lock);
    // The same MessageID on every repeat: a responder answers it once.
    return {{probe, group}};
}

// The size test runs first, so once 1024 keys are held the insert is never tried and the answer is
// false; the set never grows past 1024 in a cycle.
bool WsdSearch::FirstThisCycle(const std::string& key) {
    std::lock_guard guard(lock);
    return seenThisCycle.size() < MaxAnswersPerCycle && seenThisCycle.insert(key).second;
}

// A ProbeMatches is checked on RelatesTo alone. A ResolveMatches must match the pair, so an answer
// under one of our Resolve ids that names a different endpoint is refused.
bool WsdSearch::IsAnswerToUs(const std::string& relatesTo, const std::string& endpoint, bool resolve) {
    std::lock_guard guard(lock);
    if (!resolve)
        return std::find(probeIds.begin(), probeIds.end(), relatesTo) != probeIds.end();
    return std::find(resolves.begin(), resolves.end(), std::pair(relatesTo, endpoint)) != resolves.end();
}

// The Resolve is recorded before it is sent, so an answer that comes back right after sendto
// already finds its pair.
void WsdSearch::SendResolve(const std::string& endpoint, int port) {
    const std::string messageId = NewWsdMessageId();
    const std::string resolve = BuildWsdResolve(messageId, endpoint);
    {
        std::lock_guard guard(lock);
        resolves.emplace_back(messageId, endpoint);
        if (resolves.size() > KeptResolves)
            resolves.pop_front();
    }
    // A raw sockaddr is built because the datagram goes out through the descriptor and not the
    // asio socket. A failed send is only logged; the "resolve" key is already spent, so no retry
    // comes before the next cycle.
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(discovery::WsdPort);
    inet_pton(AF_INET, discovery::StandardGroup, &group.sin_addr);
    // The receive thread owns the socket until it closes it, so it stays open here.
    if (::sendto(socketFd, resolve.data(), resolve.size(), 0, reinterpret_cast<const sockaddr*>(&group), sizeof group) <
        0) {
        WriteLog("SendThread %d : Resolve Of %.80s Not Sent  ", port, endpoint.c_str());
    }
}

// Steps are parse, action check, RelatesTo check, Resolve when there are no addresses, one row per
// sender and endpoint per cycle, then metadata; every early exit returns false.
bool WsdSearch::Accept(const char* data, std::size_t length, const std::string& sender, int port, DeviceEntry& entry) {
    const auto message = ParseWsdMessage(std::string_view(data, length));
    if (!message || message->endpoint.empty())
        return false;
    const bool resolved = message->action == discovery::WsdResolveMatchesAction;
    if (!resolved && message->action != discovery::WsdProbeMatchesAction)
        return false;
    if (!IsAnswerToUs(message->relatesTo, message->endpoint, resolved))
        return false;
    // Neither case makes a row here: a ProbeMatches without addresses only triggers the Resolve,
    // and a ResolveMatches without addresses is dropped.
    if (message->xaddrs.empty()) {
        if (!resolved && FirstThisCycle("resolve " + sender + " " + message->endpoint))
            SendResolve(message->endpoint, port);
        return false;
    }
    // The "resolve " prefix keeps the Resolve key apart from this one, so the Resolve sent for an
    // endpoint does not block its later row.
    if (!FirstThisCycle(sender + " " + message->endpoint))
        return false;
    WriteLog("SendThread %d : WS-Discovery Match From %s, Endpoint %.80s  ", port, sender.c_str(),
             message->endpoint.c_str());
    InitDeviceEntry(entry);
    SetDeviceText(entry.device_id, WsdEndpointUuid(message->endpoint));
    SetDeviceText(entry.ip_address, sender);
    entry.kind = DEVICE_KIND_RESPONSE;
    // Only a plain HTTP URL on the sender itself is used; otherwise the row is still taken with
    // its id and address only.
    const std::string address = WsdAddressOfHost(message->xaddrs, sender);
    if (address.empty()) {
        WriteLog("SendThread %d : XAddrs %.200s Not On %s, Not Fetched  ", port, message->xaddrs.c_str(),
                 sender.c_str());
    } else {
        FillFromMetadata(address, message->endpoint, sender, port, entry);
    }
    return TakeIfNew(entry, false);
}

// Runs on the receive thread and blocks it until the POST answers, times out or stop is raised.
void WsdSearch::FillFromMetadata(const std::string& address, const std::string& endpoint, const std::string& sender,
                                 int port, DeviceEntry& entry) {
    const auto body = PostDescription(address, sender, discovery::WsdContentType,
                                      BuildWsdGet(NewWsdMessageId(), endpoint), stop.Fd());
    // A failed POST or an unparsable reply leaves the entry as Accept filled it.
    const auto metadata = body ? ParseWsdMetadata(*body) : std::nullopt;
    if (!metadata)
        return;
    // The computer name is preferred; when it is empty the friendly name is shown instead.
    SetDeviceText(entry.host_name, metadata->computerName.empty() ? metadata->friendlyName : metadata->computerName);
    SetDeviceText(entry.product, metadata->modelName);
    SetDeviceText(entry.vendor, metadata->manufacturer);
    if (metadata->presentationUrl.empty())
        return;
    // A relative presentation URL is resolved against the metadata address. The result is used
    // only when it lies on the sender and SetAdminUrl accepts its length.
    const auto adminUrl = ResolveHttpUrl(address, metadata->presentationUrl);
    if (!adminUrl || !IsUrlOfHost(*adminUrl, sender)) {
        WriteLog("SendThread %d : Admin Page %.200s Is Not On %s, Not Used  ", port, metadata->presentationUrl.c_str(),
                 sender.c_str());
    } else if (!SetAdminUrl(entry, *adminUrl)) {
        WriteLog("SendThread %d : Admin Page Of %s Too Long, Not Used  ", port, sender.c_str());
    }
}
