/*
 * Runs the device search window: it builds its controls from the layout file, lists devices from
 * the device table and counts down each search with a one-second timer. Buttons follow a state
 * table indexed by UI state. Table changes arrive as notices on a watched descriptor and are
 * applied row by row; without a subscription the timer copies the table instead. Rows are keyed by
 * the cleaned address in column 1, and otherRows marks those seen only by other protocols so they
 * can be kept at the bottom and removed as a block. Outside effects go through the injected
 * services.
 */
#include "mainwindow/PelorinDlg.h"

#include "discovery/Discovery.h"
#include "mainwindow/DataFolder.h"
#include "mainwindow/ShareWindowOpener.h"
#include "mainwindow/StorageAccess.h"
#include "platform/gfx/DisplayText.h"
#include "platform/storage/SystemStoragePlatform.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Launcher.h"
#include "platform/widgets/MessageBox.h"
#include "resources/Resources.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "skin/DisplayCtrls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kLayoutGroup = "Standard";
// With m_nTickCount at 1, which is the value a finished search leaves, the ticks show 9 down to 1
// and the tenth tick ends the search.
constexpr std::chrono::milliseconds kSearchTimerPeriod{1000};
constexpr int kCountdownSeconds = 10;
constexpr float kHeaderHeightScale = 0.8f;

// A file of the installed picture folder.
std::string PicturePath(std::string_view file) {
    // The file name is added to the picture folder, and the result is joined to the data home as a
    // layout path.
    const std::string base = platform::shell::GetDataHomePath();
    return platform::shell::JoinLayoutPath(base, std::string(data_folder::kPictureFolder) + std::string(file));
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
// Rows are indexed by the UI_STATE value, so their order must match those constants. Searching
// shows the hint and disables login, refresh and storage, leaving close alone.
constexpr StateRow kStateTable[] = {
    /* UI_STATE_IDLE */ {Off, On, Off, On, Off},
    /* UI_STATE_SEARCHING */ {On, Keep, Off, Off, Off},
    /* UI_STATE_SEARCH_DONE */ {Off, Keep, Keep, On, Keep},
    /* UI_STATE_ROW_SELECTED */ {Keep, Keep, On, Keep, On},
    /* UI_STATE_NO_SELECTION */ {Keep, Keep, Off, Keep, Off},
};

// Seen only by other protocols' searches; an entry without source bits is the own protocols'.
bool IsOtherOnly(const DeviceEntry& entry) { return (entry.sources & DEVICE_SOURCE_OWN) == 0 && entry.sources != 0; }

// A missing control is skipped.
void EnableIf(platform::Window* control, Change change) {
    if (control && change != Keep)
        control->Enable(change == On);
}

} // namespace

// When the opener throws, storage stays null and the storage actions do nothing; the other hooks
// not set here stay empty.
PelorinDlgServices PelorinDlgServices::System() {
    PelorinDlgServices services;
    services.table = &GetDeviceTable();
    services.sendSearch = [] { SendSearchDeviceCommand(); };
    services.openUrl = [](const std::string& url) { return platform::OpenUrl(url); };
    try {
        services.storage = &ShareWindowOpener::Instance();
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "nimbrel: My Storage is not available (%s)\n", error.what());
    }
    services.showMessage = [](const std::string& text) { platform::ShowMessageBox(text, kMainWindowTitle); };
    return services;
}

CPelorinDlg::CPelorinDlg(PelorinDlgServices services) : services(std::move(services)) {
    SetMaskBitmap(PicturePath(data_folder::kMaskBitmap));
}

// The watches are removed so that the backend no longer calls into the destroyed dialog.
CPelorinDlg::~CPelorinDlg() {
    platform::Backend* backend = platform::Backend::Current();
    if (subscription && backend)
        backend->UnwatchFd(subscription->WakeFd());
    if (services.storage && backend)
        backend->UnwatchFd(services.storage->WakeFd());
}

