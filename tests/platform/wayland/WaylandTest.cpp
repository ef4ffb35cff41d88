// The Wayland backend against real headless compositors (scripts/with-wayland):
// what reaches the screen under Weston, input and moves under sway.
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/ToolTip.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/wayland/WaylandBackend.h"
#include "platform/widgets/ListView.h"

#include "virtual-pointer-client.h"
#include "xdg-activation-v1-client.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

constexpr Argb kBody = 0xFF2A7F3C;
constexpr Argb kPatch = 0xFFC04020;
constexpr int32_t kStepTimer = 1;
constexpr int32_t kSafetyTimer = 2;
// The band a press in starts a move, as the main window's caption does.
constexpr int32_t kCaption = 20;
constexpr Size kSize{160, 100};
// Cut from the top-left corner by the window's shape.
constexpr Rect kNotch{0, 0, 30, 24};

// A shaped window that runs the test's steps from its own loop, one per tick, so
// that what each step asks of the compositor is sent before the next one runs. A
// step that returns false is tried again at the next tick (the compositor may not
// show the window yet).
class Probe : public TopLevelWindow {
public:
    std::vector<std::function<bool()>> steps;
    std::vector<Point> clicks;
    std::vector<intptr_t> messages; // their wParam
    std::vector<Event> keys;        // key presses
    std::optional<Rect> patch;

    Probe() : TopLevelWindow(WindowKind::Borderless) {
        Move(Rect::FromXYWH(100, 100, kSize.width, kSize.height));
        Region shape(kSize);
        shape.Set(kNotch, false);
        SetRegion(std::move(shape));
    }
    bool Run() {
        SetTimer(kSafetyTimer, 20s);
        SetTimer(kStepTimer, 100ms);
        return RunModal() == IDOK;
    }

protected:
    void OnPaint(Surface& surface) override {
        Graphics g(surface);
        g.FillRect(ClientRect(), kBody);
        if (patch) {
            g.FillRect(*patch, kPatch);
        }
    }
    bool OnKeyDown(const Event& e) override {
        keys.push_back(e);
        return true;
    }
    intptr_t OnMessage(uint32_t, intptr_t wParam, intptr_t) override {
        messages.push_back(wParam);
        return 0;
    }
    void OnMouseDown(const Event& e) override {
        if (e.button != MouseButton::Left) {
            return;
        }
        clicks.push_back(e.point);
        if (e.point.y < kCaption) {
            BeginMoveDrag();
        }
    }
    void OnTimer(int32_t id) override {
        if (id == kSafetyTimer) {
            EndModal(IDCANCEL);
            return;
        }
        if (steps.empty()) {
            EndModal(IDOK);
            return;
        }
        if (steps.front()()) {
            steps.erase(steps.begin());
        }
        SetTimer(kStepTimer, 150ms);
    }
};

// Binds the global named like interface on display; null when it is not offered.
template <typename T>
T* BindGlobal(wl_display* display, const wl_interface& interface) {
    struct Found {
        const wl_interface& interface;
        void* proxy = nullptr;
    } found{interface};
    static const wl_registry_listener listener{
        .global =
            [](void* data, wl_registry* registry, uint32_t name, const char* offered, uint32_t) {
                auto* found = static_cast<Found*>(data);
                if (std::strcmp(offered, found->interface.name) == 0) {
                    found->proxy = wl_registry_bind(registry, name, &found->interface, 1);
                }
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &found);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    return static_cast<T*>(found.proxy);
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("WAYLAND_DISPLAY")) {
            GTEST_SKIP() << "no compositor: run under scripts/with-wayland";
        }
        auto backend = wayland::CreateWaylandBackend();
        ASSERT_TRUE(backend) << "the compositor named by WAYLAND_DISPLAY does not answer";
        Backend::Install(std::move(backend));
    }
    void TearDown() override { Backend::Install(nullptr); }
};

