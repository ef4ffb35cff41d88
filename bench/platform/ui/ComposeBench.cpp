#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Compose.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace platform {
namespace {

// The main window's shape: a 328 x 245 skin and nine controls that show the skin
// under them and draw over it.
class Skin : public TopLevelWindow {
protected:
    void OnPaint(Surface& surface) override {
        Graphics g(surface);
        g.FillGradient(ClientRect(), 0xFF2F6FA8, 0xFFE8F0F8);
    }
};

class Control : public Window {
protected:
    void OnPaint(Surface& surface) override {
        CopyParentPixels(surface);
        Graphics g(surface);
        g.DrawRect({0, 0, GetSize().width - 1, GetSize().height - 1}, 0xFF7E9DB9);
    }
};

struct MainWindowShape {
    MainWindowShape() {
        headless::HeadlessBackend::Install();
        top.Move(Rect::FromXYWH(0, 0, 328, 245));
        top.Create();
        top.Show(true);
        const Rect places[] = {{10, 5, 40, 25},     {50, 5, 250, 25},     {300, 8, 311, 19},
                               {10, 35, 150, 55},   {10, 60, 318, 201},   {10, 205, 200, 225},
                               {80, 215, 159, 238}, {165, 215, 244, 238}, {250, 215, 318, 238}};
        for (const Rect& r : places) {
            top.AddChild(std::make_unique<Control>()).Move(r);
        }
        top.PaintPending();
    }
    ~MainWindowShape() { Backend::Install(nullptr); }
    Skin top;
};

// Everything repainted, composed and presented: what one full frame costs.
void BM_FullFrame(benchmark::State& state) {
    MainWindowShape shape;
    for (auto _ : state) {
        shape.top.Invalidate();
        shape.top.PaintPending();
        benchmark::DoNotOptimize(shape.top.Frame().Data());
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

// One control repainted (a button's hover) and the frame composed again.
void BM_OneControlFrame(benchmark::State& state) {
    MainWindowShape shape;
    Window& control = *shape.top.Children()[6];
    for (auto _ : state) {
        control.Invalidate();
        shape.top.PaintPending();
        benchmark::DoNotOptimize(shape.top.Frame().Data());
    }
}
BENCHMARK(BM_OneControlFrame)->Unit(benchmark::kMicrosecond);

// Composing alone: the pixel copies from ten surfaces into the frame.
void BM_Compose(benchmark::State& state) {
    MainWindowShape shape;
    Surface frame(328, 245);
    for (auto _ : state) {
        ComposeWindow(shape.top, frame, {0, 0}, shape.top.ClientRect());
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace platform
