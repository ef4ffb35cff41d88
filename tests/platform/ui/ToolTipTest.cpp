/*
 * Tests a tool's tooltip. It shows once the pointer rests over the tool for kShowDelay and appears
 * 20 pixels below the pointer in screen coordinates. It hides when the pointer leaves, on a press
 * and after kShowTime, and never shows with empty text. Showing requires both the tooltip's own
 * state and the backend's visible flag.
 */
#include "UiTestSupport.h"

#include "platform/ui/ToolTip.h"

using namespace std::chrono_literals;

namespace platform::testing {
namespace {

class ToolTipTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = MakeTopLevel({200, 100}); // at (100, 50)
        tool = &AddProbe(*top, "tool", log, Rect::FromXYWH(20, 20, 40, 20));
        tool->SetToolTip("Opens the device's shares");
        tip = tool->GetToolTip();
    }
    bool Showing() const { return tip->IsShowing() && backend->StateOf(*tip).visible; }

    std::vector<std::string> log;
    std::unique_ptr<TopLevelWindow> top;
    Probe* tool = nullptr;
    const ToolTip* tip = nullptr;
};

TEST_F(ToolTipTest, ShowsBelowThePointerOnceItRestsAndHidesWhenItLeaves) {
    backend->MouseMove(*top, {30, 25});
    backend->Advance(ToolTip::kShowDelay - 1ms);
    EXPECT_FALSE(Showing());
    backend->MouseMove(*top, {31, 25}); // moving restarts the wait
    backend->Advance(ToolTip::kShowDelay - 1ms);
    EXPECT_FALSE(Showing());
    backend->Advance(1ms);
    ASSERT_TRUE(Showing());
    // The top level sits at (100, 50), so the pointer at (31, 25) is (131, 75) on screen, and the
    // tip's top is 20 pixels lower.
    EXPECT_EQ(tip->GetRect().left, 100 + 31);
    EXPECT_EQ(tip->GetRect().top, 50 + 25 + 20);
    EXPECT_GT(tip->GetRect().Width(), 20) << "sized to its text";
    EXPECT_EQ(backend->Snapshot(*tip).Pixel(0, 0), 0xFF767676u) << "painted with its border";

    // (150, 80) lies outside the tool's rect of x 20 to 60 and y 20 to 40.
    backend->MouseMove(*top, {150, 80});
    EXPECT_FALSE(Showing());
    top->RemoveChild(*tool);
    // Only the top level is left in the list.
    EXPECT_EQ(backend->TopLevels().size(), 1u) << "the tip's native window went with its tool";
}

TEST_F(ToolTipTest, HidesOnAPressAndAfterItsTime) {
    backend->MouseMove(*top, {30, 25});
    backend->Advance(ToolTip::kShowDelay);
    ASSERT_TRUE(Showing());
    backend->MouseDown(*top, {30, 25});
    EXPECT_FALSE(Showing());

    // Moving after the press starts a new wait of kShowDelay.
    backend->MouseMove(*top, {32, 25});
    backend->Advance(ToolTip::kShowDelay);
    ASSERT_TRUE(Showing());
    backend->Advance(ToolTip::kShowTime);
    EXPECT_FALSE(Showing());
}

TEST_F(ToolTipTest, EmptyTextNeverShows) {
    tool->SetToolTip("");
    backend->MouseMove(*top, {30, 25});
    backend->Advance(1s);
    EXPECT_FALSE(tip->IsShowing());
}

} // namespace
} // namespace platform::testing
