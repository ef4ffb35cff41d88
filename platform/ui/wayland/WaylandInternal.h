#pragma once

// libwayland and the generated protocol bindings live in this folder only.
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-activation-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include "platform/ui/Backend.h"
#include "platform/ui/wayland/KeyRepeater.h"
#include "platform/ui/wayland/WaylandShm.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::wayland {

class WaylandNativeWindow;

// An output and what it said of itself.
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    uint32_t name = 0;
    int32_t scale = 1;
    Size mode;    // device pixels
    Size logical; // the layout's pixels: a fractional scale shows in the ratio
    // How many device pixels the compositor gives a logical one here.
    double Scale() const;
};

class WaylandBackend : public Backend {
public:
    explicit WaylandBackend(wl_display* display);
    ~WaylandBackend() override;
    // Binds the globals and reads the outputs; false without the required ones.
    bool Connect();

    std::unique_ptr<NativeWindow> CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) override;
    UiTime Now() const override { return UiClock::now(); }
    Size ScreenSize() const override;
    bool RunUntil(const std::function<bool()>& done) override;
    // Wayland shows no client another's windows: the message goes over a socket the
    // window of that title listens on, with this start's activation token if it has one.
    bool SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) override;

    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_subcompositor* Subcompositor() const { return subcompositor_; }
    wl_shm* Shm() const { return shm_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    wl_seat* Seat() const { return seat_; }
    zxdg_decoration_manager_v1* DecorationManager() const { return decorationManager_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    // Only with a viewporter: a buffer at a fraction of the window's size shows through one.
    wp_fractional_scale_manager_v1* FractionalScaleManager() const {
        return viewporter_ ? fractionalScaleManager_ : nullptr;
    }
    // A scale the user set (NIMBREL_SCALE, GDK_SCALE) stays, whatever the compositor prefers.
    bool UserSetScale() const { return userSetScale_; }
    // The compositor's preferred scale for a window, for the windows made from now on.
    void AdoptScale(double scale) { SetScale(scale); }
    xdg_activation_v1* Activation() const { return activation_; }
    // The serial of the last button press: a move must name the press it answers.
    uint32_t LastPressSerial() const { return pressSerial_; }

    void Register(wl_surface* surface, WaylandNativeWindow* window) { windows_[surface] = window; }
    void Unregister(wl_surface* surface);
    // The first shown window that is not a popup: the one popups are placed on.
    WaylandNativeWindow* PopupParent() const;
    // Shows the window's cursor if the pointer is over it.
    void UpdateCursor(WaylandNativeWindow& window);

    // Seat events, called from the listeners.
    void HandleGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void HandleGlobalRemove(uint32_t name);
    void HandleCapabilities(uint32_t capabilities);
    void HandlePointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void HandlePointerLeave(wl_surface* surface);
    void HandlePointerMotion(wl_fixed_t x, wl_fixed_t y);
    void HandlePointerButton(uint32_t serial, uint32_t button, uint32_t state);
    void HandlePointerAxis(uint32_t axis, wl_fixed_t value);
    void HandleKeymap(uint32_t format, int fd, uint32_t size);
    void HandleKeyboardEnter(wl_surface* surface);
    void HandleKeyboardLeave(wl_surface* surface);
    void HandleKey(uint32_t key, uint32_t state);
    void HandleRepeatInfo(int32_t rate, int32_t delay);
    void HandleModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

protected:
    void FlushOutput() override;
    // Events already read go first; several may come in one read.
    bool DispatchEvent() override;
    bool WaitForWork() override;

private:
    WaylandNativeWindow* Find(wl_surface* surface) const;
    // Asks for the output's size in the layout, once the manager for it is bound.
    void WatchLayout(Output& output);
    Modifiers CurrentModifiers() const;
    // Key is evdev's number; pressed is false for a release. False when no window has
    // the keyboard.
    bool DeliverKey(uint32_t key, bool pressed);
    wl_cursor* CursorNamed(PointerShape shape);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    zxdg_decoration_manager_v1* decorationManager_ = nullptr;
    zxdg_output_manager_v1* outputManager_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScaleManager_ = nullptr;
    bool userSetScale_ = false;
    xdg_activation_v1* activation_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_; // the listeners hold their addresses

    std::map<wl_surface*, WaylandNativeWindow*> windows_;
    wl_surface* pointerFocus_ = nullptr;
    wl_surface* keyboardFocus_ = nullptr;
    uint32_t pointerEnterSerial_ = 0;
    uint32_t pressSerial_ = 0;
    Point pointerAt_;

    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    int32_t cursorScale_ = 1;

    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* keyState_ = nullptr;
    KeyRepeater keyRepeater_{[this](uint32_t key) { DeliverKey(key, true); }};
};

class WaylandNativeWindow : public NativeWindow {
public:
    WaylandNativeWindow(WaylandBackend& backend, TopLevelWindow& owner, WindowKind kind);
    ~WaylandNativeWindow() override;

    void SetBounds(const Rect& screenRect) override;
    void SetVisible(bool visible) override;
    void SetTitle(const std::string& utf8) override;
    void SetShape(const Region* region) override;
    void Present(const Surface& frame, const Rect& area) override;
    bool StartMoveDrag(Point screenPoint) override;
    // The compositor gives the pointer to the surface under it; nothing to grab.
    void GrabPointer(bool) override {}
    // Wayland lets no client restack itself; the activation token does what may be done.
    void Raise() override {}
    void SetCursor(PointerShape shape) override;
    // The desktop takes the icon from the desktop file the app id names.
    void SetIcon(std::span<const uint32_t>) override {}

    TopLevelWindow& Owner() { return owner_; }
    WindowKind Kind() const { return kind_; }
    bool IsShown() const { return shown_; }
    PointerShape Cursor() const { return cursor_; }
    const Rect& Bounds() const { return bounds_; }

    // From the listeners.
    void HandleSurfaceConfigure(uint32_t serial);
    void HandleFrameDone();
    void HandleBufferRelease();
    void HandleActivationRequest(const std::string& token);
    // The compositor's preferred scale for this window, in 120ths.
    void HandlePreferredScale(uint32_t numerator);

private:
    void CreateRole();
    void DestroyRole();
    void ApplySize();
    // The shape in the frame's pixels, at the window's scale.
    void ScaleShape();
    // A transparent frame first: sway 1.7 leaves an unmapped subsurface on screen
    // until something else redraws where it was.
    void ClearSubsurface();
    // Sends what changed if the compositor is ready for a frame and a buffer is free.
    void Submit();
    void ListenForMessages(const std::string& title);
    void StopListening();
    void ReadMessages();

    WaylandBackend& backend_;
    TopLevelWindow& owner_;
    WindowKind kind_;
    wl_surface* surface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wl_callback* frameCallback_ = nullptr;

    Rect bounds_;
    std::string title_;
    bool shown_ = false;
    bool configured_ = false;
    std::optional<std::vector<Rect>> shape_;      // logical
    std::optional<std::vector<Rect>> pixelShape_; // the same in the frame's pixels
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    Rect damage_; // device pixels not yet sent
    PointerShape cursor_ = PointerShape::Arrow;
    int listenFd_ = -1;
    std::string listenPath_;
};

} // namespace platform::wayland
