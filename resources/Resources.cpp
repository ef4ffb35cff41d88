#include "resources/Resources.h"

#include "resources/EmbeddedTable.h"

namespace resources {

std::optional<Bytes> FindResource(int id, std::string_view type) {
    for (const detail::Resource& resource : detail::kEmbeddedTable)
        if (resource.id == id && resource.type == type)
            return resource.bytes;
    return std::nullopt;
}

} // namespace resources
