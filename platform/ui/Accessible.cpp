/*
 * Holds the one process-wide accessibility observer that NotifyAccessible tests; null means none.
 */
#include "platform/ui/Accessible.h"

namespace platform {

namespace detail {
AccessibilityObserver* accessibilityObserver = nullptr;
}

void SetAccessibilityObserver(AccessibilityObserver* observer) { detail::accessibilityObserver = observer; }

} // namespace platform
