/*
 * Tests how the headless backend delivers input through a window tree. Covered are hit testing to
 * the deepest shown, enabled window with positions in its own coordinates, focus on click,
 * capture, keys passing up to parents, and hover and leave on the backend's clock. Double clicks,
 * the wheel, commands, messages and destroying a window in its own handler are covered too. Each
 * probe logs "name:event args" to the shared log.
 */
#include "UiTestSupport.h"

using namespace std::chrono_literals;

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

// A 200 x 100 top level with child a at (10, 10, 60 x 40) and b inside a at (5, 5, 20 x 20).
class DispatchTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = MakeTopLevel({200, 100});
        a = &AddProbe(*top, "a", log, Rect::FromXYWH(10, 10, 60, 40));
        b = &AddProbe(*a, "b", log, Rect::FromXYWH(5, 5, 20, 20));
        // Flush delivers the events caused by setup before the log is cleared.
        backend->Flush();
        log.clear();
    }

    Log log;
    std::unique_ptr<TopLevelWindow> top;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(DispatchTest, ClickReachesTheDeepestWindowInItsCoordinatesAndGivesItFocus) {
    backend->Click(*top, {20, 20});
    // (20,20) minus a's origin (10,10) is (10,10) in a, and minus b's origin (5,5) that is (5,5)
    // in b.
    EXPECT_EQ(log, (Log{"b:move 5,5", "b:focus", "b:down 5,5", "b:up 5,5"}));
    EXPECT_TRUE(b->HasFocus());

    log.clear();
    backend->Click(*top, {60, 40});
    // (60,40) minus (10,10) is (50,30) in a, which lies outside b's 5 to 25 range, so b blurs
    // before a takes focus.
    EXPECT_EQ(log, (Log{"a:move 50,30", "b:blur", "a:focus", "a:down 50,30", "a:up 50,30"}));
}

TEST_F(DispatchTest, DisabledWindowAndItsChildrenDropInput) {
    b->SetFocus();
    log.clear();
    a->Enable(false);
    // The focus is dropped rather than moved to another window.
    EXPECT_EQ(top->FocusWindow(), nullptr) << "a disabled window cannot keep the focus";
    EXPECT_EQ(log, (Log{"b:blur"}));
    log.clear();
    backend->Click(*top, {20, 20});
    backend->Click(*top, {60, 40});
    backend->Wheel(*top, {20, 20}, 120);
    backend->KeyPress(*top, Key::Other);
    EXPECT_TRUE(log.empty()) << log.front();

    a->Enable(true);
    backend->Click(*top, {20, 20});
    // Only the last entry is checked, after input is enabled again.
    EXPECT_EQ(log.back(), "b:up 5,5");
}

TEST_F(DispatchTest, CaptureRoutesEveryMouseEventToItsHolder) {
    a->SetCapture();
    backend->MouseMove(*top, {20, 20});   // over b
    backend->MouseMove(*top, {-30, 150}); // outside the window altogether
    backend->MouseUp(*top, {-30, 150});
    // Under capture, positions are still relative to a, even outside the top level: (-30,150)
    // minus (10,10) is (-40,140).
    EXPECT_EQ(log, (Log{"a:move 10,10", "a:move -40,140", "a:up -40,140"}));

    log.clear();
    b->SetCapture();
    // Moving capture to b tells a it lost capture. After b releases it, no window holds capture
    // and plain hit testing resumes.
    EXPECT_EQ(log, (Log{"a:capturelost"}));
    b->ReleaseCapture();
    EXPECT_EQ(top->CaptureWindow(), nullptr);
    log.clear();
    backend->MouseMove(*top, {60, 40});
    EXPECT_EQ(log, (Log{"a:move 50,30"}));
}

TEST_F(DispatchTest, KeysGoToTheFocusAndUpToItsParentsUntilTaken) {
    b->SetFocus();
    log.clear();
    backend->KeyPress(*top, Key::Character, kNoModifier, U'x');
    // b did not take the key, so it passes to b's parent a. The top level is not a probe, so it
    // logs nothing.
    EXPECT_EQ(log, (Log{"b:key", "a:key"}));

    log.clear();
    b->takeKeys = true;
    backend->KeyPress(*top, Key::Character, kNoModifier, U'x');
    EXPECT_EQ(log, (Log{"b:key"}));
}

TEST_F(DispatchTest, HoverComesOnceAfterThePointerRestsAndLeaveWhenItGoes) {
    backend->MouseMove(*top, {60, 40}); // over a
    // The hover delay runs on the backend's clock. After 6 ms the move restarts the wait, and 6 ms
    // later only 6 of the 10 ms have passed. After 4 more ms the hover comes at the last position,
    // (51,30).
    ASSERT_TRUE(a->TrackMouse(10ms));
    backend->Advance(6ms);
    backend->MouseMove(*top, {61, 40}); // moving restarts the wait
    backend->Advance(6ms);
    EXPECT_EQ(log, (Log{"a:move 50,30", "a:move 51,30"}));
    backend->Advance(4ms);
    EXPECT_EQ(log.back(), "a:hover 51,30");

    log.clear();
    backend->MouseMove(*top, {62, 40});
    backend->Advance(50ms);
    // The hover ends the request, so resting again gives none until TrackMouse is called again.
    EXPECT_EQ(log, (Log{"a:move 52,30"})) << "one hover per request";

    log.clear();
    backend->MouseMove(*top, {20, 20}); // onto child b: a is left
    // Moving onto the child b counts as leaving a, and the leave comes before b's move.
    EXPECT_EQ(log, (Log{"a:leave", "b:move 5,5"}));

    log.clear();
    backend->MouseMove(*top, {150, 80});
    // (150,80) is outside a, but its leave has already been sent.
    EXPECT_TRUE(log.empty()) << "a leave is sent once per request";
}

