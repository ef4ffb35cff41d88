#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Graphics;
class ToolTip;
class Window;
} // namespace platform

// Background layers a skinned window paints, in the order parent background, fill,
// border, image. Other bits are ignored.
enum PaintModeBits : int32_t {
    PaintBorder = 1,
    PaintBGColor = 2,
    PaintParentBG = 4,
    PaintBGImage = 8,
};

enum AnchorMode : int32_t {
    AnchorFixed = 1,
    AnchorMove = 2,
    AnchorStretch = 3,
};

// Layout colours are 0x00BBGGRR; drawing takes opaque 0xFFRRGGBB.
constexpr platform::Argb ToARGB(platform::ColorRef color) {
    const uint32_t r = color & 0xFF;
    const uint32_t g = (color >> 8) & 0xFF;
    const uint32_t b = (color >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The skin of a window: image with state slices, colours, paint mode, text and font.
// Skinned windows derive from a platform window first and from this second; each
// window class decides in its own painting which of these it uses.
class CBasicPropertyFrame {
public:
    static constexpr std::string_view kDefaultFace = "宋体";
    static constexpr int32_t kDefaultFontSize = 12;

    CBasicPropertyFrame();
    virtual ~CBasicPropertyFrame();
    CBasicPropertyFrame(const CBasicPropertyFrame&) = delete;
    CBasicPropertyFrame& operator=(const CBasicPropertyFrame&) = delete;

    // Loads the skin image (0 x 0 when unreadable) cut into statusCount slices.
    void SetBGImage(const std::string& path, int32_t statusCount, int32_t x, int32_t y);
    // Re-reads the image size; a count of 0 counts as 1.
    void UpdateImageSize(int32_t statusCount);
    void SetBGColor(platform::ColorRef color) { bgColor = ToARGB(color); }
    void SetFontColor(platform::ColorRef color) { textColor = ToARGB(color); }
    void SetBorderColor(platform::ColorRef color) { borderColor = ToARGB(color); }
    void SetPaintMode(int32_t mode) { paintMode = mode; }
    // Windows deriving from both this and platform::Window bring both SetText overloads
    // in with using-declarations.
    void SetText(std::string newText, int32_t x, int32_t y);
    // size is the em size in pixels.
    void SetTextFont(std::string_view face, int32_t size);
    void AddToolTip(const std::string& tipText, platform::Window& owner);
    // Keeps child's copy of source's pixels under it; source is the parent's surface
    // right after the parent painted its own background.
    void SnapshotBackground(const platform::Surface& source, const platform::Window* child,
                            const platform::Window* parent);

    virtual void DrawBackground(const platform::Window* parent, const platform::Window* self,
                                platform::Graphics& graphics, platform::Surface& surface);
    // Moves or stretches window after its parent grew by (dx, dy).
    virtual void MoveByAnchor(platform::Window& window, int32_t dx, int32_t dy, int32_t hMode, int32_t vMode);
    virtual void OnClientResized(int32_t /*dx*/, int32_t /*dy*/) {}

    // After a size change: tells OnClientResized the growth once a layout is loaded,
    // then remembers the new client rectangle.
    void RecordClientSize(const platform::Rect& client);

    // Slice index of the image: columns [i * sliceWidth, (i + 1) * sliceWidth), full height.
    platform::Rect SliceRect(int32_t index) const;
    // Draws slice index at imagePos at its natural size; nothing without a usable image.
    void DrawImageSlice(platform::Graphics& graphics, int32_t index) const;

    int32_t PaintMode() const { return paintMode; }
    platform::Argb BorderColor() const { return borderColor; }
    platform::Argb BGColor() const { return bgColor; }
    platform::Argb TextColor() const { return textColor; }
    const platform::Image* BGImage() const { return bgImage ? &*bgImage : nullptr; }
    platform::Point ImagePos() const { return imagePos; }
    int32_t ImageWidth() const { return imageWidth; }
    int32_t ImageHeight() const { return imageHeight; }
    int32_t SliceWidth() const { return sliceWidth; }
    int32_t StatusCount() const { return statusCount; }
    const platform::Font& TextFont() const { return textFont; }
    const std::string& SkinText() const { return text; }
    platform::Point TextOffSet() const { return textOffSet; }
    const platform::Surface& BGCache() const { return bgCache; }
    bool IsLayoutLoaded() const { return layoutLoaded; }
    const platform::ToolTip* ToolTipWindow() const { return toolTip; }

protected:
    platform::Surface bgCache;
    int32_t paintMode = 0;
    platform::Argb borderColor = 0xFFFFFFFF;
    platform::Argb bgColor = 0xFFFFFFFF;
    std::optional<platform::Image> bgImage;
    platform::Point imagePos;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t sliceWidth = 0;
    int32_t statusCount = 1;
    platform::Font textFont;
    platform::Argb textColor = 0xFF000000;
    std::string text;
    platform::Point textOffSet;
    std::optional<platform::Rect> lastClientRect;
    bool layoutLoaded = false;
    // Owned by the window it belongs to.
    const platform::ToolTip* toolTip = nullptr;
};
