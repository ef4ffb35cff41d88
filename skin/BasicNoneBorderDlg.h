#pragma once

#include "platform/ui/Region.h"
#include "skin/BasicDialog.h"

#include <optional>
#include <string>

namespace platform {
class Image;
}

// A skinned dialog without caption and border: dragged by the band at the top of its
// client area, and shaped by a mask bitmap whose key-coloured pixels in the top rows
// are cut out of the window at every size change.
class CBasicNoneBorderDlg : public CBasicDialog {
public:
    // Shapes the window at once for its present size, as its creation would, and again
    // at every size change: a layout of the same size brings no change.
    void SetMaskBitmap(std::string path);
    const std::string& MaskBitmapPath() const { return maskBitmapPath; }

protected:
    void OnSizeChanged(platform::Size size) override;
    void OnMouseDown(const platform::Event& event) override;

private:
    void ApplyMaskRegion();

    std::string maskBitmapPath;
};

// RGB(210, 10, 10): the pixels of a mask that lie outside the window.
inline constexpr platform::ColorRef kMaskKeyColor = 0x000A0AD2;
// Only the top rows of a mask are walked; key pixels further down stay inside.
inline constexpr int32_t kMaskRows = 35;

// The window's shape for a client of size client: each run of key pixels in the top
// kMaskRows rows of mask toggled out of the whole client rectangle.
platform::Region MaskRegion(const platform::Image& mask, platform::Size client);
