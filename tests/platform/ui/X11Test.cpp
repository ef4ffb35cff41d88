#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Backends.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/x11/X11Backend.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// Ends its run with IDOK on a left click or a raise message, IDCANCEL when its
// safety timer (1) fires first. Timer 2 runs a step of the test once the loop runs.
constexpr int32_t kSafetyTimer = 1;
constexpr int32_t kStepTimer = 2;

class Target : public TopLevelWindow {
public:
    Point clickedAt{-1, -1};
    std::vector<uint32_t> messages;
    std::function<void()> step;

protected:
    void OnPaint(Surface& surface) override { Graphics(surface).FillRect(ClientRect(), 0xFF3366AA); }
    void OnMouseDown(const Event& e) override {
        if (e.button == MouseButton::Left) {
            clickedAt = e.point;
            EndModal(IDOK);
        }
    }
    intptr_t OnMessage(uint32_t message, intptr_t, intptr_t) override {
        messages.push_back(message);
        EndModal(IDOK);
        return 0;
    }
    void OnTimer(int32_t id) override {
        if (id == kStepTimer) {
            KillTimer(kStepTimer);
            step();
        } else {
            EndModal(IDCANCEL);
        }
    }
};

bool OnPath(const char* program) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        if (std::filesystem::exists(std::filesystem::path(dir) / program)) {
            return true;
        }
    }
    return false;
}

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// A borderless window dragged by the band at its top, as the main window is.
class Draggable : public Target {
protected:
    void OnMouseDown(const Event& e) override {
        if (e.point.y < 28) {
            BeginMoveDrag();
        }
    }
};

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display: run under scripts/with-xvfb";
        }
        auto backend = x11::CreateX11Backend();
        if (!backend) {
            GTEST_SKIP() << "cannot open the X display";
        }
        Backend::Install(std::move(backend));
    }
    void TearDown() override { Backend::Install(nullptr); }

    // Runs xdotool with args once window's loop runs, and ends the run when it is done.
    static int RunWithXdotool(Target& window, std::vector<std::string> args) {
        pid_t xdotool = -1;
        window.SetTimer(kSafetyTimer, 10s);
        window.SetTimer(kStepTimer, 1ms);
        window.step = [&] {
            if (xdotool < 0) {
                args.insert(args.begin(), "xdotool");
                xdotool = Spawn(args);
            }
            int status = 0;
            if (xdotool < 0 || waitpid(xdotool, &status, WNOHANG) == xdotool) {
                window.EndModal(IDOK);
            } else {
                window.SetTimer(kStepTimer, 10ms);
            }
        };
        const int code = window.RunModal();
        if (xdotool > 0) {
            int status = 0;
            waitpid(xdotool, &status, 0);
        }
        return code;
    }
};

// Tests that drive the pointer with xdotool.
class X11PointerTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (!IsSkipped() && !OnPath("xdotool")) {
            GTEST_SKIP() << "xdotool is not installed";
        }
    }
};

TEST_F(X11PointerTest, MappedWindowReceivesAClickFromXdotool) {
    Target window;
    window.SetText("nimbrel-x11-click");
    window.Move(Rect::FromXYWH(40, 30, 120, 80));
    window.SetTimer(kSafetyTimer, 10s);
    pid_t xdotool = -1;
    window.SetTimer(kStepTimer, 1ms);
    window.step = [&] {
        xdotool = Spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "nimbrel-x11-click", "mousemove",
                         "--window", "%1", "25", "35", "click", "1"});
    };
    const int code = window.RunModal();
    ASSERT_GT(xdotool, 0);
    int status = 0;
    waitpid(xdotool, &status, 0);
    EXPECT_EQ(code, IDOK) << "no click arrived within 10 s";
    EXPECT_EQ(window.clickedAt, (Point{25, 35}));
}

