#pragma once

#include <cstdint>

// Every message number and code the program's windows exchange, in one place.
// The numbers are fixed: a second instance of the program sends
// WM_RAISE_INSTANCE to the first across processes.
namespace platform {

// Sent to the main window by a second start of the program (both parameters 0).
inline constexpr uint32_t WM_RAISE_INSTANCE = 1124;
// A radio button tells its parent it was checked (wParam = its ID).
inline constexpr uint32_t RADIOBOX_CHECKED_MSG = 2125;
// A task list tells its parent the right button was released (wParam = its ID).
inline constexpr uint32_t WM_TASKLIST_RBUTTONUP = 2046;

// Hands a window a font: wParam is a const platform::Font* that stays valid while the
// window uses it, lParam non-zero repaints. Windows without text ignore it.
inline constexpr uint32_t WM_SETFONT = 0x0030;

// End codes of a modal run.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
// RunModal's result when the run could not take place (no backend, nothing to wait for).
inline constexpr int kModalFailed = -1;

// A button's check state: BM_SETCHECK takes it in wParam (1 checked, 2 indeterminate,
// anything else unchecked); BM_GETCHECK answers it.
inline constexpr uint32_t BM_GETCHECK = 0x00F0;
inline constexpr uint32_t BM_SETCHECK = 0x00F1;

// Codes carried by a command from a child to its parent.
inline constexpr int BN_CLICKED = 0;
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
// A list view's selection changed by the user's click or key.
inline constexpr int LVN_ITEMCHANGED = -101;

// A scroll bar tells its parent what the user asked for: wParam = one of the SB_
// codes, lParam = the position the code carries (the dragged position for the two
// thumb codes, the bar's current position otherwise). The bar does not move itself;
// its owner sets the new position.
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

} // namespace platform
