/*
 * Builds the ATK object tree that screen readers walk. An application root has the top-level
 * windows as its children, each window whose role is not Ignored gets one object, and each list
 * table also gets one object per column header and per cell. A single static Bridge makes these
 * objects lazily as ATK asks for them, keeps them in maps keyed by window and by (table, row,
 * column), and, as the accessibility observer, turns window changes into ATK state notifications
 * and signals. An object whose window or table has gone keeps a null pointer and reports DEFUNCT.
 * InstallAtkObjects must run first: it makes the root, points AtkUtil's root and toolkit name at
 * the bridge, and registers the observer.
 */
#include "platform/a11y/AtkObjects.h"

#include "platform/ui/Backend.h"
#include "platform/widgets/HeaderView.h"
#include "platform/widgets/ListView.h"
#include "platform/ui/TopLevelWindow.h"

#include <atk/atk.h>

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace platform::a11y {

// Moves the rect's top-left corner through ClientToScreen and keeps its size: a 100x20 rect at
// client (10,5), in a window whose client origin is at screen (300,200), becomes (310,205) 100x20.
Rect ScreenExtents(const Window& window, const Rect& clientRect) {
    // Logical pixels are the screen's own at scale 1; a scale would multiply here.
    const Point origin = window.ClientToScreen({clientRect.left, clientRect.top});
    return Rect::FromXYWH(origin.x, origin.y, clientRect.Width(), clientRect.Height());
}

namespace {

// ---- The objects: one per window with a role, one per table cell, one application.

struct WindowAccessible {
    // AtkObject comes first, so a pointer to this struct is also a pointer to its AtkObject, as
    // GObject derivation requires.
    AtkObject parent;
    Window* window; // null once the window is gone
    // Buffer for the last name handed out by get_name; it is freed on the next call and at
    // finalize.
    gchar* name;
};
struct WindowAccessibleClass {
    AtkObjectClass parent;
};

// A table cell, or a column header when row is -1.
struct CellAccessible {
    AtkObject parent;
    Window* table; // null once the table's rows changed or it is gone
    // A row of -1 is the header band, and any other row is an item index; both are fixed when the
    // cell is made.
    gint row, column;
};
struct CellAccessibleClass {
    AtkObjectClass parent;
};

struct ApplicationAccessible {
    AtkObject parent;
};
struct ApplicationAccessibleClass {
    AtkObjectClass parent;
};

// Declared here so Bridge::For can choose a type before G_DEFINE_TYPE defines them below.
GType WindowAccessibleType();
GType ButtonAccessibleType();
GType TableAccessibleType();
GType CellAccessibleType();

// Works for window, button and table objects, since each of their instances starts with
// WindowAccessible; it is not for cells.
Window* WindowOf(gpointer object) { return reinterpret_cast<WindowAccessible*>(object)->window; }
// Null when the window is gone or is not a ListView.
ListView* TableOf(gpointer object) { return dynamic_cast<ListView*>(WindowOf(object)); }

// Keeps the objects made for windows and cells and tells ATK of changes.
class Bridge : public AccessibilityObserver {
public:
    // A single bridge for the process, made on first use.
    static Bridge& Get() {
        static Bridge bridge;
        return bridge;
    }
    // Windows that outlive the bridge at exit must not reach it.
    ~Bridge() override { SetAccessibilityObserver(nullptr); }

    // Kept here because AtkUtil's toolkit name returns a pointer into it.
    std::string appName;
    // Null until InstallAtkObjects runs, and also serves as that function's run-once guard.
    AtkObject* root = nullptr;

    AtkObject* For(Window& window);
    // Looks an object up without making one, so change notices stay silent for windows no reader
    // has asked about.
    AtkObject* Existing(const Window& window) const {
        const auto it = objects_.find(&window);
        return it == objects_.end() ? nullptr : it->second;
    }
    AtkObject* Cell(ListView& table, gint row, gint column);

    // The nearest windows below window that a screen reader sees, in tree order.
    static std::vector<Window*> Children(Window& window) {
        std::vector<Window*> out;
        Collect(window, out);
        return out;
    }
    // The current backend's top levels minus the Ignored ones; empty when there is no backend.
    static std::vector<Window*> TopLevels() {
        std::vector<Window*> out;
        if (Backend* backend = Backend::Current()) {
            for (TopLevelWindow* top : backend->TopLevels()) {
                if (top->GetAccessibleRole() != AccessibleRole::Ignored) {
                    out.push_back(top);
                }
            }
        }
        return out;
    }
    // Returns the nearest non-Ignored ancestor, made if needed; a top level's parent is the
    // application root.
    AtkObject* ParentOf(Window& window) {
        for (Window* w = window.Parent(); w; w = w->Parent()) {
            if (w->GetAccessibleRole() != AccessibleRole::Ignored) {
                return For(*w);
            }
        }
        return root;
    }

    void OnAccessibleChange(Window& window, AccessibleChange change, int32_t first, int32_t count) override;

private:
    // Ignored windows are passed through, so their visible descendants are lifted to the nearest
    // counted ancestor: a Frame holding an Ignored panel with two buttons reports those two
    // buttons as its children.
    static void Collect(Window& window, std::vector<Window*>& out) {
        for (const auto& child : window.Children()) {
            if (child->GetAccessibleRole() != AccessibleRole::Ignored) {
                out.push_back(child.get());
            } else {
                Collect(*child, out);
            }
        }
    }
    void DropCells(const Window& table);

    // Holds the bridge's reference to each window object, dropped when its window reports
    // Destroyed.
    std::unordered_map<const Window*, AtkObject*> objects_;
    // Ordered by table, then row, then column; header cells use row -1.
    std::map<std::tuple<const Window*, gint, gint>, AtkObject*> cells_;
};

// Ignored, and any role not listed, falls back to ATK_ROLE_UNKNOWN.
AtkRole RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Frame: return ATK_ROLE_FRAME;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::CheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    case AccessibleRole::Table: return ATK_ROLE_TABLE;
    case AccessibleRole::Ignored: break;
    }
    return ATK_ROLE_UNKNOWN;
}

