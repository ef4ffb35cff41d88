#pragma once

#include "platform/shell/InstanceLock.h"
#include "platform/ui/Backends.h"

#include <optional>
#include <string>

// The program on the window thread: one copy at a time, the data folder, discovery,
// the device window, and the shutdown after it.
class CPelorinApp {
public:
    static constexpr const char* kInstanceName = "Nimbrel";
    // The message box caption: the program's file name.
    static constexpr const char* kAppName = "nimbrel";

    // Process exit codes.
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1; // no display, no lock, no data folder, nothing to raise
    static constexpr int kExitUsage = 2;

    // The program takes the desktop's window system; tests run the same start-up on
    // the headless backend, where messages go to standard error instead of a message box.
    explicit CPelorinApp(platform::BackendKind backendKind = platform::BackendKind::Desktop);
    ~CPelorinApp();

    // The whole start-up and the modal run of the device window. Always false: the
    // program ends when the window does.
    bool InitInstance();
    // Stops discovery and gives the single-instance name up; the exit code.
    int ExitInstance();

    // When set (NIMBREL_STATE_FILE), the device window describes itself into this file.
    void SetStateFile(std::string path) { stateFile = std::move(path); }

private:
    bool StartDisplay();
    // A second copy: raise the first one's window and end; when none appears within
    // a short wait, say so and end with a failure.
    void RaiseRunningInstance();
    void ReportInstallFailure();
    void RunMainWindow();

    platform::BackendKind backendKind;
    std::optional<platform::shell::InstanceLock> singleInstance;
    std::string stateFile;
    // The remembered choice of the window's toggle for other devices.
    bool otherDevices = false;
    int exitCode = kExitOk;
};
