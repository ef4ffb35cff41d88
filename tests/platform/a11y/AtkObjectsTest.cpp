/*
 * Checks the bridge that exposes the toolkit's windows as ATK objects, running on the headless
 * backend. SetUp builds the same frame for each test, and the test then reads the tree through the
 * ATK API: names, roles, states, screen and window extents, actions, table cells and signals.
 * Later changes to the widgets (text, focus, enabling, new rows, removal) must show up in objects
 * already handed out. Actions requested through ATK reach the widget only when the backend is
 * flushed.
 */
#include "platform/a11y/AtkObjects.h"

#include "platform/widgets/ListView.h"
#include "platform/widgets/PushButton.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::a11y {
namespace {

// A container without a role that counts its button's clicks.
class Box : public Window {
public:
    // Counted by OnCommand, so a test can see whether an action through ATK reached the button's
    // parent.
    int clicks = 0;

protected:
    // The comparison adds 0 or 1, so only click notifications are counted.
    void OnCommand(int32_t, int32_t code) override { clicks += code == BN_CLICKED; }
};

// A frame titled "Nimbrel" at (100, 50): a box at (5, 5) holding the button "OK" at
// (10, 10, 50 x 20), and a two-column list below.

class AtkObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is installed before the bridge and the windows so that they are created on
        // it. TearDown removes it last.
        backend = &headless::HeadlessBackend::Install();
        InstallAtkObjects("Nimbrel");
        frame = std::make_unique<TopLevelWindow>();
        frame->SetText("Nimbrel");
        frame->Move(Rect::FromXYWH(100, 50, 200, 120));
        box = &frame->AddChild(std::make_unique<Box>());
        box->Move(Rect::FromXYWH(5, 5, 100, 40));
        button = &box->AddChild(std::make_unique<PushButton>());
        button->SetText("OK");
        button->Move(Rect::FromXYWH(10, 10, 50, 20));
        list = &frame->AddChild(std::make_unique<ListView>());
        list->Move(Rect::FromXYWH(0, 50, 200, 70));
        list->InsertColumn(0, "Host Name", ColumnAlign::Left, 90);
        list->InsertColumn(1, "IP Address", ColumnAlign::Center, 100);
        list->InsertItem(0, "nas-a");
        list->SetItemText(0, 1, "192.168.1.20");
        // Create and Show come after every child is added and placed. Flush runs the backend's
        // pending work before any test reads the tree.
        frame->Create();
        frame->Show(true);
        backend->Flush();
    }
    void TearDown() override {
        // The windows are destroyed first, while the headless backend is still installed.
        frame.reset();
        Backend::Install(nullptr);
    }

    // Returns a borrowed pointer, because the reference taken by the call is dropped at once.
    static AtkObject* Child(AtkObject* parent, gint index) {
        AtkObject* child = atk_object_ref_accessible_child(parent, index);
        g_object_unref(child); // the bridge keeps its own reference
        return child;
    }
    AtkObject* FrameObject() const { return Child(atk_get_root(), 0); }
    static bool Has(AtkObject* object, AtkStateType state) {
        // The state set is a new reference and is released after the lookup.
        AtkStateSet* set = atk_object_ref_state_set(object);
        const bool has = atk_state_set_contains_state(set, state);
        g_object_unref(set);
        return has;
    }
    static std::string Name(AtkObject* object) {
        const gchar* name = atk_object_get_name(object);
        // A missing name reads as empty, as it does for a destroyed window's object.
        return name ? name : "";
    }

    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<TopLevelWindow> frame;
    Box* box = nullptr;
    PushButton* button = nullptr;
    ListView* list = nullptr;
};

