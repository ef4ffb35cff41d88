/*
 * Checks how a layout dialog turns layout records into skinned child controls. It covers the
 * factory's class pass order and exact-name lookup, and the lookup table (button, display or list)
 * that keeps each control. It also covers the place, text, colours and state each control takes
 * from its record. Further tests show that reloading or rerunning a pass replaces controls instead
 * of adding more, and that releasing removes every child. Fonts are counted and freed per build,
 * and a read error is reported while what was read is still built. FactoryRecordsTest fills the
 * record map by hand and calls BuildLayout for cases the shipped layout lacks.
 */
#include "skin/BasicLayoutFrame.h"

#include "layout/LayoutReader.h"
#include "platform/ui/ToolTip.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"
#include "skin/ShowTaskListCtrl.h"
#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::LayoutDialog;

// The shipped controls in the order the standard passes make them, and the ones kept
// as buttons and as lists. Fixed here: a factory that lost a class must fail.
const std::vector<int32_t> kShippedCreationOrder = {2103, 2107, 2108, 2109, 2110, 2102, 2101, 2104, 2106, 2105};
// Buttons are the first five ids of the creation order, 2105 is the only list, and the other four
// ids (2101, 2102, 2104, 2106) are the display controls checked one by one below.
const std::vector<int32_t> kShippedButtons = {2103, 2107, 2108, 2109, 2110};
const std::vector<int32_t> kShippedLists = {2105};

// Used as a plain function pointer in the case table; dynamic_cast gives null for a window of
// another class, so the result is false then.
template <class T>
bool Is(const platform::Window* window) {
    return dynamic_cast<const T*>(window) != nullptr;
}

// Tests compare this vector with kShippedCreationOrder, so it keeps the order in which Children()
// yields the windows.
std::vector<int32_t> ChildIds(const platform::Window& window) {
    std::vector<int32_t> ids;
    for (const auto& child : window.Children()) {
        ids.push_back(child->Id());
    }
    return ids;
}

class LayoutFrameTest : public HeadlessTest {
protected:
    // Each test starts from a fresh install of the shipped English files into temp, and
    // LoadShipped then loads the main dialog's group from the relative layout path.
    void SetUp() override { skin::test::InstallShippedEnglish(temp); }
    bool LoadShipped(LayoutDialog& dialog) {
        return dialog.LoadLayoutRelative(skin::test::kLayoutRelativePath, skin::test::kMainDialogID,
                                         skin::test::kLayoutGroup);
    }
};

// Lookup is by exact, case-sensitive class name: "Button" and a lower-case spelling are not found,
// while each display class maps to the Display table and occurs once in the pass order.
TEST(CtrlFactoryTest, StandardOrderNamesEveryClassOnce) {
    EXPECT_EQ(kStandardPassOrder.front(), "StandardButton");
    EXPECT_EQ(kStandardPassOrder.back(), "ShowTaskListCtrl");
    for (const std::string_view name : {"ShowTextCtrl", "ShowImageCtrl", "ShowTextImageCtrl"}) {
        const CtrlFactoryEntry* entry = FindCtrlFactoryEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->table, CtrlTable::Display);
        EXPECT_EQ(std::count(kStandardPassOrder.begin(), kStandardPassOrder.end(), name), 1);
    }
    EXPECT_EQ(FindCtrlFactoryEntry("Button"), nullptr);
    EXPECT_EQ(FindCtrlFactoryEntry("showtextctrl"), nullptr); // names match exactly
}

// Children come out pass by pass: the buttons, then ShowTextCtrl (2102), ShowImageCtrl (2101),
// ShowTextImageCtrl (2104, 2106) and last the list (2105). controlsCreated counts builds, so it is
// 1 after one load.
TEST_F(LayoutFrameTest, ShippedLayoutBuildsClassByClassInIdOrder) {
    LayoutDialog dialog;
    ASSERT_TRUE(LoadShipped(dialog));
    EXPECT_TRUE(dialog.LayoutReadError().empty());
    EXPECT_EQ(ChildIds(dialog), kShippedCreationOrder);
    EXPECT_EQ(dialog.controlsCreated, 1);

    for (const int32_t id : {2101, 2102, 2104, 2106}) {
        EXPECT_NE(dialog.FindDisplayCtrl(id), nullptr) << id;
    }
    EXPECT_NE(dialog.FindDisplayCtrl<CShowImageCtrl>(2101), nullptr);
    // A typed lookup returns null when the id exists but holds a control of another class; 2102 is
    // a ShowTextCtrl.
    EXPECT_EQ(dialog.FindDisplayCtrl<CShowImageCtrl>(2102), nullptr); // wrong class asked for
    EXPECT_EQ(dialog.FindDisplayCtrl(2105), nullptr);
    EXPECT_EQ(dialog.FindButton<platform::Window>(2105), nullptr); // the list is no button
    // The three tables are disjoint, so asking the wrong table for an id gives null.
    EXPECT_EQ(dialog.FindListCtrl<platform::Window>(2103), nullptr);
    for (const int32_t id : kShippedButtons) {
        EXPECT_NE(dialog.FindButton<platform::Window>(id), nullptr) << id;
    }
    for (const int32_t id : kShippedLists) {
        EXPECT_NE(dialog.FindListCtrl<platform::Window>(id), nullptr) << id;
    }
}