TEST_F(DispatchTest, TrackingAWindowThePointerIsNotOverLeavesAtOnce) {
    backend->MouseMove(*top, {150, 80});
    ASSERT_TRUE(a->TrackMouse(1ms));
    backend->Flush();
    // When the pointer is not over the window, the leave comes at once instead of waiting out the
    // delay.
    EXPECT_EQ(log, (Log{"a:leave"}));
}

TEST_F(DispatchTest, PointerLeavingTheTopLevelEndsTracking) {
    backend->MouseMove(*top, {60, 40});
    a->TrackMouse(1ms);
    backend->PointerLeaves(*top);
    backend->Advance(10ms);
    EXPECT_EQ(log, (Log{"a:move 50,30", "a:leave"}));
}

TEST_F(DispatchTest, SecondPressSoonAndNearIsADoubleClick) {
    backend->Click(*top, {60, 40});
    backend->Advance(100ms);
    backend->Click(*top, {62, 41});
    backend->Advance(100ms);
    backend->Click(*top, {62, 41}); // a third press starts over
    backend->Advance(600ms);
    backend->Click(*top, {62, 41}); // too late
    Log presses;
    for (const auto& entry : log) {
        if (entry.find("down") != std::string::npos || entry.find("dblclk") != std::string::npos) {
            presses.push_back(entry);
        }
    }
    // The second press, 100 ms later and 2 by 1 away, is a double click. The third press starts a
    // new count, and the fourth comes too late after 600 ms.
    EXPECT_EQ(presses, (Log{"a:down 50,30", "a:dblclk 52,31", "a:down 52,31", "a:down 52,31"}));
}

TEST_F(DispatchTest, WheelGoesToTheWindowUnderThePointer) {
    backend->Wheel(*top, {20, 20}, -120);
    EXPECT_EQ(log, (Log{"b:wheel -120"}));
    EXPECT_EQ(b->PointerPosition(), (Point{5, 5}));
    backend->MouseMove(*top, {150, 80});
    // (150,80) minus (10,10) is (140,70), even though the pointer is not over a.
    EXPECT_EQ(a->PointerPosition(), (Point{140, 70})) << "known wherever the pointer is";
}

TEST_F(DispatchTest, CommandsAndMessagesReachTheirWindows) {
    b->SetId(2103);
    b->SendCommand(BN_CLICKED);
    b->SendCommand(NM_DBLCLK);
    EXPECT_EQ(a->SendMessage(WM_TASKLIST_RBUTTONUP, 2105), 7);
    // b's commands reach its parent a with b's id and each notification code. SendMessage returns
    // the probe's answer, 7.
    EXPECT_EQ(log, (Log{"a:command 2103 0", "a:command 2103 -3", "a:message 2046 2105"}));
}

// A control whose click handler destroys it, as a dialog closing from a button does.
class SelfRemover : public Window {
protected:
    // The window is destroyed inside its own handler, so nothing of it may be used once this
    // returns.
    void OnMouseDown(const Event&) override { Parent()->RemoveChild(*this); }
};

TEST_F(DispatchTest, HandlerMayDestroyItsOwnWindow) {
    auto& doomed = top->AddChild(std::make_unique<SelfRemover>());
    doomed.Move(Rect::FromXYWH(100, 10, 50, 50));
    // Capture is set so that the test also checks capture is cleared when the window is destroyed.
    const Window::Tracker token = doomed.Track();
    doomed.SetCapture();
    backend->Click(*top, {110, 20});
    EXPECT_FALSE(token.Alive());
    EXPECT_EQ(token.Get(), nullptr);
    EXPECT_EQ(top->FocusWindow(), nullptr);
    EXPECT_EQ(top->CaptureWindow(), nullptr);
    // With the child gone, the click hits the top level, which takes focus.
    backend->Click(*top, {110, 20}); // lands on the top level now
    EXPECT_TRUE(top->HasFocus());
}

TEST_F(DispatchTest, HiddenWindowIsNotHitAndDropsFocus) {
    b->SetFocus();
    a->Show(false);
    EXPECT_EQ(top->FocusWindow(), nullptr);
    log.clear();
    // The click falls through to the top level, which logs nothing because it is not a probe, yet
    // it takes focus.
    backend->Click(*top, {20, 20});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(top->HasFocus());
}

TEST_F(DispatchTest, SizeChangeIsReportedOnlyWhenTheSizeChanges) {
    a->Move(Rect::FromXYWH(0, 0, 60, 40));
    a->Move(Rect::FromXYWH(0, 0, 61, 40));
    // The first Move keeps the 60x40 size, so only the second reports a size.
    EXPECT_EQ(log, (Log{"a:size 61x40"}));
}

} // namespace
} // namespace platform::testing
