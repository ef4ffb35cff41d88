#pragma once

#include "platform/ui/Backend.h"

#include <glib.h>

#include <vector>

namespace platform::a11y {

// GLib's default main context run inside the platform's event loop, so the ATK
// bridge's D-Bus traffic is served on the UI thread.
class GLibLoop : public Backend::LoopSource {
public:
    int Prepare(std::vector<pollfd>& fds) override;
    void Dispatch(std::vector<pollfd>& fds) override;

private:
    std::vector<GPollFD> glibFds_;
    size_t first_ = 0;
    gint priority_ = 0;
    bool acquired_ = false;
};

} // namespace platform::a11y
