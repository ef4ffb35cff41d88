/*
 * Tests the X11 window lister and closer against a real X display. TestDesktop creates the windows
 * and stands in for the window manager. Every test is skipped when either side cannot open a
 * display.
 */
#include "platform/storage/x11/DesktopWindows.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "tests/platform/storage/TestDesktop.h"

using platform::DesktopWindow;

class DesktopWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        desktop_ = TestDesktop::Open();
        windows_ = platform::x11::DesktopWindows::Open();
        if (!desktop_ || !windows_) {
            GTEST_SKIP() << "no X display (run under scripts/with-xvfb)";
        }
    }

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<platform::x11::DesktopWindows> windows_;
};

TEST_F(DesktopWindowsTest, ListsClientListWindowsWithClassAndTitle) {
    auto files = desktop_->AddWindow("org.gnome.Nautilus", "Org.gnome.Nautilus", "public on 192.168.1.20", "old name");
    // Older clients only set WM_NAME, in Latin-1.
    auto legacy = desktop_->AddWindow("pcmanfm", "Pcmanfm", "", "B\xfcro on 192.168.1.20");
    auto gone = desktop_->AddWindow("nemo", "Nemo", "192.168.1.20");
    auto unlisted = desktop_->AddWindow("thunar", "Thunar", "192.168.1.20");
    // The list names files, gone and legacy, in that order, but not unlisted. The expected result
    // keeps that order and leaves unlisted out.
    desktop_->PublishClientList({files, gone, legacy});
    // A window that vanished after the list was written must not end the process.
    desktop_->DestroyWindow(gone);

    // The destroyed window still appears, with empty instance, class and title. The Latin-1
    // WM_NAME of legacy comes back converted to UTF-8.
    EXPECT_EQ(windows_->TopLevelWindows(),
              (std::vector<DesktopWindow>{{files, "org.gnome.Nautilus", "Org.gnome.Nautilus", "public on 192.168.1.20"},
                                          {gone, "", "", ""},
                                          {legacy, "pcmanfm", "Pcmanfm", "B\xc3\xbcro on 192.168.1.20"}}));
    (void)unlisted;
}

TEST_F(DesktopWindowsTest, WithoutClientListTheRootChildrenAreListed) {
    desktop_->RemoveClientList();
    auto files = desktop_->AddWindow("caja", "Caja", "192.168.1.20");
    auto listed = windows_->TopLevelWindows();
    // Other children of the root may be listed too, so the test only checks that this window is
    // among them.
    EXPECT_NE(std::ranges::find(listed, DesktopWindow{files, "caja", "Caja", "192.168.1.20"}), listed.end());
}

TEST_F(DesktopWindowsTest, CloseAsksTheWindowManagerPolitely) {
    auto files = desktop_->AddWindow("nautilus", "Nautilus", "192.168.1.20");
    desktop_->PublishClientList({files});
    windows_->CloseWindow(files);
    // A window that no longer exists is asked to close without harm.
    windows_->CloseWindow(files + 1000);
    auto requests = desktop_->CloseRequests();
    ASSERT_FALSE(requests.empty());
    // Only the first request is checked. Under EWMH, a source of 2 in data.l[1] marks a request
    // made on the user's direct behalf.
    EXPECT_EQ(requests.front(), (TestDesktop::CloseRequest{files, 2}));
}
