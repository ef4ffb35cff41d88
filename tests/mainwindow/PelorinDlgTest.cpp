/*
 * Drives the main window end to end on the headless backend with the shipped English layout. The
 * fixture hands the dialog a device table of its own and recorders for searches, opened URLs,
 * messages and the other-devices choice, while a recording storage platform stands behind the
 * share opener. Tests feed devices through the table, let backend.Flush run pending notices and
 * backend.Advance run timers, and then check rows, buttons, hint text, presented regions and
 * pixels. A test that sets a service itself must do so before Open, because Services only fills
 * the fixture's own fields into the struct.
 */
#include "mainwindow/PelorinDlg.h"

#include "app/DataInstall.h"
#include "discovery/DeviceTable.h"
#include "mainwindow/ShareWindowOpener.h"
#include "mainwindow/StateDump.h"
#include "platform/storage/FileManagers.h"
#include "tests/platform/storage/RecordingStoragePlatform.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::Point;
using platform::VisibleRows;

namespace {

struct Device {
    std::string host, address, product;
};

// The device id is uuid: plus the address, which is why tests remove a device with that pair;
// sources defaults to the own protocols.
DeviceEntry Entry(const Device& device, uint32_t sources = DEVICE_SOURCE_OWN) {
    DeviceEntry entry;
    InitDeviceEntry(entry);
    SetDeviceText(entry.host_name, device.host);
    SetDeviceText(entry.ip_address, device.address);
    SetDeviceText(entry.product, device.product);
    SetDeviceText(entry.device_id, "uuid:" + device.address);
    entry.kind = DEVICE_KIND_RESPONSE;
    entry.sources = sources;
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

    // Writes into the member struct, so a field a test set beforehand, such as onStateChanged,
    // survives. openUrl returns openerStarts, which lets a test make the URL opener fail.
    PelorinDlgServices Services() {
        services.table = &table;
        services.sendSearch = [this] { ++searches; };
        services.openUrl = [this](const std::string& url) {
            urls.push_back(url);
            return openerStarts;
        };
        services.storage = &opener;
        services.showMessage = [this](const std::string& text) { messages.push_back(text); };
        services.otherSources = otherAtStart;
        services.setOtherSources = [this](bool on) { otherChoices.push_back(on); };
        return services;
    }
    // Open asserts that Create succeeds before initialising and showing the window; the final
    // Flush runs what these steps queued before a test looks.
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
        // Each match is cut up to and including the next />, so start must begin a self-closing
        // element; the search resumes at the cut.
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
        // The point is twenty pixels in and three above the bottom of the rows area, which lies
        // below the last row in tests that list only a few devices.
        return List().ClientToParent({area.left + 20, area.bottom - 3});
    }
    Point ButtonPoint(int32_t id) const {
        const platform::Rect r = dialog->FindChild(id)->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Ten seconds is the search countdown the hint starts from.
    void RunCountdown() { backend.Advance(10s); }

    DeviceTable table;
    PelorinDlgServices services;
    int searches = 0;
    std::vector<std::string> urls;
    bool openerStarts = true;
    std::vector<std::string> messages;
    bool otherAtStart = false;
    std::vector<bool> otherChoices;
    // desktop is declared before opener because members are built in declaration order and opener
    // takes it by reference.
    platform::RecordingStoragePlatform desktop;
    ShareWindowOpener opener{desktop};
    // The devices My Storage opened, once its runs have ended.
    std::vector<std::string> Storages() {
        // Waits for the opener's runs so the recorded steps are complete.
        opener.Wait();
        std::vector<std::string> out;
        for (const auto& step : desktop.Steps())
            if (step.size() == 3 && step[1] == "xdg-open")
                out.push_back(step[2].substr(6, step[2].size() - 7)); // smb://ADDRESS/
        return out;
    }
    // Declared last, the dialog is destroyed first, before the table and opener its services point
    // to.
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
    // One search goes out on opening; until the countdown ends, only Close is usable.
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(table.CopyDevices().empty());
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(HintText(), "Searching for devices, please wait 10s...");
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
                   {"Device Type", platform::ColumnAlign::Center, 88}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(List().Column(i).heading, columns[i].heading);
        EXPECT_EQ(List().Column(i).align, columns[i].align);
        EXPECT_EQ(List().Column(i).width, columns[i].width);
    }
    EXPECT_EQ(List().ExtendedStyle() & 0x23u, 0x23u);
    EXPECT_FLOAT_EQ(List().Header().HeightScale(), 0.8f);
    EXPECT_EQ(List().Header().ClipWidth(), 1);
}