AtkObject* Bridge::For(Window& window) {
    if (AtkObject* existing = Existing(window)) {
        return existing;
    }
    const AccessibleRole role = window.GetAccessibleRole();
    const bool clickable = role == AccessibleRole::PushButton || role == AccessibleRole::CheckBox;
    // Push buttons and check boxes get the type with a click action, tables get the table type,
    // and everything else gets the plain window type.
    const GType type = clickable                       ? ButtonAccessibleType()
                       : role == AccessibleRole::Table ? TableAccessibleType()
                                                       : WindowAccessibleType();
    auto* object = ATK_OBJECT(g_object_new(type, nullptr));
    // All three types start with WindowAccessible, so the window field is set the same way for
    // each.
    reinterpret_cast<WindowAccessible*>(object)->window = &window;
    object->role = RoleOf(role);
    objects_[&window] = object;
    return object;
}

AtkObject* Bridge::Cell(ListView& table, gint row, gint column) {
    // Out-of-range cells give null and are not stored. Row -1 is allowed for the header, so a
    // 3-column, 10-row table accepts rows -1 to 9 and columns 0 to 2.
    if (row < -1 || row >= table.ItemCount() || column < 0 || column >= table.ColumnCount()) {
        return nullptr;
    }
    // The reference into the map creates an empty slot, which is filled just below.
    AtkObject*& cell = cells_[{&table, row, column}];
    if (!cell) {
        cell = ATK_OBJECT(g_object_new(CellAccessibleType(), nullptr));
        auto* c = reinterpret_cast<CellAccessible*>(cell);
        c->table = &table;
        c->row = row;
        c->column = column;
        cell->role = row < 0 ? ATK_ROLE_TABLE_COLUMN_HEADER : ATK_ROLE_TABLE_CELL;
    }
    return cell;
}

