#pragma once

#include "skin/BasicHeaderCtrl.h"

// The task list's header: a vertical gradient, a separator image at each column's
// right edge and the titles centred, all moved left by the list's horizontal scroll.
// It shares the separator image and the mouse tracking of the device list's header.
class CShowTaskHeaderCtrl : public CStandardHeaderCtrl {
public:
    static constexpr platform::Argb kGradientTop = 0xFFA9BED3;
    static constexpr platform::Argb kGradientBottom = 0xFFD9EAF6;

    int32_t HeaderOffset() const { return headerOffset; }
    void SetHeaderOffset(int32_t offset) { headerOffset = offset; }

protected:
    void DrawHeaderItems(platform::Surface& surface) override;
    // As tall as the band the task list leaves above its first row.
    platform::HeaderLayout OnLayout(const platform::Rect& area) override;

    int32_t headerOffset = 0;
};
