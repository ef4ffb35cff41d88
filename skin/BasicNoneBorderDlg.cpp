#include "skin/BasicNoneBorderDlg.h"

#include "platform/gfx/Image.h"
#include "skin/CaptionBand.h"

#include <cstring>

void CBasicNoneBorderDlg::SetMaskBitmap(std::string path) {
    maskBitmapPath = std::move(path);
    ApplyMaskRegion();
}

void CBasicNoneBorderDlg::OnSizeChanged(platform::Size size) {
    CBasicDialog::OnSizeChanged(size);
    ApplyMaskRegion();
}

void CBasicNoneBorderDlg::OnMouseDown(const platform::Event& event) {
    if (event.button == platform::MouseButton::Left) {
        BeginCaptionDrag(*this, event.point);
    }
}

void CBasicNoneBorderDlg::ApplyMaskRegion() {
    if (maskBitmapPath.empty()) {
        return;
    }
    const platform::Image mask = platform::Image::Load(maskBitmapPath);
    // A mask that cannot be read cuts nothing: the window stays rectangular.
    if (mask.IsEmpty()) {
        SetRegion(std::nullopt);
        return;
    }
    SetRegion(MaskRegion(mask, GetSize()));
}

platform::Region MaskRegion(const platform::Image& mask, platform::Size client) {
    // Rows are read straight from the pixels, not pixel by pixel through the drawing
    // library. The key is opaque, so a stored (premultiplied) pixel is key only when
    // it equals the key itself.
    const platform::Argb key = ToARGB(kMaskKeyColor);
    const platform::Surface& pixels = mask.Pixels();
    const uint8_t* data = pixels.Data();
    const int32_t width = mask.Width();
    platform::Region region(client);
    for (int32_t y = 0; y < kMaskRows; ++y) {
        const uint8_t* row = y < mask.Height() ? data + static_cast<std::ptrdiff_t>(y) * pixels.Stride() : nullptr;
        auto isKey = [&](int32_t x) { // outside the mask is no key
            uint32_t pixel = 0;
            if (row != nullptr && x < width)
                std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            return pixel == key;
        };
        int32_t x = 0;
        while (true) {
            while (x <= width && !isKey(x)) {
                ++x;
            }
            const int32_t start = x;
            while (x <= width && isKey(x)) {
                ++x;
            }
            region.Toggle({start, y, x, y + 1});
            if (x >= width) {
                break;
            }
        }
    }
    return region;
}
