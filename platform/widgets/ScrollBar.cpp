/*
 * Lays out, paints and drives a scroll bar. Free functions turn a ScrollInfo and the bar's size
 * into parts (two arrow boxes, the track and the thumb) and map a thumb offset back to a position.
 * Painting, hit testing and dragging all use that one layout, so what is drawn matches what is
 * hit. Range, page and position changes all pass through Clamp. Input never moves position itself:
 * presses, drags and keys become WM_VSCROLL or WM_HSCROLL messages with SB_ codes to the parent,
 * which must call SetPosition. Arrow and track presses repeat on a timer while the pointer stays
 * over the pressed part.
 */
#include "platform/widgets/ScrollBar.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"

#include <algorithm>

namespace platform {

namespace {

constexpr Argb kTrackColor = 0xFFF0F0F0;
constexpr Argb kArrowColor = 0xFFE3E3E3;
constexpr Argb kThumbColor = 0xFFC2C2C2;
constexpr Argb kPressedColor = 0xFFA6A6A6;
constexpr Argb kGlyphColor = 0xFF606060;
constexpr Argb kIdleGlyphColor = 0xFFB0B0B0;

// Lengths along the bar's axis and across it.
struct Axis {
    int32_t length;
    int32_t thickness;
};

Axis AxisOf(ScrollOrientation orientation, Size size) {
    return orientation == ScrollOrientation::Vertical ? Axis{size.height, size.width} : Axis{size.width, size.height};
}

// A rectangle from from to to along the axis, spanning the full thickness across it.
Rect Span(ScrollOrientation orientation, int32_t from, int32_t to, int32_t thickness) {
    return orientation == ScrollOrientation::Vertical ? Rect{0, from, thickness, to} : Rect{from, 0, to, thickness};
}

struct TrackGeometry {
    int32_t arrow = 0;
    int32_t trackLength = 0;
    int32_t thumbLength = 0; // 0: no thumb
};

TrackGeometry Measure(ScrollOrientation orientation, Size size, const ScrollInfo& info) {
    const Axis axis = AxisOf(orientation, size);
    TrackGeometry g;
    // Arrow boxes are as long as the bar is thick, but at most half its length, so the two never
    // overlap. A bar 16 thick and 20 long gets arrows of 10 and no track.
    g.arrow = std::max(0, std::min(axis.thickness, axis.length / 2));
    g.trackLength = std::max(0, axis.length - 2 * g.arrow);
    // 64-bit so max - min + 1 cannot overflow for a full int32 range.
    const int64_t span = int64_t(info.max) - info.min + 1;
    const bool scrollable = info.max > info.min && info.page < span;
    if (!scrollable || g.trackLength < ScrollBar::kMinThumb) {
        return g;
    }
    // The thumb's share of the track is page over span: a track of 100, page 10 and span 50 give
    // 20. Page 0 makes the thumb as long as the bar is thick. The result is kept between kMinThumb
    // and the track length.
    const int64_t proportional = info.page > 0 ? int64_t(g.trackLength) * info.page / span : axis.thickness;
    g.thumbLength = int32_t(std::clamp<int64_t>(proportional, ScrollBar::kMinThumb, g.trackLength));
    return g;
}

// A small filled triangle pointing away from the track, drawn as shrinking lines.
void DrawArrowGlyph(Graphics& g, ScrollOrientation orientation, const Rect& box, bool towardsStart, Argb color) {
    const int32_t cx = (box.left + box.right) / 2;
    const int32_t cy = (box.top + box.bottom) / 2;
    const int32_t half = std::max(1, std::min(box.Width(), box.Height()) / 4);
    for (int32_t i = 0; i < half; ++i) {
        const int32_t reach = half - 1 - i; // narrow at the tip
        // The widest line sits towards the track; each later line is one pixel shorter on each
        // side and one step nearer the bar's end, forming the tip.
        const int32_t step = towardsStart ? half / 2 - i : i - half / 2;
        if (orientation == ScrollOrientation::Vertical) {
            g.DrawLine({cx - reach, cy + step}, {cx + reach, cy + step}, color);
        } else {
            g.DrawLine({cx + step, cy - reach}, {cx + step, cy + reach}, color);
        }
    }
}

} // namespace

// The last position that still leaves a whole page inside the range: min 0, max 99 and page 10
// give 90. Page 0 gives max, and the result is never below min.
int32_t MaxScrollPosition(const ScrollInfo& info) { return std::max(info.min, info.max - std::max(info.page - 1, 0)); }

ScrollBarParts LayoutScrollBar(ScrollOrientation orientation, Size size, const ScrollInfo& info,
                               int32_t shownPosition) {
    const Axis axis = AxisOf(orientation, size);
    const TrackGeometry g = Measure(orientation, size, info);
    ScrollBarParts parts;
    parts.lineUp = Span(orientation, 0, g.arrow, axis.thickness);
    parts.lineDown = Span(orientation, axis.length - g.arrow, axis.length, axis.thickness);
    parts.track = Span(orientation, g.arrow, g.arrow + g.trackLength, axis.thickness);
    if (g.thumbLength > 0) {
        const int32_t maxPos = MaxScrollPosition(info);
        const int32_t pos = std::clamp(shownPosition, info.min, maxPos);
        const int64_t room = g.trackLength - g.thumbLength;
        // The thumb's start scales the position over the free room. With room 80, min 0, last
        // position 90 and position 45, it starts 40 past the arrow.
        const int32_t start =
            g.arrow +
            (maxPos > info.min ? int32_t(room * (int64_t(pos) - info.min) / (int64_t(maxPos) - info.min)) : 0);
        parts.thumb = Span(orientation, start, start + g.thumbLength, axis.thickness);
        parts.hasThumb = true;
    }
    return parts;
}

int32_t PositionFromThumbOffset(ScrollOrientation orientation, Size size, const ScrollInfo& info, int32_t offset) {
    const TrackGeometry g = Measure(orientation, size, info);
    const int32_t room = g.trackLength - g.thumbLength;
    if (g.thumbLength == 0 || room <= 0) {
        return info.min;
    }
    // Inverts the layout, rounding to the nearest position. Room 80, travel 90 and offset 41 give
    // (3690 + 40) / 80 = 46. Offsets outside 0..room are clamped first.
    const int64_t travel = int64_t(MaxScrollPosition(info)) - info.min;
    const int64_t clamped = std::clamp(offset, 0, room);
    return int32_t(info.min + (clamped * travel + room / 2) / room);
}

ScrollBar::ScrollBar(ScrollOrientation orientation) : orientation_(orientation) {}

void ScrollBar::SetRange(int32_t min, int32_t max) {
    info_.min = min;
    info_.max = std::max(min, max);
    Clamp();
}

void ScrollBar::SetPage(int32_t page) {
    info_.page = page;
    Clamp();
}

int32_t ScrollBar::SetPosition(int32_t position) {
    info_.position = position;
    Clamp();
    return info_.position;
}

void ScrollBar::Clamp() {
    const int64_t span = int64_t(info_.max) - info_.min + 1;
    // The page is limited to 0..span, then the position to min..MaxScrollPosition. trackPosition
    // follows position except during a thumb drag, so the dragged thumb is not pulled back under
    // the pointer.
    info_.page = int32_t(std::clamp<int64_t>(info_.page, 0, span));
    info_.position = std::clamp(info_.position, info_.min, MaxScrollPosition(info_));
    if (pressed_ != Part::Thumb) {
        info_.trackPosition = info_.position;
    }
    Invalidate();
}

void ScrollBar::OnPaint(Surface& surface) {
    // Drawn at trackPosition, so a dragged thumb shows where the pointer holds it rather than the
    // committed position.
    const ScrollBarParts parts = LayoutScrollBar(orientation_, GetSize(), info_, info_.trackPosition);
    Graphics g(surface);
    g.FillRect(ClientRect(), kTrackColor);
    const Argb glyph = parts.hasThumb && IsEnabled() ? kGlyphColor : kIdleGlyphColor;
    for (const bool start : {true, false}) {
        const Rect& box = start ? parts.lineUp : parts.lineDown;
        // An arrow looks pressed only while the pointer remains over the arrow that was pressed.
        const bool down = pressed_ == (start ? Part::LineUp : Part::LineDown) && HitTest(pointer_) == pressed_;
        g.FillRect(box, down ? kPressedColor : kArrowColor);
        DrawArrowGlyph(g, orientation_, box, start, glyph);
    }
    if (parts.hasThumb) {
        // A one-pixel gap keeps the thumb apart from the bar's long edges.
        Rect thumb = parts.thumb;
        if (orientation_ == ScrollOrientation::Vertical) {
            thumb.left += 2;
            thumb.right -= 2;
        } else {
            thumb.top += 2;
            thumb.bottom -= 2;
        }
        g.FillRect(thumb, pressed_ == Part::Thumb ? kPressedColor : kThumbColor);
    }
}

int32_t ScrollBar::Along(Point point) const { return orientation_ == ScrollOrientation::Vertical ? point.y : point.x; }

ScrollBar::Part ScrollBar::HitTest(Point point) const {
    if (!ClientRect().Contains(point)) {
        return Part::None;
    }
    const ScrollBarParts parts = LayoutScrollBar(orientation_, GetSize(), info_, info_.trackPosition);
    if (parts.lineUp.Contains(point)) {
        return Part::LineUp;
    }
    if (parts.lineDown.Contains(point)) {
        return Part::LineDown;
    }
    if (!parts.hasThumb) {
        return Part::None;
    }
    if (parts.thumb.Contains(point)) {
        return Part::Thumb;
    }
    // The rest of the bar is track, split by the thumb's start into page up and page down. Without
    // a thumb, track clicks hit nothing.
    return Along(point) < Along({parts.thumb.left, parts.thumb.top}) ? Part::PageUp : Part::PageDown;
}

void ScrollBar::Notify(int code, int32_t position) {
    if (Window* parent = Parent()) {
        parent->SendMessage(orientation_ == ScrollOrientation::Vertical ? WM_VSCROLL : WM_HSCROLL, code, position);
    }
}

void ScrollBar::OnMouseDown(const Event& event) {
    if (event.button != MouseButton::Left) {
        return;
    }
    pointer_ = event.point;
    pressed_ = HitTest(event.point);
    if (pressed_ == Part::None) {
        return;
    }
    SetCapture();
    if (pressed_ == Part::Thumb) {
        const ScrollBarParts parts = LayoutScrollBar(orientation_, GetSize(), info_, info_.position);
        // Remembers where on the thumb the press landed, so dragging keeps that point under the
        // pointer.
        grabOffset_ = Along(event.point) - Along({parts.thumb.left, parts.thumb.top});
        info_.trackPosition = info_.position;
        Invalidate();
        return;
    }
    Invalidate();
    // RepeatPress notifies the parent, which may destroy the bar or end the press. The timer is
    // armed only if the bar survived and is still pressed.
    const Tracker self = Track();
    RepeatPress();
    if (self.Alive() && pressed_ != Part::None) {
        SetTimer(kRepeatTimer, kRepeatDelay);
    }
}

void ScrollBar::RepeatPress() {
    // The track repeats only while the pointer stays on the same side of the thumb.
    if (HitTest(pointer_) != pressed_) {
        return;
    }
    // Indexed by int(pressed_); thumb presses never get here, since the mouse down returns early
    // for them and the timer stops on Thumb.
    static constexpr int kCodes[] = {0, SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
    Notify(kCodes[int(pressed_)], info_.position);
}

void ScrollBar::OnTimer(int32_t id) {
    if (id != kRepeatTimer) {
        return;
    }
    if (pressed_ == Part::None || pressed_ == Part::Thumb) {
        KillTimer(kRepeatTimer);
        return;
    }
    // Rearms with kRepeatInterval, so only the first repeat waits kRepeatDelay.
    SetTimer(kRepeatTimer, kRepeatInterval);
    RepeatPress();
}

void ScrollBar::OnMouseMove(const Event& event) {
    if (pressed_ == Part::None) {
        return;
    }
    const bool wasOver = HitTest(pointer_) == pressed_;
    pointer_ = event.point;
    if (pressed_ != Part::Thumb) {
        if (wasOver != (HitTest(pointer_) == pressed_)) {
            Invalidate();
        }
        return;
    }
    const ScrollBarParts parts = LayoutScrollBar(orientation_, GetSize(), info_, info_.position);
    // The thumb's start relative to the track's start, less the grab offset.
    const int32_t offset = Along(event.point) - grabOffset_ - Along({parts.track.left, parts.track.top});
    const int32_t tracked = PositionFromThumbOffset(orientation_, GetSize(), info_, offset);
    // The parent hears SB_THUMBTRACK only when the rounded position changes; position itself stays
    // as it was until the parent sets it.
    if (tracked != info_.trackPosition) {
        info_.trackPosition = tracked;
        Invalidate();
        Notify(SB_THUMBTRACK, tracked);
    }
}

void ScrollBar::OnMouseUp(const Event& event) {
    if (event.button != MouseButton::Left || pressed_ == Part::None) {
        return;
    }
    pointer_ = event.point;
    const Tracker self = Track();
    const bool thumb = pressed_ == Part::Thumb;
    // Saved before EndPress resets trackPosition to position.
    const int32_t tracked = info_.trackPosition;
    EndPress();
    ReleaseCapture();
    if (thumb) {
        Notify(SB_THUMBPOSITION, tracked);
    }
    // The parent's answer to SB_THUMBPOSITION may destroy the bar, so SB_ENDSCROLL goes out only
    // if it survived.
    if (self.Alive()) {
        Notify(SB_ENDSCROLL, info_.position);
    }
}

void ScrollBar::OnCaptureLost() { EndPress(); }

void ScrollBar::EndPress() {
    if (pressed_ == Part::None) {
        return;
    }
    pressed_ = Part::None;
    KillTimer(kRepeatTimer);
    info_.trackPosition = info_.position;
    Invalidate();
}

void ScrollBar::OnFocus(bool gained) {
    // A bar that does not take the focus hands it on to its parent.
    if (gained && !focusable_ && Parent()) {
        Parent()->SetFocus();
    }
}

bool ScrollBar::OnKeyDown(const Event& event) {
    const bool vertical = orientation_ == ScrollOrientation::Vertical;
    int code = -1;
    switch (event.key) {
    case Key::Up: code = vertical ? SB_LINEUP : -1; break;
    case Key::Down: code = vertical ? SB_LINEDOWN : -1; break;
    case Key::Left: code = vertical ? -1 : SB_LINEUP; break;
    case Key::Right: code = vertical ? -1 : SB_LINEDOWN; break;
    case Key::PageUp: code = SB_PAGEUP; break;
    case Key::PageDown: code = SB_PAGEDOWN; break;
    case Key::Home: code = SB_TOP; break;
    case Key::End: code = SB_BOTTOM; break;
    default: break;
    }
    if (code < 0) {
        return false;
    }
    // As with the mouse, SB_ENDSCROLL follows the step only if the bar outlived the first message.
    const Tracker self = Track();
    Notify(code, info_.position);
    if (self.Alive()) {
        Notify(SB_ENDSCROLL, info_.position);
    }
    return true;
}

} // namespace platform
