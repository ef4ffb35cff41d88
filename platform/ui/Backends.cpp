/*
 * Turns the requested kind and two environment variables into an ordered list of window systems,
 * then starts the first one whose backend comes up and makes it current. StartBackend reads
 * NIMBREL_BACKEND and WAYLAND_DISPLAY itself; BackendsToTry only takes them as arguments.
 */
#include "platform/ui/Backends.h"

#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/wayland/WaylandBackend.h"
#include "platform/ui/x11/X11Backend.h"

#include <cstdlib>
#include <string_view>

namespace platform {

std::vector<BackendKind> BackendsToTry(BackendKind kind, const char* requested, const char* waylandDisplay) {
    // Any explicit kind is tried alone, with no fallback.
    if (kind != BackendKind::Desktop) {
        return {kind};
    }
    // An unset NIMBREL_BACKEND counts as empty, and any value other than the two names falls
    // through to the automatic choice.
    const std::string_view asked = requested ? requested : "";
    if (asked == "x11") {
        return {BackendKind::X11};
    }
    if (asked == "wayland") {
        return {BackendKind::Wayland};
    }
    // XWayland keeps X11 programs running where the compositor will not take us.
    if (waylandDisplay && *waylandDisplay) {
        // An empty WAYLAND_DISPLAY counts as unset.
        return {BackendKind::Wayland, BackendKind::X11};
    }
    return {BackendKind::X11};
}

bool StartBackend(BackendKind kind) {
    for (BackendKind candidate : BackendsToTry(kind, std::getenv("NIMBREL_BACKEND"), std::getenv("WAYLAND_DISPLAY"))) {
        if (candidate == BackendKind::Headless) {
            // A headless backend always starts, so it ends the search.
            headless::HeadlessBackend::Install();
            return true;
        }
        std::unique_ptr<Backend> backend =
            candidate == BackendKind::Wayland ? wayland::CreateWaylandBackend() : x11::CreateX11Backend();
        // A null backend means that window system could not start, so the next candidate is tried;
        // the backend that Install returns is dropped.
        if (backend) {
            Backend::Install(std::move(backend));
            return true;
        }
    }
    return false;
}

} // namespace platform
