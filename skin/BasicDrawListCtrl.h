#pragma once

#include "skin/BasicListCtrl.h"

namespace platform {
class Graphics;
}

// A list view that paints its whole client area itself. Drawing happens in client
// coordinates: (0, 0) is the top-left corner inside the border, whatever the paint
// mode takes for it.
class CBasicDrawListCtrl : public CBasicListCtrl {
public:
    // The client area in client coordinates, and where it lies in the window.
    platform::Rect ClientArea() const;
    platform::Point ClientOrigin() const;
    platform::Point ToClient(platform::Point windowPoint) const;

protected:
    // Paints the whole control into surface (the window's off-screen pixels).
    virtual void DrawList(platform::Surface& surface);
    // Draws the rows; graphics has its origin at the client area's corner.
    virtual void DrawListItems(platform::Graphics& /*graphics*/) {}
    // Runs after every size change with the new client size.
    virtual void OnSizeChanged(platform::Size client);

    void OnPaint(platform::Surface& surface) override;
    void OnSize(platform::Size size) override;
};
