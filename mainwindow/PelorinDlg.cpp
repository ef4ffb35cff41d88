#include "mainwindow/PelorinDlg.h"

#include "discovery/DeviceTable.h"
#include "discovery/SearchCoordinator.h"
#include "mainwindow/ShareWindowOpener.h"
#include "mainwindow/StorageAccess.h"
#include "platform/netconn/SystemStoragePlatform.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Launcher.h"
#include "resources/Resources.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <string_view>

namespace {

constexpr const char* kLayoutRelativePath = "\\OrvelSearchTools\\WndLayoutInfo.xml";
constexpr const char* kLayoutGroup = "Standard";
constexpr std::chrono::milliseconds kSearchTimerPeriod{1000};
constexpr int kCountdownSeconds = 10;
constexpr float kHeaderHeightScale = 0.8f;

// A file of the installed picture folder.
std::string PicturePath(std::string_view file) {
    const std::string base = platform::shell::GetCommonTemplatesPath();
    return platform::shell::JoinLayoutPath(base, std::string("\\OrvelSearchTools\\Picture") + std::string(file));
}

// The leading decimal digits of text; 0 when it starts with none.
int32_t LeadingNumber(std::string_view text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    }
    return int32_t(value);
}

// What each UI state does to one control; Keep leaves it as it is.
enum Change : int8_t { Keep = -1, Off = 0, On = 1 };
struct StateRow {
    Change hint, close, login, refresh, storage;
};
constexpr StateRow kStateTable[] = {
    /* UI_STATE_IDLE */ {Off, On, Off, On, Off},
    /* UI_STATE_SEARCHING */ {On, Keep, Off, Off, Off},
    /* UI_STATE_SEARCH_DONE */ {Off, Keep, Keep, On, Keep},
    /* UI_STATE_ROW_SELECTED */ {Keep, Keep, On, Keep, On},
    /* UI_STATE_NO_SELECTION */ {Keep, Keep, Off, Keep, Off},
};

void EnableIf(platform::Window* control, Change change) {
    if (control && change != Keep)
        control->Enable(change == On);
}

} // namespace

PelorinDlgServices PelorinDlgServices::System() {
    PelorinDlgServices services;
    services.table = &GetDeviceTable();
    services.sendSearch = [] { SendSearchDeviceCommand(); };
    services.openUrl = [](const std::string& url) { platform::OpenUrl(url); };
    services.openStorage = [](const std::string& address) {
        OpenDeviceStorage(platform::SystemStoragePlatform::Instance(), ShareWindowOpener::Instance(), address);
    };
    return services;
}

CPelorinDlg::CPelorinDlg(PelorinDlgServices services) : services(std::move(services)) {
    SetMaskBitmap(PicturePath("\\SearchDevice_BlackGround.bmp"));
}

CPelorinDlg::~CPelorinDlg() = default;

int CPelorinDlg::DoModal() {
    if (!Create())
        return platform::kModalFailed;
    OnInitDialog();
    return RunModal();
}

bool CPelorinDlg::OnInitDialog() {
    if (platform::Backend* backend = platform::Backend::Current()) {
        // The first frame does not need it: the icon goes once the window is on screen.
        backend->PostIdle([self = Track()] {
            if (auto* window = static_cast<CPelorinDlg*>(self.Get()))
                window->SetIcon(resources::WindowIcon());
        });
    }
    LoadLayoutRelative(kLayoutRelativePath, IDD_SEARCH_DEVICE, kLayoutGroup);
    SetButtonState(UI_STATE_IDLE);
    SetText(kMainWindowTitle);
    if (platform::Backend* backend = platform::Backend::Current()) {
        // The layout gives only a size: open in the middle of the screen.
        const platform::Size screen = backend->ScreenSize();
        const platform::Size size = GetSize();
        Move(platform::Rect::FromXYWH((screen.width - size.width) / 2, (screen.height - size.height) / 2,
                                      size.width, size.height));
    }
    InitDeviceList();
    FillDeviceList();
    OnRefreshClicked();
    StateChanged();
    return true;
}

