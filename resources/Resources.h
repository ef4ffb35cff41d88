#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The layouts and skin images built into the program.
namespace resources {

// Layout variants, type "XML".
inline constexpr int LayoutSimplifiedChinese = 149;
inline constexpr int LayoutEnglish = 150;
inline constexpr int LayoutTraditionalChinese = 151;
// The window mask, type "BMP".
inline constexpr int MaskBitmap = 158;
// Skin images, type "PNG".
inline constexpr int BackgroundImage = 146;
inline constexpr int BrushImage = 139;
inline constexpr int LogoImage = 144;
inline constexpr int HeaderBackgroundImage = 147;
inline constexpr int HeaderClipImage = 148;
inline constexpr int CloseButtonImage = 141;
inline constexpr int ButtonImage = 140;
inline constexpr int CheckBoxImage = 142;
// Each skin image drawn at twice its size, for screens that draw at a scale: its id
// plus this, installed beside it as "name@2x.png".
inline constexpr int DoubleSize = 1000;

using Bytes = std::span<const unsigned char>;

// The bytes of the resource with this id and type name (compared exactly), if any.
std::optional<Bytes> FindResource(int id, std::string_view type);

// The skin images drawn at 1x and the mask as the program's image loader decodes them,
// made at build time: premultiplied ARGB32 rows without padding.
struct DecodedImage {
    int id;
    std::string_view type;
    int32_t width;
    int32_t height;
    bool hasAlpha;
    const uint32_t* pixels;
};
std::span<const DecodedImage> DecodedImages();

// The application icon in every packaged size from 16 to 256 pixels, smallest first:
// each image is its width, its height, then its unpremultiplied 0xAARRGGBB pixels.
std::span<const uint32_t> WindowIcon();

// Once the window is on screen with its icon sent, the carried data a start reads
// only once need not stay in memory: every file's bytes (compared with what is
// installed), the mask's pixels (read for the window's shape) and the icon. Their
// pages stay in the program's file, and a later read brings them back unchanged.
void ReleaseStartData();

} // namespace resources
