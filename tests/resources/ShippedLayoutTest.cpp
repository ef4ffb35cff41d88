/*
 * Checks that each of the three shipped layout XML resources, written to a temporary data home and
 * read back with ReadLayoutFile for dialog 201 and group Standard, yields exactly the DialogInfo
 * that Expected builds. Variant holds only the values that differ between the English, Simplified
 * and Traditional Chinese files. Expected fills every shared field and the ten control records
 * 2101 to 2110 around those values, keyed by ID. The test also scans the raw XML to confirm that
 * controls appear in ID order, because the ctrlDiscrip arrays are indexed in that order.
 */
#include "layout/LayoutReader.h"
#include "resources/Resources.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// What tells the three variants apart.
struct Variant {
    // Resource ID of this variant's layout XML, looked up under type XML.
    int resource;
    const char* dialogText;
    const char* dialogDiscrip;
    const char* dlgTextColor;
    const char* titlePos; // 2102
    const char* listText; // 2104 and 2105
    const char* hintPos;  // 2106
    const char* hintText; // 2106
    // Texts of controls 2107, 2108 and 2109, in that order.
    std::array<const char*, 3> buttons;
    const char* toggleText; // 2110
    // Descriptions for controls 2101 to 2110 by position. Expected indexes this array with the row
    // index, so its order must match the rows.
    std::array<const char*, 10> ctrlDiscrip;
    // Name, address and type columns; waiting message; nothing found; failed disconnect,
    // failed opening of a share, opener not started.
    std::array<const char*, 8> strings;
};

// Nine descriptions shared by both Chinese variants; the Traditional variant overrides index 2
// only, and its tenth entry is its own.
const char* const kSimplifiedDiscrip[] = {"LOG图片显示",      "对话框标题栏", "关闭按钮", "设备列表标题", "设备列表栏",
                                          "刷新设备提示信息", "登陆按钮",     "刷新按钮", "我的存储按钮"};

// Each entry is read and compared independently. Trailing spaces in strings[3] and the single
// ellipsis character in the English hint are part of the expected values.
const Variant kVariants[] = {
    {150,
     "Search Device",
     "Search Device Windows",
     "244,245,247",
     "30,4,270,25",
     "Device List",
     "10,194,280,15",
     "Searching for devices, please wait\u2026",
     {"Log In", "Refresh", "My Storage"},
     "Other devices",
     {"LOG Image Show", "Dialog Title", "Close Button", "Device List Title", "Device List Show", "", "Log In Button",
      "Refresh Button", "My Storage Button", "Other Devices Check Box"},
     {"Host Name", "IP Address", "Device Type", "Searching for devices, please wait ",
      "No device found. Check cable and firewall.",
      "Could not disconnect %1. Close the programs that use it and try again.",
      "No program on this computer could open %1. Install gvfs-backends and a file manager such as Nautilus or Thunar.",
      "Could not start %1. Install xdg-utils."}},
    {149,
     "Nimbrel",
     "搜索工具窗口",
     "6,65,105",
     "30,4,200,25",
     "设备列表",
     "10,194,224,15",
     "正在刷新设备列表，请等待……",
     {"登录", "刷新", "我的存储"},
     "其他设备",
     {kSimplifiedDiscrip[0], kSimplifiedDiscrip[1], kSimplifiedDiscrip[2], kSimplifiedDiscrip[3], kSimplifiedDiscrip[4],
      kSimplifiedDiscrip[5], kSimplifiedDiscrip[6], kSimplifiedDiscrip[7], kSimplifiedDiscrip[8], "其他设备复选框"},
     {"主机名称", "IP地址", "设备类型", "正在刷新设备列表，请等待 ", "未找到设备。请检查网线和防火墙。",
      "无法断开 %1。请关闭正在使用它的程序后重试。",
      "本机没有能打开 %1 的程序。请安装 gvfs-backends 和文件管理器（如 Nautilus 或 Thunar）。",
      "无法启动 %1。请安装 xdg-utils。"}},
    {151,
     "搜尋裝置",
     "搜索工具窗口",
     "244,245,247",
     "30,4,200,25",
     "裝置清單",
     "10,194,280,15",
     "正在重新整理裝置清單，請稍候……",
     {"登入", "重新整理", "我的儲存空間"},
     "其他裝置",
     {kSimplifiedDiscrip[0], kSimplifiedDiscrip[1], "關閉按钮", kSimplifiedDiscrip[3], kSimplifiedDiscrip[4],
      kSimplifiedDiscrip[5], kSimplifiedDiscrip[6], kSimplifiedDiscrip[7], kSimplifiedDiscrip[8], "其他裝置核取方塊"},
     {"主機名稱", "IP位址", "裝置型號", "正在重新整理裝置清單，請稍候 ", "找不到裝置。請檢查網路線和防火牆。",
      "無法中斷 %1 的連線。請關閉正在使用它的程式後再試一次。",
      "這部電腦上沒有能開啟 %1 的程式。請安裝 gvfs-backends 與檔案管理員（例如 Nautilus 或 Thunar）。",
      "無法啟動 %1。請安裝 xdg-utils。"}},
};

