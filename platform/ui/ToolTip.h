#pragma once

#include "platform/ui/TopLevelWindow.h"

#include <chrono>
#include <string>

namespace platform {

class Window;

// A small popup that shows a text when the pointer rests on its tool window, and
// hides when the pointer moves off, a button is pressed, or after a while.
// Made by Window::SetToolTip; the tool window owns it.
class ToolTip : public TopLevelWindow {
public:
    static constexpr std::chrono::milliseconds kShowDelay{500};
    static constexpr std::chrono::milliseconds kShowTime{5000};

    explicit ToolTip(Window& tool);
    bool IsShowing() const { return IsVisible(); }

    // Told by the tool's top level about the pointer on the tool (point in the tool's
    // client coordinates) and about leaving it.
    void ToolMouse(const Event& event);
    void ToolLeft();

protected:
    void OnPaint(Surface& surface) override;
    void OnTimer(int32_t id) override;

private:
    void Popup();
    void Hide();

    Window& tool_;
    Point restPoint_;
};

} // namespace platform
