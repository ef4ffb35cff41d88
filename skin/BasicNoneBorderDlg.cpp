#include "skin/BasicNoneBorderDlg.h"

#include "platform/gfx/Image.h"
#include "skin/CaptionBand.h"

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
    const platform::Argb key = ToARGB(kMaskKeyColor);
    const int32_t width = mask.Width();
    platform::Region region(client);
    for (int32_t y = 0; y < kMaskRows; ++y) {
        auto isKey = [&](int32_t x) { return mask.Pixel(x, y) == key; }; // 0 outside the mask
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
