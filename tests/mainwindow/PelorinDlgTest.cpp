#include "mainwindow/PelorinDlg.h"

#include "app/DataInstall.h"
#include "discovery/DeviceTable.h"
#include "mainwindow/StateDump.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::Point;

namespace {

struct Device {
    std::string host, address, product;
};

DeviceEntry Entry(const Device& device) {
    DeviceEntry entry;
    InitDeviceEntry(entry);
    SetDeviceText(entry.host_name, device.host);
    SetDeviceText(entry.ip_address, device.address);
    SetDeviceText(entry.product, device.product);
    SetDeviceText(entry.device_id, "uuid:" + device.address);
    entry.kind = DEVICE_KIND_RESPONSE;
    return entry;
}

const Device A{"nas-a", "192.168.1.20", "NAS-100"};
const Device B{"nas-b", "192.168.1.21", "NAS-200"};
const Device C{"disk-c", "192.168.1.2", "WiDisk"};

// The main window on the headless backend with the shipped English layout, a device
// table of its own, and recorders in place of the search and the openers.
class MainWindow : public skin::test::HeadlessTest {
protected:
    void SetUp() override { skin::test::InstallShippedEnglish(temp); }

    PelorinDlgServices Services() {
        PelorinDlgServices services;
        services.table = &table;
        services.sendSearch = [this] { ++searches; };
        services.openUrl = [this](const std::string& url) { urls.push_back(url); };
        services.openStorage = [this](const std::string& address) { storages.push_back(address); };
        return services;
    }
    void Open() {
        dialog = std::make_unique<CPelorinDlg>(Services());
        ASSERT_TRUE(dialog->Create());
        dialog->OnInitDialog();
        dialog->Show(true);
        backend.Flush();
    }
    // Removes every element of the installed layout that begins with start, then opens
    // the window on what is left.
    void OpenWithout(const std::string& start) {
        std::ifstream in(GetLayoutFilePath());
        std::string xml{std::istreambuf_iterator<char>(in), {}};
        for (size_t at = xml.find(start); at != std::string::npos; at = xml.find(start, at))
            xml.erase(at, xml.find("/>", at) + 2 - at);
        std::ofstream(GetLayoutFilePath(), std::ios::trunc) << xml;
        Open();
    }

