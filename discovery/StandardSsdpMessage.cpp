#include "discovery/StandardSsdpMessage.h"

#include <pugixml.hpp>

#include "discovery/HttpUrl.h"

namespace {

std::string_view WithoutUuidPrefix(std::string_view text) {
    if (text.size() >= 5 && EqualNoCase(text.substr(0, 5), "uuid:"))
        text.remove_prefix(5);
    return text;
}

// pugixml keeps a namespace prefix in the name; a description may use one.
pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node child : node.children()) {
        std::string_view childName = child.name();
        const std::size_t colon = childName.find(':');
        if (colon != std::string_view::npos)
            childName.remove_prefix(colon + 1);
        if (childName == name)
            return child;
    }
    return {};
}

std::string ChildText(pugi::xml_node node, std::string_view name) {
    std::string_view text = Child(node, name).text().as_string();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

} // namespace

std::optional<StandardSsdpAnswer> ParseStandardSsdpAnswer(std::string_view text) {
    if (!text.starts_with("HTTP/1.1 200"))
        return std::nullopt;
    StandardSsdpAnswer answer;
    answer.location = HeaderValue(text, "LOCATION").value_or("");
    const std::string_view usn = HeaderValue(text, "USN").value_or("");
    if (usn.size() < 5 || !EqualNoCase(usn.substr(0, 5), "uuid:"))
        return std::nullopt;
    answer.uuid = WithoutUuidPrefix(usn.substr(0, usn.find("::")));
    if (answer.location.empty() || answer.uuid.empty())
        return std::nullopt;
    return answer;
}

std::optional<DeviceDescription> ParseDeviceDescription(std::string_view xml, std::string_view location) {
    pugi::xml_document document;
    // Without parse_doctype the declaration is skipped; pugixml never loads or
    // expands entities of its own, external or internal.
    const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
    if (!document.load_buffer(xml.data(), xml.size(), options))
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
    if (const auto resolved = ResolveHttpUrl(urlBase.empty() ? location : urlBase, presentation)) {
        description.presentationUrl = *resolved;
    }
    return description;
}