TEST_F(MainWindow, ListFollowsTheTableDuringAndAfterTheCountdown) {
    Open();
    for (const Device& d : {A, B, C})
        table.AddOrUpdateDevice(Entry(d));
    backend.Flush(); // the notice, not a tick, brings them in
    // New devices go on top, so the list reads in reverse order of arrival.
    EXPECT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address}));
    EXPECT_EQ(HintText(), "Searching for devices, please wait 10s...");

    // Same address, new texts: the row changes in place. A new device goes on top.
    table.AddOrUpdateDevice(Entry({"renamed", A.address, "NAS-101"}));
    table.AddOrUpdateDevice(Entry({"late", "10.0.0.9", "X"}));
    backend.Flush();
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.9", C.address, B.address, A.address}));
    EXPECT_EQ(List().ItemText(3, 0), "renamed");
    EXPECT_EQ(List().ItemText(3, 2), "NAS-101");

    // Half a second before the end the hint still reads 1s; the device added at that moment is
    // listed by the tick that ends the countdown.
    backend.Advance(9s + 500ms);
    EXPECT_EQ(HintText(), "Searching for devices, please wait 1s...");
    table.AddOrUpdateDevice(Entry({"at-9.5s", "10.0.0.10", "X"}));
    backend.Advance(500ms);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(List().ItemText(0, 1), "10.0.0.10");
    EXPECT_EQ(dialog->TickCount(), 1);
    // Nothing is selected, so of the three commands only Refresh is enabled.
    EXPECT_TRUE(Enabled(IDC_REFRESH_BUTTON));
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_FALSE(Enabled(IDC_STORAGE_BUTTON));
    // The countdown is over: no timer wakes the window any more, yet it still follows.
    EXPECT_EQ(backend.Timers().NextDeadline(), std::nullopt);
    table.AddOrUpdateDevice(Entry({"announced", "10.0.0.11", "Y"}));
    // B is removed by its device id and address after the countdown, and the list still follows.
    table.RemoveDevice("uuid:" + B.address, B.address);
    backend.Flush();
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.11", "10.0.0.10", "10.0.0.9", C.address, A.address}));

    // Refresh empties both the table and the list, restarts the countdown and disables itself
    // until the countdown ends.
    backend.Click(*dialog, ButtonPoint(IDC_REFRESH_BUTTON));
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(table.CopyDevices().empty());
    EXPECT_EQ(HintText(), "Searching for devices, please wait 10s...");
    EXPECT_FALSE(Enabled(IDC_REFRESH_BUTTON));
    table.AddOrUpdateDevice(Entry({"again", "10.0.0.10", "X"}));
    backend.Flush();
    EXPECT_EQ(Addresses(), std::vector<std::string>{"10.0.0.10"});
}

TEST_F(MainWindow, ATickSendsTheHintAndAHoverSendsOneButton) {
    Open();
    // Opening presents the whole client area once.
    EXPECT_EQ(backend.StateOf(*dialog).lastPresented, dialog->ClientRect());
    // With the list empty and with a row in it, a tick sends the hint alone.
    for (bool withRow : {false, true}) {
        if (withRow) {
            table.AddOrUpdateDevice(Entry(A));
            backend.Flush();
            ASSERT_EQ(List().ItemCount(), 1);
        }
        // Presents are counted before the tick, so exactly one can be attributed to it.
        const int presents = backend.StateOf(*dialog).presents;
        const std::string before = HintText();
        backend.Advance(1s);
        EXPECT_NE(HintText(), before);
        // A tick gives one present, and it covers only the hint's rectangle, even with a row
        // listed.
        EXPECT_EQ(backend.StateOf(*dialog).presents, presents + 1);
        EXPECT_EQ(backend.StateOf(*dialog).lastPresented, dialog->SearchHint()->RectInRoot()) << withRow;
    }

    backend.MouseMove(*dialog, ButtonPoint(IDC_CLOSE_BUTTON));
    backend.Advance(10ms); // the hover look comes after the hover delay
    EXPECT_EQ(backend.StateOf(*dialog).lastPresented, dialog->FindChild(IDC_CLOSE_BUTTON)->RectInRoot());
}

