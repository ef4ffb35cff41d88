/*
 * Checks skinned buttons in two layers. The first is the pure functions: slice selection from the
 * slice count and the pressed, disabled, hover and checked state, and text placement inside the
 * button. The second is real buttons in a headless backend, driven by mouse moves, clicks, keys
 * and messages. Each slice of the test skin is one solid colour, so ShownAt reads a single pixel
 * to tell which slice is drawn. RecordingTop is the parent, and it logs every command and message
 * the buttons send. Further tests cover the hand cursor, radio group clearing through
 * GroupSiblingsAfter, check messages and a missing skin.
 */
#include "skin/Buttons.h"

#include "platform/ui/ToolTip.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using platform::Argb;
using platform::Point;
using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::InkBounds;
using skin::test::PaintedTop;

constexpr Argb kParent = 0xFF204060;
// One solid colour per slice, so a pixel tells which slice shows.
constexpr Argb kSliceColors[8] = {0xFF101010, 0xFF303030, 0xFF505050, 0xFF707070,
                                  0xFF909090, 0xFFB0B0B0, 0xFFD0D0D0, 0xFFF0F0F0};

// A DrawItemRecord is built from pressed and disabled, and -1 marks a slice count that function
// does not handle. With two slices only checked picks slice 1. With four, disabled, pressed and
// hover give 3, 2 and 1. Five slices add 4 for checked, ahead of every other state. The check box
// uses eight slices, 0 to 3 unchecked and 4 to 7 checked, each in the order normal, hover,
// pressed, disabled.
TEST(ButtonSliceTables, EveryRowPicksItsSlice) {
    struct Case {
        int32_t count;
        bool disabled, pressed, over, checked;
        int32_t standard, checkBox;
    };
    const Case cases[] = {
        {2, false, false, false, true, 1, 1},    {2, true, true, true, false, 0, 0},
        {4, true, true, true, false, 3, -1}, // disabled under the pointer
        {4, false, true, true, false, 2, -1},    {4, false, false, true, false, 1, -1},
        {4, false, false, false, false, 0, -1},  {4, false, false, false, true, 0, -1}, // four slices know no check
        {5, true, true, true, true, 4, -1},      {5, false, true, false, false, 2, -1},
        {8, false, false, false, false, -1, 0},  {8, false, false, true, false, -1, 1},
        {8, false, true, true, false, -1, 2},    {8, true, true, true, false, -1, 3},
        {8, false, false, false, true, -1, 4},   {8, false, false, true, true, -1, 5},
        {8, false, true, true, true, -1, 6},     {8, true, false, false, true, -1, 7},
        {1, false, false, false, false, -1, -1}, {3, false, false, false, false, -1, -1},
    };
    for (const Case& c : cases) {
        const DrawItemRecord record{{}, c.pressed, c.disabled};
        EXPECT_EQ(StandardSliceIndex(c.count, record, c.over, c.checked), c.standard) << c.count;
        EXPECT_EQ(CheckBoxSliceIndex(c.count, record, c.over, c.checked), c.checkBox) << c.count;
    }
}

TEST(ButtonTextOriginTest, ZeroOffsetCentresOnTheTruncatedSize) {
    // An axis whose offset is zero is centred on its own. x = (79 - 40) / 2 = 19 after truncating
    // 40.7, and y = (23 - 12) / 2 = 5. Text wider than the button gives (79 - 100) / 2 = -10, and
    // a non-zero offset is used as it is.
    EXPECT_EQ(ButtonTextOrigin({0, 6}, {79, 23}, 40.7, 12.4), (Point{19, 6}));
    EXPECT_EQ(ButtonTextOrigin({0, 6}, {79, 23}, 100, 12), (Point{-10, 6}));
    EXPECT_EQ(ButtonTextOrigin({0, 0}, {79, 23}, 40, 12.9), (Point{19, 5}));
    EXPECT_EQ(ButtonTextOrigin({7, 3}, {79, 23}, 40, 12), (Point{7, 3}));
}

// A parent that records what its buttons tell it.
class RecordingTop : public PaintedTop {
public:
    RecordingTop() : PaintedTop(kParent, {300, 100}) {}
    struct Note {
        uint32_t message; // 0 for a command
        intptr_t id;
        intptr_t code;
        friend bool operator==(const Note&, const Note&) = default;
    };
    std::vector<Note> notes;

protected:
    // Commands are logged with message 0, so they differ from any real message in the notes.
    void OnCommand(int32_t id, int32_t code) override { notes.push_back({0, id, code}); }
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
        notes.push_back({message, wParam, lParam});
        return 0;
    }
};

