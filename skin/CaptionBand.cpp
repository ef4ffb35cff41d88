/*
 * Starts a move drag of a top-level window when a point lies inside its top band.
 */
#include "skin/CaptionBand.h"

#include "platform/ui/TopLevelWindow.h"

bool BeginCaptionDrag(platform::Window& window, platform::Point clientPoint) {
    if (clientPoint.y >= kCaptionBandHeight) {
        return false;
    }
    auto* top = dynamic_cast<platform::TopLevelWindow*>(&window);
    if (!top) {
        return false;
    }
    top->BeginMoveDrag();
    return true;
}
