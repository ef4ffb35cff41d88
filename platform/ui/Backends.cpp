#include "platform/ui/Backends.h"

#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/x11/X11Backend.h"

namespace platform {

bool StartBackend(BackendKind kind) {
    if (kind == BackendKind::Headless) {
        headless::HeadlessBackend::Install();
        return true;
    }
    std::unique_ptr<Backend> backend = x11::CreateX11Backend();
    if (!backend) {
        return false;
    }
    Backend::Install(std::move(backend));
    return true;
}

} // namespace platform
