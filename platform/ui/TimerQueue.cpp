/*
 * Keeps timers in an unsorted vector and scans it for the earliest due entry. Each entry holds a
 * tracker, used to find out whether its window still exists. It also holds a plain pointer key, so
 * Kill and Has match by address even for windows that are gone. The order number breaks ties
 * between equal deadlines and is renewed on each firing.
 */
#include "platform/ui/TimerQueue.h"

#include <algorithm>

namespace platform {

void TimerQueue::Set(Window& window, int32_t id, std::chrono::milliseconds period, UiTime now) {
    // Setting an ID that already exists replaces that timer and restarts its period.
    Kill(window, id);
    // A zero period would fire forever without time passing.
    period = std::max(period, std::chrono::milliseconds(1));
    // Among equal deadlines, the timer set earlier fires first.
    entries_.push_back({now + period, nextOrder_++, window.Track(), &window, id, period});
}

void TimerQueue::Kill(const Window& window, int32_t id) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == &window && e.id == id; });
}

void TimerQueue::KillAll(const Window& window) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == &window; });
}

bool TimerQueue::Has(const Window& window, int32_t id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.key == &window && e.id == id; });
}

namespace {

template <class Entries>
auto Earliest(Entries& entries) {
    return std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
    });
}

} // namespace

std::optional<UiTime> TimerQueue::NextDeadline() const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    return Earliest(entries_)->deadline;
}

bool TimerQueue::FireOne(UiTime now) {
    auto it = Earliest(entries_);
    // An empty queue or nothing due yet returns false.
    if (it == entries_.end() || it->deadline > now) {
        return false;
    }
    Window* window = it->window.Get();
    if (!window) {
        // The tracker gave no window, so the entry is dropped; this still counts as work done.
        entries_.erase(it);
        return true;
    }
    // The ID is copied and the timer rescheduled before dispatch. The handler may Set or Kill
    // timers, which changes entries_ and invalidates it, and a Kill there then removes the
    // rescheduled entry.
    const int32_t id = it->id;
    it->deadline += it->period;
    if (it->deadline <= now) {
        // Period 100 and deadline 1000: at now 1050 the next deadline is 1100; at now 1350 it is
        // 1450.
        it->deadline = now + it->period; // a late loop does not catch up in a burst
    }
    // A fresh order places the timer after others with the same deadline, so one timer cannot
    // starve the rest.
    it->order = nextOrder_++;
    Event event = Event::Of(EventKind::Timer);
    event.id = id;
    window->Dispatch(event);
    return true;
}

} // namespace platform
