/*
 * Gives check and radio buttons their click behaviour and drift buttons their tooltip settings. A
 * radio button finds the rest of its group through GroupSiblingsAfter, which walks the parent's
 * children between controls with the group style.
 */
#include "skin/Buttons.h"

#include "platform/ui/Messages.h"

void ApplyDriftButtonSettings(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                              CBasicPropertyFrame& frame) {
    ApplySkinImageAndText(layout, info, window, frame);
    frame.AddToolTip(info.CtrlDiscrip, window);
}

void CCheckBoxButton::OnClicked() {
    // Any nonzero state becomes 0 and 0 becomes 1. The button repaints and tells screen readers
    // before the parent hears the click.
    checkState = checkState ? 0 : 1;
    Invalidate();
    platform::NotifyAccessible(*this, platform::AccessibleChange::Checked);
    SendCommand(platform::BN_CLICKED);
}

int32_t CCheckBoxButton::SliceIndex(const DrawItemRecord& record) const {
    return CheckBoxSliceIndex(statusCount, record, mouseOver != 0, checkState != 0);
}

void CCheckBoxButton::DrawButtonText(platform::Graphics& graphics, const DrawItemRecord& record) {
    DrawTextAt(graphics, record, false);
}

void CRadioBoxButton::OnClicked() {
    checkState = 1;
    Invalidate();
    // The messages below run other windows' code, so the button checks that it still exists before
    // it reads its ID and parent.
    const Tracker self = Track();
    for (platform::Window* member : GroupSiblingsAfter(*this)) {
        // Skinned buttons always count; others by their style, and ignore the message.
        if (dynamic_cast<CBasicButton*>(member) || (member->Style() & kGroupMemberStyle)) {
            member->SendMessage(platform::BM_SETCHECK, 0);
            member->Invalidate();
        }
    }
    if (self.Alive() && Id() != 0 && Parent()) {
        Parent()->SendMessage(platform::RADIOBOX_CHECKED_MSG, Id(), 0);
    }
}

std::vector<platform::Window*> GroupSiblingsAfter(const platform::Window& button) {
    std::vector<platform::Window*> members;
    const platform::Window* parent = button.Parent();
    if (!parent) {
        return members;
    }
    const auto& siblings = parent->Children();
    size_t self = 0;
    while (siblings[self].get() != &button) {
        ++self;
    }
    size_t start = self;
    // Walks back to the nearest group-style control at or before the button, or to the first
    // sibling.
    while (start > 0 && !(siblings[start]->Style() & kGroupStyle)) {
        --start;
    }
    size_t end = self + 1;
    // Stops before the next group-style sibling after the button, or at the end of the list.
    while (end < siblings.size() && !(siblings[end]->Style() & kGroupStyle)) {
        ++end;
    }
    const size_t size = end - start;
    for (size_t step = 1; step < size; ++step) {
        // Example: start 2, end 6 (size 4), self 3. Steps 1 to 3 visit indices 4, 5 and then 2.
        platform::Window* sibling = siblings[start + (self - start + step) % size].get();
        if (sibling->IsVisible() && sibling->IsEnabled()) {
            members.push_back(sibling);
        }
    }
    return members;
}
