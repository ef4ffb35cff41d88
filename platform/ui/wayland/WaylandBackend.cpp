/*
 * Connects to a Wayland compositor and serves as the platform backend. Connect binds globals
 * through the registry listener, requires a compositor, shm and wm_base, and chooses a scale from
 * the environment or the outputs. The listener tables route protocol events into the Handle
 * methods. These turn them into Event values for the TopLevelWindow that owns the focused surface,
 * which they look up in windows_ by surface. Keys are decoded through an xkb state fed by the
 * keymap and modifiers events, and keyRepeater_ produces repeats. WaitForWork flushes requests,
 * polls the display descriptor together with watched descriptors and timers, then reads and
 * dispatches.
 */
#include "platform/ui/wayland/WaylandBackend.h"

#include "platform/ui/ScaleSetting.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/wayland/FractionalScale.h"
#include "platform/ui/wayland/WaylandInternal.h"
#include "platform/ui/wayland/WaylandMessages.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::wayland {

namespace {

// The versions this backend speaks; a compositor with older ones gets those.
constexpr uint32_t kCompositorVersion = 4; // damage_buffer
// These caps are passed to Bind, so a compositor offering a newer version is still bound at this
// one.
constexpr uint32_t kShmVersion = 1;
constexpr uint32_t kWmBaseVersion = 2;
constexpr uint32_t kSeatVersion = 5;   // release requests
constexpr uint32_t kOutputVersion = 2; // scale
constexpr int32_t kWheelNotch = 120;
// A wheel notch moves the axis by 10 on every compositor that reports wheels this way.
constexpr double kAxisPerNotch = 10;
constexpr int32_t kCursorSize = 24;
// Evdev numbers keys 8 below the X keycodes xkb uses.
constexpr xkb_keycode_t kEvdevToXkb = 8;
// As far as a scale from the desktop's settings goes.
constexpr double kMaxScale = 4;

// Binding at the smaller of the offered and wanted versions never asks for more than the
// compositor offers.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Every backend-level listener is registered with the backend itself as its data pointer.
WaylandBackend* Self(void* data) { return static_cast<WaylandBackend*>(data); }

const wl_registry_listener kRegistryListener{
    .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) { Self(data)->HandleGlobal(registry, name, interface, version); },
    .global_remove = [](void* data, wl_registry*, uint32_t name) { Self(data)->HandleGlobalRemove(name); },
};