// Each cell of the table is cut loose from it, marked DEFUNCT for readers still holding it, and
// released by the bridge.
void Bridge::DropCells(const Window& table) {
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (std::get<0>(it->first) == &table) {
            reinterpret_cast<CellAccessible*>(it->second)->table = nullptr;
            atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
            g_object_unref(it->second);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
}

void Bridge::OnAccessibleChange(Window& window, AccessibleChange change, int32_t first, int32_t count) {
    if (change == AccessibleChange::Focus) {
        // A focus on a window the reader has not seen yet is news too.
        if (window.GetAccessibleRole() != AccessibleRole::Ignored) {
            atk_object_notify_state_change(For(window), ATK_STATE_FOCUSED, window.HasFocus());
        }
        return;
    }
    AtkObject* object = Existing(window);
    if (!object) {
        return; // nobody has asked about it: nothing to tell
    }
    switch (change) {
    case AccessibleChange::Destroyed:
        // A destroyed table's cells go with it. The window pointer is then cleared, so ATK calls
        // on an object a reader still holds see it as defunct.
        DropCells(window);
        reinterpret_cast<WindowAccessible*>(object)->window = nullptr;
        objects_.erase(&window);
        atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
        // Drops the bridge's reference; any reader holding its own reference keeps a defunct
        // object.
        g_object_unref(object);
        break;
    case AccessibleChange::Name: g_object_notify(G_OBJECT(object), "accessible-name"); break;
    case AccessibleChange::Enabled:
        // Both states follow the enabled flag of the whole tree, as AddWindowStates does.
        atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, window.IsEnabledInTree());
        atk_object_notify_state_change(object, ATK_STATE_ENABLED, window.IsEnabledInTree());
        break;
    case AccessibleChange::Shown:
        atk_object_notify_state_change(object, ATK_STATE_VISIBLE, window.IsVisible());
        atk_object_notify_state_change(object, ATK_STATE_SHOWING, window.IsShownInTree());
        break;
    case AccessibleChange::RowsInserted:
    case AccessibleChange::RowsDeleted:
        DropCells(window); // cells are known by row: every row after first moved
        g_signal_emit_by_name(object, change == AccessibleChange::RowsInserted ? "row-inserted" : "row-deleted", first,
                              count);
        g_signal_emit_by_name(object, "visible-data-changed");
        break;
    case AccessibleChange::Cells:
        // Only cells already made, in rows first to first+count-1, have their names announced
        // again.
        for (auto& [key, cell] : cells_) {
            if (std::get<0>(key) == &window && std::get<1>(key) >= first && std::get<1>(key) < first + count) {
                g_object_notify(G_OBJECT(cell), "accessible-name");
            }
        }
        g_signal_emit_by_name(object, "visible-data-changed");
        break;
    case AccessibleChange::Checked:
        atk_object_notify_state_change(object, ATK_STATE_CHECKED, window.IsAccessibleChecked());
        break;
    // Already handled above; listed so the switch covers every value.
    case AccessibleChange::Focus: break;
    }
}

// ---- Shared pieces of the vfuncs.

void AddWindowStates(AtkStateSet* set, const Window& window) {
    if (window.IsEnabledInTree()) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (window.IsVisible()) {
        atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    }
    if (window.IsShownInTree()) {
        atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    if (window.IsTabStop()) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    }
    if (window.HasFocus()) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    if (window.GetAccessibleRole() == AccessibleRole::CheckBox) {
        atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
        if (window.IsAccessibleChecked()) {
            atk_state_set_add_state(set, ATK_STATE_CHECKED);
        }
    }
}