// The whole screen as the compositor composed it; empty when it cannot be read.
struct Screenshot {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image{nullptr, cairo_surface_destroy};

    Argb At(int32_t x, int32_t y) const {
        const auto* row = cairo_image_surface_get_data(image.get()) + y * cairo_image_surface_get_stride(image.get());
        return reinterpret_cast<const uint32_t*>(row)[x] | 0xFF000000u;
    }
    // The smallest rectangle holding every pixel of colour.
    Rect BoundsOf(Argb colour) const {
        Rect bounds;
        const int32_t width = cairo_image_surface_get_width(image.get());
        const int32_t height = cairo_image_surface_get_height(image.get());
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (At(x, y) == colour) {
                    bounds = Union(bounds, Rect::FromXYWH(x, y, 1, 1));
                }
            }
        }
        return bounds;
    }
};

// Through the compositor's own screenshot tool: grim under sway, weston-screenshooter
// (which --debug allows) under Weston.
Screenshot TakeScreenshot() {
    const auto folder = std::filesystem::temp_directory_path() / ("nimbrel-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Screenshot shot;
    const std::string tool = std::getenv("SWAYSOCK") ? "grim shot.png" : "weston-screenshooter";
    if (std::system(("cd " + folder.string() + " && " + tool + " >/dev/null 2>&1").c_str()) == 0) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            shot.image.reset(cairo_image_surface_create_from_png(entry.path().c_str()));
        }
    }
    std::filesystem::remove_all(folder);
    if (shot.image && cairo_surface_status(shot.image.get()) != CAIRO_STATUS_SUCCESS) {
        shot.image.reset();
    }
    return shot;
}

// Runs where the compositor's output scale is given in NIMBREL_TEST_SCALE.
class ScreenTest : public WaylandTest {
protected:
    void SetUp() override {
        WaylandTest::SetUp();
        if (!IsSkipped() && !std::getenv("NIMBREL_TEST_SCALE")) {
            GTEST_SKIP() << "the output's scale is not given";
        }
    }
};

// The frame reaches the screen at the output's scale with the shape's pixels left
// out, and a later change of part of it reaches the screen through either buffer.
TEST_F(ScreenTest, ShowsTheShapedFrameAndItsLaterChanges) {
    const double expectedScale = std::atof(std::getenv("NIMBREL_TEST_SCALE"));
    EXPECT_EQ(Backend::Current()->Scale(), expectedScale) << "the output's scale";
    Probe probe;
    const double s = expectedScale;
    const Rect patchRect{60, 40, 100, 70};
    std::vector<Screenshot> shots;
    probe.steps = {
        [&] {
            Screenshot shot = TakeScreenshot();
            const bool shown = shot.image && !shot.BoundsOf(kBody).IsEmpty();
            if (shown) {
                shots.push_back(std::move(shot));
            }
            return shown;
        },
        [&] {
            probe.patch = patchRect;
            probe.Invalidate();
            return true;
        },
        // Twice, so both buffers have been drawn into since the change.
        [&] {
            probe.patch = Rect{10, 60, 20, 70};
            probe.Invalidate();
            return true;
        },
        [&] {
            shots.push_back(TakeScreenshot());
            return true;
        },
    };
    ASSERT_TRUE(probe.Run()) << "the window never showed on screen";
    ASSERT_EQ(shots.size(), 2u);
    const Rect body = shots[0].BoundsOf(kBody);
    EXPECT_EQ(body.Width(), int32_t(kSize.width * s));
    EXPECT_EQ(body.Height(), int32_t(kSize.height * s));
    auto at = [&](const Screenshot& shot, Point logical) {
        return shot.At(body.left + int32_t(logical.x * s), body.top + int32_t(logical.y * s));
    };
    // Through the notch the desktop shows; around it the window.
    EXPECT_NE(at(shots[0], {kNotch.left + 2, kNotch.top + 2}), kBody);
    EXPECT_NE(at(shots[0], {kNotch.right - 1, kNotch.bottom - 1}), kBody);
    EXPECT_EQ(at(shots[0], {kNotch.right, kNotch.top}), kBody);
    EXPECT_EQ(at(shots[0], {kNotch.left, kNotch.bottom}), kBody);

    ASSERT_TRUE(shots[1].image);
    // The first patch was painted over by the second: only the second shows.
    EXPECT_EQ(shots[1].BoundsOf(kPatch), Rect::FromXYWH(body.left + int32_t(10 * s), body.top + int32_t(60 * s),
                                                        int32_t(10 * s), int32_t(10 * s)));
    EXPECT_EQ(at(shots[1], {80, 50}), kBody);
    EXPECT_EQ(shots[1].BoundsOf(kBody), body);
}