TEST_F(MainWindow, SelectionStaysWithItsDeviceAndGoesWhenTheDeviceLeaves) {
    Open();
    for (int i = 0; i < 12; ++i)
        table.AddOrUpdateDevice(Entry({"nas" + std::to_string(i), "10.0.1." + std::to_string(i), "X"}));
    RunCountdown();
    List().EnsureVisible(11);
    backend.Flush();
    const int32_t bottom = 11;
    backend.Click(*dialog, RowPoint(bottom)); // 10.0.1.0, the first one found
    ASSERT_EQ(List().ItemText(dialog->GetSelectedRow(), 1), "10.0.1.0");
    ASSERT_TRUE(Enabled(IDC_LOGIN_BUTTON));

    for (int i = 0; i < 3; ++i)
        table.AddOrUpdateDevice(Entry({"new" + std::to_string(i), "10.0.2." + std::to_string(i), "X"}));
    backend.Flush();
    const int selected = dialog->GetSelectedRow();
    // Three new devices on top push the selection from row 11 to 14; it follows its device.
    ASSERT_EQ(selected, bottom + 3);
    EXPECT_EQ(List().ItemText(selected, 1), "10.0.1.0");
    EXPECT_EQ(List().SelectedCount(), 1);
    // The selected row must lie within the fully visible rows, computed from the list's own scroll
    // position, row height and area.
    const VisibleRows visible = platform::ComputeVisibleRows(List().TopIndex(), List().ItemCount(), List().RowHeight(),
                                                             List().RowsArea().Height());
    EXPECT_GE(selected, visible.first);
    EXPECT_LT(selected, visible.first + visible.full);
    EXPECT_TRUE(Enabled(IDC_LOGIN_BUTTON));

    // Removing the selected device clears the selection and the device commands, while Refresh
    // stays available.
    table.RemoveDevice("uuid:10.0.1.0", "10.0.1.0");
    backend.Flush();
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_FALSE(Enabled(IDC_STORAGE_BUTTON));
    EXPECT_TRUE(Enabled(IDC_REFRESH_BUTTON));
}

TEST_F(MainWindow, SearchThatFindsNothingSaysSoUntilADeviceComes) {
    Open();
    RunCountdown();
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(HintText(), "No device found. Check cable and firewall.");
    table.AddOrUpdateDevice(Entry(A));
    backend.Flush();
    // Any listed device hides the no-device hint; the hint returns once the list is empty again.
    EXPECT_FALSE(HintShown());
    table.RemoveDevice("uuid:" + A.address, A.address);
    backend.Flush();
    EXPECT_TRUE(HintShown());
    backend.Click(*dialog, ButtonPoint(IDC_REFRESH_BUTTON));
    EXPECT_EQ(HintText(), "Searching for devices, please wait 10s...");
}

TEST_F(MainWindow, IdleWindowHasNothingToWakeIt) {
    Open();
    RunCountdown();
    EXPECT_EQ(backend.Timers().NextDeadline(), std::nullopt);
    // No timer is left after the countdown, so sixty idle seconds cause no redraw.
    const int presents = backend.StateOf(*dialog).presents;
    backend.Flush();
    backend.Advance(60s);
    EXPECT_EQ(backend.StateOf(*dialog).presents, presents);
}

TEST_F(MainWindow, ClicksInTheListEnableTheDeviceCommands) {
    Open();
    for (const Device& d : {A, B, C})
        table.AddOrUpdateDevice(Entry(d));
    RunCountdown();
    ASSERT_EQ(List().ItemCount(), 3);

    // Row 1 is B, since C arrived last and sits on top.
    backend.Click(*dialog, RowPoint(1));
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    EXPECT_TRUE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_TRUE(Enabled(IDC_STORAGE_BUTTON));
    backend.Advance(1s); // no double click

    backend.Click(*dialog, ButtonPoint(IDC_LOGIN_BUTTON));
    backend.Click(*dialog, ButtonPoint(IDC_STORAGE_BUTTON));
    // Log In opens the plain http address; My Storage opens the same device through xdg-open on
    // smb.
    EXPECT_EQ(urls, std::vector<std::string>{"http://" + B.address});
    EXPECT_EQ(Storages(), std::vector<std::string>{B.address});

    backend.Click(*dialog, EmptyListPoint());
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_FALSE(Enabled(IDC_STORAGE_BUTTON));
    backend.Advance(1s);

    // A double click on empty space does nothing; on a row it logs in.
    backend.Click(*dialog, EmptyListPoint());
    backend.Click(*dialog, EmptyListPoint());
    EXPECT_EQ(urls.size(), 1u);
    // The pause keeps the empty-space clicks from pairing with the row clicks. Row 0 is C, the
    // newest device.
    backend.Advance(1s);
    backend.Click(*dialog, RowPoint(0));
    backend.Click(*dialog, RowPoint(0));
    EXPECT_EQ(urls, (std::vector<std::string>{"http://" + B.address, "http://" + C.address}));
}