// Screen coordinates pass through unchanged. For ATK_XY_WINDOW they are shifted by the top level's
// client origin, so a cell at screen (310,205), in a window whose client area starts at (300,200),
// reports (10,5).
void ReportExtents(const Window* window, const Rect& screen, gint* x, gint* y, gint* width, gint* height,
                   AtkCoordType type) {
    *x = screen.left;
    *y = screen.top;
    *width = screen.Width();
    *height = screen.Height();
    if (window && type == ATK_XY_WINDOW) {
        if (const TopLevelWindow* top = window->Root()) {
            const Rect frame = ScreenExtents(*top, top->ClientRect());
            *x -= frame.left;
            *y -= frame.top;
        }
    }
}

// Where a cell (or its column's header, row -1) is in the table's client coordinates.
Rect CellRect(const ListView& table, gint row, gint column) {
    // The widths of the columns to the left give the x offset: with widths 80 and 120, column 2
    // starts 200 past the band's left edge.
    int32_t left = 0;
    for (gint c = 0; c < column; ++c) {
        left += table.Column(c).width;
    }
    // The header band or the item's rect supplies the left edge, top and bottom.
    const Rect band = row < 0 ? table.Header().GetRect() : table.ItemRect(row);
    return {band.left + left, band.top, band.left + left + table.Column(column).width, band.bottom};
}

// ---- Window objects.

void WindowAccessibleInitComponent(AtkComponentIface* iface) {
    iface->get_extents = [](AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
        const Window* window = WindowOf(component);
        const Rect screen = window ? ScreenExtents(*window, window->ClientRect()) : Rect{};
        ReportExtents(window, screen, x, y, width, height, type);
    };
    // Refuses a window that is not a tab stop, is disabled, or is not shown; otherwise reports
    // whether focus actually landed on it.
    iface->grab_focus = [](AtkComponent* component) -> gboolean {
        Window* window = WindowOf(component);
        if (!window || !window->IsTabStop() || !window->IsEnabledInTree() || !window->IsShownInTree()) {
            return FALSE;
        }
        window->SetFocus();
        return window->HasFocus();
    };
}

G_DEFINE_TYPE_WITH_CODE(WindowAccessible, window_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, WindowAccessibleInitComponent))

void window_accessible_init(WindowAccessible*) {}

void window_accessible_class_init(WindowAccessibleClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = [](GObject* object) {
        g_free(reinterpret_cast<WindowAccessible*>(object)->name);
        G_OBJECT_CLASS(window_accessible_parent_class)->finalize(object);
    };
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = [](AtkObject* object) -> const gchar* {
        auto* self = reinterpret_cast<WindowAccessible*>(object);
        // A name set through atk_object_set_name wins, as it does for the root.
        if (object->name) {
            return object->name; // set by ATK's own caller
        }
        // The previous buffer is freed on each call, so a returned name is good only until the
        // next call.
        g_free(self->name);
        self->name = self->window ? g_strdup(self->window->AccessibleName().c_str()) : nullptr;
        return self->name;
    };
    atk->get_description = [](AtkObject* object) -> const gchar* {
        const Window* window = WindowOf(object);
        // An empty description is reported as none.
        return window && !window->AccessibleDescription().empty() ? window->AccessibleDescription().c_str() : nullptr;
    };
    atk->get_parent = [](AtkObject* object) -> AtkObject* {
        Window* window = WindowOf(object);
        return window ? Bridge::Get().ParentOf(*window) : nullptr;
    };
    atk->get_n_children = [](AtkObject* object) -> gint {
        Window* window = WindowOf(object);
        return window ? gint(Bridge::Children(*window).size()) : 0;
    };
    atk->ref_child = [](AtkObject* object, gint index) -> AtkObject* {
        Window* window = WindowOf(object);
        if (!window) {
            return nullptr;
        }
        const std::vector<Window*> children = Bridge::Children(*window);
        if (index < 0 || size_t(index) >= children.size()) {
            return nullptr;
        }
        return ATK_OBJECT(g_object_ref(Bridge::Get().For(*children[size_t(index)])));
    };
    atk->get_index_in_parent = [](AtkObject* object) -> gint {
        Window* window = WindowOf(object);
        if (!window) {
            return -1;
        }
        // A top level is placed among the application's children; any other window is placed among
        // the children of its nearest non-Ignored ancestor, matching what get_parent reports.
        const std::vector<Window*> siblings = window->Root() == window ? Bridge::TopLevels() : [&] {
            Window* parent = window->Parent();
            while (parent && parent->GetAccessibleRole() == AccessibleRole::Ignored) {
                parent = parent->Parent();
            }
            return parent ? Bridge::Children(*parent) : std::vector<Window*>{};
        }();
        const auto at = std::find(siblings.begin(), siblings.end(), window);
        return at == siblings.end() ? -1 : gint(at - siblings.begin());
    };
    atk->ref_state_set = [](AtkObject* object) -> AtkStateSet* {
        // Starts from the parent class's states, then adds the window's own, or DEFUNCT when the
        // window is gone.
        AtkStateSet* set = ATK_OBJECT_CLASS(window_accessible_parent_class)->ref_state_set(object);
        if (const Window* window = WindowOf(object)) {
            AddWindowStates(set, *window);
        } else {
            atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        }
        return set;
    };
}