// Parses an x,y,w,h string into a rect; for example 7,7,16,16 gives origin 7,7 and size 16x16. If
// parsing fails, the default Rect is returned.
platform::Rect RectOf(const char* xywh) {
    platform::Rect rect;
    int x, y, w, h;
    if (std::sscanf(xywh, "%d,%d,%d,%d", &x, &y, &w, &h) == 4)
        rect = platform::Rect::FromXYWH(x, y, w, h);
    return rect;
}

// Builds the record ReadLayoutFile must produce. Picture paths resolve under the picture folder
// below base, the data home the XML was written into.
DialogInfo Expected(const Variant& v, const std::string& base) {
    const std::string pictures = base + "/OrvelSearchTools/Picture/";
    DialogInfo info;
    info.DialogID = 201;
    info.DialogBGPath = pictures + "SearchDevice_BlackGround.png";
    info.DialogBGColor = "255,255,255";
    info.DialogBGColorRgb = 0x00FFFFFF;
    info.DlgPaintMode = 8;
    info.DialogText = v.dialogText;
    info.DialogDiscrip = v.dialogDiscrip;
    info.DialogPos = {0, 0, 328, 245};
    info.DlgTextColor = v.dlgTextColor;
    // Only two title colours occur across the variants, so any value other than 6,65,105 is taken
    // as 244,245,247.
    info.DlgTextColorRgb = std::string(v.dlgTextColor) == "6,65,105" ? platform::MakeColorRef(6, 65, 105)
                                                                     : platform::MakeColorRef(244, 245, 247);
    info.DialogFont = "宋体";
    info.DialogFontSize = 12;

    // One row per control, in ID order, matching the position of each entry in
    // Variant::ctrlDiscrip.
    struct Row {
        int32_t id;
        const char* ctrlClass;
        const char* pos;
        const char* image;
        int32_t states, paintMode;
        const char* text;
        platform::Point offset;
        bool darkText;
        int32_t fontSize;
    };
    const Row rows[] = {
        {2101, "ShowImageCtrl", "7,7,16,16", "logo.png", 1, 4, "", {0, 0}, false, 12},
        {2102, "ShowTextCtrl", v.titlePos, "", 1, 4, "Nimbrel", {0, 0}, false, 21},
        {2103, "StandardButton", "300,10,11,11", "close.png", 4, 4, "", {0, 0}, false, 12},
        {2104, "ShowTextImageCtrl", "15,32,100,15", "", 1, 4, v.listText, {13, 2}, false, 12},
        {2105, "StandardListCtrl", "10,50,308,141", "", 1, 1, v.listText, {0, 0}, true, 12},
        {2106, "ShowTextImageCtrl", v.hintPos, "Brush.png", 1, 4, v.hintText, {15, 1}, false, 12},
        {2107, "StandardButton", "18,210,79,23", "ButtonMax.png", 4, 4, v.buttons[0], {0, 6}, false, 12},
        {2108, "StandardButton", "127,210,79,23", "ButtonMax.png", 4, 4, v.buttons[1], {0, 6}, false, 12},
        {2109, "StandardButton", "228,210,79,23", "ButtonMax.png", 4, 4, v.buttons[2], {0, 6}, false, 12},
        {2110, "CheckBoxButton", "214,33,104,15", "CheckBox.png", 8, 4, v.toggleText, {15, 1}, false, 12},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        CtrlInfo ctrl;
        ctrl.CtrlID = row.id;
        // A control without an image expects base itself as its path, not an empty string.
        ctrl.CtrlBGPath = *row.image ? pictures + row.image : base;
        ctrl.CtrlBGStatusCount = row.states;
        ctrl.CtrlBGColor = "255,255,255";
        ctrl.CtrlBGColorRgb = 0x00FFFFFF;
        ctrl.CtrlBorderColor = "126,157,185";
        // Packed colours hold red in the low byte: 126,157,185 becomes 0x00B99D7E, and white
        // becomes 0x00FFFFFF.
        ctrl.CtrlBorderColorRgb = 0x00B99D7E;
        ctrl.CtrlPaintMode = row.paintMode;
        ctrl.CtrlClass = row.ctrlClass;
        // Only the list control 2105 carries a different style value.
        ctrl.CtrlStyle = row.id == 2105 ? 0x50000001 : 0x50000000;
        ctrl.CtrlDiscrip = v.ctrlDiscrip[i];
        ctrl.CtrlText = row.text;
        // Text colour is dark for the list, white for the logo 2101, and light for every other
        // control. The string and packed forms must agree.
        ctrl.CtrlTextColor = row.darkText ? "6,65,105" : row.id == 2101 ? "255,255,255" : "244,245,247";
        ctrl.CtrlTextColorRgb = row.darkText     ? platform::MakeColorRef(6, 65, 105)
                                : row.id == 2101 ? 0x00FFFFFF
                                                 : platform::MakeColorRef(244, 245, 247);
        ctrl.CtrlTextOffSet = row.offset;
        ctrl.CtrlFont = "宋体";
        ctrl.CtrlFontSize = row.fontSize;
        ctrl.CtrlPosType = 3;
        ctrl.CtrlPos = RectOf(row.pos);
        ctrl.CtrlShow = 5;
        info.ctrlInfoMap[row.id] = ctrl;
    }
    // Eleven entries, matching the size asserted in the test.
    info.stringInfoMap = {
        {"SEARCH_DEVICE_LIST_ITEM_NAME", v.strings[0]},
        {"SEARCH_DEVICE_LIST_ITEM_IP", v.strings[1]},
        {"SEARCH_DEVICE_LIST_ITEM_TYPE", v.strings[2]},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_NAME", "宋体"},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_SIZE", "12"},
        {"SEARCH_DEVICE_LIST_HEADER_FONT_COLOR", "244,245,247"},
        {"SEARCH_DEVICE_WATI_TIME_WARNING", v.strings[3]},
        {"SEARCH_DEVICE_NONE_FOUND", v.strings[4]},
        {"STORAGE_DISCONNECT_FAILED", v.strings[5]},
        {"STORAGE_OPEN_FAILED", v.strings[6]},
        {"OPENER_START_FAILED", v.strings[7]},
    };
    return info;
}

} // namespace