TEST_F(X11PointerTest, CaptionDragMovesTheWindowWithoutAWindowManager) {
    Draggable window;
    window.SetText("nimbrel-x11-drag");
    window.Move(Rect::FromXYWH(100, 100, 120, 80));
    Region shape(window.GetSize()); // a cut corner, as the main window's mask makes
    shape.Set(Rect::FromXYWH(0, 0, 5, 1), false);
    window.SetRegion(shape);
    EXPECT_EQ(RunWithXdotool(
                  window,
                  {"search",  "--sync", "--onlyvisible", "--name", "nimbrel-x11-drag",   "mousemove", "--window", "%1",
                   "20",      "10",     "mousedown",     "1",      "mousemove_relative", "--sync",    "30",       "40",
                   "mouseup", "1",      "sleep",         "0.2"}),
              IDOK);
    EXPECT_FALSE(window.IsMoveDragging());
    EXPECT_EQ(window.GetRect(), Rect::FromXYWH(130, 140, 120, 80));
}

// Paints the same picture as a headless window would, to compare the two.
class Picture : public Target {
protected:
    void OnPaint(Surface& surface) override {
        Graphics g(surface);
        g.FillGradient(ClientRect(), 0xFF2F6FA8, 0xFFE8F0F8);
        g.FillRect(Rect::FromXYWH(5, 5, 10, 10), 0xFFFF0000);
        g.DrawRect(Rect::FromXYWH(20, 5, 30, 20), 0xFF7E9DB9);
    }
};

