/*
 * Plain records of one window's layout: DialogInfo holds the dialog's own fields plus its controls
 * keyed by CtrlID and its strings keyed by StringID. Colours are kept both as the layout text and
 * as the value parsed from it.
 */
#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

#include <cstdint>
#include <map>
#include <string>

// The records one window's layout is read into. Texts are UTF-8.

struct CtrlInfo {
    int32_t CtrlID = 0;
    std::string CtrlBGPath;
    int32_t CtrlBGStatusCount = 0;
    std::string CtrlBGColor;
    // The parsed value is 0x00BBGGRR, taken from the text in CtrlBGColor; the same pairing holds
    // for the other Rgb fields.
    platform::ColorRef CtrlBGColorRgb = 0;
    std::string CtrlBorderColor;
    platform::ColorRef CtrlBorderColorRgb = 0;
    int32_t CtrlPaintMode = 0;
    std::string CtrlClass;
    // The OR of the style names ParseStyle found in the CtrlStyle text.
    uint32_t CtrlStyle = 0;
    std::string CtrlDiscrip;
    std::string CtrlText;
    std::string CtrlTextColor;
    platform::ColorRef CtrlTextColorRgb = 0;
    platform::Point CtrlTextOffSet;
    std::string CtrlFont;
    int32_t CtrlFontSize = 0;
    int32_t CtrlPosType = 0;
    // Right and bottom are edges (left plus width, top plus height), not sizes.
    platform::Rect CtrlPos;
    int32_t CtrlShow = 0;
    // Defaulted equality compares every member in order.
    friend bool operator==(const CtrlInfo&, const CtrlInfo&) = default;
};

using CtrlInfoMap = std::map<int32_t, CtrlInfo>;

struct StringInfo {
    std::string StringID;
    std::string StringValue;
    friend bool operator==(const StringInfo&, const StringInfo&) = default;
};

using StringInfoMap = std::map<std::string, std::string>;

struct DialogInfo {
    int32_t DialogID = 0;
    std::string DialogBGPath;
    std::string DialogBGColor;
    platform::ColorRef DialogBGColorRgb = 0;
    int32_t DlgPaintMode = 0;
    std::string DialogText;
    std::string DialogDiscrip;
    platform::Rect DialogPos;
    std::string DlgTextColor;
    platform::ColorRef DlgTextColorRgb = 0;
    platform::Point DlgTextOffSet;
    std::string DialogFont;
    int32_t DialogFontSize = 0;
    // Ordered by CtrlID, so controls iterate in ascending id order and not in document order.
    CtrlInfoMap ctrlInfoMap;
    StringInfoMap stringInfoMap;
    friend bool operator==(const DialogInfo&, const DialogInfo&) = default;
};