// The ping has to be answered with a pong, otherwise the compositor may mark the client as
// unresponsive.
const xdg_wm_base_listener kWmBaseListener{
    .ping = [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// This listener's data is the Output, not the backend. Outputs are owned through unique_ptr, so
// their addresses survive growth of outputs_.
const wl_output_listener kOutputListener{
    .geometry = [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                   int32_t) {},
    .mode =
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
            // Only the current mode is kept, so a list of advertised modes cannot overwrite it
            // with another one.
            if (flags & WL_OUTPUT_MODE_CURRENT) {
                static_cast<Output*>(data)->mode = {width, height};
            }
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

// The logical size is the output's size in layout coordinates, after its scale and transform.
const zxdg_output_v1_listener kXdgOutputListener{
    .logical_position = [](void*, zxdg_output_v1*, int32_t, int32_t) {},
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
            static_cast<Output*>(data)->logical = {width, height};
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

// Each event is handled as it arrives. Frame grouping and the axis source, stop and discrete
// events are ignored, so wheels are read only from axis values.
const wl_pointer_listener kPointerListener{
    .enter = [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                wl_fixed_t y) { Self(data)->HandlePointerEnter(serial, surface, x, y); },
    .leave = [](void* data, wl_pointer*, uint32_t, wl_surface* surface) { Self(data)->HandlePointerLeave(surface); },
    .motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x,
                 wl_fixed_t y) { Self(data)->HandlePointerMotion(x, y); },
    .button = [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button,
                 uint32_t state) { Self(data)->HandlePointerButton(serial, button, state); },
    .axis = [](void* data, wl_pointer*, uint32_t, uint32_t axis,
               wl_fixed_t value) { Self(data)->HandlePointerAxis(axis, value); },
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_keyboard_listener kKeyboardListener{
    .keymap = [](void* data, wl_keyboard*, uint32_t format, int fd,
                 uint32_t size) { Self(data)->HandleKeymap(format, fd, size); },
    .enter = [](void* data, wl_keyboard*, uint32_t, wl_surface* surface,
                wl_array*) { Self(data)->HandleKeyboardEnter(surface); },
    .leave = [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) { Self(data)->HandleKeyboardLeave(surface); },
    .key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
              uint32_t state) { Self(data)->HandleKey(key, state); },
    .modifiers = [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                    uint32_t group) { Self(data)->HandleModifiers(depressed, latched, locked, group); },
    .repeat_info = [](void* data, wl_keyboard*, int32_t rate,
                      int32_t delay) { Self(data)->HandleRepeatInfo(rate, delay); },
};

const wl_seat_listener kSeatListener{
    .capabilities = [](void* data, wl_seat*, uint32_t capabilities) { Self(data)->HandleCapabilities(capabilities); },
    .name = [](void*, wl_seat*, const char*) {},
};

// Only navigation and editing keys get names. Every other key becomes Other, and DeliverKey then
// tries to read it as a character.
Key KeyOf(xkb_keysym_t sym) {
    switch (sym) {
    case XKB_KEY_Escape: return Key::Escape;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return Key::Enter;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return Key::Tab;
    case XKB_KEY_space: return Key::Space;
    case XKB_KEY_BackSpace: return Key::Backspace;
    case XKB_KEY_Delete: return Key::Delete;
    case XKB_KEY_Left: return Key::Left;
    case XKB_KEY_Right: return Key::Right;
    case XKB_KEY_Up: return Key::Up;
    case XKB_KEY_Down: return Key::Down;
    case XKB_KEY_Home: return Key::Home;
    case XKB_KEY_End: return Key::End;
    case XKB_KEY_Page_Up: return Key::PageUp;
    case XKB_KEY_Page_Down: return Key::PageDown;
    default: return Key::Other;
    }
}

// Buttons other than the three main ones map to NoButton, and HandlePointerButton drops them.
MouseButton ButtonOf(uint32_t button) {
    switch (button) {
    case BTN_LEFT: return MouseButton::Left;
    case BTN_RIGHT: return MouseButton::Right;
    case BTN_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::NoButton;
    }
}

// Fractional positions are floored. For example, (10.75, -0.25) becomes (10, -1).
Point ToPoint(wl_fixed_t x, wl_fixed_t y) { return LogicalPixelAt(wl_fixed_to_double(x), wl_fixed_to_double(y)); }

} // namespace

// For example, a mode of 2880x1800 with a logical size of 1920x1200 gives 2880/1920 = 1.5, and a
// rotated 1800x2880 gives the same result. Without both sizes, the output's whole-number scale is
// used.
double Output::Scale() const {
    // Either side may be turned by the output's transform; the longer ones match.
    const int32_t device = std::max(mode.width, mode.height);
    const int32_t layout = std::max(logical.width, logical.height);
    if (device > 0 && layout > 0) {
        return double(device) / layout;
    }
    return scale;
}

// A failed Connect returns nullptr. The backend is destroyed then, and its destructor disconnects
// the display.
std::unique_ptr<Backend> CreateWaylandBackend(const char* displayName) {
    wl_display* display = wl_display_connect(displayName);
    if (!display) {
        return nullptr;
    }
    auto backend = std::make_unique<WaylandBackend>(display);
    if (!backend->Connect()) {
        return nullptr;
    }
    return backend;
}

WaylandBackend::WaylandBackend(wl_display* display) : display_(display) {}

bool WaylandBackend::Connect() {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The first round trip lists the globals, the second their first events
    // (outputs' modes and scales, the seat's capabilities).
    if (wl_display_roundtrip(display_) < 0) {
        return false;
    }
    // Only these three globals are required. Every other global may be missing, and the code
    // checks for it before use.
    if (!compositor_ || !shm_ || !wmBase_) {
        return false;
    }
    // An output announced before the xdg output manager could not get its xdg_output in
    // HandleGlobal, so it asks for one here, before the second round trip that delivers the
    // logical sizes.
    for (const auto& output : outputs_) {
        WatchLayout(*output);
    }
    if (wl_display_roundtrip(display_) < 0) {
        return false;
    }
    // The same sources as on X11, then what the compositor says of its outputs, a
    // fraction where the layout is scaled by one: the largest, so no screen shows the
    // window blown up (a smaller one scales it down, which stays sharp).
    double outputScale = 1;
    // The output scale starts at 1, so outputs reporting smaller or no scales never push it below
    // 1.
    for (const auto& output : outputs_) {
        outputScale = std::max(outputScale, output->Scale());
    }
    ScaleSources sources{std::getenv("NIMBREL_SCALE"), std::getenv("GDK_SCALE"), std::nullopt};
    const double chosen = ChooseScale(sources);
    // The user counts as having set the scale if either variable exists at all, whatever its
    // value.
    userSetScale_ = sources.nimbrelScale || sources.gdkScale;
    // Where the compositor prefers a scale per window, each window learns it once shown.
    const double scale = userSetScale_ ? chosen : std::min(outputScale, kMaxScale);
    // Without a viewport a buffer is shown at a whole fraction of its size only.
    SetScale(viewporter_ ? scale : std::ceil(scale));
    // If the context cannot be created, HandleKeymap ignores keymaps, keyState_ stays null and no
    // keys are delivered.
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    return true;
}

WaylandBackend::~WaylandBackend() {
    // Native windows go first because their surfaces rely on the globals below. Objects made from
    // others are destroyed before their sources, for example xdg outputs before the output
    // manager, and the registry last. The flush sends the destroy requests before the disconnect.
    ReleaseNativeWindows();
    if (keyState_) {
        xkb_state_unref(keyState_);
    }
    if (keymap_) {
        xkb_keymap_unref(keymap_);
    }
    if (xkb_) {
        xkb_context_unref(xkb_);
    }
    if (cursorSurface_) {
        wl_surface_destroy(cursorSurface_);
    }
    if (cursorTheme_) {
        wl_cursor_theme_destroy(cursorTheme_);
    }
    if (pointer_) {
        wl_pointer_release(pointer_);
    }
    if (keyboard_) {
        wl_keyboard_release(keyboard_);
    }
    for (const auto& output : outputs_) {
        if (output->xdgOutput) {
            zxdg_output_v1_destroy(output->xdgOutput);
        }
        wl_output_destroy(output->output);
    }
    if (outputManager_) {
        zxdg_output_manager_v1_destroy(outputManager_);
    }
    if (activation_) {
        xdg_activation_v1_destroy(activation_);
    }
    if (fractionalScaleManager_) {
        wp_fractional_scale_manager_v1_destroy(fractionalScaleManager_);
    }
    if (viewporter_) {
        wp_viewporter_destroy(viewporter_);
    }
    if (decorationManager_) {
        zxdg_decoration_manager_v1_destroy(decorationManager_);
    }
    if (seat_) {
        wl_seat_destroy(seat_);
    }
    if (wmBase_) {
        xdg_wm_base_destroy(wmBase_);
    }
    if (shm_) {
        wl_shm_destroy(shm_);
    }
    if (subcompositor_) {
        wl_subcompositor_destroy(subcompositor_);
    }
    if (compositor_) {
        wl_compositor_destroy(compositor_);
    }
    if (registry_) {
        wl_registry_destroy(registry_);
    }
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

// Each recognised interface is bound at its capped version. Only the first seat is bound, and
// later seats are ignored.
void WaylandBackend::HandleGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    const std::string_view is(interface);
    if (is == wl_compositor_interface.name) {
        compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
    } else if (is == wl_subcompositor_interface.name) {
        subcompositor_ = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (is == wl_shm_interface.name) {
        shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, kShmVersion);
    } else if (is == xdg_wm_base_interface.name) {
        wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
    } else if (is == wl_seat_interface.name && !seat_) {
        seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (is == wl_output_interface.name) {
        // The Output is heap-allocated before binding so that its address can serve as the
        // listener data.
        auto& output = *outputs_.emplace_back(std::make_unique<Output>());
        output.name = name;
        output.output = Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
        wl_output_add_listener(output.output, &kOutputListener, &output);
        WatchLayout(output);
    } else if (is == zxdg_decoration_manager_v1_interface.name) {
        decorationManager_ =
            Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is == zxdg_output_manager_v1_interface.name) {
        // Version 2 for the names its listener is given.
        outputManager_ = Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 2);
    } else if (is == wp_viewporter_interface.name) {
        viewporter_ = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is == wp_fractional_scale_manager_v1_interface.name) {
        fractionalScaleManager_ =
            Bind<wp_fractional_scale_manager_v1>(registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is == xdg_activation_v1_interface.name) {
        activation_ = Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    }
}

// Does nothing without an output manager, or when the output already has an xdg_output, so calling
// it twice is harmless.
void WaylandBackend::WatchLayout(Output& output) {
    if (outputManager_ && !output.xdgOutput) {
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
    }
}

// name is the registry name stored in HandleGlobal. The matching output's proxies are destroyed
// before its entry is erased.
void WaylandBackend::HandleGlobalRemove(uint32_t name) {
    // Only outputs come and go in practice.
    std::erase_if(outputs_, [name](const std::unique_ptr<Output>& output) {
        if (output->name != name) {
            return false;
        }
        if (output->xdgOutput) {
            zxdg_output_v1_destroy(output->xdgOutput);
        }
        wl_output_destroy(output->output);
        return true;
    });
}

// The first output that reports a size wins, and its logical size is preferred. Otherwise the mode
// is divided by the whole-number scale: for example, 3840x2160 at scale 2 gives 1920x1080. With no
// output reporting a size, the result is 1024x768.
Size WaylandBackend::ScreenSize() const {
    for (const auto& output : outputs_) {
        if (output->logical.width > 0) {
            return output->logical;
        }
        if (output->mode.width > 0) {
            return {output->mode.width / output->scale, output->mode.height / output->scale};
        }
    }
    return {1024, 768};
}

// Capabilities can change while running, so each device is acquired when it appears and released
// when it goes, and the handle is cleared so the destructor does not release it again.
void WaylandBackend::HandleCapabilities(uint32_t capabilities) {
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
    }
}

std::unique_ptr<NativeWindow> WaylandBackend::CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) {
    return std::make_unique<WaylandNativeWindow>(*this, owner, kind);
}

// Clearing the focus fields stops later events from reaching a surface that no longer has a
// window. Losing keyboard focus this way also stops any repeat.
void WaylandBackend::Unregister(wl_surface* surface) {
    windows_.erase(surface);
    if (pointerFocus_ == surface) {
        pointerFocus_ = nullptr;
    }
    if (keyboardFocus_ == surface) {
        keyboardFocus_ = nullptr;
        keyRepeater_.Stop();
    }
}

// Returns nullptr for any surface not registered here, including a null focus.
WaylandNativeWindow* WaylandBackend::Find(wl_surface* surface) const {
    const auto found = windows_.find(surface);
    return found == windows_.end() ? nullptr : found->second;
}

// Returns the first shown non-popup window in the map's iteration order, or nullptr if there is
// none.
WaylandNativeWindow* WaylandBackend::PopupParent() const {
    for (const auto& [surface, window] : windows_) {
        if (window->Kind() != WindowKind::Popup && window->IsShown()) {
            return window;
        }
    }
    return nullptr;
}

// The theme is loaded once, on first use, and cursorScale_ is fixed at that moment. For example,
// at scale 1.5 cursorScale_ is 2 and a 24 px theme loads at 48 px. A positive XCURSOR_SIZE
// replaces the default size. A failed load returns nullptr and is tried again next time.
wl_cursor* WaylandBackend::CursorNamed(PointerShape shape) {
    if (!cursorTheme_) {
        // Drawn at the device scale, shown at the logical size.
        cursorScale_ = std::max(1, int32_t(std::ceil(Scale())));
        int32_t size = kCursorSize;
        if (const char* env = std::getenv("XCURSOR_SIZE"); env && std::atoi(env) > 0) {
            size = std::atoi(env);
        }
        cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * cursorScale_, shm_);
        if (!cursorTheme_) {
            return nullptr;
        }
    }
    // The theme's current names first, then the older ones.
    const std::initializer_list<const char*> arrow{"default", "left_ptr"};
    const std::initializer_list<const char*> hand{"pointer", "hand2", "hand1"};
    // Names are tried in order, and the first one the theme has is returned.
    for (const char* name : shape == PointerShape::Hand ? hand : arrow) {
        if (wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, name)) {
            return cursor;
        }
    }
    return nullptr;
}

