#include "platform/ui/wayland/KeyRepeater.h"

#include <algorithm>

namespace platform::wayland {

namespace {

constexpr int32_t kRepeatTimer = 1;

} // namespace

void KeyRepeater::SetRate(int32_t perSecond, int32_t delayMs) {
    perSecond_ = std::max(perSecond, 0);
    delay_ = std::chrono::milliseconds(std::max(delayMs, 0));
    if (perSecond_ == 0) {
        Stop();
    }
}

void KeyRepeater::Press(uint32_t key, bool repeats) {
    Stop();
    if (repeats && perSecond_ > 0) {
        held_ = key;
        SetTimer(kRepeatTimer, delay_);
    }
}

void KeyRepeater::Release(uint32_t key) {
    // Letting go of another key leaves the last one pressed repeating.
    if (held_ == key) {
        Stop();
    }
}

void KeyRepeater::Stop() {
    if (held_) {
        held_.reset();
        KillTimer(kRepeatTimer);
    }
}

void KeyRepeater::OnTimer(int32_t) {
    if (!held_) {
        return;
    }
    // From the delay on, one period per repeat; the handler may stop the repeat.
    SetTimer(kRepeatTimer, std::chrono::milliseconds(std::max(1000 / perSecond_, 1)));
    onRepeat_(*held_);
}

} // namespace platform::wayland
