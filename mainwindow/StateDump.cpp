#include "mainwindow/StateDump.h"

#include "mainwindow/PelorinDlg.h"
#include "skin/BasicListCtrl.h"
#include "skin/DisplayCtrls.h"

#include <cstdio>
#include <fstream>

std::string DescribeDialog(const CPelorinDlg& dialog) {
    std::string out = "title " + dialog.Text() + "\n";
    out += "size " + std::to_string(dialog.GetSize().width) + "x" + std::to_string(dialog.GetSize().height) + "\n";
    if (const CShowTextImageCtrl* hint = dialog.SearchHint())
        out += std::string("hint ") + (hint->IsVisible() ? "shown " : "hidden ") + hint->SkinText() + "\n";
    for (int32_t id : {IDC_CLOSE_BUTTON, IDC_LOGIN_BUTTON, IDC_REFRESH_BUTTON, IDC_STORAGE_BUTTON}) {
        if (const platform::Window* control = dialog.FindChild(id)) {
            out += "control " + std::to_string(id) + (control->IsVisible() ? " shown" : " hidden") +
                   (control->IsEnabled() ? " enabled\n" : " disabled\n");
        }
    }
    if (const CStandardListCtrl* list = dialog.DeviceList()) {
        for (int32_t row = 0; row < list->ItemCount(); ++row) {
            out += "row " + list->ItemText(row, 0) + "\t" + list->ItemText(row, 1) + "\t" + list->ItemText(row, 2) +
                   (list->IsSelected(row) ? "\tselected\n" : "\n");
        }
    }
    return out;
}

bool WriteStateFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