void CPelorinDlg::CreateControls() {
    m_pDeviceList = nullptr;
    m_pSearchHint = nullptr;
    m_pCloseButton = m_pLoginButton = m_pRefreshButton = m_pStorageButton = nullptr;
    CreateControlsFromFactory(*this);
}

void CPelorinDlg::OnControlsCreated() {
    m_pDeviceList = FindListCtrl<CStandardListCtrl>(IDC_DEVICE_LIST);
    m_pSearchHint = FindDisplayCtrl<CShowTextImageCtrl>(IDC_SEARCH_HINT);
    m_pCloseButton = FindButton<CStandardButton>(IDC_CLOSE_BUTTON);
    m_pRefreshButton = FindButton<CStandardButton>(IDC_REFRESH_BUTTON);
    m_pLoginButton = FindButton<CStandardButton>(IDC_LOGIN_BUTTON);
    m_pStorageButton = FindButton<CStandardButton>(IDC_STORAGE_BUTTON);
}

bool CPelorinDlg::AreControlsReady() const {
    return m_pDeviceList && m_pSearchHint && m_pCloseButton && m_pLoginButton && m_pRefreshButton &&
           m_pStorageButton;
}

void CPelorinDlg::SetButtonState(int state) {
    if (state < 0 || state >= int(std::size(kStateTable)))
        return;
    const StateRow& row = kStateTable[state];
    if (m_pSearchHint && row.hint != Keep)
        m_pSearchHint->Show(row.hint == On);
    EnableIf(m_pCloseButton, row.close);
    EnableIf(m_pLoginButton, row.login);
    EnableIf(m_pRefreshButton, row.refresh);
    EnableIf(m_pStorageButton, row.storage);
}

