/*
 * Lays out and paints skinned list headers. OnLayout scales the platform's header height by
 * heightScale and starts the rows right below it. OnPaint fills bgColor, draws the skin
 * background, then calls DrawHeaderItems. The standard header stretches part of its image over the
 * header and draws a separator image and a centred title for each item through DrawItems, with
 * titles cut by HeaderTitle.
 */
#include "skin/BasicHeaderCtrl.h"

#include "platform/gfx/Graphics.h"
#include "platform/widgets/ListView.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr size_t kMaxTitle = 255;
constexpr std::chrono::milliseconds kHoverDelay{1};

} // namespace

int32_t ScaleHeaderHeight(int32_t proposed, float heightScale) {
    // For example, 25 at scale 1.5 gives 37.5, stored as 37.
    return static_cast<int32_t>(static_cast<float>(proposed) * heightScale);
}

std::string HeaderTitle(std::string title) {
    // Count characters, not bytes: a cut never splits one.
    size_t characters = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Cutting at the start byte of
        // character 256 keeps exactly 255 whole characters.
        const bool starts = (static_cast<unsigned char>(title[i]) & 0xC0) != 0x80;
        if (starts && ++characters > kMaxTitle) {
            title.resize(i);
            break;
        }
    }
    return title;
}

void CBasicHeaderCtrl::SetHeightScale(float scale) {
    heightScale = scale;
    // Without a list nothing is laid out now, and the new scale takes effect at the next layout.
    if (platform::ListView* list = List()) {
        list->UpdateLayout();
    }
}

platform::HeaderLayout CBasicHeaderCtrl::OnLayout(const platform::Rect& area) {
    platform::HeaderLayout layout = HeaderView::OnLayout(area);
    const int32_t height = ScaleHeaderHeight(layout.header.Height(), heightScale);
    // The rows begin exactly where the scaled header ends, so no gap or overlap appears.
    layout.header.bottom = area.top + height;
    layout.rows.top = area.top + height;
    return layout;
}

void CBasicHeaderCtrl::OnPaint(platform::Surface& surface) {
    // Opaque even before a skin image is set, so nothing of the list shows through.
    surface.Clear(bgColor);
    DrawHeader(surface);
}

void CBasicHeaderCtrl::DrawHeader(platform::Surface& surface) {
    {
        platform::Graphics graphics(surface);
        DrawBackground(Parent(), this, graphics, surface);
    }
    DrawHeaderItems(surface);
}

void CStandardHeaderCtrl::SetClipImage(const std::string& path) {
    clipImage = platform::Image::Load(path);
    clipWidth = clipImage->Width();
    clipHeight = clipImage->Height();
}

void CStandardHeaderCtrl::DrawHeaderItems(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    const platform::Rect client = ClientRect();
    // An image narrower than 50 or shorter than 5 pixels gives an empty source, so no background
    // image is drawn.
    const platform::Rect source{0, 0, imageWidth - kUnusedRight, imageHeight - kUnusedBottom};
    if (bgImage && !source.IsEmpty()) {
        graphics.DrawImage(*bgImage, source, client);
    }
    // A scroll bar beside the list hides the right end of the last column: its title
    // is fitted to what shows, so a cut word never reads as a typo.
    DrawItems(graphics, 0, 4, true);
}

void CStandardHeaderCtrl::DrawItems(platform::Graphics& graphics, int32_t offset, int32_t clipDrop,
                                    bool fitVisible) const {
    const platform::TextFormat centred{platform::TextAlign::Center, platform::TextAlign::Center, fitVisible};
    // The loop stops at the first index that lacks a title or a rect.
    for (int32_t i = 0;; ++i) {
        const std::optional<std::string> title = ItemText(i);
        const std::optional<platform::Rect> r = ItemRect(i);
        if (!title || !r) {
            break;
        }
        if (r->left == r->right) {
            continue;
        }
        if (clipImage) {
            graphics.DrawImage(*clipImage, {r->right - offset, r->top + clipDrop});
        }
        const int32_t left = r->left - offset;
        // Example: an item spanning 300 to 520 in a header 480 wide ends at 480, so its title
        // centres over 180 pixels.
        const int32_t right = fitVisible ? std::min(r->right - offset, GetSize().width) : r->right - offset;
        if (right <= left) {
            continue;
        }
        // The text box starts 3 pixels below the item's top and loses the same 3 pixels from its
        // height.
        graphics.DrawText(HeaderTitle(*title), textFont,
                          {double(left), double(r->top + 3), double(right - left), double(r->Height() - 3)}, textColor,
                          centred);
    }
}

void CStandardHeaderCtrl::OnMouseMove(const platform::Event&) {
    if (mouseOver == 0) {
        mouseOver = 1;
        // Hover tracking follows the same rule as the button: a failed request leaves 0, so the
        // next move retries.
        mouseOver = TrackMouse(kHoverDelay) ? 1 : 0;
    }
}

void CStandardHeaderCtrl::OnMouseLeave() {
    mouseOver = 0;
    Invalidate();
}
