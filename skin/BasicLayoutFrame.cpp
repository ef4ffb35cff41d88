/*
 * Reads a DialogInfo from a layout file and builds a window from it. LoadLayout reads first and
 * always calls BuildLayout, which runs ApplyDialogInfo and then CreateControls. Controls made by
 * the factory are added as children of the given parent and recorded by ID in one of three maps,
 * chosen by the factory entry. Each entry pairs a tracker with the control's skin frame. Fonts
 * live in fontList until ReleaseFonts. Releasing removes the tracked windows from their parents
 * and empties the maps.
 */
#include "skin/BasicLayoutFrame.h"

#include "layout/LayoutReader.h"
#include "platform/shell/Folders.h"
#include "skin/BasicPropertyFrame.h"

CBasicLayoutFrame::CBasicLayoutFrame() = default;

CBasicLayoutFrame::~CBasicLayoutFrame() {
    ReleaseFonts();
    ReleaseControls();
}

bool CBasicLayoutFrame::LoadLayoutRelative(std::string_view relativePath, int32_t dialogID,
                                           std::string_view groupName) {
    const std::string base = platform::shell::GetDataHomePath();
    // An empty data home gives an empty path, which reads nothing.
    const std::string path = base.empty() ? std::string() : platform::shell::JoinLayoutPath(base, relativePath);
    return LoadLayout(path, dialogID, groupName);
}

bool CBasicLayoutFrame::LoadLayout(const std::string& path, int32_t dialogID, std::string_view groupName) {
    const bool read = ReadLayout(path, dialogID, groupName);
    // Building runs even after a failed read, so the window gets whatever part of the layout was
    // read.
    BuildLayout();
    return read;
}

bool CBasicLayoutFrame::ReadLayout(const std::string& path, int32_t dialogID, std::string_view groupName) {
    // Cleared first, so after a read that completes, LayoutReadError is empty.
    readError.clear();
    try {
        if (!ReadLayoutFile(dialogInfo, path, dialogID, groupName)) {
            readError = "no layout file path";
            return false;
        }
        return true;
    } catch (const LayoutError& error) {
        readError = error.what();
        return false;
    }
}

void CBasicLayoutFrame::BuildLayout() {
    // The dialog's own settings are applied before its controls are made.
    ApplyDialogInfo();
    CreateControls();
}

void CBasicLayoutFrame::CreateControls() {
    ReleaseFonts();
    ReleaseControls();
}

void CBasicLayoutFrame::CreateControlsFromFactory(platform::Window& parent) {
    ReleaseFonts();
    ReleaseControls();
    // One pass per class name in kStandardPassOrder, so controls of earlier classes are added to
    // the parent first.
    for (std::string_view className : kStandardPassOrder) {
        CreateCtrlsOfClass(className, parent);
    }
    OnControlsCreated();
}

const platform::Font* CBasicLayoutFrame::CreateLayoutFont(std::string_view face, int32_t height) {
    // Each font sits in its own allocation, so growing the vector leaves the returned pointer
    // valid until ReleaseFonts.
    fontList.push_back(std::make_unique<platform::Font>(face, static_cast<double>(height)));
    return fontList.back().get();
}

std::string CBasicLayoutFrame::GetLayoutString(const std::string& stringID) const {
    const auto it = dialogInfo.stringInfoMap.find(stringID);
    // An unknown ID gives an empty string.
    return it == dialogInfo.stringInfoMap.end() ? std::string() : it->second;
}

bool CBasicLayoutFrame::GetCtrlInfo(int32_t ctrlID, CtrlInfo& info) const {
    const auto it = dialogInfo.ctrlInfoMap.find(ctrlID);
    if (it == dialogInfo.ctrlInfoMap.end()) {
        // On a miss, info is left as the caller passed it.
        return false;
    }
    info = it->second;
    return true;
}

void CBasicLayoutFrame::SnapshotButtonBackgrounds(const platform::Window& parent, const platform::Surface& surface) {
    Snapshot(buttonMap, parent, surface);
}

void CBasicLayoutFrame::SnapshotDisplayCtrlBackgrounds(const platform::Window& parent,
                                                       const platform::Surface& surface) {
    Snapshot(displayCtrlMap, parent, surface);
}

void CBasicLayoutFrame::ReleaseFonts() { fontList.clear(); }

void CBasicLayoutFrame::ReleaseControls() {
    Release(buttonMap);
    Release(displayCtrlMap);
    Release(listCtrlMap);
}

void CBasicLayoutFrame::CreateCtrlsOfClass(std::string_view className, platform::Window& parent) {
    const CtrlFactoryEntry* entry = FindCtrlFactoryEntry(className);
    // A class name with no factory entry creates nothing.
    if (!entry) {
        return;
    }
    CtrlMap& table = TableOf(entry->table);
    for (const auto& [ctrlID, info] : dialogInfo.ctrlInfoMap) {
        if (info.CtrlClass != className) {
            continue;
        }
        // A pass run again replaces its controls instead of piling them up.
        if (auto old = table.find(ctrlID); old != table.end()) {
            // The old entry is moved into a map of its own, so Release removes only that control
            // and leaves the rest of the table alone.
            CtrlMap stale;
            stale.insert(table.extract(old));
            Release(stale);
        }
        NewCtrl ctrl = entry->make();
        CBasicPropertyFrame& frame = *ctrl.frame;
        // Skin properties and window settings are set before the window joins the parent. The
        // entry's apply step runs only after that, with the added window.
        frame.SetBGColor(info.CtrlBGColorRgb);
        frame.SetBorderColor(info.CtrlBorderColorRgb);
        frame.SetPaintMode(info.CtrlPaintMode);
        ctrl.window->SetId(ctrlID);
        ctrl.window->SetStyle(info.CtrlStyle);
        ctrl.window->SetAccessibleDescription(info.CtrlDiscrip);
        ctrl.window->Move(info.CtrlPos);
        platform::Window& window = parent.AddChild(std::move(ctrl.window));
        entry->apply(*this, info, window, frame);
        window.Show(info.CtrlShow != SW_HIDE);
        // The table keeps a tracker to the window and a pointer to its frame, not ownership.
        table[ctrlID] = {window.Track(), &frame};
    }
}

platform::Window* CBasicLayoutFrame::Find(const CtrlMap& map, int32_t ctrlID) {
    const auto it = map.find(ctrlID);
    return it == map.end() ? nullptr : it->second.window.Get();
}

void CBasicLayoutFrame::Release(CtrlMap& map) {
    for (auto& [ctrlID, entry] : map) {
        platform::Window* window = entry.window.Get();
        // Entries whose window is gone or has no parent are skipped, but the map is cleared in
        // every case.
        if (window && window->Parent()) {
            window->Parent()->RemoveChild(*window); // the returned owner destroys it
        }
    }
    map.clear();
}

void CBasicLayoutFrame::Snapshot(const CtrlMap& map, const platform::Window& parent, const platform::Surface& surface) {
    for (const auto& [ctrlID, entry] : map) {
        if (const platform::Window* window = entry.window.Get()) {
            // Each frame copies the part of surface under its window, located relative to parent.
            entry.frame->SnapshotBackground(surface, window, &parent);
        }
    }
}

CBasicLayoutFrame::CtrlMap& CBasicLayoutFrame::TableOf(CtrlTable table) {
    switch (table) {
    case CtrlTable::Button: return buttonMap;
    case CtrlTable::Display: return displayCtrlMap;
    // Both List and any value outside the switch map to listCtrlMap.
    case CtrlTable::List: break;
    }
    return listCtrlMap;
}