// Runs at most once; without a table or backend nothing is subscribed. On failure subscription
// stays empty, which OnTimer checks to fall back to UpdateDeviceList.
void CPelorinDlg::Subscribe() {
    platform::Backend* backend = platform::Backend::Current();
    if (!services.table || !backend || subscription)
        return;
    try {
        subscription = services.table->Subscribe();
    } catch (const std::system_error& error) {
        // Without notices the countdown's ticks still copy the table, as they always did.
        std::fprintf(stderr, "nimbrel: no device change notices (%s); the list follows the searches only\n",
                     error.what());
        return;
    }
    backend->WatchFd(subscription->WakeFd(), [this] { OnDeviceNotice(); });
}

void CPelorinDlg::OnDeviceNotice() {
    ApplyDeviceChanges(subscription->TakeChanges());
    StateChanged();
}

// The window must exist before OnInitDialog places controls in it and before the modal loop runs.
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
            if (auto* window = static_cast<CPelorinDlg*>(self.Get())) {
                window->SetIcon(resources::WindowIcon());
                resources::ReleaseStartData();
            }
        });
    }
    // The layout comes before anything that touches controls; SetButtonState and the later steps
    // tolerate controls the layout did not create.
    LoadLayoutRelative(data_folder::kLayoutFile, IDD_SEARCH_DEVICE, kLayoutGroup);
    SetButtonState(UI_STATE_IDLE);
    SetText(kMainWindowTitle);
    if (platform::Backend* backend = platform::Backend::Current()) {
        // The layout gives only a size: open in the middle of the monitor the user looks
        // at, never across the seam of two.
        const platform::Rect monitor = backend->MonitorAtPointer();
        const platform::Size size = GetSize();
        // On a monitor at 0,0 sized 1920x1080, a 400x300 window is placed at 760,390.
        Move(platform::Rect::FromXYWH(monitor.left + (monitor.Width() - size.width) / 2,
                                      monitor.top + (monitor.Height() - size.height) / 2, size.width, size.height));
    }
    InitDeviceList();
    if (AreControlsReady())
        Subscribe(); // before the copy, so no change falls between the two
    if (platform::Backend* backend = platform::Backend::Current(); backend && services.storage)
        backend->WatchFd(services.storage->WakeFd(), [this] { OnStorageDone(); });
    FillDeviceList();
    // Clears the list and the table and starts the first search with its countdown.
    OnRefreshClicked();
    StateChanged();
    return true;
}

// Pointers are cleared before the factory runs, so none survives from an earlier creation;
// OnControlsCreated finds them again.
void CPelorinDlg::CreateControls() {
    m_pDeviceList = nullptr;
    m_pSearchHint = nullptr;
    m_pCloseButton = m_pLoginButton = m_pRefreshButton = m_pStorageButton = nullptr;
    m_pOtherDevices = nullptr;
    CreateControlsFromFactory(*this);
}

void CPelorinDlg::OnControlsCreated() {
    m_pDeviceList = FindListCtrl<CStandardListCtrl>(IDC_DEVICE_LIST);
    m_pSearchHint = FindDisplayCtrl<CShowTextImageCtrl>(IDC_SEARCH_HINT);
    m_pCloseButton = FindButton<CStandardButton>(IDC_CLOSE_BUTTON);
    m_pRefreshButton = FindButton<CStandardButton>(IDC_REFRESH_BUTTON);
    m_pLoginButton = FindButton<CStandardButton>(IDC_LOGIN_BUTTON);
    m_pStorageButton = FindButton<CStandardButton>(IDC_STORAGE_BUTTON);
    m_pOtherDevices = FindButton<CCheckBoxButton>(IDC_OTHER_DEVICES_CHECK);
    // Other devices are shown only when the checkbox exists and services ask for other sources.
    showOther = m_pOtherDevices && services.otherSources;
    if (m_pOtherDevices)
        m_pOtherDevices->SendMessage(platform::BM_SETCHECK, showOther ? 1 : 0);
}

// The checkbox is optional and not required here.
bool CPelorinDlg::AreControlsReady() const {
    return m_pDeviceList && m_pSearchHint && m_pCloseButton && m_pLoginButton && m_pRefreshButton && m_pStorageButton;
}