TEST_F(MainWindow, LogInOpensTheDevicesOwnAdminPageWhenKnown) {
    Open();
    DeviceEntry withPage = Entry(A);
    SetAdminUrl(withPage, "http://" + A.address + ":5000/admin/");
    DeviceEntry elsewhere = Entry(B);
    SetAdminUrl(elsewhere, "http://" + C.address + ":5000/");
    for (const DeviceEntry& entry : {withPage, elsewhere, Entry(C)})
        table.AddOrUpdateDevice(entry);
    RunCountdown();
    ASSERT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address}));
    // Rows 2, 1 and 0 are A, B and C. A's own admin page is used; B's page lies on C's address and
    // is passed over for plain http to B; C has no page.
    for (int32_t row : {2, 1, 0}) {
        backend.Click(*dialog, RowPoint(row));
        backend.Click(*dialog, ButtonPoint(IDC_LOGIN_BUTTON));
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"http://" + A.address + ":5000/admin/", "http://" + B.address,
                                              "http://" + C.address}));
}

TEST_F(MainWindow, KeysMoveTheSelectionAndTheButtonsAndTheStateDumpFollow) {
    int changes = 0;
    std::string lastDump;
    // Set before Open, so Services keeps it; each state change records a fresh dump.
    services.onStateChanged = [&] {
        ++changes;
        lastDump = DescribeDialog(*dialog);
    };
    Open();
    for (const Device& d : {A, B, C})
        table.AddOrUpdateDevice(Entry(d));
    RunCountdown();
    backend.Click(*dialog, RowPoint(0));
    backend.Advance(1s);
    using platform::Key;
    const struct {
        Key key;
        int32_t row;
    } steps[] = {{Key::Down, 1}, {Key::End, 2}, {Key::Up, 1}, {Key::Home, 0}, {Key::PageDown, 2}, {Key::PageUp, 0}};
    for (const auto& step : steps) {
        const int before = changes;
        backend.KeyPress(*dialog, step.key);
        EXPECT_EQ(dialog->GetSelectedRow(), step.row) << int(step.key);
        EXPECT_GT(changes, before) << int(step.key);
        // The dump line of the selected row holds its address and type, each behind a tab, then
        // the word selected.
        EXPECT_NE(lastDump.find(List().ItemText(step.row, 1) + "\t" + List().ItemText(step.row, 2) + "\tselected"),
                  std::string::npos)
            << lastDump;
    }
    // Clearing the selection shows in the dump as control 2107 disabled; a Down key afterwards
    // selects a row and enables 2109.
    backend.Click(*dialog, EmptyListPoint());
    EXPECT_NE(lastDump.find("control 2107 shown disabled"), std::string::npos);
    backend.Advance(1s);
    backend.KeyPress(*dialog, platform::Key::Down);
    EXPECT_TRUE(Enabled(IDC_LOGIN_BUTTON));
    EXPECT_TRUE(Enabled(IDC_STORAGE_BUTTON));
    EXPECT_NE(lastDump.find("control 2109 shown enabled"), std::string::npos) << lastDump;
}