    CStandardListCtrl& List() const { return *dialog->DeviceList(); }
    std::vector<std::string> Addresses() const {
        std::vector<std::string> out;
        for (int32_t row = 0; row < List().ItemCount(); ++row)
            out.push_back(List().ItemText(row, 1));
        return out;
    }
    bool Enabled(int32_t id) const { return dialog->FindChild(id)->IsEnabled(); }
    bool HintShown() const { return dialog->SearchHint()->IsVisible(); }
    std::string HintText() const { return dialog->SearchHint()->SkinText(); }
    // The middle of a row, in the window's coordinates.
    Point RowPoint(int32_t row) const {
        const platform::Rect r = List().ItemRect(row);
        return List().ClientToParent({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    Point EmptyListPoint() const {
        const platform::Rect area = List().RowsArea();
        return List().ClientToParent({area.left + 20, area.bottom - 3});
    }
    Point ButtonPoint(int32_t id) const {
        const platform::Rect r = dialog->FindChild(id)->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void RunCountdown() { backend.Advance(10s); }

    DeviceTable table;
    int searches = 0;
    std::vector<std::string> urls;
    std::vector<std::string> storages;
    std::unique_ptr<CPelorinDlg> dialog;
};

TEST_F(MainWindow, OpensShapedTitledEmptyAndSearching) {
    table.AddOrUpdateDevice(Entry(A)); // an old search's device is forgotten at once
    Open();
    EXPECT_EQ(dialog->Text(), "Nimbrel");
    EXPECT_EQ(backend.StateOf(*dialog).title, "Nimbrel");
    EXPECT_EQ(dialog->GetSize(), (platform::Size{328, 245}));
    EXPECT_TRUE(backend.StateOf(*dialog).shaped);
    std::vector<platform::Size> icons;
    for (int32_t size : {16, 24, 32, 48, 64, 128, 256})
        icons.push_back({size, size});
    EXPECT_EQ(backend.StateOf(*dialog).iconSizes, icons);
    ASSERT_TRUE(dialog->AreControlsReady());
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(table.CopyDevices().empty());
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(HintText(), "Searching new devices,please wait10s...");
    EXPECT_TRUE(Enabled(IDC_CLOSE_BUTTON));
    for (int32_t id : {IDC_LOGIN_BUTTON, IDC_REFRESH_BUTTON, IDC_STORAGE_BUTTON})
        EXPECT_FALSE(Enabled(id)) << id;

    ASSERT_EQ(List().ColumnCount(), 3);
    const struct {
        const char* heading;
        platform::ColumnAlign align;
        int32_t width;
    } columns[] = {{"Host Name", platform::ColumnAlign::Left, 96},
                   {"IP Address", platform::ColumnAlign::Center, 122},
                   {"Devcie Type", platform::ColumnAlign::Center, 88}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(List().Column(i).heading, columns[i].heading);
        EXPECT_EQ(List().Column(i).align, columns[i].align);
        EXPECT_EQ(List().Column(i).width, columns[i].width);
    }
    EXPECT_EQ(List().ExtendedStyle() & 0x23u, 0x23u);
    EXPECT_FLOAT_EQ(List().Header().HeightScale(), 0.8f);
    EXPECT_EQ(List().Header().ClipWidth(), 1);
}

TEST_F(MainWindow, CountdownListsNewAddressesOnTicksOneToNine) {
    Open();
    for (const Device& d : {A, B, C})
        table.AddOrUpdateDevice(Entry(d));
    backend.Advance(999ms);
    EXPECT_EQ(List().ItemCount(), 0);
    backend.Advance(1ms);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address}));
    EXPECT_EQ(HintText(), "Searching new devices,please wait9s...");

    // Same address, new texts: the row stays as it was. A new device goes on top.
    table.AddOrUpdateDevice(Entry({"renamed", A.address, "NAS-100"}));
    table.AddOrUpdateDevice(Entry({"late", "10.0.0.9", "X"}));
    backend.Advance(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.9", C.address, B.address, A.address}));
    EXPECT_EQ(List().ItemText(3, 0), "nas-a");

    backend.Advance(7s);
    EXPECT_EQ(HintText(), "Searching new devices,please wait1s...");
    EXPECT_TRUE(HintShown());
    table.AddOrUpdateDevice(Entry({"too-late", "10.0.0.10", "X"})); // at 9 s: after the last update
    backend.Advance(1s);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(List().ItemCount(), 4);
    EXPECT_EQ(dialog->TickCount(), 1);
    EXPECT_TRUE(Enabled(IDC_REFRESH_BUTTON));
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_FALSE(Enabled(IDC_STORAGE_BUTTON));
    // The countdown is over: no timer wakes the window any more.
    backend.Advance(30s);
    EXPECT_EQ(List().ItemCount(), 4);
    EXPECT_EQ(backend.Timers().NextDeadline(), std::nullopt);

    backend.Click(*dialog, ButtonPoint(IDC_REFRESH_BUTTON));
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(table.CopyDevices().empty());
    EXPECT_EQ(HintText(), "Searching new devices,please wait10s...");
    EXPECT_FALSE(Enabled(IDC_REFRESH_BUTTON));
    table.AddOrUpdateDevice(Entry({"too-late", "10.0.0.10", "X"}));
    backend.Advance(1s);
    EXPECT_EQ(Addresses(), std::vector<std::string>{"10.0.0.10"});
}

TEST_F(MainWindow, ClicksInTheListEnableTheDeviceCommands) {
    Open();
    for (const Device& d : {A, B, C})
        table.AddOrUpdateDevice(Entry(d));
    RunCountdown();
    ASSERT_EQ(List().ItemCount(), 3);

    backend.Click(*dialog, RowPoint(1));
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    EXPECT_TRUE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_TRUE(Enabled(IDC_STORAGE_BUTTON));
    backend.Advance(1s); // no double click

    backend.Click(*dialog, ButtonPoint(IDC_LOGIN_BUTTON));
    backend.Click(*dialog, ButtonPoint(IDC_STORAGE_BUTTON));
    EXPECT_EQ(urls, std::vector<std::string>{"http://" + B.address});
    EXPECT_EQ(storages, std::vector<std::string>{B.address});

    backend.Click(*dialog, EmptyListPoint());
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_FALSE(Enabled(IDC_STORAGE_BUTTON));
    backend.Advance(1s);

    // A double click on empty space does nothing; on a row it logs in.
    backend.Click(*dialog, EmptyListPoint());
    backend.Click(*dialog, EmptyListPoint());
    EXPECT_EQ(urls.size(), 1u);
    backend.Advance(1s);
    backend.Click(*dialog, RowPoint(0));
    backend.Click(*dialog, RowPoint(0));
    EXPECT_EQ(urls, (std::vector<std::string>{"http://" + B.address, "http://" + C.address}));
}

TEST_F(MainWindow, LogInUsesTheFirstSelectedRowAndOnlyAPlainAddress) {
    Open();
    for (const Device& d : {A, B, C, Device{"evil", "1.2.3.4 --new-window", "X"}, Device{"name", "nas.local", "X"}})
        table.AddOrUpdateDevice(Entry(d));
    RunCountdown();
    ASSERT_EQ(List().ItemCount(), 5);
    List().SetSelected(3, true); // B
    List().SetSelected(4, true); // A
    dialog->OnLoginClicked();
    dialog->OnStorageClicked();
    EXPECT_EQ(urls, std::vector<std::string>{"http://" + B.address});
    EXPECT_EQ(storages, std::vector<std::string>{B.address});

    urls.clear();
    for (int32_t row : {0, 1}) { // nas.local, then the address with an option after it
        List().SetSelected(3, false);
        List().SetSelected(4, false);
        List().SetSelected(row, true);
        dialog->OnLoginClicked();
        dialog->OnDeviceListDblClk();
        List().SetSelected(row, false);
    }
    EXPECT_TRUE(urls.empty());
}

TEST_F(MainWindow, WithoutItsControlsTheWindowSendsNothingAndCommandsDoNothing) {
    OpenWithout(R"(<CtrlInfo CtrlID="2105")");
    EXPECT_FALSE(dialog->AreControlsReady());
    EXPECT_EQ(dialog->DeviceList(), nullptr);
    EXPECT_EQ(searches, 0);
    table.AddOrUpdateDevice(Entry(A));
    dialog->OnRefreshClicked();
    dialog->OnLoginClicked();
    dialog->OnStorageClicked();
    dialog->OnDeviceListDblClk();
    dialog->UpdateDeviceList();
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(storages.empty());
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_EQ(table.CopyDevices().size(), 1u);
    EXPECT_EQ(backend.Timers().NextDeadline(), std::nullopt);
    // Still a window that shows what it has and closes.
    EXPECT_EQ(dialog->Text(), "Nimbrel");
}

TEST_F(MainWindow, MissingStringsGiveEmptyTexts) {
    OpenWithout("<StringInfo ");
    ASSERT_TRUE(dialog->AreControlsReady());
    EXPECT_EQ(HintText(), "10s...");
    for (int32_t i = 0; i < List().ColumnCount(); ++i)
        EXPECT_EQ(List().Column(i).heading, "");
    backend.Advance(1s);
    EXPECT_EQ(HintText(), "9s...");
}

TEST_F(MainWindow, ASecondStartRaisesWithoutFocus) {
    Open();
    ASSERT_TRUE(backend.SendToWindowTitled("Nimbrel", platform::WM_RAISE_INSTANCE, 0, 0));
    EXPECT_EQ(backend.StateOf(*dialog).raises, 1);
    EXPECT_EQ(dialog->FocusWindow(), nullptr);
}

TEST_F(MainWindow, CloseEscapeAndEnterEndTheRun) {
    struct Case {
        std::function<void()> input;
        int code;
    } cases[] = {
        {[this] { backend.Click(*dialog, ButtonPoint(IDC_CLOSE_BUTTON)); }, platform::IDCANCEL},
        {[this] { backend.KeyPress(*dialog, platform::Key::Escape); }, platform::IDCANCEL},
        {[this] { backend.KeyPress(*dialog, platform::Key::Enter); }, platform::IDOK},
        {[this] { backend.CloseRequest(*dialog); }, platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        Open();
        backend.Post(c.input);
        EXPECT_EQ(dialog->RunModal(), c.code);
    }
}

TEST_F(MainWindow, KeyboardAloneMovesBetweenControlsAndPressesButtons) {
    Open();
    RunCountdown();
    auto focusId = [this] { return dialog->FocusWindow() ? dialog->FocusWindow()->Id() : 0; };
    std::vector<int32_t> order;
    for (int i = 0; i < 4; ++i) {
        backend.KeyPress(*dialog, platform::Key::Tab);
        order.push_back(focusId());
    }
    // Log In and My Storage are disabled: no stop there.
    EXPECT_EQ(order, (std::vector<int32_t>{IDC_CLOSE_BUTTON, IDC_REFRESH_BUTTON, IDC_DEVICE_LIST, IDC_CLOSE_BUTTON}));
    backend.KeyPress(*dialog, platform::Key::Tab, platform::kShift);
    EXPECT_EQ(focusId(), IDC_DEVICE_LIST);

    // The focus marks: a dotted ring inside the focused button, on the focus row of the list.
    auto& refresh = static_cast<CBasicButton&>(*dialog->FindChild(IDC_REFRESH_BUTTON));
    const platform::Point ring{refresh.GetRect().left + 2, refresh.GetRect().top + 2};
    const platform::Argb unmarked = backend.Snapshot(*dialog).Pixel(ring.x, ring.y);
    backend.KeyPress(*dialog, platform::Key::Tab, platform::kShift);
    ASSERT_EQ(focusId(), IDC_REFRESH_BUTTON);
    const platform::Surface marked = backend.Snapshot(*dialog);
    EXPECT_EQ(marked.Pixel(ring.x, ring.y), refresh.TextColor());
    EXPECT_NE(marked.Pixel(ring.x, ring.y), unmarked);
    EXPECT_NE(marked.Pixel(ring.x + 1, ring.y), refresh.TextColor()) << "the ring is dotted";

    // Space presses Refresh; the focus leaves it as it is disabled for the search.
    const int before = searches;
    backend.KeyPress(*dialog, platform::Key::Space);
    EXPECT_EQ(searches, before + 1);
    EXPECT_FALSE(Enabled(IDC_REFRESH_BUTTON));
    EXPECT_EQ(focusId(), IDC_DEVICE_LIST);
    const platform::Point area = List().ClientToParent({List().RowsArea().left, List().RowsArea().top});
    EXPECT_EQ(backend.Snapshot(*dialog).Pixel(area.x, area.y), List().ItemTextColor()) << "no row: around them all";
    table.OnDeviceFound(Entry(A));
    backend.Advance(1s);
    backend.KeyPress(*dialog, platform::Key::Down);
    const platform::Rect row = List().ItemRect(0);
    const platform::Point rowCorner = List().ClientToParent({row.left, row.top});
    EXPECT_EQ(backend.Snapshot(*dialog).Pixel(rowCorner.x, rowCorner.y), platform::ListView::kSelectedTextColor);

    // Enter on the list still ends the run.
    backend.Post([this] { backend.KeyPress(*dialog, platform::Key::Enter); });
    EXPECT_EQ(dialog->RunModal(), platform::IDOK);
}

TEST_F(MainWindow, StateDumpShowsWhatTheUserSees) {
    Open();
    table.AddOrUpdateDevice(Entry(A));
    table.AddOrUpdateDevice(Entry(B));
    backend.Advance(1s);
    List().SetSelected(1, true);
    EXPECT_EQ(DescribeDialog(*dialog), "title Nimbrel\n"
                                       "size 328x245\n"
                                       "hint shown Searching new devices,please wait9s...\n"
                                       "control 2103 shown enabled\n"
                                       "control 2107 shown disabled\n"
                                       "control 2108 shown disabled\n"
                                       "control 2109 shown disabled\n"
                                       "row nas-b\t192.168.1.21\tNAS-200\n"
                                       "row nas-a\t192.168.1.20\tNAS-100\tselected\n");
    const std::string path = temp.File("state");
    ASSERT_TRUE(WriteStateFile(path, "one\n"));
    ASSERT_TRUE(WriteStateFile(path, "two\n"));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two\n");
}

} // namespace
