/*
 * Keeps a skinned window's look and paints its background layers. SetBGImage loads the image, and
 * UpdateImageSize derives the slice width from it, which SliceRect and DrawImageSlice then use.
 * DrawBackground paints the layers in a fixed order. For the parent background it prefers the
 * bgCache that SnapshotBackground filled, and falls back to the parent's painted surface.
 * RecordClientSize and MoveByAnchor deal with resizing: the growth since the last recorded client
 * rectangle goes to OnClientResized.
 */
#include "skin/BasicPropertyFrame.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/Window.h"

CBasicPropertyFrame::CBasicPropertyFrame() : textFont(kDefaultFace, kDefaultFontSize) {}

CBasicPropertyFrame::~CBasicPropertyFrame() = default;

void CBasicPropertyFrame::SetBGImage(const std::string& path, int32_t count, int32_t x, int32_t y) {
    imagePos = {x, y};
    bgImage = platform::Image::Load(path);
    UpdateImageSize(count);
}

void CBasicPropertyFrame::UpdateImageSize(int32_t count) {
    // Before any SetBGImage there is no image, so the stored sizes and slice count are left as
    // they are.
    if (!bgImage) {
        return;
    }
    imageWidth = bgImage->Width();
    imageHeight = bgImage->Height();
    // A negative count would flip the slices; it is as meaningless as 0.
    statusCount = count > 0 ? count : 1;
    // Integer division: a 120-pixel image with 4 states gives slices 30 wide. A 100-pixel image
    // with 3 states gives 33, and the last column is never drawn.
    sliceWidth = imageWidth / statusCount;
}

void CBasicPropertyFrame::SetText(std::string newText, int32_t x, int32_t y) {
    text = std::move(newText);
    textOffSet = {x, y};
    // A skinned window shows this text: a screen reader hears it changed.
    if (auto* window = dynamic_cast<platform::Window*>(this)) {
        platform::NotifyAccessible(*window, platform::AccessibleChange::Name);
    }
}

void CBasicPropertyFrame::SetTextFont(std::string_view face, int32_t size) {
    textFont = platform::Font(face, static_cast<double>(size));
}

void CBasicPropertyFrame::AddToolTip(const std::string& tipText, platform::Window& owner) {
    owner.SetToolTip(tipText);
    // The pointer is kept only for lookup; the tooltip belongs to owner.
    toolTip = owner.GetToolTip();
}

void CBasicPropertyFrame::SnapshotBackground(const platform::Surface& source, const platform::Window* child,
                                             const platform::Window* parent) {
    if (!child || !parent) {
        return;
    }
    const platform::Size size = child->GetSize();
    const platform::Rect under = child->GetRect();
    // Same size as before: the pixels are overwritten in place, no new allocation.
    bgCache.Resize(size, source.Scale());
    const platform::Rect pixels = source.ToPixels(under);
    // When part of the child lies outside source, the cache is cleared first so that part does not
    // keep pixels from an earlier snapshot.
    const bool covered =
        pixels.left >= 0 && pixels.top >= 0 && pixels.right <= source.Width() && pixels.bottom <= source.Height();
    if (!covered) {
        bgCache.Clear();
    }
    bgCache.CopyFrom(source, pixels, {0, 0});
}

void CBasicPropertyFrame::DrawBackground(const platform::Window* parent, const platform::Window* self,
                                         platform::Graphics& graphics, platform::Surface& surface) {
    // Without a window, the client is the surface in logical units: 200 x 100 pixels at scale 2
    // gives {0, 0, 100, 50}.
    const platform::Rect client = self ? self->ClientRect()
                                       : platform::Rect{0, 0, int32_t(surface.Width() / surface.Scale()),
                                                        int32_t(surface.Height() / surface.Scale())};
    if ((paintMode & PaintParentBG) && parent && self) {
        const platform::Rect under = self->GetRect();
        if (!bgCache.IsEmpty()) {
            // Copies the cache's top-left area of the window's current size, starting at the
            // surface origin.
            surface.CopyFrom(bgCache, bgCache.ToPixels({0, 0, under.Width(), under.Height()}), {0, 0});
        } else if (const platform::Surface* painted = parent->PaintedSurface()) {
            // Without a snapshot the parent's current pixels are used and not kept, so a
            // later change of the parent's background is never hidden by a stale copy.
            surface.CopyFrom(*painted, painted->ToPixels(under), {0, 0});
        }
    }
    if (paintMode & PaintBGColor) {
        graphics.FillRect(client, bgColor);
    }
    if (paintMode & PaintBorder) {
        graphics.DrawRect({client.left, client.top, client.right - 1, client.bottom - 1}, borderColor);
    }
    if ((paintMode & PaintBGImage) && bgImage) {
        const platform::Rect whole{0, 0, imageWidth, imageHeight};
        // The whole image is drawn at its natural size at the origin, not a slice and not at
        // imagePos.
        graphics.DrawImage(*bgImage, whole, whole);
    }
}

void CBasicPropertyFrame::MoveByAnchor(platform::Window& window, int32_t dx, int32_t dy, int32_t hMode, int32_t vMode) {
    platform::Rect rect = window.GetRect();
    // A mode outside AnchorFixed..AnchorStretch on either axis leaves the rectangle unchanged, but
    // Move is still called. Example with dx 10: AnchorMove shifts left and right by 10,
    // AnchorStretch widens only the right edge by 10, and AnchorFixed keeps both edges.
    auto valid = [](int32_t mode) { return mode >= AnchorFixed && mode <= AnchorStretch; };
    if (valid(hMode) && valid(vMode)) {
        if (hMode == AnchorMove) {
            rect.left += dx;
        }
        if (hMode != AnchorFixed) {
            rect.right += dx;
        }
        if (vMode == AnchorMove) {
            rect.top += dy;
        }
        if (vMode != AnchorFixed) {
            rect.bottom += dy;
        }
    }
    window.Move(rect);
}

void CBasicPropertyFrame::RecordClientSize(const platform::Rect& client) {
    if (layoutLoaded && lastClientRect) {
        // Example: a client that was 300 x 200 and is now 320 x 190 gives OnClientResized(20,
        // -10). The first call only records the rectangle.
        OnClientResized(client.Width() - lastClientRect->Width(), client.Height() - lastClientRect->Height());
    }
    lastClientRect = client;
}

platform::Rect CBasicPropertyFrame::SliceRect(int32_t index) const {
    // Example: index 2 with a slice width of 30 gives columns {60, 0, 90, imageHeight}. The index
    // is not checked against statusCount.
    return {index * sliceWidth, 0, (index + 1) * sliceWidth, imageHeight};
}

void CBasicPropertyFrame::DrawImageSlice(platform::Graphics& graphics, int32_t index) const {
    if (!bgImage || sliceWidth <= 0 || imageHeight <= 0) {
        return;
    }
    graphics.DrawImage(*bgImage, SliceRect(index),
                       platform::Rect::FromXYWH(imagePos.x, imagePos.y, sliceWidth, imageHeight));
}