// ---- Buttons: a click action.

struct ButtonAccessible {
    WindowAccessible parent;
};
struct ButtonAccessibleClass {
    WindowAccessibleClass parent;
};

void ButtonAccessibleInitAction(AtkActionIface* iface) {
    // There is exactly one action, index 0, named click, and it runs the window's own accessible
    // action.
    iface->get_n_actions = [](AtkAction*) -> gint { return 1; };
    iface->get_name = [](AtkAction*, gint index) -> const gchar* { return index == 0 ? "click" : nullptr; };
    iface->do_action = [](AtkAction* action, gint index) -> gboolean {
        Window* window = WindowOf(action);
        return index == 0 && window && window->DoAccessibleAction();
    };
}

G_DEFINE_TYPE_WITH_CODE(ButtonAccessible, button_accessible, window_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ButtonAccessibleInitAction))

void button_accessible_init(ButtonAccessible*) {}
void button_accessible_class_init(ButtonAccessibleClass*) {}

// ---- Tables: the list's columns and rows; its children are the column headers,
// then the cells row by row.

struct TableAccessible {
    WindowAccessible parent;
};
struct TableAccessibleClass {
    WindowAccessibleClass parent;
};

// Cells are indexed row by row with the header row first, as index = (row+1)*columns + column.
// With 3 columns, header column 1 is index 1 and row 0, column 2 is index 5; the row and column
// getters invert this.
void TableAccessibleInitTable(AtkTableIface* iface) {
    iface->get_n_rows = [](AtkTable* table) -> gint {
        const ListView* list = TableOf(table);
        return list ? list->ItemCount() : 0;
    };
    iface->get_n_columns = [](AtkTable* table) -> gint {
        const ListView* list = TableOf(table);
        return list ? list->ColumnCount() : 0;
    };
    iface->ref_at = [](AtkTable* table, gint row, gint column) -> AtkObject* {
        ListView* list = TableOf(table);
        // Only data rows are returned here; headers come through get_column_header.
        AtkObject* cell = list && row >= 0 ? Bridge::Get().Cell(*list, row, column) : nullptr;
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    };
    iface->get_column_header = [](AtkTable* table, gint column) -> AtkObject* {
        ListView* list = TableOf(table);
        // Returned without adding a reference, unlike ref_at.
        return list ? Bridge::Get().Cell(*list, -1, column) : nullptr;
    };
    iface->get_column_description = [](AtkTable* table, gint column) -> const gchar* {
        const ListView* list = TableOf(table);
        return list && column >= 0 && column < list->ColumnCount() ? list->Column(column).heading.c_str() : nullptr;
    };
    iface->get_index_at = [](AtkTable* table, gint row, gint column) -> gint {
        const ListView* list = TableOf(table);
        return list ? (row + 1) * list->ColumnCount() + column : -1;
    };
    iface->get_row_at_index = [](AtkTable* table, gint index) -> gint {
        const ListView* list = TableOf(table);
        return list && list->ColumnCount() > 0 ? index / list->ColumnCount() - 1 : -1;
    };
    iface->get_column_at_index = [](AtkTable* table, gint index) -> gint {
        const ListView* list = TableOf(table);
        return list && list->ColumnCount() > 0 ? index % list->ColumnCount() : -1;
    };
    iface->is_row_selected = [](AtkTable* table, gint row) -> gboolean {
        const ListView* list = TableOf(table);
        // Selection is by row, so every cell of a selected row reads as selected.
        return list && list->IsSelected(row);
    };
    iface->is_selected = [](AtkTable* table, gint row, gint) -> gboolean {
        const ListView* list = TableOf(table);
        return list && list->IsSelected(row);
    };
    iface->get_selected_rows = [](AtkTable* table, gint** selected) -> gint {
        const ListView* list = TableOf(table);
        std::vector<gint> rows;
        // NextSelected(-1) gives the first selected row, and a negative result ends the walk.
        for (gint row = list ? list->NextSelected(-1) : -1; row >= 0; row = list->NextSelected(row)) {
            rows.push_back(row);
        }
        if (selected) {
            *selected = rows.empty() ? nullptr : static_cast<gint*>(g_memdup2(rows.data(), rows.size() * sizeof(gint)));
        }
        return gint(rows.size());
    };
}

