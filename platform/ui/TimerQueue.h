#pragma once

#include "platform/ui/Window.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

using UiClock = std::chrono::steady_clock;
using UiTime = UiClock::time_point;

// Per-window timers by ID, ordered by deadline and then by the order they were set.
// A backend asks for the next deadline to sleep until and fires what is due.
class TimerQueue {
public:
    void Set(Window& window, int32_t id, std::chrono::milliseconds period, UiTime now);
    void Kill(const Window& window, int32_t id);
    void KillAll(const Window& window);
    bool Has(const Window& window, int32_t id) const;

    std::optional<UiTime> NextDeadline() const;
    // Fires the earliest timer due at now, if any: reschedules it one period later
    // (never into the past) and dispatches it. False when nothing was due.
    bool FireOne(UiTime now);

private:
    struct Entry {
        UiTime deadline;
        uint64_t order = 0;
        Window::Tracker window;
        const Window* key = nullptr;
        int32_t id = 0;
        std::chrono::milliseconds period{0};
    };
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
};

} // namespace platform