class ButtonsTest : public HeadlessTest {
protected:
    // The parent is created and shown up front so that its child buttons paint and receive input.
    ButtonsTest() {
        top.Create();
        top.Show(true);
    }
    // Slices of 79 x 23 side by side, each in its own colour.
    std::string Skin(int32_t slices) {
        // The image is 79 * slices wide and each pixel takes the colour of slice x / 79, so a
        // slice is exactly one 79 x 23 button face.
        return skin::test::WritePng(temp, "skin" + std::to_string(slices) + ".png", {79 * slices, 23},
                                    [](int32_t x, int32_t) { return kSliceColors[x / 79]; });
    }
    template <class T>
    T& Add(int32_t id, Rect rect, int32_t slices = 4) {
        T& button = top.AddChild(std::make_unique<T>());
        button.SetId(id);
        button.SetPaintMode(PaintParentBG);
        button.SetBGImage(Skin(slices), slices, 0, 0);
        button.Move(rect);
        return button;
    }
    // Pixel (70, 20) lies inside a 79 x 23 button, so its colour names the slice that is drawn.
    Argb ShownAt(const platform::Window& button) { return backend.Snapshot(button).Pixel(70, 20); }
    // Returns the notes gathered so far and clears them, so each check sees only what came after
    // the previous Take.
    std::vector<RecordingTop::Note> Take() { return std::exchange(top.notes, {}); }

    RecordingTop top;
};

// The point (20, 15) is inside the button at (10, 10). The hover slice appears only after the
// backend advances time, while pressing repaints at once.
TEST_F(ButtonsTest, HoverPressAndDisableChooseTheSlice) {
    auto& button = Add<CStandardButton>(2107, Rect::FromXYWH(10, 10, 79, 23));
    EXPECT_EQ(ShownAt(button), kSliceColors[0]);
    backend.MouseMove(top, {20, 15});
    EXPECT_EQ(button.MouseOver(), 1);
    backend.Advance(std::chrono::milliseconds(1)); // the hover repaints
    EXPECT_EQ(ShownAt(button), kSliceColors[1]);
    backend.MouseDown(top, {20, 15});
    EXPECT_EQ(ShownAt(button), kSliceColors[2]);
    backend.MouseMove(top, {200, 80}); // held, but off the button: neither pressed nor hovered
    EXPECT_EQ(ShownAt(button), kSliceColors[0]);
    backend.MouseUp(top, {200, 80});
    EXPECT_TRUE(Take().empty()); // released elsewhere: no click
    EXPECT_EQ(button.MouseOver(), 0);
    EXPECT_EQ(ShownAt(button), kSliceColors[0]);

    backend.MouseMove(top, {20, 15});
    button.Enable(false);
    // Disabled wins over hover: the pointer is still on the button, yet slice 3 shows.
    EXPECT_EQ(ShownAt(button), kSliceColors[3]);
}

// (95, 15) falls in the gap between the buttons, which end at x 89 and start at x 100, so the
// arrow shows there.
TEST_F(ButtonsTest, PointerShowsAHandOverEveryButton) {
    Add<CStandardButton>(2107, Rect::FromXYWH(10, 10, 79, 23)).Enable(false);
    Add<CCheckBoxButton>(2108, Rect::FromXYWH(100, 10, 79, 23), 8);
    auto cursorAt = [&](Point p) {
        backend.MouseMove(top, p);
        return backend.StateOf(top).cursor;
    };
    EXPECT_EQ(cursorAt({20, 15}), platform::PointerShape::Hand) << "disabled too, as its class cursor";
    EXPECT_EQ(cursorAt({95, 15}), platform::PointerShape::Arrow);
    EXPECT_EQ(cursorAt({110, 15}), platform::PointerShape::Hand);
    backend.PointerLeaves(top);
    EXPECT_EQ(backend.StateOf(top).cursor, platform::PointerShape::Arrow);
}

// Disabled under the pointer, the button sees the pointer go no more: the leave it
// asked for must still come, or the hover slice shows again once it is enabled.
TEST_F(ButtonsTest, ADisabledThenEnabledButtonForgetsItsHover) {
    auto& button = Add<CStandardButton>(2107, Rect::FromXYWH(10, 10, 79, 23));
    backend.MouseMove(top, {20, 15});
    backend.Advance(std::chrono::milliseconds(1));
    ASSERT_EQ(ShownAt(button), kSliceColors[1]);
    button.Enable(false);
    backend.MouseMove(top, {200, 80});
    button.Enable(true);
    EXPECT_EQ(button.MouseOver(), 0);
    EXPECT_EQ(ShownAt(button), kSliceColors[0]);
    backend.MouseMove(top, {20, 15});
    backend.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ShownAt(button), kSliceColors[1]) << "hovers again";
}

