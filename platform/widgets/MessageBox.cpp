/*
 * Builds and runs a modal box that shows a wrapped message above a single OK button. The window's
 * constructor measures the text, sizes the window to hold the text and the button inside margins,
 * centres it on the screen, and adds the button with the focus. The button sends BN_CLICKED when a
 * captured press is released inside it, or when Space is pressed. The window's command handler
 * answers that by ending the modal loop with IDOK. ShowMessageBox keeps the window on its stack
 * and returns once RunModal does.
 */
#include "platform/widgets/MessageBox.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Text.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TopLevelWindow.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int32_t kMargin = 16;
// Width of the box passed to MeasureText for the message; a shorter message measures narrower and
// the window shrinks to fit it.
constexpr int32_t kTextWidthLimit = 420;
constexpr Size kButtonSize{80, 24};
constexpr Argb kFace = 0xFFF0F0F0;
constexpr Argb kEdge = 0xFF7A7A7A;
constexpr Argb kInk = 0xFF000000;

class OkButton : public Window {
protected:
    void OnPaint(Surface& surface) override {
        Graphics g(surface);
        const Rect r = ClientRect();
        g.FillRect(r, HasFocus() ? 0xFFE5F1FB : kFace);
        g.DrawRect({0, 0, r.right - 1, r.bottom - 1}, kEdge);
        g.DrawText("OK", SystemFont(), {0, 0, double(r.right), double(r.bottom)}, kInk,
                   {.align = TextAlign::Center, .lineAlign = TextAlign::Center});
    }
    void OnMouseDown(const Event&) override { SetCapture(); }
    void OnMouseUp(const Event& e) override {
        // Only a press this button captured and that ends over it counts. Capture is released
        // before the command goes out, so the parent can end the modal loop with no capture held.
        const bool inside = HasCapture() && ClientRect().Contains(e.point);
        ReleaseCapture();
        if (inside) {
            SendCommand(BN_CLICKED);
        }
    }
    bool OnKeyDown(const Event& e) override {
        if (e.key != Key::Space) {
            return false;
        }
        SendCommand(BN_CLICKED);
        return true;
    }
};

class MessageBoxWindow : public TopLevelWindow {
public:
    MessageBoxWindow(const std::string& text, const std::string& caption) : TopLevelWindow(WindowKind::Normal) {
        SetText(caption);
        const RectF measured = MeasureText(text, SystemFont(), {0, 0, kTextWidthLimit, 0});
        message_ = text;
        // Rounds the measured size up so truncation never makes the text box too small, e.g. 101.2
        // by 15.6 becomes 102 by 16.
        textSize_ = {int32_t(std::ceil(measured.width)), int32_t(std::ceil(measured.height))};
        // At least as wide as the button: a 60-wide text gives 80 + 32 = 112. The height holds the
        // text, the button and three margins: above the text, between the two, and below the
        // button.
        const int32_t width = std::max(textSize_.width, kButtonSize.width) + 2 * kMargin;
        const int32_t height = textSize_.height + kButtonSize.height + 3 * kMargin;
        // Without a backend the screen counts as exactly the window's size, so the window lands at
        // 0,0.
        const Size screen = Backend::Current() ? Backend::Current()->ScreenSize() : Size{width, height};
        Move(Rect::FromXYWH((screen.width - width) / 2, (screen.height - height) / 2, width, height));
        auto& ok = AddChild(std::make_unique<OkButton>());
        ok.SetId(IDOK);
        ok.Move(Rect::FromXYWH((width - kButtonSize.width) / 2, height - kMargin - kButtonSize.height,
                               kButtonSize.width, kButtonSize.height));
        ok.SetFocus();
    }

protected:
    void OnPaint(Surface& surface) override {
        Graphics g(surface);
        g.FillRect(ClientRect(), 0xFFFFFFFF);
        g.DrawText(message_, SystemFont(),
                   {double(kMargin), double(kMargin), double(textSize_.width + 1), double(textSize_.height + 1)}, kInk);
    }
    void OnCommand(int32_t childId, int32_t code) override {
        if (childId == IDOK && code == BN_CLICKED) {
            EndModal(IDOK);
        }
    }

private:
    std::string message_;
    Size textSize_;
};

} // namespace

void ShowMessageBox(const std::string& text, const std::string& caption) {
    MessageBoxWindow box(text, caption);
    box.RunModal();
}

} // namespace platform
