/*
 * Parses standard SSDP. ParseStandardSsdpAnswer takes the LOCATION and USN uuid of an M-SEARCH
 * answer. ParseDeviceDescription reads the root device's names and resolves its admin page against
 * URLBase or that LOCATION.
 */
#include "discovery/StandardSsdpMessage.h"

#include "discovery/HttpUrl.h"
#include "discovery/XmlChild.h"

namespace {

std::string_view WithoutUuidPrefix(std::string_view text) {
    if (text.size() >= 5 && EqualNoCase(text.substr(0, 5), "uuid:"))
        text.remove_prefix(5);
    return text;
}

} // namespace

std::optional<StandardSsdpAnswer> ParseStandardSsdpAnswer(std::string_view text) {
    // The status line is matched exactly, case included, and only a 200 answer is used.
    if (!text.starts_with("HTTP/1.1 200"))
        return std::nullopt;
    StandardSsdpAnswer answer;
    answer.location = HeaderValue(text, "LOCATION").value_or("");
    const std::string_view usn = HeaderValue(text, "USN").value_or("");
    if (usn.size() < 5 || !EqualNoCase(usn.substr(0, 5), "uuid:"))
        return std::nullopt;
    // USN "uuid:ab-12::upnp:rootdevice" is cut at "::" and stripped of its prefix, giving "ab-12".
    // A USN of "uuid:" alone leaves an empty uuid and is rejected below.
    answer.uuid = WithoutUuidPrefix(usn.substr(0, usn.find("::")));
    if (answer.location.empty() || answer.uuid.empty())
        return std::nullopt;
    return answer;
}

std::optional<DeviceDescription> ParseDeviceDescription(std::string_view xml, std::string_view location) {
    pugi::xml_document document;
    if (!LoadNetworkXml(document, xml))
        return std::nullopt;
    const pugi::xml_node root = Child(document, "root");
    const pugi::xml_node device = Child(root, "device");
    if (!device)
        return std::nullopt;
    DeviceDescription description;
    description.udn = WithoutUuidPrefix(ChildText(device, "UDN"));
    description.friendlyName = ChildText(device, "friendlyName");
    description.manufacturer = ChildText(device, "manufacturer");
    description.modelName = ChildText(device, "modelName");
    const std::string urlBase = ChildText(root, "URLBase");
    const std::string presentation = ChildText(device, "presentationURL");
    // A URLBase in the description takes precedence over the LOCATION as the base. When resolving
    // fails, presentationUrl stays empty.
    if (const auto resolved = ResolveHttpUrl(urlBase.empty() ? location : urlBase, presentation)) {
        description.presentationUrl = *resolved;
    }
    return description;
}
