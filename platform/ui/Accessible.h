#pragma once

#include <cstdint>

namespace platform {

class Window;

// What a window is to a screen reader.
enum class AccessibleRole : uint8_t {
    Ignored, // left out: its children take its place
    Frame,
    PushButton,
    CheckBox,
    Label,
    Table,
};

// What changed about a window, as a screen reader hears of it. Rows: first and count.
enum class AccessibleChange : uint8_t {
    Destroyed,
    Name,
    Shown,
    Enabled,
    Focus,
    RowsInserted,
    RowsDeleted,
    Cells,
    Checked,
};

// Hears of every change while a screen reader is served. With no observer installed
// (no screen reader), telling it costs one test of a pointer.
class AccessibilityObserver {
public:
    virtual ~AccessibilityObserver() = default;
    virtual void OnAccessibleChange(Window& window, AccessibleChange change, int32_t first, int32_t count) = 0;
};

void SetAccessibilityObserver(AccessibilityObserver* observer);

namespace detail {
extern AccessibilityObserver* accessibilityObserver;
}

inline void NotifyAccessible(Window& window, AccessibleChange change, int32_t first = 0, int32_t count = 0) {
    if (detail::accessibilityObserver) {
        detail::accessibilityObserver->OnAccessibleChange(window, change, first, count);
    }
}

} // namespace platform
