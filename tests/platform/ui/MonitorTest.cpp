/*
 * Checks that MonitorHolding returns the monitor containing the pointer and falls back to the
 * whole screen when no monitor does, including when the monitor list is empty.
 */
#include "platform/ui/Backend.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MonitorHoldingTest, ThePointersMonitorElseTheWholeScreen) {
    const Rect screen{0, 0, 2944, 1080};
    const std::vector<Rect> monitors = {Rect::FromXYWH(0, 0, 1920, 1080), Rect::FromXYWH(1920, 0, 1024, 768)};
    struct Case {
        std::vector<Rect> monitors;
        Point pointer;
        Rect expected;
    };
    // (1919, 1079) is the last pixel of the first monitor, and (1920, 0) is the first pixel of the
    // second, so right and bottom edges are exclusive.
    const Case cases[] = {
        {monitors, {100, 100}, monitors[0]},
        {monitors, {1919, 1079}, monitors[0]},
        {monitors, {1920, 0}, monitors[1]},
        {monitors, {2000, 900}, screen}, // below the smaller monitor
        {{}, {100, 100}, screen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorHolding(c.monitors, c.pointer, screen), c.expected) << c.pointer.x << "," << c.pointer.y;
    }
}

} // namespace
} // namespace platform