G_DEFINE_TYPE_WITH_CODE(TableAccessible, table_accessible, window_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, TableAccessibleInitTable))

void table_accessible_init(TableAccessible*) {}

void table_accessible_class_init(TableAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = [](AtkObject* object) -> gint {
        const ListView* list = TableOf(object);
        // Header cells plus data cells: 3 columns and 10 rows give 33 children.
        return list ? list->ColumnCount() * (list->ItemCount() + 1) : 0;
    };
    atk->ref_child = [](AtkObject* object, gint index) -> AtkObject* {
        ListView* list = TableOf(object);
        if (!list || list->ColumnCount() == 0 || index < 0) {
            return nullptr;
        }
        // Index 0 maps to row -1, the header; an index past the last cell gets null from Cell.
        AtkObject* cell = Bridge::Get().Cell(*list, index / list->ColumnCount() - 1, index % list->ColumnCount());
        return cell ? ATK_OBJECT(g_object_ref(cell)) : nullptr;
    };
    atk->ref_state_set = [](AtkObject* object) -> AtkStateSet* {
        AtkStateSet* set = ATK_OBJECT_CLASS(table_accessible_parent_class)->ref_state_set(object);
        // Tells readers that the cells are made and dropped as needed rather than forming a fixed
        // tree.
        atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
        return set;
    };
}

// ---- Cells.

ListView* CellTable(gpointer object) {
    // Null once DropCells has cut the cell loose.
    return dynamic_cast<ListView*>(reinterpret_cast<CellAccessible*>(object)->table);
}

void CellAccessibleInitComponent(AtkComponentIface* iface) {
    iface->get_extents = [](AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
        const auto* cell = reinterpret_cast<CellAccessible*>(component);
        const ListView* list = CellTable(component);
        const Rect screen = list ? ScreenExtents(*list, CellRect(*list, cell->row, cell->column)) : Rect{};
        ReportExtents(list, screen, x, y, width, height, type);
    };
}

G_DEFINE_TYPE_WITH_CODE(CellAccessible, cell_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, CellAccessibleInitComponent))

void cell_accessible_init(CellAccessible*) {}

