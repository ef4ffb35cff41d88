/*
 * Helpers behind the skin tests. They give each fixture a temp folder that is removed with it,
 * write a PNG painted pixel by pixel, find the box of pixels that differ from a background, and
 * install the shipped English data.
 */
#include "tests/skin/SkinTestSupport.h"

#include "tests/skin/LayoutDialogs.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace skin::test {

TempFolder::TempFolder() {
    // The process id and a shared atomic counter make each folder name unique within a run and
    // between runs in parallel processes.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("nimbrel-skin-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload is used so the destructor reports no failure, even when the folder
    // is already gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string WritePng(const TempFolder& folder, const std::string& name, platform::Size size,
                     const std::function<platform::Argb(int32_t, int32_t)>& paint) {
    platform::Surface surface(size.width, size.height);
    {
        // The block ends the Graphics object before the surface is written out.
        platform::Graphics graphics(surface);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                graphics.FillRect(platform::Rect::FromXYWH(x, y, 1, 1), paint(x, y));
            }
        }
    }
    const std::string path = folder.File(name);
    EXPECT_TRUE(surface.WritePng(path));
    return path;
}

} // namespace skin::test

namespace skin::test {

platform::Rect InkBounds(const platform::Surface& surface, platform::Argb background) {
    // The box starts inverted, so the first differing pixel sets all four edges; a lone pixel at
    // (3, 4) gives {3, 4, 4, 5}.
    platform::Rect ink{surface.Width(), surface.Height(), 0, 0};
    for (int32_t y = 0; y < surface.Height(); ++y) {
        for (int32_t x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) != background) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    // If no pixel differs, the box stays inverted and counts as empty.
    return ink.IsEmpty() ? platform::Rect{} : ink;
}

} // namespace skin::test

namespace skin::test {

// An ASSERT in a void helper returns only from the helper, so the calling test keeps running after
// a failed install.
void InstallShippedEnglish(const TempFolder& folder) { ASSERT_TRUE(InstallShippedEnglishData(folder.Path().string())); }

} // namespace skin::test