// A pointer device of the test's own, on a connection of its own: a headless sway
// has no other, and without one no client gets pointer events.
class VirtualPointer {
public:
    VirtualPointer() {
        display_ = wl_display_connect(nullptr);
        if (!display_) {
            return;
        }
        manager_ = BindGlobal<zwlr_virtual_pointer_manager_v1>(display_, zwlr_virtual_pointer_manager_v1_interface);
        if (manager_) {
            pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
            wl_display_roundtrip(display_);
        }
    }
    ~VirtualPointer() {
        // The compositor drops both with the connection; only our side is freed here.
        if (pointer_) {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(pointer_));
        }
        if (manager_) {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
        }
        if (display_) {
            wl_display_disconnect(display_);
        }
    }
    bool IsReady() const { return pointer_ != nullptr; }

    // To a point of the layout, which the headless output covers from (0, 0).
    void MoveTo(Point p, Size layout) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, Time(), uint32_t(p.x), uint32_t(p.y), uint32_t(layout.width),
                                                uint32_t(layout.height));
        Frame();
    }
    void MoveBy(int32_t dx, int32_t dy) {
        zwlr_virtual_pointer_v1_motion(pointer_, Time(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        Frame();
    }
    void Button(bool pressed) {
        zwlr_virtual_pointer_v1_button(pointer_, Time(), BTN_LEFT,
                                       pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        Frame();
    }

private:
    void Frame() {
        zwlr_virtual_pointer_v1_frame(pointer_);
        wl_display_roundtrip(display_);
    }
    uint32_t Time() { return time_ += 10; }

    wl_display* display_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    uint32_t time_ = 0;
};

// A token as a launcher gets one for the program it starts; empty when the
// compositor gives none.
std::string RequestActivationToken() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return {};
    }
    std::string token;
    if (auto* activation = BindGlobal<xdg_activation_v1>(display, xdg_activation_v1_interface)) {
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
        static const xdg_activation_token_v1_listener listener{
            .done = [](void* data, xdg_activation_token_v1*,
                       const char* given) { *static_cast<std::string*>(data) = given; },
        };
        xdg_activation_token_v1_add_listener(request, &listener, &token);
        xdg_activation_token_v1_set_app_id(request, "nimbrel");
        xdg_activation_token_v1_commit(request);
        wl_display_roundtrip(display);
        xdg_activation_token_v1_destroy(request);
        xdg_activation_v1_destroy(activation);
    }
    wl_display_disconnect(display);
    return token;
}

