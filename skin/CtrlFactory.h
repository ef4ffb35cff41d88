#pragma once

#include "layout/LayoutRecords.h"

#include <memory>
#include <span>
#include <string_view>

namespace platform {
class Window;
}
class CBasicLayoutFrame;
class CBasicPropertyFrame;

// The CtrlShow value that hides a window; every other one shows it.
inline constexpr int32_t SW_HIDE = 0;

// Which of the layout frame's tables a control class is kept in.
enum class CtrlTable { Button, Display, List };

// A control object made by the factory, before its window joins the tree.
struct NewCtrl {
    std::unique_ptr<platform::Window> window;
    CBasicPropertyFrame* frame = nullptr;
};

template <class T>
NewCtrl MakeCtrl() {
    auto ctrl = std::make_unique<T>();
    CBasicPropertyFrame* frame = ctrl.get();
    return {std::move(ctrl), frame};
}

// A class's own settings from its record, applied once its window is in the tree.
using ApplyCtrlSettings = void (*)(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                                   CBasicPropertyFrame& frame);

// One control class the factory can make: one line per class in CtrlFactory.cpp,
// in the order the window's passes run.
struct CtrlFactoryEntry {
    std::string_view className; // the CtrlClass value that asks for it
    CtrlTable table;
    NewCtrl (*make)();
    ApplyCtrlSettings apply;
};

// The class names in the order a window builds its controls from its layout:
// the order of the factory's table.
extern const std::span<const std::string_view> kStandardPassOrder;

// Null for a class name no control class answers to: its pass creates nothing.
const CtrlFactoryEntry* FindCtrlFactoryEntry(std::string_view className);

// Settings several classes share.
void ApplySkinImage(CBasicLayoutFrame&, const CtrlInfo& info, platform::Window&, CBasicPropertyFrame& frame);
void ApplySkinText(CBasicLayoutFrame&, const CtrlInfo& info, platform::Window&, CBasicPropertyFrame& frame);
void ApplySkinImageAndText(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                           CBasicPropertyFrame& frame);
