#include "resources/Resources.h"

#include "resources/EmbeddedTable.h"

#include <sys/mman.h>
#include <unistd.h>

namespace resources {

std::optional<Bytes> FindResource(int id, std::string_view type) {
    for (const detail::Resource& resource : detail::kEmbeddedTable)
        if (resource.id == id && resource.type == type)
            return resource.bytes;
    return std::nullopt;
}

namespace {

// Drops the whole pages inside bytes from this process's memory. The data is read-only
// and lies in the program's file, so the pages are clean: nothing is lost, and the
// next read faults them in from the file again.
void ReleasePages(std::span<const std::byte> bytes) {
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = (uintptr_t(bytes.data()) + page - 1) & ~(page - 1);
    const auto end = (uintptr_t(bytes.data()) + bytes.size()) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

} // namespace

void ReleaseStartData() {
    for (const detail::Resource& resource : detail::kEmbeddedTable)
        ReleasePages(std::as_bytes(resource.bytes));
    for (const DecodedImage& image : DecodedImages())
        if (image.id == MaskBitmap)
            ReleasePages(std::as_bytes(std::span(image.pixels, size_t(image.width) * size_t(image.height))));
    ReleasePages(std::as_bytes(WindowIcon()));
}

} // namespace resources
