/*
 * Turns the dialog into line-based text: title, size, hint, the four command controls, the toggle,
 * then every list row with its first three columns. Each text passes through Escaped, so fields
 * stay on their line. A part the dialog lacks gives no line rather than an empty one.
 * WriteStateFile hands the bytes unchanged to ReplaceFile.
 */
#include "mainwindow/StateDump.h"

#include "mainwindow/PelorinDlg.h"
#include "platform/shell/SafeFile.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"

#include <cstdio>

namespace {

// Texts come from the network: a tab or line break in a host name must not forge
// fields or lines of the dump. Backslash escapes keep every other byte as it is.
std::string Escaped(const std::string& text) {
    std::string out;
    // Escapes only lengthen the text, so the input size is a lower bound.
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Four characters of escape plus the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string DescribeDialog(const CPelorinDlg& dialog) {
    std::string out = "title " + Escaped(dialog.Text()) + "\n";
    out += "size " + std::to_string(dialog.GetSize().width) + "x" + std::to_string(dialog.GetSize().height) + "\n";
    if (const CShowTextImageCtrl* hint = dialog.SearchHint())
        out += std::string("hint ") + (hint->IsVisible() ? "shown " : "hidden ") + Escaped(hint->SkinText()) + "\n";
    for (int32_t id : {IDC_CLOSE_BUTTON, IDC_LOGIN_BUTTON, IDC_REFRESH_BUTTON, IDC_STORAGE_BUTTON}) {
        // An id missing from the layout gives no line, so a missing control reads differently from
        // a hidden one.
        if (const platform::Window* control = dialog.FindChild(id)) {
            out += "control " + std::to_string(id) + (control->IsVisible() ? " shown" : " hidden") +
                   (control->IsEnabled() ? " enabled\n" : " disabled\n");
        }
    }
    if (const CCheckBoxButton* toggle = dialog.OtherDevicesToggle())
        out += std::string("other devices ") + (toggle->CheckState() ? "on\n" : "off\n");
    if (const CStandardListCtrl* list = dialog.DeviceList()) {
        for (int32_t row = 0; row < list->ItemCount(); ++row) {
            out += "row " + Escaped(list->ItemText(row, 0)) + "\t" + Escaped(list->ItemText(row, 1)) + "\t" +
                   Escaped(list->ItemText(row, 2)) + (list->IsSelected(row) ? "\tselected\n" : "\n");
        }
    }
    return out;
}

bool WriteStateFile(const std::string& path, const std::string& text) {
    // The length is size(), so embedded zero bytes are written and no terminator is.
    return platform::shell::ReplaceFile(path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}