void CPelorinDlg::SetButtonState(int state) {
    // An out-of-range state is ignored.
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
    header.SetBGImage(PicturePath(data_folder::kHeaderBackground), 1, 0, 0);
    header.SetClipImage(PicturePath(data_folder::kHeaderClip));
    list.SetHeaderFont(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                       LeadingNumber(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_SIZE")));
    list.SetHeaderTextColor(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_COLOR"));
    header.SetHeightScale(kHeaderHeightScale);
    list.InsertColumn(0, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_NAME"), platform::ColumnAlign::Left, 96);
    list.InsertColumn(1, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_IP"), platform::ColumnAlign::Center, 122);
    list.InsertColumn(2, GetLayoutString("SEARCH_DEVICE_LIST_ITEM_TYPE"), platform::ColumnAlign::Center, 88);
}

bool CPelorinDlg::IsListed(const DeviceEntry& entry) const { return showOther || !IsOtherOnly(entry); }

// Own-protocol rows go to the top. Other-only rows go just above the trailing block of other rows:
// with [A, B, o1, o2] a new o3 lands at index 2, giving [A, B, o3, o1, o2].
void CPelorinDlg::AddDeviceRow(const DeviceEntry& entry) {
    if (!IsListed(entry))
        return;
    int32_t row = 0;
    if (IsOtherOnly(entry)) {
        row = m_pDeviceList->ItemCount();
        while (row > 0 && otherRows.contains(m_pDeviceList->ItemText(row - 1, 1)))
            --row;
    }
    m_pDeviceList->InsertItem(row, "");
    SetRowTexts(row, entry);
    if (IsOtherOnly(entry))
        otherRows.insert(m_pDeviceList->ItemText(row, 1));
}

void CPelorinDlg::SetRowTexts(int32_t row, const DeviceEntry& entry) {
    // Device texts come off the network: no override may reverse a name on screen.
    m_pDeviceList->SetItemText(row, 0, platform::CleanDisplayText(DeviceText(entry.host_name)));
    m_pDeviceList->SetItemText(row, 1, platform::CleanDisplayText(DeviceText(entry.ip_address)));
    m_pDeviceList->SetItemText(row, 2, platform::CleanDisplayText(DeviceText(entry.product)));
}

// Returns the first row whose column 1 equals the entry's cleaned address, or -1.
int32_t CPelorinDlg::FindDeviceRow(const DeviceEntry& entry) const {
    const std::string address = platform::CleanDisplayText(DeviceText(entry.ip_address));
    for (int32_t row = 0; row < m_pDeviceList->ItemCount(); ++row) {
        if (m_pDeviceList->ItemText(row, 1) == address)
            return row;
    }
    return -1;
}

void CPelorinDlg::ApplyDeviceChanges(const std::vector<DeviceChange>& changes) {
    if (!AreControlsReady() || changes.empty())
        return;
    const int before = GetSelectedRow();
    // The visible range is taken before any change, because rows inserted above would shift it.
    const platform::VisibleRows visible =
        platform::ComputeVisibleRows(m_pDeviceList->TopIndex(), m_pDeviceList->ItemCount(), m_pDeviceList->RowHeight(),
                                     m_pDeviceList->RowsArea().Height());
    // A selection the user scrolled away from stays where the user left it.
    const bool selectionInView = before >= visible.first && before < visible.first + visible.full;
    for (const DeviceChange& change : changes) {
        // Cleared needs no row, so the lookup is skipped.
        const int32_t row = change.kind == DeviceChange::Kind::Cleared ? -1 : FindDeviceRow(change.entry);
        switch (change.kind) {
        case DeviceChange::Kind::Added:
        case DeviceChange::Kind::Changed:
            if (row == -1) {
                AddDeviceRow(change.entry);
            } else {
                // A known address gets its texts rewritten in place and keeps its position.
                SetRowTexts(row, change.entry);
                // A row the own protocols now see too stays where it is.
                if (!IsOtherOnly(change.entry))
                    otherRows.erase(m_pDeviceList->ItemText(row, 1));
            }
            break;
        case DeviceChange::Kind::Removed:
            if (row != -1)
                otherRows.erase(m_pDeviceList->ItemText(row, 1));
            m_pDeviceList->DeleteItem(row);
            break;
        case DeviceChange::Kind::Cleared:
            m_pDeviceList->DeleteAllItems();
            otherRows.clear();
            break;
        }
    }
    // The selection is scrolled back into view only if it was fully visible before; a lost
    // selection switches the buttons to NO_SELECTION.
    const int selected = GetSelectedRow();
    if (selected != -1 && selectionInView)
        m_pDeviceList->EnsureVisible(selected);
    else if (selected == -1 && before != -1)
        SetButtonState(UI_STATE_NO_SELECTION);
    // During a search the hint shows the countdown, so the result text waits until the search is
    // over.
    if (!searching)
        ShowSearchResult();
}

void CPelorinDlg::ShowSearchResult() {
    const std::string none = GetLayoutString("SEARCH_DEVICE_NONE_FOUND");
    // The hint is shown only for an empty list when the layout has a none-found text; otherwise it
    // is hidden.
    const bool empty = m_pDeviceList->ItemCount() == 0 && !none.empty();
    if (empty)
        SetHintText(none);
    m_pSearchHint->Show(empty);
}

// A full rebuild from a copy of the table, with otherRows rebuilt along the way.
void CPelorinDlg::FillDeviceList() {
    if (!AreControlsReady())
        return;
    m_pDeviceList->DeleteAllItems();
    otherRows.clear();
    for (const DeviceEntry& entry : services.table->CopyDevices())
        AddDeviceRow(entry);
}

// Only addresses not yet listed are added; existing rows keep their texts. The set also skips
// repeated addresses within the copy.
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
    // The layout text is followed by the number of seconds and "s...", as in "7s...".
    SetHintText(GetLayoutString("SEARCH_DEVICE_WATI_TIME_WARNING") + std::to_string(seconds) + "s...");
}

void CPelorinDlg::SetHintText(const std::string& text) {
    // Looked up by id on each call instead of through m_pSearchHint.
    auto* hint = FindDisplayCtrl<CShowTextImageCtrl>(IDC_SEARCH_HINT);
    if (!hint)
        return;
    hint->SetText(text, hint->TextOffSet().x, hint->TextOffSet().y);
    hint->Invalidate();
}

int CPelorinDlg::GetSelectedRow() const {
    if (!AreControlsReady())
        return -1;
    // NextSelected(-1) searches from the start, so this is the first selected row, or -1.
    return m_pDeviceList->NextSelected(-1);
}

void CPelorinDlg::OnTimer(int32_t id) {
    if (id != SEARCH_TIMER_ID)
        return;
    // The tenth tick stops the timer, resets the count for the next search and shows the result.
    if (m_nTickCount == kCountdownSeconds) {
        KillTimer(SEARCH_TIMER_ID);
        m_nTickCount = 1;
        searching = false;
        SetButtonState(UI_STATE_SEARCH_DONE);
        if (AreControlsReady())
            ShowSearchResult();
    } else {
        // With a subscription, notices already keep the list current.
        if (!subscription)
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
    // The address comes from the list, not the table, so it must pass the canonical IPv4 check
    // before it becomes a URL.
    const std::string& address = m_pDeviceList->ItemText(row, 1);
    // The list shows what devices sent; only a plain address may reach the opener.
    if (!IsCanonicalIPv4(address) || !services.openUrl)
        return;
    if (!services.openUrl(services.table->LoginUrl(address)))
        ShowMessage(LayoutMessage("OPENER_START_FAILED", "xdg-open"));
}

void CPelorinDlg::OnRefreshClicked() {
    if (!AreControlsReady())
        return;
    m_pDeviceList->DeleteAllItems();
    otherRows.clear();
    // The table is cleared before the search is sent, so fast answers to the new search are not
    // wiped.
    services.table->ClearDevices();
    if (services.sendSearch)
        services.sendSearch();
    ShowCountdown(kCountdownSeconds);
    SetButtonState(UI_STATE_SEARCHING);
    searching = true;
    SetTimer(SEARCH_TIMER_ID, kSearchTimerPeriod);
}

void CPelorinDlg::OnStorageClicked() {
    const int row = GetSelectedRow();
    // A click while a run is still going is dropped: one opener per click burst.
    if (row != -1 && services.storage)
        services.storage->OpenDeviceStorageAsync(m_pDeviceList->ItemText(row, 1),
                                                 services.table->StorageName(m_pDeviceList->ItemText(row, 1)));
}

void CPelorinDlg::OnOtherDevicesClicked() {
    if (!AreControlsReady() || !m_pOtherDevices)
        return;
    // The checkbox state is read after the click has toggled it.
    showOther = m_pOtherDevices->CheckState() != 0;
    if (services.setOtherSources)
        services.setOtherSources(showOther);
    const int before = GetSelectedRow();
    if (showOther) {
        // Adds the other-only devices that are not yet listed.
        for (const DeviceEntry& entry : services.table->CopyDevices()) {
            if (IsOtherOnly(entry) && FindDeviceRow(entry) == -1)
                AddDeviceRow(entry);
        }
        // The other searches have not asked yet: a cycle now rather than at the next Refresh.
        if (services.sendSearch)
            services.sendSearch();
    } else {
        // Walks backwards so that deleting a row does not shift the rows still to be checked.
        for (int32_t row = m_pDeviceList->ItemCount() - 1; row >= 0; --row) {
            if (otherRows.contains(m_pDeviceList->ItemText(row, 1)))
                m_pDeviceList->DeleteItem(row);
        }
        otherRows.clear();
    }
    // The buttons change only when the removal took away a selection that was there before.
    if (before != -1 && GetSelectedRow() == -1)
        SetButtonState(UI_STATE_NO_SELECTION);
    if (!searching)
        ShowSearchResult();
}

void CPelorinDlg::OnStorageDone() {
    const std::optional<StorageOutcome> outcome = services.storage->TakeOutcome();
    // An outcome whose address is not canonical IPv4 is ignored.
    if (!outcome || !IsCanonicalIPv4(outcome->address))
        return;
    if (!outcome->refusedDisconnects.empty()) {
        std::string shares;
        for (const std::string& share : outcome->refusedDisconnects)
            shares += (shares.empty() ? "" : ", ") + share;
        ShowMessage(LayoutMessage("STORAGE_DISCONNECT_FAILED", shares));
    } else if (!outcome->opened) {
        ShowMessage(LayoutMessage("STORAGE_OPEN_FAILED", ServerPath(outcome->server)));
    }
}

std::string CPelorinDlg::LayoutMessage(const std::string& id, const std::string& value) const {
    std::string text = GetLayoutString(id);
    // Only the first "%1" is replaced: "Cannot open %1" with "x" gives "Cannot open x". Without a
    // placeholder the layout text is shown as it is, or the value alone when that text is empty.
    const size_t at = text.find("%1");
    if (at == std::string::npos)
        return text.empty() ? value : text;
    return text.replace(at, 2, value);
}

void CPelorinDlg::ShowMessage(const std::string& text) const {
    if (services.showMessage)
        services.showMessage(text);
}

void CPelorinDlg::OnDeviceListClick() {
    // Runs for clicks and for selection changes by key alike.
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
        {IDC_OTHER_DEVICES_CHECK, platform::BN_CLICKED, &CPelorinDlg::OnOtherDevicesClicked},
        {IDC_DEVICE_LIST, platform::NM_CLICK, &CPelorinDlg::OnDeviceListClick},
        // Keys change the selection too: the buttons follow it as after a click.
        {IDC_DEVICE_LIST, platform::LVN_ITEMCHANGED, &CPelorinDlg::OnDeviceListClick},
        {IDC_DEVICE_LIST, platform::NM_DBLCLK, &CPelorinDlg::OnDeviceListDblClk},
    };
    for (const Route& route : kRoutes) {
        if (route.id == childId && route.code == code) {
            // The handler may close and destroy the window, so StateChanged runs only if the
            // tracker shows it still alive.
            const Tracker self = Track();
            (this->*route.handler)();
            if (self.Alive())
                StateChanged();
            return;
        }
    }
}

// The raise message is handled here; any other message goes to the base dialog.
intptr_t CPelorinDlg::OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (message == platform::WM_RAISE_INSTANCE)
        return OnRaiseInstance(wParam, lParam);
    return CBasicNoneBorderDlg::OnMessage(message, wParam, lParam);
}

void CPelorinDlg::StateChanged() const {
    if (services.onStateChanged)
        services.onStateChanged();
}