class SwayTest : public WaylandTest {
protected:
    void SetUp() override {
        WaylandTest::SetUp();
        if (!IsSkipped() && !std::getenv("SWAYSOCK")) {
            GTEST_SKIP() << "not under sway";
        }
        ASSERT_TRUE(pointer.IsReady()) << "sway offers no virtual pointer";
    }
    VirtualPointer pointer;
    static constexpr Size kLayout{1024, 768};
    // Where sway shows our window, in its layout's (logical) coordinates.
    static Rect WindowRect() {
        const std::string json = Output(
            "swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == "
            "\"nimbrel\") | .rect | \"\\(.x) \\(.y) \\(.width) \\(.height)\"'");
        int x = 0, y = 0, w = 0, h = 0;
        return std::sscanf(json.c_str(), "%d %d %d %d", &x, &y, &w, &h) == 4 ? Rect::FromXYWH(x, y, w, h) : Rect{};
    }
    // The title of the window sway gives the keyboard to.
    static std::string FocusedTitle() {
        std::string title = Output("swaymsg -t get_tree | jq -r '.. | objects | select(.focused? == true) | .name'");
        while (!title.empty() && title.back() == '\n') {
            title.pop_back();
        }
        return title;
    }
    void ClickAt(Point p) {
        pointer.MoveTo(p, kLayout);
        pointer.Button(true);
        pointer.Button(false);
    }
};

// Presses reach the window at their own point, but not through the cut-out corner.
TEST_F(SwayTest, PressesArriveWhereTheyHitTheShape) {
    Probe probe;
    Rect shown;
    const std::vector<Point> inside{{kNotch.right + 5, 5}, {kSize.width - 1, kSize.height - 1}, {3, kNotch.bottom}};
    probe.steps = {[&] { return !(shown = WindowRect()).IsEmpty(); },
                   [&] {
                       ClickAt({shown.left + kNotch.left + 5, shown.top + kNotch.top + 5});
                       for (Point p : inside) {
                           ClickAt({shown.left + p.x, shown.top + p.y});
                       }
                       return true;
                   }};
    ASSERT_TRUE(probe.Run());
    ASSERT_EQ(shown.Width(), kSize.width) << "min = max size keeps the window's own size";
    EXPECT_EQ(shown.Height(), kSize.height);
    // The press in the notch went to the desktop; the caption presses started moves
    // that ended with their release.
    EXPECT_EQ(probe.clicks, inside);
}

// A press in the caption band hands the move to the compositor, which moves the
// window with the pointer until the button is released.
TEST_F(SwayTest, CaptionDragMovesTheWindow) {
    Probe probe;
    Rect before, after;
    probe.steps = {[&] { return !(before = WindowRect()).IsEmpty(); },
                   [&] {
                       pointer.MoveTo({before.left + 80, before.top + 8}, kLayout);
                       pointer.Button(true);
                       return true;
                   },
                   [&] {
                       pointer.MoveBy(120, 70);
                       return true;
                   },
                   [&] {
                       pointer.Button(false);
                       return true;
                   },
                   [&] {
                       after = WindowRect();
                       return true;
                   }};
    ASSERT_TRUE(probe.Run());
    EXPECT_EQ(after, Rect::FromXYWH(before.left + 120, before.top + 70, before.Width(), before.Height()));
}