TEST_F(LayoutFrameTest, ControlsGetTheirRecordsSkinPlaceAndState) {
    LayoutDialog dialog;
    ASSERT_TRUE(LoadShipped(dialog));
    auto* title = dialog.FindDisplayCtrl<CShowTextCtrl>(2102);
    auto* logo = dialog.FindDisplayCtrl<CShowImageCtrl>(2101);
    auto* hint = dialog.FindDisplayCtrl<CShowTextImageCtrl>(2106);
    ASSERT_TRUE(title && logo && hint);

    // Each value comes from the record of id 2102: its position, text, font size and its colours
    // converted to opaque ARGB.
    EXPECT_EQ(title->GetRect(), Rect::FromXYWH(30, 4, 270, 25));
    EXPECT_EQ(title->SkinText(), "Nimbrel");
    EXPECT_EQ(title->TextFont().EmSize(), 21.0);
    EXPECT_EQ(title->TextColor(), 0xFFF4F5F7u);
    EXPECT_EQ(title->BGImage(), nullptr); // a text control takes no image
    EXPECT_EQ(title->PaintMode(), PaintParentBG);
    EXPECT_EQ(title->BorderColor(), 0xFF7E9DB9u);
    EXPECT_EQ(title->Style(), 0x50000000u);
    EXPECT_TRUE(title->IsVisible());

    EXPECT_EQ(logo->ImageWidth(), 16);
    EXPECT_TRUE(logo->SkinText().empty()); // an image control takes no text
    EXPECT_EQ(hint->SkinText(), "Searching for devices, please wait…");
    EXPECT_EQ(hint->TextOffSet(), (platform::Point{15, 1}));
    EXPECT_GT(hint->ImageWidth(), 0);
}

// A Tracker from Track reports whether its window still exists, so the first build's control is
// shown to be destroyed by the reload. After three loads there is still one child per id and the
// build count is 3.
TEST_F(LayoutFrameTest, ReloadLeavesOneControlPerId) {
    LayoutDialog dialog;
    ASSERT_TRUE(LoadShipped(dialog));
    const platform::Window::Tracker first = dialog.FindDisplayCtrl(2102)->Track();
    ASSERT_TRUE(LoadShipped(dialog));
    ASSERT_TRUE(LoadShipped(dialog));
    EXPECT_FALSE(first.Alive());
    EXPECT_EQ(ChildIds(dialog), kShippedCreationOrder);
    EXPECT_EQ(dialog.controlsCreated, 3);

    // Running one pass again by hand replaces its controls too.
    dialog.CreateCtrlsOfClass("ShowTextImageCtrl", dialog);
    auto ids = ChildIds(dialog);
    // Rerunning the ShowTextImageCtrl pass leaves exactly one window for each of its two ids.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2104), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2106), 1);
}

// ReleaseControls empties both the child list and the lookup tables.
TEST_F(LayoutFrameTest, ReleaseControlsRemovesEveryWindow) {
    LayoutDialog dialog;
    ASSERT_TRUE(LoadShipped(dialog));
    dialog.ReleaseControls();
    EXPECT_TRUE(dialog.Children().empty());
    EXPECT_EQ(dialog.FindDisplayCtrl(2102), nullptr);
}

// An unknown string key gives an empty string. An unknown control id makes GetCtrlInfo return
// false and leave the out record as it was.
TEST_F(LayoutFrameTest, StringsAndRecordsByKey) {
    LayoutDialog dialog;
    ASSERT_TRUE(LoadShipped(dialog));
    EXPECT_EQ(dialog.GetLayoutString("SEARCH_DEVICE_LIST_ITEM_IP"), "IP Address");
    EXPECT_EQ(dialog.GetLayoutString("NO_SUCH_STRING"), "");
    CtrlInfo info;
    info.CtrlText = "untouched";
    EXPECT_FALSE(dialog.GetCtrlInfo(9999, info));
    EXPECT_EQ(info.CtrlText, "untouched");
    ASSERT_TRUE(dialog.GetCtrlInfo(2108, info));
    EXPECT_EQ(info.CtrlText, "Refresh");
}

