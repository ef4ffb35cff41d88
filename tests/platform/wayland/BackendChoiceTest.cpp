#include "platform/ui/Backends.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using enum BackendKind;

TEST(BackendChoice, TheSessionsWindowSystemUnlessAskedOtherwise) {
    struct Case {
        BackendKind kind;
        const char* requested;
        const char* waylandDisplay;
        std::vector<BackendKind> expected;
    };
    const Case cases[] = {
        {Desktop, nullptr, nullptr, {X11}},
        {Desktop, nullptr, "", {X11}},
        // X11 stays the fallback when the compositor does not answer.
        {Desktop, nullptr, "wayland-0", {Wayland, X11}},
        {Desktop, "x11", "wayland-0", {X11}},
        {Desktop, "wayland", nullptr, {Wayland}},
        // A value it does not know changes nothing.
        {Desktop, "mir", "wayland-0", {Wayland, X11}},
        // Named kinds are what tests and screenshot runs ask for: nothing overrides them.
        {X11, "wayland", "wayland-0", {X11}},
        {Headless, "x11", "wayland-0", {Headless}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackendsToTry(c.kind, c.requested, c.waylandDisplay), c.expected)
            << int(c.kind) << " " << (c.requested ? c.requested : "-") << " "
            << (c.waylandDisplay ? c.waylandDisplay : "-");
    }
}

} // namespace
} // namespace platform