TEST_F(X11Test, ScreenShowsTheComposedFrameExactly) {
    Picture window;
    window.Move(Rect::FromXYWH(60, 40, 64, 48));
    Region shape(window.GetSize());
    shape.Set(Rect::FromXYWH(0, 0, 4, 1), false);
    window.SetRegion(shape);
    window.SetTimer(kSafetyTimer, 10s);
    Surface screen;
    window.SetTimer(kStepTimer, 300ms); // mapped and exposed by then
    window.step = [&] {
        screen = x11::CaptureScreen(*Backend::Current(), window.GetRect());
        window.EndModal(IDOK);
    };
    ASSERT_EQ(window.RunModal(), IDOK);
    ASSERT_EQ(screen.GetSize(), window.GetSize());
    int differing = 0;
    for (int32_t y = 0; y < screen.Height(); ++y) {
        for (int32_t x = 0; x < screen.Width(); ++x) {
            if (shape.Contains({x, y}) && screen.Pixel(x, y) != window.Frame().Pixel(x, y)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(screen.Pixel(7, 7), 0xFFFF0000u);
    EXPECT_NE(screen.Pixel(0, 0), window.Frame().Pixel(0, 0)) << "the cut corner shows what is behind";
}

// Several runs on one row with different heights: the rectangles are sorted but not
// banded. Sent as bands the server refuses the shape (and without an error handler
// Xlib's default one ends the program).
TEST_F(X11Test, AShapeWithRunsOfDifferentHeightsOnOneRowIsApplied) {
    Picture window;
    window.Move(Rect::FromXYWH(200, 100, 40, 30));
    Region shape(window.GetSize(), false);
    shape.Set(Rect::FromXYWH(0, 0, 10, 30), true);
    shape.Set(Rect::FromXYWH(15, 0, 10, 5), true);
    shape.Set(Rect::FromXYWH(30, 0, 10, 12), true);
    window.SetRegion(shape);
    window.SetTimer(kSafetyTimer, 10s);
    Surface screen;
    window.SetTimer(kStepTimer, 300ms);
    window.step = [&] {
        screen = x11::CaptureScreen(*Backend::Current(), window.GetRect());
        window.EndModal(IDOK);
    };
    ASSERT_EQ(window.RunModal(), IDOK);
    ASSERT_EQ(screen.GetSize(), window.GetSize());
    EXPECT_EQ(screen.Pixel(7, 7), 0xFFFF0000u) << "inside";
    EXPECT_NE(screen.Pixel(12, 2), window.Frame().Pixel(12, 2)) << "the gap between runs is cut";
    EXPECT_NE(screen.Pixel(20, 10), window.Frame().Pixel(20, 10)) << "below the short run is cut";
    EXPECT_EQ(screen.Pixel(35, 10), window.Frame().Pixel(35, 10)) << "the taller run is shown";
}

// Counts messages, notes how many had come when its late timer fired, and ends its
// run once expected messages have come and the timer has fired.
class Counter : public TopLevelWindow {
public:
    static constexpr int32_t kLateTimer = 3;
    static constexpr uint32_t kMessage = 0x8001;
    int expected = 0;
    int messages = 0;
    int messagesWhenTimerFired = -1;
    std::function<void()> step;

protected:
    intptr_t OnMessage(uint32_t, intptr_t, intptr_t) override {
        ++messages;
        EndWhenDone();
        return 0;
    }
    void OnTimer(int32_t id) override {
        KillTimer(id);
        if (id == kStepTimer) {
            step();
        } else if (id == kLateTimer) {
            messagesWhenTimerFired = messages;
            EndWhenDone();
        } else {
            EndModal(IDCANCEL);
        }
    }

private:
    void EndWhenDone() {
        if (messages == expected && messagesWhenTimerFired >= 0)
            EndModal(IDOK);
    }
};

TEST_F(X11Test, ADueTimerFiresWhileEventsAreQueued) {
    Counter window;
    window.expected = 200;
    window.SetText("Nimbrel busy queue");
    window.Move(Rect::FromXYWH(0, 0, 20, 20));
    auto sender = x11::CreateX11Backend();
    ASSERT_TRUE(sender);
    window.SetTimer(kStepTimer, 50ms);
    window.step = [&] {
        // The loop is busy in here: the messages pile up in the queue, and the timer
        // is due before the first of them is handled.
        for (int i = 0; i < window.expected; ++i)
            sender->SendToWindowTitled("Nimbrel busy queue", Counter::kMessage, 0, 0);
        window.SetTimer(Counter::kLateTimer, 1ms);
        std::this_thread::sleep_for(5ms);
    };
    window.SetTimer(kSafetyTimer, 20s);
    EXPECT_EQ(window.RunModal(), IDOK);
    EXPECT_EQ(window.messages, window.expected);
    EXPECT_LT(window.messagesWhenTimerFired, window.expected / 2) << "the timer waited for the queue to drain";
}

// Records the order of pointer events.
class PointerLog : public Target {
public:
    std::vector<std::string> log;

protected:
    void OnMouseMove(const Event& e) override { Add("move", e.point); }
    void OnMouseDown(const Event& e) override { Add("down", e.point); }
    void OnMouseUp(const Event& e) override { Add("up", e.point); }

private:
    void Add(const char* what, Point p) {
        log.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

TEST_F(X11PointerTest, CompressedMotionNeverOvertakesAQueuedClick) {
    PointerLog window;
    window.Move(Rect::FromXYWH(300, 300, 100, 100));
    window.SetTimer(kSafetyTimer, 10s);
    window.SetTimer(kStepTimer, 300ms);
    window.step = [&] {
        // xdotool runs to its end while the loop waits here, so all its events are
        // queued at once when the loop goes on.
        int status = 0;
        const pid_t xdotool = Spawn({"xdotool", "mousemove", "310", "310", "click", "1", "mousemove", "390", "390"});
        if (xdotool > 0)
            waitpid(xdotool, &status, 0);
        window.SetTimer(kStepTimer + 1, 300ms); // ends the run once the queue is handled
    };
    window.RunModal();
    std::vector<std::string> pointer;
    for (const std::string& entry : window.log)
        if (pointer.empty() || entry != pointer.back())
            pointer.push_back(entry);
    const auto down = std::find(pointer.begin(), pointer.end(), "down 10,10");
    ASSERT_NE(down, pointer.end()) << ::testing::PrintToString(window.log);
    EXPECT_EQ(std::find(pointer.begin(), down, "move 90,90"), down) << ::testing::PrintToString(window.log);
    EXPECT_EQ(pointer.back(), "move 90,90") << ::testing::PrintToString(window.log);
}

// Counts the pixels where the screen differs from what the window composed.
int DifferingPixels(const TopLevelWindow& window) {
    const Surface screen = x11::CaptureScreen(*Backend::Current(), window.GetRect());
    if (screen.GetSize() != window.GetSize()) {
        return -1;
    }
    int differing = 0;
    for (int32_t y = 0; y < screen.Height(); ++y) {
        for (int32_t x = 0; x < screen.Width(); ++x) {
            differing += screen.Pixel(x, y) != window.Frame().Pixel(x, y);
        }
    }
    return differing;
}

class Swatch : public Window {
public:
    Argb color = 0xFF00AA00;

protected:
    void OnPaint(Surface& surface) override { Graphics(surface).FillRect(ClientRect(), color); }
};

// A whole frame large enough to go through shared memory where the server offers it
// (ctest runs this also on a server without MIT-SHM), then a small change sent alone,
// then a large one again into the same shared image. Then the window grows (a new
// shared frame), shrinks below what shared memory is used for, and grows back to a
// size whose shared frame still holds an older picture.
TEST_F(X11Test, LargeAndSmallUploadsShowTheFrameExactly) {
    Picture window;
    window.Move(Rect::FromXYWH(10, 10, 240, 160));
    auto& swatch = window.AddChild(std::make_unique<Swatch>());
    swatch.Move(Rect::FromXYWH(100, 60, 20, 10));
    window.SetTimer(kSafetyTimer, 10s);
    std::vector<int> differing;
    std::vector<std::function<void()>> steps{[&] {
                                                 swatch.color = 0xFFAA00AA;
                                                 swatch.Invalidate();
                                             },
                                             [&] { window.Invalidate(); },
                                             [&] { window.Move(Rect::FromXYWH(10, 10, 260, 170)); },
                                             [&] {
                                                 swatch.color = 0xFF0000AA;
                                                 window.Move(Rect::FromXYWH(10, 10, 100, 60));
                                             },
                                             [&] {
                                                 swatch.Move(Rect::FromXYWH(150, 100, 20, 10));
                                                 window.Move(Rect::FromXYWH(10, 10, 260, 170));
                                             }};
    window.SetTimer(kStepTimer, 300ms);
    window.step = [&] {
        differing.push_back(DifferingPixels(window));
        if (differing.size() > steps.size()) {
            window.EndModal(IDOK);
            return;
        }
        steps[differing.size() - 1]();
        window.SetTimer(kStepTimer, 200ms);
    };
    ASSERT_EQ(window.RunModal(), IDOK);
    EXPECT_EQ(differing, (std::vector<int>(steps.size() + 1, 0)));
    EXPECT_EQ(window.Frame().Pixel(155, 105), 0xFF0000AAu);
}

TEST_F(X11Test, MessageReachesAWindowFoundByTitleFromAnotherConnection) {
    Target window;
    window.SetText("Nimbrel");
    window.Move(Rect::FromXYWH(0, 0, 50, 50));
    window.SetTimer(kSafetyTimer, 10s);
    auto sender = x11::CreateX11Backend(); // as a second start of the program would connect
    ASSERT_TRUE(sender);
    bool sent = false;
    // Sent once the window exists on the server, as a later start of the program sees it.
    window.SetTimer(kStepTimer, 50ms);
    window.step = [&] { sent = sender->SendToWindowTitled("Nimbrel", WM_RAISE_INSTANCE, 0, 0); };
    EXPECT_EQ(window.RunModal(), IDOK);
    EXPECT_TRUE(sent);
    EXPECT_EQ(window.messages, (std::vector<uint32_t>{WM_RAISE_INSTANCE}));
    EXPECT_FALSE(sender->SendToWindowTitled("no such window", WM_RAISE_INSTANCE, 0, 0));
}

TEST(StartBackendTest, HeadlessOnlyWhenAskedX11WhenADisplayIsThere) {
    ASSERT_TRUE(StartBackend(BackendKind::Headless));
    EXPECT_EQ(Backend::Current()->ScreenSize(), (Size{1024, 768}));
    const bool display = std::getenv("DISPLAY") != nullptr;
    EXPECT_EQ(StartBackend(BackendKind::X11), display);
    if (display) {
        EXPECT_GT(Backend::Current()->ScreenSize().width, 0);
    }
    Backend::Install(nullptr);
}

} // namespace
} // namespace platform::testing
