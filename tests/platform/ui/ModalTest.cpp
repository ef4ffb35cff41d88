/*
 * Tests a top-level dialog's modal run on the headless backend. RunModal returns whatever code
 * EndModal receives, whether EndModal is reached from a timer, a dialog key, a close request or
 * after a nested message box. The fixture gives the dialog a rect and one probe child, then
 * empties the log so each test sees only its own events. RunWith posts its action before entering
 * the run, so the action executes inside the run's loop.
 */
#include "UiTestSupport.h"

#include "platform/widgets/MessageBox.h"

using namespace std::chrono_literals;

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

// A dialog that ends its run with a code chosen by its timer, and hears messages.
class Dialog : public TopLevelWindow {
public:
    // Every message id that OnMessage receives, in order of arrival.
    std::vector<uint32_t> messages;
    // The code EndModal gets when any timer fires.
    int timerCode = 0;

protected:
    // Every timer id ends the run, so setting any timer gives a run a way to end.
    void OnTimer(int32_t) override { EndModal(timerCode); }
    intptr_t OnMessage(uint32_t message, intptr_t, intptr_t) override {
        messages.push_back(message);
        return 0;
    }
};

class ModalTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dialog.Move(Rect::FromXYWH(0, 0, 100, 80));
        child = &AddProbe(dialog, "child", log, Rect::FromXYWH(10, 10, 30, 20));
        // Drops whatever adding the child logged, so every test's log starts empty.
        log.clear();
    }
    // Runs the dialog with action injected once the run has started.
    int RunWith(std::function<void()> action) {
        // The post must come first: RunModal does not return until the run ends, so nothing queued
        // after it could reach this run.
        backend->Post(std::move(action));
        return dialog.RunModal();
    }

    Log log;
    Dialog dialog;
    Probe* child = nullptr;
};

TEST_F(ModalTest, RunEndsWithTheCodeGivenToEndModal) {
    dialog.timerCode = 42;
    // After 1 s, timer 1 fires, and OnTimer passes 42 to EndModal.
    dialog.SetTimer(1, 1s);
    EXPECT_EQ(dialog.RunModal(), 42);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_FALSE(dialog.IsInModalRun());
    // presents counts frames sent to the screen, so a count above zero means the dialog was
    // painted during the run.
    EXPECT_TRUE(backend->StateOf(dialog).presents > 0) << "the window was painted while it ran";
}

TEST_F(ModalTest, DialogKeysAndTheCloseRequestEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(headless::HeadlessBackend&, TopLevelWindow&)> act;
        int code;
    } cases[] = {
        {"escape", [](auto& b, auto& w) { b.KeyPress(w, Key::Escape); }, IDCANCEL},
        {"enter", [](auto& b, auto& w) { b.KeyPress(w, Key::Enter); }, IDOK},
        {"close request", [](auto& b, auto& w) { b.CloseRequest(w); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Focus goes back to the child for every case, because ending the previous run hid the
        // dialog and blurred the child.
        child->SetFocus();
        EXPECT_EQ(RunWith([&] { c.act(*backend, dialog); }), c.code) << c.name;
    }
}

TEST_F(ModalTest, EnterTakenByTheFocusedControlDoesNotEndTheRun) {
    // OnKeyDown now returns true, so Enter stays with the child, and only the timer (code 5) can
    // end the run.
    child->takeKeys = true;
    child->SetFocus();
    dialog.timerCode = 5;
    dialog.SetTimer(1, 1s);
    EXPECT_EQ(RunWith([&] { backend->KeyPress(dialog, Key::Enter); }), 5);
    // The child took the key; its focus goes only when the run hides the dialog.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "child:key");
    EXPECT_EQ(log.back(), "child:blur");
}

// Without a timer or a posted action, RunModal returns kModalFailed instead of waiting forever.
TEST_F(ModalTest, RunWithNothingThatCouldEndItFails) { EXPECT_EQ(dialog.RunModal(), kModalFailed); }

TEST_F(ModalTest, MessageToAWindowByTitle) {
    dialog.SetText("Nimbrel");
    dialog.Create();
    EXPECT_EQ(backend->StateOf(dialog).title, "Nimbrel");
    EXPECT_TRUE(backend->SendToWindowTitled("Nimbrel", WM_RAISE_INSTANCE, 0, 0));
    // Only an exact title matches; a miss returns false and delivers nothing, so messages holds
    // the single raise.
    EXPECT_FALSE(backend->SendToWindowTitled("Other", WM_RAISE_INSTANCE, 0, 0));
    EXPECT_EQ(dialog.messages, (std::vector<uint32_t>{WM_RAISE_INSTANCE}));
    dialog.Raise();
    EXPECT_EQ(backend->StateOf(dialog).raises, 1);
}

TEST_F(ModalTest, MessageBoxRunsInsideAModalRunAndClosesWithEnter) {
    dialog.SetTimer(1, 1s);
    dialog.timerCode = 9;
    backend->Post([&] {
        // The box's own loop runs here; Enter goes to it once it is up.
        backend->Post([&] { backend->KeyPress(*backend->TopLevels().back(), Key::Enter); });
        ShowMessageBox("Failed to create the configuration file!", "nimbrel");
        log.push_back("box closed");
    });
    EXPECT_EQ(dialog.RunModal(), 9);
    EXPECT_EQ(log, (Log{"box closed"}));
    // Closing the box removed its window, so only the dialog remains.
    EXPECT_EQ(backend->TopLevels().size(), 1u);
}

} // namespace
} // namespace platform::testing
