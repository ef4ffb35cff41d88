#pragma once
// Reading XML that came from the network: elements by their local name (a
// sender picks its own namespace prefixes), documents loaded without their
// type declaration, so that no entity, external or internal, is ever loaded
// or expanded.

#include <string>
#include <string_view>

#include <pugixml.hpp>

bool LoadNetworkXml(pugi::xml_document& document, std::string_view xml);
// The first child element called name with any prefix, or an empty node.
pugi::xml_node Child(pugi::xml_node node, std::string_view name);
// Its text without surrounding blanks.
std::string ChildText(pugi::xml_node node, std::string_view name);
