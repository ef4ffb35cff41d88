#pragma once

#include "skin/BasicCtrl.h"

// The display controls: skin layers, then the first slice of the image and/or a
// word-wrapped text. The factory makes them under their class names.

class CShowTextCtrl : public CBasicCtrl {
public:
    static constexpr std::string_view kClassName = "ShowTextCtrl";
    // The width a pop-up of this text is wrapped at, before the offsets.
    static constexpr int32_t kExtentWrapWidth = 250;

    // The whole-pixel size the text needs when wrapped at kExtentWrapWidth less twice
    // the x offset, offsets included on the left and right and at the top.
    platform::Size MeasureTextExtent() const;

    platform::AccessibleRole GetAccessibleRole() const override { return platform::AccessibleRole::Label; }
    std::string AccessibleName() const override { return text; }

protected:
    void DrawCtrl(platform::Surface& surface) override;
};

class CShowTextImageCtrl : public CBasicCtrl {
public:
    static constexpr std::string_view kClassName = "ShowTextImageCtrl";

    platform::AccessibleRole GetAccessibleRole() const override { return platform::AccessibleRole::Label; }
    std::string AccessibleName() const override { return text; }

protected:
    void DrawCtrl(platform::Surface& surface) override;
};

class CShowImageCtrl : public CBasicCtrl {
public:
    static constexpr std::string_view kClassName = "ShowImageCtrl";

protected:
    void DrawCtrl(platform::Surface& surface) override;
};

// MeasureTextExtent's arithmetic on a measured box, offsets as stored (-1 stays -1).
platform::Size TextExtent(platform::Point offset, double measuredWidth, double measuredHeight);