TEST(ShippedLayouts, ReadIntoTheRecordsOfEachVariant) {
    // ScopedDataHome supplies the temporary directory; base is used both to write the XML and to
    // build the expected paths.
    ScopedDataHome home;
    const std::string base = home.Path().string();
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.resource);
        const resources::Bytes bytes = *resources::FindResource(variant.resource, "XML");
        const std::string path = base + "/layout.xml";
        // Every variant overwrites the same layout.xml before it is read.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

        // The records are kept by ID; the file itself lists the controls in ID order,
        // which the descriptions above follow.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::vector<int> fileOrder;
        // Finds each CtrlID=" attribute, and atoi reads the digits just after its 8 characters;
        // for example, CtrlID="2101" gives 2101.
        for (size_t at = text.find("CtrlID=\""); at != text.npos; at = text.find("CtrlID=\"", at + 1))
            fileOrder.push_back(std::atoi(text.data() + at + 8));
        EXPECT_EQ(fileOrder, (std::vector<int>{2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110}));

        DialogInfo info;
        ASSERT_TRUE(ReadLayoutFile(info, path, 201, "Standard"));
        const DialogInfo expected = Expected(variant, base);
        // The size checks catch extra records, which the per-ID comparison below would miss.
        ASSERT_EQ(info.ctrlInfoMap.size(), 10u);
        ASSERT_EQ(info.stringInfoMap.size(), 11u);
        // Single fields are checked first so that a mismatch names the field; whole-record
        // equality then covers the rest.
        for (const auto& [id, ctrl] : expected.ctrlInfoMap) {
            EXPECT_EQ(info.ctrlInfoMap[id].CtrlText, ctrl.CtrlText) << id;
            EXPECT_EQ(info.ctrlInfoMap[id].CtrlDiscrip, ctrl.CtrlDiscrip) << id;
            EXPECT_EQ(info.ctrlInfoMap[id].CtrlPos, ctrl.CtrlPos) << id;
            EXPECT_TRUE(info.ctrlInfoMap[id] == ctrl) << id;
        }
        EXPECT_EQ(info.stringInfoMap, expected.stringInfoMap);
        EXPECT_EQ(info.DialogText, expected.DialogText);
        // The whole-record comparison covers the dialog-level fields not checked one by one.
        EXPECT_TRUE(info == expected);
    }
}
