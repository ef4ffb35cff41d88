#pragma once

#include "platform/ui/Window.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform::wayland {

// Under Wayland a held key repeats in the client: the compositor sends one press and
// one release and says how fast keys repeat. The timers belong to the backend's queue,
// which keys them by window, so the repeater is a window of no tree.
class KeyRepeater : private Window {
public:
    // onRepeat gets the held key each time it repeats.
    explicit KeyRepeater(std::function<void(uint32_t key)> onRepeat) : onRepeat_(std::move(onRepeat)) {}

    // Repeats per second (0: keys do not repeat) and the wait before the first one.
    void SetRate(int32_t perSecond, int32_t delayMs);
    // The last key pressed is the one that repeats, if the keymap lets it.
    void Press(uint32_t key, bool repeats);
    void Release(uint32_t key);
    // Focus gone or keymap changed: nothing held repeats any more.
    void Stop();

private:
    void OnTimer(int32_t id) override;

    std::function<void(uint32_t)> onRepeat_;
    // What compositors without repeat_info commonly use.
    int32_t perSecond_ = 25;
    std::chrono::milliseconds delay_{600};
    std::optional<uint32_t> held_;
};

} // namespace platform::wayland
