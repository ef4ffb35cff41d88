#pragma once

#include "platform/ui/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class ListView;

// Where a list view puts its header and its rows, in the list's client coordinates.
struct HeaderLayout {
    Rect header;
    Rect rows;
};

// The column header of a list view: a child of the list that shows the list's
// columns. Subclasses take over its look (OnPaint) and its height (OnLayout).
class HeaderView : public Window {
public:
    HeaderView() = default;

    // The list's columns as header items. Text and rectangle are absent past the
    // last item; rectangles are in the header's client coordinates.
    int32_t ItemCount() const;
    std::optional<std::string> ItemText(int32_t index) const;
    std::optional<Rect> ItemRect(int32_t index) const;

protected:
    // The list asks where the header goes inside area (the list's client area less
    // its scroll bar). The default gives it the list font's height plus padding.
    virtual HeaderLayout OnLayout(const Rect& area);
    void OnPaint(Surface& surface) override;

    ListView* List() const;

private:
    friend class ListView;
};

} // namespace platform