// Each click released on an enabled button sends BN_CLICKED with the button's id. The disabled
// drift button sends nothing.
TEST_F(ButtonsTest, ClickSendsTheCommandOnceReleasedOnTheButton) {
    Add<CStandardButton>(2108, Rect::FromXYWH(10, 10, 79, 23));
    auto& drift = Add<CDriftButton>(2109, Rect::FromXYWH(100, 10, 79, 23));
    backend.Click(top, {20, 15});
    backend.Click(top, {120, 15});
    EXPECT_EQ(Take(),
              (std::vector<RecordingTop::Note>{{0, 2108, platform::BN_CLICKED}, {0, 2109, platform::BN_CLICKED}}));
    drift.Enable(false);
    backend.Click(top, {120, 15});
    EXPECT_TRUE(Take().empty());
}

// Space held down shows the pressed slice but sends nothing. Releasing Space sends one command,
// and a full Enter press sends a second.
TEST_F(ButtonsTest, SpaceAndEnterActivateAFocusedButton) {
    auto& button = Add<CStandardButton>(2103, Rect::FromXYWH(10, 10, 79, 23));
    button.SetFocus();
    top.HandleKey(platform::Event::Keyboard(platform::EventKind::KeyDown, platform::Key::Space));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(ShownAt(button), kSliceColors[2]);
    EXPECT_TRUE(Take().empty());
    top.HandleKey(platform::Event::Keyboard(platform::EventKind::KeyUp, platform::Key::Space));
    backend.KeyPress(top, platform::Key::Enter);
    EXPECT_EQ(Take(),
              (std::vector<RecordingTop::Note>{{0, 2103, platform::BN_CLICKED}, {0, 2103, platform::BN_CLICKED}}));
}

// With two slices, pressing does not change the slice. InkBounds therefore measures only the text
// pixels against the slice-0 colour.
TEST_F(ButtonsTest, PressedTextSinksOnePixelExceptOnCheckBoxes) {
    auto& button = Add<CStandardButton>(1, Rect::FromXYWH(10, 10, 79, 23), 2);
    auto& box = Add<CCheckBoxButton>(2, Rect::FromXYWH(100, 10, 79, 23), 2);
    for (CBasicButton* b : {static_cast<CBasicButton*>(&button), static_cast<CBasicButton*>(&box)}) {
        b->SetTextFont("DejaVu Sans", 12);
        b->SetText("Log In", 0, 6);
    }
    // Two slices: pressing does not change the image, only the text moves.
    const Rect still = InkBounds(backend.Snapshot(button), kSliceColors[0]);
    const Rect boxStill = InkBounds(backend.Snapshot(box), kSliceColors[0]);
    ASSERT_FALSE(still.IsEmpty());
    EXPECT_GE(still.top, 6); // the layout box starts at y = 6
    backend.MouseDown(top, {20, 15});
    const Rect sunk = InkBounds(backend.Snapshot(button), kSliceColors[0]);
    // The standard button's text moves one pixel right and down while pressed, but the check box's
    // text stays put.
    EXPECT_EQ(sunk, (Rect{still.left + 1, still.top + 1, still.right + 1, still.bottom + 1}));
    backend.MouseUp(top, {20, 15});
    backend.MouseDown(top, {110, 15});
    EXPECT_EQ(InkBounds(backend.Snapshot(box), kSliceColors[0]), boxStill);
}

TEST_F(ButtonsTest, CheckMessagesAndFiveSliceCheckedState) {
    auto& button = Add<CStandardButton>(5, Rect::FromXYWH(10, 10, 79, 23), 5);
    struct Case {
        intptr_t state;
        int32_t checked;
    };
    // BM_SETCHECK always returns 0. The states 1 and 2 read back as checked, while 0, 3 and -1
    // read back as unchecked.
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 1}, Case{3, 0}, Case{-1, 0}}) {
        EXPECT_EQ(button.SendMessage(platform::BM_SETCHECK, c.state), 0);
        EXPECT_EQ(button.SendMessage(platform::BM_GETCHECK), c.checked) << c.state;
    }
    button.SendMessage(platform::BM_SETCHECK, 1);
    backend.MouseMove(top, {20, 15});
    backend.MouseDown(top, {20, 15});
    // With five slices, checked shows slice 4 even while the button is hovered and pressed, and
    // still after it is disabled.
    EXPECT_EQ(ShownAt(button), kSliceColors[4]);
    button.Enable(false);
    EXPECT_EQ(ShownAt(button), kSliceColors[4]);
}

