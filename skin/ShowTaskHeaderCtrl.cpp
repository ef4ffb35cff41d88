/*
 * Paints the task list's header as a gradient with its items shifted by the stored scroll offset.
 * It also sizes the header to the band the list leaves above its rows.
 */
#include "skin/ShowTaskHeaderCtrl.h"

#include "platform/gfx/Graphics.h"
#include "skin/ShowTaskListCtrl.h"

#include <algorithm>

void CShowTaskHeaderCtrl::DrawHeaderItems(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    graphics.FillGradient(ClientRect(), kGradientTop, kGradientBottom);
    DrawItems(graphics, headerOffset, -1);
}

platform::HeaderLayout CShowTaskHeaderCtrl::OnLayout(const platform::Rect& area) {
    const auto* list = dynamic_cast<const CShowTaskListCtrl*>(List());
    if (!list) {
        return CStandardHeaderCtrl::OnLayout(area);
    }
    // The min keeps the header inside an area shorter than the band, and the second rect gets what
    // is left below it.
    const int32_t bottom = std::min(area.bottom, area.top + list->Metrics().headerHeight);
    return {{area.left, area.top, area.right, bottom}, {area.left, bottom, area.right, area.bottom}};
}
