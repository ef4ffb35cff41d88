// Shows the main window's look, built from the shipped English layout, and saves a
// screenshot: skin_demo x11|headless OUT.png [SHOW_MS]. On X11 the window stays up for
// SHOW_MS (default 300) before the screen is read back.
#include "platform/ui/Backends.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/skin/LayoutDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s x11|headless OUT.png [SHOW_MS]\n", argv[0]);
        return 2;
    }
    const bool x11 = std::string(argv[1]) == "x11";
    const std::chrono::milliseconds showFor(argc > 3 ? std::atoi(argv[3]) : 300);

    char folder[] = "/tmp/nimbrel-skin-demo-XXXXXX";
    if (!mkdtemp(folder) || !skin::test::InstallShippedEnglishData(folder)) {
        std::fprintf(stderr, "cannot install the shipped data\n");
        return 1;
    }
    bool saved = false;
    if (platform::StartBackend(x11 ? platform::BackendKind::X11 : platform::BackendKind::Headless)) {
        skin::test::ScreenShotDialog dialog;
        skin::test::LoadShippedLook(dialog);
        if (x11) {
            saved = dialog.ShowAndCapture(showFor).WritePng(argv[2]);
        } else {
            saved = static_cast<platform::headless::HeadlessBackend*>(platform::Backend::Current())
                        ->SavePng(dialog, argv[2]);
        }
    } else {
        std::fprintf(stderr, "cannot open the X display\n");
    }
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
