#pragma once

#include "skin/BasicButton.h"
#include "skin/CtrlFactory.h"

#include <string_view>
#include <vector>

// The window style that starts a control group.
inline constexpr uint32_t kGroupStyle = 0x00020000;
// Style bits that make a control count as a button of a radio group.
inline constexpr uint32_t kGroupMemberStyle = 0x1 | 0x8;

// A skinned push button: the close, Log In, Refresh and My Storage buttons.
class CStandardButton : public CBasicButton {
public:
    static constexpr std::string_view kClassName = "StandardButton";
};

// A standard button whose tooltip the factory sets from the layout's description.
class CDriftButton : public CStandardButton {
public:
    static constexpr std::string_view kClassName = "DriftButton";
};
// The factory's settings of a drift button: skin, text, then the tooltip (empty or not).
void ApplyDriftButtonSettings(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                              CBasicPropertyFrame& frame);

// Toggles on a click and tells the parent with a command of code 0; eight slices.
class CCheckBoxButton : public CBasicButton {
public:
    static constexpr std::string_view kClassName = "CheckBoxButton";

    platform::AccessibleRole GetAccessibleRole() const override { return platform::AccessibleRole::CheckBox; }
    bool IsAccessibleChecked() const override { return checkState != 0; }

protected:
    void OnClicked() override;
    int32_t SliceIndex(const DrawItemRecord& record) const override;
    // The text stays put when the box is pressed.
    void DrawButtonText(platform::Graphics& graphics, const DrawItemRecord& record) override;
};

// Checks itself on a click, unchecks the rest of its group and, when its ID is not 0,
// sends its parent RADIOBOX_CHECKED_MSG with its ID.
class CRadioBoxButton : public CBasicButton {
public:
    static constexpr std::string_view kClassName = "RadioBoxButton";

protected:
    void OnClicked() override;
};

// The other shown, enabled controls of button's group in walking order: from the
// sibling after it to the group's end, then from the group's start. A group runs from
// a control with kGroupStyle (or the first sibling) to the next one.
std::vector<platform::Window*> GroupSiblingsAfter(const platform::Window& button);