TEST_F(MainWindow, FailuresOfTheOpenersAreToldInTheLayoutsLanguage) {
    Open();
    table.AddOrUpdateDevice(Entry(A));
    RunCountdown();
    // SetSelected bypasses the click handlers, so OnLoginClicked is called directly.
    List().SetSelected(0, true);
    // openUrl now reports that the opener did not start.
    openerStarts = false;
    dialog->OnLoginClicked();
    EXPECT_EQ(messages, std::vector<std::string>{"Could not start xdg-open. Install xdg-utils."});

    // My Storage reports when its run ends, on the window's loop.
    messages.clear();
    // A mapped drive of A at /mnt/nas, with a umount result recorded as busy, so My Storage
    // reports that it could not disconnect.
    desktop.mappedDrives = {{A.address, "//" + A.address + "/public", "/mnt/nas"}};
    desktop.results["umount"] = {true, true, 32, "umount: /mnt/nas: target is busy."};
    dialog->OnStorageClicked();
    opener.Wait();
    EXPECT_TRUE(messages.empty()) << "nothing before the loop runs";
    backend.Flush();
    EXPECT_EQ(messages, std::vector<std::string>{"Could not disconnect /mnt/nas (umount: /mnt/nas: target is busy.). "
                                                 "Close the programs that use it and try again."});

    messages.clear();
    desktop.mappedDrives.clear();
    // xdg-open now fails and every known file manager is given an empty result, which leaves no
    // program to open the share.
    desktop.results["xdg-open"] = {true, true, 3, ""};
    for (const platform::FileManager& manager : platform::FileManagers())
        desktop.results[std::string(manager.command)] = {};
    dialog->OnStorageClicked();
    opener.Wait();
    backend.Flush();
    EXPECT_EQ(messages, std::vector<std::string>{"No program on this computer could open smb://192.168.1.20/. Install "
                                                 "gvfs-backends and a file manager such as Nautilus or Thunar."});
}

TEST_F(MainWindow, LogInUsesTheFirstSelectedRowAndOnlyAPlainAddress) {
    Open();
    // The table refuses what is not a plain device address, so no such row reaches a command.
    for (const Device& d : {A, B, C, Device{"evil", "1.2.3.4 --new-window", "X"}, Device{"name", "nas.local", "X"}})
        table.AddOrUpdateDevice(Entry(d));
    RunCountdown();
    ASSERT_EQ(List().ItemCount(), 3);
    List().SetSelected(1, true); // B
    List().SetSelected(2, true); // A
    // With rows 1 and 2 selected, both commands act on row 1, B, alone.
    dialog->OnLoginClicked();
    dialog->OnStorageClicked();
    EXPECT_EQ(urls, std::vector<std::string>{"http://" + B.address});
    EXPECT_EQ(Storages(), std::vector<std::string>{B.address});
}

TEST_F(MainWindow, WithoutItsControlsTheWindowSendsNothingAndCommandsDoNothing) {
    // The element of control 2105 is cut from the layout before opening.
    OpenWithout(R"(<CtrlInfo CtrlID="2105")");
    EXPECT_FALSE(dialog->AreControlsReady());
    EXPECT_EQ(dialog->DeviceList(), nullptr);
    // Without its controls the window sends no search at opening, and none of the commands below
    // send, open, select or touch the table.
    EXPECT_EQ(searches, 0);
    table.AddOrUpdateDevice(Entry(A));
    dialog->OnRefreshClicked();
    dialog->OnLoginClicked();
    dialog->OnStorageClicked();
    dialog->OnDeviceListDblClk();
    dialog->UpdateDeviceList();
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(Storages().empty());
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_EQ(table.CopyDevices().size(), 1u);
    // No countdown timer was started either.
    EXPECT_EQ(backend.Timers().NextDeadline(), std::nullopt);
    // Still a window that shows what it has and closes.
    EXPECT_EQ(dialog->Text(), "Nimbrel");
}

TEST_F(MainWindow, MissingStringsGiveEmptyTexts) {
    OpenWithout("<StringInfo ");
    ASSERT_TRUE(dialog->AreControlsReady());
    // With the strings gone, only the countdown part of the hint remains, and it still ticks.
    EXPECT_EQ(HintText(), "10s...");
    for (int32_t i = 0; i < List().ColumnCount(); ++i)
        EXPECT_EQ(List().Column(i).heading, "");
    backend.Advance(1s);
    EXPECT_EQ(HintText(), "9s...");
}

// A raise only restacks: where the user left the focus and the window, they stay.
TEST_F(MainWindow, ASecondStartRaisesWithoutFocus) {
    Open();
    List().SetFocus();
    const platform::Rect where = backend.StateOf(*dialog).bounds;
    // WM_RAISE_INSTANCE goes to the window found by its title, as a second start would send it.
    ASSERT_TRUE(backend.SendToWindowTitled("Nimbrel", platform::WM_RAISE_INSTANCE, 0, 0));
    EXPECT_EQ(backend.StateOf(*dialog).raises, 1);
    EXPECT_EQ(dialog->FocusWindow(), &List());
    EXPECT_EQ(backend.StateOf(*dialog).bounds, where);
    EXPECT_TRUE(backend.StateOf(*dialog).visible);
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
        // Post queues the input so it runs inside the loop that RunModal starts; each case opens a
        // fresh dialog, since the previous run has ended.
        backend.Post(c.input);
        EXPECT_EQ(dialog->RunModal(), c.code);
    }
}