// Only the window under the pointer may change the cursor, because set_cursor needs the serial
// from that surface's enter event. The hotspot is given in surface units: a 48 px image with
// hotspot (8, 8) at cursor scale 2 becomes (4, 4).
void WaylandBackend::UpdateCursor(WaylandNativeWindow& window) {
    if (!pointer_ || !pointerFocus_ || Find(pointerFocus_) != &window) {
        return;
    }
    wl_cursor* cursor = CursorNamed(window.Cursor());
    if (!cursor || cursor->image_count == 0) {
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!cursorSurface_) {
        cursorSurface_ = wl_compositor_create_surface(compositor_);
    }
    wl_surface_set_buffer_scale(cursorSurface_, cursorScale_);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, int32_t(image->width), int32_t(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, pointerEnterSerial_, cursorSurface_, int32_t(image->hotspot_x) / cursorScale_,
                          int32_t(image->hotspot_y) / cursorScale_);
}

// Only Shift and Control are reported. With no keymap yet, no modifiers are active.
Modifiers WaylandBackend::CurrentModifiers() const {
    Modifiers m = kNoModifier;
    if (!keyState_) {
        return m;
    }
    if (xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) {
        m |= kShift;
    }
    if (xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) {
        m |= kControl;
    }
    return m;
}

// The serial is kept for UpdateCursor. A move event follows so the window knows where the pointer
// is without waiting for motion.
void WaylandBackend::HandlePointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    pointerFocus_ = surface;
    pointerEnterSerial_ = serial;
    pointerAt_ = ToPoint(x, y);
    if (WaylandNativeWindow* window = Find(surface)) {
        UpdateCursor(*window);
        window->Owner().HandleMouse(
            Event::Mouse(EventKind::MouseMove, pointerAt_, MouseButton::NoButton, CurrentModifiers()));
    }
}

