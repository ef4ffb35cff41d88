/*
 * Lists the control classes a layout can create, each with its table, its maker and its settings
 * function. From that one table it derives both the pass order and the lookup by class name. The
 * shared settings functions copy a record's image, text, font and colour into the frame.
 */
#include "skin/CtrlFactory.h"

#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"
#include "skin/ShowTaskListCtrl.h"

#include <array>

namespace {

// The order of these lines is the order of a window's passes; adding a class takes one line here.
constexpr CtrlFactoryEntry kEntries[] = {
    {CStandardButton::kClassName, CtrlTable::Button, &MakeCtrl<CStandardButton>, &ApplySkinImageAndText},
    {CRadioBoxButton::kClassName, CtrlTable::Button, &MakeCtrl<CRadioBoxButton>, &ApplySkinImageAndText},
    {CCheckBoxButton::kClassName, CtrlTable::Button, &MakeCtrl<CCheckBoxButton>, &ApplySkinImageAndText},
    {CDriftButton::kClassName, CtrlTable::Button, &MakeCtrl<CDriftButton>, &ApplyDriftButtonSettings},
    {CShowTextCtrl::kClassName, CtrlTable::Display, &MakeCtrl<CShowTextCtrl>, &ApplySkinText},
    {CShowImageCtrl::kClassName, CtrlTable::Display, &MakeCtrl<CShowImageCtrl>, &ApplySkinImage},
    {CShowTextImageCtrl::kClassName, CtrlTable::Display, &MakeCtrl<CShowTextImageCtrl>, &ApplySkinImageAndText},
    {CStandardListCtrl::kClassName, CtrlTable::List, &MakeCtrl<CStandardListCtrl>, &ApplyStandardListSettings},
    {CShowTaskListCtrl::kClassName, CtrlTable::List, &MakeCtrl<CShowTaskListCtrl>, &ApplySkinImage},
};

// Built at compile time from the entries, so the pass order and FindCtrlFactoryEntry always name
// the same classes.
constexpr auto kPassOrder = [] {
    std::array<std::string_view, std::size(kEntries)> names;
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = kEntries[i].className;
    }
    return names;
}();

} // namespace

constinit const std::span<const std::string_view> kStandardPassOrder = kPassOrder;

// A linear search in which the first match wins, so a repeated class name would hide the later
// entry.
const CtrlFactoryEntry* FindCtrlFactoryEntry(std::string_view className) {
    for (const CtrlFactoryEntry& entry : kEntries) {
        if (entry.className == className) {
            return &entry;
        }
    }
    return nullptr;
}

void ApplySkinImage(CBasicLayoutFrame&, const CtrlInfo& info, platform::Window&, CBasicPropertyFrame& frame) {
    // The image position is always the origin; the slice count comes from the record.
    frame.SetBGImage(info.CtrlBGPath, info.CtrlBGStatusCount, 0, 0);
}

void ApplySkinText(CBasicLayoutFrame&, const CtrlInfo& info, platform::Window&, CBasicPropertyFrame& frame) {
    frame.SetText(info.CtrlText, info.CtrlTextOffSet.x, info.CtrlTextOffSet.y);
    frame.SetTextFont(info.CtrlFont, info.CtrlFontSize);
    frame.SetFontColor(info.CtrlTextColorRgb);
}

void ApplySkinImageAndText(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                           CBasicPropertyFrame& frame) {
    ApplySkinImage(layout, info, window, frame);
    // The image is applied before the text.
    ApplySkinText(layout, info, window, frame);
}