TEST_F(MainWindow, KeyboardAloneMovesBetweenControlsAndPressesButtons) {
    Open();
    RunCountdown();
    auto focusId = [this] { return dialog->FocusWindow() ? dialog->FocusWindow()->Id() : 0; };
    std::vector<int32_t> order;
    // Five Tabs from the initial focus go once around the enabled stops and back to Close.
    for (int i = 0; i < 5; ++i) {
        backend.KeyPress(*dialog, platform::Key::Tab);
        order.push_back(focusId());
    }
    // Log In and My Storage are disabled: no stop there.
    EXPECT_EQ(order, (std::vector<int32_t>{IDC_CLOSE_BUTTON, IDC_REFRESH_BUTTON, IDC_OTHER_DEVICES_CHECK,
                                           IDC_DEVICE_LIST, IDC_CLOSE_BUTTON}));
    backend.KeyPress(*dialog, platform::Key::Tab, platform::kShift);
    // Shift+Tab goes back one stop, from Close to the list.
    EXPECT_EQ(focusId(), IDC_DEVICE_LIST);

    // The focus marks: a dotted ring inside the focused button, on the focus row of the list.
    auto& refresh = static_cast<CBasicButton&>(*dialog->FindChild(IDC_REFRESH_BUTTON));
    // Two pixels inside the button's corner, where the focus ring is drawn.
    const platform::Point ring{refresh.GetRect().left + 2, refresh.GetRect().top + 2};
    const platform::Argb unmarked = backend.Snapshot(*dialog).Pixel(ring.x, ring.y);
    backend.KeyPress(*dialog, platform::Key::Tab, platform::kShift);
    ASSERT_EQ(focusId(), IDC_OTHER_DEVICES_CHECK);
    backend.KeyPress(*dialog, platform::Key::Tab, platform::kShift);
    ASSERT_EQ(focusId(), IDC_REFRESH_BUTTON);
    const platform::Surface marked = backend.Snapshot(*dialog);
    EXPECT_EQ(marked.Pixel(ring.x, ring.y), refresh.TextColor());
    EXPECT_NE(marked.Pixel(ring.x, ring.y), unmarked);
    EXPECT_NE(marked.Pixel(ring.x + 1, ring.y), refresh.TextColor()) << "the ring is dotted";

    // Space presses Refresh; the focus leaves it as it is disabled for the search.
    const int before = searches;
    // Space presses the focused Refresh, which then disables itself, so the focus moves on to the
    // next stop.
    backend.KeyPress(*dialog, platform::Key::Space);
    EXPECT_EQ(searches, before + 1);
    EXPECT_FALSE(Enabled(IDC_REFRESH_BUTTON));
    EXPECT_EQ(focusId(), IDC_OTHER_DEVICES_CHECK);
    backend.KeyPress(*dialog, platform::Key::Tab);
    EXPECT_EQ(focusId(), IDC_DEVICE_LIST);
    const platform::Point area = List().ClientToParent({List().RowsArea().left, List().RowsArea().top});
    EXPECT_EQ(backend.Snapshot(*dialog).Pixel(area.x, area.y), List().ItemTextColor()) << "no row: around them all";
    // OnDeviceFound feeds the table as a search would; the Advance lets the row be listed before
    // Down selects it.
    table.OnDeviceFound(Entry(A));
    backend.Advance(1s);
    backend.KeyPress(*dialog, platform::Key::Down);
    const platform::Rect row = List().ItemRect(0);
    const platform::Point rowCorner = List().ClientToParent({row.left, row.top});
    // With a row focused, the mark sits on that row in the selected text colour.
    EXPECT_EQ(backend.Snapshot(*dialog).Pixel(rowCorner.x, rowCorner.y), platform::ListView::kSelectedTextColor);

    // Enter on the list still ends the run.
    backend.Post([this] { backend.KeyPress(*dialog, platform::Key::Enter); });
    EXPECT_EQ(dialog->RunModal(), platform::IDOK);
}