TEST_F(AtkObjectsTest, TreeNamesRolesAndExtentsFollowTheWindows) {
    AtkObject* root = atk_get_root();
    EXPECT_EQ(Name(root), "Nimbrel");
    ASSERT_EQ(atk_object_get_n_accessible_children(root), 1);
    AtkObject* top = FrameObject();
    EXPECT_EQ(atk_object_get_role(top), ATK_ROLE_FRAME);
    EXPECT_EQ(Name(top), "Nimbrel");
    // The container has no role: its button is the frame's own child.
    ASSERT_EQ(atk_object_get_n_accessible_children(top), 2);
    AtkObject* ok = Child(top, 0);
    EXPECT_EQ(atk_object_get_role(ok), ATK_ROLE_PUSH_BUTTON);
    EXPECT_EQ(Name(ok), "OK");
    EXPECT_EQ(atk_object_get_parent(ok), top);
    EXPECT_EQ(atk_object_get_index_in_parent(ok), 0);
    // The button's screen position adds the frame's (100, 50), the box's (5, 5) and its own (10,
    // 10), giving (115, 65). Window coordinates leave out the frame's origin, giving (15, 15).
    // Moving the frame to (300, 60) turns the screen result into (315, 75) on the same object, and
    // renaming the button renames it too.
    gint x = 0, y = 0, w = 0, h = 0;
    atk_component_get_extents(ATK_COMPONENT(ok), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ((std::vector<gint>{x, y, w, h}), (std::vector<gint>{115, 65, 50, 20}));
    atk_component_get_extents(ATK_COMPONENT(ok), &x, &y, &w, &h, ATK_XY_WINDOW);
    EXPECT_EQ((std::vector<gint>{x, y}), (std::vector<gint>{15, 15}));
    frame->Move(Rect::FromXYWH(300, 60, 200, 120));
    atk_component_get_extents(ATK_COMPONENT(ok), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ((std::vector<gint>{x, y}), (std::vector<gint>{315, 75}));

    button->SetText("Go");
    EXPECT_EQ(Name(ok), "Go");
}

TEST_F(AtkObjectsTest, ButtonStatesFocusAndClickAction) {
    AtkObject* ok = Child(FrameObject(), 0);
    std::vector<std::string> changes;
    const gulong handler = g_signal_connect(
        ok, "state-change", G_CALLBACK(+[](AtkObject*, gchar* name, gboolean on, std::vector<std::string>* out) {
            out->push_back(std::string(name) + (on ? "+" : "-"));
        }),
        &changes);
    EXPECT_TRUE(Has(ok, ATK_STATE_SENSITIVE));
    EXPECT_TRUE(Has(ok, ATK_STATE_FOCUSABLE));
    EXPECT_TRUE(Has(ok, ATK_STATE_SHOWING));
    // Focusing the button adds the focused state, recorded as "focused+".
    button->SetFocus();
    EXPECT_TRUE(Has(ok, ATK_STATE_FOCUSED));

    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(ok)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(ok), 0), "click");
    // The action is accepted at once, but the click is queued; only the Flush below delivers it to
    // the box.
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(ok), 0));
    EXPECT_EQ(box->clicks, 0) << "the click runs after the reader's call";
    backend->Flush();
    EXPECT_EQ(box->clicks, 1);

    // Disabling the focused button drops its focus, then its sensitive and enabled states, which
    // is the order the change list expects. A disabled button refuses the action, so nothing is
    // queued.
    button->Enable(false);
    EXPECT_FALSE(Has(ok, ATK_STATE_SENSITIVE));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(ok), 0));
    backend->Flush();
    EXPECT_EQ(box->clicks, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"focused+", "focused-", "sensitive-", "enabled-"}));
    g_signal_handler_disconnect(ok, handler);
}

// A check box as the skin makes one: its click turns it and tells the reader.
class CheckBox : public PushButton {
public:
    // Role and checked state come from the widget itself, and the bridge turns them into the
    // check-box role and the checkable and checked states.
    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::CheckBox; }
    bool IsAccessibleChecked() const override { return checked; }

protected:
    // Each click flips the flag and notifies the bridge, which emits a checked state change, so
    // two clicks give "checked+" then "checked-".
    void OnClicked() override {
        checked = !checked;
        NotifyAccessible(*this, AccessibleChange::Checked);
    }

private:
    bool checked = false;
};

