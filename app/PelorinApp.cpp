#include "app/PelorinApp.h"

#include "app/ConfigFile.h"
#include "app/DataInstall.h"
#include "app/InstallFailure.h"
#include "discovery/Discovery.h"
#include "mainwindow/PelorinDlg.h"
#include "mainwindow/StateDump.h"
#include "platform/a11y/Accessibility.h"
#include "platform/gfx/InitGraphics.h"
#include "platform/ui/Backend.h"
#include "platform/widgets/MessageBox.h"
#include "platform/ui/Messages.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kDiscoveryStopLimit{2000};

void ReportSettingsProblem(const ConfigFile& file) {
    if (!file.Problem().empty())
        std::cerr << "nimbrel: settings: " << file.Problem() << "\n";
}

// Whether the user last asked for other devices too; off when the file cannot say.
bool LoadOtherDevices() {
    ConfigFile file = ConfigFile::Load(GetConfigFilePath());
    const bool on = file.GetBool(ConfigFile::kOtherDevices, false);
    ReportSettingsProblem(file);
    return on;
}

// Read again before the write: what the user or another version put there meanwhile stays.
void SaveOtherDevices(bool on) {
    ConfigFile file = ConfigFile::Load(GetConfigFilePath());
    file.Set(ConfigFile::kOtherDevices, on ? "true" : "false");
    if (!file.Save())
        std::cerr << "nimbrel: settings: the choice of other devices is not kept: " << file.Problem() << "\n";
}

} // namespace

CPelorinApp::CPelorinApp(platform::BackendKind backendKind) : backendKind(backendKind) {}

CPelorinApp::~CPelorinApp() = default;

bool CPelorinApp::InitInstance() {
    // Without a display there is nothing to show: end before anything else, and above
    // all before discovery sends a single datagram.
    if (!StartDisplay()) {
        exitCode = kExitFailure;
        return false;
    }
    singleInstance.emplace(kInstanceName);
    switch (singleInstance->GetState()) {
    case platform::shell::InstanceLock::State::Owned: break;
    case platform::shell::InstanceLock::State::HeldElsewhere: RaiseRunningInstance(); return false;
    case platform::shell::InstanceLock::State::Failed:
        std::cerr << "nimbrel: cannot take the single-instance lock " << singleInstance->Path() << "\n";
        exitCode = kExitFailure;
        return false;
    }
    platform::InitGraphics();
    UseDecodedSkinImages();
    EnsureDataHome();
    if (!InstallDataFiles()) {
        ReportInstallFailure();
        exitCode = kExitFailure;
        return false;
    }
    otherDevices = LoadOtherDevices();
    InitDeviceTable(GetDeviceTable(), nullptr, otherDevices);
    RunMainWindow();
    return false;
}

int CPelorinApp::ExitInstance() {
    ExitSearchDevice();
    // Worker threads must be gone before static destructors run; a thread that
    // does not leave within the bound is left to the end of the process.
    if (!WaitSearchDeviceStopped(kDiscoveryStopLimit))
        std::cerr << "nimbrel: a discovery thread did not stop in time\n";
    singleInstance.reset();
    platform::Backend::Install(nullptr);
    return exitCode;
}

bool CPelorinApp::StartDisplay() {
    if (platform::StartBackend(backendKind))
        return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (backendKind != platform::BackendKind::X11 && wayland && *wayland)
        std::cerr << "nimbrel: cannot reach the Wayland compositor \"" << wayland << "\".\n";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        std::cerr << "nimbrel: no display: DISPLAY is not set. Nimbrel needs a graphical desktop.\n";
    else
        std::cerr << "nimbrel: cannot open the display \"" << display << "\".\n";
    return false;
}

void CPelorinApp::RaiseRunningInstance() {
    // A first copy still installing its files has no window yet: give it a moment.
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 2s;
    while (!platform::Backend::Current()->SendToWindowTitled(kMainWindowTitle, platform::WM_RAISE_INSTANCE, 0, 0)) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            // A first copy that hangs without a window would otherwise make every
            // later start end without a trace.
            std::cerr << "nimbrel: another copy holds " << singleInstance->Path()
                      << " but shows no window to bring to the front\n";
            exitCode = kExitFailure;
            return;
        }
        std::this_thread::sleep_for(100ms);
    }
}

void CPelorinApp::ReportInstallFailure() {
    const std::string message = InstallFailureMessage(GetUiLanguage()) + "\n" + InstallProblem();
    std::cerr << kAppName << ": " << message << "\n";
    if (backendKind != platform::BackendKind::Headless)
        platform::ShowMessageBox(message, kAppName);
}

void CPelorinApp::RunMainWindow() {
    PelorinDlgServices services = PelorinDlgServices::System();
    services.otherSources = otherDevices;
    services.setOtherSources = [](bool on) {
        SetStandardSources(on);
        SaveOtherDevices(on);
    };
    CPelorinDlg* window = nullptr;
    if (!stateFile.empty()) {
        services.onStateChanged = [this, &window] {
            if (window)
                WriteStateFile(stateFile, DescribeDialog(*window));
        };
    }
    CPelorinDlg dialog(std::move(services));
    window = &dialog;
    if (backendKind != platform::BackendKind::Headless)
        platform::a11y::StartWhenAsked(kMainWindowTitle);
    dialog.DoModal();
    window = nullptr;
}