void cell_accessible_class_init(CellAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = [](AtkObject* object) -> const gchar* {
        const auto* cell = reinterpret_cast<CellAccessible*>(object);
        const ListView* list = CellTable(object);
        if (!list) {
            return nullptr;
        }
        // Headers read the column heading and data cells the item text; the strings belong to the
        // list.
        return cell->row < 0 ? list->Column(cell->column).heading.c_str()
                             : list->ItemText(cell->row, cell->column).c_str();
    };
    atk->get_parent = [](AtkObject* object) -> AtkObject* {
        ListView* list = CellTable(object);
        // The table's object is made here if a reader reaches a cell before the table.
        return list ? Bridge::Get().For(*list) : nullptr;
    };
    atk->get_index_in_parent = [](AtkObject* object) -> gint {
        const auto* cell = reinterpret_cast<CellAccessible*>(object);
        const ListView* list = CellTable(object);
        return list ? (cell->row + 1) * list->ColumnCount() + cell->column : -1;
    };
    atk->ref_state_set = [](AtkObject* object) -> AtkStateSet* {
        AtkStateSet* set = ATK_OBJECT_CLASS(cell_accessible_parent_class)->ref_state_set(object);
        const auto* cell = reinterpret_cast<CellAccessible*>(object);
        const ListView* list = CellTable(object);
        if (!list) {
            atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
            return set;
        }
        // Every cell of a live table is enabled and visible, and TRANSIENT because it may be
        // dropped and made again.
        for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_TRANSIENT}) {
            atk_state_set_add_state(set, state);
        }
        const Rect rect = CellRect(*list, cell->row, cell->column);
        const Rect area = cell->row < 0 ? list->Header().GetRect() : list->RowsArea();
        // SHOWING is added only when the whole cell lies vertically inside the header band or the
        // rows area, so a row cut by the area's edge is not showing.
        if (list->IsShownInTree() && rect.top >= area.top && rect.bottom <= area.bottom) {
            atk_state_set_add_state(set, ATK_STATE_SHOWING);
        }
        if (cell->row >= 0) {
            // Only data cells are selectable; headers never are.
            atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
            if (list->IsSelected(cell->row)) {
                atk_state_set_add_state(set, ATK_STATE_SELECTED);
            }
        }
        return set;
    };
}

// ---- The application.

G_DEFINE_TYPE(ApplicationAccessible, application_accessible, ATK_TYPE_OBJECT)

void application_accessible_init(ApplicationAccessible*) {}

void application_accessible_class_init(ApplicationAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    // The root's children are the non-Ignored top levels, counted again on each call.
    atk->get_n_children = [](AtkObject*) -> gint { return gint(Bridge::TopLevels().size()); };
    atk->ref_child = [](AtkObject*, gint index) -> AtkObject* {
        const std::vector<Window*> tops = Bridge::TopLevels();
        if (index < 0 || size_t(index) >= tops.size()) {
            return nullptr;
        }
        return ATK_OBJECT(g_object_ref(Bridge::Get().For(*tops[size_t(index)])));
    };
}

GType WindowAccessibleType() { return window_accessible_get_type(); }
GType ButtonAccessibleType() { return button_accessible_get_type(); }
GType TableAccessibleType() { return table_accessible_get_type(); }
GType CellAccessibleType() { return cell_accessible_get_type(); }

} // namespace

// Runs once: later calls stop at the root check and keep the first appName.
void InstallAtkObjects(std::string appName) {
    Bridge& bridge = Bridge::Get();
    if (bridge.root) {
        return;
    }
    bridge.appName = std::move(appName);
    bridge.root = ATK_OBJECT(g_object_new(application_accessible_get_type(), nullptr));
    bridge.root->role = ATK_ROLE_APPLICATION;
    atk_object_set_name(bridge.root, bridge.appName.c_str());
    // The class reference is kept, so the overrides installed in it last for the process.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = []() -> AtkObject* { return Bridge::Get().root; };
    util->get_toolkit_name = []() -> const gchar* { return Bridge::Get().appName.c_str(); };
    util->get_toolkit_version = []() -> const gchar* { return "1"; };
    // Registered last, after the root exists, so change notices find a ready bridge.
    SetAccessibilityObserver(&bridge);
}

} // namespace platform::a11y
