#include "skin/ShowTaskHeaderCtrl.h"

#include "platform/gfx/Graphics.h"
#include "skin/ShowTaskListCtrl.h"

#include <algorithm>

void CShowTaskHeaderCtrl::DrawHeaderItems(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    graphics.FillGradient(ClientRect(), kGradientTop, kGradientBottom);
    const platform::TextFormat centred{platform::TextAlign::Center, platform::TextAlign::Center, false};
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
            graphics.DrawImage(*clipImage, {r->right - headerOffset, r->top - 1});
        }
        graphics.DrawText(HeaderTitle(*title), textFont,
                          {double(r->left - headerOffset), double(r->top + 3), double(r->Width()),
                           double(r->Height() - 3)},
                          textColor, centred);
    }
}

platform::HeaderLayout CShowTaskHeaderCtrl::OnLayout(const platform::Rect& area) {
    const auto* list = dynamic_cast<const CShowTaskListCtrl*>(List());
    if (!list) {
        return CStandardHeaderCtrl::OnLayout(area);
    }
    const int32_t bottom = std::min(area.bottom, area.top + list->Metrics().headerHeight);
    return {{area.left, area.top, area.right, bottom}, {area.left, bottom, area.right, area.bottom}};
}