TEST_F(LayoutFrameTest, FontsLiveUntilReleasedAndDoNotPileUpOnReload) {
    LayoutDialog dialog;
    // An unknown family still yields a font object, but one that is not usable.
    const platform::Font* font = dialog.CreateLayoutFont("宋体", 12);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsUsable());
    EXPECT_FALSE(dialog.CreateLayoutFont("No Such Family Anywhere", 12)->IsUsable());
    for (int i = 0; i < 100; ++i)
        dialog.CreateLayoutFont("DejaVu Sans", 10 + i % 5);
    // Handed out by address to the controls: it must not move while more are made.
    EXPECT_EQ(font->EmSize(), 12.0);
    // 102 is the two single calls plus the hundred made in the loop: a repeated family and size is
    // not shared, and each call adds one font.
    EXPECT_EQ(dialog.FontCount(), 102u);
    dialog.ReleaseFonts();
    EXPECT_EQ(dialog.FontCount(), 0u);

    // Each build releases the fonts of the one before.
    ASSERT_TRUE(LoadShipped(dialog));
    // Loading again frees the previous build's fonts first, so the count stays at one build's
    // worth instead of doubling.
    const size_t perBuild = dialog.FontCount();
    EXPECT_GT(perBuild, 0u);
    ASSERT_TRUE(LoadShipped(dialog));
    EXPECT_EQ(dialog.FontCount(), perBuild);
}

// Hand-built records for what the shipped layout does not show.
class FactoryRecordsTest : public HeadlessTest {
protected:
    // Builds a minimal record. The x position id % 100 keeps controls of different ids apart; for
    // id 7 the rect is (7, 40, 30, 12). The 8 x 4 image with two statuses gives 4-pixel slices.
    // CtrlShow 5 leaves the control visible, while the test below sets 0 to hide one.
    CtrlInfo Record(int32_t id, std::string className) {
        CtrlInfo info;
        info.CtrlID = id;
        info.CtrlClass = std::move(className);
        info.CtrlPos = Rect::FromXYWH(id % 100, 40, 30, 12);
        info.CtrlShow = 5;
        info.CtrlText = "text";
        info.CtrlFont = "DejaVu Sans";
        info.CtrlFontSize = 11;
        info.CtrlBGPath = skin::test::WritePng(temp, "img.png", {8, 4}, [](int32_t, int32_t) { return 0xFF336699u; });
        info.CtrlBGStatusCount = 2;
        return info;
    }
};

// Every class the factory knows: the object it makes, the table that keeps it, and
// the tooltip only a drift button takes from its description (also when empty).
TEST_F(FactoryRecordsTest, EachClassGetsItsTypeTableAndTooltip) {
    // One row per factory class: the expected table, a type check, the description put into the
    // record and whether a tooltip is expected. DriftButton appears twice so that an empty
    // description is covered too.
    struct Case {
        std::string_view className;
        CtrlTable table;
        bool (*isType)(const platform::Window*);
        std::string description;
        bool tooltip;
    };
    const Case cases[] = {
        {"StandardButton", CtrlTable::Button, &Is<CStandardButton>, "tip", false},
        {"RadioBoxButton", CtrlTable::Button, &Is<CRadioBoxButton>, "tip", false},
        {"CheckBoxButton", CtrlTable::Button, &Is<CCheckBoxButton>, "tip", false},
        {"DriftButton", CtrlTable::Button, &Is<CDriftButton>, "Drag me", true},
        {"DriftButton", CtrlTable::Button, &Is<CDriftButton>, "", true},
        {"ShowTextCtrl", CtrlTable::Display, &Is<CShowTextCtrl>, "tip", false},
        {"ShowImageCtrl", CtrlTable::Display, &Is<CShowImageCtrl>, "tip", false},
        {"ShowTextImageCtrl", CtrlTable::Display, &Is<CShowTextImageCtrl>, "tip", false},
        {"StandardListCtrl", CtrlTable::List, &Is<CStandardListCtrl>, "tip", false},
        {"ShowTaskListCtrl", CtrlTable::List, &Is<CShowTaskListCtrl>, "tip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " \"" + c.description + "\"");
        LayoutDialog dialog;
        // The map holds only id 7, and BuildLayout builds straight from dialogInfo without reading
        // a file.
        dialog.dialogInfo.ctrlInfoMap[7] = Record(7, std::string(c.className));
        dialog.dialogInfo.ctrlInfoMap[7].CtrlDiscrip = c.description;
        dialog.BuildLayout();
        const platform::Window* made = dialog.FindChild(7);
        // Continues instead of returning so that the remaining classes are still checked, and so
        // the null window is never dereferenced.
        if (!made) {
            ADD_FAILURE() << "no control made";
            continue;
        }
        EXPECT_TRUE(c.isType(made));
        // Exactly one table must hold the control, and it must be the one named in the case.
        EXPECT_EQ(dialog.FindButton<platform::Window>(7) != nullptr, c.table == CtrlTable::Button);
        EXPECT_EQ(dialog.FindDisplayCtrl<platform::Window>(7) != nullptr, c.table == CtrlTable::Display);
        EXPECT_EQ(dialog.FindListCtrl<platform::Window>(7) != nullptr, c.table == CtrlTable::List);
        const platform::ToolTip* tip = made->GetToolTip();
        EXPECT_EQ(tip != nullptr, c.tooltip);
        if (tip && c.tooltip) {
            EXPECT_EQ(tip->Text(), c.description);
        }
    }
}