// Focus is cleared only if it still points at the surface being left. An enter event that arrived
// first keeps its own focus.
void WaylandBackend::HandlePointerLeave(wl_surface* surface) {
    if (pointerFocus_ == surface) {
        pointerFocus_ = nullptr;
    }
    if (WaylandNativeWindow* window = Find(surface)) {
        window->Owner().HandlePointerLeft();
    }
}

void WaylandBackend::HandlePointerMotion(wl_fixed_t x, wl_fixed_t y) {
    pointerAt_ = ToPoint(x, y);
    if (WaylandNativeWindow* window = Find(pointerFocus_)) {
        window->Owner().HandleMouse(
            Event::Mouse(EventKind::MouseMove, pointerAt_, MouseButton::NoButton, CurrentModifiers()));
    }
}

// The press serial is recorded before the checks, so it follows the latest press of any button on
// any surface.
void WaylandBackend::HandlePointerButton(uint32_t serial, uint32_t button, uint32_t state) {
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (pressed) {
        pressSerial_ = serial;
    }
    WaylandNativeWindow* window = Find(pointerFocus_);
    const MouseButton which = ButtonOf(button);
    if (!window || which == MouseButton::NoButton) {
        return;
    }
    window->Owner().HandleMouse(
        Event::Mouse(pressed ? EventKind::MouseDown : EventKind::MouseUp, pointerAt_, which, CurrentModifiers()));
}

