#pragma once

#include "platform/ui/Backend.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Events.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Surface;
class TopLevelWindow;
class Window;
} // namespace platform

namespace platform::headless {

// What the headless "window system" was told about one top-level window.
struct NativeState {
    Rect bounds;
    bool visible = false;
    std::string title;
    bool shaped = false;
    int presents = 0;
    Rect lastPresented; // client coordinates
    int raises = 0;
    bool pointerGrabbed = false;
    PointerShape cursor = PointerShape::Arrow;
    std::vector<Size> iconSizes;
};

// No display: time is a virtual clock that tests advance, input is injected, and
// any window can be snapshotted. Injected points are in the top level's client
// coordinates. Every injection and every timer is followed by painting, as the
// real loop does between events.
class HeadlessBackend : public Backend {
public:
    // Makes a new headless backend current and returns it.
    static HeadlessBackend& Install();
    ~HeadlessBackend() override;

    std::unique_ptr<NativeWindow> CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) override;
    UiTime Now() const override { return now_; }
    Size ScreenSize() const override { return {1024, 768}; }
    // Runs posted tasks and timers in deadline order (moving the clock to each),
    // until done() holds; false when nothing is left that could make it hold.
    bool RunUntil(const std::function<bool()>& done) override;
    bool SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) override;

    // The scale of windows made from now on (a HiDPI screen).
    using Backend::SetScale;

    // Moves the clock forward, firing every timer that falls due on the way, in order.
    void Advance(std::chrono::milliseconds duration);
    // Runs posted tasks and paints, without moving the clock.
    void Flush();

    void MouseMove(TopLevelWindow& window, Point point, Modifiers modifiers = kNoModifier);
    void MouseDown(TopLevelWindow& window, Point point, MouseButton button = MouseButton::Left,
                   Modifiers modifiers = kNoModifier);
    void MouseUp(TopLevelWindow& window, Point point, MouseButton button = MouseButton::Left,
                 Modifiers modifiers = kNoModifier);
    // Move, press and release at point.
    void Click(TopLevelWindow& window, Point point, MouseButton button = MouseButton::Left,
               Modifiers modifiers = kNoModifier);
    void Wheel(TopLevelWindow& window, Point point, int32_t delta, Modifiers modifiers = kNoModifier);
    void PointerLeaves(TopLevelWindow& window);
    // Key down then up.
    void KeyPress(TopLevelWindow& window, Key key, Modifiers modifiers = kNoModifier, char32_t character = 0);
    void CloseRequest(TopLevelWindow& window);

    // The window and its children as composed after painting what is pending, in
    // device pixels. For a top level with a region, pixels outside it are transparent.
    Surface Snapshot(const Window& window);
    bool SavePng(const Window& window, const std::string& path);

    const NativeState& StateOf(const TopLevelWindow& window) const;

private:
    friend class HeadlessNativeWindow;
    void Settle();

    UiTime now_{};
    std::map<const TopLevelWindow*, NativeState> states_;
};

} // namespace platform::headless
