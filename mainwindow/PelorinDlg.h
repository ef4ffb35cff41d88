#pragma once

#include "skin/BasicNoneBorderDlg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCheckBoxButton;
class CShowTextImageCtrl;
class CStandardButton;
class CStandardListCtrl;
class DeviceSubscription;
class ShareWindowOpener;
class DeviceTable;
struct DeviceChange;
struct DeviceEntry;

// The window's IDs: the dialog in the layout file and the controls it keeps.
inline constexpr int32_t IDD_SEARCH_DEVICE = 201;
inline constexpr int32_t IDC_CLOSE_BUTTON = 2103;
inline constexpr int32_t IDC_DEVICE_LIST = 2105;
inline constexpr int32_t IDC_SEARCH_HINT = 2106;
inline constexpr int32_t IDC_LOGIN_BUTTON = 2107;
inline constexpr int32_t IDC_REFRESH_BUTTON = 2108;
inline constexpr int32_t IDC_STORAGE_BUTTON = 2109;
// Optional: a layout without it has no toggle and lists the own protocols' devices.
inline constexpr int32_t IDC_OTHER_DEVICES_CHECK = 2110;

// The title a second start of the program looks for.
inline constexpr const char* kMainWindowTitle = "Nimbrel";

enum UiState : int {
    UI_STATE_IDLE = 0,
    UI_STATE_SEARCHING = 1,
    UI_STATE_SEARCH_DONE = 2,
    UI_STATE_ROW_SELECTED = 3,
    UI_STATE_NO_SELECTION = 4,
};

inline constexpr int32_t SEARCH_TIMER_ID = 1;

// What the window needs from the rest of the program. System() is the program's own;
// tests hand in a table of their own and record what would be opened or sent.
struct PelorinDlgServices {
    DeviceTable* table = nullptr;
    std::function<void()> sendSearch;
    // Log In: an http:// address made from a dotted IPv4 address. False when no
    // program could be started for it.
    std::function<bool(const std::string& url)> openUrl;
    // My Storage runs here; null leaves the button without effect.
    ShareWindowOpener* storage = nullptr;
    // Tells the user what went wrong (a message box).
    std::function<void(const std::string& text)> showMessage;
    // Called after every change the user could see; empty when nobody listens.
    std::function<void()> onStateChanged;
    // Whether devices of other protocols are listed at the start, and where the
    // toggle's changes go (their searches, the settings file); empty: nowhere.
    bool otherSources = false;
    std::function<void(bool on)> setOtherSources;

    static PelorinDlgServices System();
};

// The device window: a list of the devices found, kept equal to the device table
// through its change notices (rows come, change and go as the devices do, during a
// search and after it), a countdown of ten seconds after each search, and the
// commands Close, Log In, Refresh and My Storage. Devices seen only by other
// protocols' searches are listed after the own protocols' ones, while the
// toggle for them is on.
class CPelorinDlg : public CBasicNoneBorderDlg {
public:
    explicit CPelorinDlg(PelorinDlgServices services = PelorinDlgServices::System());
    ~CPelorinDlg() override;

    // Creates the window, initialises it and runs it until a command or key ends it.
    int DoModal();
    // Layout, controls, title, list columns, then the first search.
    bool OnInitDialog();

    void SetButtonState(int state);
    void InitDeviceList();
    void FillDeviceList();
    void UpdateDeviceList();
    // Brings the rows in line with the table's changes; the selection stays with its
    // device and in view.
    void ApplyDeviceChanges(const std::vector<DeviceChange>& changes);
    void ShowCountdown(int seconds);
    void SetHintText(const std::string& text);
    // The first selected row, or -1.
    int GetSelectedRow() const;
    bool AreControlsReady() const override;

    void OnCloseClicked();
    void OnLoginClicked();
    void OnRefreshClicked();
    void OnStorageClicked();
    void OnOtherDevicesClicked();
    void OnDeviceListClick();
    void OnDeviceListDblClk();
    intptr_t OnRaiseInstance(intptr_t wParam, intptr_t lParam);

    CStandardListCtrl* DeviceList() const { return m_pDeviceList; }
    CShowTextImageCtrl* SearchHint() const { return m_pSearchHint; }
    // Null when the layout has no toggle.
    CCheckBoxButton* OtherDevicesToggle() const { return m_pOtherDevices; }
    bool ShowsOtherDevices() const { return showOther; }
    int TickCount() const { return m_nTickCount; }

protected:
    void CreateControls() override;
    void OnControlsCreated() override;
    void DrawDialog(platform::Surface& surface) override { DrawSkin(surface); }
    void OnTimer(int32_t id) override;
    void OnCommand(int32_t childId, int32_t code) override;
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

private:
    // Whether the list shows entry now.
    bool IsListed(const DeviceEntry& entry) const;
    // A row for entry: on top, or for a device only other protocols saw, on top of
    // the rows of such devices at the end. Nothing when entry is not listed.
    void AddDeviceRow(const DeviceEntry& entry);
    void SetRowTexts(int32_t row, const DeviceEntry& entry);
    int32_t FindDeviceRow(const DeviceEntry& entry) const;
    void Subscribe();
    void OnDeviceNotice();
    void OnStorageDone();
    // The layout string id with %1 replaced by value; value alone when the layout lacks it.
    std::string LayoutMessage(const std::string& id, const std::string& value) const;
    void ShowMessage(const std::string& text) const;
    // After a search: the hint says so when it found nothing.
    void ShowSearchResult();
    void StateChanged() const;

    PelorinDlgServices services;
    CStandardListCtrl* m_pDeviceList = nullptr;
    CShowTextImageCtrl* m_pSearchHint = nullptr;
    CStandardButton* m_pCloseButton = nullptr;
    CStandardButton* m_pLoginButton = nullptr;
    CStandardButton* m_pRefreshButton = nullptr;
    CStandardButton* m_pStorageButton = nullptr;
    CCheckBoxButton* m_pOtherDevices = nullptr;
    int m_nTickCount = 1;
    bool searching = false;
    bool showOther = false;
    // The addresses of the rows of devices only other protocols saw.
    std::set<std::string, std::less<>> otherRows;
    std::unique_ptr<DeviceSubscription> subscription;
};