TEST_F(MainWindow, StateDumpShowsWhatTheUserSees) {
    Open();
    table.AddOrUpdateDevice(Entry(A));
    table.AddOrUpdateDevice(Entry(B));
    // One second gives one tick: both rows are listed and the hint reads 9s.
    backend.Advance(1s);
    List().SetSelected(1, true);
    // One line per fact, then one line per row with tab-separated host, address and type, and
    // selected on the chosen row.
    EXPECT_EQ(DescribeDialog(*dialog),
              "title Nimbrel\n"
              "size 328x245\n"
              "hint shown Searching for devices, please wait 9s...\n"
              "control 2103 shown enabled\n"
              "control 2107 shown disabled\n"
              "control 2108 shown disabled\n"
              "control 2109 shown disabled\n"
              "other devices off\n"
              "row nas-b\t192.168.1.21\tNAS-200\n"
              "row nas-a\t192.168.1.20\tNAS-100\tselected\n");
    const std::string path = temp.File("state");
    ASSERT_TRUE(WriteStateFile(path, "one\n"));
    // The second write replaces the first instead of appending to it.
    ASSERT_TRUE(WriteStateFile(path, "two\n"));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two\n");
}

// Host names come off the network: they must neither read reversed on screen nor
// forge fields or lines of the state dump, and the dump never writes through a link.
TEST_F(MainWindow, HostileDeviceTextsAreCleanedAndTheDumpStaysOneLinePerRow) {
    Open();
    // The host name starts with a right-to-left override and hides a tab and a newline; the
    // product holds a backslash.
    table.AddOrUpdateDevice(Entry({"\u202Elive\tx\nrow forged", "192.168.1.20", "a\\b"}));
    backend.Advance(1s);
    // The override, tab and newline are dropped, so the texts run together.
    EXPECT_EQ(List().ItemText(0, 0), "livexrow forged");
    const std::string dump = DescribeDialog(*dialog);
    // In the dump the backslash is doubled, and the row stays one line with three fields.
    EXPECT_NE(dump.find("\nrow livexrow forged\t192.168.1.20\ta\\\\b\n"), std::string::npos) << dump;

    const std::string outside = temp.File("outside");
    std::ofstream(outside) << "keep";
    const std::string path = temp.File("state");
    std::filesystem::create_symlink(outside, path);
    // The state path is a link to a file outside; writing replaces the link with a plain file and
    // leaves the target's text as it was.
    ASSERT_TRUE(WriteStateFile(path, dump));
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

// Devices only other protocols' searches saw: listed after the own protocols' ones
// while the toggle is on; a row the own protocols see too stays where it is.
TEST_F(MainWindow, TheOtherDevicesToggleListsThemAfterTheOwnProtocolsDevices) {
    const Device other{"plain-box", "192.168.1.50", "PB-1"}, other2{"smb-host", "192.168.1.51", ""};
    Open();
    auto* toggle = dialog->OtherDevicesToggle();
    ASSERT_NE(toggle, nullptr);
    // The toggle starts unchecked because otherAtStart defaults to false.
    EXPECT_EQ(toggle->CheckState(), 0);
    table.AddOrUpdateDevice(Entry(A));
    // Entry sources record which searches saw a device: other was seen only by SSDP, B by both.
    table.AddOrUpdateDevice(Entry(other, DEVICE_SOURCE_SSDP));
    table.AddOrUpdateDevice(Entry(B, DEVICE_SOURCE_OWN | DEVICE_SOURCE_SSDP));
    RunCountdown();
    // With the toggle off, only devices the own protocols saw are listed.
    EXPECT_EQ(Addresses(), (std::vector<std::string>{B.address, A.address}));

    const int before = searches;
    backend.Click(*dialog, ButtonPoint(IDC_OTHER_DEVICES_CHECK));
    EXPECT_EQ(toggle->CheckState(), 1);
    EXPECT_EQ(otherChoices, std::vector<bool>{true});
    EXPECT_EQ(searches, before + 1) << "the other searches ask at once";
    // Turning the toggle on appends the others' devices after the own protocols' rows.
    EXPECT_EQ(Addresses(), (std::vector<std::string>{B.address, A.address, other.address}));

    // New rows: the own protocols' on top, the others' on top of theirs.
    table.AddOrUpdateDevice(Entry(other2, DEVICE_SOURCE_WSD));
    table.AddOrUpdateDevice(Entry(C));
    backend.Flush();
    EXPECT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address, other2.address, other.address}));
    // other is now seen by the own protocols too; its row keeps its place, while the new DNS-SD
    // device is listed last.
    table.AddOrUpdateDevice(Entry(other, DEVICE_SOURCE_OWN));
    table.AddOrUpdateDevice(Entry({"next", "192.168.1.52", ""}, DEVICE_SOURCE_DNSSD));
    backend.Flush();
    EXPECT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address, other2.address, other.address,
                                                     "192.168.1.52"}))
        << "a row seen by the own protocols too stays; new others' rows go after it";

    // Off: only the rows of devices that only other protocols saw go, with the selection.
    List().SetSelected(3, true); // other2
    // The click handler takes up the selection made in code, which enables Log In.
    dialog->OnDeviceListClick();
    ASSERT_TRUE(Enabled(IDC_LOGIN_BUTTON));
    backend.Click(*dialog, ButtonPoint(IDC_OTHER_DEVICES_CHECK));
    EXPECT_EQ(otherChoices, (std::vector<bool>{true, false}));
    EXPECT_EQ(Addresses(), (std::vector<std::string>{C.address, B.address, A.address, other.address}));
    EXPECT_FALSE(Enabled(IDC_LOGIN_BUTTON));
    // An SSDP-only device that arrives while the toggle is off is not listed.
    table.AddOrUpdateDevice(Entry({"late", "192.168.1.53", ""}, DEVICE_SOURCE_SSDP));
    backend.Flush();
    EXPECT_EQ(List().ItemCount(), 4);
    EXPECT_EQ(searches, before + 1) << "turning off asks nobody";
}