// Checked plus hover shows slice 5. The click clears the check, so the hover slice for unchecked
// (1) shows, and the parent gets a command with code 0.
TEST_F(ButtonsTest, CheckBoxTogglesAndTellsItsParent) {
    auto& box = Add<CCheckBoxButton>(2201, Rect::FromXYWH(10, 10, 79, 23), 8);
    box.SendMessage(platform::BM_SETCHECK, 1);
    backend.MouseMove(top, {20, 15});
    backend.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ShownAt(box), kSliceColors[5]);
    backend.Click(top, {20, 15});
    EXPECT_EQ(box.CheckState(), 0);
    EXPECT_EQ(ShownAt(box), kSliceColors[1]);
    EXPECT_EQ(Take(), (std::vector<RecordingTop::Note>{{0, 2201, 0}}));
}

TEST_F(ButtonsTest, RadioChecksItselfClearsItsGroupAndNotifies) {
    // Here a, b and push form one group, and other starts the next because of its group style.
    auto& a = Add<CRadioBoxButton>(2301, Rect::FromXYWH(0, 0, 20, 20));
    auto& b = Add<CRadioBoxButton>(2302, Rect::FromXYWH(30, 0, 20, 20));
    auto& push = Add<CStandardButton>(2303, Rect::FromXYWH(60, 0, 20, 20));
    auto& other = Add<CRadioBoxButton>(2304, Rect::FromXYWH(90, 0, 20, 20));
    other.SetStyle(kGroupStyle); // starts a group of its own
    for (CBasicButton* button :
         {static_cast<CBasicButton*>(&a), static_cast<CBasicButton*>(&push), static_cast<CBasicButton*>(&other)}) {
        button->SendMessage(platform::BM_SETCHECK, 1);
    }
    backend.Click(top, {35, 5});
    EXPECT_EQ(b.CheckState(), 1);
    EXPECT_EQ(a.CheckState(), 0);
    EXPECT_EQ(push.CheckState(), 0); // every skinned button counts as a member
    EXPECT_EQ(other.CheckState(), 1);
    // The radio tells its parent with RADIOBOX_CHECKED_MSG, with its id as wParam and 0 as lParam.
    EXPECT_EQ(Take(), (std::vector<RecordingTop::Note>{{platform::RADIOBOX_CHECKED_MSG, 2302, 0}}));

    // ID 0: the group is cleared all the same, the parent hears nothing.
    a.SetId(0);
    backend.Advance(std::chrono::seconds(1));
    backend.Click(top, {5, 5});
    // Clicking a checks it and clears b, but with id 0 no message reaches the parent.
    EXPECT_EQ(a.CheckState(), 1);
    EXPECT_EQ(b.CheckState(), 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonsTest, GroupWalkWrapsAndSkipsHiddenControls) {
    auto& first = top.AddChild(std::make_unique<platform::Window>());
    auto& second = top.AddChild(std::make_unique<platform::Window>());
    auto& third = top.AddChild(std::make_unique<platform::Window>());
    auto& hidden = top.AddChild(std::make_unique<platform::Window>());
    auto& nextGroup = top.AddChild(std::make_unique<platform::Window>());
    first.SetStyle(kGroupStyle);
    nextGroup.SetStyle(kGroupStyle);
    hidden.Show(false);
    // The walk starts after second and goes on to the next group start, skipping the hidden
    // window. It then wraps to the group's first window and stops before second. nextGroup is
    // alone in its group, and top has no siblings, so both give empty lists.
    EXPECT_EQ(GroupSiblingsAfter(second), (std::vector<platform::Window*>{&third, &first}));
    EXPECT_EQ(GroupSiblingsAfter(nextGroup), (std::vector<platform::Window*>{}));
    EXPECT_EQ(GroupSiblingsAfter(top), (std::vector<platform::Window*>{}));
}

TEST_F(ButtonsTest, UnreadableSkinLeavesTheBackgroundShowing) {
    auto& button = top.AddChild(std::make_unique<CStandardButton>());
    button.SetPaintMode(PaintParentBG);
    button.SetBGImage(temp.File("missing.png"), 4, 0, 0);
    button.Move(Rect::FromXYWH(10, 10, 79, 23));
    // An unreadable skin gives a zero slice width, and no slice covers the parent background.
    EXPECT_EQ(button.SliceWidth(), 0);
    EXPECT_EQ(backend.Snapshot(button).Pixel(70, 20), kParent);
}

} // namespace
