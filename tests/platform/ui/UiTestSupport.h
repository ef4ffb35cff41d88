/*
 * Shared test pieces for the UI tests. HeadlessTest installs a fresh headless backend before each
 * test and removes it afterwards. MakeTopLevel gives a shown window at (100, 50), which tests add
 * when they work in screen coordinates. Probe fills itself with one colour and appends
 * "name:event" entries to a log shared with its siblings, so tests can check the order of events
 * across windows. AddProbe adds a probe as a child and sets its rect.
 */
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

// Installs a fresh headless backend for each test and removes it afterwards.
class HeadlessTest : public ::testing::Test {
protected:
    // Install returns the new backend, and the fixture keeps its address for driving input, time
    // and inspection.
    void SetUp() override { backend = &headless::HeadlessBackend::Install(); }
    // Removing the backend means no timers, windows or state carry over into the next test.
    void TearDown() override { Backend::Install(nullptr); }

    // A shown borderless top level at (100, 50) of the given size.
    static std::unique_ptr<TopLevelWindow> MakeTopLevel(Size size) {
        auto top = std::make_unique<TopLevelWindow>();
        top->Move(Rect::FromXYWH(100, 50, size.width, size.height));
        top->Create();
        top->Show(true);
        return top;
    }

    headless::HeadlessBackend* backend = nullptr;
};

// A window that fills itself with one colour and writes what it receives to a log
// shared with its siblings, as "name:event".
class Probe : public Window {
public:
    Probe(std::string name, std::vector<std::string>& log, Argb color = 0xFF000000)
        : name_(std::move(name)), log_(log), color_(color) {}

    // paints counts calls to OnPaint. takeKeys is what OnKeyDown returns: true keeps a key such as
    // Enter from ending a dialog's run.
    int paints = 0;
    bool takeKeys = false;

protected:
    void OnPaint(Surface& surface) override {
        ++paints;
        Graphics g(surface);
        g.FillRect(ClientRect(), color_);
    }
    void OnMouseMove(const Event& e) override { Log("move", e.point); }
    // A right button logs "rdown"; every other button logs "down".
    void OnMouseDown(const Event& e) override { Log(e.button == MouseButton::Right ? "rdown" : "down", e.point); }
    void OnMouseUp(const Event& e) override { Log("up", e.point); }
    void OnDoubleClick(const Event& e) override { Log("dblclk", e.point); }
    void OnMouseWheel(const Event& e) override { Add("wheel " + std::to_string(e.wheelDelta)); }
    void OnMouseHover(const Event& e) override { Log("hover", e.point); }
    void OnMouseLeave() override { Add("leave"); }
    void OnCaptureLost() override { Add("capturelost"); }
    bool OnKeyDown(const Event&) override {
        Add("key");
        return takeKeys;
    }
    void OnFocus(bool gained) override { Add(gained ? "focus" : "blur"); }
    void OnTimer(int32_t id) override { Add("timer " + std::to_string(id)); }
    void OnSize(Size s) override { Add("size " + std::to_string(s.width) + "x" + std::to_string(s.height)); }
    void OnCommand(int32_t id, int32_t code) override {
        Add("command " + std::to_string(id) + " " + std::to_string(code));
    }
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t) override {
        Add("message " + std::to_string(message) + " " + std::to_string(wParam));
        // Returns 7 for every message.
        return 7;
    }

private:
    void Add(const std::string& what) { log_.push_back(name_ + ":" + what); }
    void Log(const char* what, Point p) {
        Add(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }

    std::string name_;
    // This is a reference, so the vector must outlive the probe. The fixtures declare their log
    // before the windows, so the windows are destroyed first.
    std::vector<std::string>& log_;
    Argb color_;
};

inline Probe& AddProbe(Window& parent, std::string name, std::vector<std::string>& log, Rect rect,
                       Argb color = 0xFF000000) {
    // AddChild takes ownership; the returned reference stays valid only while the parent keeps the
    // child.
    auto& probe = parent.AddChild(std::make_unique<Probe>(std::move(name), log, color));
    probe.Move(rect);
    return probe;
}

} // namespace platform::testing
