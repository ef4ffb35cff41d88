#pragma once

#include "layout/LayoutRecords.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"
#include "skin/BasicCtrl.h"
#include "skin/CtrlFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Surface;
}
class CBasicButton;
class CBasicListCtrl;
class CBasicPropertyFrame;

// The layout half of a skinned window: its DialogInfo, the controls the layout asks
// for (built by the control factory, one pass per class name) and the fonts made for
// them, and lookups of controls and strings by ID. The controls' windows are children
// of the window that built them; the frame removes them again on release.
class CBasicLayoutFrame {
public:
    CBasicLayoutFrame();
    virtual ~CBasicLayoutFrame();
    CBasicLayoutFrame(const CBasicLayoutFrame&) = delete;
    CBasicLayoutFrame& operator=(const CBasicLayoutFrame&) = delete;

    // relativePath ("\OrvelSearchTools\WndLayoutInfo.xml") below the data home; an
    // unknown data home gives an empty path, which reads nothing.
    virtual bool LoadLayoutRelative(std::string_view relativePath, int32_t dialogID, std::string_view groupName);
    // Reads, then builds whatever was read. False when the read stopped at an error or
    // had no path; the window then shows the part of its layout read before the error.
    bool LoadLayout(const std::string& path, int32_t dialogID, std::string_view groupName);
    bool ReadLayout(const std::string& path, int32_t dialogID, std::string_view groupName);
    void BuildLayout();
    // Why the last read stopped; empty after a complete read.
    const std::string& LayoutReadError() const { return readError; }

    virtual bool AreControlsReady() const { return true; }

    // The frame keeps the font until ReleaseFonts. face names a family; height is the
    // em size in pixels.
    const platform::Font* CreateLayoutFont(std::string_view face, int32_t height);
    std::string GetLayoutString(const std::string& stringID) const;
    bool GetCtrlInfo(int32_t ctrlID, CtrlInfo& info) const;

    // The control registered under ctrlID, or null; T is the class the caller expects.
    template <class T = CBasicButton>
    T* FindButton(int32_t ctrlID) const {
        return dynamic_cast<T*>(Find(buttonMap, ctrlID));
    }
    template <class T = CBasicCtrl>
    T* FindDisplayCtrl(int32_t ctrlID) const {
        return dynamic_cast<T*>(Find(displayCtrlMap, ctrlID));
    }
    template <class T = CBasicListCtrl>
    T* FindListCtrl(int32_t ctrlID) const {
        return dynamic_cast<T*>(Find(listCtrlMap, ctrlID));
    }

    // Each button and display control keeps a copy of surface under it: call right
    // after parent painted its own background into surface.
    void SnapshotButtonBackgrounds(const platform::Window& parent, const platform::Surface& surface);
    void SnapshotDisplayCtrlBackgrounds(const platform::Window& parent, const platform::Surface& surface);

    void ReleaseFonts();
    size_t FontCount() const { return fontList.size(); }
    // Buttons, then display controls, then lists, each in ascending ID.
    void ReleaseControls();
    // One factory pass: a control of className for every record of that class, in
    // ascending ID, as a child of parent.
    void CreateCtrlsOfClass(std::string_view className, platform::Window& parent);

protected:
    virtual void ApplyDialogInfo() {}
    // Here only the release; windows that build from the layout add the factory.
    virtual void CreateControls();
    virtual void OnControlsCreated() {}

    // Releases, runs every factory pass in the standard order with parent, then
    // OnControlsCreated: the CreateControls of a window built from its layout.
    void CreateControlsFromFactory(platform::Window& parent);

    DialogInfo dialogInfo;

private:
    struct Entry {
        platform::Window::Tracker window;
        CBasicPropertyFrame* frame = nullptr;
    };
    using CtrlMap = std::map<int32_t, Entry>;

    static platform::Window* Find(const CtrlMap& map, int32_t ctrlID);
    static void Release(CtrlMap& map);
    static void Snapshot(const CtrlMap& map, const platform::Window& parent, const platform::Surface& surface);
    CtrlMap& TableOf(CtrlTable table);

    std::vector<std::unique_ptr<platform::Font>> fontList;
    CtrlMap buttonMap;
    CtrlMap displayCtrlMap;
    CtrlMap listCtrlMap;
    std::string readError;
};
