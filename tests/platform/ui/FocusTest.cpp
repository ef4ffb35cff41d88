#include "UiTestSupport.h"

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

// Tab stops s1, s2 and s3 (inside the container c, which is no stop), s4 hidden,
// s5 disabled, s6; n is no stop.
class FocusTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = MakeTopLevel({200, 100});
        s1 = &Stop(*top, "s1", 0);
        c = &AddProbe(*top, "c", log, Rect::FromXYWH(0, 20, 200, 20));
        s2 = &Stop(*c, "s2", 0);
        s3 = &Stop(*c, "s3", 20);
        Stop(*top, "s4", 60).Show(false);
        Stop(*top, "s5", 80).Enable(false);
        AddProbe(*top, "n", log, Rect::FromXYWH(100, 0, 10, 10));
        s6 = &Stop(*top, "s6", 120);
        backend->Flush();
        log.clear();
    }
    Probe& Stop(Window& parent, const std::string& name, int32_t x) {
        Probe& probe = AddProbe(parent, name, log, Rect::FromXYWH(x, 0, 10, 10));
        probe.SetTabStop(true);
        return probe;
    }
    // The focus after each of count Tab presses.
    Log Walk(int count, Modifiers modifiers = kNoModifier) {
        Log names;
        for (int i = 0; i < count; ++i) {
            backend->KeyPress(*top, Key::Tab, modifiers);
            names.push_back(Name(top->FocusWindow()));
        }
        return names;
    }
    std::string Name(const Window* w) const {
        for (auto [window, name] :
             {std::pair<const Window*, const char*>{s1, "s1"}, {s2, "s2"}, {s3, "s3"}, {s6, "s6"}}) {
            if (w == window) {
                return name;
            }
        }
        return w ? "other" : "none";
    }

    Log log;
    std::unique_ptr<TopLevelWindow> top;
    Probe *s1 = nullptr, *c = nullptr, *s2 = nullptr, *s3 = nullptr, *s6 = nullptr;
};

TEST_F(FocusTest, TabCyclesThroughShownEnabledStopsInTreeOrder) {
    EXPECT_EQ(Walk(5), (Log{"s1", "s2", "s3", "s6", "s1"}));
    EXPECT_EQ(Walk(3, kShift), (Log{"s6", "s3", "s2"}));
    s1->SetFocus();
    EXPECT_EQ(Walk(1, kShift), (Log{"s6"}));
    // Ctrl+Tab is not ours to take.
    EXPECT_EQ(Walk(1, kControl), (Log{"s6"}));
}

TEST_F(FocusTest, FocusMarksShowOnlyAfterTheKeyboardMovedTheFocus) {
    backend->Click(*top, {5, 5});
    EXPECT_TRUE(s1->HasFocus());
    EXPECT_FALSE(s1->ShowsFocusMark());
    Walk(1);
    EXPECT_TRUE(s2->ShowsFocusMark());
    EXPECT_FALSE(s1->ShowsFocusMark());
    backend->Click(*top, {125, 5});
    EXPECT_TRUE(s6->ShowsFocusMark()); // from then on, clicks show it too
}

TEST_F(FocusTest, FocusLeavesAControlThatIsDisabledOrHidden) {
    s3->SetFocus();
    s3->Enable(false);
    EXPECT_EQ(Name(top->FocusWindow()), "s6");
    s2->SetFocus();
    log.clear();
    c->Show(false); // takes s2 with it
    EXPECT_EQ(Name(top->FocusWindow()), "s6");
    EXPECT_EQ(log, (Log{"s2:blur", "s6:focus"}));
    s6->Enable(false);
    EXPECT_EQ(Name(top->FocusWindow()), "s1");
    s1->Show(false);
    EXPECT_EQ(top->FocusWindow(), nullptr); // no stop is left
    EXPECT_EQ(Walk(1), (Log{"none"}));
}

} // namespace
} // namespace platform::testing
