#pragma once

#include "platform/gfx/Surface.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform::test {

// Channels of a and b differ by at most tolerance.
inline testing::AssertionResult ColorNear(Argb actual, Argb expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

// Number of pixels that are not transparent.
inline int CountPainted(const Surface& surface) {
    int count = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            count += surface.Pixel(x, y) != 0;
        }
    }
    return count;
}

} // namespace platform::test
