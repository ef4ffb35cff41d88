/*
 * Reads XML from the network by element local names. The loader turns off DOCTYPE parsing, and
 * lookups ignore whatever namespace prefix the sender chose.
 */
#include "discovery/XmlChild.h"

bool LoadNetworkXml(pugi::xml_document& document, std::string_view xml) {
    // Without parse_doctype the declaration is skipped; pugixml never loads or
    // expands entities of its own.
    const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
    return static_cast<bool>(document.load_buffer(xml.data(), xml.size(), options));
}

// Everything up to the first colon is removed, so "soap:Body" and "Body" both match "Body"; only
// direct children are searched, in document order.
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

// A missing child yields an empty node whose text is "", so the result is empty. Text "  abc \n"
// gives "abc".
std::string ChildText(pugi::xml_node node, std::string_view name) {
    std::string_view text = Child(node, name).text().as_string();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}
