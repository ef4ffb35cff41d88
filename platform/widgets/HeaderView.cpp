/*
 * Implements the default list header. It reads its items from the parent ListView's columns and
 * lays itself out as a strip one line of the list font tall, plus padding. It paints the column
 * headings with a vertical line after each one. Without a ListView parent it has no items and
 * paints only its background and bottom line.
 */
#include "platform/widgets/HeaderView.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/widgets/ListView.h"

#include <cmath>

namespace platform {

namespace {

constexpr Argb kHeaderColor = 0xFFF5F5F5;
constexpr Argb kHeaderLineColor = 0xFFD5D5D5;
constexpr Argb kHeaderTextColor = 0xFF000000;
constexpr int32_t kHeaderPadding = 6;

} // namespace

// Null when the parent is not a ListView. ItemText and ItemRect rely on ItemCount returning 0 in
// that case, and OnLayout and OnPaint check for null themselves.
ListView* HeaderView::List() const { return dynamic_cast<ListView*>(Parent()); }

int32_t HeaderView::ItemCount() const {
    const ListView* list = List();
    return list ? list->ColumnCount() : 0;
}

std::optional<std::string> HeaderView::ItemText(int32_t index) const {
    if (index < 0 || index >= ItemCount()) {
        return std::nullopt;
    }
    return List()->Column(index).heading;
}

std::optional<Rect> HeaderView::ItemRect(int32_t index) const {
    if (index < 0 || index >= ItemCount()) {
        return std::nullopt;
    }
    const ListView& list = *List();
    int32_t left = 0;
    // Items sit side by side from x = 0: columns 100 and 80 wide put item 1 at 100..180.
    for (int32_t i = 0; i < index; ++i) {
        left += list.Column(i).width;
    }
    return Rect{left, 0, left + list.Column(index).width, GetSize().height};
}

HeaderLayout HeaderView::OnLayout(const Rect& area) {
    const ListView* list = List();
    const double line = list ? list->ItemFont().LineHeight() : 0;
    const int32_t height = int32_t(std::ceil(line)) + kHeaderPadding;
    // The header never extends past the area. With a 16-pixel line it is 22 tall, and the rows
    // start 22 below area.top.
    const int32_t bottom = std::min(area.bottom, area.top + height);
    return {{area.left, area.top, area.right, bottom}, {area.left, bottom, area.right, area.bottom}};
}

void HeaderView::OnPaint(Surface& surface) {
    Graphics g(surface);
    const Rect client = ClientRect();
    g.FillRect(client, kHeaderColor);
    g.DrawLine({0, client.bottom - 1}, {client.right - 1, client.bottom - 1}, kHeaderLineColor);
    const ListView* list = List();
    if (!list) {
        return;
    }
    for (int32_t i = 0; i < ItemCount(); ++i) {
        const Rect r = *ItemRect(i);
        // Zero-width columns get neither a separator nor text.
        if (r.IsEmpty()) {
            continue;
        }
        g.DrawLine({r.right - 1, 2}, {r.right - 1, r.bottom - 4}, kHeaderLineColor);
        DrawCellText(g, list->Column(i).heading, list->ItemFont(), r, list->Column(i).align, kHeaderTextColor);
    }
}

} // namespace platform
