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

// Codes carried by a command from a child to its parent.
inline constexpr int BN_CLICKED = 0;
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;

} // namespace platform
