#pragma once

#include "platform/ui/Window.h"

#include <chrono>
#include <cstdint>

namespace platform {

enum class ScrollOrientation : uint8_t { Vertical, Horizontal };

// A bar's numbers. The range is inclusive; a page of P shows P units, so the largest
// position is max - P + 1 (never below min). trackPosition follows a dragged thumb
// and equals position otherwise.
struct ScrollInfo {
    int32_t min = 0;
    int32_t max = 0;
    int32_t page = 0;
    int32_t position = 0;
    int32_t trackPosition = 0;
    friend bool operator==(const ScrollInfo&, const ScrollInfo&) = default;
};

int32_t MaxScrollPosition(const ScrollInfo& info);

// Where the parts of a bar of size lie, along its axis (client coordinates). The
// page-up area runs from the end of lineUp to the thumb, page-down from the thumb to
// lineDown. No thumb when there is nothing to scroll or no room for it.
struct ScrollBarParts {
    Rect lineUp;
    Rect lineDown;
    Rect track;
    Rect thumb;
    bool hasThumb = false;
};
ScrollBarParts LayoutScrollBar(ScrollOrientation orientation, Size size, const ScrollInfo& info, int32_t shownPosition);
// The position a thumb dragged so that it starts offset pixels into the track stands for.
int32_t PositionFromThumbOffset(ScrollOrientation orientation, Size size, const ScrollInfo& info, int32_t offset);

// A scroll bar the user clicks and drags. It tells its parent through WM_VSCROLL or
// WM_HSCROLL (codes in Messages.h) and leaves moving the position to the parent.
// Pressing an arrow or the track repeats while the button is held. By default the
// bar hands the keyboard focus to its parent, so clicking it does not take the keys
// from the window it scrolls.
class ScrollBar : public Window {
public:
    static constexpr int32_t kMinThumb = 8;
    static constexpr std::chrono::milliseconds kRepeatDelay{400};
    static constexpr std::chrono::milliseconds kRepeatInterval{50};

    explicit ScrollBar(ScrollOrientation orientation);

    ScrollOrientation Orientation() const { return orientation_; }
    const ScrollInfo& Info() const { return info_; }
    int32_t Position() const { return info_.position; }
    // A max below min is taken as min; page and position are clamped to the new range.
    void SetRange(int32_t min, int32_t max);
    // Clamped to 0 .. the range's size.
    void SetPage(int32_t page);
    // Clamped to min .. MaxScrollPosition; returns the position it took.
    int32_t SetPosition(int32_t position);
    // A focusable bar keeps the focus it gets and takes the arrow, page, Home and End keys.
    void SetFocusable(bool focusable) { focusable_ = focusable; }

protected:
    void OnPaint(Surface& surface) override;
    void OnMouseDown(const Event& event) override;
    void OnMouseMove(const Event& event) override;
    void OnMouseUp(const Event& event) override;
    void OnCaptureLost() override;
    void OnTimer(int32_t id) override;
    void OnFocus(bool gained) override;
    bool OnKeyDown(const Event& event) override;

private:
    enum class Part : uint8_t { None, LineUp, LineDown, PageUp, PageDown, Thumb };
    static constexpr int32_t kRepeatTimer = 1;

    Part HitTest(Point point) const;
    int32_t Along(Point point) const;
    void Clamp();
    void Notify(int code, int32_t position);
    void RepeatPress();
    void EndPress();

    ScrollOrientation orientation_;
    ScrollInfo info_;
    bool focusable_ = false;
    Part pressed_ = Part::None;
    Point pointer_;
    int32_t grabOffset_ = 0; // where in the thumb the drag took hold
};

} // namespace platform
