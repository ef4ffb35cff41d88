#include "platform/ui/ScaleSetting.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SourceCase {
    const char* nimbrel;
    const char* gdk;
    std::optional<double> dpi;
    double scale;
};

TEST(ScaleSettingTest, FirstUsableSourceWinsAndTheFactorStaysSane) {
    const SourceCase cases[] = {
        {nullptr, nullptr, std::nullopt, 1},
        {"2", "3", 144.0, 2},         // our own variable first
        {nullptr, "2", 144.0, 2},     // then the toolkits' one
        {nullptr, nullptr, 192.0, 2}, // then the desktop's DPI
        {nullptr, nullptr, 144.0, 1.5},
        {nullptr, nullptr, 120.0, 1.25},
        {nullptr, nullptr, 97.0, 1}, // a DPI near 96 is no reason to blur
        {nullptr, nullptr, 288.0, 3},
        {"1.75", nullptr, std::nullopt, 1.75},
        {" 1.5 ", nullptr, std::nullopt, 1.5},
        {"", "2", std::nullopt, 2}, // empty or garbage: ask the next source
        {"big", "2", std::nullopt, 2},
        {"2x", nullptr, 192.0, 2},
        {"0", nullptr, std::nullopt, 1},
        {"-2", nullptr, 192.0, 2},
        {"0.5", nullptr, 192.0, 1}, // never smaller than the layout
        {"9", nullptr, std::nullopt, 4},
        {"nan", "inf", std::nullopt, 1},
        {nullptr, nullptr, 48.0, 1},
    };
    for (const SourceCase& c : cases) {
        EXPECT_EQ(ChooseScale({c.nimbrel, c.gdk, c.dpi}), c.scale)
            << (c.nimbrel ? c.nimbrel : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.dpi.value_or(0);
    }
}

TEST(ScaleSettingTest, XftDpiIsReadFromTheResourceText) {
    EXPECT_EQ(XftDpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
    EXPECT_EQ(XftDpi("Xft.dpi: 144"), 144.0);
    EXPECT_EQ(XftDpi("Xft.dpi:\t120\r\n"), 120.0);
    EXPECT_EQ(XftDpi("Xft.dpis:\t192\n*Xft.dpi:\t192\n"), std::nullopt) << "other names are not ours";
    EXPECT_EQ(XftDpi("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(XftDpi(""), std::nullopt);
}

} // namespace
} // namespace platform
