/*
 * Sends two M-SEARCH requests to the standard group each round and drops answers already seen this
 * cycle. For each new answer it fetches and parses the device description to fill the entry.
 * StartCycle empties the seen set, and Leave raises the stop signal that the fetch watches, so a
 * pending fetch ends early.
 */
#include "discovery/StandardSsdpSearch.h"

#include <cstring>

#include "discovery/DescriptionFetch.h"
#include "discovery/DiscoveryLog.h"
#include "discovery/HttpUrl.h"
#include "discovery/Protocol.h"
#include "discovery/StandardSsdpMessage.h"

using boost::asio::ip::udp;

namespace {

// A cycle meets few devices; a flood of answers must not grow the memory.
constexpr std::size_t MaxAnswersPerCycle = 1024;

} // namespace

std::vector<SearchRequest> StandardSsdpSearch::Requests(int /*port*/) {
    const udp::endpoint group(boost::asio::ip::make_address_v4(discovery::StandardGroup), discovery::SsdpPort);
    // Both requests go to the same group endpoint in one round.
    return {{discovery::StandardSearchRequest, group}, {discovery::StandardBasicRequest, group}};
}

StandardSsdpSearch::StandardSsdpSearch() : Search("Standard SSDP Search", DEVICE_SOURCE_SSDP) {}

void StandardSsdpSearch::Leave(udp::socket& /*socket*/, int /*port*/) { stop.Raise(); }

void StandardSsdpSearch::StartCycle() {
    std::lock_guard guard(seenLock);
    seenThisCycle.clear();
}

bool StandardSsdpSearch::Accept(const char* data, std::size_t length, const std::string& sender, int port,
                                DeviceEntry& entry) {
    const auto answer = ParseStandardSsdpAnswer(std::string_view(data, strnlen(data, length)));
    if (!answer)
        return false;
    {
        std::lock_guard guard(seenLock);
        // The key joins sender and LOCATION. Once 1024 keys are held, every further answer is
        // dropped until StartCycle clears the set.
        if (seenThisCycle.size() >= MaxAnswersPerCycle || !seenThisCycle.insert(sender + " " + answer->location).second)
            return false;
    }
    WriteLog("SendThread %d : Standard SSDP Answer From %s, Location %.200s  ", port, sender.c_str(),
             answer->location.c_str());
    // The entry is filled from the answer first, so a failed fetch or parse still yields a row
    // with the USN uuid and the sender's address.
    InitDeviceEntry(entry);
    SetDeviceText(entry.device_id, answer->uuid);
    SetDeviceText(entry.ip_address, sender);
    entry.kind = DEVICE_KIND_RESPONSE;
    const auto body = FetchDescription(answer->location, sender, stop.Fd());
    const auto description = body ? ParseDeviceDescription(*body, answer->location) : std::nullopt;
    if (description) {
        // A UDN from the description replaces the USN uuid only when it is non-empty.
        if (!description->udn.empty())
            SetDeviceText(entry.device_id, description->udn);
        SetDeviceText(entry.host_name, description->friendlyName);
        SetDeviceText(entry.product, description->modelName);
        SetDeviceText(entry.vendor, description->manufacturer);
        const std::string& adminUrl = description->presentationUrl;
        // An admin page on another host, or one too long for the entry, is logged and left out;
        // the rest of the entry is still offered.
        if (!adminUrl.empty() && !IsUrlOfHost(adminUrl, sender)) {
            WriteLog("SendThread %d : Admin Page %.200s Is Not On %s, Not Used  ", port, adminUrl.c_str(),
                     sender.c_str());
        } else if (!adminUrl.empty() && !SetAdminUrl(entry, adminUrl)) {
            WriteLog("SendThread %d : Admin Page Of %s Too Long, Not Used  ", port, sender.c_str());
        }
    }
    return TakeIfNew(entry, false);
}
