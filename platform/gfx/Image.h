#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// A picture loaded from a PNG file or an uncompressed Windows bitmap (the skins use both).
// A missing or unreadable file gives an image of 0 x 0 that draws nothing. Pixels
// never change once loaded, so copies share them, and so do loads of one unchanged
// file while an image of it lives (the buttons of a skin share one picture).
class Image {
public:
    Image();
    // With an image scale above 1, the picture drawn at twice the size is loaded too
    // when it lies beside the file (ImageAtDoubleSize) and is exactly twice as large.
    static Image Load(const std::string& path);

    int32_t Width() const { return pixels_->Width(); }
    int32_t Height() const { return pixels_->Height(); }
    Size GetSize() const { return pixels_->GetSize(); }
    bool IsEmpty() const { return pixels_->IsEmpty(); }
    // True when the file carried an alpha channel (a 24-bit bitmap does not).
    bool HasAlpha() const { return hasAlpha_; }

    // Unpremultiplied 0xAARRGGBB; opaque for files without alpha; 0 outside.
    Argb Pixel(int32_t x, int32_t y) const { return pixels_->Pixel(x, y); }
    const Surface& Pixels() const { return *pixels_; }
    // The same picture at twice the size, or null.
    const Surface* DoubleSize() const { return large_.get(); }

private:
    std::shared_ptr<const Surface> pixels_;
    std::shared_ptr<const Surface> large_;
    bool hasAlpha_ = false;
};

// Where the picture drawn at twice the size of the one at path lies: "a/b.png" gives
// "a/b@2x.png".
std::string ImageAtDoubleSize(const std::string& path);

// A picture whose decoded pixels the program carries: a file with exactly these bytes
// is shown from them instead of being decoded at every start. The pixels must be what
// Image::Load makes of the bytes (premultiplied ARGB32, rows without padding) and must
// outlive every image.
struct KnownPicture {
    std::span<const uint8_t> encoded;
    Size size;
    bool hasAlpha = false;
    const uint32_t* pixels = nullptr;
};
void AddKnownPicture(const KnownPicture& picture);

// The scale windows are drawn at (the screen's, set once by the window system's
// backend); it decides whether loads take the larger pictures.
void SetImageScale(double scale);

} // namespace platform