// For example, an axis value of 10 gives -10/10*120 = -120, one notch towards the user, and -15
// gives 180. Values that round to 0 are dropped, and horizontal scrolling is ignored.
void WaylandBackend::HandlePointerAxis(uint32_t axis, wl_fixed_t value) {
    WaylandNativeWindow* window = Find(pointerFocus_);
    if (!window || axis != WL_POINTER_AXIS_VERTICAL_SCROLL) {
        return;
    }
    Event e = Event::Mouse(EventKind::MouseWheel, pointerAt_, MouseButton::NoButton, CurrentModifiers());
    // The axis grows towards the user; our wheel delta away from them.
    e.wheelDelta = int32_t(std::lround(-wl_fixed_to_double(value) / kAxisPerNotch * kWheelNotch));
    if (e.wheelDelta != 0) {
        window->Owner().HandleMouse(e);
    }
}

// The descriptor is closed on every path. If the format is unknown or mapping or compiling fails,
// the old keymap and state are kept. A new state starts with no modifiers until the next modifiers
// event.
void WaylandBackend::HandleKeymap(uint32_t format, int fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text),
                                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            if (keymap) {
                // A held key's number may mean another key in the new map.
                keyRepeater_.Stop();
                if (keyState_) {
                    xkb_state_unref(keyState_);
                }
                if (keymap_) {
                    xkb_keymap_unref(keymap_);
                }
                keymap_ = keymap;
                keyState_ = xkb_state_new(keymap_);
            }
        }
    }
    close(fd);
}

