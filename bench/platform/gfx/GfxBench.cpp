#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Text.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

const Font& ListFont() {
    static const Font font("宋体", 12);
    return font;
}

// Measures texts in turn, wrapped at a list column's width.
void MeasureInTurn(benchmark::State& state, const std::vector<std::string>& texts) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureText(texts[i++ % texts.size()], ListFont(), {0, 0, 120, 0}));
    }
}

// The same texts again and again, as repaints measure them.
void BM_MeasureRepeated(benchmark::State& state) {
    MeasureInTurn(state, {"NAS-Living-Room", "192.168.1.23", "HomeNas 2", "设备名称", "我的存储"});
}
BENCHMARK(BM_MeasureRepeated);

// Every text new to the layout cache: the cost of a real Pango layout.
void BM_MeasureFresh(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 4096; ++i) {
        texts.push_back("Device " + std::to_string(i) + " 192.168." + std::to_string(i % 256));
    }
    MeasureInTurn(state, texts);
}
BENCHMARK(BM_MeasureFresh);

// What a layout load pays per control font (the family is resolved once per process).
void BM_FontCreate(benchmark::State& state) {
    ListFont();
    double size = 9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Font("宋体", size).LineHeight());
        size = size < 30 ? size + 1 : 9;
    }
}
BENCHMARK(BM_FontCreate);

Image MakeSkin(int width, int height) {
    Surface skin(width, height);
    {
        Graphics graphics(skin);
        graphics.FillGradient({0, 0, width, height}, 0xFF3A6EA5, 0xFFE4EEF7);
        graphics.FillRect({10, 40, width - 10, height - 40}, 0xC0FFFFFF);
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("gfx-bench-skin-" + std::to_string(getpid()) + ".png")).string();
    skin.WritePng(path);
    Image image = Image::Load(path);
    std::filesystem::remove(path);
    return image;
}

// One full frame of the main window: skin, header gradient, list border and rows,
// four button slices with captions, then the copy to the window's surface.
void BM_ComposeWindow(benchmark::State& state) {
    const Image skin = MakeSkin(328, 245);
    const Image button = MakeSkin(316, 23);
    Surface frame(328, 245);
    Surface window(328, 245);
    const Font font("宋体", 12);
    const TextFormat centred{TextAlign::Center, TextAlign::Center, false};
    const TextFormat trimmed{TextAlign::Near, TextAlign::Center, true};
    for (auto _ : state) {
        frame.Resize({328, 245});
        {
            Graphics graphics(frame);
            graphics.DrawImage(skin, {0, 0});
            graphics.FillRect({10, 40, 318, 200}, 0xFFF4F5F7);
            graphics.FillGradient({11, 41, 317, 61}, 0xFFA9BED3, 0xFFD9EAF6);
            graphics.DrawRect({10, 40, 317, 199}, 0xFF7E9DB9);
            graphics.DrawText("Nimbrel", font, {8, 6, 0, 0}, 0xFFFFFFFF);
            graphics.DrawText(u"设备名称", font, {14, 41, 100, 20}, 0xFF000000, trimmed);
            graphics.DrawText("IP Address", font, {114, 41, 100, 20}, 0xFF000000, trimmed);
            graphics.DrawText("NAS-Living-Room", font, {14, 62, 100, 20}, 0xFF000000, trimmed);
            graphics.DrawText("192.168.1.23", font, {114, 62, 100, 20}, 0xFF000000, trimmed);
            const char* captions[] = {"Close", "Log In", "Refresh", "My Storage"};
            for (int i = 0; i < 4; ++i) {
                const Rect place = Rect::FromXYWH(10 + i * 80, 212, 79, 23);
                graphics.DrawImage(button, Rect::FromXYWH(79 * (i % 4), 0, 79, 23), place);
                graphics.DrawText(captions[i], font, {double(place.left), double(place.top), 79, 23}, 0xFF000000,
                                  centred);
            }
        }
        window.CopyFrom(frame, {0, 0, 328, 245}, {0, 0});
        benchmark::DoNotOptimize(window.Data());
    }
}
BENCHMARK(BM_ComposeWindow)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace platform

BENCHMARK_MAIN();
