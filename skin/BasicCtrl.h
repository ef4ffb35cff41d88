#pragma once

#include "platform/gfx/TextFormat.h"
#include "platform/ui/Window.h"
#include "skin/BasicPropertyFrame.h"

namespace platform {
class Graphics;
}

// The base of the toolkit's own controls: a child window that is also a skin. It
// paints through DrawCtrl, and a left click that lands in its parent's caption band
// drags the parent.
class CBasicCtrl : public platform::Window, public CBasicPropertyFrame {
public:
    using CBasicPropertyFrame::SetText;
    using platform::Window::SetText;

    CBasicCtrl();
    ~CBasicCtrl() override;

protected:
    // Paints the whole control into its off-screen surface; the surface is not cleared.
    virtual void DrawCtrl(platform::Surface& /*surface*/) {}
    virtual void OnSizeChanged(platform::Size size);

    // Each frame starts clear: layers with alpha, or none at all, must not show the last one.
    void OnPaint(platform::Surface& surface) override {
        surface.Clear();
        DrawCtrl(surface);
    }
    void OnSize(platform::Size size) override { OnSizeChanged(size); }
    void OnMouseDown(const platform::Event& event) override;

    // Slice 0 of the skin at imagePos; a failed or late load is retried first.
    void DrawFirstSlice(platform::Graphics& graphics);
    // The text wrapped inside the client width less the offset on both sides.
    void DrawWrappedText(platform::Graphics& graphics);
};

// Where the text of a display control starts and how wide it may run: the offset,
// with -1 read as 1, on both sides of the client width; the height is unbounded.
platform::RectF WrappedTextBox(platform::Point offset, int32_t clientWidth);