TEST_F(AtkObjectsTest, CheckBoxIsCheckableAndTellsWhenItTurns) {
    auto& toggle = frame->AddChild(std::make_unique<CheckBox>());
    toggle.SetText("Other devices");
    // Added after the button and the list, the check box is the frame object's third child, at
    // index 2.
    AtkObject* object = Child(FrameObject(), 2);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_CHECK_BOX);
    EXPECT_EQ(Name(object), "Other devices");
    EXPECT_TRUE(Has(object, ATK_STATE_CHECKABLE));
    EXPECT_FALSE(Has(object, ATK_STATE_CHECKED));
    std::vector<std::string> changes;
    const gulong handler = g_signal_connect(
        object, "state-change", G_CALLBACK(+[](AtkObject*, gchar* name, gboolean on, std::vector<std::string>* out) {
            out->push_back(std::string(name) + (on ? "+" : "-"));
        }),
        &changes);
    // Each action is delivered by its own Flush, so the second click sees the state the first one
    // left.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
        backend->Flush();
    }
    EXPECT_FALSE(Has(object, ATK_STATE_CHECKED));
    EXPECT_EQ(changes, (std::vector<std::string>{"checked+", "checked-"}));
    g_signal_handler_disconnect(object, handler);
}

TEST_F(AtkObjectsTest, TableHasHeadersCellsAndHearsOfNewRows) {
    // Index 1, because the button is child 0 and the list's table follows it.
    AtkObject* table = Child(FrameObject(), 1);
    ASSERT_EQ(atk_object_get_role(table), ATK_ROLE_TABLE);
    EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 1);
    EXPECT_EQ(atk_table_get_n_columns(ATK_TABLE(table)), 2);
    AtkObject* header = atk_table_get_column_header(ATK_TABLE(table), 1);
    EXPECT_EQ(atk_object_get_role(header), ATK_ROLE_TABLE_COLUMN_HEADER);
    EXPECT_EQ(Name(header), "IP Address");
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), 0, 1);
    EXPECT_EQ(Name(cell), "192.168.1.20");
    EXPECT_EQ(atk_object_get_parent(cell), table);
    EXPECT_EQ(atk_object_get_index_in_parent(cell), 3); // after the two headers
    EXPECT_EQ(atk_object_get_n_accessible_children(table), 4);
    gint x = 0, y = 0, w = 0, h = 0;
    atk_component_get_extents(ATK_COMPONENT(cell), &x, &y, &w, &h, ATK_XY_WINDOW);
    // In window coordinates the cell starts after column 0, which is 90 wide, and at the list's
    // top of 50 plus the row's top. Its width is column 1's 100.
    const Rect row = list->ItemRect(0);
    EXPECT_EQ((std::vector<gint>{x, y, w, h}), (std::vector<gint>{90, 50 + row.top, 100, row.Height()}));

    std::vector<gint> inserted;
    g_signal_connect(table, "row-inserted", G_CALLBACK(+[](AtkObject*, gint first, gint count, std::vector<gint>* out) {
                         out->insert(out->end(), {first, count});
                     }),
                     &inserted);
    // Inserting at row 0 pushes the existing row down. The signal reports first 0 and count 1, and
    // the cell fetched earlier no longer stands for any cell.
    list->InsertItem(0, "nas-b");
    EXPECT_EQ(inserted, (std::vector<gint>{0, 1}));
    EXPECT_TRUE(Has(cell, ATK_STATE_DEFUNCT)) << "rows moved: the old cell is gone";
    // atk_table_ref_at returned a reference owned by the test, released here and again below.
    g_object_unref(cell);
    AtkObject* top = atk_table_ref_at(ATK_TABLE(table), 0, 0);
    EXPECT_EQ(Name(top), "nas-b");
    g_object_unref(top);
}

TEST_F(AtkObjectsTest, DestroyedWindowLeavesADefunctObject) {
    AtkObject* ok = Child(FrameObject(), 0);
    // The extra reference keeps the object alive after its window is destroyed, so its state can
    // still be read.
    g_object_ref(ok);
    button->Parent()->RemoveChild(*button);
    EXPECT_TRUE(Has(ok, ATK_STATE_DEFUNCT));
    EXPECT_EQ(Name(ok), "");
    // Only the list remains a child of the frame object.
    EXPECT_EQ(atk_object_get_n_accessible_children(FrameObject()), 1);
    g_object_unref(ok);
}

} // namespace
} // namespace platform::a11y
