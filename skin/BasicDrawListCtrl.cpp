/*
 * Paints a list view off-screen in client coordinates. DrawList moves the graphics origin to
 * ClientOrigin, fills the client area white and hands the rows to DrawListItems. OnPaint then
 * draws the frame over the result.
 */
#include "skin/BasicDrawListCtrl.h"

#include "platform/gfx/Graphics.h"

platform::Rect CBasicDrawListCtrl::ClientArea() const {
    const platform::Rect area = ListClientRect();
    // The same size as ListClientRect, moved to (0, 0).
    return {0, 0, area.Width(), area.Height()};
}

platform::Point CBasicDrawListCtrl::ClientOrigin() const {
    const platform::Rect area = ListClientRect();
    return {area.left, area.top};
}

platform::Point CBasicDrawListCtrl::ToClient(platform::Point windowPoint) const {
    const platform::Point origin = ClientOrigin();
    return {windowPoint.x - origin.x, windowPoint.y - origin.y};
}

void CBasicDrawListCtrl::DrawList(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    graphics.SetOrigin(ClientOrigin());
    graphics.SetSmoothing(true);
    graphics.FillRect(ClientArea(), 0xFFFFFFFF);
    DrawListItems(graphics);
}

void CBasicDrawListCtrl::OnSizeChanged(platform::Size) { lastClientRect = ClientArea(); }

void CBasicDrawListCtrl::OnPaint(platform::Surface& surface) {
    DrawList(surface);
    PaintFrame(surface);
}

void CBasicDrawListCtrl::OnSize(platform::Size size) {
    // The base class runs first so that ListClientRect already reflects the new size when
    // ClientArea reads it.
    ListView::OnSize(size);
    const platform::Rect client = ClientArea();
    OnSizeChanged({client.Width(), client.Height()});
}
