#pragma once

#include "platform/widgets/ListView.h"
#include "skin/BasicPropertyFrame.h"
#include "skin/CtrlFactory.h"

#include <string>
#include <string_view>

class CStandardHeaderCtrl;

// A list view whose frame is a 1-pixel border in the skin's border colour when the
// paint mode has PaintBorder; the border is taken from the client area. Focused, it
// marks its focus row.
class CBasicListCtrl : public platform::ListView, public CBasicPropertyFrame {
public:
    using CBasicPropertyFrame::SetText;
    using platform::Window::SetText;

    // The paint mode decides the client area, so setting it lays the list out again.
    void SetPaintMode(int32_t mode);

protected:
    platform::Rect CalcClientArea(const platform::Rect& window) const override;
    void PaintFrame(platform::Surface& surface) override;
    void OnPaint(platform::Surface& surface) override;
};

// Where the focused list draws its mark: around the focus row, or around the rows area
// when no row has the focus; empty when the focus row is scrolled out of sight.
platform::Rect ListFocusMarkRect(const platform::ListView& list);

// The device list: a bordered list whose header is a CStandardHeaderCtrl.
class CStandardListCtrl : public CBasicListCtrl {
public:
    static constexpr std::string_view kClassName = "StandardListCtrl";

    CStandardListCtrl();

    CStandardHeaderCtrl& Header() const { return *header; }
    void SetHeaderFont(std::string_view face, int32_t size);
    // "red,green,blue"; a malformed text gives black.
    void SetHeaderTextColor(std::string_view color);

private:
    void AttachHeader();

    CStandardHeaderCtrl* header = nullptr; // a child of the list, owned by it
};

// The factory's settings of a standard list: the layout font (when it could be made)
// and the item text colour; no image, and the text only as the window's (unseen) name.
void ApplyStandardListSettings(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                               CBasicPropertyFrame& frame);