void CPelorinDlg::InitDeviceList() {
    if (!AreControlsReady())
        return;
    CStandardListCtrl& list = *m_pDeviceList;
    list.SetExtendedStyle(list.ExtendedStyle() | platform::LVS_EX_GRIDLINES | platform::LVS_EX_SUBITEMIMAGES |
                          platform::LVS_EX_FULLROWSELECT);
    CStandardHeaderCtrl& header = list.Header();
    header.SetBGImage(PicturePath("\\headerbackground.png"), 1, 0, 0);
    header.SetClipImage(PicturePath("\\headerclip.png"));
    list.SetHeaderFont(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                       LeadingNumber(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_SIZE")));
    list.SetHeaderTextColor(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_COLOR"));
    header.SetHeightScale(kHeaderHeightScale);
    list.InsertColumn(0, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_NAME"), platform::ColumnAlign::Left, 96);
    list.InsertColumn(1, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_IP"), platform::ColumnAlign::Center, 122);
    list.InsertColumn(2, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_TYPE"), platform::ColumnAlign::Center, 88);
}

void CPelorinDlg::AddDeviceRow(const DeviceEntry& entry) {
    m_pDeviceList->InsertItem(0, "");
    m_pDeviceList->SetItemText(0, 0, std::string(DeviceText(entry.host_name)));
    m_pDeviceList->SetItemText(0, 1, std::string(DeviceText(entry.ip_address)));
    m_pDeviceList->SetItemText(0, 2, std::string(DeviceText(entry.product)));
}

void CPelorinDlg::FillDeviceList() {
    if (!AreControlsReady())
        return;
    m_pDeviceList->DeleteAllItems();
    for (const DeviceEntry& entry : services.table->CopyDevices())
        AddDeviceRow(entry);
}

void CPelorinDlg::UpdateDeviceList() {
    if (!AreControlsReady())
        return;
    if (m_pDeviceList->ItemCount() == 0) {
        FillDeviceList();
        return;
    }
    std::set<std::string, std::less<>> listed;
    for (int32_t row = 0; row < m_pDeviceList->ItemCount(); ++row)
        listed.insert(m_pDeviceList->ItemText(row, 1));
    for (const DeviceEntry& entry : services.table->CopyDevices()) {
        if (listed.insert(std::string(DeviceText(entry.ip_address))).second)
            AddDeviceRow(entry);
    }
}

void CPelorinDlg::ShowCountdown(int seconds) {
    SetHintText(GetLayoutString("SEARCH_DEVICE_WATI_TIME_WARNING") + std::to_string(seconds) + "s...");
}

void CPelorinDlg::SetHintText(const std::string& text) {
    auto* hint = FindDisplayCtrl<CShowTextImageCtrl>(IDC_SEARCH_HINT);
    if (!hint)
        return;
    hint->SetText(text, hint->TextOffSet().x, hint->TextOffSet().y);
    hint->Invalidate();
}

int CPelorinDlg::GetSelectedRow() const {
    if (!AreControlsReady())
        return -1;
    return m_pDeviceList->NextSelected(-1);
}

void CPelorinDlg::OnTimer(int32_t id) {
    if (id != SEARCH_TIMER_ID)
        return;
    if (m_nTickCount == kCountdownSeconds) {
        KillTimer(SEARCH_TIMER_ID);
        m_nTickCount = 1;
        SetButtonState(UI_STATE_SEARCH_DONE);
    } else {
        UpdateDeviceList();
        ShowCountdown(kCountdownSeconds - m_nTickCount);
        ++m_nTickCount;
    }
    StateChanged();
}

void CPelorinDlg::OnCloseClicked() { OnCancel(); }

void CPelorinDlg::OnLoginClicked() {
    const int row = GetSelectedRow();
    if (row == -1)
        return;
    const std::string& address = m_pDeviceList->ItemText(row, 1);
    // The list shows what devices sent; only a plain address may reach the opener.
    if (IsCanonicalIPv4(address) && services.openUrl)
        services.openUrl("http://" + address);
}

void CPelorinDlg::OnRefreshClicked() {
    if (!AreControlsReady())
        return;
    m_pDeviceList->DeleteAllItems();
    services.table->ClearDevices();
    if (services.sendSearch)
        services.sendSearch();
    ShowCountdown(kCountdownSeconds);
    SetButtonState(UI_STATE_SEARCHING);
    SetTimer(SEARCH_TIMER_ID, kSearchTimerPeriod);
}

void CPelorinDlg::OnStorageClicked() {
    const int row = GetSelectedRow();
    if (row != -1 && services.openStorage)
        services.openStorage(m_pDeviceList->ItemText(row, 1));
}

void CPelorinDlg::OnDeviceListClick() {
    SetButtonState(GetSelectedRow() == -1 ? UI_STATE_NO_SELECTION : UI_STATE_ROW_SELECTED);
}

void CPelorinDlg::OnDeviceListDblClk() {
    if (GetSelectedRow() != -1)
        OnLoginClicked();
}

intptr_t CPelorinDlg::OnRaiseInstance(intptr_t, intptr_t) {
    Raise();
    return 0;
}

void CPelorinDlg::OnCommand(int32_t childId, int32_t code) {
    // The window's command map: which control's notification runs which handler.
    struct Route {
        int32_t id;
        int32_t code;
        void (CPelorinDlg::*handler)();
    };
    static constexpr Route kRoutes[] = {
        {IDC_CLOSE_BUTTON, platform::BN_CLICKED, &CPelorinDlg::OnCloseClicked},
        {IDC_LOGIN_BUTTON, platform::BN_CLICKED, &CPelorinDlg::OnLoginClicked},
        {IDC_REFRESH_BUTTON, platform::BN_CLICKED, &CPelorinDlg::OnRefreshClicked},
        {IDC_STORAGE_BUTTON, platform::BN_CLICKED, &CPelorinDlg::OnStorageClicked},
        {IDC_DEVICE_LIST, platform::NM_CLICK, &CPelorinDlg::OnDeviceListClick},
        {IDC_DEVICE_LIST, platform::NM_DBLCLK, &CPelorinDlg::OnDeviceListDblClk},
    };
    for (const Route& route : kRoutes) {
        if (route.id == childId && route.code == code) {
            const Tracker self = Track();
            (this->*route.handler)();
            if (self.Alive())
                StateChanged();
            return;
        }
    }
}

intptr_t CPelorinDlg::OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (message == platform::WM_RAISE_INSTANCE)
        return OnRaiseInstance(wParam, lParam);
    return CBasicNoneBorderDlg::OnMessage(message, wParam, lParam);
}

void CPelorinDlg::StateChanged() const {
    if (services.onStateChanged)
        services.onStateChanged();
}
