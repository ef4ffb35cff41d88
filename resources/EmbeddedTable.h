#pragma once

#include "resources/Resources.h"

// The table the build generates from the embedded files.
namespace resources::detail {

struct Resource {
    int id;
    std::string_view type;
    Bytes bytes;
};

extern const std::span<const Resource> kEmbeddedTable;

} // namespace resources::detail
