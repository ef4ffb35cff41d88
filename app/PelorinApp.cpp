#include "app/PelorinApp.h"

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
    InitDeviceTable(GetDeviceTable());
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
    if (backendKind == platform::BackendKind::X11)
        platform::ShowMessageBox(message, kAppName);
}

void CPelorinApp::RunMainWindow() {
    PelorinDlgServices services = PelorinDlgServices::System();
    CPelorinDlg* window = nullptr;
    if (!stateFile.empty()) {
        services.onStateChanged = [this, &window] {
            if (window)
                WriteStateFile(stateFile, DescribeDialog(*window));
        };
    }
    CPelorinDlg dialog(std::move(services));
    window = &dialog;
    if (backendKind == platform::BackendKind::X11)
        platform::a11y::StartWhenAsked(kMainWindowTitle);
    dialog.DoModal();
    window = nullptr;
}