// Keys come through the keymap the compositor sends (here wtype's, one level per
// key): characters of any layout, named keys by name, with the modifiers held.
TEST_F(SwayTest, KeysArriveAsTheKeymapSaysWithTheirModifiers) {
    if (std::system("command -v wtype >/dev/null") != 0) {
        GTEST_SKIP() << "wtype is not installed";
    }
    Probe probe;
    pid_t typist = -1;
    probe.steps = {[&] { return !WindowRect().IsEmpty(); },
                   [&] {
                       // The pause lets the window take the keyboard wtype brings before it types.
                       const char* argv[] = {"wtype", "-s", "400",   "a\u00e9", "-M",     "ctrl",
                                             "b",     "-m", "ctrl",  "-M",      "shift",  "-k",
                                             "Tab",   "-m", "shift", "-k",      "Escape", nullptr};
                       return posix_spawnp(&typist, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
                   },
                   [&] {
                       int status = 0;
                       return waitpid(typist, &status, WNOHANG) == typist;
                   },
                   [] { return true; }};
    ASSERT_TRUE(probe.Run());
    struct Expected {
        Key key;
        char32_t character;
        Modifiers modifiers;
    };
    const std::vector<Expected> expected{
        {Key::Character, U'a', kNoModifier},
        {Key::Character, U'\u00e9', kNoModifier},
        // Control makes a letter a control code, no character: as on X11.
        {Key::Other, 0, kControl},
        {Key::Tab, 0, kShift},
        {Key::Escape, 0, kNoModifier},
    };
    ASSERT_EQ(probe.keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(probe.keys[i].key, expected[i].key) << i;
        EXPECT_EQ(probe.keys[i].character, expected[i].character) << i;
        EXPECT_EQ(probe.keys[i].modifiers, expected[i].modifiers) << i;
    }
}

// A held arrow key moves the list's selection row by row while it is held, as the
// compositor's repeat rate says, and no further once it is let go.
TEST_F(SwayTest, AHeldArrowKeyMovesThroughTheListUntilReleased) {
    if (std::system("command -v wtype >/dev/null") != 0) {
        GTEST_SKIP() << "wtype is not installed";
    }
    Probe probe;
    auto& list = probe.AddChild(std::make_unique<ListView>());
    list.Move(Rect::FromXYWH(0, kCaption, kSize.width, kSize.height - kCaption));
    list.InsertColumn(0, "Name", ColumnAlign::Left, kSize.width);
    for (int i = 0; i < 200; ++i) {
        list.InsertItem(i, "host" + std::to_string(i));
    }
    list.SetSelected(0, true);
    list.SetFocus();
    pid_t typist = -1;
    int32_t atRelease = -1;
    probe.steps = {[&] { return !WindowRect().IsEmpty(); },
                   [&] {
                       // Held well past sway's default delay of 600 ms.
                       const char* argv[] = {"wtype", "-s", "400", "-P", "Down", "-s", "1500", "-p", "Down", nullptr};
                       return posix_spawnp(&typist, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
                   },
                   [&] {
                       int status = 0;
                       return waitpid(typist, &status, WNOHANG) == typist;
                   },
                   [&] {
                       atRelease = list.NextSelected();
                       return true;
                   },
                   // A few ticks more, in which a repeat that outlived the release would show.
                   [] { return true; }, [] { return true; }, [] { return true; }, [] { return true; }};
    ASSERT_TRUE(probe.Run());
    EXPECT_GT(atRelease, 1) << "the held key did not repeat";
    EXPECT_EQ(list.NextSelected(), atRelease) << "the key went on repeating after its release";
}

// A pointer that rests on a window with a tooltip brings the tooltip up as a
// surface of the window's, below the pointer and reaching past the window's edge;
// a press puts it away, and it comes up again whole where the pointer rests next.
TEST_F(SwayTest, ARestingPointerShowsTheTooltipBelowIt) {
    constexpr Argb kTipBackground = 0xFFFFFFE1;
    Probe probe;
    probe.SetToolTip("Nimbrel finds the storage on your network");
    Rect shown;
    const Point rest{20, 70};
    Screenshot withTip, afterPress, again;
    auto takeOnceShowing = [&](Screenshot& shot) {
        if (!probe.GetToolTip() || !probe.GetToolTip()->IsShowing()) {
            return false;
        }
        shot = TakeScreenshot();
        return true;
    };
    probe.steps = {[&] { return !(shown = WindowRect()).IsEmpty(); },
                   [&] {
                       pointer.MoveTo({shown.left + rest.x, shown.top + rest.y}, kLayout);
                       return true;
                   },
                   [&] { return takeOnceShowing(withTip); },
                   [&] {
                       pointer.Button(true);
                       pointer.Button(false);
                       return true;
                   },
                   [&] {
                       afterPress = TakeScreenshot();
                       pointer.MoveBy(7, 0);
                       return true;
                   },
                   [&] { return takeOnceShowing(again); }};
    ASSERT_TRUE(probe.Run()) << "the tooltip never came up";
    ASSERT_TRUE(withTip.image && afterPress.image && again.image);
    const Rect tip = withTip.BoundsOf(kTipBackground);
    ASSERT_FALSE(tip.IsEmpty()) << "the tooltip is not on screen";
    // Inside its one-pixel border, 20 pixels below the pointer.
    EXPECT_EQ(tip.left - 1, shown.left + rest.x);
    EXPECT_EQ(tip.top - 1, shown.top + rest.y + 20);
    EXPECT_GT(tip.right, shown.right) << "it reaches past the window's edge";
    EXPECT_GT(tip.bottom, shown.bottom);
    // Clear of the pointer's picture, which the screenshot shows too.
    int32_t textPixels = 0;
    for (int32_t y = tip.top; y < tip.bottom; ++y) {
        for (int32_t x = tip.left + 32; x < tip.right; ++x) {
            textPixels += withTip.At(x, y) != kTipBackground;
        }
    }
    EXPECT_GT(textPixels, 0) << "the tooltip shows no text";
    EXPECT_TRUE(afterPress.BoundsOf(kTipBackground).IsEmpty()) << "the press left the tooltip on screen";
    EXPECT_EQ(again.BoundsOf(kTipBackground), Rect::FromXYWH(tip.left + 7, tip.top, tip.Width(), tip.Height()));
}

// Another thread's wake-up whose handler opens a window of its own and runs it
// modally (as My Storage's outcome opens a message box): both loops go on.
TEST_F(SwayTest, AWakeUpsHandlerMayRunAModalWindow) {
    // A loop that waits for itself never returns: end the test instead.
    alarm(30);
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    Probe probe;
    bool innerRan = false;
    Backend::Current()->WatchFd(wake[0], [&] {
        char byte = 0;
        EXPECT_EQ(read(wake[0], &byte, 1), 1);
        Probe inner;
        inner.steps = {[] { return !WindowRect().IsEmpty(); }};
        innerRan = inner.Run();
    });
    probe.steps = {[] { return !WindowRect().IsEmpty(); },
                   [&] {
                       std::thread([fd = wake[1]] { EXPECT_EQ(write(fd, "w", 1), 1); }).join();
                       return true;
                   },
                   [&] { return innerRan; }};
    EXPECT_TRUE(probe.Run());
    EXPECT_TRUE(innerRan);
    Backend::Current()->UnwatchFd(wake[0]);
    close(wake[0]);
    close(wake[1]);
    alarm(0);
}

// A second start hands its activation token to the running window, which asks for
// the keyboard with it and gets it; a message without a token changes no focus.
TEST_F(SwayTest, AHandedOverTokenActivatesTheWindow) {
    constexpr uint32_t kRaise = 0x8123;
    Probe probe;
    probe.SetText("Probe");
    Probe other;
    other.SetText("Other");
    std::string focusWithoutToken;
    probe.steps = {[&] { return !WindowRect().IsEmpty(); },
                   [&] {
                       other.Create();
                       other.Show(true);
                       return true;
                   },
                   [&] { return FocusedTitle() == "Other"; },
                   [&] {
                       unsetenv("XDG_ACTIVATION_TOKEN");
                       return Backend::Current()->SendToWindowTitled("Probe", kRaise, 1, 0);
                   },
                   [&] {
                       focusWithoutToken = FocusedTitle();
                       const std::string token = RequestActivationToken();
                       if (token.empty()) {
                           return false;
                       }
                       setenv("XDG_ACTIVATION_TOKEN", token.c_str(), 1);
                       return Backend::Current()->SendToWindowTitled("Probe", kRaise, 2, 0);
                   },
                   [&] { return FocusedTitle() == "Probe"; }};
    ASSERT_TRUE(probe.Run()) << "focus stayed on " << FocusedTitle();
    EXPECT_EQ(focusWithoutToken, "Other");
    EXPECT_EQ(probe.messages, (std::vector<intptr_t>{1, 2}));
    EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "a token is used once";
}

} // namespace
} // namespace platform::testing
