/*
 * Backs one toolkit window with a Wayland surface. A top-level window gets an xdg toplevel whose
 * min and max size are both pinned to its bounds. A popup becomes a desynchronized subsurface of
 * the backend's PopupParent, placed by the difference of the two windows' bounds. Present gathers
 * damage and marks it stale in every buffer, and Submit later copies the frame into a free
 * shared-memory buffer. Submit sends only while the window is shown, configured and not waiting
 * for a frame callback; frame done and buffer release call Submit again. A non-popup window also
 * listens on a socket named by its title, passing messages to its owner and activating itself with
 * any token they carry.
 */
#include "platform/ui/wayland/FractionalScale.h"
#include "platform/ui/wayland/WaylandInternal.h"
#include "platform/ui/wayland/WaylandMessages.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Region.h"
#include "platform/ui/TopLevelWindow.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace platform::wayland {

namespace {

// The desktop file's name: desktops match the window to it, for its icon and name.
constexpr const char* kAppId = "nimbrel";

// Every listener here is registered with the window as its data pointer.
WaylandNativeWindow* Self(void* data) { return static_cast<WaylandNativeWindow*>(data); }

const xdg_surface_listener kXdgSurfaceListener{
    .configure = [](void* data, xdg_surface*, uint32_t serial) { Self(data)->HandleSurfaceConfigure(serial); },
};

const xdg_toplevel_listener kToplevelListener{
    // The size is ours (min = max); the compositor's suggestion changes nothing.
    .configure = [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
    .close = [](void* data, xdg_toplevel*) { Self(data)->Owner().HandleCloseRequest(); },
    .configure_bounds = [](void*, xdg_toplevel*, int32_t, int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

const wl_callback_listener kFrameListener{
    .done = [](void* data, wl_callback*, uint32_t) { Self(data)->HandleFrameDone(); },
};

const wp_fractional_scale_v1_listener kFractionalScaleListener{
    .preferred_scale = [](void* data, wp_fractional_scale_v1*,
                          uint32_t scale) { Self(data)->HandlePreferredScale(scale); },
};

} // namespace

// Registering the surface lets the backend route pointer and keyboard events to this window. A
// fractional-scale object is requested only when a viewporter exists and the user has not fixed
// the scale.
WaylandNativeWindow::WaylandNativeWindow(WaylandBackend& backend, TopLevelWindow& owner, WindowKind kind)
    : backend_(backend), owner_(owner), kind_(kind) {
    surface_ = wl_compositor_create_surface(backend_.Compositor());
    backend_.Register(surface_, this);
    if (backend_.Viewporter()) {
        viewport_ = wp_viewporter_get_viewport(backend_.Viewporter(), surface_);
    }
    if (backend_.FractionalScaleManager() && !backend_.UserSetScale()) {
        fractionalScale_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(backend_.FractionalScaleManager(), surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &kFractionalScaleListener, this);
    }
    if (kind_ == WindowKind::Popup) {
        // A tooltip never takes input: clicks go through to what lies below.
        wl_region* none = wl_compositor_create_region(backend_.Compositor());
        wl_surface_set_input_region(surface_, none);
        wl_region_destroy(none);
    }
}

// Role objects are destroyed before the surface they belong to. The flush sends these requests
// even if no further dispatch happens.
WaylandNativeWindow::~WaylandNativeWindow() {
    StopListening();
    DestroyRole();
    buffers_.clear();
    if (fractionalScale_) {
        wp_fractional_scale_v1_destroy(fractionalScale_);
    }
    if (viewport_) {
        wp_viewport_destroy(viewport_);
    }
    backend_.Unregister(surface_);
    wl_surface_destroy(surface_);
    wl_display_flush(backend_.Display());
}

void WaylandNativeWindow::CreateRole() {
    if (kind_ == WindowKind::Popup) {
        // Placed on the main window by our own reckoning of where both are: the
        // compositor tells no client where its windows are.
        WaylandNativeWindow* parent = backend_.PopupParent();
        // Without a parent or a subcompositor the popup gets no role, and configured_ stays false,
        // so Submit never sends it anything.
        if (!parent || !backend_.Subcompositor()) {
            return;
        }
        // The position is relative to the parent's surface: a popup at (300, 200) over a parent at
        // (100, 50) goes to (200, 150).
        subsurface_ = wl_subcompositor_get_subsurface(backend_.Subcompositor(), surface_, parent->surface_);
        // Desynchronized, the popup's own commits show at once instead of waiting for a commit of
        // the parent.
        wl_subsurface_set_desync(subsurface_);
        wl_subsurface_set_position(subsurface_, bounds_.left - parent->Bounds().left,
                                   bounds_.top - parent->Bounds().top);
        // A subsurface's new position takes effect only on the parent's next commit.
        wl_surface_commit(parent->surface_);
        // A subsurface gets no configure event, so it is ready at once.
        configured_ = true;
        return;
    }
    xdgSurface_ = xdg_wm_base_get_xdg_surface(backend_.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    if (backend_.DecorationManager()) {
        // The skin is the window's whole look: no title bar of the compositor's.
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(backend_.DecorationManager(), toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    // Applied before the first commit, so the initial state already carries the pinned size.
    ApplySize();
    // The first commit carries no buffer: the compositor answers with a configure.
    configured_ = false;
    wl_surface_commit(surface_);
}

// Destroying a pending frame callback keeps a late done event from reaching this window. Clearing
// configured_ holds Submit back until a new role is ready.
void WaylandNativeWindow::DestroyRole() {
    if (frameCallback_) {
        wl_callback_destroy(frameCallback_);
        frameCallback_ = nullptr;
    }
    if (decoration_) {
        zxdg_toplevel_decoration_v1_destroy(decoration_);
        decoration_ = nullptr;
    }
    if (toplevel_) {
        xdg_toplevel_destroy(toplevel_);
        toplevel_ = nullptr;
    }
    if (xdgSurface_) {
        xdg_surface_destroy(xdgSurface_);
        xdgSurface_ = nullptr;
    }
    if (subsurface_) {
        wl_subsurface_destroy(subsurface_);
        subsurface_ = nullptr;
    }
    configured_ = false;
}

// Setting min equal to max keeps the compositor from resizing: 400x300 bounds allow only 400x300.
// With a viewport, the destination sets the logical size whatever the buffer's size, and a
// zero-size destination is skipped. Without a viewport, only a whole scale such as 2 can be given
// as a buffer scale; at 1.5 the buffer scale is left as it was.
void WaylandNativeWindow::ApplySize() {
    if (toplevel_) {
        xdg_toplevel_set_min_size(toplevel_, bounds_.Width(), bounds_.Height());
        xdg_toplevel_set_max_size(toplevel_, bounds_.Width(), bounds_.Height());
    }
    if (viewport_ && !bounds_.IsEmpty()) {
        wp_viewport_set_destination(viewport_, bounds_.Width(), bounds_.Height());
    } else if (!viewport_ && owner_.Scale() == std::floor(owner_.Scale())) {
        wl_surface_set_buffer_scale(surface_, int32_t(owner_.Scale()));
    }
}

// A popup's subsurface is moved as well, because its position is relative to the parent.
void WaylandNativeWindow::SetBounds(const Rect& screenRect) {
    // Only the size reaches the compositor: it places windows itself.
    bounds_ = screenRect;
    ApplySize();
    if (subsurface_) {
        if (WaylandNativeWindow* parent = backend_.PopupParent()) {
            wl_subsurface_set_position(subsurface_, bounds_.left - parent->Bounds().left,
                                       bounds_.top - parent->Bounds().top);
            wl_surface_commit(parent->surface_);
        }
    }
}

// Repeated calls with the same value do nothing, so roles are neither created nor destroyed twice.
void WaylandNativeWindow::SetVisible(bool visible) {
    if (visible == shown_) {
        return;
    }
    shown_ = visible;
    if (visible) {
        CreateRole();
        if (kind_ == WindowKind::Popup) {
            // A popup is configured at once, so it asks for its first full paint here. For
            // example, 200x100 logical at scale 1.5 is 300x150 device pixels. A toplevel waits for
            // HandleSurfaceConfigure instead.
            owner_.HandleExpose(ScaleOutward({0, 0, bounds_.Width(), bounds_.Height()}, owner_.Scale()));
        }
    } else {
        // Without a buffer the surface is unmapped; a role object made anew maps it again.
        if (subsurface_) {
            ClearSubsurface();
        }
        wl_surface_attach(surface_, nullptr, 0, 0);
        wl_surface_commit(surface_);
        DestroyRole();
        // Marked wholly stale so that after showing again, whichever buffer is used gets a
        // complete copy of the frame.
        for (auto& buffer : buffers_) {
            buffer->stale = {0, 0, buffer->GetSize().width, buffer->GetSize().height};
        }
    }
    wl_display_flush(backend_.Display());
}

// Takes a buffer the compositor does not hold, clears it and commits it. It is marked busy so
// Submit will not reuse it before its release. If both buffers are busy, nothing is sent.
void WaylandNativeWindow::ClearSubsurface() {
    auto free = std::find_if(buffers_.begin(), buffers_.end(), [](const auto& buffer) { return !buffer->IsBusy(); });
    if (free == buffers_.end()) {
        return;
    }
    ShmBuffer& buffer = **free;
    buffer.Clear();
    buffer.MarkBusy();
    wl_surface_attach(surface_, buffer.Get(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, buffer.GetSize().width, buffer.GetSize().height);
    wl_surface_commit(surface_);
}

// The title also names the message socket, so a new title moves the listening to a new path.
// Popups never listen.
void WaylandNativeWindow::SetTitle(const std::string& utf8) {
    title_ = utf8;
    if (toplevel_) {
        xdg_toplevel_set_title(toplevel_, title_.c_str());
    }
    if (kind_ != WindowKind::Popup) {
        ListenForMessages(title_);
    }
}

// The shape is in logical coordinates, like the input region. A null region sets a null input
// region, so the whole surface takes input again. Popups keep the empty input region from the
// constructor. The region object can be destroyed right after it is set.
void WaylandNativeWindow::SetShape(const Region* region) {
    wl_region* input = nullptr;
    if (region) {
        shape_ = region->ToRects();
        input = wl_compositor_create_region(backend_.Compositor());
        for (const Rect& r : *shape_) {
            wl_region_add(input, r.left, r.top, r.Width(), r.Height());
        }
    } else {
        shape_.reset();
    }
    if (kind_ != WindowKind::Popup) {
        wl_surface_set_input_region(surface_, input);
    }
    if (input) {
        wl_region_destroy(input);
    }
    ScaleShape();
}

void WaylandNativeWindow::ScaleShape() {
    pixelShape_.reset();
    if (shape_) {
        pixelShape_.emplace();
        for (const Rect& r : *shape_) {
            pixelShape_->push_back(ScaleOutward(r, owner_.Scale()));
        }
    }
    // Every pixel's transparency may change: each buffer gets a whole new copy.
    for (auto& buffer : buffers_) {
        buffer->stale = {0, 0, buffer->GetSize().width, buffer->GetSize().height};
    }
}

// The numerator counts 120ths, so 180 means 1.5. A non-positive result or the scale already in use
// changes nothing.
void WaylandNativeWindow::HandlePreferredScale(uint32_t numerator) {
    const double scale = ScaleFromPreferred(numerator);
    if (scale <= 0 || scale == owner_.Scale()) {
        return;
    }
    // Windows made later (tooltips, message boxes) start at it too.
    backend_.AdoptScale(scale);
    // The whole tree is drawn again at the new scale; the viewport keeps the window's
    // logical size on screen, the input region stays logical.
    owner_.SetScale(scale);
    ScaleShape();
}

// Damage accumulates in damage_ while Submit cannot send. Each buffer records the same area as
// stale, so whichever buffer is used next catches up on everything it missed.
void WaylandNativeWindow::Present(const Surface& frame, const Rect& area) {
    const Rect full{0, 0, frame.Width(), frame.Height()};
    const Rect clipped = Intersect(area, full);
    if (clipped.IsEmpty()) {
        return;
    }
    damage_ = Union(damage_, clipped);
    for (auto& buffer : buffers_) {
        buffer->stale = Union(buffer->stale, clipped);
    }
    Submit();
}

void WaylandNativeWindow::Submit() {
    if (!shown_ || !configured_ || frameCallback_ || damage_.IsEmpty()) {
        return;
    }
    const Surface& frame = owner_.Frame();
    // If the owner is at scale 2 but the frame was still drawn at 1, the frame is smaller than
    // drawn and nothing is sent.
    const Rect drawn = ScaleOutward({0, 0, owner_.GetSize().width, owner_.GetSize().height}, owner_.Scale());
    if (frame.Width() != drawn.right || frame.Height() != drawn.bottom) {
        return; // still drawn at a scale the window has left: its next paint presents it
    }
    const Size size = BufferSize(owner_.GetSize(), owner_.Scale());
    // Buffers of an old size go once the compositor is done with them.
    std::erase_if(buffers_, [size](const std::unique_ptr<ShmBuffer>& buffer) {
        return !buffer->IsBusy() && (buffer->GetSize().width != size.width || buffer->GetSize().height != size.height);
    });
    auto free = std::find_if(buffers_.begin(), buffers_.end(), [](const auto& buffer) { return !buffer->IsBusy(); });
    ShmBuffer* buffer = free == buffers_.end() ? nullptr : free->get();
    // Two buffers: one the compositor shows, one we draw. Both busy, the next
    // release sends what waits.
    if (!buffer && buffers_.size() < 2) {
        auto made = ShmBuffer::Create(backend_.Shm(), size, [this] { HandleBufferRelease(); });
        if (!made) {
            return;
        }
        buffer = buffers_.emplace_back(std::move(made)).get();
    }
    if (!buffer) {
        return;
    }
    // Only this buffer's stale area is copied. While buffer A was on screen and B took a frame,
    // that frame's area stayed stale in A, so A catches up when it is next used.
    buffer->CopyFrom(frame, buffer->stale, pixelShape_ ? &*pixelShape_ : nullptr);
    buffer->stale = {};
    buffer->MarkBusy();
    wl_surface_attach(surface_, buffer->Get(), 0, 0);
    // Clipped to the buffer, so the reported damage never lies outside the attached buffer.
    const Rect damage = Intersect(damage_, {0, 0, size.width, size.height});
    wl_surface_damage_buffer(surface_, damage.left, damage.top, damage.Width(), damage.Height());
    damage_ = {};
    // Until this callback fires, Submit returns early and new damage keeps accumulating.
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kFrameListener, this);
    wl_surface_commit(surface_);
}

// Every configure must be acked. Only the first one asks the owner for a full paint; that paint's
// Present reaches Submit, and the first buffer maps the window.
void WaylandNativeWindow::HandleSurfaceConfigure(uint32_t serial) {
    xdg_surface_ack_configure(xdgSurface_, serial);
    if (!configured_) {
        configured_ = true;
        // Mapped only with a buffer: the first frame goes whole.
        owner_.HandleExpose(ScaleOutward({0, 0, bounds_.Width(), bounds_.Height()}, owner_.Scale()));
    }
}

// A frame callback fires once. Clearing it lets Submit send whatever damage has gathered since.
void WaylandNativeWindow::HandleFrameDone() {
    wl_callback_destroy(frameCallback_);
    frameCallback_ = nullptr;
    Submit();
}

// A buffer has just become free, so damage that was waiting for one can now go.
void WaylandNativeWindow::HandleBufferRelease() { Submit(); }

// The point is unused: the compositor moves the window with the pointer, but it needs the serial
// of the press. Popups have no toplevel and get false.
bool WaylandNativeWindow::StartMoveDrag(Point) {
    if (!toplevel_ || !backend_.Seat()) {
        return false;
    }
    xdg_toplevel_move(toplevel_, backend_.Seat(), backend_.LastPressSerial());
    return true;
}

void WaylandNativeWindow::SetCursor(PointerShape shape) {
    cursor_ = shape;
    backend_.UpdateCursor(*this);
}

// When listening fails, StopListening has already cleared listenPath_, so the same title is tried
// again on its next SetTitle.
void WaylandNativeWindow::ListenForMessages(const std::string& title) {
    const std::string path = MessageSocketPath(title);
    if (path == listenPath_) {
        return;
    }
    StopListening();
    listenFd_ = ListenForWindowMessages(path);
    if (listenFd_ < 0) {
        return;
    }
    listenPath_ = path;
    backend_.WatchFd(listenFd_, [this] { ReadMessages(); });
}

// Unlinking the socket file lets a later window bind the path directly, without the stale-socket
// probe.
void WaylandNativeWindow::StopListening() {
    if (listenFd_ < 0) {
        return;
    }
    backend_.UnwatchFd(listenFd_);
    close(listenFd_);
    unlink(listenPath_.c_str());
    listenFd_ = -1;
    listenPath_.clear();
}

// Reads until no datagram waits, skipping any that are not messages.
void WaylandNativeWindow::ReadMessages() {
    std::optional<WindowMessage> message;
    while (ReceiveWindowMessage(listenFd_, message)) {
        if (!message) {
            continue;
        }
        // Activation needs a token, a bound activation global and a shown window. The message
        // reaches the owner either way.
        if (!message->token.empty() && backend_.Activation() && shown_) {
            // The start that sent it was given the right to put a window in front;
            // the compositor decides whether this one goes.
            xdg_activation_v1_activate(backend_.Activation(), message->token.c_str(), surface_);
        }
        owner_.SendMessage(message->message, message->wParam, message->lParam);
    }
}

} // namespace platform::wayland