// Focus is recorded even for a surface that has no window, so later keys find no target and are
// dropped.
void WaylandBackend::HandleKeyboardEnter(wl_surface* surface) {
    keyboardFocus_ = surface;
    if (WaylandNativeWindow* window = Find(surface)) {
        window->Owner().HandleFocus(true);
    }
}

// Any repeat stops whichever surface is left, because the held key no longer goes anywhere.
void WaylandBackend::HandleKeyboardLeave(wl_surface* surface) {
    if (keyboardFocus_ == surface) {
        keyboardFocus_ = nullptr;
    }
    keyRepeater_.Stop();
    if (WaylandNativeWindow* window = Find(surface)) {
        window->Owner().HandleFocus(false);
    }
}

// A release always reaches the repeater, even if it went nowhere. A press repeats only if it was
// delivered, and delivery requires keyState_, which means keymap_ has been set.
void WaylandBackend::HandleKey(uint32_t key, uint32_t state) {
    const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    const bool delivered = DeliverKey(key, pressed);
    if (!pressed) {
        keyRepeater_.Release(key);
    } else if (delivered) {
        keyRepeater_.Press(key, xkb_keymap_key_repeats(keymap_, key + kEvdevToXkb));
    }
}

void WaylandBackend::HandleRepeatInfo(int32_t rate, int32_t delay) { keyRepeater_.SetRate(rate, delay); }

// The keysym is tried first. A key with no name becomes a Character when its UTF-32 value is at
// least 0x20 and not DEL: for example, 'a' gives 0x61. Any other key is sent as Other. Returns
// false when there is no focused window or no keymap.
bool WaylandBackend::DeliverKey(uint32_t key, bool pressed) {
    WaylandNativeWindow* window = Find(keyboardFocus_);
    if (!window || !keyState_) {
        return false;
    }
    const xkb_keycode_t code = key + kEvdevToXkb;
    Event e = Event::Keyboard(pressed ? EventKind::KeyDown : EventKind::KeyUp,
                              KeyOf(xkb_state_key_get_one_sym(keyState_, code)), CurrentModifiers());
    if (e.key == Key::Other) {
        const uint32_t character = xkb_state_key_get_utf32(keyState_, code);
        if (character >= 0x20 && character != 0x7F) {
            e.key = Key::Character;
            e.character = char32_t(character);
        }
    }
    window->Owner().HandleKey(e);
    return true;
}

// The group goes in as the locked layout, and the depressed and latched layouts are passed as 0.
void WaylandBackend::HandleModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (keyState_) {
        xkb_state_update_mask(keyState_, depressed, latched, locked, 0, 0, group);
    }
}

// Without a token, an empty string is sent. The variable is cleared only after a successful send.
bool WaylandBackend::SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) {
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    const bool sent = SendWindowMessage(title, {message, wParam, lParam, token ? token : ""});
    if (sent && token) {
        // A token is good for one activation; no child of ours may reuse it.
        unsetenv("XDG_ACTIVATION_TOKEN");
    }
    return sent;
}

bool WaylandBackend::WaitForWork() {
    // No intention to read is held across the wait: the handlers of watched descriptors
    // run inside it and may run a loop of their own (a message box), whose read would
    // wait forever for this one. Only this thread reads the display, so reading what
    // the wait found needs no intention taken before it.
    wl_display_dispatch_pending(display_);
    // EAGAIN means the socket buffer is full. The loop goes on to poll rather than failing, and
    // the rest is flushed on a later pass.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        return false;
    }
    // The wait lasts until the next timer is due, a watched descriptor is ready, or the display
    // has input.
    const short revents = PollWatched(TimerWaitMs(), wl_display_get_fd(display_));
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
        return false;
    }
    // A nested loop may have read the events meanwhile: then there is nothing to read
    // (prepare_read refuses while events wait, and the read does not block).
    if ((revents & POLLIN) && wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
        return false;
    }
    // Dispatches whatever the read queued, and returns false only when dispatching fails.
    return wl_display_dispatch_pending(display_) >= 0;
}

void WaylandBackend::FlushOutput() { wl_display_flush(display_); }

// Returns true only if at least one queued event was dispatched.
bool WaylandBackend::DispatchEvent() { return wl_display_dispatch_pending(display_) > 0; }

bool WaylandBackend::RunUntil(const std::function<bool()>& done) { return RunEventLoop(done); }

} // namespace platform::wayland