// The remembered choice, the keyboard, what a screen reader is told, and a layout
// from before the toggle: no toggle there, the own protocols' devices only.
TEST_F(MainWindow, TheOtherDevicesToggleStartsAsRememberedAndIsAnAccessibleCheckBox) {
    const Device other{"plain-box", "192.168.1.50", "PB-1"};
    // The remembered choice arrives through services.otherSources, so it is set before Open.
    otherAtStart = true;
    Open();
    auto* toggle = dialog->OtherDevicesToggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->CheckState(), 1);
    EXPECT_TRUE(otherChoices.empty()) << "the start changes nothing";
    table.AddOrUpdateDevice(Entry(other, DEVICE_SOURCE_SSDP));
    backend.Flush();
    EXPECT_EQ(Addresses(), std::vector<std::string>{other.address});
    EXPECT_EQ(toggle->GetAccessibleRole(), platform::AccessibleRole::CheckBox);
    EXPECT_EQ(toggle->AccessibleName(), "Other devices");
    EXPECT_TRUE(toggle->IsAccessibleChecked());
    EXPECT_TRUE(toggle->IsTabStop());

    // The box shows its state: the checked slice, then the unchecked one, at the same spot.
    const platform::Rect box = toggle->GetRect();
    // A point inside the box, compared before and after Space to see that the drawn state changes.
    const platform::Point tick{box.left + 5, box.top + 7};
    const platform::Argb checked = backend.Snapshot(*dialog).Pixel(tick.x, tick.y);
    toggle->SetFocus();
    // Space on the focused toggle turns it off and records the new choice.
    backend.KeyPress(*dialog, platform::Key::Space);
    EXPECT_FALSE(toggle->IsAccessibleChecked());
    EXPECT_EQ(otherChoices, std::vector<bool>{false});
    // Turning the toggle off removes the only row, which SSDP alone had found.
    EXPECT_TRUE(List().ItemCount() == 0);
    EXPECT_NE(backend.Snapshot(*dialog).Pixel(tick.x, tick.y), checked);

    // A layout without the control opens as before; the others' devices stay out.
    OpenWithout("<CtrlInfo CtrlID=\"2110\"");
    // With control 2110 cut from the layout, the controls are still ready, but no toggle exists.
    ASSERT_TRUE(dialog->AreControlsReady());
    EXPECT_EQ(dialog->OtherDevicesToggle(), nullptr);
    EXPECT_FALSE(dialog->ShowsOtherDevices());
    table.AddOrUpdateDevice(Entry(other, DEVICE_SOURCE_SSDP));
    table.AddOrUpdateDevice(Entry(A));
    backend.Flush();
    // The SSDP-only device stays out even though it was added first.
    EXPECT_EQ(Addresses(), std::vector<std::string>{A.address});
    EXPECT_EQ(DescribeDialog(*dialog).find("other devices"), std::string::npos);
}

} // namespace
