#pragma once

#include "platform/gfx/Image.h"
#include "platform/widgets/HeaderView.h"
#include "skin/BasicPropertyFrame.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Graphics;
}

// The header height a list lays out: the proposed height scaled, truncated toward zero.
int32_t ScaleHeaderHeight(int32_t proposed, float heightScale);
// A header item's title as read for drawing: at most its first 255 characters.
std::string HeaderTitle(std::string title);

// A skinned list header: paints off-screen through DrawHeader and DrawHeaderItems and
// lays itself out at heightScale of the platform's height, the rows right below it.
class CBasicHeaderCtrl : public platform::HeaderView, public CBasicPropertyFrame {
public:
    using CBasicPropertyFrame::SetText;
    using platform::Window::SetText;

    float HeightScale() const { return heightScale; }
    // Lays the list out again with the new height.
    void SetHeightScale(float scale);

protected:
    virtual void DrawHeader(platform::Surface& surface);
    virtual void DrawHeaderItems(platform::Surface& /*surface*/) {}

    platform::HeaderLayout OnLayout(const platform::Rect& area) override;
    void OnPaint(platform::Surface& surface) override;

    float heightScale = 1.0f;
};

// The device list's header: the top-left part of its image stretched over it, a
// separator image at each column's right edge and the titles centred.
class CStandardHeaderCtrl : public CBasicHeaderCtrl {
public:
    // The strips of the background image right and below that are never shown.
    static constexpr int32_t kUnusedRight = 50;
    static constexpr int32_t kUnusedBottom = 5;

    void SetClipImage(const std::string& path);
    int32_t ClipWidth() const { return clipWidth; }
    int32_t ClipHeight() const { return clipHeight; }
    int32_t MouseOver() const { return mouseOver; }

protected:
    void DrawHeaderItems(platform::Surface& surface) override;
    // The separator image at each item's right edge, clipDrop below the item's top, and
    // the titles centred; everything moved left by offset. Zero-width items draw nothing.
    // With fitVisible a title is centred in the part of its item the header shows and
    // ends in an ellipsis when it does not fit there.
    void DrawItems(platform::Graphics& graphics, int32_t offset, int32_t clipDrop, bool fitVisible = false) const;
    void OnMouseMove(const platform::Event& event) override;
    void OnMouseLeave() override;

    std::optional<platform::Image> clipImage;
    int32_t clipWidth = 0;
    int32_t clipHeight = 0;
    int32_t mouseOver = 0;
};