// The map is keyed by id, yet the children come out pass by pass: ShowTextCtrl ids 3 and 5 in
// ascending order, then ShowTextImageCtrl 2. "Static" is no factory class, so no window is made
// for it. Id 3 is built even though it is hidden.
TEST_F(FactoryRecordsTest, UnknownClassesGetNoControlAndHiddenOnesStayHidden) {
    LayoutDialog dialog;
    CtrlInfoMap& map = dialog.dialogInfo.ctrlInfoMap;
    map[3] = Record(3, "ShowTextCtrl");
    map[3].CtrlShow = 0;
    map[1] = Record(1, "Static");
    map[2] = Record(2, "ShowTextImageCtrl");
    map[5] = Record(5, "ShowTextCtrl");
    dialog.BuildLayout();
    EXPECT_EQ(ChildIds(dialog), (std::vector<int32_t>{3, 5, 2}));
    EXPECT_FALSE(dialog.FindDisplayCtrl(3)->IsVisible());
    EXPECT_TRUE(dialog.FindDisplayCtrl(5)->IsVisible());
    // The 8-pixel image divided into two statuses gives a slice width of 4.
    EXPECT_EQ(dialog.FindDisplayCtrl(2)->SliceWidth(), 4);
}

// A group with no controls loads successfully, and the dialog size is read from DialogPos as 120 x
// 80.
TEST_F(FactoryRecordsTest, ReadErrorIsReportedAndWhatWasReadStillShows) {
    const std::string path = temp.File("broken.xml");
    {
        std::ofstream file(path);
        file << R"(<WindowInformation><DialogInfo DialogID="7" DialogText="Broken" DialogDiscrip="">
  <G DialogBGPath="" DialogBGColor="1,2,3" DlgPaintMode="2" DlgTextOffSet="0,0" DlgTextColor="0,0,0"
     DialogFont="Arial" DialogFontSize="12" DialogPos="0,0,120,80">
  </G></DialogInfo></WindowInformation>)";
    }
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.LoadLayout(path, 7, "G"));
    EXPECT_EQ(dialog.GetSize(), (platform::Size{120, 80}));

    // The same group with a control that lacks most of its attributes.
    {
        std::ofstream file(path);
        file << R"(<WindowInformation><DialogInfo DialogID="7" DialogText="Broken" DialogDiscrip="">
  <G DialogBGPath="" DialogBGColor="1,2,3" DlgPaintMode="2" DlgTextOffSet="0,0" DlgTextColor="0,0,0"
     DialogFont="Arial" DialogFontSize="12" DialogPos="0,0,150,90">
    <CtrlInfo CtrlID="2102" CtrlClass="ShowTextCtrl" />
  </G></DialogInfo></WindowInformation>)";
    }
    // The control lacks most attributes, so LoadLayout returns false with an error that mentions
    // "missing". The dialog is still rebuilt, as the build count and the dialog text show.
    EXPECT_FALSE(dialog.LoadLayout(path, 7, "G"));
    EXPECT_NE(dialog.LayoutReadError().find("missing"), std::string::npos);
    EXPECT_EQ(dialog.controlsCreated, 2); // built all the same
    EXPECT_EQ(dialog.Text(), "Broken");

    // An empty path also fails and leaves a read error.
    EXPECT_FALSE(dialog.LoadLayout("", 7, "G"));
    EXPECT_FALSE(dialog.LayoutReadError().empty());
}

} // namespace
