#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace skin::test {

// A top level that paints itself in one colour, or through a callback.
class PaintedTop : public platform::TopLevelWindow {
public:
    explicit PaintedTop(platform::Argb color, platform::Size size = {100, 100}) : color_(color) {
        Move(platform::Rect{0, 0, size.width, size.height});
    }
    void SetColor(platform::Argb color) {
        color_ = color;
        Invalidate();
    }

protected:
    void OnPaint(platform::Surface& surface) override { surface.Clear(color_); }

private:
    platform::Argb color_;
};

// A private folder for files a test writes; removed with the fixture.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes a PNG of size whose pixels come from paint(x, y); returns its path.
std::string WritePng(const TempFolder& folder, const std::string& name, platform::Size size,
                     const std::function<platform::Argb(int32_t, int32_t)>& paint);

// A fixture with a fresh headless backend.
class HeadlessTest : public testing::Test {
protected:
    HeadlessTest() : backend(platform::headless::HeadlessBackend::Install()) {}
    platform::headless::HeadlessBackend& backend;
    TempFolder temp;
};

} // namespace skin::test

namespace skin::test {

// The smallest rectangle holding every pixel of surface that differs from background;
// empty when there is none.
platform::Rect InkBounds(const platform::Surface& surface, platform::Argb background);

} // namespace skin::test

namespace skin::test {

// Points the data home at folder and installs the shipped English layout, the skin
// images and the mask there, as the program does at start.
void InstallShippedEnglish(const TempFolder& folder);

} // namespace skin::test
